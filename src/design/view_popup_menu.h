// K_ViewPopupMenu: the part every editing view's pop-up menu shares, its first three items:
// "Snap to Grid" (the editor preferences' snap flag), "Zoom In" and "Zoom Out" (the owner
// window's zoom).  The design and tumble views' menus derive from it and hand the choices of
// items 1 to 3 to it.  Portable.
#pragma once

#include <cstdint>

#include "ui/menu.h"

class K_EditorWindow;

enum ViewPopupItem : std::int32_t {
    kViewItemSnapToGrid = 1,
    kViewItemZoomIn = 2,
    kViewItemZoomOut = 3,
};

class K_ViewPopupMenu : public K_Menu {
public:
    // Appends the three items, with the order key 3, the shortcuts '=' and '-' and the
    // mnemonics of "In" and "Out".
    void AddViewItems();
    // The window whose settings and zoom the items act on (not owned).
    void SetOwner(K_EditorWindow* window) { window_ = window; }
    K_EditorWindow* OwnerWindow() const { return window_; }
    // 1 toggles snapping to the grid and tells the window (6, 1034) with the editor section
    // marked modified meanwhile; 2 zooms in (with Shift out) and 3 out through the window's
    // command (1012, 93 or 92).  Other items, or no window, do nothing.
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    // Checks "Snap to Grid" by the editor section's snap flag.
    void UpdateItems() override;

private:
    K_EditorWindow* window_ = nullptr;
};
