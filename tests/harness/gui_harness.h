// Helpers for display tests under Wine: pumping messages until a condition holds (with a time
// bound), and reading pixels back from DIB sections and from windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gui {

// Dispatches the thread's messages until `done` answers true or `timeoutMs` passes; returns
// whether the condition held.  The condition is checked before every wait.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Dispatches one message at a time, checking `done` after each (or after each short wait), until
// it answers true or `timeoutMs` passes; returns whether it held.  For queues that are never
// empty while something repeats (held keys, a pane's self-posted feedback).
bool PumpEachUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Dispatches whatever is queued now.
void PumpPending();

// The folder "<prefix>-<process id>[-<suffix>]" in the temporary folder, with whatever an
// earlier run left there removed (not made).
std::filesystem::path FreshTempFolder(const std::string& prefix, const std::string& suffix = "");

// A top-down 32-bit DIB section with its own memory device context.
class DibCanvas {
public:
    DibCanvas(int width, int height);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Every pixel as 0x00RRGGBB, read with GetDIBits (the bitmap is deselected meanwhile); a
    // failed read fails the running test and gives kUnreadPixel everywhere.
    std::vector<std::uint32_t> ReadPixels() const;
    std::uint32_t PixelAt(int x, int y) const;

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// What a pixel read gives when the read failed: no colour 0x00RRGGBB equals it, so a check for
// black (or any colour) fails, and the read itself has already failed the running test.
constexpr std::uint32_t kUnreadPixel = 0xFF000000u;

// The colour (0x00RRGGBB) of one pixel of what a window shows, copied from its DC.
std::uint32_t WindowPixel(HWND window, int x, int y);
// Every pixel (0x00RRGGBB, row by row) of the window's client area, copied from its DC at once.
std::vector<std::uint32_t> ClientPixels(HWND window);

// 0x00RRGGBB from a COLORREF (0x00BBGGRR) and back.
constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

}  // namespace gui
