// The rules by which an editing view steps its tools' drags, as data and pure functions: where a
// pointer move goes and with which cursor, which call a tracking routine makes, the select-type
// tools' press, drag and release, the drawing tools' release and the outline points they hand
// on, when an object drag's outline is redrawn, erased and applied, what the rubber figure
// leaves on the screen, and the pointer's info record.  The view (K_EditView) keeps the state and
// draws; nothing here touches a window.
#pragma once

#include <cstdint>
#include <vector>

#include "design/edit_view_drags.h"
#include "design/info_palette_values.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

// What a drag shows on the screen, so that a cancel erases exactly that.
enum ShownFeedback : std::int8_t { kShownNothing, kShownRubber, kShownOutline };

// Where a pointer move goes before the side bar is asked: in the view less its scroll bars (no
// drop pending), nowhere (no button held or no drag: the window only learns whether the pointer
// is in the view), or outside during a drag (the scroll band, the side bar or nowhere).
enum MoveRoute : std::int32_t {
    kMoveInView = 0,
    kMoveIdle = 1,
    kMoveOutsideDrag = 2,
};
MoveRoute RouteMove(bool inInnerRect, bool dropPending, bool buttonHeld, bool dragging);
// The pointer's side of a view's drags: the drop zone of the last move, whether the side bar
// refuses a drop (1 until a drag outside asks it), a release over the side bar waiting for its
// last move, and the press's time in ticks/16 (-1 once the pointer moved with the button held).
struct PointerTracking {
    std::int32_t dropZone = -1;
    std::int32_t sideBarRefuses = 1;
    std::int32_t dropPending = 0;
    std::int32_t pressTime = 0;
};

// What a pointer move asks of its view.
class PointerMoveView {
public:
    // The pointer and its keys become the raw and current points and the event's modifiers.
    virtual void TakePointer(IntPoint pointer, std::int32_t modifiers) = 0;
    // Tells the window whether the pointer is in the view.
    virtual void PointerInView(std::int32_t inside) = 0;
    // Whether the side bar is there to take a drop, and whether a pane point lies over it.
    virtual bool SideBarTakesDrops() = 0;
    virtual bool OverSideBar(IntPoint pane) = 0;
    // The window's tool becomes the view's; the view's tool.
    virtual std::int32_t RefreshTool() = 0;
    virtual void ConstrainDragPoint(IntPoint* pixel, std::int32_t modifiers,
                                    FixedPoint2* world) = 0;
    virtual IntPoint CurrentPoint() const = 0;
    virtual IntPoint PreviousPoint() const = 0;
    virtual void SetCurrentPoint(IntPoint point) = 0;
    virtual void SetMovedFlag(bool moved) = 0;
    virtual void UseCursor(std::int32_t cursor) = 0;
    // The drop box over the side bar follows the pointer, or the pending drop is made.
    virtual void TrackSideBarDrop(IntPoint pane, std::int32_t modifiers) = 0;
    virtual void RunTracking(std::int32_t routine, std::int32_t h, std::int32_t v,
                             std::int32_t modifiers, std::int32_t phase) = 0;
    virtual void ShowPointerInfo(IntPoint pixel) = 0;
    virtual void ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) = 0;
    virtual void ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) = 0;
    virtual void ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) = 0;
    // What a release asks besides: the whole move first, the view's tool, drag state and drag
    // start as they are now, the release's point recorded (pixel and world), the zoom tools'
    // centre, and the end of a drag.
    virtual void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                           std::int32_t inside) = 0;
    virtual std::int32_t Tool() const = 0;
    virtual std::int16_t DragState() const = 0;
    virtual IntPoint StartPoint() const = 0;
    virtual void RecordTrackPoint(const FixedPoint2& world, IntPoint pixel, std::int32_t flag) = 0;
    virtual void SetZoomCentre(const FixedPoint2& world) = 0;
    virtual void ClearDragState(std::int32_t how) = 0;

protected:
    ~PointerMoveView() = default;
};

// One pointer move over a view of content `content`: `inside` whether the pane holds it, and
// which of the view's strips are on.
struct PointerMove {
    IntPoint pointer;
    std::int32_t modifiers = 0;
    std::int32_t inside = 0;
    IntRect content;
    std::int32_t scrollBarThickness = 0;
    std::int32_t dragState = 0;
    bool statusStrips = false;
    bool labelStrip = false;
};
// Carries out one pointer move: without a button or a drag only a change of inside or outside is
// told (`*lastInside`, one for the whole program, keeps the last); in the view, or outside during
// a drag (the scroll band steps, the side bar takes a select drag's drop), the point is
// constrained, the cursor set, the tool's move routine run as often as its zone asks, and the
// pointer's info and the strips shown.
void TrackPointerMove(PointerMoveView* view, PointerTracking* tracking, std::int32_t* lastInside,
                      const PointerMove& move);
