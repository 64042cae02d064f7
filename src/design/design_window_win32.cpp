// The design window's panes and view: the depth ruler and the ruler corner it makes for its
// document, the redraws its commands and notices ask for, and the turn to another direction.
#include <new>

#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/scene_host.h"
#include "design/blank_pane.h"
#include "design/design_popup_menu.h"
#include "design/design_view.h"
#include "design/design_window.h"
#include "design/layer_list_pane.h"
#include "design/ruler_pane.h"
#include "model/object_node.h"
#include "model/view_record.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kRulerCreationFlags = 1;

}  // namespace

// The nothrow form yields null when memory runs out, so the caller gets a null view instead of an
// exception.
K_EditView* K_DesignWindow::CreateView() {
    return new (std::nothrow) K_DesignView;
}

// Axis 3 is only the starting value: AimDepthRuler replaces it with the depth axis of the view
// record once a window takes the ruler.
K_Object* K_DesignWindow::MakeDepthRuler() {
    auto* ruler = new (std::nothrow) K_DepthRulerPane;
    if (!ruler) return nullptr;
    ruler->Init(kRulerCreationFlags);
    ruler->SetAxis(3);
    ruler->SetOrientation(kRulerVertical);
    return ruler;
}

K_Object* K_DesignWindow::MakeRulerCorner() {
    auto* corner = new (std::nothrow) K_RulerCornerPane;
    if (corner) corner->Init(0);
    return corner;
}

// The ruler is shared, so the window that aims it last is the one it serves. Window, view record,
// axis and scale are set together so that none is left over from the previous window.
void K_DesignWindow::AimDepthRuler() {
    auto* ruler = dynamic_cast<K_RulerPane*>(depthRuler_);
    if (!ruler) return;
    ruler->SetWindow(this);
    ruler->SetViewRecord(ViewRecordOfView());
    // Without a view record the ruler keeps the axis it had.
    if (const ViewRecord* record = ViewRecordOfView()) ruler->SetAxis(record->DepthAxis());
    ruler->SetScale(ZoomFactor());
}

// Another window may have taken the shared ruler in the meantime. The test against this window
// keeps a closing window from cutting that newer link.
void K_DesignWindow::UnaimDepthRuler() {
    auto* ruler = dynamic_cast<K_RulerPane*>(depthRuler_);
    if (!ruler || ruler->Window() != this) return;
    ruler->SetWindow(nullptr);
    ruler->SetViewRecord(nullptr);
}

// The ruler is added only while its window is empty, so repeated calls do not insert it twice.
void K_DesignWindow::PlaceDepthRuler() {
    auto* ruler = dynamic_cast<K_RulerPane*>(depthRuler_);
    K_Window* window = WindowOfKind(kDepthRulerWindowKind);
    if (ruler && window && window->PaneCount() == 0) window->AddPane(ruler);
}

void K_DesignWindow::RedrawPane(std::int32_t kind, std::int32_t reason) {
    K_Pane* pane = nullptr;
    switch (kind) {
        case kDesignViewPaneKind:
            pane = View();
            break;
        case kDepthRulerKind:
            pane = dynamic_cast<K_Pane*>(depthRuler_);
            break;
        case kHorizontalRulerKind:
            pane = HorizontalRuler();
            break;
        case kVerticalRulerKind:
            pane = VerticalRuler();
            break;
        case kLayerListKind:
            pane = LayerList();
            break;
        // Kinds without a case, such as the colour bar, are looked up among the shared parts; a
        // part that is no pane casts to null and is skipped below.
        default:
            pane = dynamic_cast<K_Pane*>(SharedPart(kind));
            break;
    }
    // A pane can exist before it has a window handle, and then there is nothing to draw or lay
    // out.
    if (!pane || !pane->GetHwnd()) return;
    if (reason == kRelayoutPane)
        pane->Relayout();
    else
        pane->Update(reason);
}

void K_DesignWindow::ViewTakesColour() {
    if (K_EditView* view = View()) view->SetColour(CurrentColour());
}

void K_DesignWindow::ViewTakesTexture() {
    if (K_EditView* view = View()) view->SetTexture(SelectedTexture());
}

void K_DesignWindow::RedrawObserverInView() {
    if (auto* view = dynamic_cast<K_DesignView*>(View())) view->RedrawObserver();
}

// A locked object is not selected, but the view still centres on it.
void K_DesignWindow::SelectAndCentreInView(K_Object* object, std::int32_t value) {
    auto* view = dynamic_cast<K_DesignView*>(View());
    auto* node = dynamic_cast<K_ObjectNode*>(object);
    if (!view || !node) return;
    if (!(node->GetDisplayFlags() & kNodeLocked)) view->SelectObject(node, value);
    view->CentreOnObject(node);
}

// An unchanged home point is not set again.
void K_DesignWindow::ViewTakesHomePoint(const FixedVector3& home) {
    auto* view = dynamic_cast<K_DesignView*>(View());
    if (view && !(view->HomePoint() == home)) view->SetHomePoint(home);
}

void K_DesignWindow::CentreViewOnHome() {
    if (auto* view = dynamic_cast<K_DesignView*>(View())) view->CentreOnHome();
}

