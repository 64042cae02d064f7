// The library frame's Save and the end of its opens: a library's own file never loses its items,
// another name gets a whole copy, the changed mark goes only with a good save.
#include "app/library_frame_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/file_test_support.h"
#include "app/document_file.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/four_char_code.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"

using file_test::Bytes;
using file_test::TempFolder;

namespace {

// A library of three items: the bytes are what matters here, not their meaning.
const Bytes kThreeItems = {'C', 'A', 'T', ' ', 0, 0, 0, 40, 'K', 'C', 'L', 'P',
                           'F', 'O', 'R', 'M', 0, 0, 0, 4,  'K', 'C', 'L', 'P',
                           'F', 'O', 'R', 'M', 0, 0, 0, 4,  'K', 'C', 'L', 'P',
                           'F', 'O', 'R', 'M', 0, 0, 0, 4,  'K', 'C', 'L', 'P'};
const Bytes kEmptyLibrary = {0x43, 0x41, 0x54, 0x20, 0, 0, 0, 4, 0x4B, 0x43, 0x4C, 0x50};

class TestLibraryFrame : public K_LibraryFileHost {
public:
    TestLibraryFrame(const TempFolder& folder, const char* name) : folder_(folder) {
        file_ = NewFile(kFileOpenOnce, FourCC("SLB\0"), kMazewrightCreator, kLibraryFilter,
                        kLibraryOpenPrompt);
        if (name) {
            K_Path path;
            path.SetText(folder.Path(name).c_str());
            file_->SetPath(path);
            title_ = name;
            untitled_ = 0;
        }
    }
    ~TestLibraryFrame() override { file_->Destroy(); }
    K_File* LibraryFrameFile() override { return file_; }
    void GetFrameTitle(char* buffer) override { std::strcpy(buffer, title_.c_str()); }
    void SetFrameTitle(const char* title) override { title_ = title; }
    std::int32_t FrameUntitled() override { return untitled_; }
    void SetFrameUntitled(std::int32_t untitled) override { untitled_ = untitled; }
    std::int32_t LibraryChanged() override { return changed; }
    void ClearLibraryChanged() override { changed = 0; }
    // As the gallery writes a library: the empty container.
    std::int32_t TransferLibraryFile(std::int32_t mode) override {
        transfers.push_back(mode);
        char path[kMaxPathLength] = {};
        file_->FullPathText(path);
        std::string name = path;
        name = name.substr(name.find_last_of("/\\") + 1);
        if (failWrite) {  // as a full disk: the file cut short
            folder_.Write(name, Bytes(kEmptyLibrary.begin(), kEmptyLibrary.begin() + 4));
            return kTransferError;
        }
        folder_.Write(name, kEmptyLibrary);
        return kTransferDone;
    }
    std::string Path() const {
        char path[kMaxPathLength] = {};
        file_->FullPathText(path);
        return path;
    }

    std::int32_t changed = 1;
    bool failWrite = false;
    std::vector<std::int32_t> transfers;
    std::string title_ = "untitled";

private:
    const TempFolder& folder_;
    K_File* file_ = nullptr;
    std::int32_t untitled_ = 1;
};

class LibraryFrameSave : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessFileDialogs();
        ResetHeadlessAlerts();
        folder_.Write("ROOMS.SLB", kThreeItems);
    }
    TempFolder folder_;
};

