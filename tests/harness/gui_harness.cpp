/*
 * Pumps the calling thread's messages while a test waits, and turns what GDI has drawn into arrays
 * of 0x00RRGGBB values. The window readers copy from the window's DC into a DibCanvas through
 * CopyFromWindow, and the canvas then reads itself back with GetDIBits. A step that fails is
 * reported to the running test where it happens, and the caller gets kUnreadPixel or an empty
 * vector, so a broken read cannot match an expected colour.
 */
#include "gui_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gui {

// Drains the whole queue before each check, so even a timeout of 0 dispatches what is waiting and
// asks `done` once.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        if (done()) return true;
        // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
        // reading of 0x10 give 32.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        // Waits at most 20 ms, so a condition that no message announces, such as another process
        // ending, is still noticed. Near the end just the remainder is waited: 10 ms when 4990 of
        // 5000 have passed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20, QS_ALLINPUT);
    }
}

// The time is tested before each message, so a queue that keeps refilling cannot hold the loop
// past its limit. With a timeout of 0 nothing is dispatched and `done` is not asked.
bool PumpEachUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        if (done()) return true;
    }
    return false;
}

// The process id keeps runs at the same time apart. Two calls with the same names in one process
// give the same folder, and the second empties it.
std::filesystem::path FreshTempFolder(const std::string& prefix, const std::string& suffix) {
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    std::string name = prefix + "-" + std::to_string(GetCurrentProcessId());
    if (!suffix.empty()) name += "-" + suffix;
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return path;
}

void PumpPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

namespace {
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the top row come first, so pixel (x, y) lies at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
}  // namespace

DibCanvas::DibCanvas(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    const BITMAPINFO info = TopDown32(width, height);
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    ReleaseDC(nullptr, screen);
    // The DC's first bitmap is kept because it must go back in before bitmap_ can be read or
    // deleted.
    previous_ = SelectObject(dc_, bitmap_);
}

DibCanvas::~DibCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

std::vector<std::uint32_t> DibCanvas::ReadPixels() const {
    BITMAPINFO info = TopDown32(width_, height_);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_, kUnreadPixel);
    if (!bitmap_) {
        ADD_FAILURE() << "no bitmap to read " << width_ << " x " << height_ << " pixels from";
        return pixels;
    }
    HDC screen = GetDC(nullptr);
    // GetDIBits wants the bitmap deselected from every device context.
    SelectObject(dc_, previous_);
    const int rows = GetDIBits(screen, bitmap_, 0, height_, pixels.data(), &info, DIB_RGB_COLORS);
    SelectObject(dc_, bitmap_);
    ReleaseDC(nullptr, screen);
    if (rows != height_) {
        // A read that fails must not pass for black: every pixel stays unread.
        ADD_FAILURE() << "GetDIBits read " << rows << " of " << height_ << " rows";
        std::fill(pixels.begin(), pixels.end(), kUnreadPixel);
        return pixels;
    }
    // Clears the unused fourth byte, which could otherwise spoil comparisons with Rgb(). The
    // failure paths return before this, since the mask would turn kUnreadPixel into black.
    for (auto& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// Reads the whole bitmap for one pixel, so a check of many pixels should call ReadPixels once. The
// point must lie inside the canvas.
std::uint32_t DibCanvas::PixelAt(int x, int y) const {
    return ReadPixels()[static_cast<std::size_t>(y) * width_ + x];
}

namespace {
// Copies a rectangle of what a window shows into `canvas`; a copy that fails is the test's failure.
bool CopyFromWindow(HWND window, const DibCanvas& canvas, int x, int y) {
    HDC dc = GetDC(window);
    if (!dc) {
        ADD_FAILURE() << "no device context for the window " << window;
        return false;
    }
    const BOOL copied =
        BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, x, y, SRCCOPY);
    ReleaseDC(window, dc);
    // GDI may batch drawing calls; the flush completes the copy before the canvas is read.
    GdiFlush();
    if (!copied) ADD_FAILURE() << "BitBlt from the window " << window << " failed";
    return copied != FALSE;
}
}  // namespace

std::uint32_t WindowPixel(HWND window, int x, int y) {
    DibCanvas one(1, 1);
    if (!CopyFromWindow(window, one, x, y)) return kUnreadPixel;
    return one.PixelAt(0, 0);
}

std::vector<std::uint32_t> ClientPixels(HWND window) {
    RECT r{};
    if (!GetClientRect(window, &r)) {
        ADD_FAILURE() << "no client area for the window " << window;
        return {};
    }
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    DibCanvas canvas(r.right, r.bottom);
    if (!CopyFromWindow(window, canvas, 0, 0))
        return std::vector<std::uint32_t>(static_cast<std::size_t>(r.right) * r.bottom,
                                          kUnreadPixel);
    return canvas.ReadPixels();
}

}  // namespace gui
