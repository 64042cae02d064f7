/*
 * Puts a drawable's pixels on the screen in plain windows for inspection, and writes formatted log
 * lines. Both show functions work out window rectangles from the drawable and the screen, have
 * ShowPart copy the pixels in, then block in WaitForClickAndClose, which runs its own message loop
 * and destroys the windows. The log function stands apart and shares no state with them.
 */
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "app/debug_aids.h"
#include "draw/drawable.h"
#include "draw/port_win32.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kOffscreenWindowFlags = 0x50;
constexpr std::int32_t kNoSizeLimit = 32767;

std::int32_t Width(const IntRect& rect) {
    return rect.right - rect.left;
}

std::int32_t Height(const IntRect& rect) {
    return rect.bottom - rect.top;
}

// A window at `rect` (client, screen coordinates) showing the drawable's rows from `top`.
K_Window* ShowPart(K_Drawable* drawable, const IntRect& rect, std::int32_t top) {
    auto* window = new (std::nothrow) K_Window;
    if (!window) return nullptr;
    if (window->Create(rect, "Offscreen Display", 0, 0, kNoSizeLimit, kNoSizeLimit, 0, 0,
                       kOffscreenWindowFlags, kCloseDestroys) != 0) {
        window->Destroy();
        return nullptr;
    }
    window->Show();
    IntRect bounds;
    HDC source = static_cast<HDC>(drawable->GetDC(&bounds));
    HDC target = static_cast<HDC>(window->GetDC(nullptr));
    // A missing device context only leaves the window without the picture; it is still returned,
    // so the caller closes it with the rest.
    if (source && target)
        BitBlt(target, 0, 0, Width(rect), Height(rect), source, bounds.left, bounds.top + top,
               SRCCOPY);
    if (target) window->ReleaseDC(target);
    if (source) drawable->ReleaseDC(source);
    return window;
}

// Waits until a mouse button is pressed, then drops the windows and whatever input is pending.
void WaitForClickAndClose(std::vector<K_Window*>& windows) {
    MSG message;
    for (bool clicked = false; !clicked;) {
        // The click is taken off the queue and not dispatched, so no window acts on it. Plain
        // mouse movement lies just below this range and does not end the wait.
        if (PeekMessageA(&message, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {
            clicked = true;
        } else if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else {
            WaitMessage();
        }
    }
    for (K_Window* window : windows)
        window->Destroy();
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

}  // namespace

void ShowOffscreen(K_Drawable* drawable) {
    if (!drawable) return;
    IntRect bounds, screen;
    drawable->GetBounds(&bounds);
    GetScreenRect(&screen);
    const std::int32_t width = Width(bounds);
    const std::int32_t height = Height(bounds) < Height(screen) ? Height(bounds) : Height(screen);
    IntRect rect;
    // An 800 by 600 drawable on a 1920 by 1080 screen at the origin lands at (560, 240). Only the
    // height is limited to the screen; a wider drawable gets a negative offset and overhangs both
    // sides.
    rect.Set(screen.left + (Width(screen) - width) / 2, screen.top + (Height(screen) - height) / 2,
             0, 0);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    std::vector<K_Window*> windows;
    if (K_Window* window = ShowPart(drawable, rect, 0)) windows.push_back(window);
    WaitForClickAndClose(windows);
}

void ShowOffscreenStrips(K_Drawable* drawable) {
    if (!drawable) return;
    IntRect bounds, screen;
    drawable->GetBounds(&bounds);
    GetScreenRect(&screen);
    const std::int32_t width = Width(bounds);
    const std::int32_t strip = Height(screen) - 10;
    // The loop advances by `strip`, so zero or less would never reach the bottom. With 2500 rows
    // and a strip of 1070, the windows get 1070, 1070 and 360 rows.
    if (width <= 0 || strip <= 0) return;
    std::vector<K_Window*> windows;
    std::int32_t left = screen.left;
    for (std::int32_t top = 0; top < Height(bounds); top += strip, left += width + 10) {
        const std::int32_t rows = Height(bounds) - top < strip ? Height(bounds) - top : strip;
        IntRect rect;
        rect.Set(left, screen.top + 25, left + width, screen.top + 25 + rows);
        if (K_Window* window = ShowPart(drawable, rect, top)) windows.push_back(window);
    }
    WaitForClickAndClose(windows);
}

void DebugLog(const char* format, ...) {
    char text[kDebugLogSize];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to fit the buffer, its terminator kept.
    std::vsnprintf(text, sizeof text, format ? format : "", arguments);
    va_end(arguments);
    if (std::FILE* file = std::fopen(kDebugLogFile, "a")) {
        std::fprintf(file, "%s\n", text);
        std::fclose(file);
    }
    OutputDebugStringA(text);
}
