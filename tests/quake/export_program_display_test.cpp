// MZW.exe from a program folder of its own (the program, vismzw.exe, KRX.FON, the default
// texture file, a stub mzq.bat that records its arguments and MZW.INI naming a game folder),
// watched and driven from outside through its File menu: World Info asks for no file, and Quake
// Export of the new (empty) document writes the .MAP, whose compile fails ("Entity with no
// valid brushes"), so nothing is copied or launched and the program goes on.  (The whole road
// of a room, and the launch questions, run on real windows in export_road_display_test.cpp.)
// With a vis that never ends and writes without pause in vismzw.exe's place: the log keeps its
// bound, Alt+F4 on the vis's progress window cancels, the program ends with its frame, and a
// killed program takes its vis with it.  With one that stops in the middle of a line: Cancel
// removes the temporary files and the cancel's line stands on a line of its own.
#include <windows.h>
// (after windows.h)
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"
#include "quake/compile_driver.h"
#include "quake/compile_services.h"
#include "quake/program_output.h"
#include "x_input.h"

#ifndef MW_PROGRAM_DIR
#error "MW_PROGRAM_DIR names the folder of MZW.exe"
#endif
#ifndef MW_VIS_STAND_IN_PATH
#error "MW_VIS_STAND_IN_PATH names the vis that never ends"
#endif
#ifndef MW_VIS_CUT_LINE_STAND_IN_PATH
#error "MW_VIS_CUT_LINE_STAND_IN_PATH names the vis that stops in the middle of a line"
#endif

