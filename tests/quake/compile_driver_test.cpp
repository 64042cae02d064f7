// The compile driver on the fixture rooms, with the system's boxes and program starts scripted:
// the classification of the compilers' texts, the road of a good compile, the failures that
// stop it, the vis program and its waiting, and the names that must not reach the game's batch
// file or leave its maps folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "compiler_test_support.h"
#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/vis/vis_main.h"
#include "core/file_replace.h"
#include "core/file_system_headless.h"
#include "core/path.h"
#include "core/read_meter.h"
#include "name_holders.h"
#include "quake/bsp_copy.h"
#include "quake/compile_command_lines.h"
#include "quake/compile_driver.h"
#include "quake/compile_log.h"
#include "quake/compile_monitor.h"
#include "quake/compile_services.h"
#include "quake/compile_services_headless.h"
#include "quake/compile_texture_files.h"
#include "quake/game_folder.h"
#include "quake/map_paths.h"
#include "ui/alert_headless.h"
#include "ui/progress_headless.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of the one report a compile shows (none without an alert).
std::vector<std::string> ReportLines() {
    std::vector<std::string> lines;
    const std::vector<std::string>& alerts = HeadlessAlertTexts();
    EXPECT_LE(alerts.size(), 1u) << ::testing::PrintToString(alerts);
    if (alerts.empty()) return lines;
    std::size_t start = 0;
    for (std::size_t end; (end = alerts[0].find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(alerts[0].substr(start, end - start));
    lines.push_back(alerts[0].substr(start));
    return lines;
}

std::vector<std::string> BoxCaptions() {
    std::vector<std::string> captions;
    for (const HeadlessSystemBox& box : HeadlessSystemBoxes())
        captions.push_back(box.caption);
    return captions;
}

// A program folder (mzq.bat, MZW.INI; the programs are scripted), a game folder and a map folder
// with the fixture WAD, under the test's own folder.
class CompileDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::absolute(fs::path("compile_driver_out") / info->name());
        fs::remove_all(root_);
        program_ = root_ / "prog";
        game_ = root_ / "quake";
        maps_ = root_ / "maps";
        Write(program_ / "mzq.bat", "");
        Write(game_ / "ID1" / "readme.txt", "");
        SetProfile("[QuakeInfo]\nQuakePath=" + game_.string() + "\n");
        SetHeadlessModulePath((program_ / "MZW.exe").string().c_str());
        fs::create_directories(maps_);
        const std::vector<std::uint8_t> wad = FixtureWad();
        ASSERT_TRUE(WriteFixtureFile((maps_ / "fixtures.wad").string(),
                                     std::string(wad.begin(), wad.end())));
        settings_.quake = QuakeExportOptions{};
        CopyText(settings_.quake.wadPath, sizeof settings_.quake.wadPath,
                 (maps_ / "fixtures.wad").string().c_str());
        settings_.quake.createBsp = 1;
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
    }
    void TearDown() override {
        ResetHeadlessCompileServices();
        SetHeadlessModulePath("MZW.exe");
    }
    void SetProfile(const std::string& text) { Write(program_ / "MZW.INI", text); }
    std::string MapPath(const std::string& name) const {
        return (maps_ / (name + ".map")).string();
    }
    // Writes the map and compiles it.
    void Compile(const std::string& name, const std::string& text) {
        Write(MapPath(name), text);
        RunMapCompilers(&settings_, MapPath(name).c_str());
    }
    fs::path Copied(const std::string& name) const {
        return game_ / "ID1" / "MAPS" / (name + ".bsp");
    }
    std::string ExpectedLauncherLine(const std::string& name) const {
        std::string folder = program_.string();
        folder += SeparatorFor(folder.c_str());
        std::string gameFolder = game_.string();
        gameFolder += SeparatorFor(gameFolder.c_str());
        return "cmd.exe /d /s /c \"\"" + folder + "mzq.bat\" " + gameFolder + " +map " + name +
               "\"";
    }

    fs::path root_, program_, game_, maps_;
    K_ExportSettings settings_;
};

TEST_F(CompileDriverTest, TheMonitorClassifiesOnlyWhileACompilerRuns) {
    struct Case {
        const char* stage;
        const char* text;
        std::vector<std::string> alerts;
        std::int32_t error;
        std::int32_t leak;
    };
    const std::string help = " See the documentation to get help fixing this error.";
    const Case cases[] = {
        {"bsp", "CheckFace: x", {"ERROR: CheckFace: x" + help}, 1, 0},
        {"bsp", "TEX_InitFromWad: error opening f", {}, 0, 0},
        {"bsp",
         "WARNING: brush with duplicate plane\n",
         {"WARNING: brush with duplicate plane"},
         0,
         0},
        {"bsp", "leak at (1 2 3)\n", {"leak at (1 2 3)"}, 0, 1},
        {"bsp", "outputfile: x.bsp\n", {}, 0, 0},
        {"light",
         "Bad light style 300 (must be 0-254)",
         {"ERROR: Bad light style 300 (must be 0-254)" + help},
         1,
         0},
        {"light", "GetFileSpace: overrun", {"ERROR: GetFileSpace: overrun" + help}, 1, 0},
        {"light",
         "LoadBSPFile: lump 3 is too large",
         {"ERROR: LoadBSPFile: lump 3 is too large" + help},
         1,
         0},
        {"light", "WARNING: no light\n", {"WARNING: no light"}, 0, 0},
        {"none", "CheckFace: x", {}, 0, 0},
        {"vis", "CheckFace: x", {}, 0, 0},
    };
    for (const Case& c : cases) {
        ClearCompileReport();
        gCompileError = gLeakFound = gWarningsSuppressed = 0;
        CompileMonitor monitor;
        monitor.Init();
        gCompileMonitor = &monitor;
        monitor.bspRunning = std::string(c.stage) == "bsp";
        monitor.lightRunning = std::string(c.stage) == "light";
        monitor.visRunning = std::string(c.stage) == "vis";
        EXPECT_EQ(monitor.Classify(c.text), 0);
        EXPECT_EQ(PendingCompileReport(), c.alerts) << c.text;
        EXPECT_TRUE(HeadlessAlertTexts().empty()) << "reported at the end, not as it arrives";
        EXPECT_EQ(gCompileError, c.error) << c.text;
        EXPECT_EQ(gLeakFound, c.leak) << c.text;
        // Hidden warnings: the same classification without a report.
        ClearCompileReport();
        gCompileError = gLeakFound = gWarningsSuppressed = 0;
        monitor.showWarnings = 0;
        monitor.Classify(c.text);
        EXPECT_EQ(PendingCompileReport(), std::vector<std::string>{}) << c.text;
        EXPECT_EQ(gCompileError, c.error) << c.text;
        gCompileMonitor = nullptr;
    }
    // After a leak, the warning that brings it is the last one shown.
    ClearCompileReport();
    gCompileError = gLeakFound = gWarningsSuppressed = 0;
    CompileMonitor monitor;
    monitor.Init();
    gCompileMonitor = &monitor;
    monitor.bspRunning = 1;
    for (const char* text : {"WARNING: texture a\n", "leak!\n", "WARNING: texture b\n"})
        monitor.Classify(text);
    EXPECT_EQ(PendingCompileReport(), (std::vector<std::string>{"WARNING: texture a", "leak!"}));
    gCompileMonitor = nullptr;
    ClearCompileReport();
}

