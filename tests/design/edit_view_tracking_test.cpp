// The editing view's tracking rules: where a move goes and with which cursor, the calls of the
// tracking routines, the select-type and drawing tools' steps, an object drag's feedback, and the
// pointer's info record.
#include "design/edit_view_tracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/tool_codes.h"

namespace {

// One in 16.16 fixed point, so 0x8000 is a half; the rounding cases further down rely on that.
constexpr Fixed kOne = 0x10000;

TEST(EditViewTracking, AMoveGoesToTheViewNowhereOrTheDragsOutside) {
    struct Case {
        bool inner, dropPending, button, dragging;
        MoveRoute route;
    };
    // Inside with no drop pending goes to the view whatever the button and the drag say. In the
    // other rows both the button and the drag are needed for the outside route, and either one
    // alone leaves the move idle.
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
    // The select tool tracks twice per move in the view and in the scroll band, the other tools
    // once, and none of them over the side bar or outside. The no-entry cursor outside is the
    // select tool's: the zoom tool keeps its own there, and Ctrl still swaps it.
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
    // The rectangle tool counts a single pixel as a move. The zoom tool needs more than 6 pixels
    // on one axis, so (6, -6) is still a click and 7 down is a drag. The connect tool counts as
    // moved even when it is released on its start.
    for (const Case& c : {
             Case{kToolRectangle, {100, 100}, false},
             Case{kToolRectangle, {101, 100}, true},
             Case{kToolZoomIn, {106, 94}, false},
             Case{kToolZoomIn, {100, 107}, true},
             Case{kToolConnect, {100, 100}, true},
         })
        EXPECT_EQ(ReleaseMoved(c.tool, c.release, start), c.moved) << c.tool;
}

// A view under pointer moves that writes down what it is asked and told; the constraint moves
// every point one pixel right.
class RecordingPointerView : public PointerMoveView {
public:
    // Calls are added in the order they come, so comparing this one string checks which calls were
    // made, their order and the logged arguments together.
    std::string log;
    std::int32_t tool = kToolSelect;
    bool sideBarTakes = true;
    bool overSideBar = false;
    IntPoint current{};
    IntPoint previous{};

    // The pointer is stored as the current point as well as logged, because the tracking reads it
    // back through CurrentPoint after this call.
    void TakePointer(IntPoint pointer, std::int32_t) override {
        current = pointer;
        log += "take ";
    }
    void PointerInView(std::int32_t inside) override {
        log += "inside" + std::to_string(inside) + " ";
    }
    bool SideBarTakesDrops() override {
        log += "takes? ";
        return sideBarTakes;
    }
    bool OverSideBar(IntPoint) override {
        log += "over? ";
        return overSideBar;
    }
    std::int32_t RefreshTool() override { return tool; }
    // The one pixel shift marks constrained points in the log: a pointer at 50 that went through
    // here shows up as 51, a raw one stays 50.
    void ConstrainDragPoint(IntPoint* pixel, std::int32_t, FixedPoint2*) override { ++pixel->h; }
    IntPoint CurrentPoint() const override { return current; }
    IntPoint PreviousPoint() const override { return previous; }
    void SetCurrentPoint(IntPoint point) override { current = point; }
    void SetMovedFlag(bool moved) override { log += moved ? "moved " : "still "; }
    void UseCursor(std::int32_t cursor) override { log += "cursor" + std::to_string(cursor) + " "; }
    void TrackSideBarDrop(IntPoint, std::int32_t) override { log += "drop "; }
    // The phase and the column are logged, which is enough to tell the scroll band's step from a
    // plain move and a constrained point from a raw one.
    void RunTracking(std::int32_t, std::int32_t h, std::int32_t, std::int32_t,
                     std::int32_t phase) override {
        log += "run" + std::to_string(phase) + "@" + std::to_string(h) + " ";
    }
    void ShowPointerInfo(IntPoint) override { log += "info "; }
    void ShowAnchorStrip(std::int32_t, std::int32_t, std::int32_t) override { log += "anchor "; }
    void ShowLabelStrip(std::int32_t, std::int32_t, std::int32_t) override { log += "label "; }
    void ShowStatus(std::int32_t, std::int32_t, std::int32_t) override { log += "status "; }
    // The move is logged and not carried out, so in the release test the calls that follow it in
    // the log are the release's own.
    void MouseMove(std::int32_t h, std::int32_t, std::int32_t modifiers,
                   std::int32_t inside) override {
        log += "move" + std::to_string(h) + "/" + std::to_string(modifiers) + "/" +
               std::to_string(inside) + " ";
    }
    std::int32_t Tool() const override { return tool; }
    std::int16_t DragState() const override { return dragState; }
    IntPoint StartPoint() const override { return start; }
    void RecordTrackPoint(const FixedPoint2&, IntPoint pixel, std::int32_t flag) override {
        log += "record" + std::to_string(flag) + "@" + std::to_string(pixel.h) + " ";
    }
    void SetZoomCentre(const FixedPoint2&) override { log += "centre "; }
    void ClearDragState(std::int32_t how) override { log += "clear" + std::to_string(how) + " "; }

