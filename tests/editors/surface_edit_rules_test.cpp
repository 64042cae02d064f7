// The surface editor's portable arithmetic: the clipboard check, the menu flags, the side
// commands and swaps, the paste move, the resize factors, the nudge steps and the units ratio;
// and its window's routes for commands and notices.
#include "editors/surface_edit_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/notice_codes.h"
#include "core/array.h"
#include "core/stream.h"
#include "design/view_notices.h"
#include "math/transform.h"
#include "model/surface_feature.h"
#include "model_test_support.h"

namespace {

// Half of one Fixed unit. It serves as a shear, a resize factor and a grid step, and the tests
// compare it exactly.
constexpr Fixed kHalf = kFixedOne / 2;

// Coordinates are given in whole units and converted here, so an expected move such as Units(8) is
// on the same scale as the points.
FixedPoint2 P(double x, double y) {
    return {Units(x), Units(y)};
}

// A square feature of the given opacity, freed with the holder.
struct Features {
    // The features are freed through the vector, because the list holds bare pointers and
    // destroying it is a separate step.
    ~Features() {
        for (K_SurfaceFeature* feature : all)
            feature->Dispose();
        list->Destroy();
    }
    // The holder keeps ownership of the returned feature; callers may change it but must not
    // dispose of it. The outline can be destroyed straight after InitFromPoints, as the feature is
    // used from then on without it.
    K_SurfaceFeature* Add(std::uint16_t opacity) {
        auto* feature = new K_SurfaceFeature;
        feature->Init();
        K_Array* outline = MakeSquare(2);
        feature->InitFromPoints(outline, 0, 0);
        outline->Destroy();
        // Only the opacity matters to these tests: 0 is fully transparent and 0xFFFF fully opaque,
        // with the colour left at its default.
        feature->StoreColour(RgbColor{}, opacity);
        all.push_back(feature);
        list->AppendPointer(feature);
        return feature;
    }
    // A holder without any Add therefore has an empty list, which is a different case from the
    // null list that is also tested.
    K_Array* list = NewArray(0, kPointerSize, 4);
    std::vector<K_SurfaceFeature*> all;
};

// The stream comes back still in the writing direction, and the caller must destroy it.
K_Stream* StreamOf(const std::vector<std::uint8_t>& bytes) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    // The data pointer of an empty vector may be null, so the empty case writes nothing at all.
    if (!bytes.empty())
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
    return stream;
}

TEST(SurfaceEditRules, ThePasteCheckReadsTheMarkerAndLeavesPositionAndDirection) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t expected;
    };
    // The marker is the first four bytes. What follows it is not examined, so the arbitrary 1, 2,
    // 3 still count as features, while two matching letters on their own do not.
    const Case cases[] = {
        {"empty", {}, 0},
        {"objects", {'P', 'R', 'S', 'M', 0, 0}, 0},
        {"features", {'F', 'E', 'A', 'T', 1, 2, 3}, 1},
        {"short", {'F', 'E'}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        K_Stream* stream = StreamOf(c.bytes);
        // Writing has moved the position past the marker, so the check has to go back to the start
        // and then restore what it found.
        const std::int32_t position = stream->Position();
        EXPECT_EQ(ClipboardHoldsFeatures(stream), c.expected);
        EXPECT_EQ(stream->Position(), position);
        EXPECT_EQ(stream->IsWriting(), kStreamWriting);
        // The second round starts from the reading direction at position 0, which shows that the
        // earlier state is restored rather than a fixed one set. The result itself was already
        // compared above.
        stream->SetDirection(kStreamReading);
        stream->SetPosition(0);
        ClipboardHoldsFeatures(stream);
        EXPECT_EQ(stream->IsWriting(), kStreamReading);
        EXPECT_EQ(stream->Position(), 0);
        stream->Destroy();
    }
}

