// The editor window's panes: its own (rulers, blank corner, view-switch strip, view), the shared
// palette panes and layers palette it makes for its document, their places, and the relays to
// the view.
#include "design/editor_window.h"
#include "design/info_palette.h"

#include <windows.h>

#include <new>

#include "app/button_strip_pane.h"
#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/settings.h"
#include "core/array.h"
#include "design/blank_pane.h"
#include "design/edit_view.h"
#include "design/editor_window_rulers.h"
#include "design/layer_list_pane.h"
#include "design/ruler_pane.h"
#include "design/tool_codes.h"
#include "design/view_ruler_marks.h"
#include "model/ruler_record.h"
#include "model/view_record.h"
#include "ui/palette_pane.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kDesignStripMode = 1;
constexpr std::int32_t kSurfaceStripMode = 2;
// The view's creation flags: both scroll bars.
constexpr std::int32_t kViewCreationFlags = kPaneVerticalBar | kPaneHorizontalBar;
// What a document is asked for before its palette window and its layer window are used.
constexpr std::int32_t kOpenPaletteFrameKind = 1;
constexpr std::int32_t kOpenLayerWindowKind = 106;

// Builds a ruler with its tick, mark band, guide and origin features on. Null when memory runs
// out, which the callers allow for by testing each ruler before use. The axis given here is
// provisional, since ConfigureRulers sets it again from the view's direction.
K_RulerPane* NewRuler(K_Controller* window, std::int32_t axis, std::int32_t orientation) {
    auto* ruler = new (std::nothrow) K_RulerPane;
    if (!ruler) return nullptr;
    ruler->Init(0);
    ruler->SetWindow(window);
    ruler->SetAxis(axis);
    ruler->SetOrientation(orientation);
    ruler->SetFlags(kRulerTicks | kRulerMarkBand | kRulerGuides | kRulerOriginMark,
                    kRulerSetFeatures);
    return ruler;
}

// The owner test makes repeated calls harmless: a pane already in this window is not added a
// second time. A null window or pane is ignored.
void AddOnce(K_Window* window, K_Pane* pane) {
    if (window && pane && pane->OwnerWindow() != window) window->AddPane(pane);
}

}  // namespace

// ---- the window's own panes -----------------------------------------------------------------

void K_EditorWindow::MakeOwnPanes() {
    blankPane_ = new (std::nothrow) K_BlankPane;
    if (blankPane_) {
        blankPane_->Init(0);
        blankPane_->SetOwner(this);
    }
    // Only design and surface editors get a strip; for other kinds strip_ is not made here.
    if (Kind() == kDesignEditorKind || Kind() == kSurfaceEditorKind) {
        strip_ = new (std::nothrow) K_ButtonStripPane;
        if (strip_)
            strip_->Init(this, Kind() == kDesignEditorKind ? kDesignStripMode : kSurfaceStripMode);
    }
    horizontalRuler_ = NewRuler(this, 1, kRulerHorizontal);
    verticalRuler_ = NewRuler(this, 2, kRulerVertical);
    view_ = CreateView();
    if (view_) {
        view_->Init(kViewCreationFlags);
        view_->AttachWindow(this);
        // The record belongs to the view and is only borrowed here, so it is read after Init and
        // dropped together with view_ in FreeOwnPanes.
        viewRecord_ = view_->Record();
    }
    for (K_RulerPane* ruler : {horizontalRuler_, verticalRuler_})
        if (ruler) ruler->SetViewRecord(viewRecord_);
}

void K_EditorWindow::FreeOwnPanes() {
    // Panes the document set aside from the window (another editor took it over) are the
    // document's to free; the others go now, before the controller they point at.
    K_Pane* panes[] = {view_, horizontalRuler_, verticalRuler_, blankPane_, strip_};
    // Before placement a pane has no owner window yet, so panesPlaced_ is what tells "not placed
    // so far" from "set aside by the document". Without it, panes of a window that was never shown
    // would be leaked.
    for (K_Pane* pane : panes)
        if (pane && (!panesPlaced_ || pane->OwnerWindow())) pane->Destroy();
    // The pointers are cleared for panes left alive as well, since this window must not reach them
    // any more.
    view_ = nullptr;
    viewRecord_ = nullptr;
    horizontalRuler_ = verticalRuler_ = nullptr;
    blankPane_ = nullptr;
    strip_ = nullptr;
    FreeViewRulerMarks();
}

