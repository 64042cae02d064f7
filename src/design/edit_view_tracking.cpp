/*
 * Decides what a pointer move or release does to the current drag, and orders the steps that draw,
 * erase and commit it. A move is routed by place and button, stores its constrained point in the
 * view and then runs the tool's routine from the tracking table; a release first replays itself as
 * a move. Small pure functions make the choices and the step functions act on them through the
 * view. The feedback steps keep a record of what is on screen, because an exclusive-or figure
 * disappears only when it is drawn again exactly as before.
 */
#include "design/edit_view_tracking.h"

#include "design/tool_codes.h"
#include "ui/control.h"

namespace {

constexpr std::int32_t kDropBoxSide = 50;

}  // namespace

// A pending drop takes even a point inside the view past the first test, so that with the button
// held and a drag on, the move is still classified as one over the side bar.
MoveRoute RouteMove(bool inInnerRect, bool dropPending, bool buttonHeld, bool dragging) {
    if (inInnerRect && !dropPending) return kMoveInView;
    if (!buttonHeld || !dragging) return kMoveIdle;
    return kMoveOutsideDrag;
}

std::int32_t TrackingCursorFor(std::int32_t tool, std::int32_t modifiers, std::int32_t zone) {
    return tool == kToolSelect ? DropZoneCursor(zone) : MoveCursorFor(tool, modifiers);
}

// The result is a run count for the loop in TrackPointerMove; with 0 the tracking routine is
// skipped while the cursor and strips still follow the pointer.
std::int32_t MoveTrackingRuns(std::int32_t tool, std::int32_t zone) {
    if (zone == kZoneSideBar || zone == kZoneOutside) return 0;
    return tool == kToolSelect ? 2 : 1;
}

// The zoom-in tool forgives a shaky click: a release 6 pixels away still counts as unmoved, 7
// pixels as moved. For other tools a single pixel is enough, and the connect tool counts as moved
// even at its start point.
bool ReleaseMoved(std::int32_t tool, IntPoint release, IntPoint start) {
    if (tool == kToolConnect) return true;
    return tool == kToolZoomIn ? ZoomDragMoved(release, start) : release != start;
}

namespace {

// Where a move in a drag goes once it left the view: the drop zone and the phase.
void ClassifyDragOutside(PointerMoveView* view, PointerTracking* tracking, const PointerMove& move,
                         std::int32_t* phase) {
    // The side bar is asked afresh on each outside move, but not while a drop is pending, so the
    // answer that let the drop begin holds until it has been classified.
    if (!tracking->dropPending) tracking->sideBarRefuses = view->SideBarTakesDrops() ? 0 : 1;
    const bool takes = tracking->sideBarRefuses == 0;
    const OutsideMove outside =
        ClassifyOutsideMove(move.pointer, move.content, move.scrollBarThickness, takes,
                            takes && view->OverSideBar(move.pointer), tracking->dropPending != 0);
    tracking->dropZone = outside.zone;
    *phase = outside.phase;
}

}  // namespace