TEST_F(CompileDriverTest, ASealedRoomIsCompiledLitCopiedAndLaunched) {
    settings_.quake.compileLight = 1;
    settings_.quake.launchGame = 1;
    settings_.quake.showWarnings = 1;
    QueueSystemBoxAnswer(kSystemBoxAnswerNo);
    Compile("room", SealedBoxMap());
    // One report, before the launch question: the warnings, each step, and the copy.
    const std::vector<std::string> alerts = ReportLines();
    ASSERT_EQ(alerts.size(), 5u) << ::testing::PrintToString(alerts);
    EXPECT_TRUE(alerts[0].starts_with("WriteBSPFile: ")) << alerts[0];
    EXPECT_EQ(alerts[1], "added 0 texture frames");
    EXPECT_EQ(alerts[2], kQbspCompletedAlert);
    EXPECT_EQ(alerts[3], kLightCompletedAlert);
    EXPECT_EQ(alerts[4], kCopiedAlert + Copied("room").string());
    ASSERT_EQ(HeadlessSystemBoxes().size(), 1u);
    EXPECT_EQ(HeadlessSystemBoxes()[0].text, kLaunchQuestion);
    EXPECT_EQ(HeadlessSystemBoxes()[0].caption, kLaunchCaption);
    ASSERT_EQ(HeadlessProgramStarts().size(), 1u);
    EXPECT_EQ(HeadlessProgramStarts()[0].program, SystemCommandInterpreter());
    EXPECT_EQ(HeadlessProgramStarts()[0].commandLine, ExpectedLauncherLine("room"));
    const std::string log = Text(maps_ / "err.out");
    EXPECT_NE(log.find("outputfile:"), std::string::npos);
    EXPECT_NE(log.find("lightdatasize:"), std::string::npos);
    ASSERT_TRUE(fs::exists(Copied("room")));
    EXPECT_EQ(Text(Copied("room")), Text(maps_ / "room.bsp"));
    EXPECT_EQ(CheckBspFile(Copied("room").string().c_str()), std::vector<std::string>{});
    // The progress windows of both compilers, and none left open.
    EXPECT_EQ(HeadlessProgress().mode, -1);
    EXPECT_EQ(HeadlessProgress().text1, kBuildingLightText);
    // Again: the older copy is replaced.
    ResetHeadlessAlerts();
    settings_.quake.launchGame = settings_.quake.showWarnings = 0;
    Write(Copied("room"), "old");
    Compile("room", SealedBoxMap());
    EXPECT_TRUE(HeadlessAlertTexts().empty()) << ::testing::PrintToString(HeadlessAlertTexts());
    EXPECT_EQ(Text(Copied("room")), Text(maps_ / "room.bsp"));
}

TEST_F(CompileDriverTest, CancelInTheLightWindowLeavesTheMapUnlitAndUncopied) {
    // The steps the BSP compile takes, then those of the light window's opening and the light
    // compiler's loading: the next press falls on a face being stored.
    ScriptHeadlessProgressPress(0);
    Compile("room", SealedBoxMap());
    const std::string unlit = Text(maps_ / "room.bsp");
    const std::int32_t bspSteps = HeadlessProgressSteps();
    settings_.quake.compileLight = 1;
    settings_.quake.compileVis = 1;
    settings_.quake.launchGame = 1;
    for (std::int32_t threads : {1, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        gCompileThreadCount = threads;
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        fs::remove(Copied("room"));
        ScriptHeadlessProgressPress(bspSteps + 5);
        Compile("room", SealedBoxMap());
        EXPECT_EQ(Text(maps_ / "room.bsp"), unlit);
        EXPECT_FALSE(fs::exists(Copied("room")));
        EXPECT_EQ(gCompileError, 0);
        EXPECT_EQ(RunningWorkThreads(), 0);
        EXPECT_TRUE(HeadlessProgramStarts().empty()) << "neither vis nor the game started";
        EXPECT_TRUE(HeadlessSystemBoxes().empty());
        const std::string log = Text(maps_ / "err.out");
        EXPECT_NE(log.find(kLightCancelledLog), std::string::npos) << log;
        // The report says so last, naming the step: not "QBSP Completed" as for a good compile.
        const std::vector<std::string> report = ReportLines();
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), kLightCancelledLog) << ::testing::PrintToString(report);
        EXPECT_TRUE(report.back().starts_with(std::string(kCompileCancelledLead) + "light: "));
    }
    gCompileThreadCount = 0;
    ScriptHeadlessProgressPress(0);
}

// A texture file that is not WAD2 stops the compile as a missing one does: no .bsp is copied, and
// the log names the file and why.
TEST_F(CompileDriverTest, ADamagedWadStopsTheCompileAndTheLogSaysSo) {
    Write(maps_ / "fixtures.wad", "WAD3 is not what we read");
    Compile("room", SealedBoxMap());
    EXPECT_TRUE(gCompileError);
    EXPECT_FALSE(fs::exists(Copied("room")));
    const std::string log = Text(maps_ / "err.out");
    EXPECT_NE(log.find("Error opening " + (maps_ / "fixtures.wad").string() + ": not a WAD2 file"),
              std::string::npos)
        << log;
}

// A WAD2 file the compiler cannot take, among the level's texture files, stops the compile as a
// file that is not WAD2 does: no .bsp is copied, and the report says why, naming the file.  One
// larger than one read may take is refused from its header (the file is sparse).
TEST_F(CompileDriverTest, AWad2FileTheCompilerRefusesFailsTheCompileAndTheReportSaysWhy) {
    settings_.quake.showWarnings = 1;
    const std::string wad = (maps_ / "fixtures.wad").string();
    const std::string refused = (maps_ / "refused.wad").string();
    const std::vector<std::uint8_t> fixture = FixtureWad();
    const std::string header(fixture.begin(), fixture.begin() + 12);
    struct Case {
        const char* name;
        std::string bytes;    // the file's first bytes
        std::uintmax_t size;  // its size, the rest sparse (0: the bytes alone)
        std::string error;    // after "Error reading <file>: "
    };
    std::string lies = header;
    lies[11] = 0x7f;  // the directory's offset past the end
    const Case cases[] = {
        {"too large", header, static_cast<std::uintmax_t>(kMostOneReadBytes),
         "it is larger than one read may take"},
        {"a directory past the end", lies, 0, "its WAD2 directory does not fit the file"},
    };
    Write(MapPath("room"), SealedBoxMap());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ResetHeadlessAlerts();
        fs::remove(refused);
        Write(refused, test.bytes);
        if (test.size) fs::resize_file(refused, test.size);
        const TextureWadFiles files{{refused, wad}, {{"wall", 1}, {"floor", 1}}};
        RunMapCompilers(&settings_, MapPath("room").c_str(), nullptr, &files);
        EXPECT_TRUE(gCompileError);
        EXPECT_FALSE(fs::exists(Copied("room")));
        const std::vector<std::string> report = ReportLines();
        const std::string line = "ERROR: Error reading " + refused + ": " + test.error +
                                 " See the documentation to get help fixing this error.";
        EXPECT_EQ(std::count(report.begin(), report.end(), line), 1)
            << ::testing::PrintToString(report);
    }
    fs::remove(refused);
}

