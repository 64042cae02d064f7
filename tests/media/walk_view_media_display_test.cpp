// The export command's snapshots and movies of a document holding a room, written under Wine by
// the services the program installs: the document, as scene host, hands each file to its walk
// window's view, which writes a BMP snapshot (kind 20), an Animator movie (22) or an AVI (24).
// The files are opened here as the command opens them, without the save dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/settings.h"
#include "app_display_support.h"
#include "core/array.h"
#include "core/file.h"
#include "core/path.h"
#include "gui_harness.h"
#include "media/walk_view_media.h"
#include "model/model_object.h"
#include "program_process.h"
#include "quake/export_command.h"
#include "ui_display_support.h"
#include "walk/observer.h"
#include "walk/window/walk_view_export.h"
#include "walk/window/walk_view_pane.h"
#include "walk/window/walk_window.h"

namespace {

namespace fs = std::filesystem;

// Presses the first button of every modal box the test's thread shows, from a thread of its own,
// so that an unexpected alert fails the test instead of hanging it.
class AlertWatch {
public:
    // The thread id is taken here, on the constructing thread, because inside the lambda it would
    // be the watcher's own. An AlertWatch must therefore be created on the thread whose boxes it
    // is to dismiss.
    AlertWatch() : thread_(GetCurrentThreadId()), watcher_([this] { Watch(); }) {}
    // The join has to finish before the members go, since Watch uses them until it sees the flag.
    // It can wait for one sleep of 100 ms.
    ~AlertWatch() {
        stop_ = true;
        watcher_.join();
    }
    std::int32_t Dismissed() const { return dismissed_; }

private:
    // Called by EnumThreadWindows for each top-level window of the watched thread. It returns TRUE
    // in both cases so that the enumeration goes on to the next window.
    static BOOL CALLBACK DismissIfModal(HWND window, LPARAM data) {
        auto* watch = reinterpret_cast<AlertWatch*>(data);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        // A box is known either by the system dialog class or by the modal frame style, which also
        // catches dialogs with a window class of their own.
        const bool modal = (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0;
        const bool box = std::strcmp(name, "#32770") == 0 || modal;
        // A box can outlive several rounds of 100 ms before it closes. Remembering its handle
        // keeps it from being counted and clicked again.
        if (!IsWindowVisible(window) || !box || watch->seen_.count(window)) return TRUE;
        watch->seen_.insert(window);
        ++watch->dismissed_;
        // Both messages are posted, not sent, so the watcher never waits for the test's thread to
        // handle them. The close request that follows covers a box without a button.
        if (HWND button = FindWindowExA(window, nullptr, "Button", nullptr))
            PostMessageA(button, BM_CLICK, 0, 0);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return TRUE;
    }
    void Watch() {
        while (!stop_) {
            EnumThreadWindows(thread_, DismissIfModal, reinterpret_cast<LPARAM>(this));
            Sleep(100);
        }
    }

    DWORD thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int32_t> dismissed_{0};
    std::set<HWND> seen_;
    // Declared last so that it is constructed last: the thread starts at once and reads the id,
    // the flag and the set, which must exist by then.
    std::thread watcher_;
};

// A file that cannot be opened gives an empty vector instead of an error, so callers check the
// size before they read fields.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

// Lowest byte first: 40 01 00 00 in hexadecimal gives 320. The top byte is widened to unsigned
// before the shift, because a value of 0x80 or more would otherwise run into the sign bit of int.
// The caller makes sure that four bytes exist at the offset.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The document frame as the export command sees it, with the settings step confirmed (the option
// dialogs have tests of their own).
class ConfirmingExportFrame : public ExportFrame {
public:
    explicit ConfirmingExportFrame(K_SceneHost* host) : host_(host) {}
    K_SceneHost* Host() override { return host_; }
    std::string Title() override { return "room"; }
    bool WasSaved() override { return false; }
    ExportFrameMemory& Memory() override { return memory_; }
    std::int32_t RunSettingsStep(std::int32_t, std::int32_t) override { return 1; }

private:
    K_SceneHost* host_;
    ExportFrameMemory memory_;
};

// Gives null while the dialog exists but is not yet visible, so that nobody acts on a window that
// is still being built.
HWND ShownSaveDialog(const char* title) {
    HWND dialog = FindWindowA("#32770", title);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

// Each test gets a folder of its own and a fresh document with a grey room, an open walk window
// and two viewpoints. The walk window maker and the media services are global, so SetUp installs
// them before the document opens and TearDown takes them out again.
class WalkViewMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = gui::FreshTempFolder("mzw-walk-media", info->name());
        fs::create_directories(folder_);
        InstallWalkWindowMaker();
        InstallMediaServices();
        startup_ = MakeStartupFrame(true);
        frame_ = OpenNewDocumentFrame();
        // A fatal assertion inside a helper returns only from that helper, so failures recorded so
        // far are checked here before the frame is used.
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        AddGreyRoom(document_);
        document_->OpenChildWindow(ChildWindowPlacement{}, kWalkWindowKind);
        gui::PumpPending();
        walk_ = dynamic_cast<K_WalkWindow*>(document_->FindChildController(kWalkWindowKind));
        ASSERT_NE(walk_, nullptr);
        // Two saved viewpoints 40 units apart inside the room.
        K_Observer* observer = document_->Observer();
        for (std::int16_t y : {-20, 20}) {
            observer->SetPosition(0, y, 0);
            observer->RecordViewpoint();
        }
        K_ExportSettings* settings = Settings();
        // With preset 0 the rectangle below decides the picture size; another preset can override
        // it, as the export command test shows.
        settings->pictureSizePreset = 0;
        settings->pictureRect = IntRect{0, 0, 320, 200};
        settings->colourDepth = 24;
        settings->colourFlag = 1;
        settings->compression = 0;
        settings->frameRate = 10;
        // Frames 0 to 1 span both viewpoints recorded above, so the movie has a path to follow.
        settings->firstFrame = 0;
        settings->lastFrame = 1;
        settings->videoCompressor = 0;
        gui::PumpPending();
    }
    // The frames close first, while the maker and the services are still installed. The folder is
    // removed with an error code so that a file still held open does not throw out of the
    // teardown.
    void TearDown() override {
        CloseEveryFrame();
        gWalkWindowMaker = nullptr;
        SetSnapshotMovieServices(SnapshotMovieServices{});
        SetWalkMovieRecorder(nullptr);
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // Points at the document's own settings, so a change made through it applies to the next
    // export without another step.
    K_ExportSettings* Settings() const { return document_->SceneSettings()->Export(); }

    // The file of the kind opened as the export command opens it and written by the document's
    // writer; the writer's result.
    std::int32_t Export(std::int32_t kind, const char* name) {
        const SnapshotMovieServices& services = GetSnapshotMovieServices();
        const ExportKindEntry entry = FindExportKind(kind);
        // An AVI file is made, opened and closed through the installed services, while the other
        // kinds are plain files with their own Open and Close. The two ways must not be mixed for
        // one file.
        K_File* file =
            kind == 24 ? services.newAviFile(kFileSave, entry.type, entry.creator, entry.filter,
                                             entry.title)
                       : NewFile(kFileSave, entry.type, entry.creator, entry.filter, entry.title);
        K_Path path;
        path.SetText((folder_ / name).string().c_str());
        file->SetPath(path);
        file->SetDirection(kStreamWriting);
        // Opening and closing are checked with EXPECT, so a failure there still reaches Destroy.
        // The value returned is that of the writer alone.
        std::int32_t result = -1;
        if (kind == 24) {
            EXPECT_EQ(services.openAvi(file), 0);
            result = services.write(document_, file, kind);
            EXPECT_EQ(services.closeAvi(file), 0);
        } else {
            EXPECT_EQ(file->Open(), 0);
            result = services.write(document_, file, kind);
            EXPECT_EQ(file->Close(), 0);
        }
        file->Destroy();
        return result;
    }

    fs::path folder_;
    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_WalkWindow* walk_ = nullptr;
};

TEST_F(WalkViewMedia, TheDocumentsWriterIsItsWalkWindowsView) {
    EXPECT_EQ(FrontWalkView(document_), walk_->View());
}

TEST_F(WalkViewMedia, ABmpSnapshotReadsBackAtTheSizeAndDepth) {
    AlertWatch alerts;
    ASSERT_EQ(Export(20, "view.BMP"), 0);
    const fs::path file = folder_ / "view.BMP";
    // Loading as a DIB section keeps the depth stored in the file; a plain bitmap would be
    // converted to suit the display, and the check for 24 bits would say nothing about the file.
    auto* bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file.string().c_str(), IMAGE_BITMAP, 0,
                                                   0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    // GetObject fills the whole structure only for a DIB section. For another bitmap it returns
    // the smaller size of BITMAP, which fails here before the pixels are read.
    ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 320);
    EXPECT_EQ(section.dsBm.bmHeight, 200);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    // The room is drawn: the picture holds more than one colour.
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Rows are stepped by their stored width, since DIB rows are padded to a multiple of
            // four bytes. At 320 pixels of three bytes the 960 bytes need no padding, but other
            // widths would.
            const std::uint8_t* p = bits + y * section.dsBm.bmWidthBytes + x * 3;
            colours.insert(p[0] | p[1] << 8 | p[2] << 16);
        }
    EXPECT_GT(colours.size(), 1u);
    DeleteObject(bitmap);
    EXPECT_EQ(alerts.Dismissed(), 0);
}

