// K_DocumentWindowMenu: the document's Window menu (order key 5): shows and hides the design and
// walk windows, the tool palette and the layer list, and tiles the MDI children.  The document
// makes it and gives it its scene.  The View and Walk menus of the same family are item tables
// that no frame builds.  The enabling table is portable (document_window_menu.cpp); the menu is
// Win32 (document_window_menu_win32.cpp).
#pragma once

#include <cstdint>

#include "app/frame_window_menus.h"
#include "math/int_types.h"
#include "ui/menu.h"

class K_Document;
class K_Window;

enum WindowMenuItem : std::int32_t {
    kWindowItemDesign = 1,
    kWindowItemWalk = 2,
    kWindowItemTools = 3,
    kWindowItemLayers = 4,
    kWindowItemTileHorizontal = 6,
    kWindowItemTileVertical = 7,
};
// The document's bar flags the menu reads.
inline constexpr std::uint32_t kToolPaletteShown = 0x01;
inline constexpr std::uint32_t kLayerListShown = 0x80;

struct WindowMenuFacts {
    std::int32_t kind = kNoSceneKind;
    bool designExists = false;
    bool designVisible = false;
    bool walkExists = false;
    bool walkVisible = false;
    bool hasPalette = false;  // the front frame has a palette window
    std::uint32_t bars = 0;   // the document's bar flags
};
MenuItemStates WindowMenuStates(const WindowMenuFacts& facts);

// Where the tool palette's window goes so that it is back inside the usable screen: `window` is
// its window rectangle, `captionHeight` the height its caption and frame add at the top,
// `width` and `height` the palette's size.  False when it is inside already.
bool BringRectOnScreen(const IntRect& window, std::int32_t captionHeight, std::int32_t width,
                       std::int32_t height, const IntRect& screen, IntRect* moved);
// Moves a palette whose window lies partly off the usable screen back inside it, its top no
// higher than `lowestTop` either (Win32).
void BringPaletteOnScreen(K_Window* palette, std::int32_t lowestTop = INT32_MIN);

// Fills a View menu and a Walk menu with their items (no frame builds them).
std::int32_t BuildViewMenuItems(K_Menu* menu);
std::int32_t BuildWalkMenuItems(K_Menu* menu);

class K_DocumentWindowMenu : public K_Menu {
public:
    // Title "Window", title mnemonic key 'W', order key 5, the items; no scene yet.  0 or a
    // negative array result.
    static std::int32_t Build(K_Menu* menu, K_Object* owner);
    void SetScene(K_Document* document) { scene_ = document; }
    K_Document* Scene() const { return scene_; }
    void UpdateItems() override;
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;

private:
    K_Document* scene_ = nullptr;
};
