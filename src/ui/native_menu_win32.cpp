/*
 * Passes each operation straight to USER32, the handle being the HMENU itself, so no menu state is
 * kept here. Entries are addressed with MF_BYPOSITION, which also reaches submenus and separators
 * that have no command id.
 */
#include <windows.h>

#include "ui/native_menu.h"

// The flags go to USER32 untranslated, so the build must stop if a value differs.
static_assert(kNativeMenuGrayed == MF_GRAYED && kNativeMenuChecked == MF_CHECKED);
static_assert(kNativeMenuPopup == MF_POPUP && kNativeMenuSeparator == MF_SEPARATOR);

namespace {

HMENU AsMenu(NativeMenu menu) {
    return static_cast<HMENU>(menu);
}

}  // namespace

NativeMenu CreateNativePopupMenu() {
    return CreatePopupMenu();
}

void DestroyNativeMenu(NativeMenu menu) {
    if (menu) DestroyMenu(AsMenu(menu));
}

bool AppendNativeMenuItem(NativeMenu menu, std::uint32_t flags, std::uintptr_t id,
                          const char* text) {
    // A separator takes no id, text or further flags, so the caller's are dropped.
    if (flags & kNativeMenuSeparator) return AppendMenuA(AsMenu(menu), MF_SEPARATOR, 0, nullptr);
    return AppendMenuA(AsMenu(menu), MF_STRING | flags, id, text);
}

std::int32_t NativeMenuItemCount(NativeMenu menu) {
    const int count = GetMenuItemCount(AsMenu(menu));
    // GetMenuItemCount answers -1 on failure; 0 makes a loop over the entries do nothing.
    return count < 0 ? 0 : count;
}

void RemoveNativeMenuItemAt(NativeMenu menu, std::int32_t position) {
    // RemoveMenu, unlike DeleteMenu, leaves a submenu alive, and its handle must then be destroyed
    // separately.
    RemoveMenu(AsMenu(menu), static_cast<UINT>(position), MF_BYPOSITION);
}

void ModifyNativeMenuItemAt(NativeMenu menu, std::int32_t position, std::uint32_t flags,
                            std::uintptr_t id, const char* text) {
    ModifyMenuA(AsMenu(menu), static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | flags, id,
                text);
}

void CheckNativeMenuItemAt(NativeMenu menu, std::int32_t position, bool on) {
    CheckMenuItem(AsMenu(menu), static_cast<UINT>(position),
                  MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

void EnableNativeMenuItemAt(NativeMenu menu, std::int32_t position, bool on) {
    EnableMenuItem(AsMenu(menu), static_cast<UINT>(position),
                   MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}

std::uint32_t NativeMenuItemIdAt(NativeMenu menu, std::int32_t position) {
    if (!menu) return kNoNativeMenuId;
    // USER32 answers -1 for a submenu or a missing position, which as an unsigned value is
    // kNoNativeMenuId.
    return GetMenuItemID(AsMenu(menu), position);
}
