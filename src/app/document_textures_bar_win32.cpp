// A document's Textures bar: its tab strip, its list of the scene's textures and the pane that
// shows the selected one, made with the document, put into the bar window whenever the bar is
// made, taken out when it closes, and bound to the window the bar serves.
#include <new>

#include "app/document.h"
#include "app/document_tab_strips.h"
#include "app/texture_info_pane.h"
#include "app/texture_list_pane.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kTextureListPaneKind = 56;
constexpr std::int32_t kThirdTexturePaneKind = 57;
constexpr std::int32_t kTextureInfoPaneKind = 58;
constexpr std::int32_t kTexturesBarCreationFlags = 4;
constexpr std::int32_t kTextureListScrollUnit = 15;

// The end of a scene's texture transfer lists the textures of a document in its Textures bar.
void ListTransferredTexture(K_Object* owner, TextureRecord* record) {
    // The cast gives null for an owner that is no document, and the kind test then lets through
    // just those whose Kind() is kSceneHostKind.
    auto* document = dynamic_cast<K_Document*>(owner);
    if (document && document->Kind() == kSceneHostKind) document->AddTextureToList(record);
}

// A pane that already sits in a window is left there, so filling the bar twice does not add a pane
// twice.
void AddPaneOnce(K_Window* window, K_Pane* pane) {
    if (pane && !pane->OwnerWindow()) window->AddPane(pane);
}

}  // namespace

// The new pane belongs to the caller: MakeTexturesBarParts stores it and FreeTexturesBarParts
// destroys it. Null means that memory ran out.
K_Object* K_Document::CreatePane(K_Object* requester, std::int32_t kind) {
    switch (kind) {
        case kTextureListPaneKind: {
            auto* pane = new (std::nothrow) K_TextureListPane;
            if (!pane) return nullptr;
            pane->Init(kTexturesBarCreationFlags);
            // The document is just the first context: SetTexturesBarTarget puts a window in its
            // place, and ReleaseTexturesBarTarget brings the document back.
            pane->SetContext(this);
            return pane;
        }
        case kThirdTexturePaneKind:
        case kTextureInfoPaneKind: {
            // The third pane is never asked for; an info pane stands in should it be.
            auto* pane = new (std::nothrow) K_TextureInfoPane;
            if (!pane) return nullptr;
            pane->Init(kTexturesBarCreationFlags);
            return pane;
        }
        default:
            return K_SceneHost::CreatePane(requester, kind);
    }
}

void K_Document::MakeTexturesBarParts() {
    // The hook is one global shared by the documents. Setting it again for another document does
    // no harm, since the function finds its document from the owner it is given.
    gTextureTransferEndedHook = ListTransferredTexture;
    texturesTabStrip_ = new (std::nothrow) K_TextureTabStrip;
    if (texturesTabStrip_) {
        texturesTabStrip_->Init(0);
        texturesTabStrip_->SetTarget(this);
    }
    // The static casts hold because CreatePane makes exactly these classes for these two kinds; a
    // null result stays null, and the other methods test for it.
    textureListPane_ = static_cast<K_TextureListPane*>(CreatePane(this, kTextureListPaneKind));
    textureInfoPane_ = static_cast<K_TextureInfoPane*>(CreatePane(this, kTextureInfoPaneKind));
    if (textureInfoPane_) textureInfoPane_->SetOwner(this);
    texturesBarBuilt_ = 0;
}

// The document owns the panes, not the bar window. They are taken out of the window before it is
// destroyed, then destroyed by the loop, whether or not they were ever put into a bar.
void K_Document::FreeTexturesBarParts() {
    const std::int32_t index = FindEntryOfKind(kTexturesBarKind);
    if (K_Window* bar = EmptyBarWindow(kTexturesBarKind)) {
        // The index cannot be negative here: EmptyBarWindow gives a window only when the same
        // lookup found an entry. The entry drops its view first, so that it never points to a
        // destroyed window.
        EntryAt(index)->SetView(nullptr);
        DestroyDocumentWindow(bar);
    }
    K_Pane* panes[] = {texturesTabStrip_, textureListPane_, textureInfoPane_, thirdTexturePane_};
    for (K_Pane* pane : panes)
        if (pane) pane->Destroy();
    texturesTabStrip_ = nullptr;
    textureListPane_ = nullptr;
    textureInfoPane_ = nullptr;
    thirdTexturePane_ = nullptr;
}

// BuildTexturesBar passes on the result of MakeBarWindow unchecked, so a null window has to be
// accepted.
void K_Document::FillTexturesBar(K_Window* window) {
    if (!window) return;
    AddPaneOnce(window, texturesTabStrip_);
    // The list does not go through AddPaneOnce because its scroll unit is set at the moment it is
    // added.
    if (textureListPane_ && !textureListPane_->OwnerWindow()) {
        window->AddPane(textureListPane_);
        textureListPane_->SetVerticalScrollUnit(kTextureListScrollUnit);
    }
    AddPaneOnce(window, textureInfoPane_);
    AddPaneOnce(window, thirdTexturePane_);
}