TEST_F(LibraryFrameSave, ALibraryIsNeverEmptiedAndOnlyAGoodSaveClearsTheMark) {
    struct Case {
        const char* name;
        std::int32_t mode;
        bool cancel;
        const char* chosen;  // in the folder; "" for a folder that does not exist
        std::int32_t result;
        std::int32_t changedAfter;
        const char* titleAfter;
        const char* copyName;  // a file that must then hold the library's bytes
        std::int32_t replace;  // the answer to the question before a file is replaced; -1 none
    };
    const Case cases[] = {
        {"to its own name", 3, false, "ROOMS.SLB", 0, 0, "ROOMS.SLB", nullptr, 1},
        {"to its own name, not replaced", 3, false, "ROOMS.SLB", 1, 1, "ROOMS.SLB", nullptr, 0},
        {"to another name", 3, false, "COPY.SLB", 0, 0, "COPY.SLB", "COPY.SLB", -1},
        {"mode 1 with a change", 1, false, "ROOMS.SLB", 0, 0, "ROOMS.SLB", nullptr, -1},
        {"cancelled", 2, true, nullptr, 1, 1, "ROOMS.SLB", nullptr, -1},
        {"failed", 3, false, "", 1, 1, "ROOMS.SLB", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        TestLibraryFrame frame(folder_, "ROOMS.SLB");
        const std::string own = frame.Path();
        if (c.cancel) {
            QueueDialogCancel();
        } else {
            const std::string path =
                *c.chosen ? folder_.Path(c.chosen) : folder_.Path("GONE") + "/X.SLB";
            QueueChosenFile(path.c_str());
        }
        if (c.replace >= 0) QueueHeadlessAlertAnswer(c.replace);
        EXPECT_EQ(SaveLibraryFrame(frame, c.mode), c.result);
        EXPECT_EQ(folder_.Read("ROOMS.SLB"), kThreeItems);
        EXPECT_EQ(frame.changed, c.changedAfter);
        EXPECT_EQ(frame.title_, c.titleAfter);
        EXPECT_TRUE(frame.transfers.empty());
        if (c.copyName) {
            EXPECT_EQ(folder_.Read(c.copyName), kThreeItems);
        }
        if (c.result != 0) {
            EXPECT_EQ(frame.Path(), own);  // the frame keeps its own file
        }
        if (c.chosen && !*c.chosen) {
            // Named after the file that was to be written, not the frame.
            ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
            EXPECT_EQ(HeadlessAlertTexts()[0], "Error in saving file \"X.SLB.\"");
        } else if (c.replace >= 0) {
            EXPECT_EQ(HeadlessAlertTexts(),
                      std::vector<std::string>{
                          "\"ROOMS.SLB\" already exists.\nDo you want to replace it?"});
        } else {
            EXPECT_TRUE(HeadlessAlertTexts().empty());
        }
    }
}

TEST_F(LibraryFrameSave, ModeOneWithoutAChangeAsksNothing) {
    TestLibraryFrame frame(folder_, "ROOMS.SLB");
    frame.changed = 0;
    EXPECT_EQ(SaveLibraryFrame(frame, 1), 0);
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    EXPECT_EQ(folder_.Read("ROOMS.SLB"), kThreeItems);
}

TEST_F(LibraryFrameSave, AFrameWithoutALibraryWritesTheEmptyOne) {
    TestLibraryFrame frame(folder_, nullptr);
    QueueChosenFile(folder_.Path("NEW.SLB").c_str());
    // Mode 1 of an untitled frame is mode 2, with the dialog.
    EXPECT_EQ(SaveLibraryFrame(frame, 1), 0);
    EXPECT_EQ(LastFileDialog().title, kLibraryNewPrompt);
    EXPECT_EQ(frame.transfers, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(folder_.Read("NEW.SLB"), kEmptyLibrary);
    EXPECT_EQ(frame.title_, "NEW.SLB");
    EXPECT_EQ(frame.FrameUntitled(), 0);
    EXPECT_EQ(frame.changed, 0);
}

TEST_F(LibraryFrameSave, OpenStatusesNameTheFrameOrPutTheNameBack) {
    struct Case {
        std::int32_t status;
        std::int32_t result;
        const char* title;
        const char* alert;
    };
    const Case cases[] = {
        {0, 0, "LOADING", nullptr},
        {kTransferDone, 0, "ROOMS.SLB", nullptr},
        {kTransferCancelled, 1, "LOADING", nullptr},
        {kTransferNoMemory, 1, "FORMER", "There was not enough memory to load \"LOADING.\""},
        {kTransferError, 1, "FORMER", "Error in loading file \"LOADING.\""},
        {kTransferUntitled, 0, "FORMER", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ResetHeadlessAlerts();
        TestLibraryFrame frame(folder_, "ROOMS.SLB");
        frame.title_ = "LOADING";
        EXPECT_EQ(FinishLibraryOpen(frame, c.status, "FORMER"), c.result);
        EXPECT_EQ(frame.title_, c.title);
        if (c.status == 0) {
            EXPECT_EQ(frame.FrameUntitled(), 1);
        }
        if (c.alert) {
            ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
            EXPECT_EQ(HeadlessAlertTexts()[0], c.alert);
        } else {
            EXPECT_TRUE(HeadlessAlertTexts().empty());
        }
    }
}

}  // namespace

// Saved over a file the user agreed to replace, by a library on disk (a copy) or by one that has
// no file yet (the empty library): a good save leaves the library there and a failed one (a full
// disk) the replaced file byte for byte, with no backup left.
TEST_F(LibraryFrameSave, AFileReplacedByASaveIsBackUntilTheNewOneIsWhole) {
    const Bytes theirs = {'T', 'H', 'E', 'I', 'R', 'S'};
    for (const bool onDisk : {true, false}) {
        for (const bool diskFull : {false, true}) {
            SCOPED_TRACE(std::string(onDisk ? "copy" : "new") + (diskFull ? ", full disk" : ""));
            ResetHeadlessAlerts();
            ResetHeadlessFileDialogs();
            folder_.Write("OTHER.SLB", theirs);
            TestLibraryFrame frame(folder_, onDisk ? "ROOMS.SLB" : nullptr);
            frame.failWrite = diskFull;
            QueueChosenFile(folder_.Path("OTHER.SLB").c_str());
            QueueHeadlessAlertAnswer(1);
            if (diskFull) SetWriteFault("OTHER.SLB", 8);
            EXPECT_EQ(SaveLibraryFrame(frame, onDisk ? 3 : 2), diskFull ? 1 : 0);
            SetWriteFault(nullptr, 0);
            EXPECT_EQ(folder_.Read("OTHER.SLB"),
                      diskFull ? theirs : (onDisk ? kThreeItems : kEmptyLibrary));
            EXPECT_EQ(folder_.Read("ROOMS.SLB"), kThreeItems);
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder()))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"OTHER.SLB", "ROOMS.SLB"}));
        }
    }
}