    std::int16_t dragState = kDragTracking;
    // This differs from the releases tried below, so a drag sent back to its start is visible in
    // the log as column 40.
    IntPoint start{40, 50};
};

TEST(EditViewTracking, APointerMoveIsCarriedOutByWhereItGoes) {
    // The scroll bars take 15 pixels: 200 - 15 = 185 and 100 - 15 = 85. The point view lies within
    // that, band at column 190 lies over the bar, and beyond lies far past the 20 pixel reach.
    const IntRect content{0, 0, 200, 100};  // the inner rectangle: 185 by 85
    const IntPoint view{50, 50};
    const IntPoint band{190, 50};
    const IntPoint beyond{400, 50};
    constexpr std::int32_t B = kDragButtonHeld;
    constexpr std::int32_t kIdle = kDragIdle;
    constexpr std::int32_t kDrag = kDragTracking;
    struct Case {
        IntPoint pointer;
        std::int32_t buttons, dragState, tool, dropPending;
        bool takes, over;
        std::int32_t zone, pressTime, refuses;
        const char* log;
    };
    // A move in the view runs phase 2 at the constrained column and shows the pointer's info;
    // outside it the info is left out. The band runs phase 4 at the raw column 190. The press time
    // drops to -1 where the button is held during a drag and stays 7 in the other rows. The
    // refusal turns to 0 once the side bar has said that it takes drops.
    for (const Case& c : {
             // Outside without a drag the window only learns that the pointer is in the pane.
             Case{beyond, B, kIdle, kToolSelect, 0, true, false, kZoneView, 7, 1, "take inside1 "},
             // In the view the select tool tracks twice, with or without a drag.
             Case{view, 0, kIdle, kToolSelect, 0, true, false, kZoneView, 7, 1,
                  "take moved cursor0 run2@51 run2@51 info anchor label status "},
             Case{view, B, kDrag, kToolSelect, 0, true, false, kZoneView, -1, 1,
                  "take moved cursor0 run2@51 run2@51 info anchor label status "},
             Case{view, 0, kDrag, kToolRectangle, 0, true, false, kZoneView, 7, 1,
                  "take moved cursor10000 run2@51 info anchor label status "},
             // The scroll band steps at the pointer itself.
             Case{band, B, kDrag, kToolRectangle, 0, true, false, kZoneScrollBand, -1, 0,
                  "take takes? over? moved cursor10000 run4@190 anchor label status "},
             // A select drag over the side bar moves its drop box instead of tracking.
             Case{beyond, B, kDrag, kToolSelect, 0, true, true, kZoneSideBar, -1, 0,
                  "take takes? over? moved cursor0 drop anchor label status "},
             // A side bar that takes nothing is not looked for.
             Case{beyond, B, kDrag, kToolSelect, 0, false, true, kZoneOutside, -1, 1,
                  "take takes? moved cursor10015 anchor label status "},
             // A pending drop keeps the side bar's last answer.
             Case{view, B, kDrag, kToolSelect, 1, false, false, kZoneSideBar, -1, 0,
                  "take over? moved cursor0 drop anchor label status "},
         }) {
        RecordingPointerView pane;
        pane.tool = c.tool;
        pane.sideBarTakes = c.takes;
        pane.overSideBar = c.over;
        // The previous point is none of the pointers tried, and each row that tracks logs moved.
        pane.previous = IntPoint{40, 50};
        PointerTracking tracking;
        tracking.pressTime = 7;
        tracking.dropPending = c.dropPending;
        // A pending drop means that the side bar has already agreed, so its refusal starts at 0.
        // The last row then shows that the side bar is not asked again whether it takes drops,
        // even though its answer would now be no.
        tracking.sideBarRefuses = c.dropPending ? 0 : 1;
        std::int32_t lastInside = 0;
        TrackPointerMove(
            &pane, &tracking, &lastInside,
            PointerMove{c.pointer, c.buttons, 1, content, 15, c.dragState, true, true});
        EXPECT_EQ(pane.log, c.log);
        EXPECT_EQ(tracking.dropZone, c.zone) << c.log;
        EXPECT_EQ(tracking.pressTime, c.pressTime) << c.log;
        EXPECT_EQ(tracking.sideBarRefuses, c.refuses) << c.log;
        EXPECT_EQ(lastInside, 1) << c.log;
    }
}

TEST(EditViewTracking, AnIdlePointerTellsOnlyAChangeOfInside) {
    RecordingPointerView pane;
    PointerTracking tracking;
    // -1 is neither inside nor outside, so the first move is reported whatever it says.
    std::int32_t lastInside = -1;
    for (const std::int32_t inside : {1, 1, 0, 0, 1})
        TrackPointerMove(&pane, &tracking, &lastInside,
                         PointerMove{{400, 50}, 0, inside, {0, 0, 200, 100}, 15, kDragIdle});
    // The pointer is taken on all five moves, but the window hears of the first, third and fifth
    // alone, where the value differs from the last one reported.
    EXPECT_EQ(pane.log, "take inside1 take take inside0 take take inside1 ");
}

TEST(EditViewTracking, AReleaseMovesRecordsItsPointAndRunsTheReleaseRoutine) {
    const IntRect content{0, 0, 200, 100};
    struct Case {
        IntPoint release;
        std::int32_t tool, dragState, refuses;
        bool over;
        std::int32_t dropPending;
        const char* log;
    };
    // A release first sends a last move, with 1 added to Ctrl's 8 to make 9, then takes the point,
    // records it, sets the zoom centre and runs phase 3. The recorded column is the constrained
    // one, 61 for a release at 60. The side bar is asked about its place only while a drag is on
    // and it has not refused; if the release is over it, the move goes back to the start at 40.
    for (const Case& c : {
             Case{{60, 50},
                  kToolRectangle,
                  kDragTracking,
                  1,
                  true,
                  0,
                  "move60/9/1 take record1@61 moved centre run3@61 "},
             // Outside the pane; the polygon's presses record its corners.
             Case{{300, 50},
                  kToolPolygon,
                  kDragTracking,
                  1,
                  false,
                  0,
                  "move300/9/0 take moved centre run3@301 "},
             // Over a side bar that takes drops the drag ends where it started, its drop pending.
             Case{{300, 50},
                  kToolSelect,
                  kDragTracking,
                  0,
                  true,
                  1,
                  "over? move40/9/1 take record1@41 moved centre run3@41 "},
             Case{{300, 50},
                  kToolSelect,
                  kDragTracking,
                  0,
                  false,
                  0,
                  "over? move300/9/0 take record1@301 moved centre run3@301 "},
             Case{{300, 50},
                  kToolSelect,
                  kDragIdle,
                  0,
                  true,
                  0,
                  "move300/9/0 take record1@301 moved centre run3@301 "},
             // Nothing tracks the unbuttoned tool after its press: its press ends here.
             Case{{60, 50},
                  kToolUnbuttoned,
                  kDragPressed,
                  1,
                  false,
                  0,
                  "move60/9/1 take record1@61 moved centre run3@61 clear1 "},
         }) {
        RecordingPointerView pane;
        pane.tool = c.tool;
        pane.dragState = static_cast<std::int16_t>(c.dragState);
        pane.overSideBar = c.over;
        PointerTracking tracking;
        tracking.sideBarRefuses = c.refuses;
        TrackPointerRelease(&pane, &tracking, c.release, kDragCtrl, content);
        EXPECT_EQ(pane.log, c.log);
        EXPECT_EQ(tracking.dropPending, c.dropPending) << c.log;
        // The refusal is back at 1 after each release, also after one that leaves a drop pending,
        // so the next drag has to ask the side bar afresh.
        EXPECT_EQ(tracking.sideBarRefuses, 1) << c.log;
    }
}

TEST(EditViewTracking, RoutinesMakeTheirCalls) {
    struct Case {
        std::int32_t routine;
        bool moved;
        TrackingCall call;
    };
    // Zooming in depends on the move: a drag is tracked like a shape, and a release on the spot is
    // a zoom click. Zooming out is a click even after a move. A routine code without a meaning,
    // such as 99, calls nothing.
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

// Routines that write down which of them ran, with what; the hit test hits when told to.
class RecordingRoutines : public TrackingRoutineView {
public:
    std::string log;
    // What HitTest answers. 0 means that nothing was hit, and the drag is then not ended.
    std::int32_t hit = 0;

    void TrackSelectDrag(std::int32_t h, std::int32_t v, std::int32_t m, std::int32_t p) override {
        Note("select", h, v, m, p);
    }
    void TrackShapeDrag(std::int32_t h, std::int32_t v, std::int32_t m, std::int32_t p) override {
        Note("shape", h, v, m, p);
    }
    void TrackTransformDrag(std::int32_t h, std::int32_t v, std::int32_t m,
                            std::int32_t p) override {
        Note("transform", h, v, m, p);
    }
    void TrackHandScroll(std::int32_t h, std::int32_t v, std::int32_t m, std::int32_t p) override {
        Note("hand", h, v, m, p);
    }
    // The hit test receives no phase, so 0 is logged in its place.
    std::int32_t HitTest(std::int32_t h, std::int32_t v, std::int32_t m) override {
        Note("hit", h, v, m, 0);
        return hit;
    }
    void EndDrag() override { log += "end "; }
    void ZoomAtRelease(std::int32_t m) override { log += "zoom" + std::to_string(m) + " "; }

private:
    // The point, the keys and the phase are written in the order of the call. The test passes 5,
    // 6, 8 and 2, all different, so swapped arguments would show in the log.
    void Note(const char* what, std::int32_t h, std::int32_t v, std::int32_t m, std::int32_t p) {
        log += std::string(what) + "(" + std::to_string(h) + "," + std::to_string(v) + "," +
               std::to_string(m) + "," + std::to_string(p) + ") ";
    }
};

TEST(EditViewTracking, ARoutinesCallRunsWithThePhasesPointAndKeys) {
    struct Case {
        std::int32_t routine;
        bool moved;
        std::int32_t hit;
        const char* log;
    };
    // The drag routines get the point, the keys and the phase as they are. A zoom click gets the
    // keys alone, since they decide between in and out. The end of the drag follows the hit test
    // only when it answers something other than 0, as the two rows with 0 and 3 show.
    for (const Case& c : {
             Case{kTrackNothing, true, 0, ""},
             Case{kTrackSelect, false, 0, "select(5,6,8,2) "},
             Case{kTrackShape, true, 0, "shape(5,6,8,2) "},
             Case{kTrackTransform, false, 0, "transform(5,6,8,2) "},
             Case{kTrackHandScroll, false, 0, "hand(5,6,8,2) "},
             Case{kTrackHitThenEnd, false, 0, "hit(5,6,8,0) "},
             Case{kTrackHitThenEnd, false, 3, "hit(5,6,8,0) end "},
             Case{kTrackZoomIn, true, 0, "shape(5,6,8,2) "},
             Case{kTrackZoomIn, false, 0, "zoom8 "},
         }) {
        RecordingRoutines routines;
        routines.hit = c.hit;
        RunTrackingCall(&routines, c.routine, c.moved, 5, 6, kDragCtrl, kPhaseMove);
        EXPECT_EQ(routines.log, c.log) << c.routine << c.moved << c.hit;
    }
}

TEST(EditViewTracking, ASelectPressBecomesADragOnlyOnceItLeavesItsPoint) {
    struct Case {
        std::int32_t phase, state, tool;
        bool atStart, grabs;
        SelectDragAction action;
    };
    // A press stays undecided while the pointer is on its start. Once it leaves, grabbing objects
    // starts an object drag and grabbing nothing a rubber band. After that the state alone picks
    // the step, the scroll or the end, even with the pointer back on the start. A release while
    // still pressed is a click. A scroll step does nothing for a drag that has not begun.
    for (const Case& c : {
             Case{kPhaseMove, kDragPressed, kToolSelect, true, true, kSelectWait},
             Case{kPhaseMove, kDragPressed, kToolSelect, false, true, kSelectStartObjects},
             Case{kPhaseMove, kDragPressed, kToolSelect, false, false, kSelectStartRubber},
             Case{kPhaseMove, kDragPressed, kToolSkew, true, true, kSelectWait},
             Case{kPhaseMove, kDragRubberBand, kToolSelect, true, false, kSelectRubberStep},
             Case{kPhaseMove, kDragTracking, kToolSelect, true, true, kSelectObjectStep},
             Case{kPhaseMove, kDragIdle, kToolSelect, false, true, kSelectWait},
             Case{kPhaseRelease, kDragPressed, kToolSelect, true, true, kSelectClick},
             Case{kPhaseRelease, kDragRubberBand, kToolSelect, false, false, kSelectRubberEnd},
             Case{kPhaseRelease, kDragTracking, kToolSelect, false, true, kSelectObjectEnd},
             Case{kPhaseRelease, kDragIdle, kToolSelect, false, false, kSelectWait},
             Case{kPhaseScrollStep, kDragRubberBand, kToolSelect, false, false,
                  kSelectRubberScroll},
             Case{kPhaseScrollStep, kDragTracking, kToolSelect, false, true, kSelectObjectScroll},
             Case{kPhaseScrollStep, kDragPressed, kToolSelect, false, true, kSelectWait},
             Case{kPhasePress, kDragPressed, kToolSelect, false, true, kSelectWait},
             // The tools whose clicks act: a press on objects is a drag at its first move step,
             // so the release (whose last move is such a step) hides, locks, picks or edits.
             Case{kPhaseMove, kDragPressed, kToolHide, true, true, kSelectStartObjects},
             Case{kPhaseMove, kDragPressed, kToolLock, true, true, kSelectStartObjects},
             Case{kPhaseMove, kDragPressed, kToolPickColour, true, true, kSelectStartObjects},
             Case{kPhaseMove, kDragPressed, kToolHandle, true, true, kSelectStartObjects},
             // On nothing they stay a click, as the select tool does.
             Case{kPhaseMove, kDragPressed, kToolHide, true, false, kSelectWait},
             Case{kPhaseMove, kDragPressed, kToolLock, false, false, kSelectStartRubber},
         })
        EXPECT_EQ(SelectDragActionFor(c.phase, c.state, c.tool, c.atStart, c.grabs), c.action)
            << c.phase << ' ' << c.state << ' ' << c.tool << c.atStart << c.grabs;
    // The second argument has to be true as well as the tool being one that selects: the select
    // tool fails without it, and the connect tool fails with it.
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
    // The polygon keeps its figure on release, since each press adds a corner and the drag goes
    // on. A tool that has not moved erases its figure. Two points are enough for an outline; with
    // one the rectangle is measured instead. The zoom rectangle zooms even with no recorded
    // points, and the light is measured even with two.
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
    // The count of 7 has no effect on a rectangle, which has four corners. They run from a along
    // its own column to b's row first: (1, 2), (1, 5), (3, 5), (3, 2).
    const std::vector<FixedPoint2> rect = ShapeOutlinePoints(kToolRectangle, a, b, 7);
    ASSERT_EQ(rect.size(), 4u);
    const FixedPoint2 corners[] = {
        {kOne, 2 * kOne}, {kOne, 5 * kOne}, {3 * kOne, 5 * kOne}, {3 * kOne, 2 * kOne}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rect[i].x, corners[i].x) << i;
        EXPECT_EQ(rect[i].y, corners[i].y) << i;
    }
    // Here the last argument is the number of corners. The first corner is b, the point under the
    // pointer, so the figure turns with the drag.
    const std::vector<FixedPoint2> pentagon = ShapeOutlinePoints(kToolRegularPolygon, a, b, 5);
    ASSERT_EQ(pentagon.size(), 5u);
    EXPECT_EQ(pentagon[0].x, b.x);
    EXPECT_EQ(pentagon[0].y, b.y);
    // A slice has no closed outline to hand on, so callers must expect an empty list.
    EXPECT_TRUE(ShapeOutlinePoints(kToolSlice, a, b, 5).empty());
}

TEST(EditViewTracking, ObjectDragsRedrawEraseAndApplyByState) {
    struct ModeCase {
        std::int32_t mode, modifiers, shown, result;
    };
    // Stepping the ants is enough while Shift and Ctrl are the same as when the outline was drawn.
    // If either was pressed or let go, the outline has changed and the step becomes a move, which
    // erases and redraws. The held button is no such change. A single step keeps its mode even
    // when the keys differ.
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
    // The erase has to match what was drawn. The rotate tool already shows its outline while
    // pressed, so it is erased there although nothing is applied; the select tool shows none until
    // the drag starts. A rubber figure is not an outline and is left to its own routine. Applying
    // depends on the state alone and needs a drag that has begun.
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

    // The first step and the last one decide what is shown, whatever was there before; moves and
    // single steps leave the record as it is.
    for (const std::int32_t shown : {kShownNothing, kShownRubber, kShownOutline}) {
        EXPECT_EQ(ShownAfterRubber(kFeedbackFirst, shown), kShownRubber);
        EXPECT_EQ(ShownAfterRubber(kFeedbackFinish, shown), kShownNothing);
        EXPECT_EQ(ShownAfterRubber(kFeedbackMove, shown), shown);
        EXPECT_EQ(ShownAfterRubber(kFeedbackSingle, shown), shown);
    }
}

// A view that writes down every call of a feedback step, and whose drawings fail from a given
// one on.
class RecordingView : public DragFeedbackView {
public:
    std::string log;
    std::int32_t phase = 0;
    // How many outline drawings succeed before the rest fail: 0 fails the first one, 1 lets the
    // first pass and fails the second. The default is more than a row needs.
    std::int32_t drawsThatWork = 99;

