// The editing view's mouse tracking: presses, moves and releases turned into the current tool's
// drag, with exclusive-or feedback, the Shift constraint, scrolling in the band around the view,
// the zoom tools, the drawing tools, rotation and scaling, the side-bar drop and cancelling.
#include <windows.h>

#include <cstdio>
#include <new>

#include "app/document.h"
#include "app/frame_window.h"
#include "core/array.h"
#include "core/cursor.h"
#include "design/design_view.h"
#include "design/edit_view.h"
#include "design/edit_view_tracking.h"
#include "design/editor_window.h"
#include "design/info_palette.h"
#include "design/tool_codes.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "math/angles.h"
#include "model/view_record.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/event_utilities.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kCopyCommand = 0x434F5059;   // 'COPY'
constexpr std::int32_t kPasteCommand = 0x50415354;  // 'PAST'
constexpr std::int32_t kPivotGlyph = 0x57;
constexpr std::int32_t kHandleGlyph = 0x88;
constexpr std::int32_t kButtonFont = 125;
// Both the side in pixels of the square that BlitMark copies and the size given to SelectFontStyle
// when DrawPolygonInProgress draws the mark as a character.
constexpr std::int32_t kMarkSide = 16;

// The inside-or-outside state of the last move outside a drag, for the whole program.
std::int32_t gLastInside = -1;
// The drop box last drawn over the side bar (screen coordinates), for the whole program.
bool gDropBoxShown = false;
// Holds a box only while gDropBoxShown is true. The box is removed by inverting the same pixels a
// second time, so the rectangle is kept as drawn and not worked out again from the pointer.
IntRect gDropBox;

// The two anchor pictures, drawn once from the button font.
K_Offscreen* MarkPicture(bool pivot) {
    // Slot 0 holds the pivot picture and slot 1 the handle picture. They are kept for the rest of
    // the program, and a slot that is still null is tried again at the next call.
    static K_Offscreen* pictures[2] = {nullptr, nullptr};
    K_Offscreen*& picture = pictures[pivot ? 0 : 1];
    if (!picture)
        picture = MakeDocumentGlyph(static_cast<char>(pivot ? kPivotGlyph : kHandleGlyph));
    return picture;
}

// Returns a copy, so the list may be changed or destroyed afterwards. The index is not checked
// here: callers look at Count() first.
IntPoint PixelAt(const K_Array* list, std::int32_t i) {
    return *static_cast<const IntPoint*>(list->ElementAt(i));
}

FixedPoint2 WorldAt(const K_Array* list, std::int32_t i) {
    return *static_cast<const FixedPoint2*>(list->ElementAt(i));
}

// A selection drawing mode: the dotted exclusive-or pen, or the phase flipped and the solid
// inverting pen (marching ants).
void SelectFeedbackMode(bool animate) {
    StepSelectionPattern(animate ? 0 : 1);
}

}  // namespace

// ---- points -----------------------------------------------------------------------------------

FixedPoint2 K_EditView::DragPointToWorld(IntPoint pixel) {
    // Without a window the point stays unsnapped. The drag constraint plays no part here, unlike
    // in ConstrainDragPoint.
    FixedPoint2 world = ScreenToWorld(pixel.h, pixel.v, kPanePoint);
    if (window_) window_->SnapViewPoint(&world, tool_);
    return world;
}

// Works in two stages: the shared function constrains the pixel against the start point, then the
// window may snap the world point made from it and change the constraint's angle. The pixel is not
// recomputed from the snapped world point, so the two can differ slightly. `world` may be null
// when only the pixel and the angle are wanted.
void K_EditView::ConstrainDragPoint(IntPoint* pixel, std::int32_t modifiers, FixedPoint2* world) {
    ::ConstrainDragPoint(pixel, StartPoint(), modifiers, dragState_, tool_, &constraint_);
    FixedPoint2 snapped = ScreenToWorld(pixel->h, pixel->v, kPanePoint);
    if (window_) snapped = window_->SnapDragPoint(snapped, &constraint_.angle);
    if (world) *world = snapped;
    BeginPaneDrawing();
}

void K_EditView::RecordTrackPoint(const FixedPoint2& world, IntPoint pixel, std::int32_t flag) {
    if (!trackPixels_ || !trackWorld_) return;
    // Flag 1 appends to both lists; any other value empties both.
    if (flag == 1) {
        // The pixel is stored with the scroll position added so that it keeps its place on the
        // drawing when the pane scrolls. With the scroll at (100, 50), pane pixel (10, 20) is kept
        // as (110, 70); after scrolling to (120, 50), PanePixel gives (-10, 20).
        const IntPoint scrolled = ScrolledPixel(pixel, Mapping().scrollH, Mapping().scrollV);
        trackPixels_->Append(&scrolled);
        trackWorld_->Append(&world);
        return;
    }
    trackPixels_->SetCount(0);
    trackWorld_->SetCount(0);
    if ((tool_ == kToolZoomRectangle || tool_ == kToolZoomIn) && window_)
        window_->ReceiveCommand(nullptr, kNoticeChange, kCodePlaceObject, 0);
}

// ---- start and end ----------------------------------------------------------------------------

