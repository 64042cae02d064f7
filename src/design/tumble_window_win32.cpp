// The tumble window: its palettes and parts, the hub's commands and notices, and its maker.
#include "design/tumble_window.h"

#include <windows.h>

#include <new>

#include "app/button_palettes.h"
#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/subsystems.h"
#include "design/info_palette.h"
#include "design/ruler_pane.h"
#include "design/slice_clipboard.h"
#include "design/slice_list_pane.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "design/tumble_view.h"
#include "design/tumble_window_rules.h"
#include "math/rotation.h"
#include "model/model_object.h"
#include "model/ruler_record.h"
#include "model/slice.h"
#include "model/view_projector.h"
#include "model/view_record.h"
#include "ui/palette_pane.h"
#include "ui/window.h"
#include "walk/window/walk_preview_pane.h"

namespace {

// What a document is asked for before its palette window and its layer window are used.
constexpr std::int32_t kOpenPaletteFrameKind = 1;
constexpr std::int32_t kOpenLayerWindowKind = 106;
constexpr std::int32_t kRedrawAll = -1;
constexpr std::int32_t kRedrawFresh = 3;
constexpr std::int32_t kRedrawProjected = -3;

K_DocumentEditor* MakeTumbleEditor(std::int32_t kind) {
    if (kind != kTumbleEditorKind) return nullptr;
    return new (std::nothrow) K_TumbleWindow;
}

void AddOnce(K_Window* window, K_Pane* pane) {
    if (window && pane && pane->OwnerWindow() != window) window->AddPane(pane);
}

void Redraw(K_Pane* pane, std::int32_t reason) {
    if (pane && pane->GetHwnd()) pane->Update(reason);
}

}  // namespace

void InstallTumbleEditorMaker() {
    gTumbleEditorMaker = MakeTumbleEditor;
}

// ---- set-up and release ---------------------------------------------------------------------

std::int32_t K_TumbleWindow::Init(K_Object* owner) {
    const std::int32_t result = K_EditorWindow::Init(owner);
    SetPressIndex(kTumblePressIndex);
    return_ = dynamic_cast<K_ToolPalette*>(RequestSharedPane(kTumbleReturnKind));
    opacity_ = dynamic_cast<K_RadioPalette*>(RequestSharedPane(kTumbleOpacityKind));
    tools_ = dynamic_cast<K_TumbleToolPalette*>(RequestSharedPane(kTumbleToolsKind));
    shading_ = dynamic_cast<K_RadioPalette*>(RequestSharedPane(kTumbleShadingKind));
    SetReturnPalette(return_);
    SetOpacityPalette(opacity_);
    SetShadingPalette(shading_);
    SetMainToolPalette(tools_);
    MakeOwnParts();
    if (K_TumbleView* view = TumbleView()) view->SetEditedObject(EditedObject());
    ShowEditedObjectInPreview();
    if (sliceList_) sliceList_->AttachObject(EditedObject());
    auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind));
    if (bar && EditedObject()) bar->SetColor(EditedObject()->GetColour(2));
    if (ViewRecord* record = ViewRecordOfView()) record->SetSurfaceSide(2);
    // The slice tool is the tool until a palette says otherwise.
    RecordTool(kToolSlice);
    return result;
}

void K_TumbleWindow::MakeOwnParts() {
    axisLocks_ = new (std::nothrow) K_AxisLockPalette;
    if (axisLocks_) {
        axisLocks_->Build(0);
        axisLocks_->SetTarget(this);
    }
    axisPane_ = new (std::nothrow) K_PalettePane;
    if (axisPane_) {
        axisPane_->Init(0);
        if (axisLocks_) axisPane_->SetButtonGroup(axisLocks_);
    }
    preview_ = new (std::nothrow) K_WalkPreviewPane;
    if (preview_) {
        preview_->Init(0);
        preview_->SetOwner(this);
    }
    sliceList_ = new (std::nothrow) K_SliceListPane;
    if (sliceList_) {
        sliceList_->Init(0);
        sliceList_->SetContext(this);
        sliceList_->SetSliceOwner(this);
    }
}

