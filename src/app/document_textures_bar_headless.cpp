// Without windows a document has no Textures bar: no panes are made, no texture is selected.
#include "app/document.h"

// Kinds 56 to 58 are the texture list, third and info panes of the windowed build, so null tells
// the requester that no such pane exists here. A kind just outside the range, such as 55 or 59,
// still goes to the scene host.
K_Object* K_Document::CreatePane(K_Object* requester, std::int32_t kind) {
    if (kind >= 56 && kind <= 58) return nullptr;
    return K_SceneHost::CreatePane(requester, kind);
}

void K_Document::MakeTexturesBarParts() {}

void K_Document::FreeTexturesBarParts() {}

void K_Document::FillTexturesBar(K_Window*) {}

void K_Document::BuildTexturesBar() {}

void K_Document::SelectTexturesTab() {}

// The windowed build also answers null when the bar has no window, so callers handle both builds
// alike.
K_Window* K_Document::EmptyBarWindow(std::int32_t) {
    return nullptr;
}

K_Object* K_Document::SelectedTexture() {
    return nullptr;
}

TextureRecord* K_Document::SelectedTextureRecord() const {
    return nullptr;
}

void K_Document::SelectTextureInList(TextureRecord*) {}

void K_Document::RefreshTextureInfo() {}

void K_Document::AddTextureToList(TextureRecord*) {}

void K_Document::EnableTexturesBar(std::int32_t, std::int32_t) {}

void K_Document::SetTexturesBarTarget(std::int32_t, K_Controller*) {}

void K_Document::ReleaseTexturesBarTarget(K_Controller*) {}

void K_Document::TexturesBarNotice(std::int32_t) {}

void K_Document::NotifyTexturesOfClosingWindow() {}
