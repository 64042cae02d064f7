// MZW.exe as a user meets a new document's walk window, watched and driven from outside: the
// "Walk Window" holds the walk view over the button strip, the screen shows the view's frame with
// its cross hair, Window > Walk hides the window and opens it again, and an arrow key held down
// on the X server turns the observer at a steady pace, as the Top view's heading line shows.  A
// document given at the start opens with its walk view drawn once or twice, and the window shown
// again draws no new frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"
#include "x_input.h"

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

// What the screen shows in a rectangle of screen points, as 0x00RRGGBB row by row.
std::vector<std::uint32_t> ScreenPixels(const RECT& rect) {
    gui::DibCanvas canvas(rect.right - rect.left, rect.bottom - rect.top);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), screen, rect.left, rect.top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.ReadPixels();
}

// The observer's heading line at rest is drawn in a brick red (0xAB3900).
bool IsHeadingRed(std::uint32_t c) {
    const std::uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r >= 0x90 && g <= 0x60 && b <= 0x30;
}

// The observer's icon and heading line: black or red, never the grid's light blue or white.
bool IsInk(std::uint32_t c) {
    const std::uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return IsHeadingRed(c) || std::max({r, g, b}) < 0x60;
}

// The observer as the Top view draws it: the screen point its heading line turns about and the
// pixels of its icon (offsets from that point), found while the heading is 0 and the line
// stands straight up.
struct ObserverMark {
    POINT pivot{};
    std::set<std::pair<int, int>> icon;
};
constexpr int kMarkReach = 15;

std::optional<ObserverMark> FindObserverMark(HWND view) {
    RECT area{};
    GetClientRect(view, &area);
    MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&area), 2);
    const std::vector<std::uint32_t> pixels = ScreenPixels(area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    // The longest upright run of red: the heading line, its lowest pixel the pivot.
    int bestRun = 0;
    POINT pivot{};
    for (int x = 0; x < width; ++x) {
        int run = 0;
        for (int y = 0; y < height; ++y) {
            run = IsHeadingRed(pixels[static_cast<std::size_t>(y * width + x)]) ? run + 1 : 0;
            if (run > bestRun) {
                bestRun = run;
                pivot = POINT{area.left + x, area.top + y};
            }
        }
    }
    if (bestRun < 8) return std::nullopt;
    ObserverMark mark;
    mark.pivot = pivot;
    const RECT around{pivot.x - kMarkReach, pivot.y - kMarkReach, pivot.x + kMarkReach + 1,
                      pivot.y + kMarkReach + 1};
    const std::vector<std::uint32_t> shown = ScreenPixels(around);
    const int side = 2 * kMarkReach + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = x - kMarkReach, dy = y - kMarkReach;
            const bool line = dx == 0 && dy <= 0 && dy > -bestRun;
            if (!line && IsInk(shown[static_cast<std::size_t>(y * side + x)]))
                mark.icon.insert({dx, dy});
        }
    return mark;
}

// The heading the Top view shows, in degrees clockwise from straight up: the mean direction of
// the line's pixels away from the pivot and off the icon; none when no line is seen.
std::optional<double> ShownHeading(const ObserverMark& mark) {
    const RECT around{mark.pivot.x - kMarkReach, mark.pivot.y - kMarkReach,
                      mark.pivot.x + kMarkReach + 1, mark.pivot.y + kMarkReach + 1};
    const std::vector<std::uint32_t> shown = ScreenPixels(around);
    const int side = 2 * kMarkReach + 1;
    double sine = 0, cosine = 0;
    int count = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = x - kMarkReach, dy = y - kMarkReach;
            const double reach = std::hypot(dx, dy);
            if (reach < 4 || reach > 13 || mark.icon.count({dx, dy})) continue;
            if (!IsInk(shown[static_cast<std::size_t>(y * side + x)])) continue;
            sine += dx / reach;
            cosine += -dy / reach;
            ++count;
        }
    if (count < 3) return std::nullopt;
    return std::atan2(sine, cosine) * 180 / 3.14159265358979;
}

