// MZW.exe as a user meets a new document's walk window, watched and driven from outside: the
// "Walk Window" holds the walk view over the button strip, the screen shows the view's frame with
// its cross hair, and Window > Walk hides the window and opens it again.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"

#ifndef MW_PROGRAM_PATH
#error "MW_PROGRAM_PATH names MZW.exe"
#endif

namespace {

using gui::Panes;
using gui::ShownPixels;

constexpr char kUntitled[] = "Torvex Mazewright - Untitled";
// Window > Walk: the Window menu is the fourth of the frame's menus, after File, Edit and the
// active design view's "Design" (5012 + 4 x 64), "Walk" its second item.
constexpr WPARAM kWindowWalk = 5012 + 4 * 64 + 2;

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

TEST(WalkWindowProgramDisplay, WindowWalkShowsTheWalkWindowWithItsViewOverTheButtonStrip) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
    HWND walk = nullptr;
    gui::PumpUntil(
        [&] {
            walk = FindWindowExA(client, nullptr, "Torvex:WindowProc", "Walk Window");
            return walk && IsWindowVisible(walk);
        },
        20000);
    ASSERT_NE(walk, nullptr);
    ASSERT_TRUE(IsWindowVisible(walk));

    // The view above, the strip of buttons below it, across the whole window.
    const std::vector<HWND> panes = Panes(walk);
    ASSERT_EQ(panes.size(), 2u);
    const RECT view = ScreenRect(panes[0]);
    const RECT strip = ScreenRect(panes[1]);
    EXPECT_EQ(view.bottom, strip.top);
    EXPECT_EQ(view.left, strip.left);
    EXPECT_EQ(view.right, strip.right);
    EXPECT_LT(strip.bottom - strip.top, 30);

    // The screen shows the empty world's frame with the cross hair's white ends.
    const auto shows = [&] {
        const std::vector<std::uint32_t> pixels = ShownPixels(panes[0]);
        return std::count(pixels.begin(), pixels.end(), 0x000000u) * 2 >
                   static_cast<std::ptrdiff_t>(pixels.size()) &&
               std::count(pixels.begin(), pixels.end(), 0xFFFFFFu) > 0;
    };
    gui::PumpUntil(shows, 10000);
    EXPECT_TRUE(shows());

    // Window > Walk hides the window, and chosen again opens it.
    PostMessageA(frame, WM_COMMAND, kWindowWalk, 0);
    EXPECT_TRUE(gui::PumpUntil([&] { return !IsWindowVisible(walk); }, 5000));
    PostMessageA(frame, WM_COMMAND, kWindowWalk, 0);
    EXPECT_TRUE(gui::PumpUntil([&] { return IsWindowVisible(walk) != 0; }, 5000));
    char title[64] = {};
    GetWindowTextA(walk, title, sizeof title);
    EXPECT_STREQ(title, "Walk Window");
}

}  // namespace
