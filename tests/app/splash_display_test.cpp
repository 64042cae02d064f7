// The still picture window: its size and place, the end after 360 scripted ticks or at a key,
// and the About showing that ignores the time.
#include <windows.h>

#include "app/splash.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "ui_display_support.h"

namespace {

std::uint32_t gNow = 0;

std::uint32_t ScriptedTicks() {
    return gNow;
}

HWND PictureWindow() {
    HWND window = FindWindowA(nullptr, "Torvex Mazewright");
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

TEST_F(UiDisplay, ThePictureWindowIsCentredAndEndsByTimeOrKey) {
    SetSplashTickSource(ScriptedTicks);
    IntRect screen;
    GetScreenRect(&screen);
    RECT shown{};
    WhenShown timed(PictureWindow, [&](HWND window) {
        GetWindowRect(window, &shown);
        // The picture is drawn: its light middle band differs from its darker ramp.
        EXPECT_NE(gui::WindowPixel(window, 200, 100), gui::WindowPixel(window, 20, 20));
        gNow += 359;
        gui::PumpPending();
        EXPECT_NE(PictureWindow(), nullptr);  // not yet
        gNow += 1;
    });
    EXPECT_EQ(ShowPictureWindow(0), 1);
    EXPECT_TRUE(timed.Acted());
    EXPECT_EQ(shown.right - shown.left, 402);
    EXPECT_EQ(shown.bottom - shown.top, 202);
    EXPECT_EQ(shown.left, (screen.left + screen.right - 402) / 2);
    EXPECT_EQ(shown.top, (screen.top + screen.bottom - 202) / 2);
    EXPECT_EQ(PictureWindow(), nullptr);

    // The About showing ignores the time and ends at a key.
    WhenShown about(PictureWindow, [](HWND window) {
        gNow += 100000;
        gui::PumpPending();
        EXPECT_NE(PictureWindow(), nullptr);
        PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    });
    EXPECT_EQ(ShowPictureWindow(1), 1);
    EXPECT_TRUE(about.Acted());
    EXPECT_EQ(PictureWindow(), nullptr);
    SetSplashTickSource(nullptr);
}

}  // namespace
