/*
 * Draws an editing view of a scene with its grid, origin and guide lines, turns keys and command
 * codes into operations on the selection, and exports the view as a picture. Init must come first:
 * it creates the view record that drawing, zooming and attaching a window depend on. DrawContents
 * brings that record up to date from the pane's mapping, then lays the lines over the result.
 * KeyDown and HandleCommand translate their input into an action and call the matching operation;
 * many operations are only empty defaults here, for subclasses to replace. Tick and guide lists
 * arrive from outside through setters and are used only while set.
 */
#include "design/edit_view.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "app/color_bar_pane.h"
#include "app/controller.h"
#include "app/document.h"
#include "app/preferences_dialog.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "core/array.h"
#include "core/four_char_code.h"
#include "core/stream.h"
#include "design/edit_view_selection.h"
#include "design/edit_view_settings.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "design/view_commands.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/png_file.h"
#include "draw/port_win32.h"
#include "model/document_growth.h"
#include "model/view_record.h"
#include "ui/dialog.h"
#include "ui/event_utilities.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kSolidPattern = 1;
constexpr std::int32_t kGreyPattern = 3;
// The section number of the new-object defaults within the settings, and below it the page number
// given to the preferences dialog. They are separate numberings that happen to share a value, so
// keep two constants.
constexpr std::int32_t kNewObjectDefaults = 4;
constexpr std::int32_t kDefaultsPage = 4;
constexpr std::int32_t kLightingModelWindow = 79;
// The reference number through which a pane draws into an off-screen picture (reason 11).
constexpr std::int32_t kOffscreenPortRefNum = -6;

// Gives null both when memory runs out and when the list's own Init reports failure, so a caller
// has one case to test. A half-initialised list is released through its Destroy before null is
// returned.
K_Array* NewList(std::int32_t elementSize, std::int32_t growthStep) {
    auto* list = new (std::nothrow) K_Array;
    if (list && list->Init(0, elementSize, growthStep) != 0) {
        list->Destroy();
        return nullptr;
    }
    return list;
}

// Takes the pointer by reference so that the member itself is cleared; a second call on the same
// member then does nothing.
void DestroyList(K_Array*& list) {
    if (list) list->Destroy();
    list = nullptr;
}

// The pen of the grid, guide and origin lines: the colour on deep ports, a pattern otherwise.
void SetLinePen(std::int32_t depth, const RgbColor& colour, std::int32_t shallowPattern) {
    // Copy mode is set on both paths, so lines don't inherit a mode left by earlier drawing. With
    // depth 8 the grid is solid in its own colour; with depth 1 it is black through kGreyPattern.
    SetPenMode(kPenModeCopy);
    if (depth > 2) {
        SetPenPattern(kSolidPattern);
        SetForeColor(colour);
    } else {
        SetForeColor(kBlackColor);
        SetPenPattern(shallowPattern);
    }
}

void VerticalLine(std::int32_t x, std::int32_t bottom) {
    MovePenTo(x, 0);
    DrawLineTo(x, bottom);
}

void HorizontalLine(std::int32_t y, std::int32_t right) {
    MovePenTo(0, y);
    DrawLineTo(right, y);
}

// The list stores pointers, so ElementAt yields the address of a slot and one more dereference
// gives the mark. The slot may hold null, which callers test; the index must lie below Count.
const ViewGuideMark* GuideAt(const K_Array* guides, std::int32_t i) {
    return *static_cast<ViewGuideMark* const*>(guides->ElementAt(i));
}

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

