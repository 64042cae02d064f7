// MZW.exe as the user starts it, watched from outside with the probe: the missing font file's
// alert and a failed start, the window it shows with the galleries shipped beside it, and every
// way of ending it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"
#include "x_input.h"

#ifndef MW_PROGRAM_PATH
#error "MW_PROGRAM_PATH names MZW.exe"
#endif
#ifndef MW_PROBE_PATH
#error "MW_PROBE_PATH names the probe executable"
#endif

namespace {

constexpr char kCaption[] = "Torvex Mazewright - Untitled";

// The program in a process of its own; its window searches take hidden windows too.
class Program : public gui::ProgramProcess {
public:
    explicit Program(const std::string& path) : ProgramProcess(gui::QuotedPath(path)) {}
    HWND Window(const char* className, const char* caption, DWORD timeoutMs) const {
        return ProgramProcess::Window(className, caption, timeoutMs, false);
    }
};

// Runs the probe with `arguments` to its end; its exit status.
DWORD RunProbe(const std::string& arguments) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine = std::string("\"") + MW_PROBE_PATH + "\" " + arguments;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return 99;
    gui::PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; },
                   15000);
    DWORD status = 99;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
}

RECT ScreenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

std::string Handle(HWND window) {
    return "--handle " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

// A client area's pixels as the probe writes them (a binary PPM): width, height, RGB bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    bool operator==(const Picture&) const = default;
    std::uint32_t At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    }
    // Whether the rectangle holds more than one colour (a line or letters on a ground).
    bool VariesIn(int left, int top, int right, int bottom) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) != At(left, top)) return true;
        return false;
    }
    // Whether some pixel of the rectangle is darker than mid-grey (a line or a letter).
    bool HasDarkIn(int left, int top, int right, int bottom) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const std::uint32_t c = At(x, y);
                if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x50) return true;
            }
        return false;
    }
};

Picture Snapshot(HWND window) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("mzw-gallery-" + std::to_string(GetCurrentProcessId()) + ".ppm");
    Picture picture;
    if (RunProbe("pixels " + Handle(window) + " --out \"" + file.string() + "\"") != 0) {
        ADD_FAILURE() << "probe pixels failed";
        return picture;
    }
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file);
    return picture;
}

// A snapshot once the window has stopped changing: two in a row alike.
Picture SettledSnapshot(HWND window) {
    Picture last = Snapshot(window);
    for (int i = 0; i < 20; ++i) {
        gui::PumpUntil([] { return false; }, 300);
        Picture next = Snapshot(window);
        if (next == last) break;
        last = std::move(next);
    }
    return last;
}

// The child of the gallery window whose client rectangle starts `top` pixels below the window's
// client top and is `height` high (any height when 0); null when there is none.
HWND PaneAt(HWND gallery, int top, int height) {
    POINT origin{0, 0};
    ClientToScreen(gallery, &origin);
    for (HWND child : gui::ChildWindows(gallery)) {
        RECT r = ScreenRectOf(child);
        if (r.top - origin.y == top && (height == 0 || r.bottom - r.top == height) &&
            r.bottom - r.top < 500)
            return child;
    }
    return nullptr;
}

