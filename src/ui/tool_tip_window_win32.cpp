/*
 * Shows a line of text in a popup window of its own and hides it again. RegisterToolTipClass has
 * to succeed before Create, which makes the window from that class by name. Create stores the
 * object's pointer in the window, and the window procedure uses it to reach Draw and Hide. ShowAt
 * keeps the text and its rectangle, and Draw reads both when the window is painted.
 */
#include <windows.h>

#include <cstring>

#include "draw/port_win32.h"
#include "ui/tool_tip_window.h"

namespace {

HWND AsHwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

LRESULT CALLBACK ToolTipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive while CreateWindowExA is still running, before Create has
    // stored the pointer.
    auto* tip = reinterpret_cast<K_ToolTipWindow*>(GetWindowLongPtrA(hwnd, 0));
    switch (message) {
        case WM_PAINT:
            if (tip) tip->Draw();
            // Draw uses GetDC, not BeginPaint, so the window must be validated here or WM_PAINT
            // would keep coming.
            ValidateRect(hwnd, nullptr);
            return 0;
        case WM_ACTIVATE:
            if (wParam == 0 && tip) tip->Hide();
            break;
        case WM_TIMER:
            if (tip) tip->Hide();
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

std::int32_t RegisterToolTipClass() {
    WNDCLASSA windowClass{};
    windowClass.style = CS_SAVEBITS | CS_CLASSDC;
    windowClass.lpfnWndProc = ToolTipWindowProc;
    // Room for the object pointer at offset 0.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(kToolTipColour);
    windowClass.lpszClassName = kToolTipClassName;
    return RegisterClassA(&windowClass) ? 1 : 0;
}

void K_ToolTipWindow::Create() {
    text_[0] = '\0';
    textRect_ = IntRect{0, 0, 20, 10};
    shown_ = 0;
    window_ =
        CreateWindowExA(WS_EX_TOPMOST, kToolTipClassName, text_, WS_POPUP | WS_DISABLED | WS_BORDER,
                        0, 0, 20, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window_) SetWindowLongPtrA(AsHwnd(window_), 0, reinterpret_cast<LONG_PTR>(this));
}

std::int32_t K_ToolTipWindow::ShowAt(std::int32_t left, std::int32_t top, std::int32_t right,
                                     std::int32_t bottom, const char* text) {
    if (!text || !window_) return 0;
    // Compares just the 255 characters that are kept, so a longer text still matches its own cut
    // copy.
    if (shown_ && std::strncmp(text, text_, kToolTipTextSize - 1) == 0) return 1;
    std::strncpy(text_, text, kToolTipTextSize - 1);
    // strncpy writes no terminator when the text fills the whole length.
    text_[kToolTipTextSize - 1] = '\0';

    HDC dc = GetDC(AsHwnd(window_));
    SIZE extent{};
    // The same font as in Draw, so the measured size fits the painted text.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    GetTextExtentPoint32A(dc, text_, static_cast<int>(std::strlen(text_)), &extent);
    SelectObject(dc, oldFont);
    ReleaseDC(AsHwnd(window_), dc);
    // A text of 80 by 13 gives {1, 1, 82, 15}; under an anchor with left 100 and bottom 200 the
    // tip starts as {101, 201, 182, 215}.
    textRect_ = IntRect{1, 1, extent.cx + 2, extent.cy + 2};

    IntRect tip{textRect_.left + left, textRect_.top + bottom, textRect_.right + left,
                textRect_.bottom + bottom};
    IntRect screen;
    GetScreenRect(&screen);
    FitRectOnScreen(&tip, screen, IntRect{left, top, right, bottom});
    SetWindowPos(AsHwnd(window_), nullptr, tip.left, tip.top, tip.right - tip.left + 3,
                 textRect_.bottom - textRect_.top + 2,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    InvalidateRect(AsHwnd(window_), nullptr, TRUE);
    shown_ = 1;
    return 1;
}

std::int32_t K_ToolTipWindow::Hide() {
    if (window_) ShowWindow(AsHwnd(window_), SW_HIDE);
    shown_ = 0;
    return 1;
}

void K_ToolTipWindow::Destroy() {
    if (shown_) Hide();
    if (window_) DestroyWindow(AsHwnd(window_));
    // Deleted last, since DestroyWindow still sends messages that reach this object. It must have
    // been made with new.
    delete this;
}

void K_ToolTipWindow::Draw() {
    HDC dc = GetDC(AsHwnd(window_));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    // The text calls draw into the current port, so this DC takes its place and the earlier port
    // is put back before the DC is released.
    HDC previous = SetCurrentPort(dc);
    SetTextMode(kTextModeTransparent);
    DrawTextAt(text_, 0, static_cast<std::int32_t>(std::strlen(text_)),
               IntPoint{textRect_.left, textRect_.top});
    SetCurrentPort(previous);
    SelectObject(dc, oldFont);
    ReleaseDC(AsHwnd(window_), dc);
}
