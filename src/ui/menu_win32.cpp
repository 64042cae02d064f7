// The menus' system side: pop-up menus at a pane's point and the rebuild of the menu bar.
#include <windows.h>

#include "core/cursor.h"
#include "ui/menu.h"
#include "ui/pane.h"
#include "ui/window.h"
#include "ui/window_host.h"

std::int32_t K_Menu::PopUpAt(K_Pane* pane, std::int32_t h, std::int32_t v, std::int32_t) {
    NativeMenu menu = BuildHmenu(-1);
    POINT at{h, v};
    HWND paneWindow = pane ? static_cast<HWND>(pane->GetHwnd()) : nullptr;
    if (paneWindow) ClientToScreen(paneWindow, &at);
    K_WindowHost* front = ShellFrontFrame();
    HWND owner = front ? static_cast<HWND>(front->Hwnd()) : paneWindow;
    TPMPARAMS params{};
    params.cbSize = sizeof params;
    params.rcExclude = RECT{h - 20, v - 10, h + 10, v + 10};
    TrackPopupMenuEx(static_cast<HMENU>(menu), TPM_LEFTALIGN, at.x, at.y, owner, &params);
    if (paneWindow) PostMessageA(paneWindow, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // The menu took the press's release, which hands a palette's or bar's activation back: it
    // goes back now, after the choice's work, so that the keys that follow reach the frame.
    if (pane) HandActivationBackSoon(pane->OwnerWindow());
    std::int32_t chosen = 0;
    MSG command;
    if (owner && PeekMessageA(&command, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE) &&
        command.lParam == 0)
        chosen = static_cast<std::int32_t>((command.wParam - 20) & kLastMenuPosition);
    DestroyHmenu();
    return chosen;
}

// The handler of the menu-bar rebuild command.
void RebuildMenuBar() {
    SetCursorById(0);
    if (K_Window* active = GetActiveMdiWindow(nullptr)) {
        K_WindowHost* frame = active->Frame();
        if (!frame && gWindowShell) frame = gWindowShell->FirstListedFrame();
        if (frame) frame->BuildMenuBar();
        return;
    }
    if (K_WindowHost* front = ShellFrontFrame()) {
        front->WindowNotice(nullptr, kNoticeActivated);
        front->BuildMenuBar();
    }
}
