// The lower pane of a document's Textures bar: the selected texture as a 64 x 64 picture with
// its name, the kind of its image, the image's size and whether this document uses it, or "No
// Texture"; a small button at its top right pops up the Texture menu ("Add Textures...",
// "Remove Texture...", "Duplicate Texture", "Texture Options...").  Its owner is the controller
// the bar serves (the document, or the window that bound the bar), which a double click tells
// (6, 1007) unless the pane is marked disabled.  Win32 (texture_info_pane_win32.cpp); the
// menu's items and rules are texture_menu_rules.h.
#pragma once

#include <cstdint>

#include "app/document_blank_pane.h"
#include "app/texture_menu_rules.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/pane.h"

class K_Controller;
class K_Document;
class K_TextureListPane;
class K_TextureSwatch;

// The pane takes the lowest 155 pixels of the bar.
inline constexpr std::int32_t kTextureInfoPaneHeight = 155;

// The small button that pops up the Texture menu: a triangle pointing right.
class K_TextureMenuButton : public K_Control {
public:
    void Draw() override;
};

// A box with a red tick (a cross below 4 bits of depth) when checked; the enabled pair of the
// control base sets and reads the checked flag instead.
class K_CheckMarkBox : public K_Control {
public:
    void Init() override;
    void Draw() override;
    void SetEnabled(std::int32_t flag) override { checked_ = flag; }
    std::int32_t IsEnabled() const override { return checked_; }
    void SetChecked(std::int32_t flag) { checked_ = flag; }
    std::int32_t IsChecked() const { return checked_; }

private:
    std::int32_t checked_ = 0;
};

class K_TextureMenu : public K_Menu {
public:
    // The five items and their command characters.
    std::int32_t Build();
    // "Remove Texture...", "Duplicate Texture" and "Texture Options..." only while the selected
    // cell shows a texture.
    void UpdateItems() override;
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    void SetListPane(K_TextureListPane* pane) { listPane_ = pane; }
    void SetDocument(K_Document* document) { document_ = document; }
    K_Document* Document() const { return document_; }

private:
    void RemoveSelectedTexture();
    void DuplicateSelectedTexture();

    K_TextureListPane* listPane_ = nullptr;
    K_Document* document_ = nullptr;
};

class K_TextureInfoPane : public K_DocumentBlankPane {
public:
    // The pane; no list pane, swatch or menu yet, not disabled.
    void Init(std::int32_t creationFlags) override;
    // The menu holder and the Texture menu, then the pane.
    void Destroy() override;
    void Enable() override;
    void Disable();
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // A double click tells the owner (6, 1007) unless disabled; a press on the menu button pops
    // up the Texture menu.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;

    // The menu button, the labels, the used box and the Texture menu, which keeps the owner of
    // this moment (the document) as its document.
    void BuildControls(K_TextureListPane* listPane);
    // The cell whose texture the pane shows.
    void SetTexture(K_TextureSwatch* swatch) { swatch_ = swatch; }
    K_TextureSwatch* Swatch() const { return swatch_; }
    void SetDisabledFlag(std::int32_t flag) { disabled_ = flag; }
    std::int32_t DisabledFlag() const { return disabled_; }
    K_TextureMenu* Menu() const { return menu_; }
    K_TextureListPane* ListPane() const { return listPane_; }
    // The labels' texts as last drawn (the name, kind and size labels) and the used box.
    const char* NameText() const;
    const char* KindText() const;
    const char* SizeText() const;
    std::int32_t UsedChecked() const { return usedBox_ ? usedBox_->IsChecked() : 0; }
    // The labels and the used box from the swatch, as a redraw sets them.
    void RefreshLabels();
    // The bounds of the menu button.
    IntRect MenuButtonRect() const;

private:
    K_TextLabel* AddLabel(const IntRect& rect, const char* text, bool styled);
    void DrawPicture();

    K_TextureListPane* listPane_ = nullptr;
    K_TextureSwatch* swatch_ = nullptr;
    K_TextureMenuButton* menuButton_ = nullptr;
    K_TextLabel* titleLabel_ = nullptr;
    K_TextLabel* nameLabel_ = nullptr;
    K_TextLabel* kindLabel_ = nullptr;
    K_TextLabel* sizeLabel_ = nullptr;
    K_CheckMarkBox* usedBox_ = nullptr;
    K_TextLabel* usedLabel_ = nullptr;
    K_TextureMenu* menu_ = nullptr;
    K_Array* menuHolder_ = nullptr;
    std::int32_t disabled_ = 0;
};

// Bevel edges round a rectangle: white above and left, the button shadow below and right when
// raised, the other way round when sunken.
void DrawBevelEdges(const IntRect& rect, std::int32_t raised);
void InsetRectByOne(IntRect* rect);
