/*
 * Builds the View, Walk and window menus from tables of rows, decides which window items are
 * enabled or checked, and moves a rectangle back onto the screen. The builders append their rows
 * first and then attach any submenus, passing a negative result straight back. The item states and
 * the rectangle are worked out purely from the values passed in, without asking any window.
 * Nothing is kept between calls.
 */
#include "app/document_window_menu.h"
#include "core/result.h"

namespace {

constexpr std::int32_t kSurfaceKind = 76;
constexpr std::int32_t kWalkKind = 78;

// A submenu of the View menu, attached to item `position`.
template <std::size_t N>
std::int32_t AddSubmenu(K_Menu* menu, std::int32_t position, const char* title,
                        const MenuItemRow (&items)[N]) {
    // The submenu is disposed of here if its rows cannot be added; once attached to the item it is
    // no longer this function's to free. Only negative results from AppendMenuItems are errors,
    // and success is returned as 0.
    K_Menu* submenu = NewMenu(title, menu->Owner());
    if (!submenu) return kResultNoObject;
    if (const std::int32_t result = AppendMenuItems(submenu, items); result < 0) {
        submenu->Dispose();
        return result;
    }
    menu->SetItemSubmenu(position, submenu);
    return 0;
}

}  // namespace

MenuItemStates WindowMenuStates(const WindowMenuFacts& facts) {
    MenuItemStates states;
    const bool document = facts.kind != kNoSceneKind;
    // Design needs a scene and is also off in the surface editor, while Walk needs only a scene.
    states.Enable(kWindowItemDesign, document && facts.kind != kSurfaceKind);
    states.Enable(kWindowItemWalk, document);
    if (document) {
        states.Check(kWindowItemDesign, facts.designExists && facts.designVisible);
        states.Check(kWindowItemWalk, facts.walkExists && facts.walkVisible);
    }
    // A walk window leaves Tools disabled and sets no check mark, even when the palette is shown.
    if (facts.hasPalette && facts.kind != kWalkKind) {
        states.Enable(kWindowItemTools, true);
        states.Check(kWindowItemTools, (facts.bars & kToolPaletteShown) != 0);
    } else {
        states.Enable(kWindowItemTools, false);
    }
    states.Check(kWindowItemLayers, (facts.bars & kLayerListShown) != 0);
    // Tiling asks only that a design or walk window exists; it may be hidden.
    const bool tiles = document && (facts.designExists || facts.walkExists);
    states.Enable(kWindowItemTileHorizontal, tiles);
    states.Enable(kWindowItemTileVertical, tiles);
    return states;
}

// The rectangle excludes the caption, which lies above its top. Returns false and leaves the
// output alone when nothing has to move. The left and top edges are tested first, so a window too
// big for the screen keeps its left edge and caption in view.
bool BringRectOnScreen(const IntRect& window, std::int32_t captionHeight, std::int32_t width,
                       std::int32_t height, const IntRect& screen, IntRect* moved) {
    IntRect rect = window;
    bool changed = false;
    if (rect.left < screen.left) {
        rect.left = screen.left + 5;
        changed = true;
    } else if (rect.right > screen.right) {
        // On a screen ending at 1000, a window 200 wide reaching to 1100 gets its left edge at 795
        // and its right at 995, a margin of 5.
        rect.left = screen.right - (width + 5);
        changed = true;
    }
    if (rect.top - captionHeight < screen.top) {
        // With the screen's top at 0 and a caption of 20, a top of 10 becomes 25, which leaves the
        // caption 5 below the edge.
        rect.top = screen.top + captionHeight + 5;
        changed = true;
    } else if (rect.bottom > screen.bottom) {
        rect.top = screen.bottom - (height + 5);
        changed = true;
    }
    if (!changed) return false;
    // The far edges are rebuilt from the given size, so a moved window keeps its width and height.
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    *moved = rect;
    return true;
}