void K_TumbleWindow::FreeOwnParts() {
    // The axis-lock pane disposes its palette with it; a palette it never took goes alone.
    if (axisPane_) {
        axisPane_->Destroy();
    } else if (axisLocks_) {
        axisLocks_->Dispose();
    }
    axisPane_ = nullptr;
    axisLocks_ = nullptr;
    if (preview_) preview_->Destroy();
    preview_ = nullptr;
    if (sliceList_) sliceList_->Destroy();
    sliceList_ = nullptr;
}

void K_TumbleWindow::Free() {
    // The document keeps the shared palettes: none may go on choosing tools for a freed window.
    for (K_ToolPalette* palette : {static_cast<K_ToolPalette*>(tools_), return_})
        if (palette && palette->Target() == this) palette->SetTarget(nullptr);
    for (K_RadioPalette* palette : {shading_, opacity_})
        if (palette && palette->Target() == this) palette->SetTarget(nullptr);
    FreeOwnParts();
    K_EditorWindow::Free();
}

K_EditView* K_TumbleWindow::CreateView() {
    return new (std::nothrow) K_TumbleView;
}

K_TumbleView* K_TumbleWindow::TumbleView() const {
    return dynamic_cast<K_TumbleView*>(View());
}

K_Object* K_TumbleWindow::CreatePane(K_Object* requester, std::int32_t kind) {
    if (IsTumblePaletteKind(kind)) return MakeTumblePalette(kind);
    return K_EditorWindow::CreatePane(requester, kind);
}

// ---- layout ---------------------------------------------------------------------------------

void K_TumbleWindow::AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) {
    auto* frame = static_cast<IntRect*>(rect);
    if (paneKind == kTumblePreviewKind && axisPane_) {
        *frame = TumblePreviewFrame(axisPane_->Frame());
        return;
    }
    if (paneKind == kLayerListKind) {
        if (K_PalettePane* shading = PalettePane(kShadingPalettePaneKind))
            frame->top = shading->Frame().bottom;
    }
    K_EditorWindow::AdjustPaneFrame(rect, small, paneKind);
}

void K_TumbleWindow::PlacePanes() {
    K_Controller* document = Upward();
    if (!document) return;
    document->CreatePane(this, kOpenPaletteFrameKind);
    K_Window* palettes = WindowOfKind(kPaletteWindowKind);
    K_PalettePane* main = PalettePane(kMainPalettePaneKind);
    K_PalettePane* opacity = PalettePane(kOpacityPalettePaneKind);
    K_PalettePane* shading = PalettePane(kShadingPalettePaneKind);
    auto* colourBar = dynamic_cast<K_Pane*>(SharedPart(kColourBarKind));
    if (main) main->SetPlacement(nullptr, 5);
    if (opacity) opacity->SetPlacement(colourBar, 2);
    if (shading) shading->SetPlacement(opacity, 2);
    if (axisPane_) axisPane_->SetPlacement(shading, 2);
    if (palettes) {
        palettes->ShowOnlyPanes({main, colourBar, opacity, shading, axisPane_, preview_});
        if (!palettes->IsVisible()) palettes->Show();
    }
    document->CreatePane(this, kOpenLayerWindowKind);
    AddOnce(WindowOfKind(kLayerWindowKind), sliceList_);
}

void K_TumbleWindow::SetTitle(const char*) {
    K_Controller::SetTitle("Tumble Editor");
}

// ---- events ---------------------------------------------------------------------------------

void K_TumbleWindow::ShowPalettes() {
    if (return_) return_->SetTarget(this);
    if (tools_) tools_->SetTarget(this);
    if (axisLocks_) axisLocks_->SetTarget(this);
    ShowInPalettePane(kReturnPalettePaneKind, return_);
    ShowInPalettePane(kMainPalettePaneKind, tools_);
}

void K_TumbleWindow::GiveViewTheLocks() {
    if (K_TumbleView* view = TumbleView(); view && axisLocks_)
        view->SetAxisLocks(axisLocks_->ToggleMask());
}

