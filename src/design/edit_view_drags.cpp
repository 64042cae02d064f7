/*
 * Makes the decisions behind mouse drags: which tracking routine and cursor a tool uses, how Shift
 * holds a point, when a polygon closes, how far a scale drag stretches, and which figure and info
 * fields are shown. The functions keep no state of their own; they work from the points, modifiers
 * and tool code passed in. What has to last through a drag, such as the held direction in
 * DragConstraint, belongs to the caller and must be handed back on each move.
 */
#include "design/edit_view_drags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>

#include "core/array.h"
#include "design/tool_codes.h"
#include "math/angles.h"
#include "math/plane_geometry.h"

namespace {

IntPoint PointAt(const K_Array* points, std::int32_t i) {
    IntPoint p;
    points->Get(i, &p);
    return p;
}

// The right and bottom edges are outside, so rectangles that share an edge never both claim a
// point.
bool Inside(IntPoint p, const IntRect& r) {
    return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

std::int32_t WithSign(std::int32_t magnitude, std::int32_t sign) {
    return sign < 0 ? -magnitude : magnitude;
}

// The two axes across the view's depth, in the info palette's numbering (4 x, 5 y, 6 z).
std::vector<std::int16_t> AcrossDepth(std::int32_t depthAxis, std::int16_t plus) {
    // The shift moves both numbers into a parallel group of fields: for depth axis 2, plus 0 gives
    // 4 and 6, plus 3 gives 7 and 9.
    switch (depthAxis) {
        case 1:
            return {static_cast<std::int16_t>(5 + plus), static_cast<std::int16_t>(6 + plus)};
        case 2:
            return {static_cast<std::int16_t>(4 + plus), static_cast<std::int16_t>(6 + plus)};
        default:
            return {static_cast<std::int16_t>(4 + plus), static_cast<std::int16_t>(5 + plus)};
    }
}

std::vector<std::int16_t> Join(std::initializer_list<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

bool IsOneOf(std::int32_t tool, std::initializer_list<std::int32_t> tools) {
    return std::find(tools.begin(), tools.end(), tool) != tools.end();
}

}  // namespace

// The routines stand in the order press, move, release, then the cursor and, for the two zoom
// tools, the cursor under Ctrl. A tool that is not listed gets the defaults of ToolTracking.
ToolTracking ToolTrackingFor(std::int32_t tool) {
    switch (tool) {
        case kToolObserverMove:
        case kToolObserverTurn:
            return {kTrackNothing, kTrackSelect, kTrackSelect, kCursorArrow};
        case kToolRegularPolygon:
        case kToolRectangle:
        case kToolUnshownDrawing:
        case kToolSlice:
        case kToolZoomRectangle:
            return {kTrackShape, kTrackShape, kTrackShape, kCursorCrossHair};
        case kToolPolygon:  // the polygon is finished by presses
            return {kTrackShape, kTrackShape, kTrackNothing, kCursorCrossHair};
        case kToolZoomIn:
            return {kTrackShape, kTrackShape, kTrackZoomIn, kCursorZoomIn, kCursorZoomOut};
        case kToolZoomOut:
            return {kTrackNothing, kTrackNothing, kTrackZoomOut, kCursorZoomOut, kCursorZoomIn};
        case kToolSelect:
            return {kTrackSelect, kTrackSelect, kTrackSelect, kCursorArrow};
        case kToolUnbuttoned:  // its press is never ended by a move or a release
            return {kTrackSelect, kTrackNothing, kTrackNothing, kCursorArrow};
        case kToolHide:
            return {kTrackSelect, kTrackSelect, kTrackSelect, kCursorArrowBoxOutline};
        case kToolHandle:
            return {kTrackSelect, kTrackSelect, kTrackSelect, kCursorCrossHair};
        case kToolConnect:
            return {kTrackNothing, kTrackSelect, kTrackSelect, kCursorArrowTwoBars};
        case kToolPickColour:
            return {kTrackSelect, kTrackSelect, kTrackSelect, kCursorEyedropper};
        case kToolLock:
            return {kTrackSelect, kTrackSelect, kTrackSelect, kCursorArrowFilledBox};
        case kToolSkew:
            return {kTrackSelect, kTrackSelect, kTrackSelect, kCursorArrow};
        case kToolEditSurface:
            return {kTrackNothing, kTrackNothing, kTrackHitThenEnd, kCursorCrossHair};
        case kToolPointingHand:
            return {kTrackNothing, kTrackNothing, kTrackNothing, kCursorPointingHand};
        case kToolTumble:
            return {kTrackHandScroll, kTrackHandScroll, kTrackHandScroll, kCursorOpenHand};
        case kToolRotate:
        case kToolResize:
            return {kTrackTransform, kTrackTransform, kTrackTransform, kCursorCrossHair};
        case kToolLight:
        case kToolLightingModel:
            return {kTrackNothing, kTrackNothing, kTrackHitThenEnd, kCursorArrow};
        default:
            return {};
    }
}

std::int32_t MoveCursorFor(std::int32_t tool, std::int32_t modifiers) {
    const ToolTracking tracking = ToolTrackingFor(tool);
    // Ctrl changes the cursor only for tools that name a second one; the others keep their usual
    // cursor.
    if ((modifiers & kDragCtrl) && tracking.ctrlCursor != kCursorUnchanged)
        return tracking.ctrlCursor;
    return tracking.cursor;
}

std::int32_t DropZoneCursor(std::int32_t zone) {
    return zone == kZoneOutside ? kCursorNoEntry : kCursorArrow;
}

IntRect InnerRect(const IntRect& content, std::int32_t scrollBarThickness) {
    return {content.left, content.top, content.right - scrollBarThickness,
            content.bottom - scrollBarThickness};
}

bool InScrollBand(IntPoint p, const IntRect& content, std::int32_t scrollBarThickness) {
    // At the left and top the band reaches out to -20, in the pane's own coordinates; at the right
    // and bottom it is the scroll bar strip inside the content. Taking out the inner rectangle
    // leaves just this border.
    const IntRect band{-20, -20, content.right, content.bottom};
    return Inside(p, band) && !InInnerRect(p, content, scrollBarThickness);
}

bool InInnerRect(IntPoint p, const IntRect& content, std::int32_t scrollBarThickness) {
    return Inside(p, InnerRect(content, scrollBarThickness));
}

OutsideMove ClassifyOutsideMove(IntPoint p, const IntRect& content, std::int32_t scrollBarThickness,
                                bool sideBarTakes, bool overSideBar, bool dropPending) {
    // The order of the tests sets the priority. A pending drop stays with the side bar wherever
    // the pointer goes, and the scroll band wins over a side bar that covers the same point.
    if (dropPending) return {kZoneSideBar, kPhaseMove, false};
    if (InScrollBand(p, content, scrollBarThickness))
        return {kZoneScrollBand, kPhaseScrollStep, true};
    if (sideBarTakes && overSideBar) return {kZoneSideBar, kPhaseMove, false};
    return {kZoneOutside, kPhaseMove, false};
}

std::int32_t SnapToFifteenDegrees(std::int32_t degrees) {
    // Adding 7 before the whole division rounds angles from 0 up to the nearest step: 52 gives 45
    // and 53 gives 60. The result is not wrapped, so 353 gives 360 rather than 0.
    return (degrees + 7) / 15 * 15;
}

std::int32_t ChooseDragDirection(IntPoint d) {
    const std::int32_t ah = std::abs(d.h);
    const std::int32_t av = std::abs(d.v);
    const std::int32_t m = std::min(ah, av);
    // The diagonal wins while the longer side is less than about three times the shorter. For (30,
    // 20), 10 >> 1 = 5 is below 20, so it is diagonal; for (30, 10), 20 >> 1 = 10 is not below 10,
    // so it is horizontal.
    if ((std::abs(ah - av) >> 1) < m) return kDirectionDiagonal;
    // Equal sides get this far only when both are zero, since any other equal pair is diagonal.
    // The direction then stays open for a later move to choose.
    if (ah == av) return kDirectionNone;
    return av < ah ? kDirectionHorizontal : kDirectionVertical;
}

void ConstrainDragPoint(IntPoint* p, IntPoint s, std::int32_t modifiers, std::int32_t dragState,
                        std::int32_t tool, DragConstraint* constraint) {
    // The point is captured by reference, so each call measures it as it stands then; the last
    // call below sees the point after it has been held.
    const auto angleTo = [&] {
        return static_cast<Fixed>(VectorAngleDegrees(p->h - s.h, p->v - s.v) * kFixedOne);
    };
    const bool dragging = dragState == kDragPressed || dragState == kDragTracking;
    if (!(modifiers & kDragShift) || !dragging) {
        // Clearing the direction when Shift is up lets the next Shift press within the same drag
        // choose afresh.
        constraint->direction = kDirectionNone;
        constraint->angle = dragState == kDragIdle ? 0 : angleTo();
        return;
    }
    if (tool == kToolRotate) {
        // The shift by 16 drops the fraction of the 16.16 angle before snapping, so 52.9 counts as
        // 52 and gives 45. Only the angle is snapped; the point stays under the pointer.
        constraint->angle = SnapToFifteenDegrees(angleTo() >> 16) * kFixedOne;
        return;
    }
    if (tool == kToolResize) return;
    // The direction is chosen once and then kept, so the drag does not jump between axes as the
    // pointer wanders.
    if (constraint->direction == kDirectionNone)
        constraint->direction = ChooseDragDirection({p->h - s.h, p->v - s.v});
    HoldToDirection(p, s, constraint->direction);
    constraint->angle = angleTo();
}

void HoldToDirection(IntPoint* p, IntPoint s, std::int32_t direction) {
    const IntPoint d{p->h - s.h, p->v - s.v};
    const std::int32_t m = std::min(std::abs(d.h), std::abs(d.v));
    switch (direction) {
        case kDirectionHorizontal:
            p->v = s.v;
            break;
        case kDirectionVertical:
            p->h = s.h;
            break;
        // Both axes move by the shorter distance, each with its own sign: an offset of (30, -20)
        // becomes (20, -20).
        case kDirectionDiagonal:
            *p = {s.h + WithSign(m, d.h), s.v + WithSign(m, d.v)};
            break;
        default:
            break;
    }
}

PolygonClose PolygonClosed(std::int32_t modifiers, IntPoint current, const K_Array* recorded) {
    const std::int32_t count = recorded ? recorded->Count() : 0;
    // A double-click is decided by the corner count alone, wherever it lands: three corners or
    // more set the first result, fewer set the second.
    if (modifiers & kDragDoubleClick) return {count >= 3, count < 3};
    if (count < 3) return {};
    const IntPoint first = PointAt(recorded, 0);
    const IntPoint last = PointAt(recorded, count - 1);
    // A press up to 4 pixels from the first corner on both axes counts as near it; 5 is too far.
    const bool nearFirst = std::abs(current.h - first.h) < 5 && std::abs(current.v - first.v) < 5;
    // A press on the last corner again closes nothing; one in line with it does (a square's last
    // corner shares a column or a row with its first).
    const bool awayFromLast = current != last;
    return {nearFirst && awayFromLast, false};
}

std::int32_t CheckPolygonStep(IntPoint point, const K_Array* recorded) {
    const std::int32_t count = recorded ? recorded->Count() : 0;
    // With fewer than two corners there is no shape to test yet, so any point passes.
    if (count < 2) return 1;
    const IntPoint last = PointAt(recorded, count - 1);
    if (point == last) return 0;
    const IntPoint beforeLast = PointAt(recorded, count - 2);
    const IntPoint first = PointAt(recorded, 0);
    const IntPoint second = PointAt(recorded, 1);
    // The new point is tested with the two corners before it and the first two of the polygon, the
    // neighbours it would have if the figure closed there.
    return MovedVertexKeepsConvex(beforeLast.h, beforeLast.v, last.h, last.v, second.h, second.v,
                                  first.h, first.v, point.h, point.v);
}

bool ZoomDragMoved(IntPoint current, IntPoint start) {
    // A drift of 6 pixels still counts as a click; 7 on either axis makes it a drag.
    return std::abs(current.h - start.h) > 6 || std::abs(current.v - start.v) > 6;
}

double ZoomAfterClick(std::int32_t tool, double zoom, std::int32_t modifiers) {
    // Ctrl reverses the tool: from 1.0 the zoom-in tool gives 2.0, or 0.5 with Ctrl. Any other
    // tool code behaves as zooming out.
    const bool larger = (tool == kToolZoomIn) != ((modifiers & kDragCtrl) != 0);
    return larger ? zoom * 2.0 : zoom / 2.0;
}

bool RotateDragStarted(IntPoint current, IntPoint start) {
    return std::abs(current.h - start.h) > 20 || std::abs(current.v - start.v) > 20;
}

// An axis scales only if the press was far enough from the anchor along it. That distance becomes
// the divisor of the factor, so a tiny one would turn small moves into huge scales.
ScaleAxes ScaleAxesFromPress(IntPoint start, IntPoint anchor) {
    const auto levers = [](std::int32_t from, std::int32_t to) {
        return std::abs(from - to) >= kScaleLeverPixels;
    };
    return ScaleAxes{levers(start.h, anchor.h), levers(start.v, anchor.v)};
}

void ScaleFactorsFromDrag(IntPoint current, IntPoint start, IntPoint anchor, bool proportional,
                          Fixed factors[2]) {
    const auto factor = [](std::int32_t d, std::int32_t e) {
        // A zero distance gives 1.0, which avoids dividing by zero and collapsing the object to
        // nothing. With the anchor at 100 and the press at 150, a pointer at 200 gives 100 / 50 =
        // 2.0, and one at 50 gives -1.0.
        return d == 0 || e == 0 ? kFixedOne : DoubleToFixed(static_cast<double>(d) / e);
    };
    const ScaleAxes axes = ScaleAxesFromPress(start, anchor);
    factors[0] = axes.h ? factor(current.h - anchor.h, start.h - anchor.h) : kFixedOne;
    factors[1] = axes.v ? factor(current.v - anchor.v, start.v - anchor.v) : kFixedOne;
    if (!proportional || !(axes.h || axes.v)) return;
    // An axis without a lever is left out here, because its fixed 1.0 would otherwise beat a
    // shrinking factor such as 0.5.
    const Fixed larger = !axes.h   ? factors[1]
                         : !axes.v ? factors[0]
                                   : std::max(factors[0], factors[1]);
    factors[0] = factors[1] = larger;
}

std::int32_t RubberFigureFor(std::int32_t tool) {
    if (tool == kToolRegularPolygon) return kRubberPolygon;
    if (IsOneOf(tool, {kToolRectangle, kToolSelect, kToolHide, kToolZoomRectangle, kToolLock,
                       kToolSkew, kToolZoomIn}))
        return kRubberRect;
    if (IsOneOf(tool, {kToolPolygon, kToolSlice, kToolUnshownDrawing})) return kRubberLine;
    return kRubberNone;
}

IntRect AnchorMarkRect(std::int32_t tool, IntPoint start, IntPoint handle, IntPoint previous,
                       bool* pivot) {
    *pivot = tool == kToolRotate || tool == kToolResize;
    const IntPoint at = tool == kToolRotate ? start : tool == kToolResize ? handle : previous;
    // The offsets put the working spot of the 16 by 16 picture on the point. At (100, 100) the
    // pivot covers 93 to 109 across and 92 to 108 down; the other mark covers 95 to 111 both ways.
    const std::int32_t left = at.h - (*pivot ? 7 : 5);
    const std::int32_t bottom = at.v + (*pivot ? 8 : 11);
    return {left, bottom - 16, left + 16, bottom};
}

// The corners run round the outline, each sharing one coordinate with the next, so joining them in
// order draws no diagonal.
void MakeRectPoints(const FixedPoint2& first, const FixedPoint2& second, FixedPoint2 out[4]) {
    out[0] = {first.x, first.y};
    out[1] = {first.x, second.y};
    out[2] = {second.x, second.y};
    out[3] = {second.x, first.y};
}

std::vector<FixedPoint2> MakeCirclePolygonPoints(const FixedPoint2& centre, const FixedPoint2& rim,
                                                 std::int32_t n) {
    std::vector<FixedPoint2> points;
    // Leaving here for a count of zero or less also protects the division by n below.
    if (n <= 0) return points;
    const double dx = FixedToDouble(rim.x - centre.x);
    const double dy = FixedToDouble(rim.y - centre.y);
    // The first corner falls on the rim point, so the figure turns with the pointer. When rim and
    // centre coincide the radius is 0 and all n points land on the centre.
    const double start = dx == 0 && dy == 0 ? 0.0 : std::atan2(dy, dx);
    const double step = 2 * std::numbers::pi / n;
    const double radius = std::sqrt(dx * dx + dy * dy);
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = start + i * step;
        points.push_back({centre.x + DoubleToFixed(std::cos(a) * radius),
                          centre.y + DoubleToFixed(std::sin(a) * radius)});
    }
    return points;
}

std::vector<std::int16_t> InfoFieldsFor(std::int32_t moment, std::int32_t tool,
                                        std::int32_t coordinateMode, std::int32_t depthAxis,
                                        std::int32_t windowKind) {
    const bool world = coordinateMode == 1;
    // The end of a drag is settled before the tool is looked at, and it is the only case in which
    // the window kind matters.
    if (moment == kInfoDragEnd) {
        if (windowKind != 75) return world ? std::vector<std::int16_t>{4, 5} : Join({{0, 1}});
        return world ? Join({AcrossDepth(depthAxis, 0), {18, 19}}) : Join({{0, 1, 18, 19}});
    }
    if (tool == kToolTumble) return world ? Join({{4, 5, 6, 7, 8, 9}}) : Join({{0, 1, 2, 3}});
    if (IsOneOf(tool, {kToolRegularPolygon, kToolRectangle, kToolPolygon, kToolSelect, kToolHandle,
                       kToolUnshownDrawing, kToolZoomRectangle, kToolSkew, kToolZoomIn}))
        return world ? Join({AcrossDepth(depthAxis, 0), AcrossDepth(depthAxis, 3), {10, 11}})
                     : Join({{0, 1, 2, 3, 10, 11}});
    if (tool == kToolSlice)
        return world ? Join({AcrossDepth(depthAxis, 0), AcrossDepth(depthAxis, 3), {11}})
                     : Join({{0, 1, 2, 3, 11}});
    // The three shifts give position, second and scale groups for the same two axes: depth axis 1
    // yields 5, 6, 8, 9, 16, 17.
    if (tool == kToolResize)
        return world ? Join({AcrossDepth(depthAxis, 0), AcrossDepth(depthAxis, 3),
                             AcrossDepth(depthAxis, 11)})
                     : Join({{0, 1, 2, 3, 13, 14}});
    if (tool == kToolRotate)
        return world ? Join({AcrossDepth(depthAxis, 0), {11}}) : Join({{0, 1, 11}});
    // The remaining tools show fields 0 and 1 in either coordinate mode.
    return {0, 1};
}