// Returns a bare view or null; MakeOwnPanes initialises it and attaches the window, so a
// replacement must not do so itself.
K_EditView* K_EditorWindow::CreateView() {
    return new (std::nothrow) K_EditView;
}

void K_EditorWindow::AddOwnPanesToWindow() {
    K_Window* window = MakeWindow(Kind());
    if (!window) return;
    // The scale is set before the panes join the window, so they enter it with the current zoom.
    ApplyZoomToPanes(0);
    K_Pane* panes[] = {horizontalRuler_, verticalRuler_, blankPane_, strip_, view_};
    for (K_Pane* pane : panes)
        AddOnce(window, pane);
    // The strip lies over the view's lower left corner, above its scroll bar.
    if (strip_ && strip_->GetHwnd()) {
        // With the no-move and no-size flags the zeros are ignored and only the stacking order
        // changes.
        SetWindowPos(static_cast<HWND>(strip_->GetHwnd()), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        strip_->Invalidate();
    }
    // From here on FreeOwnPanes spares panes that have no owner window.
    panesPlaced_ = true;
    ConfigureRulers();
}

// The argument is unused: the rulers take their scale from zoomTicks_ and the view takes the
// current zoom factor, so both kinds of pane follow the window's own zoom state.
void K_EditorWindow::ApplyZoomToPanes(std::int32_t) {
    for (K_RulerPane* ruler : {horizontalRuler_, verticalRuler_})
        if (ruler) ruler->CopyScaleFrom(zoomTicks_);
    if (view_) view_->SetZoom(ZoomFactor());
}

// Brings both rulers in line with the view record's direction, then hands them the window's guide
// list. Does nothing unless both rulers exist. The same list goes to each ruler, and the origins
// are shown last, once the axes are settled.
void K_EditorWindow::ConfigureRulers() {
    if (!horizontalRuler_ || !verticalRuler_) return;
    const RulerSetup setup = RulerSetupOf(viewRecord_);
    horizontalRuler_->SetAxis(setup.axes.horizontal);
    horizontalRuler_->SetFlipMode(setup.horizontalFlip);
    verticalRuler_->SetAxis(setup.axes.vertical);
    verticalRuler_->SetFlipMode(setup.verticalFlip);
    for (K_RulerPane* ruler : {horizontalRuler_, verticalRuler_}) {
        ruler->SetGuideList(guideList_);
        ruler->RefreshGuides();
    }
    ShowRulerOrigins();
}

void K_EditorWindow::ShowRulerOrigins() {
    K_InfoPalette* palette = InfoPalette();
    if (!palette || !horizontalRuler_ || !verticalRuler_) return;
    const auto origin = [](const K_RulerPane* ruler) {
        // A ruler without an origin record counts as having its origin at 0.
        return ruler->OriginRecord() ? ruler->OriginRecord()->OriginH() : 0;
    };
    palette->SetOrigins(origin(horizontalRuler_), origin(verticalRuler_));
}

// The smallest ruler step along each direction, with one whole unit standing in for a missing
// ruler. Both pointers must be valid, as they are written unconditionally.
void K_EditorWindow::RulerSteps(Fixed* h, Fixed* v) const {
    *h = horizontalRuler_ ? horizontalRuler_->MinorStep() : kFixedOne;
    *v = verticalRuler_ ? verticalRuler_->MinorStep() : kFixedOne;
}

namespace {

// A ruler's value at the pixel a view-plane coordinate lies on, its indicator shown there;
// the coordinate itself unless the ruler snaps.
Fixed SnapAlongRuler(K_RulerPane* ruler, Fixed coordinate) {
    if (!ruler) return coordinate;
    std::int32_t pixel = ruler->Ticks().ValueToPixel(coordinate, kRulerAbsolute);
    // Called even when snapping is off, because it also moves the ruler's indicator; the flag
    // below only chooses which value is returned.
    const Fixed snapped = ruler->TrackPointer(&pixel, kIndicatorShown);
    return ruler->Flags(kRulerSnapFlag) ? snapped : coordinate;
}

}  // namespace

// Lengths are fitted before scrolling, so the scroll to the view's world origin works on rulers of
// their current size. The values ScrollToValue returns are not needed here, unlike in
// SyncViewToRulers.
void K_EditorWindow::FitRulersToView() {
    if (!horizontalRuler_ || !verticalRuler_ || !view_) return;
    const FixedPoint2 origin = view_->Mapping().worldOrigin;
    horizontalRuler_->FitLength();
    verticalRuler_->FitLength();
    horizontalRuler_->ScrollToValue(origin.x);
    verticalRuler_->ScrollToValue(origin.y);
}

FixedPoint2 K_EditorWindow::SnapToRulers(const FixedPoint2& point) {
    return FixedPoint2{SnapAlongRuler(horizontalRuler_, point.x),
                       SnapAlongRuler(verticalRuler_, point.y)};
}

// The horizontal ruler answers for both, since ShowPreferenceState gives the two the same snap
// flag.
bool K_EditorWindow::RulersSnap() const {
    return horizontalRuler_ && horizontalRuler_->Flags(kRulerSnapFlag);
}

void K_EditorWindow::ShowInfoValues(const InfoRecord& record) {
    if (K_InfoPalette* palette = InfoPalette()) palette->UpdateValues(record);
}

// Tracks each ruler again at the pixel it already holds, but without kIndicatorShown, then sends
// the info palette an otherwise default record with force set.
void K_EditorWindow::ShowRulerPointerInfo() {
    for (K_RulerPane* ruler : {horizontalRuler_, verticalRuler_}) {
        if (!ruler) continue;
        // A local copy is needed because TrackPointer takes the pixel by address.
        std::int32_t pixel = ruler->PointerPixel();
        ruler->TrackPointer(&pixel, 0);
    }
    InfoRecord cleared;
    cleared.force = 1;
    ShowInfoValues(cleared);
}

void K_EditorWindow::SetInfoLayout(const std::vector<std::int16_t>& layout) {
    if (K_InfoPalette* palette = InfoPalette()) palette->SetLayout(layout);
}

// Collects the values now on screen so that ApplyEditorPreferences can compare them with the
// preferences. Ruler values are read from the horizontal ruler alone, because ShowPreferenceState
// writes the same ones to both. False leaves the state untouched.
bool K_EditorWindow::ReadPreferenceState(EditorPreferenceState* state) const {
    if (!horizontalRuler_ || !verticalRuler_ || !view_) return false;
    state->background = view_->Mapping().background;
    state->grid = view_->GridColour();
    state->ruler = horizontalRuler_->LineColour();
    state->depth = horizontalRuler_->MarkColour(kRulerMarkRange);
    state->guide = horizontalRuler_->MarkColour(kRulerMarkGuide);
    state->origin = horizontalRuler_->MarkColour(kRulerMarkOrigin);
    state->snaps = horizontalRuler_->Flags(kRulerSnapFlag) != 0;
    state->viewFlags = view_->ViewFlags();
    state->coordinateMode = view_->CoordinateMode();
    // The mask keeps only the feature bits, leaving out others such as snapping, so the byte can
    // be compared with the one built from the aid flags.
    state->rulerFeatures = static_cast<std::uint8_t>(horizontalRuler_->Flags(kRulerSetFeatures));
    return true;
}

// Writes a state to the panes and is the counterpart of ReadPreferenceState. It uses the view and
// both rulers without testing them, so it may be called only when all three exist, which a true
// result from ReadPreferenceState establishes.
void K_EditorWindow::ShowPreferenceState(const EditorPreferenceState& state, bool designWindow) {
    view_->SetBackgroundColour(state.background);
    view_->SetGridColour(state.grid);
    view_->SetViewFlags(state.viewFlags);
    // Done only on a real change, so an unrelated preference does not reset the info fields.
    if (state.coordinateMode != view_->CoordinateMode()) {
        view_->SetCoordinateMode(state.coordinateMode);
        view_->ShowInfoFields(1);
    }
    for (K_RulerPane* ruler : {horizontalRuler_, verticalRuler_}) {
        ruler->SetBackColour(state.background);
        ruler->SetLineColour(state.ruler);
        // Other windows keep the range colour they have, matching the design-only rule in
        // ApplyEditorPreferences.
        if (designWindow) ruler->SetMarkColour(state.depth, kRulerMarkRange);
        ruler->SetMarkColour(state.guide, kRulerMarkGuide);
        ruler->SetMarkColour(state.origin, kRulerMarkOrigin);
        ruler->SetFlags(state.snaps ? 1 : 0, kRulerSnapFlag);
        ruler->SetFlags(state.rulerFeatures, kRulerSetFeatures);
    }
}

void K_EditorWindow::TakeDefaultObjectColour(const RgbColor& colour) {
    // The cast gives null both when there is no such part and when it has another type, so one
    // test covers the two cases.
    if (auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind))) {
        bar->SetColor(colour);
        if (bar->GetHwnd()) bar->Update(kUpdateFull);
    }
}