void K_EditView::ClearDragState(std::int32_t how) {
    // Ending a drag draws nothing. The figure must be off the screen before this, since once
    // shown_ is reset no later step knows that there is something to erase. The tracked points and
    // dragFlags_ are left alone, and callers still read them afterwards.
    if (how == 1) {
        if (trackPixels_) trackPixels_->SetCount(0);
        if (trackWorld_) trackWorld_->SetCount(0);
        if (dragObjects_) dragObjects_->SetCount(0);
        dragState_ = kDragNone;
        previousAngle_ = 0;
        shown_.modifiers = 0;
        shown_.what = kShownNothing;
        ShowInfoFields(1);
        return;
    }
    // Starting a drag keeps the track lists, because the anchors below are taken from them. Any
    // value besides 1 and 2 does nothing.
    if (how != 2) return;
    const std::int32_t count = trackWorld_ ? trackWorld_->Count() : 0;
    if (record_ && count > 0) {
        // For the resize tool TrackTransformDrag has put the scale anchor at index 0, which moves
        // the press point to index 1. For other tools index 0 is the first recorded point.
        if (tool_ == kToolResize && count > 1) {
            const FixedPoint2 second = WorldAt(trackWorld_, 1);
            secondAnchor_ = record_->ProjectPlanePoint(1, second.x, second.y);
        }
        const FixedPoint2 first = WorldAt(trackWorld_, 0);
        anchor_ = record_->ProjectPlanePoint(1, first.x, first.y);
    }
    // The shown point begins at the start, so the first figure has no extent. The polygon tool
    // sets its own shown point at its first press, in TrackShapeDrag, and keeps it from corner to
    // corner.
    if (tool_ != kToolPolygon) Tracked(kTrackedPrevious) = StartPoint();
    if (tool_ == kToolRotate) {
        // A rotation counts from zero at each start. Other tools begin with the angle that
        // constraining the press left, so a later comparison with previousAngle_ sees only changes
        // made during the drag.
        constraint_.angle = previousAngle_ = startAngle_ = 0;
    } else {
        previousAngle_ = startAngle_ = constraint_.angle;
    }
    ShowInfoFields(2);
}

void K_EditView::EndDrag() {
    ClearDragState(1);
}

// The order matters: the erasing reads shown_, the track points and dragFlags_, all of which are
// reset after it.
void K_EditView::CancelDrag() {
    if (dragState_ == kDragNone) return;
    BeginPaneDrawing();
    EraseCancelledDrag(this, tool_, shown_, markVisible_);
    // This also drops kFlagMarkShown, so the next resize press asks for the default anchor.
    // DrawPolygonInProgress tests that flag, so it has to stay set until the erasing is done.
    dragFlags_ = 0;
    SetPenMode(kPenModeCopy);
    ClearDragState(1);
}

void K_EditView::ShowInfoFields(std::int32_t reset) {
    const std::int32_t kind = window_ ? window_->Kind() : 0;
    // Only 1 means the end of a drag; any other value chooses the fields of a drag's start. The
    // window kind is remembered at the end only.
    const std::int32_t moment = reset == 1 ? kInfoDragEnd : kInfoDragStart;
    if (moment == kInfoDragEnd) windowKind_ = kind;
    const std::int32_t depthAxis = record_ ? record_->DepthAxis() : 3;
    const std::vector<std::int16_t> fields =
        InfoFieldsFor(moment, tool_, coordinateMode_, depthAxis, kind);
    if (window_) window_->SetInfoFields(fields);
    if (K_InfoPalette* palette = window_ ? window_->InfoPalette() : nullptr)
        palette->SetLayout(fields);
}

void K_EditView::ShowPointerInfo(IntPoint pixel) {
    K_InfoPalette* palette = window_ ? window_->InfoPalette() : nullptr;
    if (!palette || !record_) return;
    const FixedPoint2 world = DragPointToWorld(pixel);
    // The pointer goes through the same plane projection as anchor_ and secondAnchor_ in
    // ClearDragState, so the record compares points of one space.
    palette->UpdateValues(PointerInfoRecord(record_->ProjectPlanePoint(1, world.x, world.y),
                                            dragState_ != kDragNone, anchor_, constraint_.angle,
                                            tool_ == kToolResize, secondAnchor_));
}

// ---- mouse events -----------------------------------------------------------------------------

void K_EditView::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    const IntPoint press{h, v};
    // kTrackedMouse keeps the press as it came, while the current point is replaced below by the
    // constrained one.
    Tracked(kTrackedMouse) = Tracked(kTrackedCurrent) = press;
    eventModifiers_ = modifiers;
    dragFlags_ &= ~kFlagMoved;
    // The tool is fetched before anything else looks at tool_: the corner test, the constraint and
    // the choice of press routine all depend on it.
    if (window_) tool_ = window_->ViewTool();
    // A further press of the polygon being drawn keeps its rubber line's start.
    const bool furtherCorner = tool_ == kToolPolygon && dragState_ == kDragTracking;
    IntPoint p = press;
    FixedPoint2 world;
    // The start point is replaced only after this call, so a further polygon corner is constrained
    // against the start of its rubber line and not against itself.
    ConstrainDragPoint(&p, modifiers, &world);
    Tracked(kTrackedCurrent) = p;
    if (!furtherCorner) Tracked(kTrackedStart) = Tracked(kTrackedPrevious) = p;
    // Counts in units of 16 milliseconds, so 1000 ms gives 62. The shift leaves at most 28 bits,
    // so the value is never negative and cannot be mistaken for the -1 that marks a moved pointer.
    pointer_.pressTime = static_cast<std::int32_t>(GetTickCount() >> 4);
    // The point must be recorded before the press routine runs: ClearDragState(2) takes the drag's
    // anchor from the world list, and TrackPolygonCorner takes this very point off again until it
    // is accepted.
    RecordTrackPoint(world, p, 1);
    if (record_) record_->AlignDotPattern();
    RunTracking(ToolTrackingFor(tool_).press, p.h, p.v, modifiers, kPhasePress);
}

