// The row menus' base.
#include "ui/row_item_menu.h"

void K_RowItemMenu::AttachItem(K_Object*, std::int32_t) {}

void K_RowItemMenu::FreeMemory() {
    // The items go with the menu: a pop-up row menu is in no list or registry.
    Dispose();
}