// Acts on the bits ApplyEditorPreferences returns. They are tested separately, so a combined mark
// of 3 redraws the view and both rulers without a relayout.
void K_EditorWindow::RedrawForPreferences(std::int32_t mark) {
    const auto redraw = [](K_Pane* pane) {
        if (pane && pane->GetHwnd()) pane->Update(kUpdateFull);
    };
    if (mark & kPreferRedrawView) redraw(view_);
    if (mark & kPreferRedrawRulers) {
        redraw(horizontalRuler_);
        redraw(verticalRuler_);
    }
    if (!(mark & kPreferRelayout)) return;
    // Setting the zoom to its current value re-applies it; the panes are laid out afterwards,
    // against the refreshed scale.
    SetZoom(ZoomFactor(), 1);
    K_Pane* panes[] = {horizontalRuler_, verticalRuler_, blankPane_, view_};
    for (K_Pane* pane : panes)
        if (pane && pane->GetHwnd()) pane->Relayout();
}

// Scrolls the view when a drag on a ruler asks for it. The point arrives in the ruler's client
// coordinates and is converted to the view's before ScrollBy sees it, so both panes need a real
// window handle.
void K_EditorWindow::ScrollView(K_RulerPane* ruler, std::int32_t h, std::int32_t v) {
    if (!ruler || !view_ || !ruler->GetHwnd() || !view_->GetHwnd()) return;
    HWND viewHwnd = static_cast<HWND>(view_->GetHwnd());
    POINT at{h, v};
    MapWindowPoints(static_cast<HWND>(ruler->GetHwnd()), viewHwnd, &at, 1);
    // Across the ruler the place counts as inside the view: only the ruler's axis scrolls.
    RECT client{};
    GetClientRect(viewHwnd, &client);
    // In a view 400 wide and 300 high, a vertical ruler fixes x at 200 and a horizontal one fixes
    // y at 150, so only the other coordinate can lie outside the view.
    if (ruler->Orientation() == kRulerVertical)
        at.x = client.right / 2;
    else
        at.y = client.bottom / 2;
    // Paints at once after a scroll instead of waiting for the next paint message, which keeps the
    // view in step with the drag.
    if (view_->ScrollBy(at.x, at.y)) UpdateWindow(viewHwnd);
}

