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

constexpr std::int32_t kRedrawAll = -1;
constexpr std::int32_t kRedrawFresh = 3;
constexpr std::int32_t kRedrawProjected = -3;

// Does nothing for a part that was not made or has no window handle yet, so callers may ask for a
// redraw at any stage of set-up.
void Redraw(K_Pane* pane, std::int32_t reason) {
    if (pane && pane->GetHwnd()) pane->Update(reason);
}

}  // namespace

// ---- set-up and release ---------------------------------------------------------------------

void K_TumbleWindow::ShowObjectInParts() {
    // The view and the slice list are given the edited object even when it is null; the preview
    // and the colour bar are left as they are in that case.
    if (K_TumbleView* view = TumbleView()) view->SetEditedObject(EditedObject());
    ShowEditedObjectInPreview();
    if (sliceList_) sliceList_->AttachObject(EditedObject());
    auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind));
    if (bar && EditedObject()) bar->SetColor(EditedObject()->GetColour(2));
}

void K_TumbleWindow::MakeOwnParts() {
    // Each part may fail to be made for lack of memory. Its pointer then stays null and the window
    // goes on without it, so later uses have to test.
    axisLocks_ = new (std::nothrow) K_AxisLockPalette;
    if (axisLocks_) {
        axisLocks_->Build(0);
        axisLocks_->SetTarget(this);
    }
    axisPane_ = new (std::nothrow) K_PalettePane;
    if (axisPane_) {
        axisPane_->Init(0);
        // From here the pane holds the palette and disposes it when destroyed, which is why
        // FreeOwnParts must not release both.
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
        // Through this interface the list reaches SelectSlice, which also updates the view and the
        // preview.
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
    // The pointers are cleared because the editor window's own release follows: a call to
    // PlacedPane or a redraw during it then meets null and not a destroyed part. A second call
    // also finds nothing to release.
    axisPane_ = nullptr;
    axisLocks_ = nullptr;
    if (preview_) preview_->Destroy();
    preview_ = nullptr;
    if (sliceList_) sliceList_->Destroy();
    sliceList_ = nullptr;
}

K_EditView* K_TumbleWindow::CreateView() {
    return new (std::nothrow) K_TumbleView;
}

K_TumbleView* K_TumbleWindow::TumbleView() const {
    // Null without a view and also for a view of another class, so both cases look alike to
    // callers.
    return dynamic_cast<K_TumbleView*>(View());
}

// ---- layout ---------------------------------------------------------------------------------

void K_TumbleWindow::AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) {
    auto* frame = static_cast<IntRect*>(rect);
    // The preview's frame is complete as it stands, so the editor window's adjustment is skipped.
    // Without an axis-lock pane to stand on, the preview falls through to that adjustment.
    if (paneKind == kTumblePreviewKind && axisPane_) {
        *frame = TumblePreviewFrame(axisPane_->Frame());
        return;
    }
    // The layer list starts where the shading palette ends. The top is set before the editor
    // window's adjustment, which then works on the changed rectangle.
    if (paneKind == kLayerListKind) {
        if (K_PalettePane* shading = PalettePane(kShadingPalettePaneKind))
            frame->top = shading->Frame().bottom;
    }
    K_EditorWindow::AdjustPaneFrame(rect, small, paneKind);
}

K_Pane* K_TumbleWindow::PlacedPane(std::int32_t kind) const {
    switch (kind) {
        case kAxisLockPaneKind:
            return axisPane_;
        case kTumblePreviewKind:
            return preview_;
        case kSliceListKind:
            return sliceList_;
        default:
            return K_EditorWindow::PlacedPane(kind);
    }
}

// ---- events ---------------------------------------------------------------------------------

// ---- the slices -----------------------------------------------------------------------------

K_Slice* K_TumbleWindow::CurrentSlice() const {
    return sliceList_ ? sliceList_->SelectedSlice() : nullptr;
}

void K_TumbleWindow::SelectSlice(K_Slice* slice) {
    if (sliceList_) sliceList_->SelectSlice(slice);
    // The view is given the list's current slice and not the argument, because the list may have
    // chosen another: for a null slice it selects row 0, and the view must show that row's slice.
    if (K_TumbleView* view = TumbleView()) view->ShowSlice(CurrentSlice());
    RedrawView(kRedrawFresh);
    // Sent to itself to take the route that turns the preview to the view's rotation.
    ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
}

void K_TumbleWindow::ReverseSlice() {
    K_Slice* slice = CurrentSlice();
    if (!slice) return;
    // The object is rebuilt after the flip so that it reflects the reversed slice, and the view
    // swaps the ends of its line to match. The command at the end redraws the view and informs the
    // document.
    slice->Flip();
    if (EditedObject()) EditedObject()->Rebuild();
    if (K_TumbleView* view = TumbleView()) view->SwapSliceEnds();
    ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
}

