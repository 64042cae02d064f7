#include "app/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../core/file_test_support.h"
#include "../model/model_test_support.h"
#include "app/document.h"
#include "app/document_mail.h"
#include "app/document_mail_headless.h"
#include "app/document_tags.h"
#include "core/compression.h"
#include "core/file_replace.h"
#include "core/four_char_code.h"
#include "core/memory.h"
#include "core/progress.h"
#include "core/read_budget.h"
#include "inflation_bombs.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/tracing_template.h"
#include "model/undo.h"
#include "name_holders.h"
#include "stream_test_support.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"
#include "ui/progress_headless.h"

using file_test::TempFolder;

namespace {

constexpr char kSaveError[] = "Error in saving file \"HOUSE.MZW.\"";
constexpr char kDiskFull[] = "Disk is full.  Save not completed";

// A disk file whose writes stop reaching the disk after `capacity` bytes, whose close can be
// made to fail, and which can refuse writing altogether (a read-only file).
class TestDisk : public K_File {
public:
    std::int32_t capacity = -1;  // -1: no limit
    bool failClose = false;
    bool readOnly = false;
    std::int32_t WriteBlock(const void* buffer, std::int32_t size, std::int32_t count) override {
        if (capacity < 0) return K_File::WriteBlock(buffer, size, count);
        const std::int32_t room = std::max(0, capacity) / size;
        const std::int32_t written = K_File::WriteBlock(buffer, size, std::min(count, room));
        capacity -= written * size;
        return written;
    }
    std::int32_t Open() override {
        if (readOnly && IsWriting()) return 1;
        const std::int32_t result = K_File::Open();
        if (result == 0 && readOnly) SetReadOnly(1);
        return result;
    }
    std::int32_t Close() override {
        const std::int32_t result = K_File::Close();
        return failClose ? -1 : result;
    }
};

// A document frame as the file commands see it: a document, a file, a title and the untitled
// flag; the title names the file, as the frame's SetTitle does.
class TestFrame : public K_DocumentFileHost {
public:
    explicit TestFrame(TestDisk* file) : file_(file) { ReplaceDocument(); }
    ~TestFrame() override {
        document_->Free();
        file_->Destroy();
    }
    K_Document* FileDocument() override { return document_; }
    K_File* FrameFile() override { return file_; }
    void SetFrameFile(K_File* file) override { file_ = file; }
    void GetFrameTitle(char* buffer) override { std::strcpy(buffer, title_.c_str()); }
    void SetFrameTitle(const char* title) override {
        title_ = title;
        titles.emplace_back(title);
        alertsBeforeTitles.push_back(HeadlessAlertTexts().size());
        file_->SetName(title);
    }
    std::int32_t FrameUntitled() override { return untitled_; }
    void SetFrameUntitled(std::int32_t untitled) override { untitled_ = untitled; }
    void ReplaceDocument() override {
        if (document_) document_->Free();
        document_ = new K_Document;
        document_->Init();
    }
    void OpenInAnotherFrame(std::int32_t mode) override { otherFrameModes.push_back(mode); }
    std::int32_t ImportQuakeMap(K_File* file) override {
        char path[kMaxPathLength] = {};
        file->FullPathText(path);
        imported.push_back(path);
        return 0;
    }

    const std::string& Title() const { return title_; }
    std::vector<std::int32_t> otherFrameModes;
    std::vector<std::string> imported;
    std::vector<std::string> titles;              // every title set, in order
    std::vector<std::size_t> alertsBeforeTitles;  // the alerts shown before each of them
    // The title the frame showed while the first alert was up.
    std::string TitleAtFirstAlert() const {
        std::string shown = "Untitled";
        for (std::size_t i = 0; i < titles.size() && alertsBeforeTitles[i] == 0; ++i)
            shown = titles[i];
        return shown;
    }

private:
    K_File* file_;
    K_Document* document_ = nullptr;
    std::string title_ = "Untitled";
    std::int32_t untitled_ = 1;
};

TestDisk* NewDisk(const TempFolder& folder, const char* name) {
    auto* disk = new TestDisk;
    disk->Init(kFileSaveOnce, kDocumentFileType, kMazewrightCreator, kDocumentFilter, "Save As");
    K_Path path;
    path.SetText(folder.Path(name).c_str());
    disk->SetPath(path);
    return disk;
}

void AddBox(K_Document* document) {
    K_ModelObject* object = document->Holder()->NewModelObject();
    object->Init(document->Holder());
    K_Array* outline = MakeSquare(2);
    object->InitPrism(3, 1, outline, Units(2), Units(-2));
    outline->Destroy();
    static_cast<K_ObjectNode*>(object)->SetLayer(document->LayerAt(0), 0);
    document->World()->AddChild(object);
    document->SetModified(1);
}

std::vector<std::string> TmpFiles(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Folder())) {
        const std::string name = entry.path().filename().string();
        std::string ending = name.size() > 4 ? name.substr(name.size() - 4) : "";
        std::transform(ending.begin(), ending.end(), ending.begin(), ::toupper);
        if (ending == ".TMP") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DocumentFileTest : public file_test::FileTest {
protected:
    // A titled frame on HOUSE.MZW holding a saved document with one object.
    void SaveHouse(TestFrame& frame) {
        AddBox(frame.FileDocument());
        QueueChosenFile(folder_.Path("HOUSE.MZW").c_str());
        ASSERT_EQ(SaveDocumentAs(frame, kSaveAsNew), 0);
        ASSERT_EQ(frame.Title(), "HOUSE.MZW");
        ASSERT_EQ(frame.FrameUntitled(), 0);
        ASSERT_EQ(frame.FileDocument()->IsModified(), 0);
        house_ = folder_.Read("HOUSE.MZW");
        ASSERT_FALSE(house_.empty());
    }

    ShadingTables tables_;
    TempFolder folder_;
    Bytes house_;
};

TEST_F(DocumentFileTest, AFileThatIsNoDocumentIsRefusedWithOneAlertNamingIt) {
    // A library (outer tag "FORM", form "KCLP"), text, an empty file, and a file with the
    // document's form type under another outer tag; by name and through the open dialog.
    folder_.Write("LIB.SLB", Chunk("FORM", Join({{'K', 'C', 'L', 'P'}, Chunk("VERS", Be32(1))})));
    folder_.Write("NOTES.TXT", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    folder_.Write("EMPTY.MZW", Bytes{});
    folder_.Write("X.MZW", Chunk("XXXX", Join({{'K', 'M', 'D', 'L'}, Chunk("VERS", Be32(1))})));
    for (const char* name : {"LIB.SLB", "NOTES.TXT", "EMPTY.MZW", "X.MZW"}) {
        for (const std::int32_t mode : {kOpenByName, kOpenWithDialog}) {
            SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
            ResetHeadlessAlerts();
            TestFrame reader(NewDisk(folder_, mode == kOpenByName ? name : "Untitled"));
            if (mode == kOpenWithDialog) QueueChosenFile(folder_.Path(name).c_str());
            std::int32_t code = 0;
            EXPECT_EQ(OpenDocumentByMode(reader, mode, &code), 1);
            EXPECT_EQ(code, kTransferForeign);
            EXPECT_EQ(HeadlessAlertTexts(),
                      std::vector<std::string>{"Cannot load \"" + folder_.Path(name) +
                                               ".\"  It is not a Mazewright document."});
            // The frame never took the refused file's name.
            EXPECT_EQ(std::count(reader.titles.begin(), reader.titles.end(), name), 0);
            EXPECT_EQ(reader.TitleAtFirstAlert(), "Untitled");
            EXPECT_EQ(reader.Title(), "Untitled");
            EXPECT_EQ(reader.FrameUntitled(), 1);
            EXPECT_EQ(reader.FileDocument()->IsModified(), 0);
        }
    }
    // A damaged document is read, and its alert comes once the title is back.
    folder_.Write("BAD.MZW",
                  Chunk("MZW ", Join({{'K', 'M', 'D', 'L'}, Chunk("VERS", Be32(0x03000000))})));
    ResetHeadlessAlerts();
    TestFrame reader(NewDisk(folder_, "BAD.MZW"));
    EXPECT_EQ(OpenDocumentByMode(reader, kOpenByName), 1);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{"Error in loading file \"BAD.MZW.\""});
    EXPECT_EQ(reader.TitleAtFirstAlert(), "Untitled");
}

TEST_F(DocumentFileTest, SaveBacksUpUnderTheFirstFreeNameAndLeavesNoBackup) {
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    // Nothing changed and the document has objects: nothing is written.
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 0);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);

    const struct {
        std::vector<std::string> present;
        std::string backup;
    } cases[] = {{{}, "HOUSE.MZW.tmp"},
                 {{"HOUSE.MZW.tmp"}, "HOUSE.MZW.1.tmp"},
                 {{"HOUSE.MZW.tmp", "HOUSE.MZW.1.tmp"}, "HOUSE.MZW.2.tmp"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.backup);
        for (const std::string& name : test.present)
            folder_.Write(name, {1});
        K_File* backup = MakeDocumentBackup(frame.FrameFile());
        ASSERT_NE(backup, nullptr);
        char name[kFileNameLength];
        backup->NameWithExtension(name);
        EXPECT_EQ(std::string(name), test.backup);
        EXPECT_EQ(folder_.Read(test.backup), house_);
        backup->Delete();
        backup->Destroy();
        for (const std::string& present : test.present)
            std::filesystem::remove(folder_.Path(present));
    }

    AddBox(frame.FileDocument());
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 0);
    EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
    EXPECT_NE(folder_.Read("HOUSE.MZW"), house_);
    EXPECT_EQ(frame.FileDocument()->IsModified(), 0);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);  // Save over a titled document asks nothing
}