std::int32_t K_DocumentWindowMenu::Build(K_Menu* menu, K_Object*) {
    static constexpr MenuItemRow kItems[] = {
        {"Design", 0, 0, 'D'},        {"Walk", 0, 0, 'W'}, {"Tools", 0, 0, 0},
        {"Layers", 0, 0, 0},          {nullptr, 0, 0, 0},  {"Tile Horizontal", 0, 5, 'H'},
        {"Tile Vertical", 0, 5, 'V'},
    };
    menu->SetTitleMnemonicKey('W');
    menu->SetOrder(5);
    return AppendMenuItems(menu, kItems);
}

std::int32_t BuildViewMenuItems(K_Menu* menu) {
    static constexpr MenuItemRow kItems[] = {
        {"Change View", 0, 0, 0},
        {"New View", 0, 0, 0},
        {nullptr, 0, 0, 0},
        {"Set Home to Editor", 0, 13, 0},
        {"Set Home to Observer", 0, 13, 0},
        {nullptr, 0, 0, 0},
        {"Home Editor", 0, 5, 0},
        {"Home Observer", 0, 5, 0},
        {"Center Observer", 0, 3, 0},
        {nullptr, 0, 0, 0},
        {"Reset Origin", 0, 0, 0},
        {"Level Observer", 'Y', 0, 0},
    };
    static constexpr MenuItemRow kChangeView[] = {
        {"Top", 'T', 0, 'T'},     {"Bottom", 0x2054, 5, 'B'}, {"Front", 'F', 0, 'F'},
        {"Back", 0x2046, 0, 'K'}, {"Left", 'L', 0, 'L'},      {"Right", 'R', 0, 'R'},
        {nullptr, 0, 0, 0},       {"Opposite", '/', 0, 'O'},
    };
    static constexpr MenuItemRow kNewView[] = {
        {"Top", 0, 0, 'T'},  {"Bottom", 0, 0, 'B'},      {"Front", 0, 0, 'F'},
        {"Back", 0, 0, 'K'}, {"Left", 0, 0, 'L'},        {"Right", 0, 0, 'R'},
        {nullptr, 0, 0, 0},  {"Walk Window", 0, 0, 'W'}, {"World Lighting", 0, 0, 'G'},
    };
    menu->SetTitleMnemonicKey('V');
    menu->SetOrder(2);
    if (const std::int32_t result = AppendMenuItems(menu, kItems); result < 0) return result;
    // Positions count from 1: Change View is the first row of the table and New View the second. A
    // row put in above them shifts both numbers.
    if (const std::int32_t result = AddSubmenu(menu, 1, "Change View", kChangeView); result < 0)
        return result;
    return AddSubmenu(menu, 2, "New View", kNewView);
}

// In rows such as Faster (1, 'A') and Fastest (4, 'E') the number is the letter's place counted
// from 0. Fast already uses 'F', and no two rows here share a letter.
std::int32_t BuildWalkMenuItems(K_Menu* menu) {
    static constexpr MenuItemRow kItems[] = {
        {"Level Observer", 'L', 0, 'L'},
        {nullptr, 0, 0, 0},
        {"Wide Angle", 0, 0, 'W'},
        {"Standard", 0, 0, 'S'},
        {"Telephoto", 0, 0, 'T'},
        {nullptr, 0, 0, 0},
        {"Normal Speed", 0, 0, 'N'},
        {"Fast", 0, 0, 'F'},
        {"Faster", 0, 1, 'A'},
        {"Fastest", 0, 4, 'E'},
        {nullptr, 0, 0, 0},
        {"Stop", 0, 2, 'O'},
        {"Play", 0, 0, 'P'},
        {"Record", 0, 0, 'R'},
        {nullptr, 0, 0, 0},
        {"Sky Color...", 0, 1, 'K'},
    };
    menu->SetTitleMnemonicPosition(3);
    // The title takes 'K' because the window menu's title uses 'W'.
    menu->SetTitleMnemonicKey('K');
    menu->SetOrder(3);
    return AppendMenuItems(menu, kItems);
}
