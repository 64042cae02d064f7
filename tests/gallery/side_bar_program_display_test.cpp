// MZW.exe's side bar under real X input (xdotool): the gallery column's tab strip shows its tabs
// in its own row and a click on "Textures" brings the Textures bar, and a menu of the frame's
// menu bar opens above the side bar.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"
#include "x_input.h"

#ifndef MW_PROGRAM_PATH
#error "MW_PROGRAM_PATH names MZW.exe"
#endif

namespace {

using gui::ClassOf;

constexpr char kUntitled[] = "Torvex Mazewright - Untitled";
constexpr int kTabStripHeight = 20;

// The shown top-level windows, front first.
std::vector<HWND> ZOrder() {
    std::vector<HWND> order;
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        if (IsWindowVisible(window)) order.push_back(window);
    return order;
}

int Place(const std::vector<HWND>& order, HWND window) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == window) return static_cast<int>(i);
    return -1;
}

class SideBarProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    }
};

TEST_F(SideBarProgram, TheGalleryTabStripTakesItsRowAndItsTexturesTabBringsTheBar) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    ASSERT_NE(program.Frame(kUntitled), nullptr);
    HWND gallery = program.Window("Torvex:WindoidProc", "3-D Galleries", 15000);
    ASSERT_NE(gallery, nullptr);
    HWND textures = program.Window("Torvex:WindoidProc", "Textures", 15000, false);
    ASSERT_NE(textures, nullptr);
    gui::PumpUntil([] { return false; }, 1500);

    // The strip is the column's first pane, 20 pixels high: it no longer covers the column.
    HWND strip = GetWindow(gallery, GW_CHILD);
    while (strip && ClassOf(strip) != "Torvex:PaneProc")
        strip = GetWindow(strip, GW_HWNDNEXT);
    ASSERT_NE(strip, nullptr);
    RECT row{};
    GetWindowRect(strip, &row);
    const POINT top = gui::ScreenPoint(gallery, 0, 0);
    EXPECT_EQ(row.top, top.y);
    EXPECT_EQ(row.bottom - row.top, kTabStripHeight);

    // "Gallery" then "Textures", each about 55 pixels wide: the second tab's middle.
    ASSERT_TRUE(gui::XClick(gui::ScreenPoint(gallery, 85, 10)));
    EXPECT_TRUE(gui::PumpUntil(
        [&] {
            const std::vector<HWND> order = ZOrder();
            return IsWindowVisible(textures) &&
                   (!IsWindowVisible(gallery) || Place(order, textures) < Place(order, gallery));
        },
        5000));
}

TEST_F(SideBarProgram, AMenuOfTheMenuBarOpensAboveTheSideBar) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    HWND gallery = program.Window("Torvex:WindoidProc", "3-D Galleries", 15000);
    ASSERT_NE(gallery, nullptr);
    gui::PumpUntil([] { return false; }, 1500);

    // "File", the menu bar's first item, just above the client area's left end.
    const POINT client = gui::ScreenPoint(frame, 0, 0);
    const POINT file{client.x + 16, client.y - GetSystemMetrics(SM_CYMENU) / 2};
    ASSERT_TRUE(gui::XClick(file));
    HWND menu = nullptr;
    ASSERT_TRUE(gui::PumpUntil(
        [&] {
            menu = FindWindowA("#32768", nullptr);
            return menu && IsWindowVisible(menu);
        },
        5000));
    // The restack that follows the focus change leaves the menu in front of the side bar.
    gui::PumpUntil([] { return false; }, 1000);
    const std::vector<HWND> order = ZOrder();
    EXPECT_LT(Place(order, menu), Place(order, gallery));
    gui::XKeys("Escape Escape");
}

}  // namespace