void K_DesignWindow::CancelViewDrag() {
    if (K_EditView* view = View()) view->CancelDrag();
}

void K_DesignWindow::ApplyProfileInView(std::int32_t kind, std::int32_t mode) {
    if (auto* view = dynamic_cast<K_DesignView*>(View())) view->SetProfile(kind, mode);
}

// The bar gets the new defaults before its redraw, so that it paints the values of the document
// just read.
void K_DesignWindow::TakeReadDocument() {
    if (auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind)))
        bar->AttachSceneHostDefaults(this, dynamic_cast<K_SceneHost*>(NextHandler()));
    RedrawPane(kColourBarKind, 1);
    if (K_EditView* view = View()) view->AttachWindow(this);
}

void K_DesignWindow::LayerListTakesDocumentRows() {
    auto* document = dynamic_cast<K_Document*>(NextHandler());
    if (!LayerList() || !document || !document->Layers()) return;
    LayerList()->SetRows(document->Layers(), false);
    RedrawPane(kLayerListKind, 1);
}

std::int32_t K_DesignWindow::NewLayerInList() {
    return LayerList() ? LayerList()->NewRow() : 0;
}

// Works in three stages: note where the anchor is under the old direction, turn the view, then pan
// the anchor back and bring the rulers in line.
void K_DesignWindow::ChangeViewKind(std::int32_t kind) {
    auto* view = dynamic_cast<K_DesignView*>(View());
    ViewRecord* record = ViewRecordOfView();
    if (!view || !record || !DesignViewTurnsTo(record->Kind(), kind)) return;
    // The anchor (the selection's centre, or the point under the view's centre) keeps its pixel.
    const FixedVector3 anchor = view->SelectionAnchor();
    const IntPoint pixel = view->WorldToScreen(anchor.x, anchor.y, kPanePoint);
    // The pixel is turned back into a view point, so the pan aims at the pixel itself and not at
    // the unrounded anchor.
    const FixedPoint2 at = view->ScreenToWorld(pixel.h, pixel.v, kPanePoint);
    // The model position must be taken before SetViewKind, while the record still maps by the old
    // direction; line by line below, the same record maps it forward again by the new one.
    const FixedVector3 model = record->ProjectPoint(1, anchor);
    view->SetViewKind(kind);
    // The rulers take the new direction's axes and mirroring before the view is drawn.
    ConfigureRulers();
    const FixedVector3 again = record->ProjectPoint(0, model);
    view->PanBy(kUpdateScrolled, FixedPoint2{again.x, again.y}, at);
    // The depth axis has changed with the direction, so the ruler is aimed first and only then
    // given its range and centre.
    AimDepthRuler();
    SyncRulers(7);
    CentreDepthRulerOnDesignBox();
    K_EditorWindow::ChangeViewKind(kind);
    view->Update(kUpdateFull);
    RedrawPane(kHorizontalRulerKind, 1);
    RedrawPane(kVerticalRulerKind, 1);
}

// The axis comes from the view record, so a turn must be complete before this call. With "From" at
// 2 and "To" at 10 on that axis, the ruler centres on 6.
void K_DesignWindow::CentreDepthRulerOnDesignBox() {
    auto* ruler = dynamic_cast<K_RulerPane*>(depthRuler_);
    const ViewRecord* record = ViewRecordOfView();
    if (!ruler || !record) return;
    ruler->CentreOn(DesignRangeCentre(record->DepthAxis()));
    RedrawPane(kDepthRulerKind, 1);
}

// The ruler number indexes the table directly and must be 0, 1 or 2. SetRange takes "from" first,
// the reverse of the order in RulerRange.
void K_DesignWindow::GiveRulerRange(std::int32_t ruler, const RulerRange& range) {
    K_RulerPane* panes[] = {HorizontalRuler(), VerticalRuler(),
                            dynamic_cast<K_RulerPane*>(depthRuler_)};
    if (K_RulerPane* pane = panes[ruler]) pane->SetRange(range.from, range.to);
}

void K_DesignWindow::ApplyDepthRange(std::int32_t axis) {
    if (auto* view = dynamic_cast<K_DesignView*>(View())) view->ApplyDepthRange(axis);
}

// The bar is set first because ViewTakesColour reads CurrentColour() and is not handed the colour.
// A bar without a window handle still takes the colour and only misses the repaint.
void K_DesignWindow::TakePickedColour(const RgbColor& colour) {
    if (auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind))) {
        bar->SetColor(colour);
        if (bar->GetHwnd()) bar->Update(kUpdateFull);
    }
    ViewTakesColour();
}

// An object that is null or no K_ObjectNode reaches the view as null, while the list is passed on
// regardless.
void K_DesignWindow::DrawSelectionHandles(K_Object* object, const K_Array* list) {
    if (auto* view = dynamic_cast<K_DesignView*>(View()))
        view->RedrawSelectionMarks(dynamic_cast<K_ObjectNode*>(object), list);
}

void K_DesignWindow::ViewMenuTakesWindow() {
    auto* view = dynamic_cast<K_DesignView*>(View());
    if (view && view->PopupMenu()) view->PopupMenu()->SetOwner(this);
}