void K_EditView::Init(std::int32_t creationFlags) {
    K_ViewPane::Init(creationFlags);
    // Both the list object and its storage can fail to be allocated, and NewList then leaves null
    // here. Code using these three members has to allow for that.
    dragObjects_ = NewList(kPointerSize, 8);
    trackPixels_ = NewList(sizeof(IntPoint), 4);
    trackWorld_ = NewList(sizeof(FixedPoint2), 4);
    // Null means "not supplied yet". The drawing code tests for it, so the view can be painted
    // before SetTickLists and SetGuideMarks are called.
    horizontalTicks_ = verticalTicks_ = horizontalGuides_ = verticalGuides_ = nullptr;
    horizontalOrigin_ = verticalOrigin_ = nullptr;
    // If this allocation fails the view still exists but paints nothing, because DrawContents
    // returns at once without a record.
    record_ = new (std::nothrow) ViewRecord;
    if (record_) record_->Init();
    constraint_ = DragConstraint{};
    previousAngle_ = startAngle_ = 0;
    tool_ = kToolSelect;
    dragFlags_ = 0;
    dragState_ = kDragNone;
    dragPart_ = 0;
    eventModifiers_ = shown_.modifiers = 0;
    // Scale factors start at fixed-point one, meaning unchanged size; zero would collapse whatever
    // is multiplied by them.
    currentScale_[0] = currentScale_[1] = kFixedOne;
    previousScale_[0] = previousScale_[1] = kFixedOne;
    if (verticalBar_) verticalBar_->lineStep_ = 15;
    if (horizontalBar_) horizontalBar_->lineStep_ = 15;
    // The grid is switched on from the start, yet no grid line appears until both tick lists have
    // been set, since DrawContents requires the pair.
    viewFlags_ = kViewGridLines;
    gridColour_ = RgbColor{};
    pointer_.dropZone = -1;
    droppedOnSideBar_ = 0;
    pointer_.sideBarRefuses = 1;
}

// Releases what Init created, then lets the base class finish. The tick lists, guide lists and
// origin marks are not released here, because this view only holds pointers to them.
void K_EditView::Destroy() {
    DestroyList(dragObjects_);
    DestroyList(trackPixels_);
    DestroyList(trackWorld_);
    delete record_;
    record_ = nullptr;
    K_ViewPane::Destroy();
}

// Copies the kind and number from the view record the window already holds, then installs this
// view's own record in its place. Run it after Init, or there is no record to install. The copy
// has to come before the assignment, which overwrites the only pointer read here. A null window
// just clears the link.
void K_EditView::AttachWindow(K_EditorWindow* window) {
    window_ = window;
    ControllerRecord* controllerRecord = window ? window->Record() : nullptr;
    if (!controllerRecord || !record_) return;
    if (const ViewRecord* given = controllerRecord->view) {
        record_->SetKind(given->Kind());
        record_->SetNumber(given->Number());
    }
    controllerRecord->view = record_;
}

void K_EditView::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (window_) window_->AdjustPaneFrame(rect, small, kEditViewPaneKind);
}

void K_EditView::SetZoom(double zoom) {
    K_ViewPane::SetZoom(zoom);
    // The scale is read back from the mapping instead of being converted from the argument, so the
    // record holds whatever value the base class settled on.
    if (record_) record_->scale = Mapping().scale;
}

// ---- drawing ----------------------------------------------------------------------------------

IntRect K_EditView::RectToWorldUnits(std::int32_t top, std::int32_t left, std::int32_t bottom,
                                     std::int32_t right) {
    // The parameters come as top, left, bottom, right, but ScreenToWorld takes the horizontal
    // value first, hence the swapped order. The result is rounded to whole world units, with x and
    // y kept in left, top, right, bottom order.
    const FixedPoint2 topLeft = ScreenToWorld(left, top, kPanePoint);
    const FixedPoint2 bottomRight = ScreenToWorld(right, bottom, kPanePoint);
    return IntRect{FixedRoundHalfUp(topLeft.x), FixedRoundHalfUp(topLeft.y),
                   FixedRoundHalfUp(bottomRight.x), FixedRoundHalfUp(bottomRight.y)};
}