TEST_F(CompileDriverTest, ABspErrorStopsEveryLaterStep) {
    for (const std::int32_t warnings : {1, 0}) {
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        settings_.quake.compileLight = settings_.quake.compileVis = 1;
        settings_.quake.launchGame = 1;
        settings_.quake.showWarnings = warnings;
        Compile("broken", "garbage\n");
        // With warnings shown the errors come first in the report; it always ends with the
        // step's alert and the first error.
        const std::vector<std::string> alerts = ReportLines();
        ASSERT_EQ(alerts.size() > 2, warnings != 0) << ::testing::PrintToString(alerts);
        ASSERT_GE(alerts.size(), 2u);
        EXPECT_EQ(alerts[alerts.size() - 2], kCompileErrorAlert);
        EXPECT_EQ(alerts.back(), std::string(kFirstErrorLead) + "ParseEntity: { not found");
        if (warnings) {
            EXPECT_EQ(alerts.front(),
                      "ERROR: ParseEntity: { not found See the documentation to get help fixing "
                      "this error.");
        }
        EXPECT_TRUE(HeadlessSystemBoxes().empty()) << warnings;
        EXPECT_TRUE(HeadlessProgramStarts().empty()) << warnings;
        EXPECT_FALSE(fs::exists(Copied("broken"))) << warnings;
    }
}

// A compile that fails (an error in the map, a full disk while qbsp or light writes) shows the
// driver's error alert, copies nothing, and leaves the .bsp that was there before as it was.
TEST_F(CompileDriverTest, AFailedCompileAlertsAndKeepsTheOldBsp) {
    struct Case {
        const char* name;
        std::string map;
        std::int32_t filesSpared;  // .bsp files written before the disk is full; -1: no fault
        const char* alert;
        std::string firstError;  // how the report's last line goes on
    };
    const std::string fullDisk = "Error writing " + (maps_ / "room.bsp").string() + ": ";
    const Case cases[] = {
        {"empty world", Worldspawn("") + PointEntity("info_player_start", 0, 0, 0), -1,
         kCompileErrorAlert, "Entity with no valid brushes"},
        {"full disk in qbsp", SealedBoxMap(), 0, kCompileErrorAlert, fullDisk},
        {"full disk in light", SealedBoxMap(), 1, kLightErrorAlert, fullDisk},
    };
    settings_.quake.compileLight = 1;
    settings_.quake.launchGame = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        Write(maps_ / "room.bsp", "the old bsp");
        if (c.filesSpared >= 0) SetWriteFault(".bsp.tmp", 200, c.filesSpared);
        Compile("room", c.map);
        SetWriteFault(nullptr, 0);
        const std::vector<std::string> report = ReportLines();
        ASSERT_GE(report.size(), 2u);
        EXPECT_EQ(report[report.size() - 2], c.alert);
        EXPECT_TRUE(report.back().starts_with(kFirstErrorLead + c.firstError)) << report.back();
        EXPECT_TRUE(HeadlessSystemBoxes().empty());
        EXPECT_FALSE(fs::exists(Copied("room")));
        EXPECT_FALSE(fs::exists(maps_ / "room.bsp.tmp"));
        const std::string log = Text(maps_ / "err.out");
        if (c.filesSpared < 0) {
            EXPECT_NE(log.find("Entity with no valid brushes"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("Error writing " + (maps_ / "room.bsp").string() + ": "),
                      std::string::npos)
                << log;
        }
        // The light step works on the compiler's new, complete .bsp; before it the old one stays.
        if (c.alert == std::string(kLightErrorAlert)) {
            EXPECT_EQ(CheckBspFile((maps_ / "room.bsp").string().c_str()),
                      std::vector<std::string>{});
        } else {
            EXPECT_EQ(Text(maps_ / "room.bsp"), "the old bsp");
        }
    }
}

// The face lines of a box brush from the first `from` to before `to` (top, bottom, +x, -x, +y,
// -y), with `more` lines after them, as a brush.
std::string BoxFaceLines(int x, int y, int from, int to, const std::string& more = "",
                         const std::string& texture = "wall") {
    const std::string box = BoxBrush(x, y, 0, x + 16, y + 16, 64, texture);
    std::vector<std::string> lines;
    for (std::size_t at = 2; at < box.size() - 2; at = box.find('\n', at) + 1)
        lines.push_back(box.substr(at, box.find('\n', at) + 1 - at));
    std::string brush = "{\n";
    for (int k = from; k < to; ++k)
        brush += lines[static_cast<std::size_t>(k)];
    return brush + more + "}\n";
}

// A compile whose report runs past its length still ends with the step's alert and the first
// error, which names its brush by its line: the rest of the report is left to the log.
TEST_F(CompileDriverTest, AFailedCompilesReportEndsWithItsFirstErrorPastTheReportsLength) {
    settings_.quake.showWarnings = 1;
    // Six of each fault, one more than the compiler prints of a kind: brushes left open, brushes
    // of three planes, repeated planes, planes without a normal, textures the WAD lacks.
    std::string brushes = RoomWalls(0, 0, 0, 256, 256, 128);
    std::string firstOpen;
    for (int k = 0; k < 6; ++k) {
        const int x = 24 + 36 * k;
        const std::string open = BoxFaceLines(x, 128, 2, 6);
        if (k == 0) firstOpen = open;
        const std::string box = BoxFaceLines(x, 224, 0, 6);
        brushes += open + BoxFaceLines(x, 128, 0, 3) +
                   BoxFaceLines(x, 160, 0, 6, box.substr(2, box.find('\n', 2) - 1)) +
                   BoxFaceLines(x, 192, 0, 6, "( 0 0 0 ) ( 8 8 8 ) ( 16 16 16 ) wall 0 0 0 1 1\n") +
                   BoxFaceLines(x, 224, 0, 6, "", "nosuch" + std::to_string(k));
    }
    const std::string map = Worldspawn(brushes) + PointEntity("info_player_start", 64, 64, 40);
    Compile("faulty", map);
    const std::vector<std::string> alerts = ReportLines();
    ASSERT_EQ(alerts.size(), kReportLineLimit + 3) << ::testing::PrintToString(alerts);
    EXPECT_TRUE(
        alerts[kReportLineLimit].ends_with(" more lines: see " + (maps_ / "err.out").string()))
        << alerts[kReportLineLimit];
    EXPECT_EQ(alerts[kReportLineLimit + 1], kCompileErrorAlert);
    const int line =
        1 + static_cast<int>(std::count(
                map.begin(), map.begin() + static_cast<std::ptrdiff_t>(map.find(firstOpen)), '\n'));
    EXPECT_EQ(alerts.back(), kFirstErrorLead + ("Brush on line " + std::to_string(line) +
                                                ": 4 planes leave it open, the brush is left out"));
    EXPECT_FALSE(fs::exists(Copied("faulty")));
}