void K_EditorWindow::ShowRulerDrag(std::int32_t pixel, std::int32_t orientation,
                                   std::int32_t mode) {
    if (view_ && view_->GetHwnd()) view_->DrawTrackLine(pixel, orientation, mode);
}

// Scrolls the rulers to the given origin and passes their ticks, guides and origin marks to the
// view, so that its grid and guide lines agree with them. On return h and v hold the values the
// rulers actually scrolled to; they stay unchanged if a pane is missing.
void K_EditorWindow::SyncViewToRulers(Fixed* h, Fixed* v) {
    if (!horizontalRuler_ || !verticalRuler_ || !view_) return;
    *h = horizontalRuler_->ScrollToValue(*h);
    *v = verticalRuler_->ScrollToValue(*v);
    // Made on first use and kept for later drawings; FreeOwnPanes releases it. If it cannot be
    // made, the rulers have still been scrolled but the view gets no new marks.
    if (!viewMarks_) viewMarks_ = NewViewRulerMarks();
    if (!viewMarks_) return;
    const K_RulerPane* rulers[2] = {horizontalRuler_, verticalRuler_};
    // Slot 0 holds the horizontal ruler's marks and slot 1 the vertical one's; the view calls
    // below rely on that order.
    for (std::int32_t i = 0; i < 2; ++i)
        CollectRulerMarks(rulers[i]->Ticks(), rulers[i]->Axis(), guideList_,
                          rulers[i]->OriginRecord(), i, viewMarks_);
    view_->SetTickLists(viewMarks_->ticks[0], viewMarks_->ticks[1]);
    // The origins are passed by address inside viewMarks_, which is why the marks are held by the
    // window and not in a local.
    view_->SetGuideMarks(viewMarks_->guides[0], &viewMarks_->origins[0], viewMarks_->guides[1],
                         &viewMarks_->origins[1]);
}