// Whatever holds a backup's name (a file of the user's, a folder, a link that leads nowhere, a
// pipe) is passed by without an open and left as it was; the save backs up under the next name.
TEST_F(DocumentFileTest, SavePassesByWhateverHoldsTheBackupsName) {
    using namespace name_holders;
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    for (const Holder holder : Holders()) {
        SCOPED_TRACE(HolderName(holder));
        const std::filesystem::path held = folder_.Path("HOUSE.MZW.tmp");
        Hold(held, holder);
        K_File* backup = MakeDocumentBackup(frame.FrameFile());
        ASSERT_NE(backup, nullptr);
        char name[kFileNameLength];
        backup->NameWithExtension(name);
        EXPECT_EQ(std::string(name), "HOUSE.MZW.1.tmp");
        backup->Delete();
        backup->Destroy();

        AddBox(frame.FileDocument());
        ResetHeadlessAlerts();
        EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 0);
        EXPECT_TRUE(HeadlessAlertTexts().empty());
        EXPECT_EQ(frame.FileDocument()->IsModified(), 0);
        EXPECT_NE(folder_.Read("HOUSE.MZW"), house_);
        house_ = folder_.Read("HOUSE.MZW");
        ExpectHeld(held, holder);
        EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{"HOUSE.MZW.tmp"});
        std::filesystem::remove_all(held);
    }
}

TEST_F(DocumentFileTest, AFailedSaveKeepsTheOldFileAndTheFrameOnIt) {
    // The document HOUSE.MZW after a change, saved over a disk that fails at every byte of the
    // new file in turn, then with a failing close, then read-only.
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    AddBox(frame.FileDocument());
    const std::size_t newLength = [&] {
        TempFolder other;
        TestFrame copy(NewDisk(other, "HOUSE.MZW"));
        AddBox(copy.FileDocument());
        AddBox(copy.FileDocument());
        QueueChosenFile(other.Path("HOUSE.MZW").c_str());
        EXPECT_EQ(SaveDocumentAs(copy, kSaveAsNew), 0);
        return other.Read("HOUSE.MZW").size();
    }();
    ASSERT_GT(newLength, 0u);
    auto* disk = static_cast<TestDisk*>(frame.FrameFile());
    const auto expectKept = [&](const std::string& lastAlert) {
        EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
        EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
        EXPECT_EQ(frame.FrameFile(), disk);
        char path[kMaxPathLength];
        disk->FullPathText(path);
        EXPECT_EQ(std::string(path), folder_.Path("HOUSE.MZW"));
        EXPECT_EQ(frame.Title(), "HOUSE.MZW");
        EXPECT_EQ(frame.FileDocument()->IsModified(), 1);
        ASSERT_FALSE(HeadlessAlertTexts().empty());
        EXPECT_EQ(HeadlessAlertTexts().back(), kSaveError);
        if (!lastAlert.empty()) {
            ASSERT_GE(HeadlessAlertTexts().size(), 2u);
            EXPECT_EQ(HeadlessAlertTexts()[HeadlessAlertTexts().size() - 2], lastAlert);
        }
    };
    for (std::size_t at = 0; at < newLength; ++at) {
        SCOPED_TRACE(at);
        ResetHeadlessAlerts();
        disk->capacity = static_cast<std::int32_t>(at);
        EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 1);
        expectKept("");
        if (HasFailure()) break;
    }
    disk->capacity = -1;

    ResetHeadlessAlerts();
    disk->failClose = true;
    EXPECT_EQ(TransferDocumentFile(frame, kSaveOver), kTransferError);
    ResetHeadlessAlerts();
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 1);
    expectKept(kDiskFull);
    disk->failClose = false;

    // A new document that does not reach the disk (its flush fails) is not saved either.
    ResetHeadlessAlerts();
    SetFlushFault("HOUSE.MZW");
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 1);
    SetFlushFault(nullptr);
    expectKept("");

    ResetHeadlessAlerts();
    disk->readOnly = true;
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 1);
    expectKept("\"HOUSE.MZW\" is a read-only file, changes cannot be saved to it.");
}

