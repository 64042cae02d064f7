// The editing view's tracking rules: where a move goes and with which cursor, the calls of the
// tracking routines, the select-type and drawing tools' steps, an object drag's feedback, and the
// pointer's info record.
#include "design/edit_view_tracking.h"

#include <gtest/gtest.h>

#include <vector>

#include "design/tool_codes.h"

namespace {

constexpr Fixed kOne = 0x10000;

TEST(EditViewTracking, AMoveGoesToTheViewNowhereOrTheDragsOutside) {
    struct Case {
        bool inner, dropPending, button, dragging;
        MoveRoute route;
    };
    for (const Case& c : {
             Case{true, false, false, false, kMoveInView},
             Case{true, false, true, true, kMoveInView},
             Case{true, true, true, true, kMoveOutsideDrag},  // a release over the side bar
             Case{true, true, false, true, kMoveIdle},
             Case{false, false, false, true, kMoveIdle},
             Case{false, false, true, false, kMoveIdle},
             Case{false, false, true, true, kMoveOutsideDrag},
         })
        EXPECT_EQ(RouteMove(c.inner, c.dropPending, c.button, c.dragging), c.route)
            << c.inner << c.dropPending << c.button << c.dragging;
}

TEST(EditViewTracking, MovesChooseTheirCursorAndHowOftenTheyTrack) {
    struct Case {
        std::int32_t tool, modifiers, zone;
        std::int32_t cursor, runs;
    };
    for (const Case& c : {
             Case{kToolSelect, 0, kZoneView, kCursorArrow, 2},
             Case{kToolSelect, kDragCtrl, kZoneScrollBand, kCursorArrow, 2},
             Case{kToolSelect, 0, kZoneOutside, kCursorNoEntry, 0},
             Case{kToolSelect, 0, kZoneSideBar, kCursorArrow, 0},
             Case{kToolZoomIn, 0, kZoneView, kCursorZoomIn, 1},
             Case{kToolZoomIn, kDragCtrl, kZoneOutside, kCursorZoomOut, 0},
             Case{kToolPolygon, 0, kZoneScrollBand, kCursorCrossHair, 1},
             Case{kToolPolygon, 0, kZoneSideBar, kCursorCrossHair, 0},
         }) {
        EXPECT_EQ(TrackingCursorFor(c.tool, c.modifiers, c.zone), c.cursor) << c.tool << c.zone;
        EXPECT_EQ(MoveTrackingRuns(c.tool, c.zone), c.runs) << c.tool << c.zone;
    }
}

TEST(EditViewTracking, AReleaseMovedByItsToolsMeasure) {
    struct Case {
        std::int32_t tool;
        IntPoint release;
        bool moved;
    };
    const IntPoint start{100, 100};
    for (const Case& c : {
             Case{kToolRectangle, {100, 100}, false},
             Case{kToolRectangle, {101, 100}, true},
             Case{kToolZoomIn, {106, 94}, false},
             Case{kToolZoomIn, {100, 107}, true},
             Case{kToolConnect, {100, 100}, true},
         })
        EXPECT_EQ(ReleaseMoved(c.tool, c.release, start), c.moved) << c.tool;
}

TEST(EditViewTracking, RoutinesMakeTheirCalls) {
    struct Case {
        std::int32_t routine;
        bool moved;
        TrackingCall call;
    };
    for (const Case& c : {
             Case{kTrackNothing, true, kCallNothing},
             Case{kTrackSelect, false, kCallSelect},
             Case{kTrackShape, false, kCallShape},
             Case{kTrackTransform, true, kCallTransform},
             Case{kTrackHandScroll, false, kCallHandScroll},
             Case{kTrackHitThenEnd, false, kCallHitThenEnd},
             Case{kTrackZoomIn, true, kCallShape},
             Case{kTrackZoomIn, false, kCallZoomClick},
             Case{kTrackZoomOut, true, kCallZoomClick},
             Case{99, false, kCallNothing},
         })
        EXPECT_EQ(TrackingCallFor(c.routine, c.moved), c.call) << c.routine << c.moved;
}

TEST(EditViewTracking, ASelectPressBecomesADragOnlyOnceItLeavesItsPoint) {
    struct Case {
        std::int32_t phase, state;
        bool atStart, grabs;
        SelectDragAction action;
    };
    for (const Case& c : {
             Case{kPhaseMove, kDragPressed, true, true, kSelectWait},
             Case{kPhaseMove, kDragPressed, false, true, kSelectStartObjects},
             Case{kPhaseMove, kDragPressed, false, false, kSelectStartRubber},
             Case{kPhaseMove, kDragRubberBand, true, false, kSelectRubberStep},
             Case{kPhaseMove, kDragTracking, true, true, kSelectObjectStep},
             Case{kPhaseMove, kDragIdle, false, true, kSelectWait},
             Case{kPhaseRelease, kDragPressed, true, true, kSelectClick},
             Case{kPhaseRelease, kDragRubberBand, false, false, kSelectRubberEnd},
             Case{kPhaseRelease, kDragTracking, false, true, kSelectObjectEnd},
             Case{kPhaseRelease, kDragIdle, false, false, kSelectWait},
             Case{kPhaseScrollStep, kDragRubberBand, false, false, kSelectRubberScroll},
             Case{kPhaseScrollStep, kDragTracking, false, true, kSelectObjectScroll},
             Case{kPhaseScrollStep, kDragPressed, false, true, kSelectWait},
             Case{kPhasePress, kDragPressed, false, true, kSelectWait},
         })
        EXPECT_EQ(SelectDragActionFor(c.phase, c.state, c.atStart, c.grabs), c.action)
            << c.phase << ' ' << c.state << c.atStart << c.grabs;
    EXPECT_TRUE(RubberBandSelects(kToolSelect, true));
    EXPECT_TRUE(RubberBandSelects(kToolLock, true));
    EXPECT_TRUE(RubberBandSelects(kToolHide, true));
    EXPECT_FALSE(RubberBandSelects(kToolSelect, false));
    EXPECT_FALSE(RubberBandSelects(kToolConnect, true));
}

TEST(EditViewTracking, DrawingToolsReleaseByToolAndMove) {
    struct Case {
        std::int32_t tool, state;
        bool moved;
        std::int32_t points;
        ShapeRelease release;
    };
    for (const Case& c : {
             Case{kToolPolygon, kDragTracking, true, 5, kShapeReleaseKeep},
             Case{kToolRectangle, kDragIdle, true, 2, kShapeReleaseKeep},
             Case{kToolRectangle, kDragTracking, false, 2, kShapeReleaseErase},
             Case{kToolZoomRectangle, kDragTracking, true, 0, kShapeReleaseZoom},
             Case{kToolZoomIn, kDragTracking, true, 2, kShapeReleaseZoom},
             Case{kToolRectangle, kDragTracking, true, 2, kShapeReleaseOutline},
             Case{kToolRegularPolygon, kDragTracking, true, 3, kShapeReleaseOutline},
             Case{kToolRectangle, kDragTracking, true, 1, kShapeReleaseMeasure},
             Case{kToolSlice, kDragTracking, true, 2, kShapeReleaseSlice},
             Case{kToolLight, kDragTracking, true, 2, kShapeReleaseMeasure},
         })
        EXPECT_EQ(ShapeReleaseFor(c.tool, c.state, c.moved, c.points), c.release) << c.tool;
}

TEST(EditViewTracking, ShapesHandOnTheirCorners) {
    const FixedPoint2 a{kOne, 2 * kOne};
    const FixedPoint2 b{3 * kOne, 5 * kOne};
    const std::vector<FixedPoint2> rect = ShapeOutlinePoints(kToolRectangle, a, b, 7);
    ASSERT_EQ(rect.size(), 4u);
    const FixedPoint2 corners[] = {
        {kOne, 2 * kOne}, {kOne, 5 * kOne}, {3 * kOne, 5 * kOne}, {3 * kOne, 2 * kOne}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rect[i].x, corners[i].x) << i;
        EXPECT_EQ(rect[i].y, corners[i].y) << i;
    }
    const std::vector<FixedPoint2> pentagon = ShapeOutlinePoints(kToolRegularPolygon, a, b, 5);
    ASSERT_EQ(pentagon.size(), 5u);
    EXPECT_EQ(pentagon[0].x, b.x);
    EXPECT_EQ(pentagon[0].y, b.y);
    EXPECT_TRUE(ShapeOutlinePoints(kToolSlice, a, b, 5).empty());
}