// Refreshes the ticks and marks from the view's current world origin before it draws. A view that
// is not this window's own is ignored.
void K_EditorWindow::PrepareViewDrawing(K_EditView* view) {
    if (view != view_ || !view_) return;
    ViewPaneMapping& mapping = view_->Mapping();
    Fixed h = mapping.worldOrigin.x;
    Fixed v = mapping.worldOrigin.y;
    SyncViewToRulers(&h, &v);
}

// The counterpart of PrepareViewDrawing after drawing: the rulers are brought up to date, and so
// is the strip, which lies over the view and could otherwise be painted over.
void K_EditorWindow::ViewDrawn(K_EditView* view) {
    if (view != view_ || !view_) return;
    K_Pane* panes[] = {horizontalRuler_, verticalRuler_, strip_};
    for (K_Pane* pane : panes)
        if (pane && pane->GetHwnd()) pane->Update(kUpdateFull);
}

// Rulers and info palette get the same format, so a position reads alike in both places.
void K_EditorWindow::SetRulerFormats(const NumberFormat& format) {
    for (K_RulerPane* ruler : {horizontalRuler_, verticalRuler_})
        if (ruler) ruler->SetNumberFormat(format);
    if (K_InfoPalette* palette = InfoPalette()) palette->SetNumberFormat(format);
}

void K_EditorWindow::AlertZoomBeyondTable() {
    PlayAlertBeep(1);
}

// Gathers the frames as they are now; a pane that does not exist leaves its entry at the default.
EditorPaneFrames K_EditorWindow::CurrentPaneFrames() const {
    EditorPaneFrames frames;
    if (horizontalRuler_) frames.horizontalRuler = horizontalRuler_->Frame();
    if (verticalRuler_) frames.verticalRuler = verticalRuler_->Frame();
    if (K_PalettePane* main = PalettePane(kMainPalettePaneKind)) frames.mainPalette = main->Frame();
    // The width of the arrow button on a horizontal scroll bar, as the system currently draws it.
    frames.scrollArrow = GetSystemMetrics(SM_CXHSCROLL);
    return frames;
}

// ---- the shared parts -----------------------------------------------------------------------

K_Object* K_EditorWindow::MakeSharedPane(std::int32_t kind) {
    switch (kind) {
        case kMainPalettePaneKind:
        case kShadingPalettePaneKind:
        case kReturnPalettePaneKind:
        case kOpacityPalettePaneKind:
        case kProfilePalettePaneKind: {
            auto* pane = new (std::nothrow) K_PalettePane;
            if (!pane) return nullptr;
            pane->Init(0);
            // The main pane gets a placement without an anchor at once; PlacePanes later sets the
            // placement of each pane in the window kind's plan.
            if (kind == kMainPalettePaneKind) pane->SetPlacement(nullptr, 5);
            return pane;
        }
        case kLayerListKind: {
            auto* pane = new (std::nothrow) K_LayerListPane;
            if (pane) pane->Init(0);
            return pane;
        }
        case kColourBarKind: {
            auto* bar = new (std::nothrow) K_ColorBarPane;
            if (bar) bar->Init(0);
            return bar;
        }
        case kInfoPaletteKind: {
            auto* palette = new (std::nothrow) K_InfoPalette;
            if (palette) palette->Init(0);
            return palette;
        }
        default:
            // The slice list (26) is the tumble window's own, made with the window.
            return nullptr;
    }
}

