// The probe tool, run beside a window of this process: it reports the window's class, caption,
// rectangles, menu items and children, and posts commands and closing to it.
#include <gtest/gtest.h>

#include <windowsx.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "window_report.h"

#ifndef MW_PROBE_PATH
#error "MW_PROBE_PATH names the probe executable"
#endif

namespace {

constexpr char kClassName[] = "Mazewright:ProbeTarget";

struct MouseEvent {
    HWND window;
    UINT message;
    WPARAM flags;
    POINT at;
};

struct Received {
    WPARAM lastCommand = 0;
    int closes = 0;
    std::vector<MouseEvent> mouse;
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
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
        gReceived.mouse.push_back(
            {window, message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
        return 0;
    }
    if (message == WM_PAINT) {
        // White, with a red block at (20, 50)-(30, 55) and one blue pixel at (40, 60).
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        const RECT block{20, 50, 30, 55};
        FillRect(dc, &block, red);
        DeleteObject(red);
        SetPixel(dc, 40, 60, RGB(0, 0, 255));
        EndPaint(window, &paint);
        return 0;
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
        inner_ =
            CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, 150, 60, 100, 60, window_,
                            reinterpret_cast<HMENU>(2), GetModuleHandleA(nullptr), nullptr);
        gui::PumpPending();
        gReceived = Received{};
    }
    void TearDown() override {
        DestroyWindow(window_);
        UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
    }
    HWND window_ = nullptr;
    HWND inner_ = nullptr;  // a child that takes the presses inside it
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

TEST_F(ProbeTest, DragsWithTheLeftButtonAndTheModifierFlags) {
    const struct {
        const char* flags;
        WPARAM expected;
    } cases[] = {{"", 0},
                 {" --shift", MK_SHIFT},
                 {" --ctrl", MK_CONTROL},
                 {" --shift --ctrl", MK_SHIFT | MK_CONTROL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        gReceived.mouse.clear();
        DWORD exitCode = 0;
        const std::string out = RunProbe(std::string("drag --class Mazewright:ProbeTarget --from "
                                                     "100,120 --to 60,20 --steps 4") +
                                             c.flags,
                                         &exitCode);
        ASSERT_EQ(exitCode, 0u) << out;
        ASSERT_TRUE(gui::PumpUntil([] {
            return !gReceived.mouse.empty() && gReceived.mouse.back().message == WM_LBUTTONUP;
        }));
        // A move to the start, the press there, four moves with the button down (the last at the
        // end) and the release at the end.
        const std::vector<MouseEvent>& m = gReceived.mouse;
        ASSERT_EQ(m.size(), 7u);
        EXPECT_EQ(m[0].message, static_cast<UINT>(WM_MOUSEMOVE));
        EXPECT_EQ(m[0].flags, c.expected);
        EXPECT_EQ(m[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_EQ(m[1].flags, c.expected | MK_LBUTTON);
        EXPECT_EQ(m[1].at.x, 100);
        EXPECT_EQ(m[1].at.y, 120);
        EXPECT_EQ(m[2].at.x, 90);  // a quarter of the way
        EXPECT_EQ(m[2].at.y, 95);
        for (std::size_t i = 2; i < 6; ++i) {
            EXPECT_EQ(m[i].message, static_cast<UINT>(WM_MOUSEMOVE));
            EXPECT_EQ(m[i].flags, c.expected | MK_LBUTTON);
        }
        EXPECT_EQ(m[5].at.x, 60);
        EXPECT_EQ(m[5].at.y, 20);
        EXPECT_EQ(m[6].flags, c.expected);
        EXPECT_EQ(m[6].at.x, 60);
        EXPECT_EQ(m[6].at.y, 20);
    }
}

// The PPM's width, height and RGB bytes; width 0 when the header is not a binary PPM's.
struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return gui::Rgb(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

Ppm ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Ppm ppm;
    in >> magic >> ppm.width >> ppm.height >> maximum;
    in.get();  // the one white space before the samples
    if (magic != "P6" || maximum != 255) return Ppm{};
    ppm.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ppm;
}

TEST_F(ProbeTest, WritesAClientRectangleAsAPpm) {
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    const std::filesystem::path folder = gui::FreshTempFolder("probe-pixels");
    std::filesystem::create_directories(folder);
    const std::string part = (folder / "part.ppm").string();
    DWORD exitCode = 0;
    std::string out =
        RunProbe("pixels --class Mazewright:ProbeTarget --rect 15,45,45,65 --out \"" + part + "\"",
                 &exitCode);
    ASSERT_EQ(exitCode, 0u) << out;
    Ppm ppm = ReadPpm(part);
    ASSERT_EQ(ppm.width, 30);
    ASSERT_EQ(ppm.height, 20);
    ASSERT_EQ(ppm.rgb.size(), 30u * 20 * 3);
    const std::uint32_t white = gui::Rgb(255, 255, 255);
    EXPECT_EQ(ppm.At(0, 0), white);
    EXPECT_EQ(ppm.At(4, 4), white);
    EXPECT_EQ(ppm.At(5, 5), gui::Rgb(255, 0, 0));   // the block's first pixel
    EXPECT_EQ(ppm.At(14, 9), gui::Rgb(255, 0, 0));  // its last
    EXPECT_EQ(ppm.At(15, 9), white);
    EXPECT_EQ(ppm.At(25, 15), gui::Rgb(0, 0, 255));

    // Without a rectangle, the whole client area; a rectangle past it is clipped.
    const std::string whole = (folder / "whole.ppm").string();
    RunProbe("pixels --caption \"Probe target\" --out \"" + whole + "\"", &exitCode);
    ASSERT_EQ(exitCode, 0u);
    RECT client;
    GetClientRect(window_, &client);
    ppm = ReadPpm(whole);
    EXPECT_EQ(ppm.width, client.right);
    EXPECT_EQ(ppm.height, client.bottom);
    EXPECT_EQ(ppm.At(40, 60), gui::Rgb(0, 0, 255));
    RunProbe("pixels --caption \"Probe target\" --rect 0,0,5000,5000 --out \"" + whole + "\"",
             &exitCode);
    EXPECT_EQ(ReadPpm(whole).width, client.right);

    // A child window's own client area, read through its top-level window.
    const std::string child = (folder / "child.ppm").string();
    RunProbe("pixels --handle " + std::to_string(reinterpret_cast<std::uintptr_t>(inner_)) +
                 " --rect 15,45,35,60 --out \"" + child + "\"",
             &exitCode);
    ASSERT_EQ(exitCode, 0u);
    ppm = ReadPpm(child);
    ASSERT_EQ(ppm.width, 20);
    ASSERT_EQ(ppm.height, 15);
    EXPECT_EQ(ppm.At(4, 4), white);
    EXPECT_EQ(ppm.At(5, 5), gui::Rgb(255, 0, 0));
    EXPECT_EQ(ppm.At(15, 9), white);
    std::filesystem::remove_all(folder);
}

TEST_F(ProbeTest, ADragGoesToTheChildUnderItsStartInTheChildsCoordinates) {
    gReceived.mouse.clear();
    DWORD exitCode = 0;
    const std::string handle =
        std::to_string(reinterpret_cast<std::uintptr_t>(window_));  // named by its handle
    const std::string out =
        RunProbe("drag --handle " + handle + " --from 160,110 --to 20,30 --steps 2", &exitCode);
    ASSERT_EQ(exitCode, 0u) << out;
    ASSERT_TRUE(gui::PumpUntil(
        [] { return !gReceived.mouse.empty() && gReceived.mouse.back().message == WM_LBUTTONUP; }));
    // Past the child's edge the points go negative, as they do while it holds the capture.
    const std::vector<MouseEvent>& m = gReceived.mouse;
    ASSERT_EQ(m.size(), 5u);
    for (const MouseEvent& event : m)
        EXPECT_EQ(event.window, inner_);
    EXPECT_EQ(m[1].at.x, 10);
    EXPECT_EQ(m[1].at.y, 50);
    EXPECT_EQ(m[4].at.x, -130);
    EXPECT_EQ(m[4].at.y, -30);
}

TEST_F(ProbeTest, MissingWindowsAndBadArguments) {
    DWORD exitCode = 0;
    RunProbe("show --class NoSuchClass", &exitCode);
    EXPECT_EQ(exitCode, 1u);
    const char* bad[] = {
        "post --class Mazewright:ProbeTarget",                       // no command id
        "drag --class Mazewright:ProbeTarget --from 1,2",            // no end
        "drag --class Mazewright:ProbeTarget --from 1 --to 3,4",     // half a point
        "drag --class Mazewright:ProbeTarget --from 1,2 --to 3,4x",  // not a number
        "drag --class Mazewright:ProbeTarget --from 1,2 --to 3,4 --steps 0",
        "pixels --class Mazewright:ProbeTarget",  // no file
        "pixels --class Mazewright:ProbeTarget --rect 1,2,3 --out x.ppm",
    };
    for (const char* arguments : bad) {
        RunProbe(arguments, &exitCode);
        EXPECT_EQ(exitCode, 2u) << arguments;
    }
    // A rectangle outside the client area has no pixels to write.
    RunProbe("pixels --class Mazewright:ProbeTarget --rect 900,900,950,950 --out x.ppm", &exitCode);
    EXPECT_EQ(exitCode, 3u);
}
