#include "app/frame_bare_menu_bar_win32.h"

#include "ui/window_messages.h"

namespace {

// Whether the thread tracks the window's menu bar with no menu open (a title selected alone).
bool MenuBarTrackedBare(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &info) || !(info.flags & GUI_INMENUMODE) ||
        info.hwndMenuOwner != window)
        return false;
    for (HWND shown = FindWindowExA(nullptr, nullptr, "#32768", nullptr); shown;
         shown = FindWindowExA(nullptr, shown, "#32768", nullptr))
        if (IsWindowVisible(shown) &&
            GetWindowThreadProcessId(shown, nullptr) == GetCurrentThreadId())
            return false;
    return true;
}

// Whether the pop-up menu hangs from the window's menu bar itself, not from another pop-up.
bool IsMenuBarPopUp(HWND window, HMENU popUp) {
    HMENU bar = GetMenu(window);
    const int count = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i)
        if (GetSubMenu(bar, i) == popUp) return true;
    return false;
}

}  // namespace

void NoteMenuBarPopUpClosed(HWND frame, HMENU closedPopUp) {
    if (IsMenuBarPopUp(frame, closedPopUp)) PostMessageA(frame, kEndBareMenuBarMessage, 0, 0);
}

void EndBareMenuBar(HWND frame) {
    if (MenuBarTrackedBare(frame)) EndMenu();
}