// Save As over another file the user agreed to replace, on a disk that fills up or whose close
// fails: the file chosen stays byte for byte, no backup is left, and a whole save replaces it.
TEST_F(DocumentFileTest, AFailedSaveAsOverAnotherFileKeepsThatFile) {
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    const Bytes other = {'o', 't', 'h', 'e', 'r'};
    auto* disk = static_cast<TestDisk*>(frame.FrameFile());
    for (const bool failClose : {false, true}) {
        SCOPED_TRACE(failClose ? "the close fails" : "the disk fills up");
        folder_.Write("OTHER.MZW", other);
        AddBox(frame.FileDocument());
        disk->capacity = failClose ? -1 : 10;
        disk->failClose = failClose;
        ResetHeadlessAlerts();
        QueueChosenFile(folder_.Path("OTHER.MZW").c_str());
        QueueHeadlessAlertAnswer(1);  // "Yes": replace it
        EXPECT_EQ(SaveDocumentAs(frame, kSaveAsNew), 1);
        disk->capacity = -1;
        disk->failClose = false;
        EXPECT_EQ(folder_.Read("OTHER.MZW"), other);
        EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
        EXPECT_EQ(HeadlessAlertTexts().front(),
                  "\"OTHER.MZW\" already exists.\nDo you want to replace it?");
    }
    ResetHeadlessAlerts();
    QueueChosenFile(folder_.Path("OTHER.MZW").c_str());
    QueueHeadlessAlertAnswer(1);
    EXPECT_EQ(SaveDocumentAs(frame, kSaveAsNew), 0);
    EXPECT_NE(folder_.Read("OTHER.MZW"), other);
    EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
}

// Save over the document's file and Save As over another after "Yes", on a disk with no room
// for the backup: nothing is written, the file stays byte for byte, no backup is left, and the
// alert says why before the save's own.
TEST_F(DocumentFileTest, NoFileIsWrittenOverWithoutItsBackup) {
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    const Bytes other = {'o', 't', 'h', 'e', 'r'};
    folder_.Write("OTHER.MZW", other);
    auto* disk = static_cast<TestDisk*>(frame.FrameFile());
    const struct {
        std::int32_t mode;
        const char* replaced;
    } cases[] = {{kSaveOver, "HOUSE.MZW"}, {kSaveAsNew, "OTHER.MZW"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.replaced);
        AddBox(frame.FileDocument());
        ResetHeadlessAlerts();
        if (test.mode == kSaveAsNew) {
            QueueChosenFile(folder_.Path(test.replaced).c_str());
            QueueHeadlessAlertAnswer(1);  // "Yes": replace it
        }
        // The disk is full: the backup gets no byte, nor would the document.
        SetWriteFault(".tmp", 0);
        disk->capacity = 10;
        EXPECT_EQ(SaveDocumentAs(frame, test.mode), 1);
        SetWriteFault(nullptr, 0);
        disk->capacity = -1;
        EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
        EXPECT_EQ(folder_.Read("OTHER.MZW"), other);
        EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
        const std::string noBackup = "No backup copy of \"" + std::string(test.replaced) +
                                     "\" could be made, so it was left as it was.  Save not "
                                     "completed";
        // The refusal is said once, by its own alert: no save error naming another file.
        std::vector<std::string> alerts = {noBackup};
        if (test.mode == kSaveAsNew)
            alerts.insert(alerts.begin(),
                          "\"OTHER.MZW\" already exists.\nDo you want to replace it?");
        EXPECT_EQ(HeadlessAlertTexts(), alerts);
        EXPECT_EQ(frame.FileDocument()->IsModified(), 1);
    }
}

// Save As to a name nothing holds, from a titled and an untitled frame, on a disk that fills up
// (at once, or part way) or whose close fails: no file of that name is left, nor a temporary
// one; the frame never took the new name, not even while the alerts stood, and keeps its own
// file; the failure is said once, naming the file that was to be written.  Then a whole save
// takes the name.
TEST_F(DocumentFileTest, ASaveAsToANewNameThatFailsLeavesNoFileAndTheFrameAsItWas) {
    const struct {
        const char* name;
        std::int32_t capacity;  // bytes the disk takes; -1: all
        bool failClose;
    } failures[] = {{"the disk is full", 0, false},
                    {"the disk fills up", 100, false},
                    {"the close fails", -1, true}};
    for (const bool titled : {true, false}) {
        TestFrame frame(NewDisk(folder_, titled ? "HOUSE.MZW" : "Untitled"));
        if (titled) SaveHouse(frame);
        auto* disk = static_cast<TestDisk*>(frame.FrameFile());
        const std::string title = frame.Title();
        char own[kMaxPathLength];
        disk->FullPathText(own);
        AddBox(frame.FileDocument());
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(titled ? "titled, " : "untitled, ") + failure.name);
            ResetHeadlessAlerts();
            frame.titles.clear();
            frame.alertsBeforeTitles.clear();
            disk->capacity = failure.capacity;
            disk->failClose = failure.failClose;
            QueueChosenFile(folder_.Path("NEW.MZW").c_str());
            EXPECT_EQ(SaveDocumentAs(frame, kSaveAsNew), 1);
            disk->capacity = -1;
            disk->failClose = false;
            EXPECT_FALSE(folder_.Has("NEW.MZW"));
            EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
            EXPECT_EQ(std::count(frame.titles.begin(), frame.titles.end(), "NEW.MZW"), 0);
            EXPECT_EQ(frame.Title(), title);
            EXPECT_EQ(frame.FrameUntitled(), titled ? 0 : 1);
            EXPECT_EQ(frame.FileDocument()->IsModified(), 1);
            if (titled) {
                char path[kMaxPathLength];
                disk->FullPathText(path);
                EXPECT_EQ(std::string(path), own);
            }
            EXPECT_EQ(HeadlessAlertTexts(),
                      (std::vector<std::string>{kDiskFull, "Error in saving file \"NEW.MZW.\""}));
        }
        if (titled) {
            EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
        }
        ResetHeadlessAlerts();
        QueueChosenFile(folder_.Path("NEW.MZW").c_str());
        EXPECT_EQ(SaveDocumentAs(frame, kSaveAsNew), 0);
        EXPECT_EQ(frame.Title(), "NEW.MZW");
        EXPECT_EQ(frame.FrameUntitled(), 0);
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
        EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
        TestFrame reader(NewDisk(folder_, "NEW.MZW"));
        EXPECT_EQ(OpenDocumentByMode(reader, kOpenByName), 0);
        EXPECT_EQ(reader.FileDocument()->World()->ChildCount(), titled ? 2 : 1);
        std::filesystem::remove(folder_.Path("NEW.MZW"));
    }
}