TEST(ProgramDisplay, WithoutTheFontFileItSaysSoAndEndsUnsuccessfully) {
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    const std::string dir =
        std::string(folder) + "mzw-no-font-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string copy = dir + "\\MZW.exe";
    ASSERT_TRUE(CopyFileA(MW_PROGRAM_PATH, copy.c_str(), FALSE));
    {
        Program program(copy);
        ASSERT_TRUE(program.Started());
        HWND box = program.Window("#32770", nullptr, gui::ProgramProcess::kStartTimeoutMs);
        ASSERT_NE(box, nullptr);
        // The box exists before its text does: wait for the text.
        char text[512] = {};
        gui::PumpUntil([&] { return GetDlgItemTextA(box, 0xFFFF, text, sizeof text) > 0; }, 10000);
        EXPECT_STREQ(text,
                     "Sorry, the font file, KRX.FON, was not found.\n"
                     "It should be in the same directory as the executable.");
        EXPECT_EQ(program.Window("Torvex:DocProc", nullptr, 0), nullptr);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        const long status = program.ExitStatus(15000);
        EXPECT_GT(status, 0);
        EXPECT_EQ(program.Window("Torvex:DocProc", nullptr, 0), nullptr);
    }
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST(ProgramDisplay, ShowsItsFrameWithClientAndBar) {
    Program program(MW_PROGRAM_PATH);
    ASSERT_TRUE(program.Started());
    // The splash comes first; a key ends it.
    HWND splash = program.Window("Torvex:WindoidProc", "Torvex Mazewright",
                                 gui::ProgramProcess::kStartTimeoutMs);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(program.Window("Torvex:DocProc", kCaption, 0), nullptr);
    EXPECT_EQ(RunProbe("show --caption \"Torvex Mazewright\""), 0u);
    PostMessageA(splash, WM_KEYDOWN, VK_SPACE, 0);
    HWND frame = program.Window("Torvex:DocProc", kCaption, gui::ProgramProcess::kStartTimeoutMs);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(RunProbe(std::string("show --caption \"") + kCaption + "\""), 0u);
    // On a display whose whole area is usable (Xvfb has no task bar), 1024 pixels wide.
    if (GetSystemMetrics(SM_CXSCREEN) == 1024) {
        const RECT rect = ScreenRectOf(frame);
        EXPECT_EQ(rect.left, 112);
        EXPECT_EQ(rect.top, 20);
        EXPECT_EQ(rect.right, 912);
        EXPECT_EQ(rect.bottom, 620);
    }
    RECT area{};
    GetClientRect(frame, &area);
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
    // The shipped 3-D gallery takes the left column; the client fills the rest.
    HWND gallery = program.ProgramProcess::Window("Torvex:WindoidProc", "3-D Galleries",
                                                  gui::ProgramProcess::kStartTimeoutMs);
    ASSERT_NE(gallery, nullptr);
    const RECT column = ScreenRectOf(gallery);
    const LONG columnWidth = column.right - column.left;
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    gui::PumpUntil([&] { return ScreenRectOf(client).left == origin.x + columnWidth; }, 10000);
    RECT clientOuter = ScreenRectOf(client);
    EXPECT_EQ(clientOuter.left, origin.x + columnWidth);
    EXPECT_EQ(clientOuter.top, origin.y);
    EXPECT_EQ(clientOuter.right - clientOuter.left, area.right - columnWidth);
    EXPECT_EQ(clientOuter.bottom - clientOuter.top, area.bottom - 20);

    // The information bar: the program's floating window 20 pixels high (the document's tool
    // bar is another).
    HWND bar = nullptr;
    gui::PumpUntil(
        [&] {
            for (HWND window = GetTopWindow(nullptr); window && !bar;
                 window = GetWindow(window, GW_HWNDNEXT)) {
                char name[64] = {};
                GetClassNameA(window, name, sizeof name);
                RECT inside{};
                GetClientRect(window, &inside);
                if (std::string(name) == "Torvex:WindoidProc" &&
                    GetWindow(window, GW_OWNER) == frame && inside.bottom == 20)
                    bar = window;
            }
            return bar != nullptr;
        },
        5000);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetWindow(bar, GW_OWNER), frame);
    RECT barArea{};
    GetClientRect(bar, &barArea);
    POINT barOrigin{0, 0};
    ClientToScreen(bar, &barOrigin);
    EXPECT_EQ(barOrigin.x, origin.x);
    EXPECT_EQ(barOrigin.y, origin.y + area.bottom - 20);
    EXPECT_EQ(barArea.bottom, 20);
}

// The galleries the build puts beside MZW.exe: the 3-D one stands in the frame's left column,
// the client and its views beside it, its cells' pictures boxed with their names, the first item
// previewed; pressing and releasing on the second item (real mouse messages) previews that one.
TEST(ProgramDisplay, ShowsTheShippedGalleryBesideItsViews) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kCaption);
    ASSERT_NE(frame, nullptr);
    HWND gallery =
        program.Window("Torvex:WindoidProc", "3-D Galleries", gui::ProgramProcess::kStartTimeoutMs);
    ASSERT_NE(gallery, nullptr);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    const RECT column = ScreenRectOf(gallery);
    // The 204-pixel side column less the frame's one-pixel border on either side.
    EXPECT_EQ(column.left, origin.x + 1);
    EXPECT_EQ(column.right - column.left, 202);
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
    // The frame lays its bars out once the gallery is in.
    const LONG clientLeft = origin.x + column.right - column.left;
    gui::PumpUntil([&] { return ScreenRectOf(client).left == clientLeft; }, 10000);
    const RECT clientRect = ScreenRectOf(client);
    EXPECT_EQ(clientRect.left, clientLeft);
    // The document's views, made before the gallery came, stand inside the client beside it.
    HWND view = nullptr;
    gui::PumpUntil(
        [&] {
            view = FindWindowExA(client, nullptr, "Torvex:WindowProc", "Top View");
            return view != nullptr;
        },
        10000);
    ASSERT_NE(view, nullptr);
    const RECT viewRect = ScreenRectOf(view);
    EXPECT_GE(viewRect.left, clientRect.left);
    EXPECT_LE(viewRect.right, clientRect.right);

    // The panes: the grid from 40 down, the name pane and the 155-pixel preview under it.
    HWND grid = PaneAt(gallery, 40, 0);
    ASSERT_NE(grid, nullptr);
    const RECT gridRect = ScreenRectOf(grid);
    HWND name = PaneAt(gallery, gridRect.bottom - column.top, 21);
    HWND preview = PaneAt(gallery, gridRect.bottom - column.top + 21, 155);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(preview, nullptr);

    const Picture cells = SettledSnapshot(grid);
    ASSERT_GT(cells.width, 16);
    const int w = (cells.width - 16) / 3;
    for (int cell = 0; cell < 3; ++cell) {
        // The picture box (6, 3)-(w - 6, 53) of each cell of the first row is framed on the
        // cell's ground (inverted on the selected first), and the item's name is written under
        // it.
        const int left = cell * w;
        EXPECT_TRUE(cells.VariesIn(left + 2, 28, left + 10, 29)) << "frame of cell " << cell;
        EXPECT_TRUE(cells.VariesIn(left + 8, 5, left + w - 8, 51)) << "picture of cell " << cell;
        EXPECT_TRUE(cells.VariesIn(left + 2, 54, left + w - 2, 67)) << "name of cell " << cell;
    }
    EXPECT_TRUE(SettledSnapshot(name).HasDarkIn(0, 0, 100, 21));
    const Picture first = SettledSnapshot(preview);

    ASSERT_EQ(RunProbe("drag " + Handle(grid) + " --from " + std::to_string(w + w / 2) +
                       ",28 --to " + std::to_string(w + w / 2) + ",28 --steps 1"),
              0u);
    Picture second = SettledSnapshot(preview);
    gui::PumpUntil(
        [&] {
            if (!(second == first)) return true;
            second = SettledSnapshot(preview);
            return false;
        },
        10000);
    EXPECT_FALSE(second == first);

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitStatus(15000), 0);
}