TEST(EditViewTracking, ObjectDragsRedrawEraseAndApplyByState) {
    struct ModeCase {
        std::int32_t mode, modifiers, shown, result;
    };
    for (const ModeCase& c : {
             ModeCase{kFeedbackAnimate, kDragShift, kDragShift, kFeedbackAnimate},
             ModeCase{kFeedbackAnimate, kDragShift | kDragButtonHeld, kDragShift, kFeedbackAnimate},
             ModeCase{kFeedbackAnimate, kDragCtrl, kDragShift, kFeedbackMove},
             ModeCase{kFeedbackAnimate, 0, kDragCtrl, kFeedbackMove},
             ModeCase{kFeedbackSingle, kDragCtrl, 0, kFeedbackSingle},
         })
        EXPECT_EQ(ObjectFeedbackMode(c.mode, c.modifiers, c.shown), c.result)
            << c.modifiers << ' ' << c.shown;

    struct FinishCase {
        std::int32_t tool, state, shown;
        bool erases, applies;
    };
    for (const FinishCase& c : {
             FinishCase{kToolRotate, kDragPressed, kShownOutline, true, false},
             FinishCase{kToolResize, kDragTracking, kShownOutline, true, true},
             FinishCase{kToolSelect, kDragPressed, kShownOutline, false, false},
             FinishCase{kToolSelect, kDragRubberBand, kShownOutline, true, true},
             FinishCase{kToolSelect, kDragTracking, kShownRubber, false, true},
             FinishCase{kToolRotate, kDragIdle, kShownOutline, false, false},
         }) {
        EXPECT_EQ(FinishErasesOutline(c.tool, c.state, c.shown), c.erases)
            << c.tool << ' ' << c.state;
        EXPECT_EQ(FinishApplies(c.state), c.applies) << c.state;
    }

    for (const std::int32_t shown : {kShownNothing, kShownRubber, kShownOutline}) {
        EXPECT_EQ(ShownAfterRubber(kFeedbackFirst, shown), kShownRubber);
        EXPECT_EQ(ShownAfterRubber(kFeedbackFinish, shown), kShownNothing);
        EXPECT_EQ(ShownAfterRubber(kFeedbackMove, shown), shown);
        EXPECT_EQ(ShownAfterRubber(kFeedbackSingle, shown), shown);
    }
}