#ifndef _WIN32
// A document saved through a symbolic link, over the file it names (Save) or over a link chosen
// in Save As ("Yes"), on a disk that fills up: the file the link leads to (in another folder)
// stays byte for byte and the link stays a link to it, with no backup left in either folder; a
// whole save writes the file the link leads to, and the link still names it.
TEST_F(DocumentFileTest, ASaveThroughALinkKeepsTheLinkAndItsFile) {
    namespace fs = std::filesystem;
    TempFolder elsewhere;
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    for (const std::int32_t mode : {kSaveOver, kSaveAsNew}) {
        SCOPED_TRACE(mode == kSaveOver ? "Save" : "Save As");
        // The document (or the file chosen) is LINK.MZW, a link to REAL.MZW elsewhere.
        fs::copy_file(folder_.Path("HOUSE.MZW"), elsewhere.Path("REAL.MZW"),
                      fs::copy_options::overwrite_existing);
        const Bytes before = elsewhere.Read("REAL.MZW");
        fs::remove(folder_.Path("LINK.MZW"));
        fs::create_symlink(elsewhere.Path("REAL.MZW"), folder_.Path("LINK.MZW"));
        auto* disk = static_cast<TestDisk*>(frame.FrameFile());
        if (mode == kSaveOver) {
            K_Path link;
            link.SetText(folder_.Path("LINK.MZW").c_str());
            disk->SetPath(link);
            frame.SetFrameTitle("LINK.MZW");
        }
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(whole ? "whole" : "the disk fills up");
            AddBox(frame.FileDocument());
            ResetHeadlessAlerts();
            if (mode == kSaveAsNew) {
                QueueChosenFile(folder_.Path("LINK.MZW").c_str());
                QueueHeadlessAlertAnswer(1);  // "Yes": replace it
            }
            disk->capacity = whole ? -1 : 100;
            EXPECT_EQ(SaveDocumentAs(frame, mode), whole ? 0 : 1);
            disk->capacity = -1;
            EXPECT_TRUE(fs::is_symlink(folder_.Path("LINK.MZW")));
            EXPECT_EQ(fs::read_symlink(folder_.Path("LINK.MZW")), elsewhere.Path("REAL.MZW"));
            if (whole) {
                EXPECT_NE(elsewhere.Read("REAL.MZW"), before);
                EXPECT_EQ(frame.Title(), "LINK.MZW");
            } else {
                EXPECT_EQ(elsewhere.Read("REAL.MZW"), before);
                EXPECT_EQ(HeadlessAlertTexts().back(), "Error in saving file \"LINK.MZW.\"");
            }
            EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
            EXPECT_EQ(TmpFiles(elsewhere), std::vector<std::string>{});
        }
        // Back on the document's own file for the next road.
        K_Path house;
        house.SetText(folder_.Path("HOUSE.MZW").c_str());
        disk->SetPath(house);
        frame.SetFrameTitle("HOUSE.MZW");
    }
}
#endif

TEST_F(DocumentFileTest, TransferCodesAndTheirEffects) {
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    folder_.Write("BAD.MZW",
                  Chunk("MZW ", Join({{'K', 'M', 'D', 'L'}, Chunk("VERS", Be32(0x03000000))})));
    folder_.Write("CUT.MZW", Bytes(house_.begin(), house_.begin() + house_.size() / 2));

    const struct {
        const char* file;
        std::int32_t code;
        std::int32_t result;
        std::vector<std::string> alerts;
        std::int32_t untitled;
        std::int32_t objects;
    } cases[] = {
        {"HOUSE.MZW", kTransferDone, 0, {}, 0, 1},
        {"BAD.MZW", kTransferError, 1, {"Error in loading file \"BAD.MZW.\""}, 1, 0},
        {"CUT.MZW", kTransferError, 1, {"Error in loading file \"CUT.MZW.\""}, 1, 0},
        {"MISSING.MZW", kTransferCancelled, 1, {}, 1, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        ResetHeadlessAlerts();
        TestFrame reader(NewDisk(folder_, test.file));
        reader.FrameFile()->SetKind(kOpenByName, "Open");
        EXPECT_EQ(OpenDocumentByMode(reader, kOpenByName), test.result);
        EXPECT_EQ(HeadlessAlertTexts(), test.alerts);
        EXPECT_EQ(reader.FrameUntitled(), test.untitled);
        EXPECT_EQ(reader.FileDocument()->World()->ChildCount(), test.objects);
        EXPECT_EQ(reader.FileDocument()->IsModified(), 0);
        if (test.result != 0) {
            EXPECT_EQ(reader.Title(), "Untitled");
        }
    }

    // A document read from its file saves under another name.
    {
        ResetHeadlessAlerts();
        TestFrame reader(NewDisk(folder_, "HOUSE.MZW"));
        ASSERT_EQ(OpenDocumentByMode(reader, kOpenByName), 0);
        QueueChosenFile(folder_.Path("OTHER.MZW").c_str());
        EXPECT_EQ(SaveDocumentAs(reader, kSaveAsNew), 0);
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
        EXPECT_EQ(reader.Title(), "OTHER.MZW");
        EXPECT_EQ(reader.FrameUntitled(), 0);
        TestFrame again(NewDisk(folder_, "OTHER.MZW"));
        EXPECT_EQ(OpenDocumentByMode(again, kOpenByName), 0);
        EXPECT_EQ(again.FileDocument()->World()->ChildCount(), 1);
    }

    // A read-only document reads, but stays untitled: its next Save asks for a name.
    ResetHeadlessAlerts();
    auto* disk = NewDisk(folder_, "HOUSE.MZW");
    disk->readOnly = true;
    TestFrame reader(disk);
    EXPECT_EQ(OpenDocumentByMode(reader, kOpenByName), 0);
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{
                  "\"HOUSE.MZW\" is a read-only file, changes cannot be saved to it."}));
    EXPECT_EQ(reader.FrameUntitled(), 1);
    EXPECT_EQ(reader.FileDocument()->World()->ChildCount(), 1);

    // The result codes of the document's transfer: a cancel in the progress window gives 2.
    ResetHeadlessAlerts();
    TestFrame cancelled(NewDisk(folder_, "HOUSE.MZW"));
    cancelled.FileDocument()->SetCreditsText("credits", 7);
    QueueChosenFile(folder_.Path("CREDITS.MZW").c_str());
    ASSERT_EQ(SaveDocumentAs(cancelled, kSaveAsNew), 0);
    TestFrame again(NewDisk(folder_, "CREDITS.MZW"));
    again.FrameFile()->SetKind(kOpenByName, "Open");
    again.FrameFile()->SetDirection(kStreamReading);
    ScriptHeadlessProgressPress(1);
    EXPECT_EQ(TransferDocumentFile(again, kOpenByName), kTransferCancelled);
    ScriptHeadlessProgressPress(0);
}

TEST_F(DocumentFileTest, SaveOfAnUntitledDocumentAsksForANameAndCancelKeepsTheTitle) {
    TestFrame frame(NewDisk(folder_, "Untitled"));
    AddBox(frame.FileDocument());
    QueueDialogCancel();
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 1);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(frame.Title(), "Untitled");
    EXPECT_EQ(frame.FrameUntitled(), 1);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});

    // An empty document without changes is still written.
    TestFrame empty(NewDisk(folder_, "Untitled"));
    QueueChosenFile(folder_.Path("EMPTY.MZW").c_str());
    EXPECT_EQ(SaveDocumentAs(empty, kSaveOver), 0);
    EXPECT_TRUE(folder_.Has("EMPTY.MZW"));

    // Opening with the dialog while the document has objects goes to another frame.
    EXPECT_EQ(OpenDocumentByMode(frame, kOpenWithDialog), 0);
    EXPECT_EQ(frame.otherFrameModes, std::vector<std::int32_t>{kOpenWithDialog});
}