void K_TumbleWindow::WindowEvent(std::int32_t code) {
    if (code != kWindowDeactivated && code != kWindowReactivated) ShowPalettes();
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
        RecordTool(0);
        ToolChosen(tools_->FirstChosenCode(0), 0, 1);
    }
}

void K_TumbleWindow::ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) {
    if (code == kToolSlice)
        RecordTool(code);
    else
        K_EditorWindow::ToolChosen(code, modifiers, click);
    if (code != kToolZoomRectangle && ToolOverride() == 1) SelectTool(0);
}

std::int32_t K_TumbleWindow::ShowsObject(K_Object* object) {
    return object && object == EditedObject() ? 1 : 0;
}

// ---- the slices -----------------------------------------------------------------------------

K_Slice* K_TumbleWindow::CurrentSlice() const {
    return sliceList_ ? sliceList_->SelectedSlice() : nullptr;
}

std::int32_t K_TumbleWindow::HasSelection() {
    return CurrentSlice() ? 1 : 0;
}

std::int32_t K_TumbleWindow::CanPaste(K_Stream* stream) {
    return ClipboardHoldsSlice(stream);
}

void K_TumbleWindow::SelectSlice(K_Slice* slice) {
    if (sliceList_) sliceList_->SelectSlice(slice);
    if (K_TumbleView* view = TumbleView()) view->ShowSlice(CurrentSlice());
    RedrawView(kRedrawFresh);
    ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
}

void K_TumbleWindow::ReverseSlice() {
    K_Slice* slice = CurrentSlice();
    if (!slice) return;
    slice->Flip();
    if (EditedObject()) EditedObject()->Rebuild();
    if (K_TumbleView* view = TumbleView()) view->SwapSliceEnds();
    ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
}

void K_TumbleWindow::EditObjectAnchor() {
    if (K_EditView* view = View()) view->EditAnchorUrl();
}

void K_TumbleWindow::SlicesChanged() {
    if (!sliceList_) return;
    const std::int32_t before = sliceList_->RowCount();
    const std::int32_t selected = sliceList_->Rows().SelectedIndex();
    sliceList_->Rebuild();
    Redraw(sliceList_, kUpdateFull);
    const SliceListChange change = SliceListAfterRebuild(before, selected, sliceList_->RowCount());
    if (change.deselect) sliceList_->Deselect();
    if (change.select >= 0) {
        sliceList_->Rows().SelectAndHighlight(change.select);
        Redraw(sliceList_, kUpdateFull);
    }
    if (K_TumbleView* view = TumbleView()) view->SetSliceShown(change.shown ? 1 : 0);
    RedrawView(kRedrawFresh);
    if (K_Controller* document = Upward())
        document->ReceiveCommand(this, kNoticeEdit, kCodeSelection, 0);
}

// ---- the view and the preview ---------------------------------------------------------------

void K_TumbleWindow::RedrawView(std::int32_t reason) {
    Redraw(View(), reason);
}

void K_TumbleWindow::UpdateRulers() {
    Redraw(HorizontalRuler(), kUpdateFull);
    Redraw(VerticalRuler(), kUpdateFull);
}

void K_TumbleWindow::ShowEditedObjectInPreview() {
    if (!preview_ || !EditedObject()) return;
    if (K_GlyphProjector* projector = preview_->Projector()) projector->ClearGlyphs();
    preview_->SetObject(EditedObject());
}

void K_TumbleWindow::ReprojectPreview() {
    if (!preview_ || !preview_->Object()) return;
    if (K_GlyphProjector* projector = preview_->Projector()) projector->SetDirty(1);
    Redraw(preview_, kRedrawAll);
}

void K_TumbleWindow::TurnPreviewWithView() {
    K_TumbleView* view = TumbleView();
    if (!view || !preview_) return;
    preview_->SetRotation(view->Rotation());
    Redraw(preview_, kRedrawAll);
}