// On a disk with no room for the backup, no save writes over a file the user agreed to replace:
// the library saved to another name (a copy, or the empty library of a frame without a file) and
// a new library named after a file (File > New Library, which writes the frame's library over
// its chosen file, mode 2).  The file stays byte for byte, nothing is left beside it, and the
// alert says why.
TEST_F(LibraryFrameSave, NoFileIsWrittenOverWithoutItsBackup) {
    const Bytes theirs = {'T', 'H', 'E', 'I', 'R', 'S'};
    const std::string noBackup =
        "No backup copy of \"OTHER.SLB\" could be made, so it was left as it was.  Save not "
        "completed";
    for (const char* road : {"copy", "new", "new library"}) {
        SCOPED_TRACE(road);
        const std::string how = road;
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        folder_.Write("OTHER.SLB", theirs);
        TestLibraryFrame frame(folder_, how == "copy" ? "ROOMS.SLB" : nullptr);
        frame.failWrite = true;  // the write would not fit either
        SetWriteFault(".tmp", 0);
        if (how == "new library") {
            K_Path chosen;
            chosen.SetText(folder_.Path("OTHER.SLB").c_str());
            frame.LibraryFrameFile()->SetPath(chosen);
            EXPECT_EQ(WriteLibraryOverChosenFile(frame, 2), kTransferRefused);
            EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{noBackup});
        } else {
            QueueChosenFile(folder_.Path("OTHER.SLB").c_str());
            QueueHeadlessAlertAnswer(1);  // "Yes": replace it
            EXPECT_EQ(SaveLibraryFrame(frame, how == "copy" ? 3 : 2), 1);
            // The refusal is the one alert after the question.
            EXPECT_EQ(HeadlessAlertTexts(),
                      (std::vector<std::string>{
                          "\"OTHER.SLB\" already exists.\nDo you want to replace it?", noBackup}));
            EXPECT_EQ(frame.changed, 1);
        }
        SetWriteFault(nullptr, 0);
        EXPECT_TRUE(frame.transfers.empty());
        EXPECT_EQ(folder_.Read("OTHER.SLB"), theirs);
        EXPECT_EQ(folder_.Read("ROOMS.SLB"), kThreeItems);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"OTHER.SLB", "ROOMS.SLB"}));
    }
}