namespace {

namespace fs = std::filesystem;

// File menu (menu 1) commands: 5012 + 64 + item.
constexpr WPARAM kWorldInfo = 5084;
constexpr WPARAM kQuakeImport = 5085;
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
    // The same, waiting up to the time for it.
    HWND WindowWithButtonWithin(const char* className, const char* button, DWORD timeoutMs) const {
        HWND found = nullptr;
        gui::PumpUntil([&] { return (found = WindowWithButton(className, button)) != nullptr; },
                       timeoutMs);
        return found;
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

// A sealed room of six boxes (walls 16 units thick around 256 × 256 × 128) with a player start:
// its compile finds no leak, so vis runs.
std::string SealedRoomMap() {
    const auto box = [](int x1, int y1, int z1, int x2, int y2, int z2) {
        const auto point = [](int x, int y, int z) {
            return "( " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
                   " ) ";
        };
        const auto face = [](const std::string& points) { return points + "rock 0 0 0 1 1\r\n"; };
        return "{\r\n" + face(point(x1, y1, z1) + point(x1, y1 + 1, z1) + point(x1, y1, z1 + 1)) +
               face(point(x2, y1, z1) + point(x2, y1, z1 + 1) + point(x2, y1 + 1, z1)) +
               face(point(x1, y1, z1) + point(x1, y1, z1 + 1) + point(x1 + 1, y1, z1)) +
               face(point(x1, y2, z1) + point(x1 + 1, y2, z1) + point(x1, y2, z1 + 1)) +
               face(point(x1, y1, z1) + point(x1 + 1, y1, z1) + point(x1, y1 + 1, z1)) +
               face(point(x1, y1, z2) + point(x1, y1 + 1, z2) + point(x1 + 1, y1, z2)) + "}\r\n";
    };
    return "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"gfx/base.wad\"\r\n" +
           box(-16, -16, -16, 272, 272, 0) + box(-16, -16, 128, 272, 272, 144) +
           box(-16, -16, 0, 0, 272, 128) + box(256, -16, 0, 272, 272, 128) +
           box(0, -16, 0, 256, 0, 128) + box(0, 256, 0, 256, 272, 128) +
           "}\r\n{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \"128 128 40\"\r\n}\r\n";
}

// The running processes whose program lies in `folder` under that name: the test's own copy,
// never another test's.
std::vector<DWORD> ProcessesFrom(const fs::path& folder, const std::string& name) {
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = lower(folder.parent_path().filename().string() + "\\" +
                                     folder.filename().string() + "\\" + name);
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) continue;
        char image[MAX_PATH * 2] = {};
        DWORD size = sizeof image;
        const bool named = QueryFullProcessImageNameA(process, 0, image, &size) != 0;
        DWORD status = 0;
        const bool running = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
        CloseHandle(process);
        if (named && running && lower(image).ends_with(wanted))
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Pumps until `done` holds, for as long as the work it waits for goes on: the machine's load sets
// its pace, so only a stall (`measure` unchanged for `stallMs`) gives up.
bool PumpWhileGrowing(const std::function<bool()>& done,
                      const std::function<std::uintmax_t()>& measure, DWORD stallMs) {
    std::uintmax_t last = measure();
    DWORD lastChange = GetTickCount();
    while (!gui::PumpUntil(done, 500)) {
        const std::uintmax_t now = measure();
        if (now != last) {
            last = now;
            lastChange = GetTickCount();
        } else if (GetTickCount() - lastChange > stallMs) {
            return done();
        }
    }
    return true;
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
        // A vis of a failed case would write on forever.
        for (DWORD id : ProcessesFrom(program_, "vismzw.exe")) {
            HANDLE vis = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
            if (!vis) continue;
            TerminateProcess(vis, 99);
            WaitForSingleObject(vis, 5000);
            CloseHandle(vis);
        }
        std::error_code error;
        fs::remove_all(root_, error);
    }
    // Puts the stand-in vis at `path` beside the program in place of the real one.
    void UseVisStandIn(const char* path) {
        std::error_code error;
        fs::copy_file(path, program_ / "vismzw.exe", fs::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << error.message();
    }
    std::string ProgramPath() const { return (program_ / "MZW.exe").string(); }
    bool VisRuns() const { return !ProcessesFrom(program_, "vismzw.exe").empty(); }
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

// Quake Import of the sealed room (its texture file is not there: asked for, cancelled); the
// imported document's frame, or null.
HWND ImportSealedRoom(const Program& program, const fs::path& maps) {
    std::ofstream(maps / "ROOM.MAP", std::ios::binary) << SealedRoomMap();
    HWND frame = program.Frame("Torvex Mazewright - Untitled");
    if (!frame) return nullptr;
    PostMessageA(frame, WM_COMMAND, kQuakeImport, 0);
    if (!gui::TypeIntoFileDialog(program, "Import Quake Map File", (maps / "ROOM.MAP").string(),
                                 20000))
        return nullptr;
    HWND find = program.Window("#32770", "Find gfx/base.wad:", 20000);
    if (!find) return nullptr;
    PostMessageA(find, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    HWND report = nullptr;
    gui::PumpUntil([&] { return (report = program.WindowWithButton("Torvex:WindoidProc", "OK")); },
                   20000);
    if (!report) return nullptr;
    PostMessageA(ChildWithText(report, "OK"), BM_CLICK, 0, 0);
    return program.Frame("Torvex Mazewright - ROOM.MZW");
}

// Quake Export of the frame's document with vis alone after the BSP compile; the vis's progress
// window (the one with "Cancel"), or null when it did not come.
HWND ExportUntilVisRuns(const Program& program, HWND frame, const fs::path& map,
                        bool removeTemporaryFiles = false) {
    PostMessageA(frame, WM_COMMAND, kQuakeExport, 0);
    if (!ConfirmExportOptions(program, {{"Create BSP File", true},
                                        {"Compile lighting items", false},
                                        {"Compile visibility information", true},
                                        {"Launch Quake when done", false},
                                        {"Display Compiler Warnings", false},
                                        {"Remove Temporary Files", removeTemporaryFiles}}))
        return nullptr;
    if (!gui::TypeIntoFileDialog(program, "Export Quake Map File", map.string(), 15000))
        return nullptr;
    // The level's texture file is asked for again: cancelled, the compile goes on without it.
    HWND progress = nullptr;
    gui::PumpUntil(
        [&] {
            if (HWND find = program.Window("#32770", "Find gfx/base.wad:", 0))
                PostMessageA(find, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            // The map exported over the imported one: the replace question answered Yes.
            if (HWND replace = program.WindowWithButton("Torvex:WindoidProc", "&Yes"))
                PostMessageA(ChildWithText(replace, "&Yes"), BM_CLICK, 0, 0);
            return (progress = program.WindowWithButton("Torvex:WindoidProc", "Cancel"));
        },
        60000);
    return progress;
}

TEST_F(ExportProgramDisplay, AVisThatNeverEndsKeepsTheLogBoundedAndNeverOutlivesTheProgram) {
    if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    UseVisStandIn(MW_VIS_STAND_IN_PATH);
    if (HasFatalFailure()) return;
    Program program(ProgramPath(), "");
    ASSERT_TRUE(program.Started());
    HWND frame = ImportSealedRoom(program, maps_);
    ASSERT_NE(frame, nullptr) << program.Windows();
    const fs::path log = maps_ / "err.out";

    // The log stops growing at its bound while vis writes on.
    HWND progress = ExportUntilVisRuns(program, frame, maps_ / "room.map");
    ASSERT_NE(progress, nullptr) << program.Windows();
    ASSERT_TRUE(gui::PumpUntil([&] { return VisRuns(); }, 10000));
    const auto logSize = [&] { return fs::exists(log) ? fs::file_size(log) : 0; };
    const auto logEnd = [&] {
        std::ifstream tail(log, std::ios::binary);
        tail.seekg(-1024, std::ios::end);
        return std::string(std::istreambuf_iterator<char>(tail), std::istreambuf_iterator<char>());
    };
    // However slowly a busy machine lets vis write: until the bound is reached, or the log stops
    // growing short of it.
    ASSERT_TRUE(PumpWhileGrowing(
        [&] { return logEnd().find(kProgramOutputLeftOut) != std::string::npos; }, logSize, 60000))
        << logSize() << " bytes";
    const std::uintmax_t bounded = logSize();
    gui::PumpUntil([] { return false; }, 1500);
    EXPECT_TRUE(VisRuns());
    EXPECT_EQ(logSize(), bounded) << "the log grows while vis writes";
    EXPECT_GT(bounded, kProgramOutputLimit);
    EXPECT_LT(bounded, kProgramOutputLimit + 64 * 1024);

    // Alt+F4 on the progress window is Cancel: vis ends at once and the report says so.
    ASSERT_TRUE(gui::XClick(gui::ScreenPoint(progress, 4, 4)));
    ASSERT_TRUE(gui::XKeys("alt+F4"));
    EXPECT_TRUE(gui::PumpUntil([&] { return !VisRuns(); }, 10000)) << "vis runs on";
    HWND report = program.WindowWithButtonWithin("Torvex:WindoidProc", "OK", 15000);
    ASSERT_NE(report, nullptr) << program.Windows();
    EXPECT_NE(logEnd().find(std::string("*** ") + kVisCancelledLog), std::string::npos) << logEnd();
    PostMessageA(ChildWithText(report, "OK"), BM_CLICK, 0, 0);

    // A program killed while vis runs takes it along.
    {
        Program killed(ProgramPath(), "");
        ASSERT_TRUE(killed.Started());
        HWND second = ImportSealedRoom(killed, root_);
        ASSERT_NE(second, nullptr) << killed.Windows();
        ASSERT_NE(ExportUntilVisRuns(killed, second, root_ / "again.map"), nullptr)
            << killed.Windows();
        ASSERT_TRUE(gui::PumpUntil([&] { return VisRuns(); }, 10000));
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, killed.Id());
        ASSERT_NE(process, nullptr);
        TerminateProcess(process, 9);
        CloseHandle(process);
        EXPECT_NE(killed.ExitStatus(10000), -1);
        EXPECT_TRUE(gui::PumpUntil([&] { return !VisRuns(); }, 10000)) << "vis outlived it";
    }

    // Closing the frame (no saving) ends the program.
    RECT frameRect{};
    GetWindowRect(frame, &frameRect);
    ASSERT_TRUE(gui::XClick(POINT{frameRect.left + 200, frameRect.top + 8}));
    ASSERT_TRUE(gui::XKeys("alt+F4"));
    HWND question = program.WindowWithButtonWithin("Torvex:WindoidProc", "&No", 15000);
    ASSERT_NE(question, nullptr) << program.Windows();
    PostMessageA(ChildWithText(question, "&No"), BM_CLICK, 0, 0);
    EXPECT_NE(program.ExitStatus(15000), -1) << program.Windows();
    EXPECT_FALSE(VisRuns());
}

// Cancel of a vis that stopped in the middle of a line, with "Remove Temporary Files" ticked: the
// temporary files are gone by the time the report shows, and the log ends with the cancel's line
// on a line of its own.
TEST_F(ExportProgramDisplay, ACancelledVisRemovesTheTemporaryFilesAndEndsTheLogOnItsOwnLine) {
    UseVisStandIn(MW_VIS_CUT_LINE_STAND_IN_PATH);
    if (HasFatalFailure()) return;
    Program program(ProgramPath(), "");
    ASSERT_TRUE(program.Started());
    HWND frame = ImportSealedRoom(program, maps_);
    ASSERT_NE(frame, nullptr) << program.Windows();
    const fs::path log = maps_ / "err.out";
    HWND progress = ExportUntilVisRuns(program, frame, maps_ / "room.map", true);
    ASSERT_NE(progress, nullptr) << program.Windows();
    const std::string cut = "portal 12 of 40 (3";
    ASSERT_TRUE(gui::PumpUntil([&] { return FileText(log).ends_with(cut); }, 60000))
        << FileText(log);
    const std::vector<std::string> sides = {"room.prt", "room.h1", "room.h2"};
    for (const std::string& side : sides)
        EXPECT_TRUE(fs::exists(maps_ / side)) << side << " before the cancel";

    PostMessageA(ChildWithText(progress, "Cancel"), BM_CLICK, 0, 0);
    EXPECT_TRUE(gui::PumpUntil([&] { return !VisRuns(); }, 15000)) << "vis runs on";
    HWND report = program.WindowWithButtonWithin("Torvex:WindoidProc", "OK", 15000);
    ASSERT_NE(report, nullptr) << program.Windows();
    const auto sidesGone = [&] {
        for (const std::string& side : sides)
            if (fs::exists(maps_ / side)) return false;
        return true;
    };
    EXPECT_TRUE(gui::PumpUntil(sidesGone, 15000)) << "while the report stands";
    EXPECT_FALSE(fs::exists(maps_ / "room.pts"));
    EXPECT_TRUE(fs::exists(maps_ / "room.bsp"));
    PostMessageA(ChildWithText(report, "OK"), BM_CLICK, 0, 0);
    // The compile ends once its report is answered: the frame takes commands again.
    ASSERT_TRUE(gui::PumpUntil(
        [&] {
            return IsWindowEnabled(frame) && !program.WindowWithButton("Torvex:WindoidProc", "OK");
        },
        15000))
        << program.Windows();
    EXPECT_TRUE(sidesGone());
    // The cut line, then the cancel's own line: the log's last.
    EXPECT_TRUE(FileText(log).ends_with(cut + "\r\n*** " + kVisCancelledLog + "\r\n"))
        << FileText(log);
    EXPECT_TRUE(program.Running());
}

}  // namespace