void K_EditorWindow::BindColourBar() {
    auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind));
    // The second argument is null when the next handler is not a scene host.
    if (bar) bar->AttachSceneHostDefaults(this, dynamic_cast<K_SceneHost*>(NextHandler()));
    // The info palette follows the active window as the colour bar does.
    if (K_InfoPalette* palette = InfoPalette()) palette->SetWindow(this);
}

// Undoes the bindings of BindColourBar and BindLayerList so that shared panes do not keep pointing
// at this window. Each is released only if it still names this window, because another editor may
// have bound itself since and must keep its hold.
void K_EditorWindow::LetBoundPanesGo() {
    auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind));
    if (bar && bar->Owner() == this) bar->SetOwner(nullptr);
    K_InfoPalette* palette = InfoPalette();
    if (palette && palette->Window() == this) palette->SetWindow(nullptr);
    if (layerList_ && layerList_->Context() == this) layerList_->SetContext(nullptr);
}

K_InfoPalette* K_EditorWindow::InfoPalette() const {
    return dynamic_cast<K_InfoPalette*>(SharedPart(kInfoPaletteKind));
}

RgbColor K_EditorWindow::CurrentColour() const {
    auto* bar = dynamic_cast<K_ColorBarPane*>(SharedPart(kColourBarKind));
    // Without a colour bar the answer is a default-constructed colour, which callers cannot tell
    // from a chosen one.
    return bar ? bar->GetColor() : RgbColor{};
}

K_PalettePane* K_EditorWindow::PalettePane(std::int32_t kind) const {
    return dynamic_cast<K_PalettePane*>(SharedPart(kind));
}

K_LayerListPane* K_EditorWindow::LayerListOf(K_Object* part) {
    return dynamic_cast<K_LayerListPane*>(part);
}

// Needs layerList_ to be set, since it is used without a test.
void K_EditorWindow::BindLayerList() {
    auto* document = dynamic_cast<K_Document*>(NextHandler());
    // Rows are loaded only into an empty list, so binding another window to a filled list changes
    // its context and leaves the rows alone.
    if (layerList_->RowCount() == 0 && document && document->Layers())
        layerList_->SetRows(document->Layers(), false);
    layerList_->SetContext(this);
}

void K_EditorWindow::DeleteSelectedLayerRow() {
    if (layerList_) layerList_->DeleteSelectedRow();
}

// Lays out the shared palettes for this window's kind. The document is asked for the palette
// window first and for the layer window later, in each case before WindowOfKind looks it up.
// Without a document above it, the window does nothing.
void K_EditorWindow::PlacePanes() {
    K_Controller* document = Upward();
    if (!document) return;
    document->CreatePane(this, kOpenPaletteFrameKind);
    const PalettePlan plan = PalettePlanOf(Kind());
    for (const PaletteSlot& slot : plan.slots) {
        auto* pane = dynamic_cast<K_PalettePane*>(PlacedPane(slot.kind));
        K_Pane* anchor = PlacedPane(slot.anchor);
        // The fallback is tried only when the preferred anchor is absent; a fallback of 0 means
        // there is none, and the pane is then placed with a null anchor.
        if (!anchor && slot.fallback) anchor = PlacedPane(slot.fallback);
        if (pane) pane->SetPlacement(anchor, slot.placement);
    }
    if (K_Window* palettes = WindowOfKind(kPaletteWindowKind)) {
        std::vector<K_Pane*> shown;
        for (std::int32_t kind : plan.shown)
            shown.push_back(PlacedPane(kind));
        // The window gets its set of panes before it is first shown, so panes of another editor
        // kind do not appear for a moment.
        palettes->ShowOnlyPanes(shown);
        if (!palettes->IsVisible()) palettes->Show();
    }
    document->CreatePane(this, kOpenLayerWindowKind);
    AddOnce(WindowOfKind(kLayerWindowKind), PlacedPane(plan.list));
}

// Kind 0 stands for "no pane" in the plans. The layer list comes from the window's own pointer and
// the rest from the shared parts, so callers need not know the difference.
K_Pane* K_EditorWindow::PlacedPane(std::int32_t kind) const {
    if (kind == 0) return nullptr;
    if (kind == kLayerListKind) return layerList_;
    return dynamic_cast<K_Pane*>(SharedPart(kind));
}

// ---- the view -------------------------------------------------------------------------------

