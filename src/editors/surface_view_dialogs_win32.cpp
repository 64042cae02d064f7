// K_SurfaceView: the anchor URL prompt, the Text page of the Object Properties dialog and the
// Surface Properties dialog on the selected surface or single feature, and the bottom strips that
// show the anchor and the label of what lies under the cursor.  None of these makes an undo step;
// each edit marks the document changed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app/controller.h"
#include "app/scene_host.h"
#include "core/array.h"
#include "design/editor_window.h"
#include "design/info_strips.h"
#include "draw/port_win32.h"
#include "editors/object_properties_dialog.h"
#include "editors/surface_edit_rules.h"
#include "editors/surface_popup_menu.h"
#include "editors/surface_view.h"
#include "editors/surface_view_rules.h"
#include "model/attachment.h"
#include "model/edit_target.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "quake/surface_properties_dialog.h"
#include "ui/dialog.h"

namespace {

constexpr std::int32_t kSurfacePropertiesTab = 1;

// The array holds untyped pointers and the cast is unchecked, so `i` must be in range and the list
// must hold nothing but features.
K_EditableFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_EditableFeature*>(list->PointerAt(i));
}

}  // namespace

// ---- anchors, texts, alignment ----------------------------------------------------------------

std::int32_t K_SurfaceView::CanEditAnchorUrl() {
    // Yields 1 when the surface itself is selected or when exactly one feature is, and 0 without a
    // selection list. EditAnchorUrl does not repeat this test; it also copes with several
    // features.
    return CanEditSelectionAnchor(SelectionList(), surfaceSelected_);
}

std::int32_t K_SurfaceView::CanEditTextLabel() {
    return CanEditAnchorUrl();
}

// Runs the same prompt for the surface or for the selected features. The document is marked
// changed only when an anchor really was set, so cancelling or accepting the same text leaves it
// as it was.
void K_SurfaceView::EditAnchorUrl() {
    K_Array* selection = SelectionList();
    if (!selection || !surface_) return;
    if (surfaceSelected_) {
        std::vector<char> text = AnchorTextOf(static_cast<K_Surface*>(surface_));
        // The prompt writes into `text`, so a copy is kept to tell an accepted but unchanged
        // anchor from a new one.
        const std::vector<char> before = text;
        if (!RunAnchorPrompt("Anchor URL", "Anchor URL:", &text) || text == before) return;
        surface_->SetAnchor(text.data());
        MarkDocumentChanged();
        return;
    }
    // With one feature the prompt starts from its anchor. With several it starts empty, since
    // their anchors may differ, and the accepted text goes to each of them that can take one.
    std::vector<char> text{'\0'};
    if (selection->Count() == 1) text = AnchorTextOf(FeatureAt(selection, 0));
    if (!RunAnchorPrompt("Anchor URL", "Anchor URL:", &text)) return;
    if (SetSelectedFeatureAnchors(selection, text)) MarkDocumentChanged();
}

void K_SurfaceView::MarkDocumentChanged() {
    if (K_Controller* window = Window()) window->SetModified(1);
}

void K_SurfaceView::EditTextLabel() {
    EditText();
}

void K_SurfaceView::EditText() {
    EditAttachmentsAt(kTextPage);
}

// The dialog edits a separate target loaded from the selection. That target is null for zero or
// several features, and then no dialog opens. The target belongs to this method and is freed on
// both outcomes of the dialog.
void K_SurfaceView::EditAttachmentsAt(std::int32_t page) {
    K_Array* selection = SelectionList();
    if (!selection || !surface_) return;
    K_EditTarget* target = NewSelectionEditTarget(surface_, selection, surfaceSelected_, false);
    if (!target) return;
    // The leading :: is needed: the class has a member of the same name that takes no arguments
    // and would hide the free function.
    if (::ShowObjectProperties(target, page) == 1) MarkDocumentChanged();
    target->Free();
}

// Returns null when memory runs out, so the caller has to check before using the menu.
K_SurfacePopupMenu* K_SurfaceView::BuildPopupMenu() {
    auto* menu = new (std::nothrow) K_SurfacePopupMenu;
    if (menu) menu->Build(this);
    return menu;
}

void K_SurfaceView::ShowObjectProperties() {
    EditTextureMapping();
}