void K_EditView::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // While a clipboard transfer runs the objects are half read or written: nothing is drawn.
    if (!record_ || gDrawingSuspension != 0) return;
    // Remembered before drawing starts, so that the port current on entry can be selected again
    // once the finished picture has been copied to the screen.
    HDC pane = GetCurrentPort();
    const bool screen = reason != kUpdatePrinter && reason != kUpdateOffscreen;
    BeginDrawing();
    drawnContent_ = content_;
    // Saved ahead of the base class call, because a print pass may change the mapping's scale from
    // that point on.
    const Fixed keptScale = Mapping().scale;
    IntRect visible = content_;
    if (reason == kUpdatePrinter && redirected_) redirected_->GetBounds(&visible);
    K_ViewPane::DrawContents(reason, h, v);
    if (screen && window_) {
        window_->PrepareViewDrawing(this);
    }
    // Read only after the base drawing and the window's preparation have run, so the limits, clip
    // and scroll offsets below come from the mapping as they left it.
    const ViewPaneMapping& mapping = Mapping();
    const auto [right, bottom] = mapping.DrawnLimit(visible);
    // The same area is handed over twice: `visible` in pane pixels and `clip` in world units. Both
    // must describe the current mapping, or the record would draw one region and clip to another.
    const IntRect clip = RectToWorldUnits(0, 0, bottom, right);
    const std::int32_t scrollH = FixedMulHigh(mapping.scale, mapping.worldOrigin.x);
    // The vertical origin is negated before scaling and the horizontal one is not, so the two
    // offsets must not be computed alike.
    const std::int32_t scrollV = FixedMulHigh(mapping.scale, FixedNegate(mapping.worldOrigin.y));
    record_->SetPenSizes(1, 1);
    record_->Update(visible, clip, scrollH, scrollV, mapping.scale,
                    static_cast<std::int16_t>(PortDepth()));
    // The grid and origin lines are for the screen only. Ruler guides are called for every reason
    // and so also reach print and off-screen pictures when their flag is set.
    if (screen && viewFlags_ != 0 && horizontalTicks_ && verticalTicks_) DrawGridLines();
    DrawRulerGuides(reason);
    EndDrawing();
    CopyOffscreenToScreen(content_);
    if (reason == kUpdatePrinter) {
        // The print pass fitted the page; the screen keeps its own scale.
        Mapping().scale = keptScale;
        // The record mirrors the mapping's scale, as in SetZoom, so both are put back together;
        // restoring one alone would leave the next screen drawing with two different scales.
        record_->scale = keptScale;
    }
    if (screen) {
        if (window_) window_->ViewDrawn(this);
        if (pane) SetCurrentPort(pane);
        BeginPaneDrawing();
        // The anchor a click left is inverted over the fresh picture, unless a scale drag shows
        // its own mark there.
        markVisible_ = false;
        // The tool alone does not decide this: with the resize tool chosen but no drag running,
        // the mark is still shown.
        const bool scaling = dragState_ != kDragNone && tool_ == kToolResize;
        if ((dragFlags_ & kFlagMarkShown) && !scaling) ToggleShownMark();
    }
}

// Expects both tick lists to be non-null, which DrawContents checks before calling. Horizontal
// ticks are positions along the width and so produce vertical lines, and the other way round.
void K_EditView::DrawGridLines() {
    const ViewPaneMapping& mapping = Mapping();
    const auto [right, bottom] = mapping.DrawnLimit(content_);
    const std::int32_t depth = PortDepth();
    if (viewFlags_ & kViewGridLines) {
        SetLinePen(depth, gridColour_, kGreyPattern);
        for (std::int32_t i = 0; i < horizontalTicks_->Count(); ++i) {
            const auto* tick = static_cast<const ViewTick*>(horizontalTicks_->ElementAt(i));
            // Only ticks of kind 0 get a line across the view; ticks of other kinds are passed
            // over.
            if (tick->kind == 0) VerticalLine(tick->position, bottom);
        }
        for (std::int32_t i = 0; i < verticalTicks_->Count(); ++i) {
            const auto* tick = static_cast<const ViewTick*>(verticalTicks_->ElementAt(i));
            if (tick->kind == 0) HorizontalLine(tick->position, right);
        }
    }
    // The marks are held as plain K_Object pointers. The cast gives null for a missing mark or one
    // of another type, and the origin cross is drawn only if both halves are present.
    const auto* originH = dynamic_cast<const ViewGuideMark*>(horizontalOrigin_);
    const auto* originV = dynamic_cast<const ViewGuideMark*>(verticalOrigin_);
    if ((viewFlags_ & kViewOriginLines) && originH && originV) {
        // Both origin lines take the horizontal mark's colour; the vertical mark's colour is not
        // consulted.
        SetLinePen(depth, originH->colour, kSolidPattern);
        VerticalLine(originH->position, bottom);
        HorizontalLine(originV->position, right);
    }
    // Puts the solid black pen back, so that drawing which follows does not pick up the grid's
    // grey pattern or colour.
    SetPenPattern(kSolidPattern);
    SetForeColor(kBlackColor);
}

