// The menus in memory that the headless side of ui/native_menu.h builds: tests read back what a
// built menu holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/native_menu.h"

struct HeadlessMenuEntry {
    std::uint32_t flags = 0;
    std::uintptr_t id = 0;
    std::string text;
};

// The entries of a menu that CreateNativePopupMenu made and that is not destroyed yet.
const std::vector<HeadlessMenuEntry>& HeadlessMenuEntries(NativeMenu menu);
// How many such menus exist.
std::int32_t HeadlessMenuCount();