void K_SurfaceView::EditTextureMapping() {
    K_Array* selection = SelectionList();
    if (!selection || !surface_) return;
    // The last argument also loads the Quake texture alignment, which EditAttachmentsAt leaves
    // out.
    K_EditTarget* target = NewSelectionEditTarget(surface_, selection, surfaceSelected_, true);
    if (!target) return;
    K_SurfacePropertiesDialog::Run(target, kSurfacePropertiesTab, Document());
    // The alignment lives in the target while the dialog runs, so it must be copied back to the
    // surface or feature before the target is freed.
    ReturnTargetAlignment(target);
    target->Free();
}

// The document is the window's next handler; the checked cast gives null when there is no window
// or the handler is of another type.
K_SceneHost* K_SurfaceView::Document() const {
    K_Controller* window = Window();
    return window ? dynamic_cast<K_SceneHost*>(window->NextHandler()) : nullptr;
}

// ---- the strips -------------------------------------------------------------------------------

IntRect K_SurfaceView::StripRect() const {
    return InfoStripRect(content_, GetSystemMetrics(SM_CXHSCROLL));
}

void K_SurfaceView::DrawStrip(const char* text) {
    // Counted before the window test, so it counts requests to draw, including those made while no
    // window exists.
    ++strips_.drawCount;
    if (!GetHwnd()) return;
    // A refresh comes inside the view's drawing pass, which goes on drawing through the same
    // port and copies it to the screen: only a strip drawn on its own ends its drawing.
    const bool ownDrawing = gCurrentPane != this;
    if (ownDrawing) BeginPaneDrawing();
    if (GetCurrentPort()) {
        SetPenMode(kPenModeCopy);
        SetPenPattern(1);
        DrawInfoStrip(StripRect(), text, PortDepth());
    }
    if (ownDrawing) EndPaneDrawing();
}

// The scroll offset turns a pane point into a point of the scrolled picture: h 10 with scrollH 200
// probes 210. Without a surface `*kind` is not written, so callers set it first.
const void* K_SurfaceView::ProbeItem(std::int32_t h, std::int32_t v, std::int32_t* kind) {
    if (!surface_) return nullptr;
    return SurfaceItemAt(surface_, IntPoint{h + Mapping().scrollH, v + Mapping().scrollV}, kind);
}

void K_SurfaceView::ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    std::int32_t kind = 0;
    const void* item = refresh ? strips_.anchorItem : ProbeItem(h, v, &kind);
    if (refresh) kind = strips_.itemKind;
    // While the cursor stays on one item, or stays on none, nothing is redrawn; only a refresh
    // forces it.
    if (item == strips_.anchorItem && !refresh) return;
    const std::vector<char> text = AnchorStripText(surface_, item);
    // The stored copy is cut to the size of its buffer, while the strip is drawn from the full
    // text.
    std::snprintf(strips_.anchorText, sizeof strips_.anchorText, "%s", text.data());
    DrawStrip(text.data());
    strips_.anchorItem = item;
    strips_.itemKind = kind;
}

void K_SurfaceView::ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    std::int32_t kind = 0;
    const void* item = refresh ? strips_.labelItem : ProbeItem(h, v, &kind);
    // itemKind is shared with ShowAnchorStrip. A refresh does not probe, so it reuses the kind
    // stored last by either strip.
    if (refresh) kind = strips_.itemKind;
    if (item == strips_.labelItem && !refresh) return;
    char text[sizeof strips_.labelText] = {};
    if (surface_) LabelStripText(surface_, item, text, sizeof text);
    std::snprintf(strips_.labelText, sizeof strips_.labelText, "%s", text);
    DrawStrip(text);
    strips_.labelItem = item;
    strips_.itemKind = kind;
}

void K_SurfaceView::ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    // The object under the point: the edited object wherever the surface's face is.
    std::int32_t kind = 0;
    const void* probed = refresh ? strips_.objectItem : ProbeItem(h, v, &kind);
    // Features and bare face both stand for the edited object, so moving between them counts as no
    // change and draws nothing.
    const void* object = probed ? static_cast<const void*>(object_) : nullptr;
    if (object == strips_.objectItem && !refresh) return;
    DrawStrip("");
    strips_.objectItem = object;
}