void K_EditorWindow::CancelDragInView() {
    if (view_) view_->CancelDrag();
}

void K_EditorWindow::ShowDefaultInfoFields() {
    if (view_) view_->ShowInfoFields(1);
}

std::int32_t K_EditorWindow::HasSelection() {
    return view_ ? view_->HasSelection() : 0;
}

std::int32_t K_EditorWindow::SelectionFlags() {
    return view_ ? view_->SelectionFlags() : 0;
}

void K_EditorWindow::EditAnchorUrl() {
    if (view_) view_->EditAnchorUrl();
}

std::int32_t K_EditorWindow::CanEditAnchorUrl() {
    return view_ ? view_->CanEditAnchorUrl() : 0;
}

void K_EditorWindow::ViewCommand() {
    if (view_) view_->EditTextLabel();
}

std::int32_t K_EditorWindow::CanViewCommand() {
    return view_ ? view_->CanEditTextLabel() : 0;
}

void K_EditorWindow::ShowObjectProperties() {
    if (view_) view_->ShowObjectProperties();
}

std::int32_t K_EditorWindow::ViewExportPicture(K_Stream* writer, std::int32_t exportKind) {
    // -1 reports that there is no view to export; with a view, its own result is passed on.
    return view_ ? view_->ExportPicture(writer, exportKind) : -1;
}

// The layer chosen in the list wins; currentLayer_ is used when there is no list or the list
// yields no layer.
K_Layer* K_EditorWindow::CurrentLayer() const {
    if (K_Layer* chosen = layerList_ ? GetLayerOfWindow(layerList_) : nullptr) return chosen;
    return currentLayer_;
}

// Answers 1 when this window's view took the command; otherwise the result of the design window it
// was passed to, or 0.
std::int32_t K_EditorWindow::LayerCommandInView(K_Layer* layer, std::int32_t command) {
    if (view_ && view_->LayerCommand(layer, command) != 0) return 1;
    // A view that holds no world (the surface editor's) leaves the moves and the flag changes to
    // a design window of the document: the selection they change is the design views'.  Not a
    // deletion: the editor of a deleted object closes, and this window would go under its own
    // command.
    if (command == kLayerCommandDelete) return 0;
    auto* document = dynamic_cast<K_SceneHost*>(Upward());
    auto* design =
        document ? dynamic_cast<K_EditorWindow*>(document->FindChildController(kDesignEditorKind))
                 : nullptr;
    // Comparing with this keeps a design window whose view declined the command from calling
    // itself without end.
    return design && design != this ? design->LayerCommandInView(layer, command) : 0;
}

void K_EditorWindow::SetShading(std::int32_t mode) {
    if (view_) view_->SetShading(mode);
}

void K_EditorWindow::GroupInView(std::int32_t group) {
    if (view_) view_->Group(group);
}

void K_EditorWindow::SelectAllInView(std::int32_t mode) {
    if (view_) view_->SelectAll(mode);
}

void K_EditorWindow::LockOrHideInView(std::int32_t which, std::int32_t modifiers,
                                      std::int32_t flag) {
    if (view_) view_->SetLockOrHide(which, modifiers, flag);
}

void K_EditorWindow::ResetTransformInView(std::int32_t tool) {
    if (view_) view_->ResetTransform(tool);
}

// The first argument is ignored; only the opacity reaches the view.
void K_EditorWindow::SetOpacityInView(std::int32_t, std::int32_t opacity) {
    if (view_) view_->SetOpacity(opacity);
}

void K_EditorWindow::ClearHandleShownFlag() {
    if (view_) view_->ForgetShownMark();
}

void K_EditorWindow::ShowInPalettePane(std::int32_t kind, K_ButtonGroup* group) {
    K_PalettePane* pane = PalettePane(kind);
    // A group already shown is left alone, which avoids a needless relayout and redraw.
    if (!pane || !group || pane->ButtonGroup() == group) return;
    // The group shown before belongs to the document under its own kind.
    pane->TakeButtonGroup();
    pane->SetButtonGroup(group);
    // A pane not yet in a window keeps the new group but is neither laid out nor drawn here.
    if (pane->OwnerWindow()) {
        pane->Relayout();
        pane->Update(kUpdateFull);
    }
}