// The order matters: the zone is settled first, then the current point is stored, then the moved
// flag is computed from it, and only then does the tracking routine run.
void TrackPointerMove(PointerMoveView* view, PointerTracking* tracking, std::int32_t* lastInside,
                      const PointerMove& move) {
    view->TakePointer(move.pointer, move.modifiers);
    const bool button = (move.modifiers & kDragButtonHeld) != 0;
    std::int32_t phase = kPhaseMove;
    switch (RouteMove(InInnerRect(move.pointer, move.content, move.scrollBarThickness),
                      tracking->dropPending != 0, button, move.dragState != kDragIdle)) {
        case kMoveInView:
            tracking->dropZone = kZoneView;
            break;
        case kMoveIdle:
            // The view hears of the pointer entering or leaving only when that changes, not on
            // each idle move.
            if (move.inside != *lastInside) {
                view->PointerInView(move.inside);
                *lastInside = move.inside;
            }
            tracking->dropZone = kZoneView;
            return;
        case kMoveOutsideDrag:
            ClassifyDragOutside(view, tracking, move, &phase);
            break;
    }
    *lastInside = move.inside;
    const std::int32_t tool = view->RefreshTool();
    if (button) tracking->pressTime = -1;
    IntPoint p = move.pointer;
    view->ConstrainDragPoint(&p, move.modifiers, nullptr);
    // In the scroll band the current point stays where it was, so the constrained pointer position
    // is dropped for this step.
    if (phase != kPhaseScrollStep) view->SetCurrentPoint(p);
    view->SetMovedFlag(view->CurrentPoint() != view->PreviousPoint());
    const std::int32_t cursor = TrackingCursorFor(tool, move.modifiers, tracking->dropZone);
    if (cursor != kCursorUnchanged) view->UseCursor(cursor);
    if (tracking->dropZone == kZoneSideBar && tool == kToolSelect)
        view->TrackSideBarDrop(move.pointer, move.modifiers);
    // Read back from the view instead of using p, which was not stored if this is a scroll step.
    const IntPoint at = view->CurrentPoint();
    const std::int32_t routine = ToolTrackingFor(tool).move;
    for (std::int32_t run = MoveTrackingRuns(tool, tracking->dropZone); run > 0; --run)
        view->RunTracking(routine, at.h, at.v, move.modifiers, phase);
    if (tracking->dropZone == kZoneView) view->ShowPointerInfo(view->CurrentPoint());
    // The strips follow the raw pointer, while the tracking routine above gets the constrained
    // point.
    const IntPoint pointer = move.pointer;
    if (move.statusStrips) view->ShowAnchorStrip(pointer.h, pointer.v, 0);
    if (move.labelStrip) view->ShowLabelStrip(pointer.h, pointer.v, 0);
    if (move.statusStrips) view->ShowStatus(pointer.h, pointer.v, 0);
}

// Replays the release as a move, then records the final point and runs the tool's release routine.
// The current point and the moved flag must be set before that routine runs, since they describe
// where the drag ended.
void TrackPointerRelease(PointerMoveView* view, PointerTracking* tracking, IntPoint release,
                         std::int32_t modifiers, const IntRect& content) {
    if (tracking->sideBarRefuses == 0 && view->DragState() != kDragIdle &&
        view->OverSideBar(release)) {
        // Set before the replayed move below, which RouteMove would otherwise treat as an ordinary
        // move in the view, because the release point is now the start point.
        tracking->dropPending = 1;
        release = view->StartPoint();
    }
    // The button bit is added because RouteMove takes an outside move without it as idle, and the
    // drag would miss its last step.
    view->MouseMove(release.h, release.v, modifiers | kDragButtonHeld,
                    PointInRect(release.h, release.v, content) ? 1 : 0);
    view->TakePointer(release, modifiers);
    IntPoint p = release;
    FixedPoint2 world;
    view->ConstrainDragPoint(&p, modifiers, &world);
    view->SetCurrentPoint(p);
    if (view->Tool() != kToolPolygon) view->RecordTrackPoint(world, p, 1);
    view->SetMovedFlag(ReleaseMoved(view->Tool(), p, view->StartPoint()));
    view->SetZoomCentre(world);
    view->RunTracking(ToolTrackingFor(view->Tool()).release, p.h, p.v, modifiers, kPhaseRelease);
    if (view->Tool() == kToolUnbuttoned && view->DragState() == kDragPressed)
        view->ClearDragState(1);
    // Back to refusing, so that a later release over the side bar is no drop unless a drag's
    // outside move has asked the side bar again.
    tracking->sideBarRefuses = 1;
}

// Only the zoom-in tool depends on the movement: a moved release ends its rectangle as a shape
// drag, an unmoved one is a plain zoom click.
TrackingCall TrackingCallFor(std::int32_t routine, bool moved) {
    switch (routine) {
        case kTrackSelect:
            return kCallSelect;
        case kTrackShape:
            return kCallShape;
        case kTrackTransform:
            return kCallTransform;
        case kTrackHandScroll:
            return kCallHandScroll;
        case kTrackHitThenEnd:
            return kCallHitThenEnd;
        case kTrackZoomIn:
            return moved ? kCallShape : kCallZoomClick;
        case kTrackZoomOut:
            return kCallZoomClick;
        default:
            return kCallNothing;
    }
}

