#include "design/edit_view.h"

#include <new>

#include "app/controller.h"
#include "design/editor_window.h"
#include "model/view_record.h"

void K_EditView::Init(std::int32_t creationFlags) {
    K_ViewPane::Init(creationFlags);
    record_ = new (std::nothrow) ViewRecord;
    if (record_) record_->Init();
    tool_ = 56;
    viewFlags_ = kViewGridLines;
    gridColour_ = RgbColor{};
}

void K_EditView::Destroy() {
    delete record_;
    record_ = nullptr;
    K_ViewPane::Destroy();
}

void K_EditView::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    K_ViewPane::DrawContents(reason, h, v);
    DrawRulerGuides(reason);
}

void K_EditView::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (window_) window_->AdjustPaneFrame(rect, small, kEditViewPaneKind);
}

void K_EditView::MouseDown(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::MouseUp(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
std::int32_t K_EditView::KeyDown(std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t K_EditView::HandleCommand(std::int32_t, std::int32_t) {
    return 0;
}

void K_EditView::SetZoom(double zoom) {
    K_ViewPane::SetZoom(zoom);
    if (record_) record_->scale = Mapping().scale;
}

std::int32_t K_EditView::Transfer(K_Stream*) {
    return 0;
}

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

void K_EditView::DrawRulerGuides(std::int32_t) {}
void K_EditView::ConstrainDragPoint(IntPoint*, std::int32_t, FixedPoint2*) {}
void K_EditView::UpdateDrag(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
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
std::int32_t K_EditView::HitTest(std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t K_EditView::DrawDragOutline(std::int32_t) {
    return 1;
}
void K_EditView::ApplyDrag(std::int32_t) {}
std::int32_t K_EditView::EditOperation(std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t K_EditView::SelectItem(K_Object*, K_Object*, std::int32_t) {
    return 0;
}
void K_EditView::TrackDrag(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::Group(std::int32_t) {}
void K_EditView::SelectAll(std::int32_t) {}
void K_EditView::SelectInRect(const IntRect&, std::int32_t) {}
void K_EditView::SetColour(const RgbColor&) {}
void K_EditView::SetOpacity(std::int32_t) {}
void K_EditView::SetSidesOrLevels(std::int32_t, std::int32_t) {}
void K_EditView::TrackHandScroll(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::EndDrag() {
    dragState_ = kDragNone;
}
std::int32_t K_EditView::TransferClipboard(K_Stream*) {
    return 0;
}
void K_EditView::Nudge(std::int32_t, std::int32_t) {}
void K_EditView::ResetTransform(std::int32_t) {}
void K_EditView::SetLockOrHide(std::int32_t, std::int32_t, std::int32_t) {}
std::int32_t K_EditView::LayerCommand(K_Layer*, std::int32_t) {
    return 0;
}
void K_EditView::DefaultAnchor(FixedVector3* point, Fixed* angle) {
    if (point) *point = FixedVector3{};
    if (angle) *angle = 0;
}
void K_EditView::ShowAnchorStrip(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::ShowLabelStrip(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditView::ShowStatus(std::int32_t, std::int32_t, std::int32_t) {}

void K_EditView::CancelDrag() {
    EndDrag();
}
void K_EditView::ShowInfoFields(std::int32_t) {}
void K_EditView::SetTickLists(K_Array*, K_Array*) {}
void K_EditView::SetGuideMarks(K_Array*, K_Object*, K_Array*, K_Object*) {}
void K_EditView::DrawTrackLine(std::int32_t, std::int32_t, std::int32_t) {}

std::int32_t K_EditView::HasSelection() const {
    return 0;
}
std::int32_t K_EditView::SelectionFlags() const {
    return 0;
}
std::int32_t K_EditView::ExportPicture(K_Stream*, std::int32_t) {
    return 0;
}