void K_EditView::DrawRulerGuides(std::int32_t reason) {
    const bool screen = reason != kUpdatePrinter && reason != kUpdateOffscreen;
    // The unfinished polygon is feedback for the user, so it is kept out of printed and exported
    // pictures.
    if (tool_ == kToolPolygon && screen) DrawPolygonInProgress();
    const ViewPaneMapping& mapping = Mapping();
    const auto [right, bottom] = mapping.DrawnLimit(content_);
    const bool horizontal = horizontalGuides_ && horizontalGuides_->Count() > 0;
    const bool vertical = verticalGuides_ && verticalGuides_->Count() > 0;
    if ((viewFlags_ & kViewGuideLines) && (horizontal || vertical)) {
        // One colour serves all guides: that of the first horizontal guide, or of the first
        // vertical one when there are no horizontal guides. A null first entry gives black. With 0
        // horizontal and 2 vertical guides, the colour comes from vertical guide 0.
        const ViewGuideMark* first = GuideAt(horizontal ? horizontalGuides_ : verticalGuides_, 0);
        SetLinePen(PortDepth(), first ? first->colour : kBlackColor, kSolidPattern);
        for (std::int32_t i = 0; horizontal && i < horizontalGuides_->Count(); ++i)
            if (const ViewGuideMark* guide = GuideAt(horizontalGuides_, i))
                VerticalLine(guide->position, bottom);
        for (std::int32_t i = 0; vertical && i < verticalGuides_->Count(); ++i)
            if (const ViewGuideMark* guide = GuideAt(verticalGuides_, i))
                HorizontalLine(guide->position, right);
        SetForeColor(kBlackColor);
    }
    if ((viewFlags_ & kViewStatusStrips) && screen) ShowStatus(0, 0, 1);
}

// Keeps the pointers without copying the lists, so the caller must keep them alive, or pass null,
// for as long as this view may draw.
void K_EditView::SetTickLists(K_Array* horizontal, K_Array* vertical) {
    horizontalTicks_ = horizontal;
    verticalTicks_ = vertical;
}

void K_EditView::SetGuideMarks(K_Array* horizontalGuides, K_Object* horizontalOrigin,
                               K_Array* verticalGuides, K_Object* verticalOrigin) {
    horizontalGuides_ = horizontalGuides;
    horizontalOrigin_ = horizontalOrigin;
    verticalGuides_ = verticalGuides;
    verticalOrigin_ = verticalOrigin;
}

// Draws one tracking line across the whole content area: axis 1 is a vertical line at `position`,
// any other value a horizontal one. Modes outside 0 to 4 draw nothing. Only kFeedbackAnimate
// passes 0 to StepSelectionPattern; the other modes pass 1.
void K_EditView::DrawTrackLine(std::int32_t position, std::int32_t axis, std::int32_t mode) {
    if (mode < 0 || mode > 4) return;
    BeginPaneDrawing();
    if (PortDepth() > 2)
        SetForeColor(kBlackColor);
    else
        SetPenPattern(kSolidPattern);
    SetBackColor(kWhiteColor);
    SetTextMode(0);
    StepSelectionPattern(mode == kFeedbackAnimate ? 0 : 1);
    if (axis == 1) {
        MovePenTo(position, content_.top);
        DrawLineTo(position, content_.bottom);
    } else {
        MovePenTo(content_.left, position);
        DrawLineTo(content_.right, position);
    }
    // Back to copy mode, so a pen mode used for the tracking line does not carry over into
    // ordinary drawing.
    SetPenMode(kPenModeCopy);
}

// ---- keys and commands ------------------------------------------------------------------------