// The compilers print only the first few reports of a kind; the log keeps every line, and the
// report counts the errors it leaves to the log.
TEST_F(CompileDriverTest, TheLogKeepsEveryLineOfAFailedCompile) {
    settings_.quake.showWarnings = 1;
    std::string brushes = RoomWalls(0, 0, 0, 256, 256, 128);
    constexpr int kFaults = 12;
    for (int k = 0; k < kFaults; ++k)
        brushes += BoxFaceLines(24 + 18 * k, 128, 0, 3);
    Compile("faults", Worldspawn(brushes) + PointEntity("info_player_start", 64, 64, 40));
    const std::string log = Text(maps_ / "err.out");
    int logged = 0;
    for (std::size_t at = 0; (at = log.find("\nBrush on line ", at)) != std::string::npos; ++at)
        ++logged;
    EXPECT_EQ(logged, kFaults) << log;
    EXPECT_EQ(log.find(" more like "), std::string::npos) << log;
    EXPECT_NE(log.find("The compile reported an error: "), std::string::npos) << log;

    const std::vector<std::string> report = ReportLines();
    const auto shown = std::count_if(report.begin(), report.end(), [](const std::string& line) {
        return line.starts_with("ERROR: Brush on line ");
    });
    EXPECT_EQ(shown, kRepeatedReportsShown) << ::testing::PrintToString(report);
    EXPECT_NE(std::find(report.begin(), report.end(),
                        std::to_string(kFaults - kRepeatedReportsShown) + " more lines: see " +
                            (maps_ / "err.out").string()),
              report.end())
        << ::testing::PrintToString(report);
    EXPECT_EQ(report[report.size() - 2], kCompileErrorAlert);
}

// Every fault line of the log names the brush it is about, as the report's first error does:
// those the compiler printed and those its cap left to the log alike, from the parse to the tree.
TEST_F(CompileDriverTest, EveryFaultLineOfTheLogNamesItsBrush) {
    const std::string box = BoxBrush(200, 200, 0, 216, 216, 16);
    const std::string twice = box.substr(0, box.find('\n', 2) + 1) + box.substr(2);
    std::string overlaps;
    for (int k = 0; k < 20; ++k) {
        const int x = 16 + 24 * k;
        overlaps += BoxBrush(x, 16, 0, x + 16, 48, 32, "*water0") +
                    BoxBrush(x + 8, 32, 0, x + 24, 64, 48, "sky1");
    }
    const std::string map = Worldspawn(RoomWalls(0, 0, 0, 512, 256, 128) + twice + overlaps) +
                            PointEntity("info_player_start", 64, 200, 40);
    Compile("mixed", map);
    const std::string log = Text(maps_ / "err.out");
    const std::string fault = "Mixed face contents in leafnode";
    const auto firstOverlap = static_cast<std::ptrdiff_t>(map.find(overlaps));
    const int firstLine =
        1 + static_cast<int>(std::count(map.begin(), map.begin() + firstOverlap, '\n'));
    int faults = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(fault)) continue;
        if (line.ends_with('\r')) line.pop_back();  // the log is a text file on Windows
        ++faults;
        const std::string lead = fault + " (brush on line ";
        ASSERT_TRUE(line.starts_with(lead) && line.ends_with(")")) << line;
        const int named = std::stoi(line.substr(lead.size()));
        EXPECT_GE(named, firstLine) << line;
    }
    EXPECT_GT(faults, kRepeatedReportsShown) << log;
    const auto twiceAt = static_cast<std::ptrdiff_t>(map.find(twice));
    const int twiceLine =
        1 + static_cast<int>(std::count(map.begin(), map.begin() + twiceAt, '\n'));
    EXPECT_NE(log.find("WARNING: brush with duplicate plane (brush on line " +
                       std::to_string(twiceLine) + ")"),
              std::string::npos)
        << log;
}

// A texture file of the compile that is not WAD2 (a level's "wad" list may name one) is left out
// with one warning while another file is WAD2, and the compile takes its textures from that one.
// A folder or a pipe (whose open would wait for ever for a writer) is left out as well, looked up
// without an open; alone in the list, it is the compiler's error, again unopened.
TEST_F(CompileDriverTest, ATextureFileThatIsNotWad2IsLeftOutWhenAnotherIsOne) {
    settings_.quake.showWarnings = 1;
    const std::string notes = (maps_ / "notes.wad").string();
    Write(notes, "WAD3 notes, not textures");
    const std::string folder = (maps_ / "folder.wad").string();
    fs::create_directories(folder);
    std::vector<std::string> foreign = {notes, folder};
#ifndef _WIN32
    const std::string pipe = (maps_ / "pipe.wad").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    foreign.push_back(pipe);
#endif
    const std::string wad = (maps_ / "fixtures.wad").string();
    Write(MapPath("room"), SealedBoxMap());
    const auto compile = [&](const TextureWadFiles& files) {
        ResetHeadlessAlerts();
        const auto run = [&] {
            RunMapCompilers(&settings_, MapPath("room").c_str(), nullptr, &files);
        };
#ifndef _WIN32
        const name_holders::PipeReaderWatch watch(pipe);
#endif
        run();
#ifndef _WIN32
        EXPECT_EQ(watch.ReadersLetGo(), 0) << "the pipe was opened";
#endif
    };
    for (const std::string& other : foreign) {
        SCOPED_TRACE(other);
        compile({{other}, {}});
        EXPECT_TRUE(gCompileError);
        EXPECT_NE(Text(maps_ / "err.out").find("Error opening " + other + ": not a WAD2 file"),
                  std::string::npos);
        if (other == notes) continue;
        // The first texture's own file is the foreign one: it falls back on the list.
        compile({{other, wad}, {{"wall", 0}, {"floor", 1}}});
        EXPECT_FALSE(gCompileError);
        const std::string warning = kForeignWadLead + other + kForeignWadEnd;
        const std::vector<std::string> report = ReportLines();
        EXPECT_EQ(std::count(report.begin(), report.end(), warning), 1)
            << ::testing::PrintToString(report);
    }
    const TextureWadFiles files{{notes, wad}, {{"wall", 0}, {"floor", 1}}};
    compile(files);
    EXPECT_FALSE(gCompileError);
    const std::string warning = kForeignWadLead + notes + kForeignWadEnd;
    const std::vector<std::string> report = ReportLines();
    EXPECT_EQ(std::count(report.begin(), report.end(), warning), 1)
        << ::testing::PrintToString(report);
    EXPECT_EQ(std::find_if(report.begin(), report.end(),
                           [](const std::string& line) { return line.starts_with("ERROR:"); }),
              report.end())
        << ::testing::PrintToString(report);
    const std::string log = Text(maps_ / "err.out");
    EXPECT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find("not a WAD2 file\n"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(Copied("room")));
    ASSERT_EQ(LoadBSPFile((maps_ / "room.bsp").string().c_str()), 0);
    std::int32_t count = 0;
    std::memcpy(&count, gBsp.texData, 4);
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t offset = -1;
        std::memcpy(&offset, gBsp.texData + 4 + 4 * k, 4);
        EXPECT_GE(offset, 0) << "texture " << k << " has its image";
    }
}

