/*
 * Checks how a file gets its folder, name, extension and type from a choice, with queued answers
 * standing in for the user. A test queues paths, button presses and alert answers before it calls
 * Choose(), which takes them in order. An empty queue counts as the user cancelling the dialog or
 * answering "No" to the alert. LastFileDialog() then tells what the latest dialog was asked to
 * show, and HeadlessAlertTexts() which questions were put. The kind given to MakeFile decides
 * whether there is a dialog at all.
 */
#include "core/choose_file.h"

#include <gtest/gtest.h>

#include "core/cursor.h"
#include "core/four_char_code.h"
#include "file_test_support.h"
#include "name_holders.h"

using namespace file_test;
using namespace name_holders;

namespace {

using ChooseFile = FileTest;

// A filter is a row of description and pattern pairs, each part ended by a bar.
constexpr char kDocumentFilter[] = "Mazewright (*.MZW)|*.MZW|";
// The last pair matches everything, so that the open dialog test can show that it stays out of the
// combined entry.
constexpr char kTwoTypes[] = "A files (*.A)|*.A|B files (*.B)|*.B|All Files (*.*)|*.*|";

// GetName fills a buffer of the caller's, which must have room for kFileNameLength characters.
std::string NameOf(const K_File& file) {
    char name[kFileNameLength];
    file.GetName(name);
    return name;
}

}  // namespace

TEST_F(ChooseFile, AKindOneFileShowsTheSaveDialogOnlyUntilItIsUsed) {
    TempFolder folder;
    FilePtr file = MakeFile(kFileSaveOnce, FourCC("MZW\0"), kDocumentFilter, "Save Document");
    QueueChosenFile(folder.Path("house.mzw").c_str());
    ASSERT_EQ(file->Choose(), kChooseOk);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(CurrentCursorId(), 0);  // the arrow over the dialog
    EXPECT_EQ(file->Kind(), kFileSaveOnce);
    // Opening and closing is what makes the file a used one. Nothing is queued for the next
    // Choose(), so a second dialog would come back as cancelled.
    ASSERT_EQ(file->Open(), 0);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(file->Choose(), kChooseOk);  // no dialog: it saves where it saved before
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);

    FilePtr reader = MakeFile(kFileOpenOnce, FourCC("MZW\0"), kDocumentFilter, "Open");
    QueueChosenFile(folder.Path("house.mzw").c_str());
    ASSERT_EQ(reader->Choose(), kChooseOk);
    ASSERT_EQ(reader->Open(), 0);
    reader->Close();
    EXPECT_EQ(reader->Choose(), kChooseOk);  // only the existence check now
    EXPECT_EQ(HeadlessFileDialogsShown(), 2);
    // A reader that skips its dialog still looks for the file, so removing it turns the same call
    // from kChooseOk into kChooseMissing.
    std::filesystem::remove(folder.Path("house.mzw"));
    EXPECT_EQ(reader->Choose(), kChooseMissing);
}

TEST_F(ChooseFile, TheSaveDialogOffersTheFirstFilterAndProposesTheName) {
    TempFolder folder;
    FilePtr file = MakeFile(kFileSave, FourCC("MZW\0"), kDocumentFilter, "Save As");
    // A second type that the save dialog must leave out: only the first pair is expected among its
    // filters.
    file->AddFilter(FourCC("SLB\0"), "Library (*.SLB)|*.SLB|");
    file->SetFolder(folder.Folder().c_str());
    EXPECT_EQ(file->Choose(), kChooseCancelled);  // nothing queued: the user cancelled
    const FileDialogRecord& dialog = LastFileDialog();
    EXPECT_EQ(dialog.kind, FileDialogKind::kSave);
    EXPECT_EQ(dialog.filters, (std::vector<std::string>{"Mazewright (*.MZW)", "*.MZW"}));
    EXPECT_EQ(dialog.fileName, "*.MZW");
    EXPECT_EQ(dialog.title, "Save As");
    EXPECT_EQ(dialog.initialFolder, folder.Folder());
    EXPECT_EQ(dialog.defaultExtension, "MZW");
    EXPECT_EQ(dialog.flags, 0x89824u);  // the dialog's own overwrite prompt off
    EXPECT_EQ(dialog.hook, FileDialogHook::kCenter);
    EXPECT_STREQ(file->Folder(), folder.Folder().c_str());  // cancelling keeps everything
    EXPECT_EQ(NameOf(*file), "");

    // With a name set, the proposal is the name with the extension, "house.MZW", in place of the
    // pattern "*.MZW".
    file->SetName("house");
    gExplorerDialogs = 0;
    file->Choose();
    EXPECT_EQ(LastFileDialog().fileName, "house.MZW");
    // The two styles differ in one bit here: 0x89824 less 0x80000 is 0x9824.
    EXPECT_EQ(LastFileDialog().flags, 0x9824u);
}