void K_TumbleWindow::TurnViewWithPreview() {
    K_TumbleView* view = TumbleView();
    if (!view || !preview_) return;
    view->SetRotationMatrix(preview_->Rotation());
    if (view->SliceShown()) view->DrawSliceLine(0);
    RedrawView(kRedrawAll);
}

void K_TumbleWindow::TakePickedColour(const RgbColor& colour) {
    auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind));
    if (!bar) return;
    bar->SetColor(colour);
    Redraw(bar, kUpdateFull);
}

// ---- commands and notices -------------------------------------------------------------------

void K_TumbleWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                    std::int32_t value) {
    K_EditorWindow::ReceiveCommand(sender, kind, code, value);
    switch (TumbleCommandRouteOf(kind, code)) {
        case TumbleCommandRoute::kNone:
            return;
        case TumbleCommandRoute::kRedraw:
            RedrawView(kUpdateFull);
            return;
        case TumbleCommandRoute::kDeselectSlices:
            if (sliceList_) sliceList_->Deselect();
            return;
        case TumbleCommandRoute::kRedrawAndPassOn:
            RedrawView(kUpdateFull);
            if (K_Controller* document = Upward())
                document->ReceiveCommand(this, kind, code, value);
            return;
        case TumbleCommandRoute::kTakeColour:
            if (K_EditView* view = View()) view->SetColour(CurrentColour());
            return;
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
            ConfigureRulers();
            Redraw(HorizontalRuler(), kRedrawAll);
            Redraw(VerticalRuler(), kRedrawAll);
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
    const std::uint32_t actions = TumbleNoticeActions(kind, code);
    if ((actions & kTumbleNoticeAttachSlices) && EditedObject() && sliceList_) {
        sliceList_->AttachObject(EditedObject());
        if (sliceList_->GetHwnd()) sliceList_->Relayout();
    }
    if (actions & kTumbleNoticeResetZoom) {
        SetZoom(ZoomFactor(), 1);
        ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
    }
    if (actions & kTumbleNoticeApplyUnits) ApplyUnitPreferences(0);
    if (actions & kTumbleNoticeRedrawFresh) RedrawView(kRedrawFresh);
    if (actions & kTumbleNoticeRedrawProjected) RedrawView(kRedrawProjected);
    if (actions & kTumbleNoticeRedrawFull) RedrawView(kUpdateFull);
    if (actions & kTumbleNoticeReproject) ReprojectPreview();
    // The document's notice; the one the activation sends itself leaves the tool.
    if ((actions & kTumbleNoticeTumbleTool) && !inWindowEvent_) ChooseTumbleTool();
    if (actions & kTumbleNoticeGiveLocks) GiveViewTheLocks();
}

void K_TumbleWindow::ChooseTumbleTool() {
    RecordTool(kToolTumble);
    if (tools_) {
        for (std::int32_t i = 0; i < tools_->ButtonCount(); ++i)
            tools_->SetButtonState(
                i, tools_->GetButtonKind(i) == kToolTumble ? kButtonDown : kButtonUp);
        UpdateButtonOwner(tools_->Owner());
    }
    ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
}

// ---- programmatic operations ----------------------------------------------------------------

void K_TumbleWindow::SetZoomFixed(Fixed zoom) {
    SetZoom(static_cast<double>(zoom) / kFixedOne, 1);
    ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
}

void K_TumbleWindow::SetAxisLocks(std::int32_t mask) {
    if (K_TumbleView* view = TumbleView()) view->SetAxisLocks(mask);
}

void K_TumbleWindow::SetRotationAngles(const FixedVector3& angles) {
    if (K_TumbleView* view = TumbleView()) view->SetRotationAngles(angles);
}

FixedVector3 K_TumbleWindow::GetRotationAngles() const {
    K_TumbleView* view = TumbleView();
    return view ? view->RotationAngles() : FixedVector3{};
}

std::int32_t K_TumbleWindow::SpinMode() const {
    K_TumbleView* view = TumbleView();
    return view ? view->SpinMode() : 0;
}

void K_TumbleWindow::SetSpinMode(std::int32_t flags) {
    if (K_TumbleView* view = TumbleView()) view->SetSpinMode(flags);
}