// A player start inside a brush (and no other entity in open space): the BSP compiler writes no
// portal file and says why; vis is not started, and the report gives that reason in its words,
// with warnings shown or not.
TEST_F(CompileDriverTest, WithoutAPortalFileVisIsNotStartedAndTheReportSaysWhy) {
    const std::string map =
        Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128) + BoxBrush(32, 32, 0, 96, 96, 80)) +
        PointEntity("info_player_start", 64, 64, 40);
    const std::string why =
        "no entity stands in open space (the info_player_start at (64 64 40) is inside a brush), "
        "so the outside was not filled and no portal file was written";
    for (const int warnings : {1, 0}) {
        SCOPED_TRACE(warnings);
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        settings_.quake.compileVis = 1;
        settings_.quake.showWarnings = warnings;
        Compile("stuck", map);
        EXPECT_TRUE(HeadlessProgramStarts().empty()) << "vis is not started";
        const std::vector<std::string> report = ReportLines();
        EXPECT_EQ(std::count(report.begin(), report.end(), kVisNotRunLead + why + "."), 1)
            << ::testing::PrintToString(report);
        EXPECT_EQ(std::count_if(report.begin(), report.end(),
                                [](const std::string& line) {
                                    return line.find("no entity stands") != std::string::npos;
                                }),
                  1)
            << "said once";
        EXPECT_NE(Text(maps_ / "err.out").find("*** " + (kVisNotRunLead + why)), std::string::npos);
        EXPECT_FALSE(gCompileError);
        EXPECT_TRUE(fs::exists(Copied("stuck")));
    }
    // Without vis the compiler's warning is reported as it is, when warnings are shown.
    ResetHeadlessAlerts();
    settings_.quake.compileVis = 0;
    settings_.quake.showWarnings = 1;
    Compile("stuck", map);
    const std::vector<std::string> report = ReportLines();
    EXPECT_EQ(std::count(report.begin(), report.end(), "WARNING: " + why), 1)
        << ::testing::PrintToString(report);
}

TEST_F(CompileDriverTest, ALeakBlocksVisButTheMapIsStillCopied) {
    settings_.quake.compileVis = 1;
    settings_.quake.showWarnings = 1;
    Compile("leaky", LeakingBoxMap());
    const std::vector<std::string> alerts = ReportLines();
    ASSERT_GE(alerts.size(), 3u);
    std::size_t leak = 0;
    while (leak < alerts.size() && !alerts[leak].starts_with("leak"))
        ++leak;
    ASSERT_LT(leak, alerts.size()) << ::testing::PrintToString(alerts);
    // Nothing after the leak's warning but the driver's own alerts.
    EXPECT_EQ(std::vector<std::string>(alerts.begin() + static_cast<std::ptrdiff_t>(leak) + 1,
                                       alerts.end()),
              (std::vector<std::string>{kQbspCompletedAlert, kLeakAlert,
                                        kCopiedAlert + Copied("leaky").string()}));
    EXPECT_TRUE(HeadlessProgramStarts().empty());
    EXPECT_TRUE(fs::exists(Copied("leaky")));
}

// The vis program: its one argument, the copy only after it ended, and every way it fails.
TEST_F(CompileDriverTest, VisRunsBeforeTheCopyAndItsFailuresStopIt) {
    settings_.quake.compileVis = 1;
    settings_.quake.showWarnings = 1;
    const std::string bsp = (maps_ / "room.bsp").string();
    bool copiedBeforeVisEnded = true;
    SetHeadlessProgramRunner([&](const HeadlessProgramStart& start) {
        copiedBeforeVisEnded = fs::exists(Copied("room"));
        // The program's output lands at the log's end, and the driver's later lines after it.
        std::ofstream(start.output, std::ios::app | std::ios::binary) << "vis says hello\n";
        return static_cast<std::uint32_t>(VisMain(bsp.c_str()));
    });
    Compile("room", SealedBoxMap());
    ASSERT_EQ(HeadlessProgramStarts().size(), 1u);
    const std::string vis = (program_ / "vismzw.exe").string();
    EXPECT_EQ(HeadlessProgramStarts()[0].program, vis);
    EXPECT_EQ(HeadlessProgramStarts()[0].commandLine,
              QuoteProgramArgument(vis) + " " + QuoteProgramArgument(bsp));
    EXPECT_TRUE(HeadlessProgramStarts()[0].hidden) << "no console window stands over the frame";
    EXPECT_EQ(HeadlessProgramStarts()[0].output, (maps_ / "err.out").string());
    const std::string log = Text(maps_ / "err.out");
    const std::size_t started = log.find("*** Starting " + QuoteProgramArgument(vis));
    const std::size_t said = log.find("vis says hello\n");
    const std::size_t ended = log.find("*** VIS ended.");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(said, std::string::npos) << log;
    ASSERT_NE(ended, std::string::npos) << log;
    EXPECT_LT(started, said) << log;
    EXPECT_LT(said, ended) << log;
    EXPECT_TRUE(HeadlessSystemBoxes().empty()) << "vis runs behind its progress window, unasked";
    EXPECT_FALSE(copiedBeforeVisEnded);
    ASSERT_TRUE(fs::exists(Copied("room")));
    EXPECT_EQ(Text(Copied("room")), Text(maps_ / "room.bsp"));
    EXPECT_EQ(HeadlessProgress().text1, kRunningVisText);

    struct Case {
        const char* name;
        std::function<void()> script;
        bool copied;
        std::string line;  // the report's line after "QBSP Completed"
    };
    const Case cases[] = {
        {"a good vis",
         [&] {
             SetHeadlessProgramRunner([&](const HeadlessProgramStart&) {
                 return static_cast<std::uint32_t>(VisMain(bsp.c_str()));
             });
         },
         true, kVisCompletedAlert},
        {"a failed vis",
         [] { SetHeadlessProgramRunner([](const HeadlessProgramStart&) { return 1u; }); }, false,
         "The VIS compiler failed (exit status 1); the map was not copied."},
        {"no vismzw.exe", [] { SetHeadlessProgramsRefused(true); }, false,
         "The VIS compiler \"" + vis + "\" could not be started."},
        {"cancel while waiting",
         [] {
             SetHeadlessProgramsNeverEnd(true);
             ScriptHeadlessProgressPress(4);
         },
         false, kVisCancelledLog},
    };
    for (const Case& c : cases) {
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        fs::remove(Copied("room"));
        c.script();
        Compile("room", SealedBoxMap());
        EXPECT_EQ(fs::exists(Copied("room")), c.copied) << c.name;
        const std::vector<std::string> alerts = ReportLines();
        std::size_t done = 0;
        while (done < alerts.size() && alerts[done] != kQbspCompletedAlert)
            ++done;
        ASSERT_LT(done + 1, alerts.size()) << c.name;
        EXPECT_EQ(alerts[done + 1], c.line) << c.name;
    }
    EXPECT_EQ(HeadlessProgramsStopped(), 1);
    ScriptHeadlessProgressPress(0);
}

