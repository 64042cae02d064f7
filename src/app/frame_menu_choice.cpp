/*
 * Walks a chain of continued menus, taking off each menu's item count until the position falls
 * within one.
 */
#include "app/frame_menu_choice.h"

MenuChoiceTarget ResolveMenuChoice(K_Menu* menu, std::int32_t position, bool hasWindowMenu) {
    using Kind = MenuChoiceTarget::Kind;
    const std::int32_t chosen = position;
    // With menus of 5 and 3 items, position 7 becomes 2 in the second.
    while (menu && position > menu->ItemCount()) {
        position -= menu->ItemCount();
        if (menu->ContinuesWithWindowMenu() && hasWindowMenu)
            return MenuChoiceTarget{Kind::kWindowMenu, nullptr, position};
        if (menu->EndsWithPassOn()) return MenuChoiceTarget{Kind::kPassOn, menu, chosen};
        menu = menu->NextMenu();
    }
    if (!menu) return MenuChoiceTarget{};
    return MenuChoiceTarget{Kind::kMenu, menu, position};
}
