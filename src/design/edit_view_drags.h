// The rules by which an editing view turns presses, moves and releases into the drags of the
// current tool, as data and pure functions: which routine tracks which tool with which cursor,
// the drag states, phases, feedback modes and drop zones, the scroll band around the view, the
// Shift constraint, the polygon tool's closing and refusals, the zoom tools' click, the rotate
// tool's threshold, the scale factors of a scale drag, the rubber figure of each tool, the
// anchor mark's place, and the fields the object info palette shows at a drag's start and end.
// The view (K_EditView) keeps the state and draws; nothing here touches a window.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Array;

// Modifier bits of the pane's mouse events.
enum DragModifier : std::int32_t {
    kDragButtonHeld = 1,
    kDragShift = 4,  // also the middle button
    kDragCtrl = 8,   // also the right button
    kDragDoubleClick = 0x10000,
};

enum DragState : std::int16_t {
    kDragIdle = 0,
    kDragPressed = 1,
    kDragRubberBand = 2,  // select-type tools only
    kDragTracking = 3,
};

enum TrackPhase : std::int32_t {
    kPhasePress = 1,
    kPhaseMove = 2,
    kPhaseRelease = 3,
    kPhaseScrollStep = 4,  // the pointer is in the scroll band
};

enum FeedbackMode : std::int32_t {
    kFeedbackMove = 0,     // erase the old figure, draw the new one
    kFeedbackAnimate = 1,  // the pointer rests: step the dotted pen's phase
    kFeedbackFirst = 2,
    kFeedbackSingle = 3,  // one exclusive-or drawing, before and after a scroll step
    kFeedbackFinish = 4,  // the final erase; for object drags also the commit
};

enum DropZone : std::int32_t {
    kZoneOutside = 0,
    kZoneView = 1,
    kZoneScrollBand = 2,
    kZoneSideBar = 3,
};

// Where the Shift constraint holds a drag: chosen once per drag.
enum DragDirection : std::int32_t {
    kDirectionNone = 0,
    kDirectionHorizontal = 1,
    kDirectionVertical = 2,
    kDirectionDiagonal = 7,
};

// Cursor resources.
enum DragCursor : std::int32_t {
    kCursorUnchanged = -1,
    kCursorArrow = 0,
    kCursorCrossHair = 10000,
    kCursorArrowFilledBox = 10001,
    kCursorOpenHand = 10002,
    kCursorPointingHand = 10007,
    kCursorEyedropper = 10008,
    kCursorArrowBoxOutline = 10009,
    kCursorArrowTwoBars = 10011,
    kCursorZoomOut = 10012,
    kCursorZoomIn = 10013,
    kCursorNoEntry = 10015,
};

// The routine that tracks a tool at one moment.
enum TrackRoutine : std::int32_t {
    kTrackNothing = 0,
    kTrackSelect,      // TrackSelectDrag
    kTrackShape,       // TrackShapeDrag
    kTrackTransform,   // TrackTransformDrag
    kTrackHandScroll,  // TrackHandScroll
    kTrackHitThenEnd,  // a hit test at the release point; EndDrag when it hit
    kTrackZoomIn,      // a click zooms in; a moved release finishes the zoom rectangle
    kTrackZoomOut,
};

struct ToolTracking {
    TrackRoutine press = kTrackNothing;
    TrackRoutine move = kTrackNothing;
    TrackRoutine release = kTrackNothing;
    std::int32_t cursor = kCursorUnchanged;  // while moving
    std::int32_t ctrlCursor = kCursorUnchanged;
};

// What the view does with a tool code; an unknown code does nothing and keeps the cursor.
// Tool 56 moves by drop zone (DropZoneCursor) and tracks twice per move in zones 1 and 2.
ToolTracking ToolTrackingFor(std::int32_t tool);
// The cursor of a move with the tool: its Ctrl cursor while Ctrl is held, when it has one.
std::int32_t MoveCursorFor(std::int32_t tool, std::int32_t modifiers);
// Tool 56's cursor by drop zone: the no-entry sign outside, the arrow elsewhere.
std::int32_t DropZoneCursor(std::int32_t zone);

// The view less the scroll bars at its right and bottom.
IntRect InnerRect(const IntRect& content, std::int32_t scrollBarThickness);
// The band from (-20, -20) to the content's right and bottom edges, the inner rectangle left
// out: above and left of the view (over the rulers) and the scroll bars.
bool InScrollBand(IntPoint p, const IntRect& content, std::int32_t scrollBarThickness);
// Whether p lies in the inner rectangle: in the view, its scroll bars left out.
bool InInnerRect(IntPoint p, const IntRect& content, std::int32_t scrollBarThickness);

// What a move outside the inner rectangle during a drag means: the drop zone and whether a
// tracking step runs (in the scroll band, as phase 4).
struct OutsideMove {
    std::int32_t zone = kZoneOutside;
    std::int32_t phase = kPhaseMove;
    bool step = false;
};
// sideBarTakes: a visible side bar whose gallery's library file may be written;
// overSideBar: the pointer lies in the side bar's rectangle; dropPending: a release over it.
OutsideMove ClassifyOutsideMove(IntPoint p, const IntRect& content, std::int32_t scrollBarThickness,
                                bool sideBarTakes, bool overSideBar, bool dropPending);

