// MZW.exe's side bar under real X input (xdotool): the gallery column's tab strip shows its tabs
// in its own row and a click on "Textures" brings the Textures bar, a menu of the frame's menu
// bar opens above the side bar, and the drop-down lists of the Preferences dialog and of Quake
// Object Properties open in front of their dialog and of the side bar, where a click picks an
// item.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// The shown drop-down list of a combo box (a top-level "ComboLBox" window), or null.
HWND ShownComboList() {
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        if (IsWindowVisible(window) && ClassOf(window) == "ComboLBox") return window;
    return nullptr;
}

// The shown combo boxes among the window's descendants.
std::vector<HWND> ShownComboBoxes(HWND top) {
    std::vector<HWND> boxes;
    for (HWND child : gui::ChildWindows(top))
        if (IsWindowVisible(child) && ClassOf(child) == "ComboBox") boxes.push_back(child);
    return boxes;
}

// A click on the combo box's arrow drops its list, which the screen shows in front of every
// window of `below`; a click on another item of the list picks it and closes the list.
void PickAnotherItemByClicks(HWND combo, const std::vector<HWND>& below) {
    const auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    const auto before = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    ASSERT_GE(count, 2);
    RECT box{};
    GetWindowRect(combo, &box);
    ASSERT_TRUE(gui::XClick(POINT{box.right - 8, (box.top + box.bottom) / 2}));
    HWND list = nullptr;
    ASSERT_TRUE(gui::PumpUntil([&] { return (list = ShownComboList()) != nullptr; }, 5000))
        << "no list dropped down";
    // The restack that follows the focus change has run.
    gui::PumpUntil([] { return false; }, 800);
    const std::vector<HWND> order = ZOrder();
    for (HWND window : below)
        EXPECT_LT(Place(order, list), Place(order, window)) << "the list opened behind";

    // The first shown item that is not the current one, in the list's middle.
    RECT shown{};
    GetWindowRect(list, &shown);
    const auto height = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
    const auto first = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    ASSERT_GT(height, 0);
    const int wanted = first == before ? first + 1 : first;
    ASSERT_LT(wanted, count);
    const POINT item{(shown.left + shown.right) / 2,
                     shown.top + 1 + (wanted - first) * height + height / 2};
    ASSERT_LT(item.y, shown.bottom);
    EXPECT_EQ(WindowFromPoint(item), list);
    ASSERT_TRUE(gui::XClick(item));
    EXPECT_TRUE(gui::PumpUntil([&] { return ShownComboList() == nullptr; }, 5000));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), wanted);
}

class SideBarProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    }
    // MZW.exe started with its untitled frame and the side bar's "3-D Galleries" shown, and left
    // to settle.
    void StartProgram() {
        program_ = std::make_unique<gui::ProgramProcess>(gui::QuotedPath(MW_PROGRAM_PATH));
        ASSERT_TRUE(program_->Started());
        frame_ = program_->Frame(kUntitled);
        ASSERT_NE(frame_, nullptr);
        gallery_ = program_->Window("Torvex:WindoidProc", "3-D Galleries", 15000);
        ASSERT_NE(gallery_, nullptr);
        gui::PumpUntil([] { return false; }, 1500);
    }
    std::unique_ptr<gui::ProgramProcess> program_;
    HWND frame_ = nullptr;
    HWND gallery_ = nullptr;
};

TEST_F(SideBarProgram, TheGalleryTabStripTakesItsRowAndItsTexturesTabBringsTheBar) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    HWND textures = program_->Window("Torvex:WindoidProc", "Textures", 15000, false);
    ASSERT_NE(textures, nullptr);

    // The strip is the column's first pane, 20 pixels high: it no longer covers the column.
    HWND strip = GetWindow(gallery_, GW_CHILD);
    while (strip && ClassOf(strip) != "Torvex:PaneProc")
        strip = GetWindow(strip, GW_HWNDNEXT);
    ASSERT_NE(strip, nullptr);
    RECT row{};
    GetWindowRect(strip, &row);
    const POINT top = gui::ScreenPoint(gallery_, 0, 0);
    EXPECT_EQ(row.top, top.y);
    EXPECT_EQ(row.bottom - row.top, kTabStripHeight);

    // "Gallery" then "Textures", each about 55 pixels wide: the second tab's middle.
    ASSERT_TRUE(gui::XClick(gui::ScreenPoint(gallery_, 85, 10)));
    EXPECT_TRUE(gui::PumpUntil(
        [&] {
            const std::vector<HWND> order = ZOrder();
            return IsWindowVisible(textures) &&
                   (!IsWindowVisible(gallery_) || Place(order, textures) < Place(order, gallery_));
        },
        5000));
}