std::int32_t K_EditView::KeyDown(std::int32_t key, std::int32_t modifiers) {
    switch (EditViewKey(key, modifiers)) {
        case ViewKeyAction::kNone:
            return 0;
        case ViewKeyAction::kClear:
            // A result of zero or more counts as handled. A negative one reports the key as
            // unused, and unlike HandleCommand this path makes no beep.
            return EditOperation(FourCC("CLER"), modifiers) >= 0 ? 1 : 0;
        case ViewKeyAction::kBothSidesButton:
            if (window_) window_->PressToolButton(modifiers, 2);
            return 1;
        case ViewKeyAction::kNudge:
            Nudge(key, modifiers);
            return 1;
    }
    return 0;
}

namespace {

// The default number of sides of the window's new-object settings, 3 without them.
std::int32_t DefaultSides(K_EditorWindow* window) {
    auto* settings = window ? dynamic_cast<K_Settings*>(window->Settings()) : nullptr;
    auto* defaults = settings
                         ? dynamic_cast<K_DefaultSettings*>(settings->Section(kNewObjectDefaults))
                         : nullptr;
    return defaults ? static_cast<std::int16_t>(defaults->sides) : 3;
}

}  // namespace

// Returns false only when the prompt is cancelled. With Ctrl held the prompt is skipped and the
// incoming count is accepted as it stands. Text that does not start with a number also leaves the
// count unchanged but still returns true.
bool PromptForCount(const char* label, const char* title, std::int32_t modifiers,
                    std::int32_t* count) {
    if (modifiers & kModifierCtrl) return true;
    char text[256];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(*count));
    if (!K_Dialog::RunNamePrompt(label, title, text, sizeof text, 2)) return false;
    int typed = 0;
    // The %i conversion follows C prefixes: "12" gives 12, while "0x10" gives 16.
    if (std::sscanf(text, "%i", &typed) == 1) *count = typed;
    return true;
}

std::int32_t K_EditView::PromptForSides(std::int32_t modifiers) {
    std::int32_t count = DefaultSides(window_);
    if (!PromptForCount("Sides", "Set Number of Sides", modifiers, &count)) return 0;
    // The prompt itself sets no limits, so the range is enforced here: 2 becomes 3, 50 becomes 32,
    // and 6 stays 6.
    SetSidesOrLevels(std::clamp<std::int32_t>(count, 3, 32), 1);
    return 1;
}

// Returns 1 when the code was recognised and 0 when it was not, when an edit operation failed, or
// while a drag is in progress. The drag test comes first so that no command can change the
// selection or the scene under a running drag.
std::int32_t K_EditView::HandleCommand(std::int32_t code, std::int32_t modifiers) {
    if (dragState_ != kDragNone) return 0;
    const ViewCommand command = EditViewCommand(code);
    switch (command.action) {
        case ViewAction::kNone:
            return 0;
        case ViewAction::kEditOperation:
            if (const std::int32_t result = EditOperation(code, modifiers); result < 0) {
                // Not every failure is audible: FailureSounds decides from the result code whether
                // the user hears a beep.
                if (FailureSounds(result)) PlayAlertBeep(1);
                return 0;
            }
            break;
        case ViewAction::kGroup:
            Group(command.argument);
            break;
        case ViewAction::kSelectAll:
            SelectAll(command.argument);
            break;
        case ViewAction::kLockOrHide:
            SetLockOrHide(command.argument, modifiers, command.second);
            break;
        case ViewAction::kShading:
            SetShading(command.argument);
            break;
        case ViewAction::kOpacity:
            SetOpacity(command.argument);
            break;
        case ViewAction::kColour:
            SetColour(window_ ? window_->CurrentColour() : RgbColor{});
            break;
        case ViewAction::kPickColour: {
            RgbColor colour = window_ ? window_->CurrentColour() : RgbColor{};
            char title[64];
            std::snprintf(title, sizeof title, "%s", "Select Object Color");
            // The colour is applied only when the dialog reports a choice; cancelling leaves the
            // objects as they were.
            if (PickColorDialog(title, &colour)) SetColour(colour);
            break;
        }
        case ViewAction::kSides:
            PromptForSides(modifiers);
            break;
        case ViewAction::kResetTransform:
            ResetTransform(command.argument);
            break;
        case ViewAction::kPrint:
            // Without an owner or a frame printer nothing is printed, yet the command still counts
            // as handled.
            if (owner_)
                if (K_Drawable* printer = owner_->GetFramePrinter()) DrawToPort(printer);
            break;
        case ViewAction::kTellWindow:
            if (window_) window_->ReceiveCommand(nullptr, command.argument, command.second, 0);
            break;
        case ViewAction::kLightingModel:
            if (window_) {
                ChildWindowPlacement placement;
                window_->OpenChildWindow(placement, kLightingModelWindow);
            }
            break;
        case ViewAction::kDefaultsPage:
            ShowDefaultsPage();
            break;
        case ViewAction::kCentreWorld:
            ScrollTo(0, 0, kUpdateScrolled);
            break;
        case ViewAction::kRestorePanes:
            // The editor window's owner is its frame; the document is its next handler.  The
            // editor and this view are freed on the way: nothing of them is touched after.
            if (auto* document =
                    window_ ? dynamic_cast<K_Document*>(window_->NextHandler()) : nullptr)
                document->RestoreSavedPanes(owner_);
            break;
    }
    return 1;
}

