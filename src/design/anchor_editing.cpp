// Editing the selection's anchor URLs.
#include "design/anchor_editing.h"

#include <cstring>
#include <string>

#include "app/controller.h"
#include "core/array.h"
#include "model/attachment.h"
#include "model/model_object.h"

namespace {

// The object's anchor text, and whether it has one.
bool AnchorOf(K_ModelObject* object, std::string* text) {
    const K_Array* anchor = object->HasAnchor() ? object->GetAnchorText() : nullptr;
    text->clear();
    if (!anchor) return false;
    if (anchor->Count() > 0)
        text->assign(static_cast<const char*>(anchor->Data()),
                     static_cast<std::size_t>(anchor->Count()));
    return true;
}

// Gives the object the text (an empty one removes every anchor it holds); 1 when its anchor
// changed.
std::int32_t SetAnchorOf(K_ModelObject* object, const std::string& text, K_Controller* document) {
    std::string before;
    const bool had = AnchorOf(object, &before);
    if (text.empty()) {
        if (!had) return 0;
        // Every '!url' goes, so that no older one shows through.
        std::int32_t count = 0;
        while (object->HasAnchor() && object->GetAttachments()->Count(&count)) {
            object->SetAnchor("");
            std::int32_t left = 0;
            if (!object->GetAttachments()->Count(&left) || left >= count) break;
        }
    } else {
        if (had && before == text) return 0;
        object->SetAnchor(text.c_str());
    }
    if (document) document->SetModified(1);
    return 1;
}

}  // namespace

std::int32_t PropagateAnchor(K_ModelObject* object, const char* newText, const char* oldText,
                             K_Controller* document) {
    if (!object) return 0;
    std::int32_t changed = 0;
    std::string anchor;
    // The anchor is compared whole: a child whose anchor only begins like the old one keeps it.
    if (!AnchorOf(object, &anchor) || anchor.empty() || anchor == (oldText ? oldText : ""))
        changed += SetAnchorOf(object, newText ? newText : "", document);
    for (std::int32_t i = 0; i < object->ChildCount(); ++i)
        changed += PropagateAnchor(object->ChildAt(i), newText, oldText, document);
    return changed;
}

std::int32_t EditSelectionAnchors(const K_Array* selection, const AnchorPrompt& prompt,
                                  K_Controller* document) {
    if (!selection || selection->Count() == 0 || !prompt) return 0;
    std::string start;
    if (selection->Count() == 1)
        AnchorOf(static_cast<K_ModelObject*>(selection->PointerAt(0)), &start);
    std::vector<char> text(start.begin(), start.end());
    text.push_back('\0');
    if (!prompt(&text)) return 0;
    // The text up to its first terminator, however long.
    const std::string chosen =
        text.empty() ? std::string() : std::string(text.data(), strnlen(text.data(), text.size()));
    std::int32_t changed = 0;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        auto* object = static_cast<K_ModelObject*>(selection->PointerAt(i));
        if (!object) continue;
        if (object->ChildCount() == 0) {
            changed += SetAnchorOf(object, chosen, document);
            continue;
        }
        std::string old;
        AnchorOf(object, &old);
        changed += SetAnchorOf(object, chosen, document);
        changed += PropagateAnchor(object, chosen.c_str(), old.c_str(), document);
    }
    return changed;
}

std::int32_t EditObjectAnchor(K_ModelObject* object, const AnchorPrompt& prompt,
                              K_Controller* owner) {
    if (!object) return 0;
    std::string anchor;
    AnchorOf(object, &anchor);
    std::vector<char> text(anchor.begin(), anchor.end());
    text.push_back('\0');
    if (prompt(&text) == 0 || text.empty()) return 0;
    // The text up to its first terminator, however long.
    object->SetAnchor(std::string(text.data(), strnlen(text.data(), text.size())).c_str());
    if (owner) owner->SetModified(1);
    return 1;
}
