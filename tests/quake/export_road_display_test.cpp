// File > Quake Export's road on real windows under Wine: the Export Options dialog, the save
// dialog, the compilers' alerts, the system's own boxes, the real vismzw.exe started on a map
// in a folder whose name a shell would misread, and a stub mzq.bat run through cmd.exe that
// records its arguments.  A responder on a thread timer answers whatever window is shown and
// writes down what it saw.
#include <windows.h>

#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "gui_harness.h"
#include "model/layer.h"
#include "model/undo.h"
#include "quake/compile_driver.h"
#include "quake/compile_services.h"
#include "quake/export_command.h"
#include "quake/game_folder.h"
#include "quake/quake_dialog.h"
#include "quake_room_support.h"
#include "ui/button_colours.h"
#include "ui_display_support.h"

#ifndef MW_VISMZW_PATH
#error "MW_VISMZW_PATH names vismzw.exe"
#endif

namespace {

namespace fs = std::filesystem;

// The lines of an alert's text.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string TextOf(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// What the user does: the check boxes to have checked and unchecked in Export Options, the map path
// to type, the answer to each system box by caption, and whether to cancel the vis wait.
struct Script {
    std::vector<std::string> checks;
    std::vector<std::string> unchecks;
    std::string mapPath;
    std::map<std::string, int> boxAnswers;
    bool cancelVis = false;
    const char* saveAnswer = nullptr;  // the button pressed in a save question
};

// Answers every window shown while it lives and records "dialog:", "file:", "alert:", "box:"
// and "progress:" lines.
class Responder {
public:
    explicit Responder(Script script) : script_(std::move(script)) {
        current_ = this;
        shownBefore_ = ForeignWindows();
        timer_ = SetTimer(nullptr, 0, 30, Tick);
    }
    ~Responder() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    const std::vector<std::string>& Seen() const { return seen_; }
    // The lines of one kind, in order.
    std::vector<std::string> SeenOf(const std::string& kind) const {
        std::vector<std::string> lines;
        for (const std::string& line : seen_)
            if (line.starts_with(kind)) lines.push_back(line.substr(kind.size()));
        return lines;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_ && !current_->busy_) {
            current_->busy_ = true;
            current_->Act();
            current_->busy_ = false;
        }
    }
    void Note(const std::string& line) {
        if (seen_.empty() || seen_.back() != line) seen_.push_back(line);
    }
    // A plain CALLBACK function: a lambda does not convert to WNDENUMPROC in the i686 build.
    static BOOL CALLBACK CollectForeignWindow(HWND window, LPARAM list) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (IsWindowVisible(window) && process != GetCurrentProcessId())
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    }
    // The visible top-level windows of other processes (a console window, say).
    static std::vector<HWND> ForeignWindows() {
        std::vector<HWND> found;
        EnumWindows(CollectForeignWindow, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    void Act() {
        for (HWND window : ForeignWindows())
            if (std::find(shownBefore_.begin(), shownBefore_.end(), window) == shownBefore_.end()) {
                char name[256] = {};
                GetClassNameA(window, name, sizeof name);
                Note("foreign:" + std::string(name) + " \"" + TextOf(window) + "\"");
                shownBefore_.push_back(window);  // noted once
            }
        if (HWND box = ShownMessageBox()) {
            const std::string title = TextOf(box);
            if (title == "Export Quake Map File") {
                Note("file:" + title);
                HWND field = GetDlgItem(box, edt1);
                if (!field) {
                    HWND combo = GetDlgItem(box, cmb13);
                    field = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
                }
                if (field) SetWindowTextA(field, script_.mapPath.c_str());
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
            char text[1024] = {};
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            if (!*text) return;  // not drawn yet
            Note("box:" + title);
            const auto answer = script_.boxAnswers.find(title);
            PostMessageA(box, WM_COMMAND,
                         answer != script_.boxAnswers.end() ? answer->second : IDOK, 0);
            return;
        }
        HWND dialog = ShownDialog();
        if (!dialog) return;
        const std::string title = TextOf(dialog);
        if (title == "Export Quake World") {
            Note("dialog:" + title);
            for (const std::string& check : script_.checks) {
                HWND button = FindChild(dialog, "Button", check.c_str());
                if (SendMessageA(button, BM_GETCHECK, 0, 0) != BST_CHECKED)
                    SendMessageA(button, BM_CLICK, 0, 0);
            }
            for (const std::string& uncheck : script_.unchecks) {
                HWND button = FindChild(dialog, "Button", uncheck.c_str());
                if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    SendMessageA(button, BM_CLICK, 0, 0);
            }
            SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
            return;
        }
        if (const std::string label = DialogLabelText(dialog);
            label.find("already exists.") != std::string::npos) {
            // The roads export over the files they made: replacing them is what they check.
            Note("replace:" + label);
            SendMessageA(FindChild(dialog, "Button", "&Yes"), BM_CLICK, 0, 0);
            return;
        }
        if (HWND yes = FindChild(dialog, "Button", "&Yes"); yes && script_.saveAnswer) {
            Note("save:" + DialogLabelText(dialog));
            SendMessageA(FindChild(dialog, "Button", script_.saveAnswer), BM_CLICK, 0, 0);
            return;
        }
        if (HWND ok = FindChild(dialog, "Button", "OK")) {
            Note("alert:" + DialogLabelText(dialog));
            SendMessageA(ok, BM_CLICK, 0, 0);
            return;
        }
        const std::string label = DialogLabelText(dialog);
        Note("progress:" + label);
        if (script_.cancelVis && label == kRunningVisText)
            if (HWND cancel = FindChild(dialog, "Button", "Cancel"))
                SendMessageA(cancel, BM_CLICK, 0, 0);
    }

    static inline Responder* current_ = nullptr;
    Script script_;
    UINT_PTR timer_ = 0;
    bool busy_ = false;
    std::vector<std::string> seen_;
    std::vector<HWND> shownBefore_;
};

// The frame of a document made in code, whose settings step is the real dialog.
class RoadFrame : public ExportFrame {
public:
    explicit RoadFrame(K_SceneHost* host) : host_(host) {}
    K_SceneHost* Host() override { return host_; }
    std::string Title() override { return "room"; }
    bool WasSaved() override { return false; }
    ExportFrameMemory& Memory() override { return memory_; }
    std::int32_t RunSettingsStep(std::int32_t kind, std::int32_t mode) override {
        return RunExportSettingsStep(host_, kind, mode);
    }

private:
    K_SceneHost* host_;
    ExportFrameMemory memory_;
};

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program's folder is this test's: vismzw.exe, a stub mzq.bat and MZW.INI go beside it,
// the game folder (with a blank in its name) and the maps under a temporary folder.
class ExportRoadDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        ReadFileSystemInfo();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = gui::FreshTempFolder("mzw-road", info->name());
        game_ = root_ / "quake game";
        fs::create_directories(game_ / "ID1");
        const std::string program = GetProgramFolder();
        ASSERT_FALSE(program.empty());
        program_ = program;
        ASSERT_TRUE(CopyFileA(MW_VISMZW_PATH, (program_ / "vismzw.exe").string().c_str(), FALSE));
        std::ofstream(program_ / "mzq.bat") << "@echo %1 %2 %3> \"%~dp0mzq-args.txt\"\r\n";
        std::ofstream(program_ / "MZW.INI")
            << "[QuakeInfo]\r\nQuakePath=" << game_.string() << "\r\n";
        fs::remove(program_ / "mzq-args.txt");
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        auto* layer = new K_Layer;
        layer->Init("layer 0");
        document_->AddLayer(layer);
        BuildSealedRoom(document_, brick_.record);
    }
    void TearDown() override {
        if (document_) document_->Destroy();
        // The save dialog leaves the map's folder current, which could not be removed.
        SetCurrentDirectoryA(program_.string().c_str());
        std::error_code error;
        fs::remove(program_ / "MZW.INI", error);
        fs::remove_all(root_, error);
        UiDisplay::TearDown();
    }
    // The batch file's recorded arguments, once it has written them.
    std::string LauncherArguments() const {
        const fs::path args = program_ / "mzq-args.txt";
        gui::PumpUntil([&] { return fs::exists(args) && fs::file_size(args) > 0; }, 10000);
        std::string text = FileText(args);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    fs::path root_, game_, program_;
    K_Document* document_ = nullptr;
    NamedTexture brick_{"brick1"};
};

TEST_F(ExportRoadDisplay, ExportCompilesLightsCopiesAndLaunchesThroughTheBatchFile) {
    fs::create_directories(root_ / "maps");
    const fs::path map = root_ / "maps" / "room.map";
    Script script;
    script.checks = {"Compile lighting items", "Launch Quake when done"};
    script.mapPath = map.string();
    script.boxAnswers["Quake Launcher"] = IDNO;
    PendingLaunch launch;
    {
        Responder responder(script);
        RoadFrame frame(document_);
        EXPECT_EQ(RunExportCommand(frame, 1, kQuakeExportOptionsPage, &launch), 0);
        // One report at the end, before the launch question.
        ASSERT_EQ(responder.SeenOf("alert:").size(), 1u)
            << ::testing::PrintToString(responder.Seen());
        const std::vector<std::string> alerts = LinesOf(responder.SeenOf("alert:")[0]);
        ASSERT_EQ(alerts.size(), 5u) << ::testing::PrintToString(alerts);
        EXPECT_TRUE(alerts[0].starts_with("WriteBSPFile: ")) << alerts[0];
        EXPECT_EQ(alerts[1], "added 0 texture frames");
        EXPECT_EQ(alerts[2], kQbspCompletedAlert);
        EXPECT_EQ(alerts[3], kLightCompletedAlert);
        EXPECT_EQ(alerts[4], kCopiedAlert + (game_ / "ID1" / "MAPS" / "room.bsp").string());
        EXPECT_EQ(responder.SeenOf("dialog:"), std::vector<std::string>{"Export Quake World"});
        EXPECT_EQ(responder.SeenOf("file:"), std::vector<std::string>{"Export Quake Map File"});
        EXPECT_EQ(responder.SeenOf("box:"), std::vector<std::string>{"Quake Launcher"});
    }
    EXPECT_EQ(launch.pending, 0);
    // The short game folder (no blank), "+map" and the name.
    const std::string shortGame = ShortPathOf(game_.string() + "\\");
    EXPECT_EQ(shortGame.find(' '), std::string::npos) << shortGame;
    EXPECT_EQ(LauncherArguments(), shortGame + " +map room");
    // "Remove Temporary Files" (on by default) takes a good compile's log and leftovers.
    for (const char* leftover : {"err.out", "room.prt", "room.h1", "room.h2", "room.pts"})
        EXPECT_FALSE(fs::exists(root_ / "maps" / leftover)) << leftover;
    const fs::path copy = game_ / "ID1" / "MAPS" / "room.bsp";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(FileText(copy), FileText(root_ / "maps" / "room.bsp"));
    EXPECT_EQ(CheckBspFile(copy.string().c_str()), std::vector<std::string>{});
}

// A full disk while the program writes the .MAP, or while the BSP compiler writes the .bsp: the
// export's or the compile driver's error alert, nothing copied, and the older files as they were.
TEST_F(ExportRoadDisplay, AFullDiskShowsItsAlertAndKeepsTheOldFiles) {
    fs::create_directories(root_ / "maps");
    const fs::path map = root_ / "maps" / "room.map";
    const fs::path bsp = root_ / "maps" / "room.bsp";
    struct Case {
        const char* failing;
        std::string alert;
    };
    for (const Case& c : {Case{"room.map.tmp", "Error in saving file \"room.map.\""},
                          Case{"room.bsp.tmp", kCompileErrorAlert}}) {
        SCOPED_TRACE(c.failing);
        std::ofstream(map, std::ios::binary) << "// the old map\n";
        std::ofstream(bsp, std::ios::binary) << "the old bsp";
        Script script;
        script.checks = {"Compile lighting items"};
        script.mapPath = map.string();
        SetWriteFault(c.failing, 100);
        {
            Responder responder(script);
            RoadFrame frame(document_);
            RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr);
            const std::vector<std::string> alerts = responder.SeenOf("alert:");
            ASSERT_FALSE(alerts.empty()) << ::testing::PrintToString(responder.Seen());
            std::vector<std::string> lines = LinesOf(alerts.back());
            // The compile's report ends with the first error: the write that failed.
            if (c.alert == kCompileErrorAlert) {
                EXPECT_TRUE(
                    lines.back().starts_with(std::string(kFirstErrorLead) + "Error writing "))
                    << ::testing::PrintToString(alerts);
                lines.pop_back();
            }
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), c.alert) << ::testing::PrintToString(alerts);
        }
        SetWriteFault(nullptr, 0);
        EXPECT_EQ(FileText(bsp), "the old bsp");
        if (c.alert != kCompileErrorAlert) {
            EXPECT_EQ(FileText(map), "// the old map\n");
        }
        EXPECT_FALSE(fs::exists(root_ / "maps" / c.failing));
        EXPECT_FALSE(fs::exists(game_ / "ID1" / "MAPS" / "room.bsp"));
    }
}

