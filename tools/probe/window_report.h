// What the probe tool reports of a window: class, caption, id, visibility, rectangles, its menu
// bar's items (with command ids, states and sub-menus) and its child windows, indented by depth.
#pragma once

#include <windows.h>

#include <string>

std::string WindowClassOf(HWND window);
std::string WindowCaptionOf(HWND window);

// The report of `window` and everything inside it.  A menu bar that belongs to another process
// cannot be read under Wine: it is then reported as "menu-bar unreadable".
std::string DescribeWindow(HWND window);
// The report of one menu's items, `depth` levels indented.
std::string DescribeMenu(HMENU menu, int depth);