// The Shift constraint of a point p (pixels) dragged from s; changes p, the drag's direction and
// the current angle (Fixed degrees) as the view's ConstrainDragPoint does before the window turns
// p into a world point.
struct DragConstraint {
    std::int32_t direction = kDirectionNone;
    Fixed angle = 0;
};
void ConstrainDragPoint(IntPoint* p, IntPoint s, std::int32_t modifiers, std::int32_t dragState,
                        std::int32_t tool, DragConstraint* constraint);
// Whole degrees to the nearest multiple of 15 (353 to 359 give 360).
std::int32_t SnapToFifteenDegrees(std::int32_t degrees);
// The direction a Shift drag by d takes.
std::int32_t ChooseDragDirection(IntPoint d);
// Holds p, dragged from s, to the direction: s's row, its column, or the diagonal through s as
// far as the smaller of the two moves; p stays as it is without a direction.
void HoldToDirection(IntPoint* p, IntPoint s, std::int32_t direction);

// Whether a press of the polygon tool closes the polygon, or beeps (a double click with fewer
// than three points).  A single press closes three or more points when it lies less than 5
// pixels from the first in x and in y and is not the last one.  `recorded` holds the polygon's
// pixel points (IntPoint).
struct PolygonClose {
    bool closes = false;
    bool beeps = false;
};
PolygonClose PolygonClosed(std::int32_t modifiers, IntPoint current, const K_Array* recorded);
// 1 when the point may become the polygon's next corner: it differs from the last one and keeps
// the outline turning one way with the first two; any point while fewer than two are recorded.
std::int32_t CheckPolygonStep(IntPoint point, const K_Array* recorded);

// Whether a release of the zoom-in tool moved: more than 6 pixels in x or y.
bool ZoomDragMoved(IntPoint current, IntPoint start);
// The zoom after a click of tool 180 (twice, half with Ctrl) or 178 (half, twice with Ctrl).
double ZoomAfterClick(std::int32_t tool, double zoom, std::int32_t modifiers);
// Whether a rotate drag has left its press: more than 20 pixels in x or y.
bool RotateDragStarted(IntPoint current, IntPoint start);

// Which axes a scale drag pressed at `start` (pixels) changes about `anchor`.  Each factor is
// a ratio of distances from the anchor, so an axis along which the press lies within a few
// pixels of the anchor would multiply or mirror the objects at a pixel's move: it keeps its
// size when its distance is under kScaleLeverPixels (a press on a side's middle stretches that
// side only; one on the anchor changes nothing).  Every other axis scales, however long the
// objects are along the other one.
inline constexpr std::int32_t kScaleLeverPixels = 4;
struct ScaleAxes {
    bool h = true;
    bool v = true;
};
ScaleAxes ScaleAxesFromPress(IntPoint start, IntPoint anchor);
// The horizontal and vertical factors of a scale drag about the anchor: (current - anchor)
// over (start - anchor) per axis that ScaleAxesFromPress frees, truncated to Fixed, 1.0 where
// either is 0 and on a held axis; proportional (Shift) gives both the larger of the free axes'.
void ScaleFactorsFromDrag(IntPoint current, IntPoint start, IntPoint anchor, bool proportional,
                          Fixed factors[2]);

// The rubber figure a tool draws between the start and the previous point.
enum RubberFigure : std::int32_t {
    kRubberNone = 0,
    kRubberPolygon,  // a regular polygon about the start point (tool 35)
    kRubberRect,
    kRubberLine,
};
std::int32_t RubberFigureFor(std::int32_t tool);

// Where the 16 x 16 anchor mark goes: the pivot for rotate (73, at the start point) and scale
// (140, at the handle point), 7 left and 8 below; the handle for other tools, 5 left of and 11
// below the previous point.  `pivot` tells which picture.
IntRect AnchorMarkRect(std::int32_t tool, IntPoint start, IntPoint handle, IntPoint previous,
                       bool* pivot);

// The four corners of the rectangle of two world points: (x0, y0), (x0, y1), (x1, y1),
// (x1, y0).
void MakeRectPoints(const FixedPoint2& first, const FixedPoint2& second, FixedPoint2 out[4]);
// n points of the regular polygon about `centre` through `rim`, the first on the rim.
std::vector<FixedPoint2> MakeCirclePolygonPoints(const FixedPoint2& centre, const FixedPoint2& rim,
                                                 std::int32_t n);

// The object info palette's fields at a drag's start or end.
enum InfoMoment : std::int32_t {
    kInfoDragEnd = 1,
    kInfoDragStart = 2,
};
// coordinateMode 1 world, 2 view; depthAxis 1 x, 2 y, 3 z; windowKind 75 for design windows.
std::vector<std::int16_t> InfoFieldsFor(std::int32_t moment, std::int32_t tool,
                                        std::int32_t coordinateMode, std::int32_t depthAxis,
                                        std::int32_t windowKind);
