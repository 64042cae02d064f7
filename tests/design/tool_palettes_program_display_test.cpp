// MZW.exe's design tool palette under real X clicks (xdotool), as a person uses it: every button
// of the palette takes its own click and shows itself pressed, with the walk window's palettes
// and the others the palette window held before out of the way; the rectangle tool chosen so
// draws a box in the Top view.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
using gui::Panes;

constexpr char kUntitled[] = "Torvex Mazewright - Untitled";
// The design tools' palette: two columns of 27 x 25 buttons, 14 places (3 and 13 are spacers
// that give their width to the button before them).
constexpr int kButtonWidth = 27;
constexpr int kButtonHeight = 25;
constexpr int kPaletteHeight = 7 * kButtonHeight;
// A pressed button draws its glyph in yellow.
constexpr std::uint32_t kPressedGlyph = 0xFFFF40;

struct PaletteButton {
    int index;
    const char* name;
};
constexpr PaletteButton kButtons[] = {
    {0, "Zoom Out"}, {1, "Zoom In"},  {2, "Select"},  {4, "Lock"},
    {5, "Hide"},     {6, "Resize"},   {7, "Skew"},    {8, "Rectangle"},
    {9, "Polygon"},  {10, "Connect"}, {11, "Rotate"}, {12, "Edit Surface"},
};

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// What the screen shows in a screen rectangle, 0x00RRGGBB row by row; empty when the copy failed.
std::vector<std::uint32_t> ScreenPixels(const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    gui::DibCanvas canvas(width, height);
    HDC screen = GetDC(nullptr);
    const bool copied =
        BitBlt(canvas.Dc(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
    ReleaseDC(nullptr, screen);
    return copied ? canvas.ReadPixels() : std::vector<std::uint32_t>{};
}

// The screen rectangle of palette place `index` (a button before a spacer spans the row).
RECT ButtonRect(const RECT& palette, int index) {
    const int row = index / 2, column = index % 2;
    const bool spans = index == 2 || index == 12;
    const LONG left = palette.left + (spans ? 0 : column * kButtonWidth);
    const LONG top = palette.top + row * kButtonHeight;
    return RECT{left, top, left + (spans ? 2 : 1) * kButtonWidth, top + kButtonHeight};
}

bool ShowsPressed(const RECT& button) {
    const std::vector<std::uint32_t> pixels = ScreenPixels(button);
    return std::find(pixels.begin(), pixels.end(), kPressedGlyph) != pixels.end();
}

// The tool palette window and its main pane: the pane of the design tools at the window's top.
struct ToolPalette {
    HWND window = nullptr;
    HWND main = nullptr;
};

ToolPalette FindToolPalette(const gui::ProgramProcess& program) {
    ToolPalette found;
    gui::PumpUntil(
        [&] {
            for (HWND window : program.ShownWindows("Torvex:WindoidProc")) {
                RECT area{};
                GetClientRect(window, &area);
                if (!gui::WindowText(window).empty() || area.right >= 100) continue;
                for (HWND pane : Panes(window)) {
                    RECT frame{};
                    GetClientRect(pane, &frame);
                    POINT origin = gui::ScreenPoint(pane, 0, 0);
                    POINT top = gui::ScreenPoint(window, 0, 0);
                    if (origin.y == top.y && frame.bottom == kPaletteHeight) {
                        found = {window, pane};
                        return true;
                    }
                }
            }
            return false;
        },
        15000);
    return found;
}

HWND FindTopView(HWND frame) {
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    for (HWND child = client ? GetWindow(client, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT))
        if (gui::WindowText(child) == "Top View") return child;
    return nullptr;
}

// The Top view's largest pane: the view itself.
HWND LargestPane(HWND window) {
    HWND best = nullptr;
    long bestArea = -1;
    for (HWND pane : Panes(window)) {
        RECT area{};
        GetClientRect(pane, &area);
        if (area.right * area.bottom > bestArea) {
            bestArea = area.right * area.bottom;
            best = pane;
        }
    }
    return best;
}

void Settle() {
    gui::PumpUntil([] { return false; }, 1500);
}

class ToolPaletteProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    }
};

TEST_F(ToolPaletteProgram, EveryDesignToolButtonTakesARealClick) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    // A new document opens its walk window beside the design window: its palettes shared the
    // palette window and lay over the lower buttons.
    // The windows settle first: each activation lays the palette window out again.
    Settle();
    for (const PaletteButton& button : kButtons) {
        SCOPED_TRACE(button.name);
        const ToolPalette palette = FindToolPalette(program);
        ASSERT_NE(palette.main, nullptr);
        RECT window{};
        GetClientRect(palette.window, &window);
        EXPECT_GE(window.bottom, kPaletteHeight) << "the palette window shows every row";
        const RECT tools = ScreenRect(palette.main);
        const RECT place = ButtonRect(tools, button.index);
        const POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        ASSERT_TRUE(gui::XClick(centre));
        EXPECT_TRUE(gui::PumpUntil([&] { return ShowsPressed(place); }, 5000));
        for (const PaletteButton& other : kButtons) {
            if (other.index != button.index) {
                EXPECT_FALSE(ShowsPressed(ButtonRect(tools, other.index))) << other.name;
            }
        }
        // Esc leaves whatever a tool started (a polygon, a pick) before the next click.
        gui::XKeys("Escape");
    }
}

TEST_F(ToolPaletteProgram, TheRectangleToolChosenByClickDrawsABoxInTheTopView) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    HWND top = nullptr;
    gui::PumpUntil([&] { return (top = FindTopView(frame)) != nullptr; }, 10000);
    ASSERT_NE(top, nullptr);
    HWND view = LargestPane(top);
    ASSERT_NE(view, nullptr);
    Settle();
    const ToolPalette palette = FindToolPalette(program);
    ASSERT_NE(palette.main, nullptr);

    const RECT rectangle = ButtonRect(ScreenRect(palette.main), 8);
    ASSERT_TRUE(gui::XClick(
        {(rectangle.left + rectangle.right) / 2, (rectangle.top + rectangle.bottom) / 2}));
    ASSERT_TRUE(gui::PumpUntil([&] { return ShowsPressed(rectangle); }, 5000));

    RECT area{};
    GetClientRect(view, &area);
    const RECT shown = ScreenRect(view);
    const std::vector<std::uint32_t> before = ScreenPixels(shown);
    ASSERT_FALSE(before.empty());
    const POINT from = gui::ScreenPoint(view, area.right / 3, area.bottom / 3);
    const POINT to = gui::ScreenPoint(view, area.right / 2, area.bottom / 2);
    ASSERT_TRUE(gui::XDrag(from, to));
    // The box's outline and selection marks change the view where the drag went.
    EXPECT_TRUE(gui::PumpUntil([&] { return ScreenPixels(shown) != before; }, 5000));
}

}  // namespace
