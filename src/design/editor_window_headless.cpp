// Without windows an editor window has no panes and no view: it keeps its tools, zoom and
// commands, and the relays to the view answer as for a window without one.
#include "design/editor_window.h"

// Fills in the platform half of the controller for a build without windows, so that the portable
// half can call the same members with no test of the platform. Steps that would draw, place or
// bind a pane do nothing, and questions get a fixed neutral answer. State still passes through in
// a few places: the window is made, a relayout mark sets the zoom again, and the current layer is
// read back. A member added to the Win32 half needs its counterpart here, or calls to it will not
// link.
void K_EditorWindow::MakeOwnPanes() {}
void K_EditorWindow::FreeOwnPanes() {}
K_EditView* K_EditorWindow::CreateView() {
    return nullptr;
}
void K_EditorWindow::AddOwnPanesToWindow() {
    MakeWindow(Kind());
}
void K_EditorWindow::ApplyZoomToPanes(std::int32_t) {}

void K_EditorWindow::AlertZoomBeyondTable() {}

void K_EditorWindow::ConfigureRulers() {}
void K_EditorWindow::ShowRulerDrag(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditorWindow::ScrollView(K_RulerPane*, std::int32_t, std::int32_t) {}
// Leaves *h and *v as the caller set them, so they must hold usable values beforehand.
void K_EditorWindow::SyncViewToRulers(Fixed*, Fixed*) {}
void K_EditorWindow::FitRulersToView() {}
void K_EditorWindow::PrepareViewDrawing(K_EditView*) {}
void K_EditorWindow::ViewDrawn(K_EditView*) {}

void K_EditorWindow::SetRulerFormats(const NumberFormat&) {}
void K_EditorWindow::ShowRulerOrigins() {}
// Writes through both pointers unchecked, so neither may be null.
void K_EditorWindow::RulerSteps(Fixed* h, Fixed* v) const {
    *h = *v = kFixedOne;
}
FixedPoint2 K_EditorWindow::SnapToRulers(const FixedPoint2& point) {
    return point;
}
bool K_EditorWindow::RulersSnap() const {
    return false;
}
void K_EditorWindow::ShowInfoValues(const InfoRecord&) {}
void K_EditorWindow::ShowRulerPointerInfo() {}
void K_EditorWindow::SetInfoLayout(const std::vector<std::int16_t>&) {}
// False also means that *state was not written, so the caller must not read it.
bool K_EditorWindow::ReadPreferenceState(EditorPreferenceState*) const {
    return false;
}
void K_EditorWindow::ShowPreferenceState(const EditorPreferenceState&, bool) {}
void K_EditorWindow::TakeDefaultObjectColour(const RgbColor&) {}
// Marks for the view or rulers alone change nothing. The relayout mark passes the unchanged factor
// through SetZoom, which snaps it again.
void K_EditorWindow::RedrawForPreferences(std::int32_t mark) {
    if (mark & kPreferRelayout) SetZoom(ZoomFactor(), 1);
}
EditorPaneFrames K_EditorWindow::CurrentPaneFrames() const {
    return {};
}
K_Object* K_EditorWindow::MakeSharedPane(std::int32_t) {
    return nullptr;
}
K_PalettePane* K_EditorWindow::PalettePane(std::int32_t) const {
    return nullptr;
}
K_LayerListPane* K_EditorWindow::LayerListOf(K_Object*) {
    return nullptr;
}
void K_EditorWindow::BindLayerList() {}
void K_EditorWindow::BindColourBar() {}
void K_EditorWindow::LetBoundPanesGo() {}
RgbColor K_EditorWindow::CurrentColour() const {
    return RgbColor{};
}
void K_EditorWindow::DeleteSelectedLayerRow() {}
void K_EditorWindow::PlacePanes() {}
K_Pane* K_EditorWindow::PlacedPane(std::int32_t) const {
    return nullptr;
}
void K_EditorWindow::CancelDragInView() {}
void K_EditorWindow::ShowDefaultInfoFields() {}
std::int32_t K_EditorWindow::HasSelection() {
    return 0;
}
std::int32_t K_EditorWindow::SelectionFlags() {
    return 0;
}
void K_EditorWindow::EditAnchorUrl() {}
std::int32_t K_EditorWindow::CanEditAnchorUrl() {
    return 0;
}
void K_EditorWindow::ViewCommand() {}
std::int32_t K_EditorWindow::CanViewCommand() {
    return 0;
}
void K_EditorWindow::ShowObjectProperties() {}
// -1 rather than 0, as ExportPicture answers without a view; the writer is untouched.
std::int32_t K_EditorWindow::ViewExportPicture(K_Stream*, std::int32_t) {
    return -1;
}
// With no layers palette to ask, this is the layer last given to SetCurrentLayer, null before
// that.
K_Layer* K_EditorWindow::CurrentLayer() const {
    return currentLayer_;
}
// A caller cannot tell this 0 from a cancelled move.
std::int32_t K_EditorWindow::LayerCommandInView(K_Layer*, std::int32_t) {
    return 0;
}
void K_EditorWindow::SetShading(std::int32_t) {}
void K_EditorWindow::GroupInView(std::int32_t) {}
void K_EditorWindow::SelectAllInView(std::int32_t) {}
void K_EditorWindow::LockOrHideInView(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditorWindow::ResetTransformInView(std::int32_t) {}
void K_EditorWindow::SetOpacityInView(std::int32_t, std::int32_t) {}
void K_EditorWindow::ClearHandleShownFlag() {}
void K_EditorWindow::ShowInPalettePane(std::int32_t, K_ButtonGroup*) {}
