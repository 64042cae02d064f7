// K_SurfaceEditorWindow: its view, its palette panes and colour bar, and the rulers' steps.
#include "editors/surface_editor_window.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "app/color_bar_pane.h"
#include "app/document.h"
#include "design/ruler_pane.h"
#include "design/tool_codes.h"
#include "editors/surface_view.h"
#include "ui/palette_pane.h"
#include "ui/window.h"

namespace {

// The palette panes the surface editor places, from the top down.
constexpr std::int32_t kPlacedPaletteKinds[] = {kReturnPalettePaneKind, kMainPalettePaneKind,
                                                kOpacityPalettePaneKind, kShadingPalettePaneKind};
// The frame's request that opens its palette area, and the placements of the first palette pane
// and of each one below the one above it.
constexpr std::int32_t kOpenPaletteAreaKind = 1;
constexpr std::int32_t kPlaceFirst = 5;
constexpr std::int32_t kPlaceBelow = 2;

// The editors whose surface went, each with the timer that closes it.
std::vector<std::pair<UINT_PTR, K_SurfaceEditorWindow*>>& PendingCloses() {
    // One list serves all surface editors. It holds bare pointers and owns nothing, so an editor
    // has to take its entry out before it dies; CancelPendingClose does that.
    static std::vector<std::pair<UINT_PTR, K_SurfaceEditorWindow*>> pending;
    return pending;
}

// A timer's message comes only once no other message waits: the edit that freed the surface
// and the notices that follow it are over.
void CALLBACK CloseTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed, so it is stopped first to make it fire once.
    KillTimer(nullptr, id);
    auto& pending = PendingCloses();
    const auto at = std::find_if(pending.begin(), pending.end(),
                                 [id](const auto& entry) { return entry.first == id; });
    // KillTimer does not remove a timer message that is already queued, so one can arrive after
    // its editor has cancelled. The missing entry shows that there is no longer an editor to
    // close.
    if (at == pending.end()) return;
    K_SurfaceEditorWindow* editor = at->second;
    // The entry goes before the call, because closing can free the editor, whose
    // CancelPendingClose walks and changes this same list. The pointer was copied out first, as
    // erasing makes the iterator invalid.
    pending.erase(at);
    editor->CloseForLostSurface();
}

}  // namespace

void K_SurfaceEditorWindow::ViewLetsGoOf(const void* thing) {
    if (K_SurfaceView* view = SurfaceView()) view->LetGoOf(thing);
}

void K_SurfaceEditorWindow::ViewLosesSurface() {
    if (K_SurfaceView* view = SurfaceView()) view->LoseSurface();
    auto& pending = PendingCloses();
    // One pending close per editor is enough; a second timer would fire for an editor already
    // closed by the first.
    for (const auto& entry : pending)
        if (entry.second == this) return;
    // With no window given, Windows picks a new timer id, which becomes the entry's key. Zero
    // means that no timer was set, so nothing is listed.
    if (const UINT_PTR id = SetTimer(nullptr, 0, 0, CloseTimer)) pending.emplace_back(id, this);
}

// Removes the entries of this editor and leaves those of other editors waiting. The loop steps
// forward only past a foreign entry, because erase already returns the next position.
void K_SurfaceEditorWindow::CancelPendingClose() {
    auto& pending = PendingCloses();
    for (auto at = pending.begin(); at != pending.end();) {
        if (at->second != this) {
            ++at;
            continue;
        }
        KillTimer(nullptr, at->first);
        at = pending.erase(at);
    }
}

K_EditView* K_SurfaceEditorWindow::CreateView() {
    return new (std::nothrow) K_SurfaceView;
}

K_SurfaceView* K_SurfaceEditorWindow::SurfaceView() const {
    // Null when there is no view or it is of another class; the hooks below test for it and then
    // do nothing.
    return dynamic_cast<K_SurfaceView*>(View());
}

void K_SurfaceEditorWindow::PlacePanes() {
    K_Controller* document = Upward();
    if (!document) return;
    // The request comes before the lookup below, so that a palette window it opens can be found.
    document->CreatePane(this, kOpenPaletteAreaKind);
    K_Window* palettes = WindowOfKind(kPaletteWindowKind);
    K_PalettePane* above = nullptr;
    std::vector<K_Pane*> placed;
    // Links the panes into a column. A missing pane is skipped without changing `above`, so the
    // column closes up: with return, opacity and shading present but no main pane, opacity is
    // placed below return. The first pane found has nothing above it and gets placement 5, the
    // later ones 2.
    for (std::int32_t kind : kPlacedPaletteKinds) {
        K_PalettePane* pane = PalettePane(kind);
        if (!pane) continue;
        pane->SetPlacement(above, above ? kPlaceBelow : kPlaceFirst);
        placed.push_back(pane);
        above = pane;
    }
    if (!palettes) return;
    palettes->ShowOnlyPanes(placed);
    if (!palettes->IsVisible()) palettes->Show();
}

