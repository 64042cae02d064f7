// Without windows a surface editor has no view and no panes: what it asks of them does nothing.
#include "editors/surface_editor_window.h"

// No view is made, and SurfaceView() gives null to match, so shared code must test it before use.
K_EditView* K_SurfaceEditorWindow::CreateView() {
    return nullptr;
}
K_SurfaceView* K_SurfaceEditorWindow::SurfaceView() const {
    return nullptr;
}
void K_SurfaceEditorWindow::PlacePanes() {}
void K_SurfaceEditorWindow::ChangeViewKind(std::int32_t) {}
// Unlike its empty neighbours this one writes its results, so a caller's unset variables receive a
// step of 1.0. Both pointers must be valid.
void K_SurfaceEditorWindow::GridSteps(Fixed* h, Fixed* v) const {
    *h = *v = kFixedOne;
}
void K_SurfaceEditorWindow::DrawItemsInDesignViews(K_Array*) {}
void K_SurfaceEditorWindow::SetCurrentColour(const RgbColor&) {}
void K_SurfaceEditorWindow::ViewShowsSurface(std::int32_t) {}
void K_SurfaceEditorWindow::ColourBarShows(const RgbColor&) {}
void K_SurfaceEditorWindow::CentreViewOnSurface() {}
void K_SurfaceEditorWindow::ViewMovesSelectionToSide(std::int32_t) {}
void K_SurfaceEditorWindow::CancelViewDrag() {}
void K_SurfaceEditorWindow::ViewTakesColour() {}
void K_SurfaceEditorWindow::ViewTakesTexture() {}
void K_SurfaceEditorWindow::ViewTakesZoom(double) {}
void K_SurfaceEditorWindow::RedrawView() {}
void K_SurfaceEditorWindow::ViewLetsGoOf(const void*) {}
void K_SurfaceEditorWindow::ViewLosesSurface() {}
// There is nothing to cancel: ViewLosesSurface does nothing here, so no timed close is ever
// queued.
void K_SurfaceEditorWindow::CancelPendingClose() {}
