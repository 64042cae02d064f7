// The probe tool, run beside a window of this process: it reports the window's class, caption,
// rectangles, menu items and children, and posts commands and closing to it.
#include <gtest/gtest.h>

#include <string>

#include "gui_harness.h"
#include "window_report.h"

#ifndef MW_PROBE_PATH
#error "MW_PROBE_PATH names the probe executable"
#endif

namespace {

constexpr char kClassName[] = "Mazewright:ProbeTarget";

struct Received {
    WPARAM lastCommand = 0;
    int closes = 0;
};
Received gReceived;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        gReceived.lastCommand = wParam;
        return 0;
    }
    if (message == WM_CLOSE) {
        ++gReceived.closes;
        return 0;  // stays open: the test closes it
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs the probe with `arguments`, pumping this thread's messages meanwhile; returns its output
// and sets `exitCode`.
std::string RunProbe(const std::string& arguments, DWORD* exitCode) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::string commandLine = std::string("\"") + MW_PROBE_PATH + "\" " + arguments;
    std::string output;
    *exitCode = 99;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return "cannot start " + commandLine;
    }
    CloseHandle(writeEnd);
    auto drain = [&] {
        DWORD available = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available) {
            char buffer[4096];
            DWORD got = 0;
            if (!ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) || got == 0) break;
            output.append(buffer, got);
        }
    };
    gui::PumpUntil(
        [&] {
            drain();
            return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
        },
        15000);
    drain();
    GetExitCodeProcess(process.hProcess, exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    return output;
}

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TargetProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        RegisterClassA(&windowClass);
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 5077, "New");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING | MF_GRAYED, 5088, "Exit");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
        window_ =
            CreateWindowExA(0, kClassName, "Probe target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40,
                            300, 200, nullptr, bar, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, window_,
                        reinterpret_cast<HMENU>(1), GetModuleHandleA(nullptr), nullptr);
        gui::PumpPending();
        gReceived = Received{};
    }
    void TearDown() override {
        DestroyWindow(window_);
        UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
    }
    HWND window_ = nullptr;
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(ProbeTest, ShowsClassCaptionRectangleChildrenAndMenu) {
    DWORD exitCode = 0;
    const std::string out = RunProbe("show --class Mazewright:ProbeTarget", &exitCode);
    EXPECT_EQ(exitCode, 0u) << out;
    EXPECT_TRUE(Has(out, "window class=\"Mazewright:ProbeTarget\" caption=\"Probe target\""))
        << out;
    RECT bounds;
    GetWindowRect(window_, &bounds);
    char rect[64];
    std::snprintf(rect, sizeof(rect), "rect %ld %ld %ld %ld", bounds.left, bounds.top, bounds.right,
                  bounds.bottom);
    EXPECT_TRUE(Has(out, rect)) << out;
    EXPECT_TRUE(Has(out, "  window class=\"Button\" caption=\"OK\" id=1")) << out;
    // Wine keeps a menu's items in the user32 of the process that made it, not in the server, so
    // the probe (another process) gets the handle from GetMenu but GetMenuItemCount fails on it:
    // the items cannot be read from outside, and the report says so instead of listing nothing.
    // ReportListsTheMenuBarWithIdsAndStates reads the same menu from inside.  (The probe's
    // console output ends its lines with CR LF, so the line is matched without its end.)
    EXPECT_TRUE(Has(out, "  menu-bar unreadable")) << out;
    EXPECT_FALSE(Has(out, "menu-item")) << out;

    const std::string byCaption = RunProbe("show --caption \"Probe target\"", &exitCode);
    EXPECT_TRUE(Has(byCaption, "class=\"Mazewright:ProbeTarget\"")) << byCaption;
}

TEST_F(ProbeTest, ReportListsTheMenuBarWithIdsAndStates) {
    const std::string out = DescribeWindow(window_);
    EXPECT_TRUE(Has(out,
                    "  menu-popup \"File\"\n"
                    "    menu-item id=5077 \"New\"\n"
                    "    menu-separator\n"
                    "    menu-item id=5088 \"Exit\" grayed\n"))
        << out;
}

TEST_F(ProbeTest, PostsCommandsAndClosing) {
    DWORD exitCode = 0;
    RunProbe("post --class Mazewright:ProbeTarget --command 4242", &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(gui::PumpUntil([] { return gReceived.lastCommand == 4242; }));
    RunProbe("close --caption \"Probe target\"", &exitCode);
    EXPECT_TRUE(gui::PumpUntil([] { return gReceived.closes == 1; }));
}

TEST_F(ProbeTest, MissingWindowsAndBadArguments) {
    DWORD exitCode = 0;
    RunProbe("show --class NoSuchClass", &exitCode);
    EXPECT_EQ(exitCode, 1u);
    RunProbe("post --class Mazewright:ProbeTarget", &exitCode);  // no command id
    EXPECT_EQ(exitCode, 2u);
}
