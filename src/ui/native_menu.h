// The system's menus as the menu model builds them: a pop-up menu of entries addressed by
// position, each with its flags, command id and text.  Implemented over USER32 menus
// (native_menu_win32.cpp) and, without a display, over menus in memory that tests read back
// (native_menu_headless.cpp).  Portable.
#pragma once

#include <cstdint>

using NativeMenu = void*;

// Entry flags, the values USER32 gives them.
inline constexpr std::uint32_t kNativeMenuGrayed = 0x0001;     // MF_GRAYED
inline constexpr std::uint32_t kNativeMenuChecked = 0x0008;    // MF_CHECKED
inline constexpr std::uint32_t kNativeMenuPopup = 0x0010;      // MF_POPUP: the id is a menu
inline constexpr std::uint32_t kNativeMenuSeparator = 0x0800;  // MF_SEPARATOR

// The id GetMenuItemID answers for a position that holds no command.
inline constexpr std::uint32_t kNoNativeMenuId = 0xFFFFFFFFu;

NativeMenu CreateNativePopupMenu();
void DestroyNativeMenu(NativeMenu menu);
// Appends an entry; `id` is the command id, or the submenu's handle with kNativeMenuPopup.
// False when the system refuses.
bool AppendNativeMenuItem(NativeMenu menu, std::uint32_t flags, std::uintptr_t id,
                          const char* text);
std::int32_t NativeMenuItemCount(NativeMenu menu);
// Takes the entry at `position` (from 0) out without destroying a submenu it holds.
void RemoveNativeMenuItemAt(NativeMenu menu, std::int32_t position);
// Rewrites the entry at `position` with the flags, id and text.
void ModifyNativeMenuItemAt(NativeMenu menu, std::int32_t position, std::uint32_t flags,
                            std::uintptr_t id, const char* text);
void CheckNativeMenuItemAt(NativeMenu menu, std::int32_t position, bool on);
void EnableNativeMenuItemAt(NativeMenu menu, std::int32_t position, bool on);
// The command id at `position`, or kNoNativeMenuId (a submenu, a position outside the menu).
std::uint32_t NativeMenuItemIdAt(NativeMenu menu, std::int32_t position);