void K_SurfaceEditorWindow::ChangeViewKind(std::int32_t kind) {
    K_SurfaceView* view = SurfaceView();
    // Asking for the kind already shown changes nothing and causes no redraw.
    if (!view || view->ViewKind() == kind) return;
    // The kind is set before the rulers and the title are worked out, so that they follow the new
    // side.
    view->SetViewKind(kind);
    ConfigureRulers();
    SetTitle(nullptr);
    // A ruler can be missing, and a pane without a window has nothing to redraw.
    for (K_Pane* pane : {static_cast<K_Pane*>(HorizontalRuler()),
                         static_cast<K_Pane*>(VerticalRuler()), static_cast<K_Pane*>(view)})
        if (pane && pane->GetHwnd()) pane->Update(kUpdateFull);
}

void K_SurfaceEditorWindow::GridSteps(Fixed* h, Fixed* v) const {
    const auto step = [](const K_RulerPane* ruler) {
        // A missing ruler counts as a minor step of 0, for which the rule gives 1.0, so the caller
        // always gets a usable step.
        return GridStepOfMinor(ruler ? ruler->MinorStep() : 0);
    };
    *h = step(HorizontalRuler());
    *v = step(VerticalRuler());
}

void K_SurfaceEditorWindow::SetCurrentColour(const RgbColor& colour) {
    auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind));
    if (!bar) return;
    // ColourBarShows sets the bar's colour alone; a picked colour also selects the palette's
    // swatch and is redrawn at once.
    bar->SelectPaletteColor(colour);
    bar->SetColor(colour);
    if (bar->GetHwnd()) bar->Update(kUpdateFull);
}

void K_SurfaceEditorWindow::DrawItemsInDesignViews(K_Array* features) {
    if (!features || features->Count() == 0) return;
    if (auto* document = dynamic_cast<K_Document*>(Upward()))
        document->DrawItemsInDesignViews(features);
}

// ---- what the window asks of its view and colour bar -----------------------------------------

void K_SurfaceEditorWindow::ViewShowsSurface(std::int32_t viewKind) {
    K_SurfaceView* view = SurfaceView();
    if (!view) return;
    // The view is given the window's own list, so both work on one selection. The surface follows,
    // and the side to show comes last.
    view->SetSelectionList(selection_);
    view->SetSurface(EditedSurface());
    view->SetViewKind(viewKind);
}

void K_SurfaceEditorWindow::ColourBarShows(const RgbColor& colour) {
    if (auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind)))
        bar->SetColor(colour);
}

void K_SurfaceEditorWindow::CentreViewOnSurface() {
    // Init can run before the view has a window, and then nothing is done. The scroll limits are
    // computed first so that centring works with current ones.
    if (K_SurfaceView* view = SurfaceView(); view && view->GetHwnd()) {
        view->ComputeScrollLimits();
        view->CentreOnSurface();
    }
}

void K_SurfaceEditorWindow::ViewMovesSelectionToSide(std::int32_t side) {
    if (K_SurfaceView* view = SurfaceView()) view->MoveSelectionToSide(side);
}

void K_SurfaceEditorWindow::CancelViewDrag() {
    if (K_EditView* view = View()) view->CancelDrag();
}

void K_SurfaceEditorWindow::ViewTakesColour() {
    if (K_SurfaceView* view = SurfaceView()) view->SetColour(CurrentColour());
}

void K_SurfaceEditorWindow::ViewTakesTexture() {
    if (K_SurfaceView* view = SurfaceView()) view->SetTexture(CurrentTexture());
}

void K_SurfaceEditorWindow::ViewTakesZoom(double zoom) {
    if (K_EditView* view = View()) view->SetZoom(zoom);
}

void K_SurfaceEditorWindow::RedrawView() {
    // Skipped until the view has a window; any kind of edit view will do here.
    if (K_EditView* view = View(); view && view->GetHwnd()) view->Update(kUpdateFull);
}