void K_EditView::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                           std::int32_t inside) {
    // The drag state and the strip flags are copied into the move here. A tracking routine that
    // changes dragState_ meanwhile does not change what this move carries.
    TrackPointerMove(
        this, &pointer_, &gLastInside,
        PointerMove{IntPoint{h, v}, modifiers, inside, content_, GetScrollBarThickness(),
                    dragState_, (viewFlags_ & kViewStatusStrips) != 0,
                    (viewFlags_ & kViewLabelStrip) != 0});
}

void K_EditView::PointerInView(std::int32_t inside) {
    if (window_) window_->PointerInView(inside);
}

std::int32_t K_EditView::RefreshTool() {
    if (window_) tool_ = window_->ViewTool();
    return tool_;
}

void K_EditView::UseCursor(std::int32_t cursor) {
    SetCursorById(cursor);
}

void K_EditView::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    TrackPointerRelease(this, &pointer_, IntPoint{h, v}, modifiers, content_);
}

void K_EditView::SetZoomCentre(const FixedPoint2& world) {
    ViewPaneMapping& mapping = Mapping();
    mapping.zoomCentre = world;
    // The pixel is worked out from the world point, so both forms of the centre name the same
    // place at the zoom and scroll in force now.
    mapping.tracked[kTrackedZoomCentre] = WorldToScreen(world.x, world.y, kPanePoint);
}

void K_EditView::RunTracking(std::int32_t routine, std::int32_t h, std::int32_t v,
                             std::int32_t modifiers, std::int32_t phase) {
    RunTrackingCall(this, routine, (dragFlags_ & kFlagMoved) != 0, h, v, modifiers, phase);
}

void K_EditView::TrackHandScroll(std::int32_t h, std::int32_t v, std::int32_t, std::int32_t phase) {
    // Only the press acts; the other phases routed here do nothing.
    if (phase == kPhasePress) TrackScrollDrag(h, v);
}

// ---- the zoom tools ---------------------------------------------------------------------------

void K_EditView::ZoomAtRelease(std::int32_t modifiers) {
    // A click's tiny rectangle goes before the view is drawn at the new zoom.
    if (shown_.what == kShownRubber) DrawToolFeedback(kFeedbackFinish);
    const double zoom = window_ ? window_->ZoomFactor() : Zoom();
    // The 1 asks for a zoom about the centre, which TrackPointerRelease has set through
    // SetZoomCentre before the release routine runs.
    ApplyZoom(ZoomAfterClick(tool_, zoom, modifiers), 1);
    ClearDragState(1);
}

void K_EditView::FinishZoomRectangle() {
    // The rectangle is erased while the old zoom is still in force, because its pixels would no
    // longer match after the redraw.
    DrawToolFeedback(kFeedbackFinish);
    IntRect rect;
    const IntPoint start = StartPoint();
    // The shown point is used, not the current one, so the zoom fits the rectangle that was last
    // on the screen.
    const IntPoint previous = PreviousPoint();
    SetRectFromCorners(&rect, start.h, start.v, previous.h, previous.v);
    ApplyZoom(ZoomToFitRect(rect), 0);
}

void K_EditView::ApplyZoom(double zoom, std::int32_t aboutCentre) {
    // A view without a window changes only its own zoom. With one, the window sets the zoom and is
    // then sent the change notice.
    if (!window_) {
        SetZoom(zoom);
        return;
    }
    window_->SetZoom(zoom, aboutCentre);
    window_->ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
}

// ---- select-type tools ------------------------------------------------------------------------