    // Only the mode and the column are logged. The step's two points differ in their column, 10
    // and 20, so the log tells which of them was used.
    void UpdateDrag(std::int32_t h, std::int32_t, std::int32_t, std::int32_t mode) override {
        log += "update" + std::to_string(mode) + "@" + std::to_string(h) + " ";
    }
    void ApplyDrag(std::int32_t modifiers) override {
        log += "apply" + std::to_string(modifiers) + " ";
    }
    void ClearDragState(std::int32_t how) override { log += "clear" + std::to_string(how) + " "; }
    // The keys are logged because they tell an erase from a new drawing: an erase repeats the keys
    // shown, 4 for Shift, and a new outline uses the current ones, 8 for Ctrl.
    std::int32_t DrawOutlineAndMark(std::int32_t modifiers, bool animate) override {
        log += std::string(animate ? "ants" : "outline") + std::to_string(modifiers) + " ";
        return drawsThatWork-- > 0 ? 1 : 0;
    }
    // Rubber drawings give no result, so the rubber steps, unlike the outline's, cannot stop
    // halfway.
    void DrawRubberFigure(bool animate) override { log += animate ? "ants " : "rubber "; }
    std::int32_t SelectionPhase() override { return phase; }
    void SetShownPoint(IntPoint point) override { log += "at" + std::to_string(point.h) + " "; }
    void KeepShownAngle() override { log += "angle "; }
    void KeepShownScale() override { log += "scale "; }
    void DrawPolygonInProgress() override { log += "polygon "; }
    void PrepareSelectionPen() override { log += "pen "; }
    void ForgetTrackPoints() override { log += "forget "; }
    void ToggleShownMark() override { log += "mark "; }
};

TEST(EditViewTracking, AnObjectDragStepsItsOutlineInOrder) {
    constexpr std::int32_t S = kDragShift;
    constexpr std::int32_t C = kDragCtrl;
    struct Case {
        const char* what;
        std::int32_t mode, modifiers, tool, state, phase, drawsThatWork, shownModifiers;
        ShownFeedback shown;
        const char* log;
        std::int32_t modifiersAfter;
        ShownFeedback shownAfter;
    };
    // In a full move the old outline is drawn once more with its old keys to take it off, the
    // shown angle, scale and point are brought up to date, and the new one is drawn. Flipped ants
    // must be stepped back before that, or the erase would not match. If a drawing fails, the keys
    // are not updated. A finish clears the drag in each row, even when its erase fails, but then
    // it applies nothing.
    for (const Case& c : {
             Case{"a resting outline steps its ants", kFeedbackAnimate, S, kToolSelect,
                  kDragTracking, 0, 99, S, kShownOutline, "ants4 scale at10 ", S | 1,
                  kShownOutline},
             Case{"failed ants keep what is shown", kFeedbackAnimate, S, kToolSelect, kDragTracking,
                  0, 0, S, kShownOutline, "ants4 ", S, kShownOutline},
             Case{"a new Ctrl redraws a resting outline", kFeedbackAnimate, C, kToolSelect,
                  kDragTracking, 0, 99, S, kShownOutline,
                  "update0@10 outline4 angle scale at10 outline8 ", C, kShownOutline},
             Case{"a move from a flipped phase erases its ants first", kFeedbackMove, C,
                  kToolSelect, kDragTracking, 1, 99, S, kShownOutline,
                  "update0@10 ants4 outline4 angle scale at10 outline8 ", C, kShownOutline},
             Case{"a move whose erase fails stops", kFeedbackMove, C, kToolSelect, kDragTracking, 1,
                  1, S, kShownOutline, "update0@10 ants4 outline4 ", S, kShownOutline},
             Case{"the first outline is drawn at the current point", kFeedbackFirst, C, kToolRotate,
                  kDragPressed, 0, 99, 0, kShownNothing, "update2@20 outline8 scale ", C,
                  kShownOutline},
             Case{"a failed first outline still counts as shown", kFeedbackFirst, C, kToolRotate,
                  kDragPressed, 0, 0, 0, kShownNothing, "update2@20 outline8 ", 0, kShownOutline},
             Case{"a scroll step draws once with the shown keys", kFeedbackSingle, C, kToolSelect,
                  kDragTracking, 0, 99, S, kShownOutline, "outline4 scale angle at10 ", S,
                  kShownOutline},
             Case{"a finished drag erases and applies", kFeedbackFinish, C, kToolSelect,
                  kDragTracking, 0, 99, S, kShownOutline, "update4@10 outline4 apply8 clear1 ", S,
                  kShownNothing},
             Case{"a rotation ended at its press erases without applying", kFeedbackFinish, 0,
                  kToolRotate, kDragPressed, 0, 99, 0, kShownOutline, "update4@10 outline0 clear1 ",
                  0, kShownNothing},
             Case{"a select press draws nothing to erase", kFeedbackFinish, 0, kToolSelect,
                  kDragPressed, 0, 99, 0, kShownOutline, "update4@10 clear1 ", 0, kShownOutline},
             Case{"an erase that fails applies nothing", kFeedbackFinish, 0, kToolResize,
                  kDragTracking, 0, 0, 0, kShownOutline, "update4@10 outline0 clear1 ", 0,
                  kShownNothing},
         }) {
        RecordingView view;
        view.phase = c.phase;
        view.drawsThatWork = c.drawsThatWork;
        // The record goes in with what the last step left on the screen and comes back with what
        // this one left. Stepping ants stores the step's own fourth field, S | 1, while a redraw
        // stores the current keys.
        DragShown shown{c.shownModifiers, c.shown};
        StepObjectDrag(
            &view, &shown,
            ObjectDragStep{{10, 0}, {20, 0}, c.modifiers, S | 1, c.mode, c.tool, c.state});
        EXPECT_EQ(view.log, c.log) << c.what;
        EXPECT_EQ(shown.modifiers, c.modifiersAfter) << c.what;
        EXPECT_EQ(shown.what, c.shownAfter) << c.what;
    }
}

TEST(EditViewTracking, ARubberFigureStepsByMode) {
    struct Case {
        std::int32_t mode, tool, phase;
        ShownFeedback shown;
        const char* log;
        ShownFeedback shownAfter;
    };
    // A move draws the figure twice, at the old point to erase it and at the new one to show it,
    // so the point must be set between the two calls. Flipped ants are put back first. The regular
    // polygon also keeps its angle before the new drawing. The first, single and finish steps draw
    // once each, and an unknown mode draws nothing.
    for (const Case& c : {
             Case{kFeedbackMove, kToolRectangle, 0, kShownRubber, "rubber at20 rubber ",
                  kShownRubber},
             Case{kFeedbackMove, kToolRectangle, 1, kShownRubber, "ants rubber at20 rubber ",
                  kShownRubber},
             Case{kFeedbackMove, kToolRegularPolygon, 0, kShownRubber, "rubber at20 angle rubber ",
                  kShownRubber},
             Case{kFeedbackAnimate, kToolRectangle, 0, kShownRubber, "ants ", kShownRubber},
             Case{kFeedbackFirst, kToolSlice, 0, kShownNothing, "rubber ", kShownRubber},
             Case{kFeedbackSingle, kToolSlice, 0, kShownRubber, "rubber ", kShownRubber},
             Case{kFeedbackFinish, kToolSlice, 0, kShownRubber, "rubber ", kShownNothing},
             Case{99, kToolSlice, 0, kShownRubber, "", kShownRubber},
         }) {
        RecordingView view;
        view.phase = c.phase;
        ShownFeedback shown = c.shown;
        StepRubberFeedback(&view, c.tool, c.mode, {20, 0}, &shown);
        EXPECT_EQ(view.log, c.log) << c.mode << ' ' << c.tool;
        EXPECT_EQ(shown, c.shownAfter) << c.mode << ' ' << c.tool;
    }
}

TEST(EditViewTracking, ACancelErasesWhatTheDragShows) {
    struct Case {
        std::int32_t tool;
        ShownFeedback shown;
        bool markVisible;
        const char* log;
    };
    // What is erased follows what is shown: the rubber figure after its pen is prepared, the
    // outline with the keys it was drawn with, here 4 for Shift. The polygon takes off its
    // finished edges before that. The track points are forgotten in each row, even when nothing
    // was shown, and a visible mark is toggled last.
    for (const Case& c : {
             Case{kToolRectangle, kShownNothing, false, "forget "},
             Case{kToolRectangle, kShownRubber, false, "pen rubber forget "},
             Case{kToolPolygon, kShownRubber, false, "polygon pen rubber forget "},
             Case{kToolSelect, kShownOutline, true, "outline4 forget mark "},
         }) {
        RecordingView view;
        EraseCancelledDrag(&view, c.tool, DragShown{kDragShift, c.shown}, c.markVisible);
        EXPECT_EQ(view.log, c.log) << c.tool << ' ' << c.shown;
    }
}

TEST(EditViewTracking, FiguresAndBoxesTakeTheirMeasures) {
    // The distance from (10, 10) to (13, 14) is the 3, 4, 5 triangle; equal points give 0.
    EXPECT_EQ(RubberRadius({10, 10}, {13, 14}), 5);
    EXPECT_EQ(RubberRadius({10, 10}, {10, 10}), 0);
    struct Case {
        Fixed angle;
        std::int32_t degrees;
    };
    // Halves round up, towards the larger number: 45 and 0x7FFF stays 45, 45 and 0x8000 becomes
    // 46. Below zero a half still goes up, so -0x8000 gives 0 and one step less gives -1.
    for (const Case& c : {Case{45 * kOne, 45}, Case{45 * kOne + 0x7FFF, 45},
                          Case{45 * kOne + 0x8000, 46}, Case{-0x8000, 0}, Case{-0x8001, -1}})
        EXPECT_EQ(WholeDegrees(c.angle), c.degrees) << c.angle;
    // The box reaches 25 pixels from the point on every side, which makes it 50 by 50.
    const IntRect box = DropBoxAround({300, 200});
    EXPECT_EQ(box.left, 275);
    EXPECT_EQ(box.top, 175);
    EXPECT_EQ(box.right, 325);
    EXPECT_EQ(box.bottom, 225);
    // The scroll offset is added here, 5 + 100 and 6 - 20, and PanePixel subtracts it again. Both
    // must be given the same offset for the pixel to come back.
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
    // Without a drag the current point stands in for both anchors and the angle is 0, even if the
    // resizing flag is set. During a drag the second anchor equals the first unless the drag
    // resizes, and then it is the handle at 7.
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