// The visibility lump's length in a .bsp file (lump 4), or -1.
long VisibilityLength(const fs::path& path) {
    const std::string bytes = FileText(path);
    if (bytes.size() < 4 + 15 * 8) return -1;
    const auto* lump = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 + 4 * 8;
    return static_cast<long>(lump[4] | lump[5] << 8 | lump[6] << 16 | lump[7] << 24);
}

// Vis runs unasked, behind its progress window, with no window of its own over the program's:
// its output goes into the compile log.
TEST_F(ExportRoadDisplay, VisRunsOnAMapInAFolderAShellWouldMisreadAndTheCopyWaitsForIt) {
    const fs::path maps = root_ / "a b&c^d%e%";
    fs::create_directories(maps);
    const fs::path copy = game_ / "ID1" / "MAPS" / "room.bsp";
    Script script;
    script.checks = {"Compile visibility information"};
    // The log is read after the compile: a good compile's log goes with the temporary files.
    script.unchecks = {"Remove Temporary Files"};
    script.mapPath = (maps / "room.map").string();
    Responder responder(script);
    RoadFrame frame(document_);
    RunExportCommand(frame, 1, kQuakeExportOptionsPage, nullptr);
    EXPECT_TRUE(responder.SeenOf("box:").empty()) << ::testing::PrintToString(responder.Seen());
    const std::vector<std::string> progress = responder.SeenOf("progress:");
    EXPECT_NE(std::find(progress.begin(), progress.end(), kRunningVisText), progress.end())
        << ::testing::PrintToString(responder.Seen());
    EXPECT_EQ(responder.SeenOf("foreign:"), std::vector<std::string>{})
        << ::testing::PrintToString(responder.Seen());
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_GT(VisibilityLength(copy), 0);
    EXPECT_EQ(FileText(copy), FileText(maps / "room.bsp"));
    const std::string log = FileText(maps / "err.out");
    const std::size_t vis = log.find("---- vis ----");
    EXPECT_NE(vis, std::string::npos) << log;
    EXPECT_LT(vis, log.find("*** VIS ended.")) << log;
}

