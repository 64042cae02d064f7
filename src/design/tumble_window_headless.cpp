// Without windows a tumble window has no parts, no view and no preview: what it asks of them does
// nothing, and it has no current slice.
#include "design/tumble_window.h"

// Nothing is made, so the part pointers keep their initial null and FreeOwnParts has nothing to
// release.
void K_TumbleWindow::MakeOwnParts() {}
void K_TumbleWindow::FreeOwnParts() {}
void K_TumbleWindow::ShowObjectInParts() {}
K_EditView* K_TumbleWindow::CreateView() {
    return nullptr;
}
// Null here is also what the Win32 version answers when there is no tumble view, so callers need
// no separate case.
K_TumbleView* K_TumbleWindow::TumbleView() const {
    return nullptr;
}
void K_TumbleWindow::AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) {
    // Frames still follow the editor window's rules; just the preview and layer list adjustments
    // are absent.
    K_EditorWindow::AdjustPaneFrame(rect, small, paneKind);
}
K_Pane* K_TumbleWindow::PlacedPane(std::int32_t) const {
    return nullptr;
}
// Through this null, HasSelection and HasCurrentSlice answer 0.
K_Slice* K_TumbleWindow::CurrentSlice() const {
    return nullptr;
}
void K_TumbleWindow::SelectSlice(K_Slice*) {}
void K_TumbleWindow::ReverseSlice() {}
// The document is not told of a changed selection here, unlike in the Win32 version.
void K_TumbleWindow::SlicesChanged() {}
void K_TumbleWindow::DeselectSlices() {}
void K_TumbleWindow::AttachSlicesToObject() {}
void K_TumbleWindow::RedrawRulers(std::int32_t) {}
void K_TumbleWindow::RedrawView(std::int32_t) {}
void K_TumbleWindow::ShowEditedObjectInPreview() {}
void K_TumbleWindow::ReprojectPreview() {}
void K_TumbleWindow::TurnPreviewWithView() {}
void K_TumbleWindow::TurnViewWithPreview() {}
void K_TumbleWindow::TakePickedColour(const RgbColor&) {}
void K_TumbleWindow::SetRotationAngles(const FixedVector3&) {}
FixedVector3 K_TumbleWindow::GetRotationAngles() const {
    // The same value that the Win32 version returns without a view.
    return FixedVector3{};
}
void K_TumbleWindow::GiveViewTheLocks() {}
void K_TumbleWindow::GiveViewTheColour() {}
void K_TumbleWindow::EditObjectAnchor() {}
void K_TumbleWindow::SetAxisLocks(std::int32_t) {}
std::int32_t K_TumbleWindow::SpinMode() const {
    return 0;
}
void K_TumbleWindow::SetSpinMode(std::int32_t) {}
