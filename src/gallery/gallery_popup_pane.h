// The gallery chooser of the gallery walk window (part code 50): K_GalleryPopupPane shows the
// gallery on display in a bevelled strip with a triangle and holds K_GalleryListPopup, a pop-up
// menu of three commands ("Add Gallery to List...", "Remove Gallery from List...", "Create New
// Gallery"), a separator and every gallery of the front frame's kind.  Choosing a gallery asks
// the front frame to show it (-141 for 3-D, -142 for 2-D).  Win32 (gallery_popup_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "gallery/gallery_item_pane.h"
#include "ui/popup_menu_control.h"

class K_GalleryList;
class K_GalleryWalkWindow;

// The menu's items by number.
inline constexpr std::int32_t kGalleryAddItem = 1;
inline constexpr std::int32_t kGalleryRemoveItem = 2;
inline constexpr std::int32_t kGalleryCreateItem = 3;
inline constexpr std::int32_t kGalleryFirstGalleryItem = 5;
// Items past 63 are not shown by the menu: 59 galleries fit after the four above.
inline constexpr std::int32_t kGalleryMenuLimit = 63;
inline constexpr const char* kGalleryChooserHelp =
    "Click here for a pop-up list of available galleries.";

// How the chooser posts its frame command (PostCommand; tests listen instead).
extern void (*gGalleryCommandPoster)(std::int32_t code);

class K_GalleryListPopup : public K_PopupMenuControl {
public:
    void SetOwnerWindow(K_GalleryWalkWindow* window) { window_ = window; }
    // The three commands, the separator and one item per gallery of the front frame's kind
    // (as many as the menu shows); current = chosen index + 5, the previous item the same.
    void BuildMenu() override;
    // Nothing: the pane draws the choice.
    void Draw() override {}
    // The control's bounds; the pop-up box is the rectangle grown by 1 at top and bottom.
    void SetBounds(const IntRect& rect) override;
    // The menu pops up when the point lies in the box; the choice is handled.  1 then, else 0.
    std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // The chosen item: a gallery shown, or one of the three commands; afterwards the previous
    // item is current again.
    void ChoiceMade() override;
    std::int32_t PreviousItem() const { return previous_; }
    const IntRect& PopUpBox() const { return box_; }

private:
    void AddGallery(K_GalleryList& list, std::int32_t* chosen, std::int32_t command, bool threeD);
    void CreateGallery(K_GalleryList& list, std::int32_t* chosen, std::int32_t command,
                       bool threeD);
    // The new gallery at `index` of the list made the chosen one and shown.
    void ShowNewGallery(K_GalleryList& list, std::int32_t index, std::int32_t* chosen,
                        std::int32_t command);

    K_GalleryWalkWindow* window_ = nullptr;
    std::int32_t previous_ = 0;
    IntRect box_;
};

class K_GalleryPopupPane : public K_GalleryHeaderPane {
public:
    // The header pane's set-up, then the pop-up control over the pane, its current item the
    // chosen index of the front frame's kind + 5.
    void Init(std::int32_t creationFlags) override;
    void SetOwnerWindow(K_GalleryWalkWindow* window) override;
    // The bevel, the chosen gallery's title in bold at (4, 2) cut to width - 30, the triangle.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The rectangle of code 50; the control gets it too.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // Presses go to the control through the pane framework; no divider drag.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    K_GalleryListPopup* Popup() const { return popup_; }

private:
    K_GalleryListPopup* popup_ = nullptr;
};

// Whether the chooser lists 3-D galleries: the front frame's side when it holds galleries, else
// the window's.
bool ChooserShowsThreeD(const K_GalleryWalkWindow* window);
// Asks for a library file (kind 5, creator '????') with the open dialog and inserts it into the
// list: its index, or -1 when cancelled.
std::int32_t ChooseGalleryFile(K_GalleryList& list, std::uint32_t type, const char* filter,
                               const char* prompt);
