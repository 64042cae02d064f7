// The view record: the mapping of each view kind, the tables the model asks and the clip test.
#include <gtest/gtest.h>

#include "model/view_record.h"
#include "model_test_support.h"

namespace {

ViewRecord ViewOf(std::int16_t kind) {
    ViewRecord view;
    view.Init();
    view.SetKind(kind);
    return view;
}

TEST(ViewRecordTest, ProjectionsMapIntoEachViewAndBack) {
    const FixedVector3 p{Units(1), Units(2), Units(3)};
    struct Case {
        std::int16_t kind;
        FixedVector3 seen;
    };
    for (const Case& c : {Case{kViewTop, {Units(1), Units(2), Units(3)}},
                          Case{kViewBottom, {Units(-1), Units(2), Units(-3)}},
                          Case{kViewFront, {Units(1), Units(3), Units(-2)}},
                          Case{kViewBack, {Units(-1), Units(3), Units(2)}},
                          Case{kViewRight, {Units(2), Units(3), Units(1)}},
                          Case{kViewLeft, {Units(-2), Units(3), Units(-1)}}}) {
        const ViewRecord view = ViewOf(c.kind);
        EXPECT_EQ(view.ProjectPoint(0, p), c.seen) << c.kind;
        EXPECT_EQ(view.ProjectPoint(1, c.seen), p) << c.kind;
        std::int16_t in[3] = {1, 2, 3};
        std::int16_t out[3];
        view.ProjectShortPoint(0, in, out);
        EXPECT_EQ(out[0] * kFixedOne, c.seen.x) << c.kind;
    }
    EXPECT_EQ(ViewOf(kViewInnerSide).ProjectPoint(1, p), (FixedVector3{Units(-1), Units(2), 0}));
    const IntPoint pixel = ViewOf(kViewTop).WorldToPixels({Units(4), Units(10), 0});
    EXPECT_EQ(pixel, (IntPoint{4, -10}));  // v up is pixels down
}

TEST(ViewRecordTest, TablesAndClipping) {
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

    const std::int16_t up[3] = {0, 0, 100};
    const std::int16_t oblique[3] = {10, 0, -100};
    const std::int16_t edgeOn[3] = {100, 0, 5};
    EXPECT_EQ(ViewOf(kViewTop).ClassifyFace(up), 5);
    EXPECT_EQ(ViewOf(kViewTop).ClassifyFace(oblique), 8);
    EXPECT_EQ(ViewOf(kViewTop).ClassifyFace(edgeOn), 2);

    ViewRecord view = ViewOf(kViewTop);
    view.Update({0, 0, 100, 100}, {0, 10, 10, 0}, 0, 0, kFixedOne, 32);
    EXPECT_EQ(view.screenRect, (IntRect{-5, -5, 105, 105}));
    EXPECT_EQ(view.IntersectsClip({10, 20, 20, 10}), 1);  // touching counts
    EXPECT_EQ(view.IntersectsClip({11, 20, 20, 11}), 0);
}

}  // namespace