// Carries out a release at `release` over a view of content `content`: a drag released over a
// side bar that takes drops leaves its drop pending and ends where it started; the release's
// move is made with the button held, its constrained point recorded (not the polygon tool's,
// whose presses record its corners) and made the zoom tools' centre, and the tool's release
// routine run.  An unbuttoned tool's press ends here, as nothing tracks it; the side bar then
// refuses drops until a drag asks it again.
void TrackPointerRelease(PointerMoveView* view, PointerTracking* tracking, IntPoint release,
                         std::int32_t modifiers, const IntRect& content);

// The cursor of a move: the select tool's by drop zone, any other tool's by its Ctrl key.
std::int32_t TrackingCursorFor(std::int32_t tool, std::int32_t modifiers, std::int32_t zone);
// How often a move in a drop zone runs the tool's move routine: not in the side bar or outside,
// twice for the select tool (a resting pointer leaves its outline as it is), else once.
std::int32_t MoveTrackingRuns(std::int32_t tool, std::int32_t zone);
// Whether a release moved from the press: by the zoom-in tool's threshold for that tool, always
// for the connect tool, else when the point differs.
bool ReleaseMoved(std::int32_t tool, IntPoint release, IntPoint start);

// The call a tracking routine makes; `moved`: the drag left its press point.
enum TrackingCall : std::int32_t {
    kCallNothing = 0,
    kCallSelect,
    kCallShape,
    kCallTransform,
    kCallHandScroll,  // the view's own hand routine (a tumble view turns its object)
    kCallHitThenEnd,
    kCallZoomClick,  // the zoom tools' click: zoom about the release point
};
TrackingCall TrackingCallFor(std::int32_t routine, bool moved);

// The tracking routines between which a routine's call chooses.
class TrackingRoutineView {
public:
    virtual void TrackSelectDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                 std::int32_t phase) = 0;
    virtual void TrackShapeDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                std::int32_t phase) = 0;
    virtual void TrackTransformDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                    std::int32_t phase) = 0;
    virtual void TrackHandScroll(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                 std::int32_t phase) = 0;
    // 0 when nothing is hit.
    virtual std::int32_t HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) = 0;
    virtual void EndDrag() = 0;
    // The zoom tools' click: zoom about the release point.
    virtual void ZoomAtRelease(std::int32_t modifiers) = 0;

protected:
    ~TrackingRoutineView() = default;
};
// Runs the call of `routine` for one phase at (h, v); `moved`: the drag left its press point.
// The hit-then-end routine ends the drag when its hit test hits.
void RunTrackingCall(TrackingRoutineView* view, std::int32_t routine, bool moved, std::int32_t h,
                     std::int32_t v, std::int32_t modifiers, std::int32_t phase);

// What a select-type tool does at one phase of its drag.
enum SelectDragAction : std::int32_t {
    kSelectWait = 0,      // nothing yet (or no drag)
    kSelectStartObjects,  // a press on objects or a part becomes an object drag
    kSelectStartRubber,   // a press on nothing becomes a rubber band
    kSelectRubberStep,    // the rubber band follows
    kSelectObjectStep,    // the outline follows
    kSelectClick,         // a release where it was pressed: a click (Ctrl moves the anchor)
    kSelectRubberEnd,     // the rubber band goes, selecting what it holds when it moved
    kSelectObjectEnd,     // the outline goes and the drag applies
    kSelectRubberScroll,  // one scroll step under the rubber band
    kSelectObjectScroll,  // one scroll step under the outline
};
// Whether a press of the tool on objects acts on them without a move: the hide, lock,
// pick-colour and add-or-remove-handle tools work by clicks.
bool ClickActsOnObjects(std::int32_t tool);
// A press becomes a drag once the pointer leaves its point, so that a click (a Ctrl click sets
// the anchor) stays a click through the release's last move; a press of a tool whose clicks act
// (ClickActsOnObjects) on objects becomes a drag at its first move step, so that its release
// applies it.  `atStart`: the current point is the press point; `grabs`: the press took objects
// or a part.
SelectDragAction SelectDragActionFor(std::int32_t phase, std::int32_t dragState, std::int32_t tool,
                                     bool atStart, bool grabs);
// Whether a finished rubber band of a tool selects: the select, lock and hide tools, moved.
bool RubberBandSelects(std::int32_t tool, bool moved);

// What a drawing tool's release does.
enum ShapeRelease : std::int32_t {
    kShapeReleaseKeep = 0,  // the polygon goes on, or no drag: nothing, the drag stays
    kShapeReleaseErase,     // not moved: the figure goes
    kShapeReleaseZoom,      // the zoom rectangle zooms
    kShapeReleaseOutline,   // the rectangle or regular polygon's corners are handed on
    kShapeReleaseSlice,     // the slice line is handed on
    kShapeReleaseMeasure,   // the measuring line only shows lengths while it is dragged
};
ShapeRelease ShapeReleaseFor(std::int32_t tool, std::int32_t dragState, bool moved,
                             std::int32_t worldPoints);
// The world corners of a rectangle or regular polygon of `sides` drawn from `first` to
// `second`; none for any other tool.
std::vector<FixedPoint2> ShapeOutlinePoints(std::int32_t tool, const FixedPoint2& first,
                                            const FixedPoint2& second, std::int32_t sides);

