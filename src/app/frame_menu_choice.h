// How a frame finds what a choice in its menu bar runs: the menus, among a menu and its
// submenus, that carry the system menu's number, and where a position in a chain of continued
// menus lands.  Portable, over the menu model.
#pragma once

#include <cstdint>

#include "ui/menu.h"

// Offers `menu`, then each submenu below it depth first, to `take` when its number is `number`,
// until `take` answers other than 0; that answer, or 0 when none took the choice.
template <class Take>
std::int32_t OfferMenusNumbered(K_Menu* menu, std::int32_t number, Take take) {
    if (menu->Number() == number)
        if (const std::int32_t taken = take(menu)) return taken;
    for (std::int32_t i = 1; i <= menu->ItemCount(); ++i) {
        const MenuItemRecord* item = menu->ItemAt(i);
        if (!item || !item->submenu) continue;
        if (const std::int32_t taken = OfferMenusNumbered(item->submenu, number, take))
            return taken;
    }
    return 0;
}

// Where a choice at `position` of `menu`'s system menu lands: past a menu's items the position
// goes on into its continuation (less that menu's items), into the frame's Window menu when the
// chain continues with it and the frame has one, or, where the chain ends in a hand-over, back
// to that menu as it came; nowhere past the chain's end.
struct MenuChoiceTarget {
    enum class Kind { kNone, kMenu, kWindowMenu, kPassOn };
    Kind kind = Kind::kNone;
    K_Menu* menu = nullptr;     // the menu that takes it (not for the Window menu)
    std::int32_t position = 0;  // the position it takes
};
MenuChoiceTarget ResolveMenuChoice(K_Menu* menu, std::int32_t position, bool hasWindowMenu);