TEST(EditViewTracking, FiguresAndBoxesTakeTheirMeasures) {
    EXPECT_EQ(RubberRadius({10, 10}, {13, 14}), 5);
    EXPECT_EQ(RubberRadius({10, 10}, {10, 10}), 0);
    struct Case {
        Fixed angle;
        std::int32_t degrees;
    };
    for (const Case& c : {Case{45 * kOne, 45}, Case{45 * kOne + 0x7FFF, 45},
                          Case{45 * kOne + 0x8000, 46}, Case{-0x8000, 0}, Case{-0x8001, -1}})
        EXPECT_EQ(WholeDegrees(c.angle), c.degrees) << c.angle;
    const IntRect box = DropBoxAround({300, 200});
    EXPECT_EQ(box.left, 275);
    EXPECT_EQ(box.top, 175);
    EXPECT_EQ(box.right, 325);
    EXPECT_EQ(box.bottom, 225);
    const IntPoint kept = ScrolledPixel({5, 6}, 100, -20);
    EXPECT_EQ(kept.h, 105);
    EXPECT_EQ(kept.v, -14);
    const IntPoint back = PanePixel(kept, 100, -20);
    EXPECT_EQ(back.h, 5);
    EXPECT_EQ(back.v, 6);
}

TEST(EditViewTracking, ThePointersInfoCarriesTheDragsAnchorAngleAndHandle) {
    const FixedVector3 current{kOne, 2 * kOne, 0};
    const FixedVector3 anchor{5 * kOne, 6 * kOne, 0};
    const FixedVector3 second{7 * kOne, 8 * kOne, 0};
    struct Case {
        bool dragging, resizing;
        Fixed anchorX, angle, secondX;
    };
    for (const Case& c : {
             Case{false, true, kOne, 0, kOne},
             Case{true, false, 5 * kOne, 30 * kOne, 5 * kOne},
             Case{true, true, 5 * kOne, 30 * kOne, 7 * kOne},
         }) {
        const InfoRecord info =
            PointerInfoRecord(current, c.dragging, anchor, 30 * kOne, c.resizing, second);
        EXPECT_EQ(info.current.y, 2 * kOne);
        EXPECT_EQ(info.anchor.x, c.anchorX) << c.dragging << c.resizing;
        EXPECT_EQ(info.angles.z, c.angle) << c.dragging << c.resizing;
        EXPECT_EQ(info.secondAnchor.x, c.secondX) << c.dragging << c.resizing;
    }
}

}  // namespace