// The heading once the screen shows it still: two readings 300 ms apart that agree.
std::optional<double> SettledHeading(const ObserverMark& mark) {
    std::optional<double> last;
    std::optional<double> settled;
    gui::PumpUntil(
        [&] {
            gui::PumpUntil([] { return false; }, 300);
            const std::optional<double> now = ShownHeading(mark);
            if (now && last && std::fabs(*now - *last) < 1.0) settled = now;
            last = now;
            return settled.has_value();
        },
        10000);
    return settled;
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

TEST(WalkWindowProgramDisplay, AHeldArrowKeyTurnsTheObserverAtASteadyPaceAndStopsAtItsRelease) {
    if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
    HWND walk = nullptr, top = nullptr;
    gui::PumpUntil(
        [&] {
            walk = FindWindowExA(client, nullptr, "Torvex:WindowProc", "Walk Window");
            top = FindWindowExA(client, nullptr, "Torvex:WindowProc", "Top View");
            return walk && IsWindowVisible(walk) && top && IsWindowVisible(top);
        },
        20000);
    ASSERT_TRUE(walk && top);
    std::optional<ObserverMark> mark;
    gui::PumpUntil([&] { return (mark = FindObserverMark(top)).has_value(); }, 10000);
    ASSERT_TRUE(mark.has_value()) << "the Top view shows no observer heading straight up";

    // A click on the walk window's caption makes it the active window, its view the keys'
    // (a click while the program is still busy starting may go unheard: it is given again).
    RECT caption{};
    GetWindowRect(walk, &caption);
    const auto walkActive = [&] {
        return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) == walk;
    };
    for (int attempt = 0; attempt < 5 && !walkActive(); ++attempt) {
        ASSERT_TRUE(gui::XClick(POINT{caption.left + 120, caption.top + 10}));
        gui::PumpUntil(walkActive, 2000);
    }
    ASSERT_TRUE(walkActive());
    const std::optional<double> start = SettledHeading(*mark);
    ASSERT_TRUE(start.has_value());
    EXPECT_NEAR(*start, 0.0, 6.0);

    // Right held for half a second, then for a whole one: the second turn is about twice the
    // first (a turn paced by the system's key repeat lags at the press and then runs on at the
    // repeat's rate).  One step of 1/256 turn each 16 ms makes 44 and 88 degrees, clockwise.
    ASSERT_TRUE(gui::RunXdotool("keydown Right sleep 0.5 keyup Right"));
    const std::optional<double> first = SettledHeading(*mark);
    ASSERT_TRUE(gui::RunXdotool("keydown Right sleep 1.0 keyup Right"));
    const std::optional<double> second = SettledHeading(*mark);
    ASSERT_TRUE(first && second);
    const double firstTurn = *first - *start;
    const double secondTurn = *second - *first;
    EXPECT_GT(firstTurn, 15.0);
    EXPECT_GT(secondTurn / firstTurn, 1.4) << firstTurn << " then " << secondTurn;
    EXPECT_LT(secondTurn / firstTurn, 2.8) << firstTurn << " then " << secondTurn;

    // Released, it stays.
    gui::PumpUntil([] { return false; }, 500);
    const std::optional<double> later = ShownHeading(*mark);
    ASSERT_TRUE(later.has_value());
    EXPECT_NEAR(*later, *second, 2.0);
}

// The frames a walk view's pane has rendered for the screen, as its window's property tells.
constexpr char kFramesDrawnProperty[] = "Torvex:WalkFramesDrawn";

std::uintptr_t FramesDrawn(HWND walk) {
    for (HWND pane : Panes(walk))
        if (HANDLE count = GetPropA(pane, kFramesDrawnProperty))
            return reinterpret_cast<std::uintptr_t>(count);
    return 0;
}

// The count once it has stayed the same for two seconds on end (and the frame takes commands).
std::uintptr_t SettledFrames(HWND frame, HWND walk) {
    std::uintptr_t frames = FramesDrawn(walk);
    DWORD still = GetTickCount();
    gui::PumpUntil(
        [&] {
            const std::uintptr_t now = FramesDrawn(walk);
            if (now != frames || !IsWindowEnabled(frame)) {
                frames = now;
                still = GetTickCount();
            }
            return GetTickCount() - still >= 2000;
        },
        60000);
    return frames;
}

TEST(WalkWindowProgramDisplay, ADocumentOpensWithItsWalkViewDrawnOnceNotOnceAWindowShown) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH) + " " +
                                gui::QuotedPath(MW_BOXES_FIXTURE));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(nullptr);
    ASSERT_NE(frame, nullptr);
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
    HWND walk = nullptr;
    gui::PumpUntil(
        [&] {
            walk = FindWindowExA(client, nullptr, "Torvex:WindowProc", "Walk Window");
            return walk && IsWindowVisible(walk) && IsWindowEnabled(frame) && FramesDrawn(walk) > 0;
        },
        30000);
    ASSERT_NE(walk, nullptr);
    // The start settles: the galleries load behind their progress window, the frame takes
    // commands, and the count stays the same.
    const std::uintptr_t opened = SettledFrames(frame, walk);
    EXPECT_GE(opened, 1u);
    EXPECT_LE(opened, 2u) << "the walk view drew the scene " << opened << " times as it opened";

    // The walk window hidden and shown again through Window > Walk, twice, from the Top view
    // (whose menus the command's number counts): nothing in the scene changed, so the view shows
    // the frame it has.
    HWND top = FindWindowExA(client, nullptr, "Torvex:WindowProc", "Top View");
    ASSERT_NE(top, nullptr);
    for (int round = 0; round < 2; ++round) {
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(top), 0);
        PostMessageA(frame, WM_COMMAND, kWindowWalk, 0);
        ASSERT_TRUE(gui::PumpUntil([&] { return !IsWindowVisible(walk); }, 5000));
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(top), 0);
        PostMessageA(frame, WM_COMMAND, kWindowWalk, 0);
        ASSERT_TRUE(gui::PumpUntil([&] { return IsWindowVisible(walk) != 0; }, 5000));
    }
    EXPECT_EQ(SettledFrames(frame, walk), opened);
    const auto shows = [&] {
        const std::vector<std::uint32_t> pixels = ShownPixels(Panes(walk)[0]);
        return std::count(pixels.begin(), pixels.end(), 0xFFFFFFu) > 0;
    };
    EXPECT_TRUE(shows()) << "the view shows no frame after it was shown again";
}

}  // namespace
