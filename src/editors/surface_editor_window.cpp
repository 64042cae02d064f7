// K_SurfaceEditorWindow: set-up and release, its palettes, title and tools, the edit menu's
// questions, and the commands and notices it routes; what it asks of its view and panes goes
// through the hooks of surface_editor_window_win32.cpp (nothing without windows).
#include "editors/surface_editor_window.h"

#include <new>

#include "app/document.h"
#include "core/array.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "editors/surface_edit_rules.h"
#include "model/editable_surface.h"
#include "model/model_object.h"
#include "model/view_record.h"

namespace {

// The pane kinds the window asks its document for, in its order.
constexpr std::int32_t kSurfacePartKinds[] = {
    kSurfaceReturnKind, kSurfaceOpacityKind, kSurfaceToolsKind, kLockHidePaletteKind,
    kShapePaletteKind,  kSurfaceShadingKind, kLayerListKind};

// The return palette's one button is as wide as two.
constexpr std::int32_t kReturnButtonWidth = 54;

// A failed allocation gives null instead of an exception, so Build runs only on a palette that
// exists and CreatePane hands the null on to whoever asked.
template <typename Palette>
Palette* BuiltPalette() {
    auto* palette = new (std::nothrow) Palette;
    if (palette) palette->Build(0);
    return palette;
}

// Null has two meanings here: the kind is not the surface editor's, or memory ran out. The window
// returned is constructed but not yet set up; Init does that.
K_DocumentEditor* MakeSurfaceEditor(std::int32_t kind) {
    if (kind != kSurfaceEditorKind) return nullptr;
    return new (std::nothrow) K_SurfaceEditorWindow;
}

}  // namespace

// Stores just the function's address; no window is made until the maker is called with the surface
// editor's kind.
void InstallSurfaceEditorMaker() {
    gSurfaceEditorMaker = MakeSurfaceEditor;
}

// ---- set-up and release ----------------------------------------------------------------------

std::int32_t K_SurfaceEditorWindow::Init(K_Object* owner) {
    // The base's result is kept and returned unchanged at the end; the steps below run whatever it
    // is.
    const std::int32_t result = K_EditorWindow::Init(owner);
    for (std::int32_t kind : kSurfacePartKinds) {
        // Each kind is requested once, in table order. A part that is missing or of another class
        // becomes null through the cast, which is why BindPalettes tests the pointers it keeps.
        // The lock/hide, shape and layer list kinds fall to the default case: they are taken, but
        // no pointer to them is stored here.
        K_Object* part = TakeSharedPart(kind);
        switch (kind) {
            case kSurfaceReturnKind:
                return_ = dynamic_cast<K_ToolPalette*>(part);
                SetReturnPalette(return_);
                break;
            case kSurfaceOpacityKind:
                opacity_ = dynamic_cast<K_RadioPalette*>(part);
                SetOpacityPalette(opacity_);
                break;
            case kSurfaceToolsKind:
                SetMainToolPalette(dynamic_cast<K_ToolPalette*>(part));
                break;
            case kSurfaceShadingKind:
                shading_ = dynamic_cast<K_RadioPalette*>(part);
                SetShadingPalette(shading_);
                break;
            default:
                break;
        }
    }
    // The list must exist before ViewShowsSurface runs, because that hook hands selection_ to the
    // view; made later, the view would have been given null.
    selection_ = NewArray(0, kPointerSize, 4);
    // The side asked for: the document hands view kind 7 (inner) or 8 (outer) over.
    ViewShowsSurface(ViewKind() == kSurfaceInnerView ? kSurfaceInnerView : kSurfaceOuterView);
    // Without an editable surface the colour bar keeps the colour it had.
    if (K_EditableSurface* surface = EditedSurface())
        ColourBarShows(surface->GetColour(kSideOuter));
    editMode_ = kSideBoth;
    return result;
}

// Cancels again although Free does so too, because a pending close holds a bare pointer to this
// editor and must not outlast it. A second cancel finds no entry and changes nothing. The
// selection list is owned, so it is destroyed here.
K_SurfaceEditorWindow::~K_SurfaceEditorWindow() {
    CancelPendingClose();
    if (selection_) selection_->Destroy();
}

void K_SurfaceEditorWindow::Free() {
    // The panes go first, the view with them: a notice on the way finds nothing to forget.
    closing_ = true;
    // This comes before the base's release, so that a close still waiting cannot call into an
    // editor that is being taken apart.
    CancelPendingClose();
    K_EditorWindow::Free();
}

// The flag overrides the answer without touching the current tool, so clearing it brings the
// user's tool back.
std::int32_t K_SurfaceEditorWindow::ViewTool() const {
    return forceSelect_ ? std::int32_t{kToolSelect} : K_EditorWindow::ViewTool();
}