// An object drag's feedback mode: a resting pointer whose Shift or Ctrl changed since the
// outline was drawn redraws it.
std::int32_t ObjectFeedbackMode(std::int32_t mode, std::int32_t modifiers,
                                std::int32_t shownModifiers);
// Whether the finish of an object drag erases the outline on the screen: a rotate or resize
// drag from its press on, any other once it is at least a rubber band.
bool FinishErasesOutline(std::int32_t tool, std::int32_t dragState, std::int32_t shown);
// Whether the erased outline's drag applies: it went past its press.
bool FinishApplies(std::int32_t dragState);
// What the screen shows after one drawing of the rubber figure in a feedback mode.
std::int32_t ShownAfterRubber(std::int32_t mode, std::int32_t shown);

// What the screen shows of a drag: the Shift and Ctrl with which its outline was drawn, and which
// figure is there now.
struct DragShown {
    std::int32_t modifiers = 0;
    ShownFeedback what = kShownNothing;
};

// What stepping a drag's feedback asks of its view.  The view draws and keeps the drag's
// state; the steps below decide what is drawn, in which order, and what the screen then shows.
class DragFeedbackView {
public:
    // The subclass's drag at a point in a feedback mode, and its commit.
    virtual void UpdateDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                            std::int32_t mode) = 0;
    virtual void ApplyDrag(std::int32_t modifiers) = 0;
    // 1 ends a drag, 2 starts one.
    virtual void ClearDragState(std::int32_t how) = 0;
    // One exclusive-or drawing of the objects' outline (with the anchor mark unless animated);
    // 0 when nothing could be drawn.
    virtual std::int32_t DrawOutlineAndMark(std::int32_t modifiers, bool animate) = 0;
    // One exclusive-or drawing of the tool's rubber figure between the start and shown points.
    virtual void DrawRubberFigure(bool animate) = 0;
    // The dotted pen's phase: 0 unflipped.
    virtual std::int32_t SelectionPhase() = 0;
    // The figure on the screen is now the one of this point, of the current angle, of the
    // current scale.
    virtual void SetShownPoint(IntPoint point) = 0;
    virtual void KeepShownAngle() = 0;
    virtual void KeepShownScale() = 0;
    // The polygon being drawn, the selection pen set up for a rubber figure, the track points
    // emptied, and the anchor a click left shown or hidden: each an exclusive-or drawing.
    virtual void DrawPolygonInProgress() = 0;
    virtual void PrepareSelectionPen() = 0;
    virtual void ForgetTrackPoints() = 0;
    virtual void ToggleShownMark() = 0;

protected:
    ~DragFeedbackView() = default;
};

// One step of an object drag's outline: `at` the point of the step, `current` the drag's
// current point, `eventModifiers` those of the last event (an animated outline keeps them).
struct ObjectDragStep {
    IntPoint at;
    IntPoint current;
    std::int32_t modifiers = 0;
    std::int32_t eventModifiers = 0;
    std::int32_t mode = 0;  // FeedbackMode
    std::int32_t tool = 0;
    std::int32_t dragState = 0;
};
// Steps the outline in the step's feedback mode (ObjectFeedbackMode redraws a resting outline
// whose keys changed): animates, moves, first draws or single-draws it, or at the finish erases
// it, applies the drag when it went past its press, and ends the drag.  A drawing that fails
// leaves the shown outline as it was.
void StepObjectDrag(DragFeedbackView* view, DragShown* shown, const ObjectDragStep& step);
// Steps the rubber figure of `tool` in a feedback mode: a move erases the old figure (flipping
// the animated phase back first), makes `current` the shown point (and, for the regular polygon,
// the current angle the shown one) and draws the new; the others draw once.  `*shown` becomes
// what the screen then shows.
void StepRubberFeedback(DragFeedbackView* view, std::int32_t tool, std::int32_t mode,
                        IntPoint current, ShownFeedback* shown);

// Erases what a cancelled drag of `tool` shows: the polygon being drawn, its rubber figure or
// its outline with the anchor mark, and the anchor a click left (`markVisible`); its track points
// go.
void EraseCancelledDrag(DragFeedbackView* view, std::int32_t tool, const DragShown& shown,
                        bool markVisible);

// The regular polygon's rubber figure: its radius in pixels and its turn in whole degrees (a
// half rounding up) of a Fixed angle.
std::int32_t RubberRadius(IntPoint start, IntPoint previous);
std::int32_t WholeDegrees(Fixed angle);
// The 50-pixel drop box drawn over the side bar about a screen point.
IntRect DropBoxAround(IntPoint screen);
// A pane pixel with the scroll position added (kept in the track list), and back.
IntPoint ScrolledPixel(IntPoint pane, std::int32_t scrollH, std::int32_t scrollV);
IntPoint PanePixel(IntPoint scrolled, std::int32_t scrollH, std::int32_t scrollV);

// The info palette's record at the pointer: the anchor is the drag's, or the pointer's own
// outside a drag; while dragging, the drag's angle and the resize tool's second handle.
InfoRecord PointerInfoRecord(const FixedVector3& current, bool dragging, const FixedVector3& anchor,
                             Fixed angle, bool resizing, const FixedVector3& secondAnchor);
