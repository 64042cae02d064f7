// MZW.exe drawn in from outside, with the probe's mouse and pixels only: in a new document's
// "Top View" the rectangle tool draws a box, and Edit > Undo takes it away and gives it back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"

#ifndef MW_PROGRAM_PATH
#error "MW_PROGRAM_PATH names MZW.exe"
#endif
#ifndef MW_PROBE_PATH
#error "MW_PROBE_PATH names the probe executable"
#endif

namespace {

constexpr char kUntitled[] = "Torvex Mazewright - Untitled";
// Edit > Undo: the first item of menu 2.
constexpr long kEditUndo = 5012 + (2 << 6) + 1;
// The design tools' palette: two columns of 27 × 25 buttons; the rectangle tool is the ninth.
constexpr POINT kRectangleButton{13, 4 * 25 + 12};

// Runs the probe with `arguments` to its end; its exit status.
DWORD RunProbe(const std::string& arguments) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine = gui::QuotedPath(MW_PROBE_PATH) + " " + arguments;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return 99;
    WaitForSingleObject(process.hProcess, 30000);
    DWORD status = 99;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
}

std::string Handle(HWND window) {
    return "--handle " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

std::string At(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

void Settle() {
    gui::PumpUntil([] { return false; }, 800);
}

// A client area's pixels as the probe writes them: width, height and RGB bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    bool operator==(const Picture&) const = default;
    bool Differs(const Picture& other, int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] ||
               rgb[i + 2] != other.rgb[i + 2];
    }
};

Picture Snapshot(HWND window, const std::filesystem::path& file);

// A snapshot once the window has stopped changing: two in a row alike.
Picture SettledSnapshot(HWND window, const std::filesystem::path& file) {
    Picture last = Snapshot(window, file);
    for (int i = 0; i < 20; ++i) {
        gui::PumpUntil([] { return false; }, 300);
        Picture next = Snapshot(window, file);
        if (next == last) break;
        last = std::move(next);
    }
    return last;
}

Picture Snapshot(HWND window, const std::filesystem::path& file) {
    Picture picture;
    const DWORD status = RunProbe("pixels " + Handle(window) + " --out \"" + file.string() + "\"");
    if (status != 0) {
        ADD_FAILURE() << "probe pixels: status " << status << " for " << file.string();
        return picture;
    }
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return picture;
}

// The child of `top` of that class with the largest client area.
HWND LargestChild(HWND top, const char* className) {
    HWND best = nullptr;
    long bestArea = -1;
    for (HWND child : gui::ChildWindows(top)) {
        char name[64] = {};
        GetClassNameA(child, name, sizeof name);
        RECT r{};
        GetClientRect(child, &r);
        if (std::string(name) == className && r.right * r.bottom > bestArea) {
            best = child;
            bestArea = r.right * r.bottom;
        }
    }
    return best;
}

// The design tools' floating bar: the program's captionless windoid two buttons wide.
HWND ToolBar(const gui::ProgramProcess& program) {
    for (HWND window : program.ShownWindows("Torvex:WindoidProc")) {
        RECT r{};
        GetClientRect(window, &r);
        if (gui::WindowText(window).empty() && r.right >= 54 && r.right < 81 && r.bottom > 7 * 25)
            return window;
    }
    return nullptr;
}

TEST(DesignProgramDisplay, ARectangleDrawnInTopViewUndoesAndRedoesPixelForPixel) {
    const std::filesystem::path folder = gui::FreshTempFolder("mzw-design");
    std::filesystem::create_directories(folder);
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    HWND top = nullptr;
    gui::PumpUntil(
        [&] {
            HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
            top =
                client ? FindWindowExA(client, nullptr, "Torvex:WindowProc", "Top View") : nullptr;
            return top != nullptr;
        },
        15000);
    ASSERT_NE(top, nullptr);
    HWND view = LargestChild(top, "Torvex:PaneProc");
    ASSERT_NE(view, nullptr);
    HWND tools = nullptr;
    gui::PumpUntil([&] { return (tools = ToolBar(program)) != nullptr; }, 10000);
    ASSERT_NE(tools, nullptr);
    HWND palette = LargestChild(tools, "Torvex:PaneProc");
    ASSERT_NE(palette, nullptr);
    Settle();

    ASSERT_EQ(RunProbe("drag " + Handle(palette) + " --from " + At(kRectangleButton) + " --to " +
                       At(kRectangleButton) + " --steps 1"),
              0u);
    Settle();
    const Picture before = SettledSnapshot(view, folder / "before.ppm");
    ASSERT_GT(before.width, 300);
    ASSERT_GT(before.height, 150);

    const POINT from{before.width / 2 - 60, before.height / 2 - 40};
    const POINT to{before.width / 2 + 60, before.height / 2 + 40};
    ASSERT_EQ(RunProbe("drag " + Handle(view) + " --from " + At(from) + " --to " + At(to)), 0u);
    Settle();
    const Picture drawn = SettledSnapshot(view, folder / "drawn.ppm");
    ASSERT_EQ(drawn.rgb.size(), before.rgb.size());
    // The figure: every changed pixel within the dragged rectangle and its corner marks, and
    // changes reaching all four of its sides.
    RECT changed{drawn.width, drawn.height, -1, -1};
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if (drawn.Differs(before, x, y)) {
                changed.left = std::min<long>(changed.left, x);
                changed.top = std::min<long>(changed.top, y);
                changed.right = std::max<long>(changed.right, x);
                changed.bottom = std::max<long>(changed.bottom, y);
            }
    EXPECT_NEAR(changed.left, from.x, 4);
    EXPECT_NEAR(changed.top, from.y, 4);
    EXPECT_NEAR(changed.right, to.x, 4);
    EXPECT_NEAR(changed.bottom, to.y, 4);

    const std::string undo = "post " + Handle(frame) + " --command " + std::to_string(kEditUndo);
    ASSERT_EQ(RunProbe(undo), 0u);
    Settle();
    EXPECT_TRUE(SettledSnapshot(view, folder / "undone.ppm") == before);
    ASSERT_EQ(RunProbe(undo), 0u);
    Settle();
    EXPECT_TRUE(SettledSnapshot(view, folder / "redone.ppm") == drawn);

    std::filesystem::remove_all(folder);
}

}  // namespace
