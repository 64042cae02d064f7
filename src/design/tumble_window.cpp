// The tumble window's controller: its palettes and their targets, the tool, the hub's commands
// and notices, and the programmatic operations.  What reaches its panes and its view is Win32
// (tumble_window_win32.cpp); without windows it has none (tumble_window_headless.cpp).
#include "design/tumble_window.h"

#include <new>

#include "app/button_palettes.h"
#include "app/document.h"
#include "design/slice_clipboard.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "design/tumble_window_rules.h"
#include "model/model_object.h"
#include "model/view_record.h"
#include "ui/pane.h"

namespace {

// Reasons for a pane's Update, passed on by RedrawRulers and RedrawView. The Win32 part keeps its
// own copy of these three values, so a change here must be made there too.
constexpr std::int32_t kRedrawAll = -1;
constexpr std::int32_t kRedrawFresh = 3;
constexpr std::int32_t kRedrawProjected = -3;

// Null answers both another kind and a lack of memory, so the caller cannot tell the two apart.
K_DocumentEditor* MakeTumbleEditor(std::int32_t kind) {
    if (kind != kTumbleEditorKind) return nullptr;
    return new (std::nothrow) K_TumbleWindow;
}

}  // namespace

void InstallTumbleEditorMaker() {
    gTumbleEditorMaker = MakeTumbleEditor;
}

// ---- set-up and release ---------------------------------------------------------------------

std::int32_t K_TumbleWindow::Init(K_Object* owner) {
    // The editor window's set-up comes first because it makes the view, which ShowObjectInParts
    // and the view record below rely on.
    const std::int32_t result = K_EditorWindow::Init(owner);
    SetPressIndex(kTumblePressIndex);
    // A shared pane that is missing or of another class leaves its field null through the cast, so
    // code that dereferences one of these four fields has to test it first.
    return_ = dynamic_cast<K_ToolPalette*>(RequestSharedPane(kTumbleReturnKind));
    opacity_ = dynamic_cast<K_RadioPalette*>(RequestSharedPane(kTumbleOpacityKind));
    tools_ = dynamic_cast<K_TumbleToolPalette*>(RequestSharedPane(kTumbleToolsKind));
    shading_ = dynamic_cast<K_RadioPalette*>(RequestSharedPane(kTumbleShadingKind));
    SetReturnPalette(return_);
    SetOpacityPalette(opacity_);
    SetShadingPalette(shading_);
    SetMainToolPalette(tools_);
    // The parts must exist before ShowObjectInParts fills them: it skips a null preview or slice
    // list, so the other order would leave both without the object.
    MakeOwnParts();
    ShowObjectInParts();
    if (ViewRecord* record = ViewRecordOfView()) record->SetSurfaceSide(2);
    // The slice tool is the tool until a palette says otherwise.
    RecordTool(kToolSlice);
    return result;
}

void K_TumbleWindow::Free() {
    // The document keeps the shared palettes: none may go on choosing tools for a freed window.
    for (K_ToolPalette* palette : {static_cast<K_ToolPalette*>(tools_), return_})
        if (palette && palette->Target() == this) palette->SetTarget(nullptr);
    // The palettes are shared, so another tumble window may have become the target since. Clearing
    // the target without the test would cut that window off from its own buttons.
    for (K_RadioPalette* palette : {shading_, opacity_})
        if (palette && palette->Target() == this) palette->SetTarget(nullptr);
    // The preview and the slice list point back to this window, so they go while the editor window
    // beneath them is still whole.
    FreeOwnParts();
    K_EditorWindow::Free();
}

K_Object* K_TumbleWindow::CreatePane(K_Object* requester, std::int32_t kind) {
    if (IsTumblePaletteKind(kind)) return MakeTumblePalette(kind);
    return K_EditorWindow::CreatePane(requester, kind);
}

// The argument is never read, which is why WindowEvent may pass null.
void K_TumbleWindow::SetTitle(const char*) {
    K_Controller::SetTitle("Tumble Editor");
}