// Sorts a freed address into two cases: the surface, its object or that object's owner, which ends
// the editor's work, or anything else, which is merely dropped from the selection and the view.
// The address is compared and passed on, not read through, at this level.
void K_SurfaceEditorWindow::FreeingElsewhere(const void* thing) {
    if (closing_ || surfaceLost_) return;
    const K_ModelObject* object = EditedObject();
    // The object's owner counts as well, so freeing the parent is treated like freeing the object
    // itself.
    const bool objectGone =
        object && (thing == object || thing == static_cast<const void*>(object->Owner()));
    // Surface() is tested first because a null address would otherwise match a missing surface.
    if (objectGone || (Surface() && thing == Surface())) {
        // The list is emptied and the pointers cleared before the view is told, so nothing it asks
        // for leads back to freed memory. If the surface alone went, the edited object stays set.
        // Setting surfaceLost_ before the hook makes any further free notice return at the top of
        // this method.
        if (selection_) selection_->SetCount(0);
        SetSurface(nullptr);
        if (objectGone) SetEditedObject(nullptr);
        surfaceLost_ = true;
        ViewLosesSurface();
        return;
    }
    // -1 stands both for no list and for an address that is not in it. The view is told in either
    // case, since it may hold a feature that is not selected.
    if (const std::int32_t at = selection_ ? selection_->FindPointer(thing) : -1; at >= 0)
        selection_->Delete(at);
    ViewLetsGoOf(thing);
}

// After the loss the editor answers to itself alone. This pairs with CloseForLostSurface, which
// names the editor as the object going away, so a document that looks for windows showing that
// object finds this one.
std::int32_t K_SurfaceEditorWindow::ShowsObject(K_Object* object) {
    if (!surfaceLost_) return K_EditorWindow::ShowsObject(object);
    return object == this ? 1 : 0;
}

void K_SurfaceEditorWindow::CloseForLostSurface() {
    if (!surfaceLost_) return;
    // The editor may be freed during this call, so nothing after it may use a member.
    if (K_Controller* document = Upward()) document->ObjectChanged(this, kObjectGoingAway);
}

// Null means either that there is no surface or that it is not an editable one; callers have to
// test for it.
K_EditableSurface* K_SurfaceEditorWindow::EditedSurface() const {
    return dynamic_cast<K_EditableSurface*>(Surface());
}

K_Object* K_SurfaceEditorWindow::CreatePane(K_Object* requester, std::int32_t kind) {
    switch (kind) {
        case kSurfaceToolsKind:
            return BuiltPalette<K_SurfaceToolPalette>();
        case kSurfaceShadingKind:
            return BuiltPalette<K_ShadingPalette>();
        case kSurfaceTransformKind:
            return BuiltPalette<K_SurfaceTransformPalette>();
        case kSurfaceReturnKind:
            return BuiltPalette<K_ReturnPalette>();
        case kSurfaceOpacityKind:
            return BuiltPalette<K_TransparencyPalette>();
        // These two kinds are refused here instead of being left to the default case, where the
        // base would be asked to make them.
        case 19:
        case 85:
            return nullptr;
        default:
            return K_EditorWindow::CreatePane(requester, kind);
    }
}

// ---- events, title, tools ---------------------------------------------------------------------

void K_SurfaceEditorWindow::BindPalettes() {
    // The return palette gets its target before it is shown in its pane. The shading palette is
    // bound like the opacity palette, but is given no pane here.
    if (return_) {
        return_->SetTarget(this);
        ShowInPalettePane(kReturnPalettePaneKind, return_);
        return_->SetButtonWidth(kReturnButtonWidth);
    }
    if (opacity_) opacity_->BindToWindow(this);
    if (shading_) shading_->BindToWindow(this);
    ShowInPalettePane(kOpacityPalettePaneKind, opacity_);
    ShowInPalettePane(kMainPalettePaneKind, MainToolPalette());
}

void K_SurfaceEditorWindow::WindowEvent(std::int32_t code) {
    const SurfaceEditorEventSteps steps = SurfaceEditorEventStepsOf(code);
    // Palettes are bound before the base sees the event; the tool choice or the new title follows
    // once the base is done.
    if (steps.bindPalettes) BindPalettes();
    K_EditorWindow::WindowEvent(code);
    if (steps.chooseTool) {
        // The current tool is reset first, then the main palette's chosen button is replayed as a
        // single click through ToolChosen. An event that chooses a tool does not also retitle,
        // even if both steps were set.
        SelectTool(0);
        if (K_ToolPalette* main = MainToolPalette())
            ToolChosen(main->FirstChosenCode(0), 0, kSingleClick);
    } else if (steps.retitleAndCentre) {
        SetTitle(nullptr);
        CentreViewOnSurface();
    }
}