void K_EditView::TrackSelectDrag(std::int32_t, std::int32_t, std::int32_t modifiers,
                                 std::int32_t phase) {
    // A moved pointer needs the old figure erased and a new one drawn; a resting one only has its
    // dots stepped on.
    const std::int32_t m = (dragFlags_ & kFlagMoved) ? kFeedbackMove : kFeedbackAnimate;
    const IntPoint current = CurrentPoint();
    if (phase == kPhasePress) {
        // The hit test takes the raw point, so that constraining or snapping cannot shift a press
        // off the object under the pointer.
        const IntPoint raw = RawPoint();
        // A result of 128 leaves no drag, and the later phases then do nothing. Any other result,
        // including 0 for nothing hit, waits as a press that may still become a click, an object
        // drag or a rubber band.
        dragState_ =
            HitTest(raw.h, raw.v, modifiers) == 128 ? kDragNone : std::int16_t{kDragPressed};
        Tracked(kTrackedPrevious) = CurrentPoint();
        return;
    }
    // Worked out afresh at each step: a held part or a non-empty object list leads to an object
    // drag, otherwise to a rubber band.
    const bool grabs = dragPart_ != 0 || (dragObjects_ && dragObjects_->Count() > 0);
    switch (SelectDragActionFor(phase, dragState_, tool_, current == StartPoint(), grabs)) {
        case kSelectStartObjects:
        case kSelectStartRubber:
            pointer_.pressTime = -1;
            // The anchor and the shown point must be set before the first drawing. The state
            // follows at once, because TrackObjectDrag passes dragState_ on with its step.
            ClearDragState(2);
            dragState_ = grabs ? kDragTracking : kDragRubberBand;
            if (grabs)
                TrackObjectDrag(current.h, current.v, modifiers, kFeedbackFirst);
            else
                DrawToolFeedback(kFeedbackFirst);
            break;
        case kSelectRubberStep:
            DrawToolFeedback(m);
            break;
        case kSelectObjectStep:
            TrackObjectDrag(current.h, current.v, modifiers, m);
            break;
        case kSelectClick:
            // The drag never began, so there is no figure to erase.
            ClearDragState(1);
            if (modifiers & kModifierCtrl) MoveShownMark(RawPoint());
            break;
        case kSelectRubberEnd:
            // The rubber band goes before the selection is changed, since a redraw under it would
            // leave its second inversion as stray lines.
            DrawToolFeedback(kFeedbackFinish);
            // The start point and the moved flag survive this call, and `current` was copied at
            // the top, so the rectangle below can still be built.
            ClearDragState(1);
            if (RubberBandSelects(tool_, (dragFlags_ & kFlagMoved) != 0)) {
                IntRect rect;
                const IntPoint start = StartPoint();
                SetRectFromCorners(&rect, start.h, start.v, current.h, current.v);
                SelectInRect(rect, modifiers);
            }
            break;
        case kSelectObjectEnd:
            // No ClearDragState here: the finish step in StepObjectDrag erases the outline,
            // applies the drag if it went past its press, and ends it.
            TrackObjectDrag(current.h, current.v, modifiers, kFeedbackFinish);
            break;
        case kSelectRubberScroll:
            // One inverting drawing takes the figure off, the view scrolls, and the second puts it
            // back. Scrolling with the figure on the screen would carry its pixels along, and they
            // could not be erased.
            DrawToolFeedback(kFeedbackSingle);
            ScrollBy(current.h, current.v);
            DrawToolFeedback(kFeedbackSingle);
            break;
        case kSelectObjectScroll:
            TrackObjectDrag(current.h, current.v, modifiers, kFeedbackSingle);
            ScrollBy(current.h, current.v);
            // The current point is read again after the scroll; the copy taken at the top belongs
            // to the old scroll position.
            TrackObjectDrag(CurrentPoint().h, CurrentPoint().v, modifiers, kFeedbackSingle);
            break;
        default:
            break;
    }
}

// ---- object drags -----------------------------------------------------------------------------

std::int32_t K_EditView::DrawOutlineAndMark(std::int32_t modifiers, bool animate) {
    PrepareSelectionPen();
    // The mark is inverted onto the screen, so a second drawing removes it. An animation step
    // changes only the outline's dots and must leave the mark alone, or it would blink.
    if (!animate) DrawAnchorMark();
    SelectFeedbackMode(animate);
    const std::int32_t drawn = DrawDragOutline(modifiers);
    SetPenMode(kPenModeCopy);
    return drawn;
}

void K_EditView::TrackObjectDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                 std::int32_t mode) {
    BeginPaneDrawing();
    StepObjectDrag(this, &shown_,
                   ObjectDragStep{IntPoint{h, v}, CurrentPoint(), modifiers, eventModifiers_, mode,
                                  tool_, dragState_});
}

std::int32_t K_EditView::SelectionPhase() {
    return GetSelectionPhase();
}

void K_EditView::PrepareSelectionPen() {
    ::PrepareSelectionPen();
}

// ---- rotate and scale -------------------------------------------------------------------------