// ---- events ---------------------------------------------------------------------------------

void K_TumbleWindow::ShowPalettes() {
    // Another tumble window may have been the target until now. Setting it again on each showing
    // makes the shared buttons choose tools for the window in which they appear.
    if (return_) return_->SetTarget(this);
    if (tools_) tools_->SetTarget(this);
    if (axisLocks_) axisLocks_->SetTarget(this);
    ShowInPalettePane(kReturnPalettePaneKind, return_);
    ShowInPalettePane(kMainPalettePaneKind, tools_);
}

void K_TumbleWindow::WindowEvent(std::int32_t code) {
    // A window that is being deactivated must not claim the shared palettes, since the window
    // taking over needs them as its own.
    if (code != kWindowDeactivated && code != kWindowReactivated) ShowPalettes();
    // Notices that the editor window sends while it handles the event arrive in Notice inside this
    // call. The flag lets Notice tell them from the document's; without it an activation could
    // replace the current tool with the tumble tool.
    inWindowEvent_ = true;
    K_EditorWindow::WindowEvent(code);
    inWindowEvent_ = false;
    if (code != kWindowDeactivated && code != kWindowReactivated) {
        for (K_RadioPalette* palette : {opacity_, shading_})
            if (palette) palette->BindToWindow(this);
        ShowInPalettePane(kOpacityPalettePaneKind, opacity_);
        ShowInPalettePane(kShadingPalettePaneKind, shading_);
        GiveViewTheLocks();
    }
    if (code == kWindowCreated) SetTitle(nullptr);
    if ((code == kWindowActivated || code == kWindowActivatedAfterOtherKind) && tools_) {
        // The palette decides the tool here, not the record: the record is cleared and the
        // palette's first chosen code is replayed as one click without modifiers. Tool and pressed
        // button therefore agree even if the shared palette was changed from another window.
        RecordTool(0);
        ToolChosen(tools_->FirstChosenCode(0), 0, 1);
    }
}

void K_TumbleWindow::ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) {
    // The slice tool skips the editor window's handling altogether, but not the end of a palette
    // pick below, which applies to it as well.
    if (code == kToolSlice)
        RecordTool(code);
    else
        K_EditorWindow::ToolChosen(code, modifiers, click);
    if (code != kToolZoomRectangle && ToolOverride() == 1) SelectTool(0);
}

std::int32_t K_TumbleWindow::ShowsObject(K_Object* object) {
    // Without the null test, a null object would count as shown in a window that has no edited
    // object, because null equals null.
    return object && object == EditedObject() ? 1 : 0;
}

// ---- the slices -----------------------------------------------------------------------------

std::int32_t K_TumbleWindow::HasSelection() {
    return CurrentSlice() ? 1 : 0;
}

std::int32_t K_TumbleWindow::CanPaste(K_Stream* stream) {
    return ClipboardHoldsSlice(stream);
}

// ---- the view ---------------------------------------------------------------------------------

void K_TumbleWindow::UpdateRulers() {
    RedrawRulers(kUpdateFull);
}

// ---- commands and notices -------------------------------------------------------------------

