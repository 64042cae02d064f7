// K_SurfacePopupMenu: the surface view's "Surface" pop-up menu: the view items of every editing
// view's menu, the stacking items and the anchor, sound and text items of the selected surface
// or single feature.  Nothing in the program builds it; the view makes it on request
// (K_SurfaceView::BuildPopupMenu).  Win32 (surface_popup_menu_win32.cpp).
#pragma once

#include <cstdint>

#include "design/view_popup_menu.h"

class K_SurfaceView;

enum SurfacePopupItem : std::int32_t {
    kSurfaceItemForward = 5,
    kSurfaceItemFront = 6,
    kSurfaceItemBack = 7,
    kSurfaceItemToBack = 8,
    kSurfaceItemAnchor = 10,
    kSurfaceItemSound = 11,
    kSurfaceItemText = 12,
};

class K_SurfacePopupMenu : public K_ViewPopupMenu {
public:
    // "Surface" with the mnemonic key 'S': the view items, a separator, "Move Forward", "Move to
    // Front", "Move Back", "Move to Back", a separator, "Anchor URL...", "Sound...", "Text...".
    void Build(K_SurfaceView* view);
    // The view items' states; items 10 to 12 enabled for the surface or one feature.
    void UpdateItems() override;
    // 5-8 stack the selection by +1, +32000, -1, -32000; 10 the anchor prompt; 11 and 12 the
    // Object Properties dialog at its Sound and Text pages; the others the view items'.
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;

private:
    K_SurfaceView* view_ = nullptr;
};
