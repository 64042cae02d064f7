// MZW.exe from a program folder of its own (the program, vismzw.exe, KRX.FON, the default
// texture file, a stub mzq.bat that records its arguments and MZW.INI naming a game folder),
// watched and driven from outside through its File menu: World Info asks for no file, and Quake
// Export of the new (empty) document writes the .MAP, whose compile fails ("Entity with no
// valid brushes"), so nothing is copied or launched and the program goes on.  (The whole road
// of a room, and the launch questions, run on real windows in export_road_display_test.cpp.)
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"
#include "quake/compile_services.h"

#ifndef MW_PROGRAM_DIR
#error "MW_PROGRAM_DIR names the folder of MZW.exe"
#endif

namespace {

namespace fs = std::filesystem;

// File menu (menu 1) commands: 5012 + 64 + item.
constexpr WPARAM kWorldInfo = 5084;
constexpr WPARAM kQuakeExport = 5086;

using gui::ChildWithText;

struct WindowList {
    DWORD process;
    std::string text;
};

BOOL CALLBACK VisitListedWindow(HWND window, LPARAM data) {
    auto* list = reinterpret_cast<WindowList*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == list->process && IsWindowVisible(window)) {
        list->text += std::string(name) + " \"" + gui::WindowText(window) + "\" [";
        for (HWND child : gui::ChildWindows(window)) {
            char childClass[64] = {};
            GetClassNameA(child, childClass, sizeof childClass);
            list->text += std::string(childClass) + ":" + gui::WindowText(child) + " ";
        }
        list->text += "]; ";
    }
    return TRUE;
}

class Program : public gui::ProgramProcess {
public:
    Program(const std::string& program, const std::string& arguments)
        : ProgramProcess(gui::QuotedPath(program) + " " + arguments) {}

    // The shown window of the class that has a child button of that text, or null.
    HWND WindowWithButton(const char* className, const char* button) const {
        for (HWND window : ShownWindows(className))
            if (ChildWithText(window, button)) return window;
        return nullptr;
    }
    // The class and caption of each shown top-level window, for failure messages.
    std::string Windows() const {
        WindowList list{Id(), ""};
        EnumWindows(VisitListedWindow, reinterpret_cast<LPARAM>(&list));
        return list.text;
    }
};

// Clicks a button of another process and waits until the click is handled.
void Click(HWND button) {
    SendMessageA(button, BM_CLICK, 0, 0);
}

// The Export Options dialog: each box set as asked, in order, then OK.
bool ConfirmExportOptions(const Program& program,
                          const std::vector<std::pair<std::string, bool>>& boxes) {
    HWND dialog = program.Window("Torvex:WindoidProc", "Export Quake World", 15000);
    if (!dialog) return false;
    for (const auto& [text, checked] : boxes) {
        HWND box = ChildWithText(dialog, text);
        if (!box) return false;
        if ((SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) Click(box);
    }
    PostMessageA(ChildWithText(dialog, "OK"), BM_CLICK, 0, 0);
    return true;
}

// Presses OK in every alert until the system box of `caption` shows or `done` says so; the alerts'
// texts (each the texts of its children, joined).  The box is left for the caller (null when none
// came).
std::vector<std::string> AlertsUntilBox(const Program& program, const char* caption, HWND* box,
                                        const std::function<bool()>& done) {
    std::vector<std::string> alerts;
    *box = nullptr;
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < 60000) {
        if ((*box = program.Window("#32770", caption, 0))) break;
        if (done()) break;
        HWND alert = program.WindowWithButton("Torvex:WindoidProc", "OK");
        HWND ok = alert ? ChildWithText(alert, "OK") : nullptr;
        if (ok && gui::WindowText(alert) != "Export Quake World") {
            std::string text;
            for (HWND child : gui::ChildWindows(alert))
                if (child != ok && !gui::WindowText(child).empty()) text += gui::WindowText(child);
            alerts.push_back(text);
            PostMessageA(ok, BM_CLICK, 0, 0);
            gui::PumpUntil([&] { return !IsWindow(alert) || !IsWindowVisible(alert); }, 10000);
            continue;
        }
        gui::PumpUntil([] { return false; }, 50);
    }
    return alerts;
}

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ExportProgramDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = gui::FreshTempFolder("mzw-program", info->name());
        program_ = root_ / "prog";
        game_ = root_ / "quake game";
        maps_ = root_ / "maps";
        fs::create_directories(program_ / "textures");
        fs::create_directories(game_ / "ID1");
        fs::create_directories(maps_);
        const fs::path built = MW_PROGRAM_DIR;
        std::error_code error;
        for (const char* file : {"MZW.exe", "vismzw.exe", "KRX.FON", "textures/torvex.wad"})
            fs::copy_file(built / file, program_ / file, error);
        std::ofstream(program_ / "mzq.bat") << "@echo %1 %2 %3> \"%~dp0mzq-args.txt\"\r\n";
        std::ofstream(program_ / "MZW.INI")
            << "[QuakeInfo]\r\nQuakePath=" << game_.string() << "\r\n";
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    std::string ProgramPath() const { return (program_ / "MZW.exe").string(); }
    // The batch file's recorded arguments, once it wrote them.
    std::string LauncherArguments() const {
        const fs::path args = program_ / "mzq-args.txt";
        gui::PumpUntil([&] { return fs::exists(args) && fs::file_size(args) > 0; }, 15000);
        std::string recorded = FileText(args);
        while (!recorded.empty() &&
               (recorded.back() == '\n' || recorded.back() == '\r' || recorded.back() == ' '))
            recorded.pop_back();
        return recorded;
    }
    fs::path root_, program_, game_, maps_;
};