void K_SurfaceEditorWindow::SetTitle(const char* text) {
    const ViewRecord* record = ViewRecordOfView();
    // The view's record decides the kind when there is one; ViewKind() is the fallback. The
    // caller's text is used only if that kind has no title of its own, so passing null asks for
    // the title to be worked out afresh.
    const std::int32_t kind = record ? std::int32_t{record->Kind()} : ViewKind();
    char title[64];
    K_Controller::SetTitle(SurfaceEditorTitle(kind, title, sizeof title) ? title : text);
}

void K_SurfaceEditorWindow::ToolChosen(std::int32_t code, std::int32_t modifiers,
                                       std::int32_t click) {
    // Side buttons end here and never reach the base, so they leave the current tool alone. The
    // test is >= 0 because side 0 (inner) is valid. Code 97 gives side 2: a double click moves the
    // selection to the outer side, a single click does nothing.
    if (const std::int32_t side = SideOfSideButton(code); side >= 0) {
        if (click == kDoubleClickKind) ViewMovesSelectionToSide(side);
        return;
    }
    K_EditorWindow::ToolChosen(code, modifiers, click);
    // Done after the base has handled the choice, so the drag is dropped with the polygon tool
    // already chosen.
    if (code == kToolPolygon) CancelViewDrag();
}

// ---- the edit menu's questions ----------------------------------------------------------------

std::int32_t K_SurfaceEditorWindow::HasSelection() {
    // A list that was never made counts as an empty selection.
    return selection_ && selection_->Count() > 0 ? 1 : 0;
}

std::int32_t K_SurfaceEditorWindow::CanPaste(K_Stream* stream) {
    return ClipboardHoldsFeatures(stream);
}

std::int32_t K_SurfaceEditorWindow::SelectionFlags() {
    return FeatureMenuFlags(selection_);
}

// ---- commands and notices ---------------------------------------------------------------------

void K_SurfaceEditorWindow::PassOn(std::int32_t kind, std::int32_t code, std::int32_t value) {
    // The document sees this window as sender, not the pane the command came from. Without a
    // document the command is dropped.
    if (K_Controller* document = Upward()) document->ReceiveCommand(this, kind, code, value);
}

K_Object* K_SurfaceEditorWindow::CurrentTexture() {
    K_Controller* document = Upward();
    return document ? document->SelectedTexture() : nullptr;
}

void K_SurfaceEditorWindow::TellObjectChanged(std::int32_t code) {
    if (K_Controller* document = Upward()) document->ObjectChanged(EditedObject(), code);
}

void K_SurfaceEditorWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                           std::int32_t value) {
    // The base handles the command first; the route then picks exactly one further action, and
    // kNone leaves it at the base's work.
    K_EditorWindow::ReceiveCommand(sender, kind, code, value);
    switch (SurfaceEditorRouteOf(kind, code)) {
        case SurfaceEditorRoute::kNone:
            return;
        case SurfaceEditorRoute::kPassOn:
            PassOn(kind, code, value);
            return;
        case SurfaceEditorRoute::kRedrawAndPassOn:
            RedrawView();
            PassOn(kind, code, value);
            return;
        case SurfaceEditorRoute::kDeleteLayer:
            // The document hears of the deletion only if the layer command reports a non-zero
            // result.
            if (HandleLayerCommand(CurrentLayer(), kLayerCommandDelete, kCodeLayers) != 0)
                PassOn(kind, code, value);
            return;
        case SurfaceEditorRoute::kRedrawAndTellObject:
            // Unlike PassOn, this sends no sender and replaces the code with kCodeObject; kind and
            // value go through as they came.
            RedrawView();
            if (K_Controller* document = Upward())
                document->ReceiveCommand(nullptr, kind, kCodeObject, value);
            return;
        case SurfaceEditorRoute::kTakeColour:
            ViewTakesColour();
            return;
        case SurfaceEditorRoute::kTakeTexture:
            ViewTakesTexture();
            return;
        case SurfaceEditorRoute::kRedraw:
            RedrawView();
            return;
        case SurfaceEditorRoute::kSelectTool:
            ToolChosen(kToolSelect, 0, kSingleClick);
            PressToolButton(0, 2);
            return;
    }
}

void K_SurfaceEditorWindow::Notice(K_Object* window, std::int32_t type, std::int32_t code,
                                   std::int32_t extra) {
    K_EditorWindow::Notice(window, type, code, extra);
    switch (SurfaceEditorNoticeActionOf(type, code, window == this)) {
        case SurfaceEditorNoticeAction::kNone:
            return;
        case SurfaceEditorNoticeAction::kResetZoom:
            // The view takes the zoom first. The change then goes through this window's own
            // ReceiveCommand with no sender, so it is routed like a command from a pane.
            ViewTakesZoom(ZoomFactor());
            ReceiveCommand(nullptr, kNoticeChange, kCodeZoomAndTools, 0);
            return;
        case SurfaceEditorNoticeAction::kRedraw:
            RedrawView();
            return;
    }
}