void K_EditView::ShowDefaultsPage() {
    // The editor window's owner is its frame; the scene's host is its next handler.
    auto* host = window_ ? dynamic_cast<K_SceneHost*>(window_->NextHandler()) : nullptr;
    K_Settings* settings = host ? host->SceneSettings() : nullptr;
    if (!settings) return;
    // Opened on the defaults page for this command only: the page the dialog remembers and the
    // colour bar's colour stay as they were (the colour is put back without being applied).
    const std::int32_t remembered = settings->lastPreferencesPage;
    // Using window_ unchecked is fine here: settings can only be non-null if a host was found, and
    // the host was reached through window_.
    auto* bar = dynamic_cast<K_ColorBarPane*>(window_->SharedPart(kColourBarKind));
    const RgbColor colour = bar ? bar->GetColor() : RgbColor{};
    ShowPreferencesDialog(host, kDefaultsPage);
    settings->lastPreferencesPage = remembered;
    if (bar) {
        bar->SetColor(colour);
        // The bar is repainted only if it has a native window; otherwise just its stored colour is
        // restored.
        if (bar->GetHwnd()) bar->Update(kUpdateFull);
    }
}

// ---- selection and transfer -------------------------------------------------------------------

std::int32_t K_EditView::HasSelection() const {
    return selection_ && selection_->Count() > 0 ? 1 : 0;
}

std::int32_t K_EditView::SelectionFlags() const {
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which takes no argument.
    return ::SelectionFlags(selection_);
}

std::int32_t K_EditView::Transfer(K_Stream* stream) {
    if (!stream) return 0;
    // The view's flags and grid colour come before the base object's data. This order is the
    // stream layout, so changing it would make existing data unreadable. A non-zero result stops
    // the transfer and is passed on.
    if (const std::int32_t result = ReadWriteViewSettings(stream, &viewFlags_, &gridColour_))
        return result;
    return K_Object::ReadWrite(stream);
}

// ---- the operations the subclasses fill in ----------------------------------------------------