TEST(ProgramDisplay, EveryWayOfEndingItQuitsCleanly) {
    const std::string target = std::string("--caption \"") + kCaption + "\"";
    const struct {
        const char* name;
        std::function<void(HWND)> end;
    } ways[] = {
        {"the close message", [&](HWND) { EXPECT_EQ(RunProbe("close " + target), 0u); }},
        {"File > Exit", [&](HWND) { EXPECT_EQ(RunProbe("post --command 5088 " + target), 0u); }},
        {"command 13",
         [&](HWND) { EXPECT_EQ(RunProbe("post --message 1124 --code 13 " + target), 0u); }},
        {"the shutdown query",
         [&](HWND) { EXPECT_EQ(RunProbe("post --message 17 " + target), 0u); }},
        {"the close box", [](HWND frame) { PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4",
         [](HWND frame) {
             // The key as the system delivers it with Alt held: a system key-down.
             PostMessageA(frame, WM_SYSKEYDOWN, VK_F4, (1 << 29) | 1);
         }},
    };
    for (const auto& way : ways) {
        Program program(MW_PROGRAM_PATH);
        ASSERT_TRUE(program.Started());
        HWND frame =
            program.Window("Torvex:DocProc", kCaption, gui::ProgramProcess::kStartTimeoutMs);
        ASSERT_NE(frame, nullptr) << way.name;
        way.end(frame);
        // The frame shows while start-up still runs: the galleries wait for the request, but the
        // document's set-up before them does not.  Under a second on an idle machine; up to 10 s
        // with the program, Wine and the X server sharing one core with 40 busy loops.  Twice that.
        EXPECT_EQ(program.ExitStatus(20000), 0) << way.name;
    }
}

// The screen point of the close box of a frame window with a caption and a sizing border.
POINT CloseBoxOf(HWND frame) {
    const RECT rect = ScreenRectOf(frame);
    return POINT{rect.right - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSIZE) / 2 - 2,
                 rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
}

// The progress window of a gallery's load, while it shows over the shown frame: the request
// given by a person then meets the progress window (the keys) or the frame it disables.
TEST(ProgramDisplay, AnEndAskedWhileAGalleryLoadsIsKeptForAfterIt) {
    if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed (scripts/setup)";
    const struct {
        const char* name;
        std::function<void(HWND)> end;
    } ways[] = {
        {"Alt+F4", [](HWND) { EXPECT_TRUE(gui::XKeys("alt+F4")); }},
        {"the close box", [](HWND frame) { EXPECT_TRUE(gui::XClick(CloseBoxOf(frame))); }},
    };
    for (const auto& way : ways) {
        Program program(MW_PROGRAM_PATH);
        ASSERT_TRUE(program.Started());
        HWND frame = nullptr;
        HWND progress = nullptr;
        gui::PumpUntil(
            [&] {
                frame = FindWindowA("Torvex:DocProc", kCaption);
                progress = FindWindowA("Torvex:WindoidProc", "Torvex Mazewright");
                return frame && IsWindowVisible(frame) && progress && IsWindowVisible(progress);
            },
            60000);
        ASSERT_TRUE(frame && progress) << way.name << ": no gallery's progress over the frame";
        way.end(frame);
        EXPECT_EQ(program.ExitStatus(20000), 0) << way.name;
    }
}

}  // namespace