// A document that File > Open would refuse is kept by no save: Save over its file, Save As to a
// new name, Save As over another file and the mail's copy each write it, read it back as Open
// does, and refuse it with Open's own reason; the file of that name stays as it was (or none is
// made), no temporary file is left, nothing is mailed and the frame and the document are as they
// were.  Under Open's bound of 1 MB, which 400 boxes pass; with the bound back it saves.
TEST_F(DocumentFileTest, ADocumentOpenWouldRefuseIsNotSaved) {
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    folder_.Write("OTHER.MZW", {'k', 'e', 'e', 'p'});
    for (std::int32_t i = 0; i < 400; ++i)
        AddBox(frame.FileDocument());
    K_ModelObject* world = frame.FileDocument()->World();
    K_File* own = frame.FrameFile();
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.memoryBytes = 1 << 20;
    const struct {
        std::int32_t mode;
        const char* chosen;  // the name Save As is given
    } saves[] = {{kSaveOver, nullptr},
                 {kSaveAsNew, "NEW.MZW"},
                 {kSaveAsKeepModified, "OTHER.MZW"},
                 {kSaveMail, nullptr}};
    {
        const K_ModelObject::ScopedReadLimits narrowed(limits);
        for (const auto& save : saves) {
            SCOPED_TRACE(save.mode);
            ResetHeadlessAlerts();
            ResetHeadlessMail();
            if (save.chosen) QueueChosenFile(folder_.Path(save.chosen).c_str());
            if (save.chosen && std::string(save.chosen) == "OTHER.MZW")
                QueueHeadlessAlertAnswer(1);  // replace it
            EXPECT_EQ(SaveDocumentAs(frame, save.mode), 1);
            const std::string name = save.chosen ? save.chosen : "HOUSE.MZW";
            EXPECT_EQ(HeadlessAlertTexts().back(),
                      "\"" + name + "\" was not saved, as File > Open would refuse it.  \"" + name +
                          "\" is past the bound of one document: reading it takes more than the 1 "
                          "MB of memory one document may take.");
            EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
            EXPECT_EQ(folder_.Read("OTHER.MZW"), (Bytes{'k', 'e', 'e', 'p'}));
            EXPECT_FALSE(folder_.Has("NEW.MZW"));
            EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
            EXPECT_TRUE(GetHeadlessMail().sent.empty());
            EXPECT_EQ(frame.FrameFile(), own);
            EXPECT_EQ(frame.Title(), "HOUSE.MZW");
            EXPECT_EQ(frame.FrameUntitled(), 0);
            EXPECT_EQ(frame.FileDocument()->IsModified(), 1);
            EXPECT_EQ(world->ChildCount(), 401);
        }
    }
    ResetHeadlessAlerts();
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 0);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    EXPECT_NE(folder_.Read("HOUSE.MZW"), house_);
    EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
    ResetHeadlessMail();
}

// A document past the share of objects that File > Open reads is kept by no save either: Save
// over its file, Save As to a new name and the mail's copy each read it back, refuse it with
// Open's reason and leave the file, the frame and the document as they were; with an object
// taken out it saves again.
TEST_F(DocumentFileTest, ADocumentPastTheReadBoundIsNotSaved) {
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    AddBox(frame.FileDocument());
    AddBox(frame.FileDocument());
    K_ModelObject* world = frame.FileDocument()->World();
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.objects = 2;
    K_File* own = frame.FrameFile();
    {
        const K_ModelObject::ScopedReadLimits narrowed(limits);
        for (const std::int32_t mode : {kSaveOver, kSaveAsNew, kSaveMail}) {
            SCOPED_TRACE(mode);
            ResetHeadlessAlerts();
            ResetHeadlessMail();
            if (mode == kSaveAsNew) QueueChosenFile(folder_.Path("NEW.MZW").c_str());
            EXPECT_EQ(SaveDocumentAs(frame, mode), 1);
            const std::string name = mode == kSaveAsNew ? "NEW.MZW" : "HOUSE.MZW";
            EXPECT_EQ(HeadlessAlertTexts(),
                      std::vector<std::string>{"\"" + name +
                                               "\" was not saved, as File > Open would refuse it.  "
                                               "\"" +
                                               name +
                                               "\" is past the bound of one document: it holds "
                                               "more objects than the 2 one document may hold."});
            EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
            EXPECT_FALSE(folder_.Has("NEW.MZW"));
            EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
            EXPECT_TRUE(GetHeadlessMail().sent.empty());
            EXPECT_EQ(frame.FrameFile(), own);
            EXPECT_EQ(frame.Title(), "HOUSE.MZW");
            EXPECT_EQ(frame.FrameUntitled(), 0);
            EXPECT_EQ(frame.FileDocument()->IsModified(), 1);
            EXPECT_EQ(world->ChildCount(), 3);
        }
        static_cast<K_ObjectNode*>(world->ChildAt(2))->DeleteFromParent();
        ResetHeadlessAlerts();
        EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 0);
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    }
    EXPECT_NE(folder_.Read("HOUSE.MZW"), house_);
    ResetHeadlessMail();
}

