// The view record: the mapping of each view kind, the tables the model asks and the clip test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "model/view_record.h"

#include "core/array.h"
#include "draw/patterns.h"
#include "math/plane_geometry.h"
#include "model_test_support.h"

namespace {

// Init runs before SetKind, and Update is left to the caller. Tests that check screen rectangles,
// clipping, scale or the dot pattern must therefore call Update themselves. The record is returned
// by value, so a test that changes its view does not disturb another.
ViewRecord ViewOf(std::int16_t kind) {
    ViewRecord view;
    view.Init();
    view.SetKind(kind);
    return view;
}

// The coordinates 1, 2 and 3 differ in size, so an exchanged axis or a lost sign shows up in the
// result.
TEST(ViewRecordTest, ProjectionsMapIntoEachViewAndBack) {
    const FixedVector3 p{Units(1), Units(2), Units(3)};
    struct Case {
        std::int16_t kind;
        FixedVector3 seen;
    };
    // Each row gives the point as h, v and depth. Front, for example, reads h from x, v from z and
    // depth from negated y, so (1, 2, 3) is seen as (1, 3, -2).
    for (const Case& c : {Case{kViewTop, {Units(1), Units(2), Units(3)}},
                          Case{kViewBottom, {Units(-1), Units(2), Units(-3)}},
                          Case{kViewFront, {Units(1), Units(3), Units(-2)}},
                          Case{kViewBack, {Units(-1), Units(3), Units(2)}},
                          Case{kViewRight, {Units(2), Units(3), Units(1)}},
                          Case{kViewLeft, {Units(-2), Units(3), Units(-1)}}}) {
        const ViewRecord view = ViewOf(c.kind);
        // A first argument of 0 goes from world to view and 1 goes back, so both directions must
        // change together.
        EXPECT_EQ(view.ProjectPoint(0, p), c.seen) << c.kind;
        EXPECT_EQ(view.ProjectPoint(1, c.seen), p) << c.kind;
        std::int16_t in[3] = {1, 2, 3};
        std::int16_t out[3];
        view.ProjectShortPoint(0, in, out);
        EXPECT_EQ(out[0] * kFixedOne, c.seen.x) << c.kind;
    }
    // The inner side is kept out of the round trip above because its mapping drops the third
    // coordinate: it negates h, keeps v and returns 0 for depth.
    EXPECT_EQ(ViewOf(kViewInnerSide).ProjectPoint(1, p), (FixedVector3{Units(-1), Units(2), 0}));
    const IntPoint pixel = ViewOf(kViewTop).WorldToPixels({Units(4), Units(10), 0});
    EXPECT_EQ(pixel, (IntPoint{4, -10}));  // v up is pixels down
}

TEST(ViewRecordTest, TablesAndClipping) {
    // Both tables are indexed by kind - 1, so they depend on the numeric order of the six kinds.
    // Selector 3 gives the kind itself.
    const std::int32_t selector1[] = {4, 3, 6, 5, 1, 2};
    const std::int32_t selector2[] = {4, 3, 2, 1, 6, 5};
    for (std::int16_t kind = 1; kind <= 6; ++kind) {
        EXPECT_EQ(ViewOf(kind).MappedKind(1), selector1[kind - 1]);
        EXPECT_EQ(ViewOf(kind).MappedKind(2), selector2[kind - 1]);
        EXPECT_EQ(ViewOf(kind).MappedKind(3), kind);
    }
    EXPECT_EQ(ViewOf(kViewInnerSide).MappedKind(1), 0);
    EXPECT_EQ(ViewOf(kViewFront).DepthAxis(), 2);
    EXPECT_EQ(ViewOf(kViewOuterSide).SurfaceSide(), 2);
    EXPECT_EQ(ViewOf(kViewInnerSide).FlipPairForInnerSide(3, 4), (FixedPoint2{-3, 4}));

    // The top view judges a face by its z component. A z of 5 beside an x of 100 already counts as
    // edge-on, so the test does not wait for exactly zero.
    const std::int16_t up[3] = {0, 0, 100};
    const std::int16_t oblique[3] = {10, 0, -100};
    const std::int16_t edgeOn[3] = {100, 0, 5};
    EXPECT_EQ(ViewOf(kViewTop).ClassifyFace(up), 5);
    EXPECT_EQ(ViewOf(kViewTop).ClassifyFace(oblique), 8);
    EXPECT_EQ(ViewOf(kViewTop).ClassifyFace(edgeOn), 2);

    ViewRecord view = ViewOf(kViewTop);
    view.Update({0, 0, 100, 100}, {0, 10, 10, 0}, 0, 0, kFixedOne, 32);
    // The screen rectangle is the one passed in, grown by 5 on each side.
    EXPECT_EQ(view.screenRect, (IntRect{-5, -5, 105, 105}));
    // The clip spans 0 to 10 both ways, so this rectangle shares only the corner (10, 10) with it;
    // starting at 11 leaves a gap.
    EXPECT_EQ(view.IntersectsClip({10, 20, 20, 10}), 1);  // touching counts
    EXPECT_EQ(view.IntersectsClip({11, 20, 20, 11}), 0);
}

TEST(ViewRecordTest, AnUpdateAlignsTheDotPatternWithTheScroll) {
    ViewRecord view = ViewOf(kViewTop);
    view.Update({0, 0, 100, 100}, {0, 10, 10, 0}, 11, 3, kFixedOne, 32);
    const std::uint8_t* rows = PatternRows(kDotPattern);
    for (std::int32_t row = 0; row < 8; ++row) {
        // Scrolls 11 and 3 both leave 3 modulo 8, so row 4 holds 0xF7 and the others 0xFF. The
        // cast is needed because ~ works on a full unsigned int, which would not equal the byte.
        const std::uint8_t expected = row == 7 - 3 ? static_cast<std::uint8_t>(~(1u << 3)) : 0xFF;
        EXPECT_EQ(rows[row], expected) << row;
    }
}

TEST(ViewRecordTest, PixelsWithDepthAndPlanePoints) {
    ViewRecord view = ViewOf(kViewFront);
    view.Update({0, 0, 100, 100}, {}, 0, 0, 2 * kFixedOne, 32);
    // Front: h = x, v = z, d = -y; pixels double at scale 2 and v and d are negated.
    EXPECT_EQ(view.WorldToPixels3({Units(1), Units(2), Units(3)}), (PixelPoint3{2, -6, 4}));
    EXPECT_EQ(view.ProjectPlanePoint(1, Units(5), Units(6)), (FixedVector3{Units(5), 0, Units(6)}));
    EXPECT_EQ(view.PixelDepth(), 32);

    // The packed point holds y in its high half and x in its low half, both signed: 0xFFFE is -2
    // and 0x0003 is 3.
    EXPECT_EQ(FixedVectorFromPoint(static_cast<std::int32_t>(0xFFFE0003u), -4),
              (FixedVector3{Units(3), Units(-2), Units(-4)}));
    EXPECT_EQ(ShortPointFromFixed(Units(1.5), Units(-1.5), Units(2.25)),
              (ShortPoint3{2, -1, 2}));  // a half rounds up
}

TEST(ViewRecordTest, AnglesInTheViewPlane) {
    // Angles are radians times 65536: a quarter turn is 102943.7, rounded to 102944.
    constexpr Fixed kHalfPi = 102944;
    constexpr Fixed kTwoPi = 411775;
    struct Case {
        std::int16_t kind;
        FixedVector3 angles;
        std::int16_t degrees;
    };
    // Results stay below 360: minus a quarter turn reads 270 and a full turn reads 0. Front takes
    // the first angle reversed and right the second as it stands, although their depths run along
    // y and x.
    for (const Case& c :
         {Case{kViewTop, {0, 0, -kHalfPi}, 270}, Case{kViewTop, {0, 0, kTwoPi}, 0},
          Case{kViewBottom, {0, 0, kHalfPi}, 270},  // seen from below
          Case{kViewFront, {kHalfPi, 0, 0}, 270}, Case{kViewRight, {0, kHalfPi, 0}, 90},
          // 320.5 degrees exactly rounds down; a little more rounds up.
          Case{kViewTop, {0, 0, 366594}, 320}, Case{kViewTop, {0, 0, 366595}, 321}}) {
        const FixedVector3& a = c.angles;
        EXPECT_EQ(ViewOf(c.kind).InPlaneAngle(a.x, a.y, a.z), c.degrees) << c.kind;
    }

    for (std::int16_t kind = kViewTop; kind <= kViewLeft; ++kind) {
        const ViewRecord view = ViewOf(kind);
        const FixedVector3 seen = view.MapAngles(0, 1, 2, 3);
        EXPECT_EQ(view.MapAngles(1, seen.x, seen.y, seen.z), (FixedVector3{1, 2, 3})) << kind;
        EXPECT_EQ(seen.z, view.DepthValue(1, 2, 3, 1)) << kind;
        // The in-plane turn put back on its axis is what the view reads from it.
        const FixedVector3 axes = view.AngleToAxes(kHalfPi);
        EXPECT_EQ(view.InPlaneAngle(axes.x, axes.y, axes.z), 90) << kind;
    }
    EXPECT_EQ(ViewOf(kViewInnerSide).MapAngles(0, 1, 2, 3), (FixedVector3{}));
}

TEST(ViewRecordTest, OrientOutlineCentresTheProfileAndRunsItOneWay) {
    struct Case {
        std::int16_t kind;
        FixedVector3 centre;
    };
    for (const Case& c :
         {Case{kViewTop, {Units(10), Units(20), 0}}, Case{kViewFront, {Units(10), 0, Units(20)}},
          Case{kViewLeft, {0, Units(-10), Units(20)}}}) {
        // A 4 x 2 rectangle drawn around (10, 20) in the view, once each way round.
        for (bool clockwise : {true, false}) {
            // The outline is built anew each pass because OrientOutline rewrites its points in
            // place.
            K_Array* outline = clockwise ? MakeOutline({{8, 19}, {8, 21}, {12, 21}, {12, 19}})
                                         : MakeOutline({{8, 19}, {12, 19}, {12, 21}, {8, 21}});
            const ViewRecord view = ViewOf(c.kind);
            EXPECT_EQ(view.OrientOutline(outline, 0, 0, 0, 0), c.centre) << c.kind;
            EXPECT_EQ(FixedPolygonOrientation(outline), 1) << c.kind;
            // Starting from 0 is enough because a centred outline has corners on both sides of it.
            Fixed maxH = 0, maxV = 0;
            for (std::int32_t i = 0; i < outline->Count(); ++i) {
                FixedPoint2 p;
                outline->Get(i, &p);
                maxH = std::max(maxH, p.x);
                maxV = std::max(maxV, p.y);
            }
            // Front turns the profile a quarter: its long side runs along v.
            const bool swapped = c.kind == kViewFront;
            EXPECT_EQ(maxH, swapped ? Units(1) : Units(2)) << c.kind;
            EXPECT_EQ(maxV, swapped ? Units(2) : Units(1)) << c.kind;
            outline->Destroy();
        }
    }
    // With an offset the outline moves by it and the offset comes back in world order.
    K_Array* outline = MakeSquare(1);
    // With the last argument 1 the given offset is used instead of the profile's centre. Front
    // turns h 1, v 2, depth 3 into x 1, y -3, z 2.
    EXPECT_EQ(ViewOf(kViewFront).OrientOutline(outline, Units(1), Units(2), Units(3), 1),
              (FixedVector3{Units(1), Units(-3), Units(2)}));
    Fixed sumH = 0, sumV = 0;  // the square now spans h -3 to -1 and v -2 to 0
    for (std::int32_t i = 0; i < outline->Count(); ++i) {
        FixedPoint2 p;
        outline->Get(i, &p);
        sumH += p.x;
        sumV += p.y;
    }
    // Sums do not depend on the starting corner or direction: h gives 2 * -3 + 2 * -1 = -8, and v
    // gives 2 * -2 + 0 = -4.
    EXPECT_EQ(sumH, Units(-8));
    EXPECT_EQ(sumV, Units(-4));
    outline->Destroy();
}

}  // namespace