void K_EditView::TrackTransformDrag(std::int32_t, std::int32_t, std::int32_t modifiers,
                                    std::int32_t phase) {
    const bool proportional = (modifiers & kModifierShift) != 0;
    const IntPoint current = CurrentPoint();
    switch (phase) {
        case kPhasePress: {
            // With nothing selected the press starts no drag, and the other phases return at once
            // while dragState_ is kDragNone.
            if (!HasSelection() || !dragObjects_) return;
            // The drag works on its own copy of the list, which ClearDragState(1) empties without
            // touching the selection.
            selection_->CopyTo(dragObjects_);
            if (tool_ == kToolResize) {
                ViewPaneMapping& mapping = Mapping();
                // With kFlagMarkShown set, the scale anchor and the handle point are used as they
                // stand; otherwise both are set from the default anchor.
                if (!(dragFlags_ & kFlagMarkShown)) {
                    FixedVector3 point;
                    Fixed angle = 0;
                    DefaultAnchor(&point, &angle);
                    mapping.scaleAnchor = FixedPoint2{point.x, point.y};
                    Tracked(kTrackedHandle) = WorldToScreen(point.x, point.y, kPanePoint);
                }
                // MouseDown has already recorded the press, so inserting in front makes index 0
                // the anchor and index 1 the press point. ClearDragState(2) and the release below
                // rely on that order, so this must come before both.
                trackWorld_->Insert(0, &mapping.scaleAnchor);
                ScaleFactorsFromDrag(current, StartPoint(), HandlePoint(), proportional,
                                     currentScale_);
                // The scale just worked out is the one the first outline is drawn with, so it is
                // kept as the shown scale.
                KeepShownScale();
            }
            ClearDragState(2);
            // An anchor mark left by a click is shown by the drag's own drawings meanwhile.
            if (tool_ == kToolResize && markVisible_) ToggleShownMark();
            TrackObjectDrag(current.h, current.v, modifiers, kFeedbackFirst);
            // The state is only pressed although an outline is already visible, so a release
            // before the drag gets going erases the outline without applying anything.
            dragState_ = kDragPressed;
            break;
        }
        case kPhaseMove: {
            if (dragState_ == kDragNone) return;
            std::int32_t m = (dragFlags_ & kFlagMoved) ? kFeedbackMove : kFeedbackAnimate;
            if (dragState_ == kDragPressed) {
                if (tool_ == kToolRotate) {
                    // While a rotation is only pressed, the shown angle follows the constraint's,
                    // so the comparison below finds no change until RotateDragStarted has let the
                    // drag begin.
                    previousAngle_ = constraint_.angle;
                    if (RotateDragStarted(current, StartPoint())) dragState_ = kDragTracking;
                } else if (dragFlags_ & kFlagMoved) {
                    dragState_ = kDragTracking;
                }
            }
            // The angle can change without the moved flag being set; the outline must then be
            // redrawn and not merely animated.
            if (constraint_.angle != previousAngle_) m = kFeedbackMove;
            startAngle_ = 0;
            // The factors change only when the outline is redrawn. An animation step keeps the old
            // ones, so that it goes over the outline already on the screen.
            if (tool_ == kToolResize && m == kFeedbackMove)
                ScaleFactorsFromDrag(current, StartPoint(), HandlePoint(), proportional,
                                     currentScale_);
            TrackObjectDrag(current.h, current.v, modifiers, m);
            break;
        }
        case kPhaseRelease: {
            if (dragState_ == kDragNone) return;
            // This test and the press point are taken before the finish, which resets the drag
            // state and empties the world list. A drag that got past the pressed state is never an
            // anchor click.
            const bool anchorClick = dragState_ == kDragPressed && tool_ == kToolResize &&
                                     (modifiers & kModifierCtrl) && trackWorld_->Count() > 1;
            const FixedPoint2 pressPoint =
                trackWorld_->Count() > 1 ? WorldAt(trackWorld_, 1) : FixedPoint2{};
            TrackObjectDrag(current.h, current.v, modifiers, kFeedbackFinish);
            ClearDragState(1);
            if (anchorClick) {
                // A Ctrl click of the scale tool puts the anchor where it was pressed.
                Mapping().scaleAnchor = pressPoint;
                Tracked(kTrackedHandle) = WorldToScreen(pressPoint.x, pressPoint.y, kPanePoint);
                Tracked(kTrackedCurrent) = RawPoint();
                // The flag makes the next resize press keep this anchor instead of the default
                // one, and lets the test below show the mark.
                dragFlags_ |= kFlagMarkShown;
            }
            // The anchor a click left shows again once the drag's own mark has gone.
            if (tool_ == kToolResize && (dragFlags_ & kFlagMarkShown) && !markVisible_)
                ToggleShownMark();
            break;
        }
        case kPhaseScrollStep:
            if (dragState_ == kDragNone) return;
            TrackObjectDrag(current.h, current.v, modifiers, kFeedbackSingle);
            ScrollBy(current.h, current.v);
            TrackObjectDrag(CurrentPoint().h, CurrentPoint().v, modifiers, kFeedbackSingle);
            break;
        default:
            break;
    }
}

// ---- drawing tools ----------------------------------------------------------------------------

K_Array* K_EditView::RecordedPanePixels() const {
    // The caller owns the returned list and must Destroy it; null means that it could not be made.
    // The points are pane pixels for the present scroll position, so the list is out of date after
    // a scroll.
    auto* points = new (std::nothrow) K_Array;
    if (!points || points->Init(0, sizeof(IntPoint), 4) != 0) {
        if (points) points->Destroy();
        return nullptr;
    }
    for (std::int32_t i = 0; trackPixels_ && i < trackPixels_->Count(); ++i) {
        const IntPoint pane =
            PanePixel(PixelAt(trackPixels_, i), Mapping().scrollH, Mapping().scrollV);
        points->Append(&pane);
    }
    return points;
}

void K_EditView::TrackPolygonCorner(std::int32_t modifiers) {
    // The press recorded its point: it is taken off again until the corner is accepted.
    IntPoint pressed = CurrentPoint();
    if (trackPixels_->Count() > 0) {
        // Taken in its stored form, with the scroll added, so that it can be appended again
        // unchanged when the corner is accepted. The world list keeps its copy of the press for
        // now.
        pressed = PixelAt(trackPixels_, trackPixels_->Count() - 1);
        trackPixels_->Delete(trackPixels_->Count() - 1);
    }
    K_Array* recorded = RecordedPanePixels();
    if (!recorded) return;
    const IntPoint current = CurrentPoint();
    const PolygonClose close = PolygonClosed(modifiers, current, recorded);
    if (close.beeps) PlayAlertBeep(1);
    // Beeping and closing are separate answers, so a press can beep while the polygon goes on.
    if (close.closes) {
        const std::int32_t count = recorded->Count();
        // TrackDrag erases the rubber line between the start and shown points. After a double
        // click these become the last recorded corner and the pointer; otherwise the current point
        // moves exactly onto the first corner.
        if (modifiers & kModifierDoubleClick) {
            Tracked(kTrackedPrevious) = current;
            Tracked(kTrackedStart) = PixelAt(recorded, count - 1);
        } else {
            Tracked(kTrackedCurrent) = PixelAt(recorded, 0);
        }
        recorded->Destroy();
        // The closing press is not a corner of its own. Its pixel was taken off above, so its
        // world point goes too, which leaves the two lists in step.
        if (trackWorld_->Count() > 0) trackWorld_->Delete(trackWorld_->Count() - 1);
        // The state is cleared only after this call, as clearing empties the world points of the
        // finished polygon.
        TrackDrag(CurrentPoint().h, CurrentPoint().v, modifiers);
        ClearDragState(1);
        return;
    }
    const bool accepted = CheckPolygonStep(current, recorded) != 0;
    // Read before the list is destroyed. With no recorded corner the new edge starts at the
    // current point and has no length.
    const IntPoint last =
        recorded->Count() > 0 ? PixelAt(recorded, recorded->Count() - 1) : current;
    recorded->Destroy();
    // A refused corner loses its world point as well, and the polygon goes on from the corner
    // before with its rubber line still showing.
    if (!accepted) {
        if (trackWorld_->Count() > 0) trackWorld_->Delete(trackWorld_->Count() - 1);
        return;
    }
    // The rubber line is removed first, because it runs where the solid edge is about to be
    // inverted.
    DrawToolFeedback(kFeedbackFinish);
    trackPixels_->Append(&pressed);
    // The new edge, solid and inverting like the rest of the polygon in progress.
    SetPenPattern(1);
    SetForeColor(kBlackColor);
    // The pen must match that of DrawPolygonInProgress, which later inverts the whole polygon
    // again to remove it; an edge drawn another way would stay behind.
    SetPenMode(kPenModeNotXor);
    MovePenTo(last.h, last.v);
    DrawLineTo(current.h, current.v);
    SetPenMode(kPenModeCopy);
    Tracked(kTrackedStart) = current;
    // The lists are kept, so the drag's anchor remains the polygon's first corner while its rubber
    // line now starts at the newest.
    ClearDragState(2);
    DrawToolFeedback(kFeedbackFirst);
    dragState_ = kDragTracking;
}

