// The timing window on a real window under Wine: its class, caption and place, and the values it
// draws (a kind it does not know only counts).
#include "walk/window/timing_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "gui_harness.h"

namespace {

// Black pixels in the window's own (whole-window) picture, caption included.
int DarkPixels(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    gui::DibCanvas canvas(width, height);
    HDC dc = GetWindowDC(window);
    BitBlt(canvas.Dc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    int dark = 0;
    for (std::uint32_t pixel : canvas.ReadPixels())
        if (pixel == 0) ++dark;
    return dark;
}

TEST(TimingWindowDisplay, ShowsItsValuesAndCountsEveryCall) {
    TimingWindow timing;
    ASSERT_EQ(timing.Init(), 1);
    HWND window = static_cast<HWND>(timing.Window());
    ASSERT_NE(window, nullptr);
    gui::PumpPending();
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Timing Info:");
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "TimerWindowClass");
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 100);
    EXPECT_EQ(GetParent(window), nullptr);

    const int before = DarkPixels(window);
    timing.ShowValue(25, 3);  // no such kind: counted, nothing drawn
    EXPECT_EQ(timing.Count(), 1);
    EXPECT_EQ(DarkPixels(window), before);
    timing.ShowValue(25, kTimingFrameTime);
    EXPECT_EQ(timing.Count(), 2);
    EXPECT_GT(DarkPixels(window), before);

    // A second window finds its class registered.
    TimingWindow another;
    EXPECT_EQ(another.Init(), 1);
    another.Destroy();
    timing.Destroy();
    EXPECT_EQ(timing.Window(), nullptr);
}

}  // namespace