// Each bound of one read that File > Open refuses a document at is named by its alert, whole,
// and by Save's alert that quotes it: the objects, the bytes its compressed parts inflate to, the
// memory it takes, and compressed parts nested too deep (a file the program does not write).  The
// refused read holds nothing of the file and leaves the frame untitled.
TEST_F(DocumentFileTest, EachBoundOfOneReadIsNamedByOpenAndBySave) {
    const auto boxes = [](std::int32_t count) {
        return [count](K_Document* document) {
            for (std::int32_t i = 0; i < count; ++i)
                AddBox(document);
        };
    };
    const auto layers = Chunk("LAYR", Be16(0));
    const auto nested = [&](std::int32_t depth) {
        Bytes part = Chunk(
            "CMPR",
            Join({Chunk("ZLIB", {}), Chunk("CMPD", inflation_bombs::ZlibOfRepeats(layers, 1))}));
        for (std::int32_t level = 1; level < depth; ++level)
            part = Chunk("CMPR", Join({Chunk("ZLIB", {}),
                                       Chunk("CMPD", inflation_bombs::ZlibOfRepeats(part, 1))}));
        return Chunk("MZW ", Join({{'K', 'M', 'D', 'L'}, Chunk("VERS", Be32(0x02000000)), part}));
    };
    ReadLimits objects = K_ModelObject::ReadLimitsOfOneRead();
    objects.objects = 2;
    ReadLimits inflated = K_ModelObject::ReadLimitsOfOneRead();
    inflated.inflatedBytes = 1024;
    ReadLimits memory = K_ModelObject::ReadLimitsOfOneRead();
    memory.memoryBytes = 1 << 20;
    ReadLimits depth = K_ModelObject::ReadLimitsOfOneRead();
    depth.partDepth = 2;
    const struct {
        const char* what;
        std::function<void(K_Document*)> build;  // null: the file is `file`
        Bytes file;
        std::int32_t compression;
        const ReadLimits* limits;
        const char* reason;  // after ""NAME" is past the bound of one document: "
    } cases[] = {
        {"3 boxes, 2 objects allowed",
         boxes(3),
         {},
         kCompressionNone,
         &objects,
         "it holds more objects than the 2 one document may hold."},
        {"40 boxes compressed, 1 KB inflated allowed",
         boxes(40),
         {},
         kCompressionZlib,
         &inflated,
         "its compressed parts inflate to more than the 1 KB one document may inflate."},
        {"400 boxes, 1 MB of memory allowed",
         boxes(400),
         {},
         kCompressionNone,
         &memory,
         "reading it takes more than the 1 MB of memory one document may take."},
        {"parts 3 deep, 2 allowed", nullptr, nested(3), kCompressionNone, &depth,
         "its compressed parts lie more than 2 deep, one inside another, the most one document "
         "may nest."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string past = "\" is past the bound of one document: ";
        std::filesystem::remove(folder_.Path("CASE.MZW"));
        if (c.build) {
            // Written whole, then saved again under the bound: Save refuses it with Open's text.
            TestFrame writer(NewDisk(folder_, "Untitled"));
            c.build(writer.FileDocument());
            writer.FrameFile()->SetCompressionKind(c.compression);
            QueueChosenFile(folder_.Path("CASE.MZW").c_str());
            ASSERT_EQ(SaveDocumentAs(writer, kSaveAsNew), 0);
            const K_ModelObject::ScopedReadLimits narrowed(*c.limits);
            ResetHeadlessAlerts();
            QueueChosenFile(folder_.Path("SAVED.MZW").c_str());
            EXPECT_EQ(SaveDocumentAs(writer, kSaveAsNew), 1);
            EXPECT_EQ(HeadlessAlertTexts(),
                      std::vector<std::string>{
                          "\"SAVED.MZW\" was not saved, as File > Open would refuse it.  "
                          "\"SAVED.MZW" +
                          past + c.reason});
            EXPECT_FALSE(folder_.Has("SAVED.MZW"));
        } else {
            folder_.Write("CASE.MZW", c.file);
        }
        const K_ModelObject::ScopedReadLimits narrowed(*c.limits);
        ResetHeadlessAlerts();
        TestFrame reader(NewDisk(folder_, "CASE.MZW"));
        std::int32_t code = 0;
        EXPECT_EQ(OpenDocumentByMode(reader, kOpenByName, &code), 1);
        EXPECT_EQ(code, kTransferPastBound);
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{"\"CASE.MZW" + past + c.reason});
        EXPECT_EQ(reader.FileDocument()->World()->ChildCount(), 0);
        EXPECT_EQ(reader.Title(), "Untitled");
        EXPECT_EQ(reader.FrameUntitled(), 1);
    }
}

namespace {

// `count` four-sided segmented domes of radius 10 apart on a grid, as the design view draws
// regular polygons.
std::vector<K_ObjectNode*> AddDomes(K_Document* document, std::int32_t count) {
    std::vector<K_ObjectNode*> domes;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* dome = NewSquareBox(document->Holder(), 7, 10, 0);
        dome->SetOutlineKind(3);
        dome->SetPrismForm(kFormSegmentedDome, 2);
        dome->SetLayer(document->LayerAt(0), 0);
        dome->Translate(Units(30 * (i % 100)), Units(30 * (i / 100)), 0);
        document->World()->AddChild(dome);
        domes.push_back(dome);
    }
    document->SetModified(1);
    return domes;
}

// One undo step giving every dome `count` sides (ActSides) or levels (ActSegments), as the
// design view's commands run it.
void RunCountStep(const std::vector<K_ObjectNode*>& domes, std::int16_t action,
                  std::int32_t count) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    ASSERT_NE(step, nullptr);
    static_cast<K_CountUndoRecord*>(step->MakeRecord(action))->SetCount(count);
    for (K_ObjectNode* dome : domes)
        step->AttachTargetToAll(dome, nullptr, 1);
    ASSERT_EQ(step->Run(), 0);
}

// What the read of the document holds at its most, metered with no bound.
std::int64_t MeteredRead(K_Document* document) {
    std::int32_t written = -1;
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return document->ReadWrite(s); }, &written);
    EXPECT_EQ(written, 0);
    auto* copy = new K_Document;
    EXPECT_EQ(copy->Init(), 0);
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.memoryBytes = std::int64_t{1} << 40;
    ReadBudget budget(limits);
    EXPECT_EQ(ReadBytes(bytes,
                        [&](K_Stream* s) {
                            const ReadBudgetScope scope(s, &budget);
                            return copy->ReadWrite(s);
                        }),
              0);
    copy->Free();
    return budget.MemoryPeakBytes();
}

}  // namespace

// Documents made with the program's own commands whose read takes more than the estimate that
// holds edits says: domes given more sides or levels in one step, boxes at one place (each
// touches every other), and tracing templates (no part of the estimate).  Saved with Save As
// over the document's own file, each is read back as File > Open reads it and refused with
// Open's reason; the file stays byte for byte, no other is left and the document stays as it
// is.  Each meets a bound just under what its read holds (a sixteenth under: the read metered here
// also relocates the templates, which a save's read-back leaves to Open), given to Open and to the
// growth alike: the measure passes it or not, Open judges.
TEST_F(DocumentFileTest, FormsOpenWouldRefuseAreKeptBySaveAsWithOpensReason) {
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    ASSERT_EQ(StartUndoStack(), 0);
    const struct {
        const char* what;
        std::function<void(K_Document*)> build;
    } forms[] = {
        {"300 domes given 32 sides",
         [](K_Document* d) { RunCountStep(AddDomes(d, 300), ActSides, 32); }},
        {"300 domes given 16 levels",
         [](K_Document* d) { RunCountStep(AddDomes(d, 300), ActSegments, 16); }},
        {"1,000 boxes at one place",
         [](K_Document* d) {
             for (std::int32_t i = 0; i < 1000; ++i) {
                 K_ObjectNode* box = NewSquareBox(d->Holder(), 10, 10, -10);
                 box->SetLayer(d->LayerAt(0), 0);
                 d->World()->AddChild(box);
             }
             d->SetModified(1);
         }},
        {"2,000 tracing templates",
         [](K_Document* d) {
             for (std::int32_t i = 0; i < 2000; ++i)
                 ASSERT_NE(d->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, "PLAN.BMP"),
                           nullptr);
             d->SetModified(1);
         }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        std::filesystem::remove(folder_.Path("HOUSE.MZW"));
        TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
        SaveHouse(frame);
        K_Document* document = frame.FileDocument();
        form.build(document);
        const std::int32_t objects = document->World()->ChildCount();
        const std::int64_t estimate = MeasureReadTake(document->World()).costBytes;
        const std::int64_t read = MeteredRead(document);
        std::printf("%s: estimate %lld KB, metered read %lld KB\n", form.what,
                    static_cast<long long>(estimate >> 10), static_cast<long long>(read >> 10));
        ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
        limits.memoryBytes = read - read / 16;
        ReadLimits growth = DocumentGrowthLimits();
        growth.costBytes = limits.memoryBytes;
        const K_ModelObject::ScopedReadLimits narrowed(limits);
        const ScopedDocumentGrowthLimits held(growth);
        ResetHeadlessAlerts();
        QueueChosenFile(folder_.Path("HOUSE.MZW").c_str());
        QueueHeadlessAlertAnswer(1);  // replace it
        EXPECT_EQ(SaveDocumentAs(frame, kSaveAsNew), 1);
        ASSERT_FALSE(HeadlessAlertTexts().empty());
        const std::string alert = HeadlessAlertTexts().back();
        EXPECT_EQ(alert.rfind("\"HOUSE.MZW\" was not saved, as File > Open would refuse it.  ", 0),
                  0u)
            << alert;
        EXPECT_NE(alert.find("\"HOUSE.MZW\" is past the bound of one document"), std::string::npos)
            << alert;
        EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
        EXPECT_EQ(TmpFiles(folder_), std::vector<std::string>{});
        EXPECT_EQ(frame.Title(), "HOUSE.MZW");
        EXPECT_EQ(document->IsModified(), 1);
        EXPECT_EQ(document->World()->ChildCount(), objects);
        ResetUndoStack();
    }
    RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
}

