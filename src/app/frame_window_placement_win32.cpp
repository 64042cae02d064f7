// The frame window's placement: parking it off screen while it is built, its window and client
// rectangles, and the layout of its client area, info bar and palettes.
#include <windows.h>

#include <algorithm>

#include "app/frame_geometry.h"
#include "app/frame_window.h"
#include "app/info_bar.h"
#include "draw/port_win32.h"
#include "ui/window.h"

namespace {

HWND AsHwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

FrameMetrics SystemFrameMetrics() {
    FrameMetrics metrics;
    metrics.frameWidth = GetSystemMetrics(SM_CXFRAME);
    metrics.frameHeight = GetSystemMetrics(SM_CYFRAME);
    metrics.menuHeight = GetSystemMetrics(SM_CYMENU);
    metrics.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    metrics.borderWidth = GetSystemMetrics(SM_CXBORDER);
    metrics.borderHeight = GetSystemMetrics(SM_CYBORDER);
    return metrics;
}

IntRect FromRect(const RECT& r) {
    IntRect rect;
    return rect.Set(r.left, r.top, r.right, r.bottom);
}

}  // namespace

void K_FrameWindow::Park() {
    if (!window_) return;
    if (!parked_) {
        RECT rect;
        GetWindowRect(AsHwnd(window_), &rect);
        placement_ = FromRect(rect);
    }
    parked_ = 1;
    SetWindowPos(AsHwnd(window_), nullptr, kParkedPosition, kParkedPosition, kParkedSize,
                 kParkedSize, SWP_NOZORDER | SWP_NOACTIVATE);
}

void K_FrameWindow::ApplyPlacement() {
    if (!parked_ || !window_) return;
    parked_ = 0;
    SetWindowPos(AsHwnd(window_), nullptr, placement_.left, placement_.top,
                 placement_.right - placement_.left, placement_.bottom - placement_.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (maximizeWhenPlaced_) ShowWindow(AsHwnd(window_), SW_MAXIMIZE);
    maximizeWhenPlaced_ = 0;
}

IntRect K_FrameWindow::WindowRect() const {
    if (!window_) return IntRect{};
    if (parked_) return placement_;
    HWND window = AsHwnd(window_);
    RECT rect;
    GetWindowRect(window, &rect);
    // A maximized frame is recorded as it stands, over the whole screen, so that it is maximized
    // again where it is placed; a minimised one by the place it comes back to.
    if (IsIconic(window)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(window, &placement)) rect = placement.rcNormalPosition;
    }
    return FromRect(rect);
}

void K_FrameWindow::MoveWindowTo(const IntRect& rect) {
    if (!window_ || rect.right <= rect.left || rect.bottom <= rect.top) return;
    IntRect screen;
    GetScreenRect(&screen);
    const bool maximized = CoversScreen(rect, screen);
    if (parked_) {
        if (!maximized) placement_ = rect;
        maximizeWhenPlaced_ = maximized ? 1 : 0;
        return;
    }
    HWND window = AsHwnd(window_);
    if (maximized) {
        if (!IsZoomed(window)) ShowWindow(window, SW_MAXIMIZE);
        return;
    }
    if (IsZoomed(window) || IsIconic(window)) {
        // A maximized (or minimised) frame stays so, where it stands: the rectangle is where it
        // is restored to.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        RECT now;
        if (!GetWindowPlacement(window, &placement) || !GetWindowRect(window, &now)) return;
        placement.rcNormalPosition = RECT{rect.left, rect.top, rect.right, rect.bottom};
        placement.flags = 0;
        const bool zoomed = IsZoomed(window) != 0;
        placement.showCmd = zoomed ? SW_SHOWMAXIMIZED : SW_SHOWMINNOACTIVE;
        if (zoomed) placement.ptMaxPosition = POINT{now.left, now.top};
        SetWindowPlacement(window, &placement);
        // A maximized frame's corner lies outside the screen, by its border; the system may take
        // that position for one to bring onto the screen, moving the frame down and right, its
        // bottom rows off the screen: the frame goes back where it stood.
        RECT placed;
        if (zoomed && GetWindowRect(window, &placed) &&
            (placed.left != now.left || placed.top != now.top))
            SetWindowPos(window, nullptr, now.left, now.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

IntRect K_FrameWindow::ClientRect() const {
    if (!window_) return IntRect{};
    if (parked_) return ClientRectOfWindow(placement_, SystemFrameMetrics());
    // In place, the system's own client area is what the metrics stand for.
    RECT client;
    GetClientRect(AsHwnd(window_), &client);
    POINT origin{0, 0};
    ClientToScreen(AsHwnd(window_), &origin);
    IntRect rect;
    return rect.Set(origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
}

IntRect K_FrameWindow::InfoBarRect() const {
    return ::InfoBarRect(ClientRect());
}

IntRect K_FrameWindow::PaletteAreaRect() const {
    return ::PaletteAreaRect(ClientRect(), layoutMode_, SystemFrameMetrics());
}

IntRect K_FrameWindow::SideBarRect() const {
    return ::SideBarRect(ClientRect(), layoutMode_, SystemFrameMetrics());
}

std::int32_t K_FrameWindow::MoveClientTo(std::int32_t left, std::int32_t top, std::int32_t right,
                                         std::int32_t bottom) {
    if (!window_) return 0;
    HWND window = AsHwnd(window_);
    SetWindowLongPtrA(window, GWL_STYLE, GetWindowLongPtrA(window, GWL_STYLE) & ~WS_MAXIMIZE);
    IntRect client;
    const IntRect outer =
        WindowRectOfClient(client.Set(left, top, right, bottom), SystemFrameMetrics());
    if (parked_)
        placement_ = outer;
    else
        SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left,
                     outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

std::int32_t K_FrameWindow::SetLayoutMode(std::int32_t mode) {
    if (mode < 0 || mode > 3) return -1;
    layoutMode_ = mode;
    LayoutClient();
    return 0;
}

void K_FrameWindow::LayoutClient() {
    if (!window_) return;
    RECT area;
    GetClientRect(AsHwnd(window_), &area);
    if (client_) {
        // The left edge stays: the bars' layout moves it, and keeps the document's windows in
        // their place on the screen as it does.
        RECT now;
        GetWindowRect(AsHwnd(client_), &now);
        POINT corner{now.left, now.top};
        ScreenToClient(AsHwnd(window_), &corner);
        const LONG left = std::clamp<LONG>(corner.x, 0, area.right);
        MoveWindow(AsHwnd(client_), left, 0, area.right - left,
                   std::max<LONG>(0, area.bottom - kInfoBarHeight), TRUE);
        // Scroll bars shown while the client was smaller would stay: with them, windows that
        // fill the client no longer fit it, and the bottom bar hides their lowest row (the walk
        // window's buttons).  Without them the client works them out afresh for its new size.
        ShowScrollBar(AsHwnd(client_), SB_BOTH, FALSE);
    }
    LayoutBars(0);
    if (layoutMode_ != 3 && paletteWindow_) paletteWindow_->MoveTo(PaletteAreaRect());
    if (infoBar_ && infoBar_->window) infoBar_->window->MoveTo(InfoBarRect());
}
