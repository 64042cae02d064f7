/*
 * Builds an indented text report of a window and its contents. DescribeWindow starts at depth 0;
 * Describe appends the window's own lines, then its menu bar, then enumerates the children, whose
 * callback leads back into Describe one level deeper. They all append to one string passed down by
 * pointer, while DescribeMenu returns its text and recurses into sub-menus itself.
 */
#include "window_report.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Cuts the result at 1023 characters. The longest window line still fits: at most 255 characters
// of class, 511 of caption and under 100 of the rest.
std::string Format(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    return line;
}

std::string Indent(int depth) {
    return std::string(static_cast<std::size_t>(depth) * 2, ' ');
}

std::string RectLine(int depth, const char* label, const RECT& r) {
    return Indent(depth) + Format("%s %ld %ld %ld %ld\n", label, r.left, r.top, r.right, r.bottom);
}

void Describe(HWND window, int depth, std::string* out);

struct ChildWalk {
    HWND parent;
    int depth;
    std::string* out;
};

BOOL CALLBACK DescribeDirectChild(HWND child, LPARAM data) {
    const auto* walk = reinterpret_cast<const ChildWalk*>(data);
    // EnumChildWindows also visits grandchildren and deeper, so without this test they would be
    // listed here and again under their own parent.
    if (GetParent(child) == walk->parent) Describe(child, walk->depth, walk->out);
    return TRUE;
}

void Describe(HWND window, int depth, std::string* out) {
    RECT bounds{}, client{};
    GetWindowRect(window, &bounds);
    GetClientRect(window, &client);
    // A child's id is its control id; a top-level window's would be its menu handle.
    const bool child = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
    const std::string id =
        child ? Format(" id=%ld", static_cast<long>(GetWindowLongPtrA(window, GWLP_ID))) : "";
    *out += Indent(depth) + Format("window class=\"%s\" caption=\"%s\"%s visible=%d enabled=%d\n",
                                   WindowClassOf(window).c_str(), WindowCaptionOf(window).c_str(),
                                   id.c_str(), IsWindowVisible(window) ? 1 : 0,
                                   IsWindowEnabled(window) ? 1 : 0);
    *out += RectLine(depth, "rect", bounds);
    *out += RectLine(depth, "client", client);
    if (!child) {
        if (HMENU menu = GetMenu(window)) {
            // The count is -1 on failure, which DescribeMenu would turn into empty text, just as
            // for a menu without items.
            if (GetMenuItemCount(menu) < 0)
                *out += Indent(depth + 1) + "menu-bar unreadable\n";
            else
                *out += DescribeMenu(menu, depth + 1);
        }
    }
    // EnumChildWindows returns only after the last callback, so a pointer to this local is enough.
    ChildWalk walk{window, depth + 1, out};
    EnumChildWindows(window, DescribeDirectChild, reinterpret_cast<LPARAM>(&walk));
}

}  // namespace

std::string WindowClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string WindowCaptionOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

std::string DescribeMenu(HMENU menu, int depth) {
    std::string out;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        item.dwTypeData = text;
        // Leaves the last zero byte of text alone. The call overwrites cch, so item is set up anew
        // on each pass.
        item.cch = sizeof(text) - 1;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        if (item.fType & MFT_SEPARATOR) {
            out += Indent(depth) + "menu-separator\n";
            continue;
        }
        // MFS_GRAYED and MFS_DISABLED are the same bits, so a disabled item is reported as grayed.
        const char* grayed = (item.fState & MFS_GRAYED) ? " grayed" : "";
        const char* checked = (item.fState & MFS_CHECKED) ? " checked" : "";
        if (item.hSubMenu) {
            out += Indent(depth) + Format("menu-popup \"%s\"%s\n", text, grayed);
            out += DescribeMenu(item.hSubMenu, depth + 1);
        } else {
            out += Indent(depth) +
                   Format("menu-item id=%u \"%s\"%s%s\n", item.wID, text, grayed, checked);
        }
    }
    return out;
}

std::string DescribeWindow(HWND window) {
    std::string out;
    Describe(window, 0, &out);
    return out;
}