void RunTrackingCall(TrackingRoutineView* view, std::int32_t routine, bool moved, std::int32_t h,
                     std::int32_t v, std::int32_t modifiers, std::int32_t phase) {
    switch (TrackingCallFor(routine, moved)) {
        case kCallSelect:
            return view->TrackSelectDrag(h, v, modifiers, phase);
        case kCallShape:
            return view->TrackShapeDrag(h, v, modifiers, phase);
        case kCallTransform:
            return view->TrackTransformDrag(h, v, modifiers, phase);
        case kCallHandScroll:
            return view->TrackHandScroll(h, v, modifiers, phase);
        case kCallHitThenEnd:
            // The drag is ended only when something lies under the release point; a miss leaves
            // the drag state alone.
            if (view->HitTest(h, v, modifiers) != 0) view->EndDrag();
            return;
        case kCallZoomClick:
            return view->ZoomAtRelease(modifiers);
        default:
            return;
    }
}

bool ClickActsOnObjects(std::int32_t tool) {
    return tool == kToolHide || tool == kToolLock || tool == kToolPickColour || tool == kToolHandle;
}

// Maps phase and drag state to one action. For example, a pressed select tool that moves off its
// start begins an object drag if the press grabs something and a rubber band if not; once that
// state is set, later moves give the matching step and the release its end.
SelectDragAction SelectDragActionFor(std::int32_t phase, std::int32_t dragState, std::int32_t tool,
                                     bool atStart, bool grabs) {
    const bool pressed = dragState == kDragPressed;
    const bool rubber = dragState == kDragRubberBand;
    const bool tracking = dragState == kDragTracking;
    switch (phase) {
        case kPhaseMove:
            // Tested before atStart, so these tools start on a grabbed object even if the pointer
            // has not left the press point.
            if (pressed && grabs && ClickActsOnObjects(tool)) return kSelectStartObjects;
            if (pressed)
                return atStart ? kSelectWait : grabs ? kSelectStartObjects : kSelectStartRubber;
            return rubber ? kSelectRubberStep : tracking ? kSelectObjectStep : kSelectWait;
        case kPhaseRelease:
            if (pressed) return kSelectClick;
            return rubber ? kSelectRubberEnd : tracking ? kSelectObjectEnd : kSelectWait;
        case kPhaseScrollStep:
            return rubber ? kSelectRubberScroll : tracking ? kSelectObjectScroll : kSelectWait;
        default:
            return kSelectWait;
    }
}

bool RubberBandSelects(std::int32_t tool, bool moved) {
    return moved && (tool == kToolSelect || tool == kToolLock || tool == kToolHide);
}

// The tests run in order of precedence: the polygon tool keeps its figure across releases, and an
// unmoved release only erases, whatever the tool. A rectangle or regular polygon with fewer than
// two world points falls through to measuring.
ShapeRelease ShapeReleaseFor(std::int32_t tool, std::int32_t dragState, bool moved,
                             std::int32_t worldPoints) {
    if (tool == kToolPolygon || dragState == kDragIdle) return kShapeReleaseKeep;
    if (!moved) return kShapeReleaseErase;
    if (tool == kToolZoomRectangle || tool == kToolZoomIn) return kShapeReleaseZoom;
    if ((tool == kToolRectangle || tool == kToolRegularPolygon) && worldPoints >= 2)
        return kShapeReleaseOutline;
    if (tool == kToolSlice) return kShapeReleaseSlice;
    return kShapeReleaseMeasure;
}

std::vector<FixedPoint2> ShapeOutlinePoints(std::int32_t tool, const FixedPoint2& first,
                                            const FixedPoint2& second, std::int32_t sides) {
    if (tool == kToolRegularPolygon) return MakeCirclePolygonPoints(first, second, sides);
    if (tool != kToolRectangle) return {};
    FixedPoint2 corners[4];
    MakeRectPoints(first, second, corners);
    return std::vector<FixedPoint2>(corners, corners + 4);
}

