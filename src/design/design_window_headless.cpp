// Without windows a design window has no panes and no view: what it asks of them does nothing.
#include "design/design_window.h"

// The three makers in this file answer null, so code that asks for a view, a depth ruler or a
// ruler corner has to accept getting none.
K_EditView* K_DesignWindow::CreateView() {
    return nullptr;
}
K_Object* K_DesignWindow::MakeDepthRuler() {
    return nullptr;
}
K_Object* K_DesignWindow::MakeRulerCorner() {
    return nullptr;
}
void K_DesignWindow::AimDepthRuler() {}
void K_DesignWindow::UnaimDepthRuler() {}
void K_DesignWindow::PlaceDepthRuler() {}
void K_DesignWindow::RedrawPane(std::int32_t, std::int32_t) {}
void K_DesignWindow::ViewTakesColour() {}
void K_DesignWindow::ViewTakesTexture() {}
void K_DesignWindow::RedrawObserverInView() {}
void K_DesignWindow::SelectAndCentreInView(K_Object*, std::int32_t) {}
void K_DesignWindow::ViewTakesHomePoint(const FixedVector3&) {}
void K_DesignWindow::CentreViewOnHome() {}
void K_DesignWindow::CancelViewDrag() {}
void K_DesignWindow::ApplyProfileInView(std::int32_t, std::int32_t) {}
// 0 means that no layer was made, the same answer the windowed version gives when it has no layer
// list.
std::int32_t K_DesignWindow::NewLayerInList() {
    return 0;
}
void K_DesignWindow::TakeReadDocument() {}
void K_DesignWindow::LayerListTakesDocumentRows() {}
// Neither turns a view nor calls the editor window's ChangeViewKind, so a request to turn leaves
// this window as it was.
void K_DesignWindow::ChangeViewKind(std::int32_t) {}
void K_DesignWindow::ApplyDepthRange(std::int32_t) {}
void K_DesignWindow::CentreDepthRulerOnDesignBox() {}
void K_DesignWindow::GiveRulerRange(std::int32_t, const RulerRange&) {}
void K_DesignWindow::TakePickedColour(const RgbColor&) {}
void K_DesignWindow::DrawSelectionHandles(K_Object*, const K_Array*) {}
void K_DesignWindow::ViewMenuTakesWindow() {}
