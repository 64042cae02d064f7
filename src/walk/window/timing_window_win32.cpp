// The timing window on Windows: its class, its window and the values drawn into it.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "walk/window/timing_window.h"

namespace {

constexpr char kClassName[] = "TimerWindowClass";
constexpr char kTitle[] = "Timing Info:";
constexpr int kWidth = 200;
constexpr int kHeight = 100;
// The window property (an integer atom) that marks it active: its top bar then takes the active
// caption's colour.
const char* const kActiveProperty = MAKEINTATOM(20000);
constexpr int kBarHeight = 8;
// Each value's line, 12 pixels a character and 14 high, below the caption.
constexpr int kLeft = 5;
constexpr int kCharacterWidth = 12;
constexpr int kLineHeight = 14;
// ShowValue draws through a window DC, whose origin is the window's own corner and not the client
// area's, so this offset carries the value lines past the caption. The frame time line starts at
// 20 + 28 = 48.
constexpr int kCaptionOffset = 20;
constexpr int kLineTops[3] = {28, 44, 60};
// Already counted from the window's corner, so kCaptionOffset is not added. With a height of 14
// the line ends at 46, just above the first value line at 48.
constexpr int kFrameLineTop = 32;

// Painting restores only the coloured bar. The values are not kept anywhere, so a line that was
// erased comes back with the next ShowValue of its kind.
LRESULT CALLBACK TimingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also validates the update region; without it Windows would go on sending
            // WM_PAINT.
            HDC dc = BeginPaint(window, &paint);
            const int colour =
                GetPropA(window, kActiveProperty) ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
            HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            Rectangle(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                      paint.rcPaint.top + kBarHeight);
            // The old pen and brush go back first, because GDI objects must not be deleted while a
            // DC has them selected.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(pen);
            DeleteObject(brush);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The default opaque text background overwrites what stood there before, and the blanks at the end
// of the value formats help cover the tail of a longer earlier value.
void DrawLine(HDC dc, const char* text, int top) {
    const int length = static_cast<int>(std::strlen(text));
    RECT rect{kLeft, top, kLeft + kCharacterWidth * length, top + kLineHeight};
    DrawTextA(dc, text, length, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
}

}  // namespace

std::int32_t TimingWindow::Init() {
    const std::int32_t created = Create();
    count_ = 0;
    return created;
}

std::int32_t TimingWindow::Create() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = TimingWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground =
        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
    windowClass.lpszClassName = kClassName;
    // A second timing window finds the class registered already.
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
    HWND window = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPED | WS_CAPTION, 0, 0, kWidth,
                                  kHeight, nullptr, nullptr, instance, nullptr);
    // A failed creation stores null and Create still returns 1; ShowValue then counts its calls
    // without drawing.
    window_ = window;
    // Shown without activation, so the window that has the keyboard focus keeps it.
    if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
    return 1;
}

void TimingWindow::Destroy() {
    if (window_) DestroyWindow(static_cast<HWND>(window_));
    // Cleared so that a second Destroy, or a ShowValue after it, does not use the dead handle.
    window_ = nullptr;
}

void TimingWindow::ShowValue(std::int32_t value, std::int32_t kind) {
    // Counted before the checks below, so unknown kinds and calls without a window advance the
    // frame number too.
    ++count_;
    static const char* const kFormats[3] = {"Frame E/T: %dms  ", "FPS: %d  ",
                                            "WalkTime E/T: %dms  "};
    if (kind < kTimingFrameTime || kind > kTimingWalkTime) return;
    char text[64];
    std::snprintf(text, sizeof text, kFormats[kind], static_cast<int>(value));
    if (!window_) return;
    HWND window = static_cast<HWND>(window_);
    HDC dc = GetWindowDC(window);
    DrawLine(dc, text, kCaptionOffset + kLineTops[kind]);
    char frame[32];
    std::snprintf(frame, sizeof frame, "Frame: %d", static_cast<int>(count_));
    DrawLine(dc, frame, kFrameLineTop);
    ReleaseDC(window, dc);
}