TEST_F(SideBarProgram, AMenuOfTheMenuBarOpensAboveTheSideBar) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // "File", the menu bar's first item, just above the client area's left end.
    const POINT client = gui::ScreenPoint(frame_, 0, 0);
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
    EXPECT_LT(Place(order, menu), Place(order, gallery_));
    gui::XKeys("Escape Escape");
}

TEST_F(SideBarProgram, ThePreferencesDropDownListsOpenInFrontAndAClickPicksAnItem) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // Edit > Preferences..., by the menu's keys.
    ASSERT_TRUE(gui::XKeys("alt+e"));
    gui::PumpUntil([] { return false; }, 400);
    ASSERT_TRUE(gui::XKeys("f"));
    HWND dialog = program_->Window("Torvex:WindoidProc", "Preferences", 10000);
    ASSERT_NE(dialog, nullptr);
    // The "Rendering" tab, the second on the row at the top, holds the Shading and Drawing
    // drop-downs.
    ASSERT_TRUE(gui::XClick(gui::ScreenPoint(dialog, 88, 14)));
    std::vector<HWND> boxes;
    gui::PumpUntil([&] { return (boxes = ShownComboBoxes(dialog)).size() == 2; }, 5000);
    ASSERT_EQ(boxes.size(), 2u);
    for (HWND combo : boxes)
        PickAnotherItemByClicks(combo, {dialog, gallery_});
    gui::XKeys("Escape");
}

TEST_F(SideBarProgram, TheQuakeObjectPropertiesClassListOpensInFrontOfItsDialog) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    HWND client = FindWindowExA(frame_, nullptr, "MDIClient", nullptr);
    HWND top = client ? FindWindowExA(client, nullptr, "Torvex:WindowProc", "Top View") : nullptr;
    ASSERT_NE(top, nullptr);
    // The tools palette: the tall, narrow windoid without a caption.
    HWND tools = nullptr;
    for (HWND window : program_->ShownWindows("Torvex:WindoidProc")) {
        RECT r{};
        GetWindowRect(window, &r);
        if (gui::WindowText(window).empty() && r.bottom - r.top > 2 * (r.right - r.left) &&
            r.right - r.left < 120)
            tools = window;
    }
    ASSERT_NE(tools, nullptr);

    // A box drawn with the Rectangle tool (the palette's fifth row, left column) in the Top
    // view's empty grid, then a right click on it: its Quake properties.
    RECT palette{}, view{};
    GetWindowRect(tools, &palette);
    GetWindowRect(top, &view);
    ASSERT_TRUE(gui::XClick(POINT{palette.left + 16, palette.top + 30 + 25 * 4}));
    ASSERT_TRUE(
        gui::XDrag(POINT{view.left + 100, view.top + 60}, POINT{view.left + 160, view.top + 100}));
    ASSERT_TRUE(gui::RunXdotool("mousemove " + std::to_string(view.left + 130) + " " +
                                std::to_string(view.top + 80) + " click 3"));
    HWND dialog = program_->Window("Torvex:WindoidProc", "Quake Object Properties", 15000);
    ASSERT_NE(dialog, nullptr);
    std::vector<HWND> boxes;
    gui::PumpUntil([&] { return !(boxes = ShownComboBoxes(dialog)).empty(); }, 5000);
    ASSERT_EQ(boxes.size(), 1u);  // the entity class
    PickAnotherItemByClicks(boxes.front(), {dialog, gallery_});
    gui::XKeys("Escape");
}

}  // namespace