// A resting pointer normally only animates the dots, but pressing or letting go of Shift or Ctrl
// changes the figure itself. Shown with 1 and now 5, the masked keys are 0 and 4, so the step
// becomes a move; a change in the button bit alone does not count.
std::int32_t ObjectFeedbackMode(std::int32_t mode, std::int32_t modifiers,
                                std::int32_t shownModifiers) {
    constexpr std::int32_t kKeys = kDragShift | kDragCtrl;
    if (mode == kFeedbackAnimate && (modifiers & kKeys) != (shownModifiers & kKeys))
        return kFeedbackMove;
    return mode;
}

// Rotate and resize may have an outline on screen while still merely pressed, so they qualify one
// state earlier than the other tools.
bool FinishErasesOutline(std::int32_t tool, std::int32_t dragState, std::int32_t shown) {
    const bool transform = tool == kToolRotate || tool == kToolResize;
    const std::int32_t least = transform ? kDragPressed : kDragRubberBand;
    return dragState >= least && shown == kShownOutline;
}

bool FinishApplies(std::int32_t dragState) {
    return dragState > kDragPressed;
}

std::int32_t ShownAfterRubber(std::int32_t mode, std::int32_t shown) {
    if (mode == kFeedbackFirst) return kShownRubber;
    if (mode == kFeedbackFinish) return kShownNothing;
    return shown;
}

namespace {

// A moved outline: erased where it was shown (back to the unflipped phase first, so that the
// dotted drawing erases), then drawn with the step's keys at its point.
void MoveOutline(DragFeedbackView* view, DragShown* shown, const ObjectDragStep& step) {
    view->UpdateDrag(step.at.h, step.at.v, step.modifiers, kFeedbackMove);
    if (view->SelectionPhase() != 0 && !view->DrawOutlineAndMark(shown->modifiers, true)) return;
    if (!view->DrawOutlineAndMark(shown->modifiers, false)) return;
    // The shown angle, scale, point and keys are replaced only after the erase, which needs the
    // old ones; the next erase will rely on the new ones.
    view->KeepShownAngle();
    view->KeepShownScale();
    view->SetShownPoint(step.at);
    shown->modifiers = step.modifiers;
    view->DrawOutlineAndMark(step.modifiers, false);
}

void FinishOutline(DragFeedbackView* view, DragShown* shown, const ObjectDragStep& step) {
    view->UpdateDrag(step.at.h, step.at.v, step.modifiers, kFeedbackFinish);
    if (FinishErasesOutline(step.tool, step.dragState, shown->what)) {
        const std::int32_t drawn = view->DrawOutlineAndMark(shown->modifiers, false);
        shown->what = kShownNothing;
        // The drag is committed only if the outline was on screen, its erase succeeded and the
        // state is past pressed. ClearDragState runs in every case.
        if (drawn && FinishApplies(step.dragState)) view->ApplyDrag(step.modifiers);
    }
    view->ClearDragState(1);
}

}  // namespace

void StepObjectDrag(DragFeedbackView* view, DragShown* shown, const ObjectDragStep& step) {
    switch (ObjectFeedbackMode(step.mode, step.modifiers, shown->modifiers)) {
        case kFeedbackAnimate:
            if (view->DrawOutlineAndMark(shown->modifiers, true)) {
                shown->modifiers = step.eventModifiers;
                view->KeepShownScale();
                view->SetShownPoint(step.at);
            }
            return;
        case kFeedbackMove:
            return MoveOutline(view, shown, step);
        case kFeedbackFirst:
            // The first figure is computed at the step's current point, whereas later steps use
            // its `at` point.
            view->UpdateDrag(step.current.h, step.current.v, step.modifiers, kFeedbackFirst);
            if (view->DrawOutlineAndMark(step.modifiers, false)) {
                shown->modifiers = step.modifiers;
                view->KeepShownScale();
            }
            shown->what = kShownOutline;
            return;
        case kFeedbackSingle:
            // Drawn with the keys already shown, so that the drawing before a scroll step erases
            // and the one after it restores the figure.
            if (view->DrawOutlineAndMark(shown->modifiers, false)) {
                view->KeepShownScale();
                view->KeepShownAngle();
                view->SetShownPoint(step.at);
            }
            return;
        case kFeedbackFinish:
            return FinishOutline(view, shown, step);
        default:
            return;
    }
}

