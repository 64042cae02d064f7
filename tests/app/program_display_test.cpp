// MZW.exe as the user starts it, watched from outside with the probe: the missing font file's
// alert and a failed start, the window it shows, and every way of ending it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui_harness.h"
#include "program_process.h"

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
        HWND box = program.Window("#32770", nullptr, 20000);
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
    HWND splash = program.Window("Torvex:WindoidProc", "Torvex Mazewright", 20000);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(program.Window("Torvex:DocProc", kCaption, 0), nullptr);
    EXPECT_EQ(RunProbe("show --caption \"Torvex Mazewright\""), 0u);
    PostMessageA(splash, WM_KEYDOWN, VK_SPACE, 0);
    HWND frame = program.Window("Torvex:DocProc", kCaption, 20000);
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
    RECT clientRect{};
    GetClientRect(client, &clientRect);
    RECT clientOuter = ScreenRectOf(client);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(clientOuter.left, origin.x);
    EXPECT_EQ(clientOuter.top, origin.y);
    EXPECT_EQ(clientOuter.right - clientOuter.left, area.right);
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
        HWND frame = program.Window("Torvex:DocProc", kCaption, 20000);
        ASSERT_NE(frame, nullptr) << way.name;
        way.end(frame);
        EXPECT_EQ(program.ExitStatus(10000), 0) << way.name;
    }
}

}  // namespace