void K_EditView::TrackShapeDrag(std::int32_t, std::int32_t, std::int32_t modifiers,
                                std::int32_t phase) {
    const bool moved = (dragFlags_ & kFlagMoved) != 0;
    switch (phase) {
        case kPhasePress:
            if (tool_ == kToolPolygon && dragState_ == kDragTracking) {
                TrackPolygonCorner(modifiers);
                break;
            }
            // ClearDragState(2) leaves the polygon's shown point alone, so without this line the
            // first rubber line would run to the point of an earlier drag.
            if (tool_ == kToolPolygon) Tracked(kTrackedPrevious) = CurrentPoint();
            ClearDragState(2);
            DrawToolFeedback(kFeedbackFirst);
            dragState_ = kDragTracking;
            break;
        case kPhaseMove:
            if (dragState_ != kDragTracking) break;
            if (tool_ == kToolPolygon && moved) {
                K_Array* recorded = RecordedPanePixels();
                if (recorded && recorded->Count() >= 2 &&
                    !CheckPolygonStep(CurrentPoint(), recorded)) {
                    // The pointer would break convexity: the closing edge shows instead.
                    Tracked(kTrackedStart) = PixelAt(recorded, recorded->Count() - 1);
                    // With the start on the last corner and the current point on the first, the
                    // feedback step below draws the closing edge by the ordinary move path.
                    Tracked(kTrackedCurrent) = PixelAt(recorded, 0);
                }
                if (recorded) recorded->Destroy();
            }
            DrawToolFeedback(moved ? kFeedbackMove : kFeedbackAnimate);
            break;
        case kPhaseRelease:
            ReleaseShape(modifiers, moved);
            break;
        case kPhaseScrollStep:
            if (dragState_ == kDragNone) break;
            DrawToolFeedback(kFeedbackSingle);
            ScrollBy(CurrentPoint().h, CurrentPoint().v);
            DrawToolFeedback(kFeedbackSingle);
            break;
        default:
            break;
    }
}

void K_EditView::ReleaseShape(std::int32_t modifiers, bool moved) {
    const ShapeRelease release =
        ShapeReleaseFor(tool_, dragState_, moved, trackWorld_ ? trackWorld_->Count() : 0);
    // The polygon goes on across releases. Falling through to ClearDragState(1) would lose the
    // corners recorded so far.
    if (release == kShapeReleaseKeep) return;
    if (release == kShapeReleaseErase || release == kShapeReleaseMeasure)
        DrawToolFeedback(kFeedbackFinish);
    if (release == kShapeReleaseMeasure) dragState_ = kDragNone;
    if (release == kShapeReleaseZoom) FinishZoomRectangle();
    if (release == kShapeReleaseOutline) {
        const std::int32_t sides =
            tool_ == kToolRegularPolygon && window_ ? window_->SidesFromPalette() : 3;
        // The two reads need a press and a release point in the world list, so ShapeReleaseFor may
        // choose an outline only when both are there. It is given the count for this.
        const std::vector<FixedPoint2> points =
            ShapeOutlinePoints(tool_, WorldAt(trackWorld_, 0), WorldAt(trackWorld_, 1), sides);
        // The two drag points give way to the figure's corners, so that TrackDrag finds a list
        // with one point for each corner, as it does for the polygon tool.
        trackWorld_->SetCount(0);
        for (const FixedPoint2& point : points)
            trackWorld_->Append(&point);
    }
    if (release == kShapeReleaseOutline || release == kShapeReleaseSlice)
        TrackDrag(CurrentPoint().h, CurrentPoint().v, modifiers);
    // Comes after TrackDrag, which may still need the world points that this empties.
    ClearDragState(1);
}