TEST_F(ChooseFile, AQuakeMapIsSavedUnderAnEightThreeName) {
    FilePtr map = MakeFile(kFileSave, FourCC("MAP\0"), "Quake Map (*.MAP)|*.MAP|", "Export");
    // The spaces go first, which gives "MyBigLevel", and the cut to eight characters then leaves
    // "MyBigLev". The extension keeps the filter's capitals although the type code is in small
    // letters.
    map->SetName("My Big Level");
    map->SetTypeCode(FourCC("map\0"));  // the extension "map", default extension "map"
    map->Choose();
    EXPECT_EQ(LastFileDialog().fileName, "MyBigLev.MAP");
    EXPECT_EQ(LastFileDialog().fileTitle, "MyBigLev.MAP");
    // One bit goes on and the explorer bit goes off, even though explorer dialogs are in use: the
    // result is 0x49824.
    EXPECT_EQ(LastFileDialog().flags, (0x89824u | 0x40000u) & ~0x80000u);

    // Without a name there is nothing to shorten, and the pattern is proposed as for other types.
    FilePtr unnamed = MakeFile(kFileSave, FourCC("MAP\0"), "Quake Map (*.MAP)|*.MAP|", "Export");
    unnamed->Choose();
    EXPECT_EQ(LastFileDialog().fileName, "*.MAP");
}

TEST_F(ChooseFile, AnExistingFileIsChosenForSavingOnlyAfterTheUserAgreesToReplaceIt) {
    TempFolder folder;
    folder.Write("keep.map", {1, 2, 3});
    const std::string kept = folder.Path("keep.map");
    const std::string question = "\"keep.map\" already exists.\nDo you want to replace it?";
    FilePtr map = MakeFile(kFileSave, FourCC("MAP\0"), "Quake Map (*.MAP)|*.MAP|", "Export");

    // "No" shows the dialog again in the chosen folder with the chosen name; cancelling it
    // keeps the file object as it was.
    QueueChosenFile(kept.c_str());
    // 0 is "No" and 1 is "Yes". After the "No" the path queue is empty, so the dialog shown again
    // is cancelled: two dialogs, one question.
    QueueHeadlessAlertAnswer(0);
    EXPECT_EQ(map->Choose(), kChooseCancelled);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{question});
    EXPECT_EQ(HeadlessFileDialogsShown(), 2);
    EXPECT_EQ(LastFileDialog().fileName, "keep.map");
    EXPECT_EQ(LastFileDialog().initialFolder, folder.Folder());
    EXPECT_EQ(NameOf(*map), "");

    // Return alone answers "No"; another name in the dialog shown again is taken unasked.
    ResetHeadlessAlerts();
    QueueChosenFile(kept.c_str());
    // Two paths and no alert answer: the first path raises the question, and the second is used up
    // by the dialog that follows the unanswered alert.
    QueueChosenFile(folder.Path("new.map").c_str());
    EXPECT_EQ(map->Choose(), kChooseOk);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{question});
    EXPECT_EQ(NameOf(*map), "new");

    // "Yes" takes the existing file, once asked.
    ResetHeadlessAlerts();
    // Clears the count of dialogs too, so that the 1 expected below stands for this choice alone.
    ResetHeadlessFileDialogs();
    QueueChosenFile(kept.c_str());
    QueueHeadlessAlertAnswer(1);
    EXPECT_EQ(map->Choose(), kChooseOk);
    EXPECT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(NameOf(*map), "keep");
    EXPECT_EQ(folder.Read("keep.map"), (Bytes{1, 2, 3}));  // choosing writes nothing

    // Opening an existing file asks nothing.
    ResetHeadlessAlerts();
    FilePtr reader = MakeFile(kFileOpen, FourCC("MAP\0"), "Quake Map (*.MAP)|*.MAP|", "Open");
    QueueChosenFile(kept.c_str());
    EXPECT_EQ(reader->Choose(), kChooseOk);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