void K_TumbleWindow::SlicesChanged() {
    if (!sliceList_) return;
    // Count and choice are read before the rebuild, since SliceListAfterRebuild compares the old
    // rows with the new ones.
    const std::int32_t before = sliceList_->RowCount();
    const std::int32_t selected = sliceList_->Rows().SelectedIndex();
    sliceList_->Rebuild();
    Redraw(sliceList_, kUpdateFull);
    const SliceListChange change = SliceListAfterRebuild(before, selected, sliceList_->RowCount());
    // Deselecting and selecting exclude each other: a change that deselects leaves select at -1.
    // Going from 2 rows to 3 gives select 2, so the new last row is highlighted and the list
    // redrawn to show it.
    if (change.deselect) sliceList_->Deselect();
    if (change.select >= 0) {
        sliceList_->Rows().SelectAndHighlight(change.select);
        Redraw(sliceList_, kUpdateFull);
    }
    // Set on every change, so a slice line left from a removed slice is hidden when no row is to
    // be shown.
    if (K_TumbleView* view = TumbleView()) view->SetSliceShown(change.shown ? 1 : 0);
    RedrawView(kRedrawFresh);
    // Goes straight to the document. Sent through this window's own ReceiveCommand it would redraw
    // the view a second time.
    if (K_Controller* document = Upward())
        document->ReceiveCommand(this, kNoticeEdit, kCodeSelection, 0);
}

// ---- the view and the preview ---------------------------------------------------------------

void K_TumbleWindow::DeselectSlices() {
    if (sliceList_) sliceList_->Deselect();
}

void K_TumbleWindow::AttachSlicesToObject() {
    if (!sliceList_) return;
    sliceList_->AttachObject(EditedObject());
    // Without a window handle there is nothing to lay out yet; the object is attached all the
    // same.
    if (sliceList_->GetHwnd()) sliceList_->Relayout();
}

void K_TumbleWindow::RedrawRulers(std::int32_t reason) {
    Redraw(HorizontalRuler(), reason);
    Redraw(VerticalRuler(), reason);
}

void K_TumbleWindow::RedrawView(std::int32_t reason) {
    Redraw(View(), reason);
}

void K_TumbleWindow::ShowEditedObjectInPreview() {
    // Without an edited object the preview keeps what it has.
    if (!preview_ || !EditedObject()) return;
    if (K_GlyphProjector* projector = preview_->Projector()) projector->ClearGlyphs();
    preview_->SetObject(EditedObject());
}

void K_TumbleWindow::ReprojectPreview() {
    // Tests the preview's own object, not the window's: before the preview has one there is
    // nothing to project.
    if (!preview_ || !preview_->Object()) return;
    // The projector is marked before the redraw; otherwise the redraw could reuse the projection
    // made before the object changed.
    if (K_GlyphProjector* projector = preview_->Projector()) projector->SetDirty(1);
    Redraw(preview_, kRedrawAll);
}

void K_TumbleWindow::TurnPreviewWithView() {
    K_TumbleView* view = TumbleView();
    if (!view || !preview_) return;
    // Only the rotation is handed over, so the preview needs a redraw but no new object.
    preview_->SetRotation(view->Rotation());
    Redraw(preview_, kRedrawAll);
}

void K_TumbleWindow::TurnViewWithPreview() {
    K_TumbleView* view = TumbleView();
    if (!view || !preview_) return;
    // The rotation is set before the slice line and the redraw, so that both work with the new
    // one.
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

// ---- programmatic operations ----------------------------------------------------------------

void K_TumbleWindow::GiveViewTheLocks() {
    // Needs both the view and the palette. Without the palette the view keeps the locks it has,
    // and is not given an empty mask.
    if (K_TumbleView* view = TumbleView(); view && axisLocks_)
        view->SetAxisLocks(axisLocks_->ToggleMask());
}

void K_TumbleWindow::EditObjectAnchor() {
    // Asked of the general edit view, so unlike the rotation and lock calls this does not depend
    // on the view being a tumble view.
    if (K_EditView* view = View()) view->EditAnchorUrl();
}

void K_TumbleWindow::GiveViewTheColour() {
    if (K_EditView* view = View()) view->SetColour(CurrentColour());
}

void K_TumbleWindow::SetAxisLocks(std::int32_t mask) {
    if (K_TumbleView* view = TumbleView()) view->SetAxisLocks(mask);
}

void K_TumbleWindow::SetRotationAngles(const FixedVector3& angles) {
    if (K_TumbleView* view = TumbleView()) view->SetRotationAngles(angles);
}

FixedVector3 K_TumbleWindow::GetRotationAngles() const {
    K_TumbleView* view = TumbleView();
    // Without a tumble view the answer is a default vector, which a caller cannot tell from a view
    // that has those very angles.
    return view ? view->RotationAngles() : FixedVector3{};
}

std::int32_t K_TumbleWindow::SpinMode() const {
    K_TumbleView* view = TumbleView();
    return view ? view->SpinMode() : 0;
}

void K_TumbleWindow::SetSpinMode(std::int32_t flags) {
    if (K_TumbleView* view = TumbleView()) view->SetSpinMode(flags);
}