TEST(SurfaceEditRules, MenuFlagsGatherOpacityScaleShearAndOvals) {
    // A null list is accepted and gives no flags, just like an empty one.
    EXPECT_EQ(FeatureMenuFlags(nullptr), 0);
    {
        Features f;
        EXPECT_EQ(FeatureMenuFlags(f.list), 0);
        // The flags are a union over the list: one opaque and one transparent feature set both
        // flags, and the mixture does not count as translucent.
        f.Add(0xFFFF);
        f.Add(0);
        EXPECT_EQ(FeatureMenuFlags(f.list), kMenuFlagOpaque | kMenuFlagTransparent);
    }
    struct Case {
        const char* name;
        std::uint16_t opacity;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(K_SurfaceFeature*);
        std::int32_t expected;
    };
    // The opacity classes meet at these values: 0x0FFF is still transparent, 0x8000 lies between,
    // and 0xF000 is already opaque. The scale, shear and oval flags are added to the opacity flag
    // and do not replace it.
    const Case cases[] = {
        {"translucent", 0x8000, [](K_SurfaceFeature*) {}, kMenuFlagTranslucent},
        {"edges of the classes", 0xF000, [](K_SurfaceFeature*) {}, kMenuFlagOpaque},
        {"transparent edge", 0x0FFF, [](K_SurfaceFeature*) {}, kMenuFlagTransparent},
        {"scaled", 0xFFFF, [](K_SurfaceFeature* s) { s->SetScale(2 * kFixedOne, kFixedOne); },
         kMenuFlagOpaque | kMenuFlagScaled},
        {"sheared", 0xFFFF, [](K_SurfaceFeature* s) { s->Placement()->SetShear2D(kHalf); },
         kMenuFlagOpaque | kMenuFlagSheared},
        {"oval", 0xFFFF, [](K_SurfaceFeature* s) { s->SetKind(kFeatureRegularPolygon); },
         kMenuFlagOpaque | kMenuFlagOval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own holder, so no flag can come from the feature of an earlier case.
        Features f;
        c.change(f.Add(c.opacity));
        EXPECT_EQ(FeatureMenuFlags(f.list), c.expected);
    }
}

TEST(SurfaceEditRules, SideCommandsNameTheViewTheLeavingSideAndTheEditMode) {
    struct Case {
        std::uint32_t code;
        std::int32_t shown;
        SideChange expected;
    };
    // The expected values are view kind, leaving side and edit mode. The leaving side follows the
    // view shown, 2 for kind 8 and 0 for kind 7. VOPP switches to the other view whichever is
    // shown and gives -1 where the other commands give a side code.
    const Case cases[] = {
        {FourCC("VINS"), 8, {7, 2, 0}},  {FourCC("VOUT"), 7, {8, 0, 2}},
        {FourCC("BOTH"), 7, {8, 0, 1}},  {FourCC("VOPP"), 8, {7, 2, -1}},
        {FourCC("VOPP"), 7, {8, 0, -1}},
    };
    for (const Case& c : cases) {
        SideChange change;
        ASSERT_TRUE(SideCommandChange(c.code, c.shown, &change));
        EXPECT_EQ(change.viewKind, c.expected.viewKind);
        EXPECT_EQ(change.leavingSide, c.expected.leavingSide);
        EXPECT_EQ(change.editMode, c.expected.editMode);
    }
    SideChange change;
    // A code that is not a side command is turned down with false, so a caller can tell it from a
    // side change.
    EXPECT_FALSE(SideCommandChange(FourCC("COPY"), 8, &change));
    // In view kind 7 the inner and outer codes change places; both sides stay.
    EXPECT_EQ(SideForShownView(0, 7), 2);
    EXPECT_EQ(SideForShownView(2, 7), 0);
    EXPECT_EQ(SideForShownView(1, 7), 1);
    EXPECT_EQ(SideForShownView(0, 8), 0);
    // Side 1 is taken in view 8. The others agree with the swap above: side 0 becomes 2 in view 7
    // and is taken, but stays 0 in view 8 and is refused.
    EXPECT_TRUE(TakesPastedFeatures(1, 8));
    EXPECT_TRUE(TakesPastedFeatures(2, 8));
    EXPECT_FALSE(TakesPastedFeatures(0, 8));
    EXPECT_TRUE(TakesPastedFeatures(0, 7));
}

TEST(SurfaceEditRules, AnyNotOpaqueFeaturePastesOntoBothSides) {
    Features f;
    f.Add(0xFFFF);
    EXPECT_EQ(PasteSide(2, f.list), 2);
    // 0xEFFF is one below the lowest opaque value used above, 0xF000. A single such feature moves
    // the whole paste to side 1, although the first feature is opaque.
    f.Add(0xEFFF);
    EXPECT_EQ(PasteSide(2, f.list), 1);
}

TEST(SurfaceEditRules, ThePasteMoveIsCutToWholeGridStepsAndMirroredOnTheInnerSide) {
    const Fixed step = Units(8);
    // With steps of 8, a distance of 13 holds one whole step and gives 8, and 21 holds two and
    // gives 16. The remainder is dropped, not rounded.
    FixedPoint2 d = PasteMove(P(0, 0), P(13, 21), step, step, 8);
    EXPECT_EQ(d.x, Units(8));
    EXPECT_EQ(d.y, Units(16));
    // The first feature at plane x 3 is at view x -3 in kind 7: (13 - -3) = 16 steps to 16, and
    // back into the plane -16.
    d = PasteMove(P(3, 0), P(13, 5), step, step, 7);
    EXPECT_EQ(d.x, Units(-16));
    // The distance of 5 in y is less than one step, so there is no move on that axis.
    EXPECT_EQ(d.y, 0);
}

TEST(SurfaceEditRules, ResizeFactorsKeepOneForAnUnmovedExtentAndShiftTakesTheLarger) {
    Fixed factors[2];
    // The arguments are the anchor, the pressed point and the current point. Each factor is the
    // current distance from the anchor over the pressed one: 10 / 10 = 1 in x and 30 / 10 = 3 in
    // y.
    ResizeFactors(P(0, 0), P(10, 10), P(10, 30), false, factors);
    EXPECT_EQ(factors[0], kFixedOne);
    EXPECT_EQ(factors[1], 3 * kFixedOne);
    ResizeFactors(P(0, 0), P(10, 10), P(10, 30), true, factors);
    EXPECT_EQ(factors[0], 3 * kFixedOne);
    EXPECT_EQ(factors[1], 3 * kFixedOne);
    // A press on the anchor's line has no factor on that axis.
    ResizeFactors(P(5, 5), P(5, 10), P(20, 15), false, factors);
    // In x the pressed distance is 5 - 5 = 0, which cannot be divided by, so the factor stays one.
    // In y it is (15 - 5) / (10 - 5) = 2.
    EXPECT_EQ(factors[0], kFixedOne);
    EXPECT_EQ(factors[1], 2 * kFixedOne);
    // Moving towards the anchor shrinks: 5 / 10 gives a half.
    ResizeFactors(P(0, 0), P(10, 10), P(5, 20), false, factors);
    EXPECT_EQ(factors[0], kHalf);
}

TEST(SurfaceEditRules, ArrowKeysGiveGridAndPixelSteps) {
    // The two steps differ so that mixing up the axes would show.
    const Fixed sx = Units(8);
    const Fixed sy = Units(4);
    struct Case {
        std::int32_t key;
        FixedPoint2 grid;
        std::int32_t h, v;
    };
    // The keys are the Windows codes for left, up, right and down. Plane y grows upwards but pixel
    // rows grow downwards, so up is +sy on the grid and -1 in pixels.
    const Case cases[] = {
        {37, {-sx, 0}, -1, 0}, {38, {0, sy}, 0, -1}, {39, {sx, 0}, 1, 0}, {40, {0, -sy}, 0, 1}};
    for (const Case& c : cases) {
        FixedPoint2 move;
        ASSERT_TRUE(GridNudge(c.key, sx, sy, &move));
        EXPECT_EQ(move.x, c.grid.x);
        EXPECT_EQ(move.y, c.grid.y);
        std::int32_t h = 0;
        std::int32_t v = 0;
        ASSERT_TRUE(PixelNudge(c.key, &h, &v));
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(v, c.v);
    }
    FixedPoint2 move;
    std::int32_t h = 0;
    std::int32_t v = 0;
    // 65 and 36 are not arrow keys; 36 sits just below the first one, which checks the lower edge
    // of the range.
    EXPECT_FALSE(GridNudge(65, sx, sy, &move));
    EXPECT_FALSE(PixelNudge(36, &h, &v));
}

TEST(SurfaceEditorWindowRoutes, CommandsRouteByKindAndCode) {
    using R = SurfaceEditorRoute;
    struct Case {
        std::int32_t kind, code;
        SurfaceEditorRoute route;
    };
    // Neither kind nor code decides alone: kCodeObject gives a different route for a removal, an
    // edit and a palette command, and kCodeZoomAndTools redraws on a change but selects a tool on
    // a refresh.
    const Case cases[] = {
        {kNoticeRemoval, kCodeObject, R::kRedrawAndPassOn},
        {kNoticeRemoval, kCodeLayers, R::kDeleteLayer},
        {kNoticeRemoval, kCodeSelection, R::kPassOn},
        {kNoticeChange, kCodeLayers, R::kRedrawAndTellObject},
        {kNoticeEdit, kCodeObject, R::kRedrawAndTellObject},
        {kNoticeEdit, kCodeColour, R::kTakeColour},
        {kNoticeChange, kCodeSelectedTexture, R::kTakeTexture},
        {kNoticeEdit, kCodeEditStep, R::kNone},
        {kNoticeChange, kCodeZoomAndTools, R::kRedraw},
        {kNoticeEdit, kCodeVerticalMarks, R::kRedraw},
        {kNoticeChange, kCodeSelection, R::kPassOn},
        {kNoticeRefresh, kCodeZoomAndTools, R::kSelectTool},
        {kNoticeRefresh, kCodeColour, R::kPassOn},
        // The palettes' kinds are the editor window's alone, and kinds it does not take pass by.
        {kCommandKindPalette, kCodeObject, R::kNone},
        {kNoticeEvent, kCodeObject, R::kNone},
        {kNoticeComing, kCodeObject, R::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SurfaceEditorRouteOf(c.kind, c.code), c.route) << c.kind << " " << c.code;
}

TEST(SurfaceEditorWindowRoutes, NoticesRedrawTheViewOrResetTheZoom) {
    using A = SurfaceEditorNoticeAction;
    struct Case {
        std::int32_t kind, code;
        bool fromItself;
        SurfaceEditorNoticeAction action;
    };
    // The sender matters for the coming notice, which is ignored when the window sent it, yet a
    // removal of layer contents redraws even when it comes from the window itself.
    const Case cases[] = {
        {kNoticeEvent, kNoticeResetScene, false, A::kResetZoom},
        {kNoticeEvent, kCodeObject, false, A::kNone},
        {kNoticeComing, kCodeObject, false, A::kRedraw},
        {kNoticeComing, kCodeObject, true, A::kNone},  // sent by the window itself
        {kNoticeRemoval, kCodeLayerContents, true, A::kRedraw},
        {kNoticeEdit, kCodeObject, false, A::kRedraw},
        {kNoticeChange, kCodeColour, false, A::kNone},
        {kNoticeRefresh, kCodeColour, false, A::kRedraw},
        {kNoticeTour, kCodeObject, false, A::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SurfaceEditorNoticeActionOf(c.kind, c.code, c.fromItself), c.action)
            << c.kind << " " << c.code;
}

TEST(SurfaceEditRules, TheEditorWindowsEventsSideButtonsTitleAndGridSteps) {
    const struct {
        std::int32_t code;
        bool bind, choose, retitle;
    } events[] = {{1, true, true, false},
                  {2, false, false, false},
                  {3, true, false, true},
                  {12, false, false, false},
                  {5, true, false, false}};
    // Binding the palettes is common to codes 1, 3 and 5. Only 1 also chooses the tool and only 3
    // also retitles; 2 and 12 ask for nothing.
    for (const auto& e : events) {
        const SurfaceEditorEventSteps steps = SurfaceEditorEventStepsOf(e.code);
        EXPECT_EQ(steps.bindPalettes, e.bind) << e.code;
        EXPECT_EQ(steps.chooseTool, e.choose) << e.code;
        EXPECT_EQ(steps.retitleAndCentre, e.retitle) << e.code;
    }

    EXPECT_EQ(SideOfSideButton(kSideButtonOuter), kSideOuter);
    EXPECT_EQ(SideOfSideButton(kSideButtonBoth), kSideBoth);
    EXPECT_EQ(SideOfSideButton(kSideButtonInner), kSideInner);
    // Numbers that are not side buttons give -1, since 0 is itself a side code.
    EXPECT_EQ(SideOfSideButton(96), -1);
    EXPECT_EQ(SideOfSideButton(100), -1);

    char title[64] = "kept";
    EXPECT_TRUE(SurfaceEditorTitle(kSurfaceInnerView, title, sizeof title));
    EXPECT_STREQ(title, "Surface:Inside");
    EXPECT_TRUE(SurfaceEditorTitle(kSurfaceOuterView, title, sizeof title));
    EXPECT_STREQ(title, "Surface:Outside");
    // The successful calls have overwritten the buffer, so it is refilled to show that an unknown
    // view kind returns false and leaves the text alone.
    std::snprintf(title, sizeof title, "kept");
    EXPECT_FALSE(SurfaceEditorTitle(1, title, sizeof title));
    EXPECT_STREQ(title, "kept");
    // Nine bytes hold the eight characters of "Surface:" and the terminating zero. A title that
    // does not fit is cut and still reported as written.
    char cut[9];
    EXPECT_TRUE(SurfaceEditorTitle(kSurfaceOuterView, cut, sizeof cut));
    EXPECT_STREQ(cut, "Surface:");

    // A positive minor step is used as it is; zero and negative ones fall back to one unit, so the
    // step is positive in each case here.
    EXPECT_EQ(GridStepOfMinor(kHalf), kHalf);
    EXPECT_EQ(GridStepOfMinor(0), kFixedOne);
    EXPECT_EQ(GridStepOfMinor(-kHalf), kFixedOne);
}

}  // namespace