TEST_F(DocumentFileTest, MailSendsATemporaryCopyAndKeepsTheFrameAsItWas) {
    ResetHeadlessMail();
    GetHeadlessMail().folder = folder_.Folder();
    TestFrame titled(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(titled);
    TestFrame untitled(NewDisk(folder_, "Untitled"));
    const struct {
        TestFrame* frame;
        const char* name;
        std::int32_t untitled;
    } cases[] = {{&titled, "HOUSE.MZW", 0}, {&untitled, "Untitled.SYB", 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ResetHeadlessMail();
        GetHeadlessMail().folder = folder_.Folder();
        K_File* own = test.frame->FrameFile();
        const std::string title = test.frame->Title();
        AddBox(test.frame->FileDocument());
        EXPECT_EQ(SaveDocumentAs(*test.frame, kSaveMail), 0);
        const HeadlessMail& mail = GetHeadlessMail();
        ASSERT_EQ(mail.made.size(), 1u);
        ASSERT_EQ(mail.sent.size(), 1u);
        EXPECT_EQ(mail.sent[0].path, mail.made[0]);
        EXPECT_EQ(mail.sent[0].name, test.name);
        ASSERT_GT(mail.sent[0].bytes.size(), 8u);
        EXPECT_EQ(Bytes(mail.sent[0].bytes.begin(), mail.sent[0].bytes.begin() + 4),
                  (Bytes{'M', 'Z', 'W', ' '}));
        EXPECT_FALSE(std::filesystem::exists(mail.made[0]));
        EXPECT_EQ(mail.boxes, std::vector<std::string>{});
        // The frame is as it was: its file, title and flags; the document still has changes.
        EXPECT_EQ(test.frame->FrameFile(), own);
        EXPECT_EQ(test.frame->Title(), title);
        EXPECT_EQ(test.frame->FrameUntitled(), test.untitled);
        EXPECT_EQ(test.frame->FileDocument()->IsModified(), 1);
    }
    EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);  // SaveHouse's own
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});

    // No temporary file: nothing is written or sent.  A file that will not go: sent all the same.
    ResetHeadlessMail();
    GetHeadlessMail().failCreate = true;
    EXPECT_EQ(SaveDocumentAs(titled, kSaveMail), 1);
    EXPECT_EQ(GetHeadlessMail().boxes, std::vector<std::string>{kMailTempCreateFailure});
    EXPECT_TRUE(GetHeadlessMail().sent.empty());
    ResetHeadlessMail();
    GetHeadlessMail().folder = folder_.Folder();
    GetHeadlessMail().failDelete = true;
    EXPECT_EQ(SaveDocumentAs(titled, kSaveMail), 0);
    EXPECT_EQ(GetHeadlessMail().boxes, std::vector<std::string>{kMailTempDeleteFailure});
    EXPECT_EQ(GetHeadlessMail().sent.size(), 1u);
    EXPECT_EQ(titled.Title(), "HOUSE.MZW");
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
    ResetHeadlessMail();
}

TEST_F(DocumentFileTest, TheStrollwayOutputGoesToAChosenFileAndTheFrameKeepsItsOwn) {
    TestFrame frame(NewDisk(folder_, "HOUSE.MZW"));
    SaveHouse(frame);
    K_File* own = frame.FrameFile();
    AddBox(frame.FileDocument());
    QueueChosenFile(folder_.Path("WALK.SWY").c_str());
    EXPECT_EQ(SaveDocumentAs(frame, kSaveStrollway), 0);
    EXPECT_EQ(LastFileDialog().kind, FileDialogKind::kSave);
    EXPECT_EQ(LastFileDialog().filters, (std::vector<std::string>{"Strollway (*.SWY)", "*.SWY"}));
    EXPECT_EQ(LastFileDialog().title, "Save As");
    const Bytes walk = folder_.Read("WALK.SWY");
    ASSERT_GT(walk.size(), 4u);
    EXPECT_EQ(Bytes(walk.begin(), walk.begin() + 4), (Bytes{'M', 'Z', 'W', ' '}));
    EXPECT_EQ(folder_.Read("HOUSE.MZW"), house_);
    EXPECT_EQ(frame.FrameFile(), own);
    char path[kMaxPathLength];
    own->FullPathText(path);
    EXPECT_EQ(std::string(path), folder_.Path("HOUSE.MZW"));
    EXPECT_EQ(frame.Title(), "HOUSE.MZW");
    EXPECT_EQ(frame.FrameUntitled(), 0);
    EXPECT_EQ(frame.FileDocument()->IsModified(), 1);

    // A cancelled dialog writes nothing and says nothing.
    QueueDialogCancel();
    EXPECT_EQ(SaveDocumentAs(frame, kSaveStrollway), 1);
    EXPECT_EQ(frame.Title(), "HOUSE.MZW");
    EXPECT_EQ(frame.FrameFile(), own);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{});
}

TEST_F(DocumentFileTest, ALoadThatRunsOutOfMemorySaysSoAndLeavesAnEmptyUntitledDocument) {
    // Every allocation fails from the n-th on, for each n until the load no longer fails: each
    // failed load is a lack of memory, never a foreign or damaged file.
    folder_.Write("SMALL.MZW", Chunk("MZW ", Join({{'K', 'M', 'D', 'L'},
                                                   Chunk("VERS", Be32(0x01000000)),
                                                   Chunk("LAYR", Be16(0))})));
    std::int32_t failures = 0;
    for (std::int32_t after = 0; after < 100; ++after) {
        SCOPED_TRACE(after);
        ResetHeadlessAlerts();
        TestFrame reader(NewDisk(folder_, "SMALL.MZW"));
        reader.FrameFile()->SetKind(kOpenByName, "Open");
        std::int32_t code = 0;
        SetAllocationFailureAfter(after);
        const std::int32_t result = OpenDocumentByMode(reader, kOpenByName, &code);
        SetAllocationFailureAfter(-1);
        if (code == kTransferDone) break;
        ++failures;
        EXPECT_EQ(code, kTransferNoMemory);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(HeadlessAlertTexts(),
                  (std::vector<std::string>{"There was not enough memory to load \"SMALL.MZW.\""}));
        EXPECT_EQ(reader.Title(), "Untitled");
        EXPECT_EQ(reader.FrameUntitled(), 1);
        EXPECT_EQ(reader.FileDocument()->IsModified(), 0);
        if (HasFailure()) break;
    }
    EXPECT_GT(failures, 0);
}