void StepRubberFeedback(DragFeedbackView* view, std::int32_t tool, std::int32_t mode,
                        IntPoint current, ShownFeedback* shown) {
    switch (mode) {
        case kFeedbackMove:
            // A non-zero phase means the dots have been stepped since the figure was drawn; it is
            // brought back first so that the plain drawing below cancels it.
            if (view->SelectionPhase() != 0) view->DrawRubberFigure(true);
            view->DrawRubberFigure(false);
            // Changed between the two drawings: the first erases at the old point, the second
            // draws at the new one.
            view->SetShownPoint(current);
            if (tool == kToolRegularPolygon) view->KeepShownAngle();
            view->DrawRubberFigure(false);
            break;
        case kFeedbackAnimate:
            view->DrawRubberFigure(true);
            break;
        case kFeedbackFirst:
        case kFeedbackSingle:
        case kFeedbackFinish:
            // One exclusive-or call serves to draw and to erase; ShownAfterRubber below records
            // which of them it was.
            view->DrawRubberFigure(false);
            break;
        default:
            break;
    }
    *shown = static_cast<ShownFeedback>(ShownAfterRubber(mode, *shown));
}

void EraseCancelledDrag(DragFeedbackView* view, std::int32_t tool, const DragShown& shown,
                        bool markVisible) {
    if (tool == kToolPolygon) view->DrawPolygonInProgress();
    if (shown.what == kShownRubber) {
        // The rubber figure needs the selection pen set up here, since the erase happens outside
        // the usual feedback steps.
        view->PrepareSelectionPen();
        view->DrawRubberFigure(false);
    } else if (shown.what == kShownOutline) {
        view->DrawOutlineAndMark(shown.modifiers, false);
    }
    view->ForgetTrackPoints();
    if (markVisible) view->ToggleShownMark();
}

// Distance from the start to the previous point: offsets 3 and 4 give the root of 25, which is 5.
// The sum of squares must fit in 32 bits, as it does when both offsets are below 32768.
std::int32_t RubberRadius(IntPoint start, IntPoint previous) {
    const std::int32_t dh = previous.h - start.h;
    const std::int32_t dv = previous.v - start.v;
    return IntegerSquareRoot(dh * dh + dv * dv);
}

// Rounds to the nearest degree with halves going up: 44.5 gives 44 + 1 = 45, and -1.5 gives -2 + 1
// = -1, because the shift rounds down and the low half stays positive.
std::int32_t WholeDegrees(Fixed angle) {
    return (angle >> 16) + ((angle & 0xFFFF) >= 0x8000);
}

// A point at (100, 100) gives a box from 75 to 125 on both axes.
IntRect DropBoxAround(IntPoint screen) {
    return IntRect{screen.h - kDropBoxSide / 2, screen.v - kDropBoxSide / 2,
                   screen.h + kDropBoxSide / 2, screen.v + kDropBoxSide / 2};
}

IntPoint ScrolledPixel(IntPoint pane, std::int32_t scrollH, std::int32_t scrollV) {
    return IntPoint{pane.h + scrollH, pane.v + scrollV};
}

// Exact inverse of ScrolledPixel for the same scroll offsets: with a scroll of 30, pane 10 becomes
// 40 and comes back as 10.
IntPoint PanePixel(IntPoint scrolled, std::int32_t scrollH, std::int32_t scrollV) {
    return IntPoint{scrolled.h - scrollH, scrolled.v - scrollV};
}

// Outside a drag both anchors equal the current point, so differences taken from them are zero,
// and the angle keeps the record's initial value. The second anchor differs from the first only
// while resizing.
InfoRecord PointerInfoRecord(const FixedVector3& current, bool dragging, const FixedVector3& anchor,
                             Fixed angle, bool resizing, const FixedVector3& secondAnchor) {
    InfoRecord info;
    info.current = current;
    info.anchor = dragging ? anchor : current;
    if (dragging) info.angles.z = angle;
    info.secondAnchor = dragging && resizing ? secondAnchor : info.anchor;
    return info;
}