// The real document frame with the program's export handler: the launch question's answers.
class ExportFrameDisplay : public UiDisplay {
protected:
    void SetUp() override {
        static bool started = false;
        if (!started) {
            started = true;
            ASSERT_EQ(StartUndoStack(), 0);
            InitButtonColours();
        }
        InstallQuakeExportHandler();
        ReadFileSystemInfo();
        startup_ = MakeStartupFrame(true);
        docFrame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        K_Document* document = docFrame_->Document();
        ASSERT_NE(document, nullptr);
        if (!document->LayerAt(0)) {
            auto* layer = new K_Layer;
            layer->Init("layer 0");
            document->AddLayer(layer);
        }
        BuildSealedRoom(document, brick_.record);

        root_ = gui::FreshTempFolder("mzw-frame");
        game_ = root_ / "quake";
        fs::create_directories(game_ / "ID1");
        fs::create_directories(root_ / "maps");
        program_ = GetProgramFolder();
        std::ofstream(program_ / "mzq.bat") << "@echo %1 %2 %3> \"%~dp0mzq-args.txt\"\r\n";
        std::ofstream(program_ / "MZW.INI")
            << "[QuakeInfo]\r\nQuakePath=" << game_.string() << "\r\n";
        std::error_code error;
        fs::remove(program_ / "mzq-args.txt", error);
    }
    void TearDown() override {
        SetCurrentDirectoryA(program_.string().c_str());
        CloseEveryFrame();
        gDocumentExportHandler = nullptr;
        std::error_code error;
        fs::remove(program_ / "MZW.INI", error);
        fs::remove_all(root_, error);
    }
    bool Launched() const {
        const fs::path args = program_ / "mzq-args.txt";
        gui::PumpUntil([&] { return fs::exists(args) && fs::file_size(args) > 0; }, 8000);
        return fs::exists(args);
    }
    // Export Options (launch on), the save dialog and the alerts answered; the launch
    // question answered `answer`, and a save question, if one comes, `save`.
    Responder* Export(int answer, const char* save) {
        Script script;
        script.checks = {"Launch Quake when done"};
        script.mapPath = (root_ / "maps" / "room.map").string();
        script.boxAnswers["Quake Launcher"] = answer;
        script.saveAnswer = save;
        auto* responder = new Responder(script);
        docFrame_->ExportCommand(1, kQuakeExportOptionsPage);
        return responder;
    }

    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* docFrame_ = nullptr;
    fs::path root_, game_, program_;
    NamedTexture brick_{"brick1"};
};

TEST_F(ExportFrameDisplay, YesOnAChangedDocumentAsksToSaveAndItsCancelLaunchesNothing) {
    docFrame_->Document()->SetModified(1);
    std::unique_ptr<Responder> responder(Export(IDYES, "Cancel"));
    EXPECT_EQ(responder->SeenOf("box:"), std::vector<std::string>{"Quake Launcher"});
    EXPECT_EQ(responder->SeenOf("save:").size(), 1u) << ::testing::PrintToString(responder->Seen());
    EXPECT_FALSE(Launched());
    EXPECT_EQ(gFrameList->Count() > 0, true);
    EXPECT_NE(docFrame_->Document(), nullptr);
}

TEST_F(ExportFrameDisplay, YesQuitsFirstAndThenLaunches) {
    docFrame_->Document()->SetModified(0);
    std::unique_ptr<Responder> responder(Export(IDYES, "&No"));
    EXPECT_EQ(responder->SeenOf("box:"), std::vector<std::string>{"Quake Launcher"});
    EXPECT_TRUE(Launched());
    EXPECT_EQ(gFrameList->Count(), 0);
}

}  // namespace