// Runs once for each set of parts: the flag is cleared by MakeTexturesBarParts and set here.
// Without a list pane the flag stays clear and nothing is built.
void K_Document::BuildTexturesBar() {
    if (texturesBarBuilt_ || !textureListPane_) return;
    texturesBarBuilt_ = 1;
    // The two panes learn of each other before a row is selected, so the info pane is in place
    // when the first selection is made.
    textureListPane_->SetInfoPane(textureInfoPane_);
    if (textureInfoPane_) textureInfoPane_->BuildControls(textureListPane_);
    // The row for no texture gives SelectRow a row 0 even when the scene has no textures.
    textureListPane_->AddNoTextureRow();
    textureListPane_->SelectRow(0);
    FillTexturesBar(MakeBarWindow(kTexturesBarKind));
}

// The group is left alone when the strip has none, while the strip reports Choosing(), or when its
// tab is already the current one.
void K_Document::SelectTexturesTab() {
    TabGroup* group = texturesTabStrip_ ? texturesTabStrip_->Group() : nullptr;
    if (group && !texturesTabStrip_->Choosing() && group->CurrentId() != texturesTabStrip_->OwnId())
        group->SelectTab(texturesTabStrip_->OwnId());
}

K_Window* K_Document::EmptyBarWindow(std::int32_t kind) {
    const std::int32_t index = FindEntryOfKind(kind);
    if (index < 0) return nullptr;
    auto* window = static_cast<K_Window*>(EntryAt(index)->GetView());
    if (!window) return nullptr;
    // Removing a pane moves the next one to index 0, so the loop empties the window. The panes are
    // only detached and live on in the document.
    while (K_Pane* pane = window->PaneAtIndex(0))
        window->RemovePane(pane);
    return window;
}

K_Object* K_Document::SelectedTexture() {
    return SelectedTextureRecord();
}

TextureRecord* K_Document::SelectedTextureRecord() const {
    return textureListPane_ ? textureListPane_->GetSelectedTexture() : nullptr;
}

void K_Document::SelectTextureInList(TextureRecord* texture) {
    if (textureListPane_) textureListPane_->SelectTexture(texture);
}

void K_Document::RefreshTextureInfo() {
    if (!textureInfoPane_) return;
    textureInfoPane_->RefreshLabels();
    // The labels are brought up to date even without a window handle; only the redraw needs one.
    if (textureInfoPane_->GetHwnd()) textureInfoPane_->Update(kUpdateFull);
}

void K_Document::AddTextureToList(TextureRecord* texture) {
    if (!textureListPane_ || !texture) return;
    // The selection is noted before the texture is added and set again afterwards, so that a
    // texture arriving from a transfer does not take it over.
    TextureRecord* selected = SelectedTextureRecord();
    textureListPane_->AddTexture(texture);
    textureListPane_->SelectTexture(selected);
}

void K_Document::EnableTexturesBar(std::int32_t kind, std::int32_t flag) {
    if (kind != kTexturesBarKind) return;
    if (flag) {
        if (textureListPane_) textureListPane_->Enable();
        if (textureInfoPane_) textureInfoPane_->Enable();
    } else {
        if (textureListPane_) textureListPane_->Disable();
        if (textureInfoPane_) textureInfoPane_->Disable();
    }
}

void K_Document::SetTexturesBarTarget(std::int32_t kind, K_Controller* window) {
    if (kind != kTexturesBarKind) return;
    if (textureListPane_) textureListPane_->SetContext(window);
    if (textureInfoPane_) textureInfoPane_->SetOwner(window);
}

// If the bar serves window A, releasing window B changes nothing, while releasing A binds both
// panes to the document again. One pane bound to the window is enough to rebind both.
void K_Document::ReleaseTexturesBarTarget(K_Controller* window) {
    const bool bound = (textureListPane_ && textureListPane_->Context() == window) ||
                       (textureInfoPane_ && textureInfoPane_->OwnerController() == window);
    if (bound) SetTexturesBarTarget(kTexturesBarKind, this);
}

void K_Document::TexturesBarNotice(std::int32_t code) {
    if (code == kTexturesBarKind && textureListPane_) textureListPane_->SetDisabledFlag(1);
    if (textureInfoPane_) textureInfoPane_->SetDisabledFlag(1);
}

void K_Document::NotifyTexturesOfClosingWindow() {
    if (gTextureManager) gTextureManager->NotifyWindowClosing();
}