// A library written to a name nothing holds, on a full disk: a new library ("Create New
// Gallery", the open dialog's "New Library"), a frame without a file saved, and a library on
// disk saved to another name (its copy).  No file of that name is left, nor a temporary one; the
// frame keeps its name; the failure is said once, naming the file that was to be written.
TEST_F(LibraryFrameSave, ALibraryWrittenToANewNameThatFailsLeavesNoFile) {
    for (const char* road : {"new library", "new", "copy"}) {
        SCOPED_TRACE(road);
        const std::string how = road;
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        TestLibraryFrame frame(folder_, how == "copy" ? "ROOMS.SLB" : nullptr);
        const std::string title = frame.title_;
        frame.failWrite = true;
        SetWriteFault("NEW.SLB.tmp", 8);
        QueueChosenFile(folder_.Path("NEW.SLB").c_str());
        if (how == "new library")
            EXPECT_EQ(CreateLibraryFile(frame), kTransferCancelled);
        else
            EXPECT_EQ(SaveLibraryFrame(frame, how == "copy" ? 3 : 2), 1);
        SetWriteFault(nullptr, 0);
        EXPECT_EQ(HeadlessAlertTexts(),
                  std::vector<std::string>{"Error in saving file \"NEW.SLB.\""});
        EXPECT_EQ(frame.title_, title);
        EXPECT_EQ(frame.changed, 1);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"ROOMS.SLB"});

        // Whole, the library takes the name.
        frame.failWrite = false;
        ResetHeadlessAlerts();
        QueueChosenFile(folder_.Path("NEW.SLB").c_str());
        if (how == "new library")
            EXPECT_EQ(CreateLibraryFile(frame), kTransferDone);
        else
            EXPECT_EQ(SaveLibraryFrame(frame, how == "copy" ? 3 : 2), 0);
        EXPECT_EQ(folder_.Read("NEW.SLB"), how == "copy" ? kThreeItems : kEmptyLibrary);
        EXPECT_FALSE(folder_.Has("NEW.SLB.tmp"));
        EXPECT_TRUE(HeadlessAlertTexts().empty());
        std::filesystem::remove(folder_.Path("NEW.SLB"));
    }
}

#ifndef _WIN32
// A library saved over a symbolic link the user agreed to replace, on a full disk: the file the
// link leads to stays byte for byte and the link stays a link; whole, the file it leads to
// holds the library.
TEST_F(LibraryFrameSave, ALibrarySavedThroughALinkKeepsTheLinkAndItsFile) {
    namespace fs = std::filesystem;
    const Bytes theirs = {'T', 'H', 'E', 'I', 'R', 'S'};
    TempFolder elsewhere;
    for (const bool diskFull : {true, false}) {
        SCOPED_TRACE(diskFull ? "full disk" : "whole");
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        elsewhere.Write("REAL.SLB", theirs);
        fs::remove(folder_.Path("OTHER.SLB"));
        fs::create_symlink(elsewhere.Path("REAL.SLB"), folder_.Path("OTHER.SLB"));
        TestLibraryFrame frame(folder_, "ROOMS.SLB");
        QueueChosenFile(folder_.Path("OTHER.SLB").c_str());
        QueueHeadlessAlertAnswer(1);
        if (diskFull) SetWriteFault("OTHER.SLB", 8);
        EXPECT_EQ(SaveLibraryFrame(frame, 3), diskFull ? 1 : 0);
        SetWriteFault(nullptr, 0);
        EXPECT_TRUE(fs::is_symlink(folder_.Path("OTHER.SLB")));
        EXPECT_EQ(fs::read_symlink(folder_.Path("OTHER.SLB")), elsewhere.Path("REAL.SLB"));
        EXPECT_EQ(elsewhere.Read("REAL.SLB"), diskFull ? theirs : kThreeItems);
        EXPECT_FALSE(elsewhere.Has("REAL.SLB.tmp"));
        EXPECT_FALSE(folder_.Has("OTHER.SLB.tmp"));
    }
}
#endif