void K_EditView::SetShading(std::int32_t) {}
void K_EditView::SpareOperation(std::int32_t) {}
void K_EditView::SetTexture(K_Object*) {}
void K_EditView::EditAnchorUrl() {}
std::int32_t K_EditView::CanEditAnchorUrl() {
    return 0;
}
void K_EditView::EditTextLabel() {}
std::int32_t K_EditView::CanEditTextLabel() {
    return 0;
}
void K_EditView::ShowObjectProperties() {}
std::int32_t K_EditView::HitTest(std::int32_t h, std::int32_t v, std::int32_t) {
    // Even without a hit test of its own, the base class records the point as the previous tracked
    // position; the 0 returned means nothing was hit.
    Tracked(kTrackedPrevious) = IntPoint{h, v};
    return 0;
}
std::int32_t K_EditView::DrawDragOutline(std::int32_t) {
    return 1;
}
void K_EditView::ApplyDrag(std::int32_t) {}
void K_EditView::UpdateDrag(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
// The default result 0 is not negative, so KeyDown and HandleCommand treat the operation as
// handled. An override must return a negative value to signal failure.
std::int32_t K_EditView::EditOperation(std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t K_EditView::SelectItem(K_Object*, K_Object*, std::int32_t) {
    return 0;
}
void K_EditView::Group(std::int32_t) {}
void K_EditView::SelectAll(std::int32_t) {}
void K_EditView::SelectInRect(const IntRect&, std::int32_t) {}
void K_EditView::SetColour(const RgbColor&) {}
void K_EditView::SetOpacity(std::int32_t) {}
void K_EditView::SetSidesOrLevels(std::int32_t, std::int32_t) {}
std::int32_t K_EditView::TransferClipboard(K_Stream*) {
    return 0;
}
void K_EditView::Nudge(std::int32_t, std::int32_t) {}
void K_EditView::ResetTransform(std::int32_t) {}
void K_EditView::SetLockOrHide(std::int32_t, std::int32_t, std::int32_t) {}
std::int32_t K_EditView::LayerCommand(K_Layer*, std::int32_t) {
    return 0;
}
// Supplies the middle of the pane, converted to world units at depth 0, as the anchor, with
// kNoAnchorAngle for the angle. Either pointer may be null if the caller wants only the other
// value.
void K_EditView::DefaultAnchor(FixedVector3* point, Fixed* angle) {
    const IntPoint centre = Centre();
    const FixedPoint2 world = ScreenToWorld(centre.h, centre.v, kPanePoint);
    if (point) *point = FixedVector3{world.x, world.y, 0};
    if (angle) *angle = kNoAnchorAngle;
}
void K_EditView::ShowAnchorStrip(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::ShowLabelStrip(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::ShowStatus(std::int32_t, std::int32_t, std::int32_t) {}

// Returns 0 without writing for a kind it does not handle, so 0 alone does not prove that a
// picture was produced. For the four handled kinds, a missing stream, an empty size or a failed
// allocation gives -1.
std::int32_t K_EditView::ExportPicture(K_Stream* stream, std::int32_t exportKind) {
    const bool pictureKind =
        exportKind == 3 || exportKind == 14 || exportKind == 20 || exportKind == 25;
    if (!pictureKind) return 0;
    if (!stream) return -1;
    // The size of the export settings' preset, or their rectangle with preset 0; the view's own
    // size without settings.
    IntPoint size{content_.right - content_.left, content_.bottom - content_.top};
    auto* settings = window_ ? dynamic_cast<K_Settings*>(window_->Settings()) : nullptr;
    if (const K_ExportSettings* options = settings ? settings->Export() : nullptr) {
        if (options->pictureSizePreset == 0)
            size = IntPoint{options->pictureRect.right - options->pictureRect.left,
                            options->pictureRect.bottom - options->pictureRect.top};
        else
            PictureSizeForPreset(options->pictureSizePreset, &size, &content_);
    }
    // Checked after the settings had their say, because a stored rectangle can be empty or
    // reversed: left 200 and right 100 gives a width of -100 and ends here, before any bitmap is
    // created.
    if (size.h <= 0 || size.v <= 0) return -1;
    K_Offscreen* picture = NewOffscreen();
    if (!picture) return -1;
    if (picture->Init(IntRect{0, 0, size.h, size.v}, 24, &kWhiteColor) != 0) {
        picture->Dispose();
        return -1;
    }
    // Set before DrawToPort, since the pane recognises an off-screen picture by this number and
    // then leaves out the grid, status strips and other screen-only parts.
    picture->SetRefNum(kOffscreenPortRefNum);
    std::int32_t result = DrawToPort(picture);
    // Every picture kind is written as a PNG image of the view.
    auto* writer = new (std::nothrow) K_PngWriter;
    // A drawing failure skips the writer and its code is returned unchanged. If drawing worked but
    // the writer could not be created or initialised, the result becomes -1.
    if (result == 0 && writer && writer->Init(stream, picture) == 0)
        result = writer->Write(24);
    else if (result == 0)
        result = -1;
    // The writer was given the picture in Init, so it is released first and the picture after it.
    if (writer) writer->Free();
    picture->Dispose();
    return result;
}
