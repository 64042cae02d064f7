/*
 * Ties the choice of a folder tab to the showing and hiding of what stands behind it. Each strip
 * remembers the id of its own tab in ownId_, and SelectById compares it with the id chosen and the
 * id being left to decide what to show or hide. Both versions return 0 for an id the strip lacks
 * and 1 otherwise, and do nothing more when the tab is already current.
 */
#include "app/document_tab_strips.h"

#include <cstring>

#include "app/controller.h"
#include "app/document.h"
#include "app/document_frame.h"
#include "ui/window.h"

namespace {

constexpr const char* kTexturesTabName = "Textures";
constexpr const char* kGalleryTabName = "Gallery";
constexpr std::int32_t kShowBar = 3;
constexpr std::int32_t kHideBar = 4;

// The window of the front frame's gallery frame on the side shown, or null.
K_Window* FrontGalleryWindow() {
    // Casting a null or a different kind of frame gives null, so callers need to test only the
    // result.
    auto* front = dynamic_cast<K_SceneFrame*>(FrontFrameWindow());
    K_SceneFrame* gallery = front ? front->ActiveGalleryFrame() : nullptr;
    return gallery ? gallery->GalleryWindow() : nullptr;
}

}  // namespace

// ---- K_TextureTabStrip ------------------------------------------------------------------------

void K_TextureTabStrip::Init(std::int32_t) {
    K_TabStrip::Init(0);
    JoinGroup();
    ownId_ = AddTab(kTexturesTabName);
}

void K_TextureTabStrip::Destroy() {
    // Done before LeaveGroup, while the strip still belongs to the group whose strips hold the
    // tab.
    if (group_) group_->RemoveTab(ownId_);
    LeaveGroup();
    K_Pane::Destroy();
}

void K_TextureTabStrip::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    rect->bottom = rect->top + kTextureTabStripHeight;
}

std::int32_t K_TextureTabStrip::SelectById(std::int32_t id) {
    const std::int32_t index = IndexOfId(id);
    if (index < 0) return 0;
    if (index == current_) return 1;
    auto* document = dynamic_cast<K_Document*>(target_);
    if (document && id == ownId_) {
        // current_ still holds the old tab during this call, so a nested choice of this tab would
        // not stop at the test above; the flag is what tells the bar's code that a choice is under
        // way.
        choosing_ = true;
        document->ShowOrHideBar(kTexturesBarKind, kShowBar);
        choosing_ = false;
    }
    // Leaving the Textures tab for the gallery hides the bar: left shown under the gallery, a
    // later restack or activation could raise it over the gallery under the Gallery tab.
    if (document && CurrentId() == ownId_ && FrontGalleryWindow())
        document->ShowOrHideBar(kTexturesBarKind, kHideBar);
    // Changed only now, because the test above needs CurrentId() to name the tab being left.
    current_ = index;
    Invalidate();
    return 1;
}

// ---- K_GalleryTabStrip ------------------------------------------------------------------------

void K_GalleryTabStrip::Init(std::int32_t) {
    K_TabStrip::Init(0);
    JoinGroup();
    // Marks the tab as not found until the search below meets its name; a strip joining later
    // takes over the existing id.
    ownId_ = -1;
    for (std::int32_t i = 0; i < tabCount_; ++i)
        if (std::strcmp(TabRecordAt(tabs_, i)->name, kGalleryTabName) == 0) {
            ownId_ = TabRecordAt(tabs_, i)->id;
            break;
        }
    if (ownId_ < 0) ownId_ = InsertTab(kGalleryTabName, 0);
    if (group_) group_->SetCurrentTab(ownId_);
}

void K_GalleryTabStrip::Destroy() {
    LeaveGroup();
    K_Pane::Destroy();
}

void K_GalleryTabStrip::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (auto* controller = dynamic_cast<K_Controller*>(target_))
        controller->AdjustPaneFrame(rect, small, kGalleryTabStripPaneKind);
}

std::int32_t K_GalleryTabStrip::SelectById(std::int32_t id) {
    const std::int32_t index = IndexOfId(id);
    if (index < 0) return 0;
    if (index == current_) return 1;
    K_Window* gallery = FrontGalleryWindow();
    // At most one of these two tests holds, since choosing the own tab while it is current has
    // already returned.
    if (gallery && id == ownId_) gallery->Show();
    if (gallery && CurrentId() == ownId_) gallery->Hide();
    current_ = index;
    Invalidate();
    return 1;
}