// A compile cancelled during light or vis removes the temporary files as a finished one does with
// "Remove Temporary Files" (the log stays: it says why the compile stopped), and the cancel's line
// stands on a line of its own in the log, also after a line of vis's that the stop cut short.
TEST_F(CompileDriverTest, ACancelledCompileRemovesItsTemporaryFilesAndLogsOnALineOfItsOwn) {
    settings_.quake.compileVis = 1;
    settings_.quake.removeTemporaryFiles = 1;
    struct Case {
        const char* step;
        bool light;
        const char* line;
    };
    const Case cases[] = {{"light", true, kLightCancelledLog}, {"vis", false, kVisCancelledLog}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        settings_.quake.compileLight = c.light;
        SetHeadlessProgramsNeverEnd(true);
        SetHeadlessProgramRunner([](const HeadlessProgramStart& start) {
            std::ofstream(start.output, std::ios::app | std::ios::binary) << "portal 12 of 40 (3";
            return 0u;
        });
        // The BSP window has no button: the press falls on the first step of the next window.
        ScriptHeadlessProgressPress(1);
        Compile("room", SealedBoxMap());
        ScriptHeadlessProgressPress(0);
        EXPECT_EQ(ReportLines().back(), c.line);
        for (const char* gone : {"room.prt", "room.h1", "room.h2", "room.pts"})
            EXPECT_FALSE(fs::exists(maps_ / gone)) << gone;
        EXPECT_TRUE(fs::exists(maps_ / "room.bsp"));
        const std::string log = Text(maps_ / "err.out");
        const std::size_t cancel = log.rfind(std::string("*** ") + c.line);
        ASSERT_NE(cancel, std::string::npos) << log;
        ASSERT_GT(cancel, 0u);
        EXPECT_EQ(log[cancel - 1], '\n') << log;
    }
}

// The copy into the maps folder goes under a temporary name beside the older copy, which it takes
// the place of only when whole: a disk that fills midway or fails the flush, or every temporary
// name held, leaves the older copy byte for byte (and, without one, no map at all) and says why;
// nothing else is left in the folder.
TEST_F(CompileDriverTest, AFailedCopyKeepsTheOlderMapInTheGame) {
    settings_.quake.showWarnings = 1;
    const fs::path copies = game_ / "ID1" / "MAPS";
    const std::string separator(1, SeparatorFor(game_.string().c_str()));
    const std::string copy = "ID1" + separator + "MAPS" + separator + "room.bsp";
    struct Case {
        const char* what;
        std::function<void()> fault;
        std::string reason;  // how the report's last line ends
        std::int32_t held;   // the temporary names held
    };
    const std::string held = "room.bsp.tmp and room.bsp.1.tmp to room.bsp.99.tmp";
    const Case cases[] = {
        {"a full disk midway", [&] { SetWriteFault((copy + ".tmp").c_str(), 1000); },
         SystemErrorText(WriteFaultError()) + ".", 0},
        {"a disk that fails the flush", [&] { SetFlushFault((copy + ".tmp").c_str()); },
         SystemErrorText(EIO) + ".", 0},
        {"every temporary name held",
         [&] {
             for (std::int32_t k = 0; k < kTemporaryNameTries; ++k)
                 Write(TemporaryPathFor(Copied("room").string().c_str(), k), "");
         },
         "all 100 temporary names beside it are held, " + held +
             " (a stopped run may have left them: remove them to go on).",
         kTemporaryNameTries},
    };
    for (const Case& c : cases) {
        for (const bool older : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (older ? ", over an older map" : ", a new map"));
            fs::remove_all(copies);
            if (older) Write(Copied("room"), "the older map, played");
            fs::create_directories(copies);
            ResetHeadlessAlerts();
            c.fault();
            Compile("room", SealedBoxMap());
            SetWriteFault(nullptr, 0);
            SetFlushFault(nullptr);
            EXPECT_TRUE(gCompileError);
            if (older)
                EXPECT_EQ(Text(Copied("room")), "the older map, played");
            else
                EXPECT_FALSE(fs::exists(Copied("room")));
            const std::vector<std::string> report = ReportLines();
            ASSERT_FALSE(report.empty());
            EXPECT_TRUE(report.back().starts_with("The map \"" + (maps_ / "room.bsp").string() +
                                                  "\" could not be copied to \"" +
                                                  Copied("room").string() + "\": "))
                << report.back();
            EXPECT_TRUE(report.back().ends_with(c.reason)) << report.back();
            EXPECT_EQ(std::distance(fs::directory_iterator(copies), fs::directory_iterator{}),
                      (older ? 1 : 0) + c.held)
                << "the older map and what held the temporary names, nothing more";
        }
    }
}

TEST_F(CompileDriverTest, UnsafeNamesStayInTheMapsFolderAndAreNotLaunched) {
    settings_.quake.launchGame = 1;
    for (const std::string name : {"a&b", "x y", "%PATH%", "semi;colon"}) {
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        Compile(name, SealedBoxMap());
        EXPECT_TRUE(fs::exists(Copied(name))) << name;
        EXPECT_EQ(
            std::distance(fs::directory_iterator(game_ / "ID1" / "MAPS"), fs::directory_iterator{}),
            1)
            << name;
        fs::remove(Copied(name));
        EXPECT_EQ(BoxCaptions(), std::vector<std::string>{kLaunchCaption}) << name;
        EXPECT_TRUE(HeadlessProgramStarts().empty()) << name;
        EXPECT_EQ(ReportLines(), std::vector<std::string>{kLaunchFailedAlert}) << name;
    }
    // Names that are not plain file names are not copied at all.
    for (const char* map :
         {"..map", "CON.map", "nul.map", "CON .map", "con  ..map", "CONIN$.map", "conout$.map",
          "Com1 .x.map", "a\tb.map", "line\nbreak.map", "bell\a.map"}) {
        std::string name, why;
        EXPECT_EQ(CopyBspToQuakeMaps((maps_ / map).string(), &name, &why), -1) << map;
        EXPECT_FALSE(why.empty()) << map;
    }
}