void K_EditView::TrackDrag(std::int32_t, std::int32_t, std::int32_t) {
    // A finished drawing: its rubber figure goes, and so does the polygon drawn so far, whose
    // corners are forgotten so that a redraw before the drag's end (of the object made from
    // the world points) does not invert it onto the screen again.
    if (tool_ == kToolPolygon) {
        // Drawn a second time, the inverting lines vanish. This has to happen while trackPixels_
        // still holds the corners.
        DrawPolygonInProgress();
        if (trackPixels_) trackPixels_->SetCount(0);
    }
    if (shown_.what == kShownRubber) DrawToolFeedback(kFeedbackFinish);
}

// ---- feedback ---------------------------------------------------------------------------------

void K_EditView::DrawToolFeedback(std::int32_t mode) {
    // A tool without a rubber figure leaves both the pen and shown_ untouched.
    if (RubberFigureFor(tool_) == kRubberNone) return;
    BeginPaneDrawing();
    PrepareSelectionPen();
    StepRubberFeedback(this, tool_, mode, CurrentPoint(), &shown_.what);
    SetPenMode(kPenModeCopy);
}

// The figure runs to the shown point, not the current one. A move can therefore erase the old
// figure with the same call that draws the new one, once StepRubberFeedback has changed the shown
// point in between.
void K_EditView::DrawRubberFigure(bool animate) {
    SelectFeedbackMode(animate);
    const IntPoint start = StartPoint();
    const IntPoint previous = PreviousPoint();
    switch (RubberFigureFor(tool_)) {
        case kRubberRect: {
            IntRect rect;
            SetRectFromCorners(&rect, start.h, start.v, previous.h, previous.v);
            // The right and bottom edges are passed one further: corners (10, 10) and (30, 20)
            // give 10, 10, 31, 21. A drag without extent thus still has a rectangle one pixel wide
            // and high.
            FrameRect(IntRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1});
            break;
        }
        case kRubberLine:
            MovePenTo(start.h, start.v);
            DrawLineTo(previous.h, previous.v);
            break;
        case kRubberPolygon:
            DrawCirclePolygon();
            break;
        default:
            break;
    }
}

void K_EditView::DrawCirclePolygon() {
    const IntPoint start = StartPoint();
    const IntPoint previous = PreviousPoint();
    const std::int32_t n = window_ ? window_->SidesFromPalette() : 3;
    // Radius and turn come from the shown point and the shown angle, so repeating the call before
    // they change erases exactly this polygon.
    K_Array* points = MakeCirclePoints(n, start.h, start.v, RubberRadius(start, previous),
                                       WholeDegrees(previousAngle_));
    if (!points) return;
    if (points->Count() > 0) {
        const IntPoint last = PixelAt(points, points->Count() - 1);
        MovePenTo(last.h, last.v);
        for (std::int32_t i = 0; i < points->Count(); ++i) {
            const IntPoint p = PixelAt(points, i);
            DrawLineTo(p.h, p.v);
        }
    }
    points->Destroy();
}

IntRect K_EditView::MarkRectFor(std::int32_t tool) const {
    bool pivot = false;
    return AnchorMarkRect(tool, StartPoint(), HandlePoint(), PreviousPoint(), &pivot);
}

void K_EditView::BlitMark(const IntRect& rect, bool pivot) {
    K_Offscreen* picture = MarkPicture(pivot);
    HDC port = GetCurrentPort();
    // Without a picture or a port nothing is drawn. SRCINVERT combines by exclusive or, so copying
    // the same picture to the same place twice restores the screen.
    if (!picture || !port) return;
    BitBlt(port, rect.left, rect.top, kMarkSide, kMarkSide,
           static_cast<HDC>(picture->DeviceContext()), 0, 0, SRCINVERT);
}

void K_EditView::DrawAnchorMark() {
    BeginPaneDrawing();
    bool pivot = false;
    const IntRect rect =
        AnchorMarkRect(tool_, StartPoint(), HandlePoint(), PreviousPoint(), &pivot);
    BlitMark(rect, pivot);
}

// Always uses the resize tool's rectangle and the pivot picture, whatever the current tool.
// markVisible_ has to mirror the screen, and the handle point may change only while the mark is
// hidden, or the next toggle would leave the old mark behind.
void K_EditView::ToggleShownMark() {
    BeginPaneDrawing();
    BlitMark(MarkRectFor(kToolResize), true);
    markVisible_ = !markVisible_;
}

// Besides hiding the mark, this drops the flag that lets a resize press reuse the anchor.
void K_EditView::ForgetShownMark() {
    if (markVisible_) ToggleShownMark();
    dragFlags_ &= ~kFlagMarkShown;
}

void K_EditView::MoveShownMark(IntPoint raw) {
    // Hidden at its old place first, since the handle point below decides where the mark is drawn.
    if (markVisible_) ToggleShownMark();
    dragFlags_ |= kFlagMarkShown;
    Tracked(kTrackedHandle) = Tracked(kTrackedCurrent) = raw;
    ToggleShownMark();
}

// An open line through the recorded corners, drawn by inversion: one call shows it and the next
// removes it. A single corner only places the pen.
void K_EditView::DrawPolygonInProgress() {
    if (!trackPixels_ || trackPixels_->Count() == 0) return;
    BeginPaneDrawing();
    SetPenPattern(1);
    SetForeColor(kBlackColor);
    SetPenMode(kPenModeNotXor);
    const ViewPaneMapping& mapping = Mapping();
    for (std::int32_t i = 0; i < trackPixels_->Count(); ++i) {
        // Converted at each drawing, so the polygon keeps its place when the pane has scrolled
        // since the corners were recorded.
        const IntPoint p = PanePixel(PixelAt(trackPixels_, i), mapping.scrollH, mapping.scrollV);
        if (i == 0)
            MovePenTo(p.h, p.v);
        else
            DrawLineTo(p.h, p.v);
    }
    if (dragFlags_ & kFlagMarkShown) {
        SelectFontStyle(kButtonFont, kMarkSide, 0);
        SetTextMode(kTextModeTransparent);
        const IntPoint handle = HandlePoint();
        DrawCharAt(static_cast<char>(kPivotGlyph), IntPoint{handle.h - 7, handle.v - 5});
        SetTextMode(0);
    }
    SetPenMode(kPenModeCopy);
}