void K_TumbleWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                    std::int32_t value) {
    K_EditorWindow::ReceiveCommand(sender, kind, code, value);
    // The route depends on kind and code alone. Commands that the window sends to itself with a
    // null sender therefore take the same path as those from its parts.
    switch (TumbleCommandRouteOf(kind, code)) {
        case TumbleCommandRoute::kNone:
            return;
        case TumbleCommandRoute::kRedraw:
            RedrawView(kUpdateFull);
            return;
        case TumbleCommandRoute::kDeselectSlices:
            DeselectSlices();
            return;
        case TumbleCommandRoute::kRedrawAndPassOn:
            RedrawView(kUpdateFull);
            // The window puts itself in the sender's place, so the document deals with the window
            // and not with the part inside it.
            if (K_Controller* document = Upward())
                document->ReceiveCommand(this, kind, code, value);
            return;
        case TumbleCommandRoute::kTakeColour:
            GiveViewTheColour();
            return;
        // The two turning routes copy in opposite directions: this one from view to preview, the
        // next from preview to view. Exchanging them would overwrite the new rotation with the old
        // one.
        case TumbleCommandRoute::kTurnPreview:
            TurnPreviewWithView();
            return;
        case TumbleCommandRoute::kTurnView:
            TurnViewWithPreview();
            return;
        case TumbleCommandRoute::kShowRulerOrigins:
            ShowRulerOrigins();
            RedrawView(kUpdateFull);
            return;
        case TumbleCommandRoute::kSlicesChanged:
            SlicesChanged();
            return;
        case TumbleCommandRoute::kConfigureRulers:
            // The rulers take their marks before anything is redrawn, or the redraw would still
            // show the former ones.
            ConfigureRulers();
            RedrawRulers(kRedrawAll);
            RedrawView(kUpdateFull);
            return;
        case TumbleCommandRoute::kGiveLocks:
            GiveViewTheLocks();
            return;
        case TumbleCommandRoute::kPassOn:
            if (K_Controller* document = Upward())
                document->ReceiveCommand(this, kind, code, value);
            return;
    }
}

void K_TumbleWindow::Notice(K_Object* sender, std::int32_t kind, std::int32_t code,
                            std::int32_t value) {
    K_EditorWindow::Notice(sender, kind, code, value);
    // One notice may ask for several actions, and the order of the tests is the order of the work.
    // Changed preferences, for example, give 0x4 and 0x20: the units are applied first, so that
    // the full redraw already uses them.
    const std::uint32_t actions = TumbleNoticeActions(kind, code);
    if ((actions & kTumbleNoticeAttachSlices) && EditedObject()) AttachSlicesToObject();
    if (actions & kTumbleNoticeResetZoom) {
        SetZoom(ZoomFactor(), 1);
        // Sent to itself so that the new zoom takes the usual route, where this pair of kind and
        // code leads to a full redraw of the view.
        ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
    }
    if (actions & kTumbleNoticeApplyUnits) ApplyUnitPreferences(0);
    // TumbleNoticeActions sets at most one of the three redraw bits, so a notice redraws the view
    // once here.
    if (actions & kTumbleNoticeRedrawFresh) RedrawView(kRedrawFresh);
    if (actions & kTumbleNoticeRedrawProjected) RedrawView(kRedrawProjected);
    if (actions & kTumbleNoticeRedrawFull) RedrawView(kUpdateFull);
    if (actions & kTumbleNoticeReproject) ReprojectPreview();
    // The document's notice; the one the activation sends itself leaves the tool.
    if ((actions & kTumbleNoticeTumbleTool) && !inWindowEvent_) ChooseTumbleTool();
    if (actions & kTumbleNoticeGiveLocks) GiveViewTheLocks();
}

void K_TumbleWindow::ChooseTumbleTool() {
    // Recorded directly and not through ToolChosen, so neither the editor window's handling of a
    // choice nor the end of a palette pick takes place.
    RecordTool(kToolTumble);
    if (tools_) {
        // Every button is set, not just the tumble one, so that the button pressed before comes
        // up. The owner is updated once, after the loop.
        for (std::int32_t i = 0; i < tools_->ButtonCount(); ++i)
            tools_->SetButtonState(
                i, tools_->GetButtonKind(i) == kToolTumble ? kButtonDown : kButtonUp);
        UpdateButtonOwner(tools_->Owner());
    }
    // Takes the route that turns the preview to the view's rotation.
    ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
}

// ---- programmatic operations ----------------------------------------------------------------

void K_TumbleWindow::SetZoomFixed(Fixed zoom) {
    // The cast comes before the division to keep the fraction: one and a half times kFixedOne
    // gives 1.5.
    SetZoom(static_cast<double>(zoom) / kFixedOne, 1);
    ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
}
