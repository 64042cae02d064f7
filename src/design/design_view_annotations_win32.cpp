// K_DesignView: the strips that name the object under the pointer, the anchor URL of the
// selection and the Quake object properties of one selected object.
#include <windows.h>

#include <vector>

#include "app/document.h"
#include "app/document_editor.h"
#include "core/array.h"
#include "design/anchor_editing.h"
#include "design/design_view.h"
#include "design/editor_window.h"
#include "model/edit_target.h"
#include "model/object_node.h"
#include "ui/dialog.h"

namespace {

constexpr std::int32_t kObjectPropertiesPage = 1;

}  // namespace

void K_DesignView::ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    ShowStrip(kAnchorStrip, h, v, refresh);
}

void K_DesignView::ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    ShowStrip(kLabelStrip, h, v, refresh);
}

void K_DesignView::ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    ShowStrip(kStatusStrip, h, v, refresh);
}

// The subject comes from one of two places: a refresh draws again the object recorded for this
// strip, while a mouse move looks up the object under the pane point. SetSubject comes last, so
// the recorded subject is the one whose text was drawn.
void K_DesignView::ShowStrip(InfoStripKind strip, std::int32_t h, std::int32_t v,
                             std::int32_t refresh) {
    if (!record_ || !world_) return;
    K_ObjectNode* object = nullptr;
    if (refresh) {
        object = static_cast<K_ObjectNode*>(const_cast<void*>(strips_.Subject(strip)));
    } else {
        IntPoint at = ToWorldPixels(h, v);
        object = world_->FindAtPoint(&at, record_, nullptr, 4);
        // Empty space stands for the world, so leaving an object gives the strip a new subject
        // instead of none.
        if (!object) object = world_;
    }
    if (!strips_.NeedsDrawing(strip, object, refresh)) return;
    char text[kStripTextSize] = {};
    switch (strip) {
        case kAnchorStrip:
            AnchorStripText(object, text);
            break;
        case kLabelStrip:
            // On a refresh the recorded subject can be null, so no attachments are asked of it.
            LabelStripText(object ? object->GetAttachments() : nullptr, text);
            break;
        default:
            StatusStripText(object, text);
            break;
    }
    // A refresh comes inside a drawing pass; a mouse move draws on its own.
    const bool ownDrawing = gCurrentPane != this;
    if (ownDrawing) BeginPaneDrawing();
    DrawInfoStrip(InfoStripRect(ContentRect(), GetSystemMetrics(SM_CXHSCROLL)), text, PortDepth());
    if (ownDrawing) EndPaneDrawing();
    strips_.SetSubject(strip, object);
}

void K_DesignView::EditAnchorUrl() {
    K_Controller* changed = document_;
    // Without a document the window's next handler is told of the change; with neither, null is
    // passed on.
    if (!changed && window_) changed = window_->NextHandler();
    EditSelectionAnchors(
        SelectionList(),
        [](std::vector<char>* text) { return RunAnchorPrompt("Anchor URL", "Anchor URL:", text); },
        changed);
}

// Exactly one selected object is needed: an empty selection and a selection of two both give 0.
std::int32_t K_DesignView::CanEditAnchorUrl() {
    const K_Array* selection = SelectionList();
    return selection && selection->Count() == 1 ? 1 : 0;
}

void K_DesignView::ShowObjectProperties() {
    const K_Array* selection = SelectionList();
    if (!selection || selection->Count() != 1 || !gObjectPropertiesRunner) return;
    auto* object = static_cast<K_ObjectNode*>(selection->PointerAt(0));
    if (!object) return;
    // The target is filled from the object before the runner gets it and freed as soon as the
    // runner returns, so the runner must be done with it by then. A failed allocation ends the
    // command without a dialog.
    auto* target = new (std::nothrow) K_ObjectEditTarget;
    if (!target) return;
    target->Init();
    target->LoadFromObject(object);
    gObjectPropertiesRunner(target, kObjectPropertiesPage, document_);
    target->Free();
}