// Whatever holds the chosen name is asked about, and looked at without an open: a folder (which
// some systems will not open for reading), a link that leads nowhere, a pipe (an open for
// reading would wait on it for ever).
TEST_F(ChooseFile, ANameThatAnythingHoldsIsAskedAboutBeforeItIsChosen) {
    for (const Holder holder : Holders()) {
        SCOPED_TRACE(HolderName(holder));
        TempFolder folder;
        Hold(folder.Path("held.map"), holder);
        // Each holder starts with no alerts recorded, so the list below holds this round's
        // question and nothing else.
        ResetHeadlessAlerts();
        FilePtr map = MakeFile(kFileSave, FourCC("MAP\0"), "Quake Map (*.MAP)|*.MAP|", "Export");
        QueueChosenFile(folder.Path("held.map").c_str());
        EXPECT_EQ(map->Choose(), kChooseCancelled);  // "No", then the dialog cancelled
        EXPECT_EQ(HeadlessAlertTexts(),
                  std::vector<std::string>{"\"held.map\" already exists.\nDo you want to "
                                           "replace it?"});
        // Asking must leave the holder as it was: not opened for writing, replaced or removed.
        ExpectHeld(folder.Path("held.map"), holder);
    }
}

TEST_F(ChooseFile, TheOpenDialogListsEverySupportedTypeFirst) {
    // A type code is four characters, so a one-letter extension is filled up with zeros.
    FilePtr several = MakeFile(kFileOpen, FourCC("A\0\0\0"), kTwoTypes, "Open");
    several->Choose();
    EXPECT_EQ(LastFileDialog().kind, FileDialogKind::kOpen);
    // The combined entry joins the patterns of the named types, "*.A" and "*.B", and leaves "*.*"
    // out, since that would make it match everything. The single type further down gets no
    // combined entry, as it would only repeat that type.
    EXPECT_EQ(LastFileDialog().filters,
              (std::vector<std::string>{"All Supported File Types", "*.A;*.B", "A files (*.A)",
                                        "*.A", "B files (*.B)", "*.B", "All Files (*.*)", "*.*"}));
    EXPECT_EQ(LastFileDialog().fileName, "*.A;*.B");
    EXPECT_EQ(LastFileDialog().flags, 0x81820u);

    FilePtr one = MakeFile(kFileOpen, FourCC("MZW\0"), kDocumentFilter, "Open");
    one->Choose();
    EXPECT_EQ(LastFileDialog().filters, (std::vector<std::string>{"Mazewright (*.MZW)", "*.MZW"}));
    EXPECT_EQ(LastFileDialog().fileName, "*.MZW");
}

TEST_F(ChooseFile, TheNewButtonEndsTheOpenDialogWithANewFileRequested) {
    const struct {
        int explorer;
        FileDialogHook hook;
        std::uint32_t flags;
    } styles[] = {{1, FileDialogHook::kNewLibraryTemplate, 0x50081C64u},
                  {0, FileDialogHook::kNewButton, 0x1820u}};
    for (const auto& style : styles) {
        // The new button is added in a different way for each dialog style, so hook and flags are
        // expected per style while the outcome is the same.
        gExplorerDialogs = static_cast<std::int16_t>(style.explorer);
        FilePtr library = MakeFile(kFileOpen | kFileNewRequestedBit, FourCC("SLB\0"),
                                   "Library (*.SLB)|*.SLB|", "Open Library");
        QueueNewButton();
        // The result is the same as for a plain cancel, so a caller has to look at NewRequested()
        // to see what the user wanted.
        EXPECT_EQ(library->Choose(), kChooseCancelled);
        EXPECT_EQ(library->NewRequested(), 1);
        EXPECT_EQ(LastFileDialog().hook, style.hook);
        EXPECT_EQ(LastFileDialog().flags, style.flags);

        // The same file object is used again: a plain cancel must clear the request that the new
        // button left behind.
        QueueDialogCancel();
        EXPECT_EQ(library->Choose(), kChooseCancelled);
        EXPECT_EQ(library->NewRequested(), 0);
    }
}