TEST_F(WalkViewMedia, MoviesOfThePathHaveTheirHeaders) {
    AlertWatch alerts;
    // Kind 22 at 320 x 200: an FLI.
    ASSERT_EQ(Export(22, "path.FLI"), 0);
    const std::vector<std::uint8_t> fli = FileBytes(folder_ / "path.FLI");
    // The header takes 128 bytes, so this guards the field reads below: file size at 0, type at 4,
    // frame count at 6, width at 8 and height at 10.
    ASSERT_GE(fli.size(), 128u);
    EXPECT_EQ(Le32(fli, 0), fli.size());
    EXPECT_EQ(Le16(fli, 4), 0xAF11);
    EXPECT_GT(Le16(fli, 6), 1);
    EXPECT_EQ(Le16(fli, 8), 320);
    EXPECT_EQ(Le16(fli, 10), 200);
    // For movie_pillow_readback: decoded by Pillow, frame by frame, at 10 frames a second.
    fs::create_directories("pillow_readback");
    fs::copy_file(folder_ / "path.FLI", "pillow_readback/walk_path.fli",
                  fs::copy_options::overwrite_existing);
    // The line holds width, height, frame count and the milliseconds for each frame: 1000 / 10
    // gives 100. The temporary stream is closed at the end of the statement, so the file is
    // complete.
    std::ofstream("pillow_readback/walk_path.expect") << "320 200 " << Le16(fli, 6) << " 100\n";

    // At another size: an FLC.
    Settings()->pictureRect = IntRect{0, 0, 160, 120};
    ASSERT_EQ(Export(22, "path.FLC"), 0);
    const std::vector<std::uint8_t> flc = FileBytes(folder_ / "path.FLC");
    ASSERT_GE(flc.size(), 128u);
    EXPECT_EQ(Le16(flc, 4), 0xAF12);
    EXPECT_EQ(Le16(flc, 8), 160);
    EXPECT_EQ(Le16(flc, 10), 120);
    EXPECT_EQ(std::string(flc.begin() + 26, flc.begin() + 30), "FLIB");
    Settings()->pictureRect = IntRect{0, 0, 320, 200};

    // Kind 24: the AVI file, opened and closed around the recording.
    ASSERT_EQ(Export(24, "path.AVI"), 0);
    const std::vector<std::uint8_t> avi = FileBytes(folder_ / "path.AVI");
    // The main header's data starts at byte 32, after the RIFF header, the list header and the
    // avih tag with its size. The frame count lies 16 bytes into it, at 48, and the width 32 bytes
    // into it, at 64.
    ASSERT_GE(avi.size(), 64u);
    EXPECT_EQ(std::string(avi.begin(), avi.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(avi.begin() + 8, avi.begin() + 12), "AVI ");
    EXPECT_EQ(std::string(avi.begin() + 24, avi.begin() + 28), "avih");
    EXPECT_GT(Le32(avi, 48), 1u);  // total frames
    EXPECT_EQ(Le32(avi, 64), 320u);
    EXPECT_EQ(Le32(avi, 68), 200u);
    // The view's aids are back once the recording ends.
    EXPECT_FALSE(walk_->View()->IsRecording());
    EXPECT_EQ(alerts.Dismissed(), 0);
}

TEST_F(WalkViewMedia, TheExportCommandWritesTheChosenSnapshotAndNothingWhenCancelled) {
    K_ExportSettings* settings = Settings();
    settings->pictureSizePreset = 6;
    settings->pictureRect = IntRect{0, 0, 64, 48};  // the preset wins
    settings->colourDepth = 8;
    ConfirmingExportFrame frame(document_);
    const char* title = FindExportKind(20).title;
    const fs::path chosen = folder_ / "chosen.BMP";

    // The watcher is set up before the command runs, because the command does not return until its
    // save dialog has been answered.
    WhenShown cancel(
        [title] { return ShownSaveDialog(title); },
        [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    EXPECT_EQ(RunExportCommand(frame, 1, 20, nullptr), kChooseCancelled);
    EXPECT_TRUE(cancel.Acted());
    // Cancelling must not leave even an empty file behind, so the file may be created only after a
    // name is chosen.
    EXPECT_TRUE(fs::is_empty(folder_));

    WhenShown choose([title] { return ShownSaveDialog(title); },
                     [&chosen](HWND dialog) {
                         HWND name = gui::FileNameField(dialog);
                         ASSERT_NE(name, nullptr);
                         // The full path is entered, so the result does not depend on the folder
                         // in which the dialog happens to open.
                         SetWindowTextA(name, chosen.string().c_str());
                         SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                     });
    EXPECT_EQ(RunExportCommand(frame, 1, 20, nullptr), 0);
    EXPECT_TRUE(choose.Acted());
    const std::vector<std::uint8_t> bmp = FileBytes(chosen);
    // A BMP starts with a file header of 14 bytes and an info header of 40, together 54. Width,
    // height and depth lie 4, 8 and 14 bytes into the second, which gives the offsets 18, 22 and
    // 28 below.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(Le32(bmp, 18), 320u);
    EXPECT_EQ(Le32(bmp, 22), 200u);
    EXPECT_EQ(Le16(bmp, 28), 8);
    // The remembered base is the chosen name without its folder and extension.
    EXPECT_EQ(frame.Memory().snapshotBase, "chosen");
}

}  // namespace