// ---- the side bar -----------------------------------------------------------------------------

bool K_EditView::SideBarTakesDrops() {
    K_FrameWindow* frame = FrontFrameWindow();
    K_Window* sideBar = frame ? frame->SideBarWindow() : nullptr;
    // A side bar that exists but is hidden takes no drops.
    return sideBar && sideBar->IsVisible();
}

bool K_EditView::OverSideBar(IntPoint pane) {
    K_FrameWindow* frame = FrontFrameWindow();
    K_Window* sideBar = frame ? frame->SideBarWindow() : nullptr;
    if (!sideBar || !window_ || !GetHwnd()) return false;
    POINT at{pane.h, pane.v};
    // The pane and the side bar are different windows, so the two are compared in screen
    // coordinates. PtInRect counts the right and bottom edges as outside.
    ClientToScreen(static_cast<HWND>(GetHwnd()), &at);
    RECT rect;
    if (!GetWindowRect(static_cast<HWND>(sideBar->GetHwnd()), &rect)) return false;
    return PtInRect(&rect, at) != 0;
}

namespace {

// Draws on the screen's own device context, because the box may lie over a window other than the
// view's.
void DrawDropBoxOnScreen(const IntRect& box) {
    HDC screen = GetDC(nullptr);
    if (!screen) return;
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(screen, pen);
    HGDIOBJ oldBrush = SelectObject(screen, GetStockObject(NULL_BRUSH));
    // R2_NOT inverts what is there whatever the pen's colour, so drawing the same box again
    // removes it.
    const int oldRop = SetROP2(screen, R2_NOT);
    // The view's own drawing goes on after the box: its port comes back.
    HDC previous = GetCurrentPort();
    SetCurrentPort(screen);
    PortOutlinePen outline;
    DrawDropBox(&outline, box);
    SetCurrentPort(previous);
    SetROP2(screen, oldRop);
    // The old brush and pen go back before the new pen is deleted, as GDI does not delete a pen
    // that is still selected into a device context.
    SelectObject(screen, oldBrush);
    SelectObject(screen, oldPen);
    DeleteObject(pen);
    ReleaseDC(nullptr, screen);
}

}  // namespace

void K_EditView::TrackSideBarDrop(IntPoint pane, std::int32_t modifiers) {
    // The old box always goes first, whether it moves with the pointer or the drop is now made.
    if (gDropBoxShown) DrawDropBoxOnScreen(gDropBox);
    gDropBoxShown = false;
    if (pointer_.dropPending) {
        // Cleared before the drop is carried out, so that a pointer move handled while the name
        // prompt is open does not make the same drop again.
        pointer_.dropPending = 0;
        FinishSideBarDrop(modifiers);
        // FinishSideBarDrop ends the pane's drawing before its prompt, so it is begun again here
        // on each way out of that function.
        BeginPaneDrawing();
        return;
    }
    POINT at{pane.h, pane.v};
    if (GetHwnd()) ClientToScreen(static_cast<HWND>(GetHwnd()), &at);
    gDropBox = DropBoxAround(IntPoint{at.x, at.y});
    DrawDropBoxOnScreen(gDropBox);
    gDropBoxShown = true;
    BeginPaneDrawing();
}

void K_EditView::FinishSideBarDrop(std::int32_t modifiers) {
    droppedOnSideBar_ = 1;
    // The drag ends before the name is asked, where it began: the objects stay where they are.
    BeginPaneDrawing();
    EndDragBeforeSideBarDrop(this, &shown_);
    EndPaneDrawing();
    char name[256];
    std::snprintf(name, sizeof name, "Object %i", 1);
    // Cancelling the prompt leaves before anything is copied; the drag has already ended by then.
    if (!K_Dialog::RunNamePrompt("Save object as", "Object Name:", name, sizeof name, 1)) return;
    // A result other than 0 stops here, since pasting after a failed copy could store something
    // copied earlier.
    if (EditOperation(kCopyCommand, modifiers) != 0) return;
    // The side bar is looked up only now, after the prompt, because it may have changed while the
    // prompt was open.
    K_FrameWindow* frame = FrontFrameWindow();
    K_Window* sideBar = frame ? frame->SideBarWindow() : nullptr;
    K_Pane* pane = sideBar ? sideBar->PaneAt(100, 100) : nullptr;
    // The drop target may be the pane itself or the window that owns it. A missing pane gives null
    // here, and the function returns without pasting.
    auto* gallery = dynamic_cast<GalleryDropSource*>(pane);
    if (!gallery && pane) gallery = dynamic_cast<GalleryDropSource*>(pane->OwnerWindow());
    // Only an item that was stored takes the name: after a refused paste the selected item is
    // one the user did not drop.
    if (!gallery || gallery->DoEditCommand(kPasteCommand, 0) != 0) return;
    gallery->NameSelectedItem(name);
}