TEST_F(ChooseFile, TheChosenPathBecomesFolderNameAndExtension) {
    TempFolder folder;
    // "Dotted." and "Dotted" are one file on Windows, two elsewhere.
    for (const char* name : {"My Level.mzw", "Level", "x.jpeg", "Dotted.", "Dotted"}) {
        // The files have to exist, because opening one that does not is answered with
        // kChooseMissing. Choosing writes nothing, so the same files serve both the saving and the
        // opening round.
        folder.Write(name, {1});
    }
    const struct {
        const char* chosen;
        const char* name;
        const char* extension;
    } cases[] = {
        {"My Level.mzw", "My Level", "mzw"},
        {"Level", "Level", ""},    // a name without extension keeps its last letter
        {"x.jpeg", "x.jpeg", ""},  // an extension is at most three letters
        {"Dotted.", "Dotted", ""},
    };
    for (const bool saving : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.chosen) + (saving ? " saved" : " opened"));
            FilePtr file = MakeFile(saving ? kFileSave : kFileOpen, 0, kDocumentFilter, "Choose");
            QueueChosenFile(folder.Path(c.chosen).c_str());
            // Every file is there already, so each save raises the replace question. Left
            // unanswered it would count as "No" and the choice would end as cancelled.
            if (saving) QueueHeadlessAlertAnswer(1);  // "Yes": replace the file
            ASSERT_EQ(file->Choose(), kChooseOk);
            EXPECT_STREQ(file->Folder(), folder.Folder().c_str());
            EXPECT_EQ(NameOf(*file), c.name);
            EXPECT_STREQ(file->Extension(), c.extension);
            EXPECT_EQ(file->HasExtension(), c.extension[0] != '\0');
            // The scratch name keeps the chosen name whole, with its extension or its final dot,
            // where the name itself has lost them.
            EXPECT_STREQ(file->ScratchName(), c.chosen);
        }
    }

    FilePtr opened = MakeFile(kFileOpen, 0, kDocumentFilter, "Open");
    QueueChosenFile(folder.Path("My Level.mzw").c_str());
    ASSERT_EQ(opened->Choose(), kChooseOk);
    // The file was made with type code 0, so this value can only come from the path; "mzw" is
    // turned into capitals on the way.
    EXPECT_EQ(opened->TypeCode(), FourCC("MZW\0"));  // taken from the extension
    EXPECT_EQ(opened->UntitledFlag(), 0);

    // The same object is asked again, and its earlier success does not count: the new path is
    // looked up and not found.
    QueueChosenFile(folder.Path("gone.mzw").c_str());
    EXPECT_EQ(opened->Choose(), kChooseMissing);
}

TEST_F(ChooseFile, DirectKindsOnlyCheckThatTheFileExists) {
    TempFolder folder;
    folder.Write("torvex.wad", {1});
    // These kinds need a file that is there already, and a successful choice also sets the type
    // code from the name's extension.
    for (const std::int32_t kind : {kFileExisting, kFileExisting10, kFileDirect}) {
        FilePtr file = FileIn(folder, "torvex.wad", kind);
        EXPECT_EQ(file->Choose(), kChooseOk);
        EXPECT_EQ(file->TypeCode(), FourCC("WAD\0"));
        FilePtr missing = FileIn(folder, "other.wad", kind);
        EXPECT_EQ(missing->Choose(), kChooseMissing);
    }
    // For these kinds a file that does not exist yet is no obstacle, so the same missing name is
    // accepted.
    for (const std::int32_t kind : {kFileWrite, kFileNoDialog7, kFileNoDialog8, kFileWriteDirect}) {
        FilePtr missing = FileIn(folder, "other.wad", kind);
        EXPECT_EQ(missing->Choose(), kChooseOk);
    }
    FilePtr unnamed = MakeFile(kFileDirect, FourCC("WAD\0"));
    // A type code alone names no file, so this counts as missing and not as a reason to ask the
    // user.
    EXPECT_EQ(unnamed->Choose(), kChooseMissing);
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);

    SetHeadlessModulePath(folder.Path("MZW.exe").c_str());
    folder.Write("MZW.exe", {1});
    // Neither name nor type is given here: ChooseProgramFile takes both from the module path set
    // above.
    FilePtr program = MakeFile(kFileDirect);
    EXPECT_EQ(program->ChooseProgramFile(), kChooseOk);
    EXPECT_EQ(NameOf(*program), "MZW");
    EXPECT_EQ(program->TypeCode(), FourCC("EXE\0"));
}

// The origin is the screen's edge plus half the room left over. Across, the first case gives 100 +
// (800 - 400) / 2 = 300. Halves round down, not toward zero: (100 - 301) / 2 is -100.5 and becomes
// -101, where plain integer division would give -100. The last case starts from a negative edge:
// -800 + (800 - 400) / 2 = -600.
TEST(DialogPlacement, DialogsSitInTheMiddleOfTheUsableScreen) {
    const struct {
        std::int32_t left, top, right, bottom, width, height, x, y;
    } cases[] = {
        {100, 0, 900, 600, 400, 300, 300, 150},
        {0, 30, 101, 131, 50, 50, 25, 55},       // odd room: rounded down
        {0, 0, 100, 100, 301, 101, -101, -1},    // larger than the screen: toward minus
        {-800, 0, 0, 600, 400, 200, -600, 200},  // a screen left of the main one
    };
    for (const auto& c : cases) {
        const DialogOrigin origin =
            CenteredDialogOrigin(c.left, c.top, c.right, c.bottom, c.width, c.height);
        EXPECT_EQ(origin.x, c.x);
        EXPECT_EQ(origin.y, c.y);
    }
}