TEST_F(CompileDriverTest, AnEmptyQuakePathCopiesAndLaunchesNothing) {
    settings_.quake.launchGame = 1;
    SetProfile("[QuakeInfo]\nQuakePath=\n");
    Compile("room", SealedBoxMap());
    ASSERT_EQ(HeadlessSystemBoxes().size(), 1u);
    EXPECT_EQ(HeadlessSystemBoxes()[0].text, kNoQuakePathText);
    EXPECT_EQ(HeadlessSystemBoxes()[0].caption, kNoQuakePathCaption);
    EXPECT_EQ(HeadlessSystemBoxes()[0].style, kSystemBoxOk | kSystemBoxStopIcon);
    EXPECT_TRUE(HeadlessProgramStarts().empty());
    EXPECT_FALSE(fs::exists(game_ / "ID1" / "MAPS"));
    EXPECT_TRUE(fs::exists(maps_ / "room.bsp"));
    // Without the file or the key: the default folder, silently.
    for (const char* profile : {"", "[QuakeInfo]\nOther=1\n"}) {
        if (*profile)
            SetProfile(profile);
        else
            fs::remove(program_ / "MZW.INI");
        std::string path;
        EXPECT_TRUE(GetQuakePath(&path));
        EXPECT_EQ(path, "C:\\Quake");
    }
}

// A game folder that is not there is asked for until an existing one is given, and kept; the
// game's ID1\MAPS is made inside it.  A cancelled question copies nothing and says that the
// compile was cancelled at the copy.
TEST_F(CompileDriverTest, AMissingGameFolderIsAskedForAndKept) {
    SetProfile("[QuakeInfo]\nQuakePath=" + (root_ / "nowhere").string() + "\n");
    const fs::path fresh = root_ / "fresh game";
    fs::create_directories(fresh);
    QueueGameFolderAnswer((root_ / "still nowhere").string());
    QueueGameFolderAnswer(fresh.string());
    Compile("room", SealedBoxMap());
    EXPECT_EQ(HeadlessGameFolderQuestions(), 2);
    EXPECT_TRUE(fs::exists(fresh / "ID1" / "MAPS" / "room.bsp"));
    EXPECT_EQ(StoredQuakePath(), fresh.string());
    EXPECT_TRUE(HeadlessAlertTexts().empty()) << ::testing::PrintToString(HeadlessAlertTexts());
    // Now kept: no question.
    ResetHeadlessCompileServices();
    Compile("room", SealedBoxMap());
    EXPECT_EQ(HeadlessGameFolderQuestions(), 0);

    SetProfile("[Other]\nKey=1\n[QuakeInfo]\nQuakePath=" + (root_ / "nowhere").string() + "\n");
    ResetHeadlessCompileServices();
    Compile("room", SealedBoxMap());
    EXPECT_EQ(HeadlessGameFolderQuestions(), 1);
    EXPECT_EQ(ReportLines(), std::vector<std::string>{kCopyCancelledAlert});
    EXPECT_EQ(StoredQuakePath(), (root_ / "nowhere").string());
    // Storing keeps the profile's other sections.
    EXPECT_TRUE(StoreQuakePath(fresh.string()));
    EXPECT_EQ(ReadProfileText((program_ / "MZW.INI").string(), "Other", "Key", ""), "1");
    EXPECT_EQ(StoredQuakePath(), fresh.string());
}

TEST_F(CompileDriverTest, WithoutABspFileTheLaunchStillAsksAndNamesTheMap) {
    settings_.quake.createBsp = 0;
    settings_.quake.launchGame = 1;
    settings_.quake.removeTemporaryFiles = 1;
    Write(maps_ / "room.prt", "x");
    QueueSystemBoxAnswer(kSystemBoxAnswerNo);
    Compile("room", SealedBoxMap());
    EXPECT_FALSE(fs::exists(maps_ / "room.bsp"));
    EXPECT_FALSE(fs::exists(maps_ / "room.prt"));
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{kLaunchCaption});
    ASSERT_EQ(HeadlessProgramStarts().size(), 1u);
    EXPECT_EQ(HeadlessProgramStarts()[0].commandLine, ExpectedLauncherLine("room"));
    // "Yes" is left to the caller, which quits first; Cancel starts nothing.
    for (const std::int32_t answer : {kSystemBoxAnswerYes, kSystemBoxAnswerCancel}) {
        ResetHeadlessCompileServices();
        QueueSystemBoxAnswer(answer);
        PendingLaunch launch;
        RunMapCompilers(&settings_, MapPath("room").c_str(), &launch);
        EXPECT_TRUE(HeadlessProgramStarts().empty());
        EXPECT_EQ(launch.pending, answer == kSystemBoxAnswerYes);
        if (launch.pending) {
            EXPECT_EQ(launch.commandLine, ExpectedLauncherLine("room"));
        }
    }
}

// "Remove Temporary Files" after a good compile with vis leaves only the map and its .bsp; the
// log stays when the compile leaked, for the user to read.
TEST_F(CompileDriverTest, RemovingTemporaryFilesLeavesTheMapAndItsBspAfterVis) {
    settings_.quake.compileVis = 1;
    settings_.quake.removeTemporaryFiles = 1;
    const std::string bsp = (maps_ / "room.bsp").string();
    bool portalsForVis = false;
    SetHeadlessProgramRunner([&](const HeadlessProgramStart&) {
        portalsForVis = fs::exists(maps_ / "room.prt");
        return static_cast<std::uint32_t>(VisMain(bsp.c_str()));
    });
    Compile("room", SealedBoxMap());
    EXPECT_TRUE(portalsForVis);
    ASSERT_TRUE(fs::exists(Copied("room")));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(maps_))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"fixtures.wad", "room.bsp", "room.map"}));
}