TEST_F(ExportProgramDisplay, TheFileMenuReachesTheExportAndAFailedCompileStopsIt) {
    Program program(ProgramPath(), "");
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame("Torvex Mazewright - Untitled");
    ASSERT_NE(frame, nullptr) << program.Windows();
    PostMessageA(frame, WM_COMMAND, kWorldInfo, 0);
    HWND info = program.Window("Torvex:WindoidProc", "World Info", 15000);
    ASSERT_NE(info, nullptr) << program.Windows();
    PostMessageA(ChildWithText(info, "OK"), BM_CLICK, 0, 0);
    gui::PumpUntil([&] { return !IsWindow(info) || !IsWindowVisible(info); }, 10000);
    EXPECT_EQ(program.Window("#32770", nullptr, 500), nullptr);  // no file dialog

    PostMessageA(frame, WM_COMMAND, kQuakeExport, 0);
    ASSERT_TRUE(ConfirmExportOptions(
        program, {{"Create BSP File", true}, {"Launch Quake when done", true}}));
    ASSERT_TRUE(gui::TypeIntoFileDialog(program, "Export Quake Map File",
                                        (maps_ / "room.map").string(), 15000));
    // The writer's and the compiler's alerts, until the error's end ("Compile Error Occured").
    // Every alert answered; done once none came for three seconds after the compile's last.
    HWND box = nullptr;
    DWORD quietSince = GetTickCount();
    std::size_t answered = 0;
    const std::vector<std::string> alerts = AlertsUntilBox(program, "Quake Launcher", &box, [&] {
        if (program.WindowWithButton("Torvex:WindoidProc", "OK")) quietSince = GetTickCount();
        return GetTickCount() - quietSince > 3000 && ++answered > 0;
    });
    EXPECT_EQ(box, nullptr);
    gui::PumpUntil(
        [&] {
            return FileText(maps_ / "err.out").find("Entity with no valid brushes") !=
                   std::string::npos;
        },
        10000);
    EXPECT_TRUE(fs::exists(maps_ / "room.map"));
    EXPECT_NE(FileText(maps_ / "err.out").find("Entity with no valid brushes"), std::string::npos)
        << alerts.size() << " alerts; " << program.Windows();
    EXPECT_EQ(program.Window("#32770", "Quake Launcher", 1000), nullptr);
    EXPECT_FALSE(fs::exists(game_ / "ID1" / "MAPS"));
    EXPECT_FALSE(fs::exists(program_ / "mzq-args.txt"));
    EXPECT_TRUE(program.Running());
    EXPECT_NE(program.Window("Torvex:DocProc", "Torvex Mazewright - Untitled", 0), nullptr);
}

}  // namespace