// A document past the bound of one read is refused for its size, with the bound, not as a lack
// of the machine's memory; nothing of what the read made before it stopped is held (nothing of
// it can be saved), and the frame is left untitled, as after a failed load.  Here under a bound
// of 2 MB, which a document of 1,000 boxes passes halfway through its world.
TEST_F(DocumentFileTest, ADocumentPastTheBoundIsRefusedWithTheBoundAndNothingOfItIsHeld) {
    TestFrame writer(NewDisk(folder_, "Untitled"));
    for (std::int32_t i = 0; i < 1000; ++i)
        AddBox(writer.FileDocument());
    QueueChosenFile(folder_.Path("BIG.MZW").c_str());
    ASSERT_EQ(SaveDocumentAs(writer, kSaveAsNew), 0);
    ResetHeadlessAlerts();
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.memoryBytes = 2 << 20;
    const K_ModelObject::ScopedReadLimits narrowed(limits);
    TestFrame reader(NewDisk(folder_, "BIG.MZW"));
    std::int32_t code = 0;
    EXPECT_EQ(OpenDocumentByMode(reader, kOpenByName, &code), 1);
    EXPECT_EQ(code, kTransferPastBound);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0],
              "\"BIG.MZW\" is past the bound of one document: reading it takes more than the 2 MB "
              "of memory one document may take.");
    EXPECT_EQ(LastMemoryRefusal().mostBytes, 2 << 20);
    EXPECT_GT(LastMemoryRefusal().refusedAtBytes, 2 << 20);
    EXPECT_EQ(reader.FileDocument()->World()->ChildCount(), 0);
    EXPECT_EQ(reader.Title(), "Untitled");
    EXPECT_EQ(reader.FrameUntitled(), 1);
    EXPECT_EQ(reader.FileDocument()->IsModified(), 0);
}

// A file refused at a bound of what a part of it may hold says which part passed it: the load
// alert names the part and its bound (a chunk past its share, a container past its number), and
// nothing of the file is held.  A body of 17 MB that inflates from a few kilobytes.
TEST_F(DocumentFileTest, ARefusalAtAPartsBoundNamesThePart) {
    const auto document = [](const Bytes& head, std::int64_t megabytes) {
        return Chunk("MZW ",
                     Join({{'K', 'M', 'D', 'L'},
                           Chunk("VERS", Be32(0x02000000)),
                           Chunk("CMPR", Join({Chunk("ZLIB", {}),
                                               Chunk("CMPD", inflation_bombs::ZlibOfSparseBytes(
                                                                 megabytes, 1000, head))}))}));
    };
    const auto header = [](const char* tag, std::int64_t length) {
        return Join({Bytes(tag, tag + 4), Be32(length)});
    };
    constexpr std::int64_t kBody = std::int64_t{17} << 20;
    const struct {
        const char* what;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"tracing templates", document(header("TRAC", kBody), 17),
         "Its tracing templates take more than the 16 MB that File > Open reads of them."},
        {"layers", document(header("LAYR", kBody), 17),
         "Its layers take more than the 16 MB that File > Open reads of them."},
        {"two worlds",
         document(Join({Chunk("ROOT", Chunk("PRSM", {})), header("ROOT", kBody - 16)}), 17),
         "It holds more worlds than the 1 that File > Open reads."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.Write("PARTS.MZW", c.file);
        ResetHeadlessAlerts();
        TestFrame reader(NewDisk(folder_, "PARTS.MZW"));
        std::int32_t code = 0;
        EXPECT_EQ(OpenDocumentByMode(reader, kOpenByName, &code), 1);
        EXPECT_EQ(code, kTransferError);
        EXPECT_EQ(HeadlessAlertTexts(),
                  std::vector<std::string>{std::string("Error in loading file \"PARTS.MZW.\"  ") +
                                           c.reason});
        EXPECT_EQ(reader.FileDocument()->World()->ChildCount(), 0);
        EXPECT_EQ(reader.Title(), "Untitled");
    }
}

TEST_F(DocumentFileTest, TheQuakeImportAsksForAMapAndLeavesAnUntitledNativeDocument) {
    // The frame's file as a new frame makes it for the import.
    const auto mapFrame = [] {
        auto* disk = new TestDisk;
        disk->Init(kFileOpen, FourCC("MAP\0"), FourCC("    "), "Map files (*.map)|*.map|",
                   "Import Quake Map File");
        return disk;
    };
    TestFrame cancelled(mapFrame());
    QueueDialogCancel();
    EXPECT_EQ(OpenDocumentByMode(cancelled, kOpenQuakeMap), 1);
    EXPECT_EQ(LastFileDialog().kind, FileDialogKind::kOpen);
    EXPECT_EQ(LastFileDialog().title, "Import Quake Map File");
    EXPECT_NE(std::find(LastFileDialog().filters.begin(), LastFileDialog().filters.end(),
                        "Map files (*.map)"),
              LastFileDialog().filters.end());
    EXPECT_TRUE(cancelled.imported.empty());
    EXPECT_EQ(cancelled.Title(), "Untitled");

    folder_.Write("E1M1.MAP", {'{', '}'});
    TestFrame frame(mapFrame());
    QueueChosenFile(folder_.Path("E1M1.MAP").c_str());
    EXPECT_EQ(OpenDocumentByMode(frame, kOpenQuakeMap), 0);
    EXPECT_EQ(frame.imported, std::vector<std::string>{folder_.Path("E1M1.MAP")});
    EXPECT_EQ(frame.FrameFile()->TypeCode(), kDocumentFileType);
    EXPECT_EQ(frame.Title(), "E1M1.MZW");
    EXPECT_EQ(frame.FrameUntitled(), 1);
    // Its first Save asks for a native file name.
    AddBox(frame.FileDocument());
    QueueChosenFile(folder_.Path("E1M1.MZW").c_str());
    EXPECT_EQ(SaveDocumentAs(frame, kSaveOver), 0);
    EXPECT_EQ(LastFileDialog().kind, FileDialogKind::kSave);
    EXPECT_EQ(LastFileDialog().filters, (std::vector<std::string>{"Mazewright (*.MZW)", "*.MZW"}));
    EXPECT_TRUE(folder_.Has("E1M1.MZW"));
    EXPECT_EQ(folder_.Read("E1M1.MAP"), (Bytes{'{', '}'}));
}

}  // namespace