// A compile that found a leak keeps the leak file its report names, through the removal before
// the launch question and the one at the end; its other temporary files go, and the log stays.
// Once the map is sealed, its next compile leaves no leak file.
TEST_F(CompileDriverTest, TheLeakFileTheReportNamesOutlivesTheTemporaryFiles) {
    settings_.quake.compileVis = 1;
    settings_.quake.showWarnings = 1;
    settings_.quake.removeTemporaryFiles = 1;
    settings_.quake.launchGame = 1;
    const fs::path leakFile = maps_ / "room.pts";
    QueueSystemBoxAnswer(kSystemBoxAnswerNo);
    Compile("room", LeakingBoxMap());
    const std::vector<std::string> report = ReportLines();
    EXPECT_NE(std::find(report.begin(), report.end(), "leak file written to " + leakFile.string()),
              report.end())
        << ::testing::PrintToString(report);
    EXPECT_NE(std::find(report.begin(), report.end(), kLeakAlert), report.end());
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{kLaunchCaption});
    ASSERT_TRUE(fs::exists(leakFile));
    EXPECT_GT(fs::file_size(leakFile), 0u) << "the trail from the light to the outside";
    for (const char* gone : {"room.prt", "room.h1", "room.h2"})
        EXPECT_FALSE(fs::exists(maps_ / gone)) << gone;
    EXPECT_TRUE(fs::exists(maps_ / "err.out"));

    ResetHeadlessAlerts();
    ResetHeadlessCompileServices();
    const std::string bsp = (maps_ / "room.bsp").string();
    SetHeadlessProgramRunner([&](const HeadlessProgramStart&) {
        return static_cast<std::uint32_t>(VisMain(bsp.c_str()));
    });
    QueueSystemBoxAnswer(kSystemBoxAnswerNo);
    Compile("room", SealedBoxMap());
    EXPECT_FALSE(fs::exists(leakFile));
}

// A map that leaks in every hull: the clipping hulls' leaks come first and write no trail, and
// the report still names the leak file the drawing hull wrote its trail to, which "Remove
// Temporary Files" keeps.
TEST_F(CompileDriverTest, AfterAClippingHullsLeakTheReportStillNamesTheLeakFile) {
    settings_.quake.showWarnings = 1;
    settings_.quake.removeTemporaryFiles = 1;
    const fs::path leakFile = maps_ / "open.pts";
    // The +x wall is 96 short: even grown by the large monsters' box it leaves a gap.
    Compile("open", Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128, "wall", 96)) +
                        PointEntity("info_player_start", 64, 64, 40) +
                        PointEntity("light", 128, 128, 60));
    const std::vector<std::string> report = ReportLines();
    const auto clipping =
        std::find(report.begin(), report.end(),
                  "leak in clipping hull 1: only the drawing hull writes a trail");
    const auto named =
        std::find(report.begin(), report.end(), "leak file written to " + leakFile.string());
    EXPECT_NE(clipping, report.end()) << ::testing::PrintToString(report);
    EXPECT_GT(named, clipping) << ::testing::PrintToString(report);
    ASSERT_TRUE(fs::exists(leakFile));
    EXPECT_GT(fs::file_size(leakFile), 0u) << "the trail from the light to the outside";
}

// Without the launcher beside the program the game cannot start: the one report says so last,
// the launch question is not asked, and a good compile's log goes with its other leftovers.
TEST_F(CompileDriverTest, AMissingLauncherIsReportedInsteadOfTheQuestion) {
    settings_.quake.launchGame = 1;
    fs::remove(program_ / "mzq.bat");
    for (const std::int32_t warnings : {0, 1}) {
        SCOPED_TRACE(warnings);
        ResetHeadlessAlerts();
        ResetHeadlessCompileServices();
        settings_.quake.showWarnings = warnings;
        settings_.quake.removeTemporaryFiles = warnings;
        Compile("room", SealedBoxMap());
        EXPECT_TRUE(HeadlessSystemBoxes().empty());
        EXPECT_TRUE(HeadlessProgramStarts().empty());
        const std::vector<std::string> alerts = ReportLines();
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.size() > 1, warnings != 0) << ::testing::PrintToString(alerts);
        EXPECT_TRUE(alerts.back().starts_with(kNoLauncherText)) << alerts.back();
        EXPECT_NE(alerts.back().find("mzq.bat"), std::string::npos) << alerts.back();
        EXPECT_EQ(fs::exists(maps_ / "err.out"), warnings == 0);
    }
}

TEST(CompileDriverLines, ArgumentsAreQuotedForTheRuntime) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a b&c^d%e%\\room.bsp", "\"C:\\a b&c^d%e%\\room.bsp\""},
        {"C:\\dir\\", "\"C:\\dir\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"", "\"\""},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(QuoteProgramArgument(argument), quoted) << argument;
}

TEST(CompileDriverLines, TheLauncherLineTakesOnlyPlainPieces) {
    struct Case {
        const char* program;
        const char* game;
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"C:\\Program Files\\M&W (x86)\\", "C:\\QUAKE~1\\", "e1m1", true},
        {"C:\\M\\", "C:\\Q\\", "a_b-C9", true},
        {"C:\\M\\", "C:\\Q\\", "a&b", false},
        {"C:\\M\\", "C:\\Q\\", "x y", false},
        {"C:\\M\\", "C:\\Q\\", "%PATH%", false},
        {"C:\\M\\", "C:\\Q\\", "semi;colon", false},
        {"C:\\M\\", "C:\\Q\\", "abcdefghijabcdefghijabcdefghijabc", false},
        {"C:\\M\\", "C:\\Q\\", "", false},
        {"C:\\M\\", "C:\\Quake Game\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q(1)\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q^\\", "e1m1", false},
        {"C:\\%M%\\", "C:\\Q\\", "e1m1", false},
        {"C:\\M!\\", "C:\\Q\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q,1\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q;1\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q=1\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q\n\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q\r\nstart\\", "e1m1", false},
        {"C:\\M\\", "C:\\Q\x1a\\", "e1m1", false},
    };
    for (const Case& c : cases) {
        std::string line, why;
        EXPECT_EQ(LauncherCommandLine(c.program, c.game, c.name, &line, &why), c.accepted)
            << c.program << " " << c.game << " " << c.name;
        EXPECT_EQ(line.empty(), !c.accepted);
        EXPECT_EQ(why.empty(), c.accepted);
    }
    std::string line, why;
    ASSERT_TRUE(LauncherCommandLine("C:\\M&W\\", "C:\\QUAKE~1\\", "e1m1", &line, &why));
    EXPECT_EQ(line, "cmd.exe /d /s /c \"\"C:\\M&W\\mzq.bat\" C:\\QUAKE~1\\ +map e1m1\"");
}

TEST(CompileDriverLines, OneFunctionReplacesExtensions) {
    EXPECT_EQ(ReplaceExtension("C:\\a.b\\room.map", ".bsp"), "C:\\a.b\\room.bsp");
    EXPECT_EQ(ReplaceExtension("C:\\a.b\\room", ".bsp"), "C:\\a.b\\room.bsp");
    EXPECT_EQ(ReplaceExtension("/x/y.z.map", ""), "/x/y.z");
    EXPECT_EQ(MapBaseName("C:\\maps\\e1m1.map"), "e1m1");
    EXPECT_EQ(FolderOf("C:\\maps\\e1m1.map"), "C:\\maps\\");
    EXPECT_EQ(FolderOf("e1m1.map"), "");
}

}  // namespace
