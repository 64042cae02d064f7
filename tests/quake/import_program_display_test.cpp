// MZW.exe from a program folder of its own, driven from outside through its File menu: Quake
// Import asks for the .MAP file, reads it ("Reading: E1M1.MAP"), asks for the WAD2 file the map
// names when it is not there ("Find gfx/base.wad:"), shows the "Quake Map Status" report and
// leaves a native document "E1M1.MZW", whose Save asks for a name and which opens again.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"

#ifndef MW_PROGRAM_DIR
#error "MW_PROGRAM_DIR names the folder of MZW.exe"
#endif

namespace {

namespace fs = std::filesystem;

// File menu (menu 1) commands: 5012 + 64 + item.
constexpr WPARAM kFileSave = 5081;
constexpr WPARAM kQuakeImport = 5085;

const char kRoom[] =
    "// a room\r\n"
    "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"gfx/base.wad\"\r\n"
    "{\r\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) rock 0 0 0 1 1\r\n"
    "( 256 0 0 ) ( 256 0 1 ) ( 256 1 0 ) rock 0 0 0 1 1\r\n"
    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) rock 0 0 0 1 1\r\n"
    "( 0 256 0 ) ( 1 256 0 ) ( 0 256 1 ) rock 0 0 0 1 1\r\n"
    "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) rock 0 0 0 1 1\r\n"
    "( 0 0 16 ) ( 0 1 16 ) ( 1 0 16 ) rock 0 0 0 1 1\r\n}\r\n}\r\n"
    "{\r\n\"classname\" \"info_player_start\"\r\n\"origin\" \"128 128 64\"\r\n}\r\n";

class ImportProgramDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = gui::FreshTempFolder("mzw-import");
        program_ = root_ / "prog";
        maps_ = root_ / "maps";
        fs::create_directories(program_ / "textures");
        fs::create_directories(maps_);
        const fs::path built = MW_PROGRAM_DIR;
        std::error_code error;
        for (const char* file : {"MZW.exe", "KRX.FON", "textures/torvex.wad"})
            fs::copy_file(built / file, program_ / file, error);
        std::ofstream(maps_ / "E1M1.MAP", std::ios::binary) << kRoom;
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    std::string ProgramPath() const { return (program_ / "MZW.exe").string(); }
    fs::path root_, program_, maps_;
};

TEST_F(ImportProgramDisplay, QuakeImportReadsTheMapReportsAndLeavesANativeDocument) {
    gui::ProgramProcess program(gui::QuotedPath(ProgramPath()));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame("Torvex Mazewright - Untitled");
    ASSERT_NE(frame, nullptr);
    PostMessageA(frame, WM_COMMAND, kQuakeImport, 0);
    ASSERT_TRUE(gui::TypeIntoFileDialog(program, "Import Quake Map File",
                                        (maps_ / "E1M1.MAP").string(), 20000));
    // The progress window's line; the WAD2 file is not beside the map: asked by its name.
    HWND find = program.Window("#32770", "Find gfx/base.wad:", 20000);
    ASSERT_NE(find, nullptr);
    PostMessageA(find, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The report: a program-built dialog with OK.
    HWND report = nullptr;
    gui::PumpUntil(
        [&] {
            for (HWND window : program.ShownWindows("Torvex:WindoidProc"))
                if (gui::ChildWithText(window, "OK")) report = window;
            return report != nullptr;
        },
        20000);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(gui::WindowText(report), "Torvex Mazewright");
    PostMessageA(gui::ChildWithText(report, "OK"), BM_CLICK, 0, 0);
    HWND imported = program.Frame("Torvex Mazewright - E1M1.MZW");
    ASSERT_NE(imported, nullptr);

    // Save asks for a name; the document then opens again by its name.
    PostMessageA(imported, WM_COMMAND, kFileSave, 0);
    const std::string saved = (maps_ / "E1M1.MZW").string();
    HWND save = program.Window("#32770", nullptr, 20000);
    ASSERT_NE(save, nullptr);
    const std::string saveCaption = gui::WindowText(save);
    ASSERT_TRUE(gui::TypeIntoFileDialog(program, saveCaption.c_str(), saved, 20000));
    gui::PumpUntil([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 20000);
    ASSERT_TRUE(fs::exists(saved));
    std::ifstream file(saved, std::ios::binary);
    char tag[4] = {};
    file.read(tag, 4);
    EXPECT_EQ(std::string(tag, 4), "MZW ");

    gui::ProgramProcess reopened(gui::QuotedPath(ProgramPath()) + " " + gui::QuotedPath(saved));
    ASSERT_TRUE(reopened.Started());
    EXPECT_NE(reopened.Frame("Torvex Mazewright - E1M1.MZW"), nullptr);
    // No alert ("This is not a Mazewright file", a failed load) comes up.
    gui::PumpUntil([] { return false; }, 2000);
    for (HWND window : reopened.ShownWindows("Torvex:WindoidProc"))
        EXPECT_EQ(gui::ChildWithText(window, "OK"), nullptr) << gui::WindowText(window);
}

}  // namespace
