// Adding textures from files: WAD2 textures picked in the (headless) "Select textures" dialog,
// the name-conflict answers, the file types that add nothing, damaged and missing files, the
// default texture file of Add Textures and the texture tables of documents and libraries.
#include "textures/texture_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/file_system_headless.h"
#include "core/progress.h"
#include "core/stream.h"
#include "stream_test_support.h"
#include "textures/select_textures_headless.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "textures/wad2_texture_file.h"
#include "textures_test_support.h"
#include "ui/alert_headless.h"
#include "ui/progress_headless.h"

namespace {

namespace fs = std::filesystem;

// The alert that follows a failed file in AddTextureFiles. It comes after the reader's own alert,
// so the tests look for it last.
constexpr char kLoadFailed[] = "Couldn't load all the textures.  Memory may be low.";

// The records the hook reported, in order. The hook is a plain function, so the list has to be
// global, and SetUp clears it for each test.
std::vector<TextureRecord*> gListed;
void RecordListed(K_Object*, TextureRecord* record) {
    gListed.push_back(record);
}

// Gives each test a fresh manager, an empty list and a temporary folder with two WAD2 files. Both
// files hold a texture named "stone", which is what brings up the name conflict.
class TextureImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTextureManager = new TextureManager;
        ASSERT_EQ(gTextureManager->Init(), 0);
        ASSERT_EQ(list_.Init(), 0);
        list_.SetOwner(&scene_);
        gTextureTransferEndedHook = RecordListed;
        gListed.clear();
        // Alerts and queued dialog answers are shared by the whole process; one left by an earlier
        // test would answer a question of this one.
        ResetHeadlessAlerts();
        ResetHeadlessSelectTextures();
        folder_ = fs::temp_directory_path() /
                  ("mzw-texture-import-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder_);
        // Stored out of sorted order, so the dialog's list shows whether the names were sorted.
        Write("first.wad",
              BuildWad2File({TestMipTexture("stone", 16, 16), TestMipTexture("*water", 32, 16),
                             TestMipTexture("brick", 16, 32)}));
        Write("second.wad",
              BuildWad2File({TestMipTexture("stone", 32, 32), TestMipTexture("metal", 16, 16)}));
    }
    void TearDown() override {
        // Unhooked first, so nothing in the teardown can add to gListed.
        gTextureTransferEndedHook = nullptr;
        // The records go before the manager, because they use the items it keeps.
        list_.DisposeAll();
        gTextureManager->Dispose();
        // Some tests move the module path, so it is put back for whatever runs next.
        SetHeadlessModulePath("MZW.exe");
        std::error_code error;
        // The form with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail the test.
        fs::remove_all(folder_, error);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    K_Path PathOf(const std::string& name) const {
        K_Path path;
        path.SetText((folder_ / name).string().c_str());
        return path;
    }
    std::int32_t Import(const std::string& name) { return list_.AddTextureFile(PathOf(name)); }
    // The files through AddTextureFiles, as Add Textures hands them over.
    std::int32_t ImportAll(const std::vector<std::string>& names) {
        // Holds the paths by value, at sizeof(K_Path) each, since the local path is gone after
        // each round. The array belongs to this helper and is destroyed once the import is over.
        K_Array* paths = NewArray(0, sizeof(K_Path), 8);
        for (const std::string& name : names) {
            const K_Path path = PathOf(name);
            paths->Append(&path);
        }
        const std::int32_t result = list_.AddTextureFiles(*paths);
        paths->Destroy();
        return result;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < list_.Count(); ++i)
            names.emplace_back(list_.RecordAt(i)->Name());
        return names;
    }
    // Only the last part of the path, so tests can compare it without knowing the temporary
    // folder.
    std::string FileOf(const TextureRecord* record) const {
        K_Path path;
        record->GetFilePath(&path);
        return fs::path(path.text).filename().string();
    }

    K_Object scene_;
    K_TextureList list_;
    fs::path folder_;
};

TEST_F(TextureImportTest, PicksTexturesOfAWad2FileInTheSortedOrder) {
    // Picks are indexes into the sorted list: 2 is "*water" and 0 is "brick", which leaves out
    // "stone". They are queued before the import, as the headless dialog has nobody to ask when it
    // opens.
    QueueSelectTexturesPick({2, 0});
    EXPECT_EQ(Import("first.wad"), 0);
    // '*' is passed over in the order; the picked come back in the list's order.
    EXPECT_EQ(LastSelectTexturesNames(), (std::vector<std::string>{"brick", "stone", "*water"}));
    ASSERT_EQ(Names(), (std::vector<std::string>{"brick", "*water"}));
    // The hook must hear of the new records in the order in which the list holds them.
    EXPECT_EQ(gListed, (std::vector<TextureRecord*>{list_.RecordAt(0), list_.RecordAt(1)}));
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list_.RecordAt(i)->holdCount, 1);
        EXPECT_EQ(FileOf(list_.RecordAt(i)), "first.wad");
    }
    char size[kSizeTextSize];
    // Record 1 is "*water", made 32 wide and 16 high.
    list_.RecordAt(1)->GetSizeText(size);
    EXPECT_STREQ(size, "32h x 16v");
    EXPECT_EQ(HeadlessProgress().title, "Torvex Mazewright");
    EXPECT_EQ(HeadlessProgress().text1, "Adding WAD2 textures from \"first.wad\"...");
    EXPECT_EQ(HeadlessProgress().mode, -1);  // closed again
    EXPECT_EQ(gTextureImportChoice.importDepth, 0);

    // OK with nothing picked and Cancel add nothing, and neither is a failure.
    QueueSelectTexturesPick({});
    QueueSelectTexturesCancel();
    // The two files use up the two queued answers, the empty pick first and then Cancel.
    EXPECT_EQ(ImportAll({"second.wad", "second.wad"}), 0);
    // One dialog for first.wad and two for the passes over second.wad.
    EXPECT_EQ(HeadlessSelectTexturesShown(), 3);
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

TEST_F(TextureImportTest, AnImportInsideAnotherProgressWindowLeavesItToItsOwner) {
    // Opened before the import, so the import finds a progress window that isn't its own.
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressTitle("Loading galleries");
    SetProgressMaximum(7);
    SetProgressValue(3);
    QueueSelectTexturesPick({0});
    EXPECT_EQ(Import("second.wad"), 0);
    EXPECT_EQ(list_.Count(), 1);
    // The window is still open, with its owner's title and maximum. Only the text line was changed
    // by the import.
    EXPECT_EQ(HeadlessProgress().mode, kProgressCancel);
    EXPECT_EQ(HeadlessProgress().title, "Loading galleries");
    EXPECT_EQ(HeadlessProgress().text1, "Adding WAD2 textures from \"second.wad\"...");
    EXPECT_EQ(GetProgressMaximum(), 7);
    // The test opened the window, so the test closes it.
    CloseProgress();
}

TEST_F(TextureImportTest, ATakenNameIsUsedNewKeptOrRenamedAsAnswered) {
    struct Case {
        // 1 uses the new texture, 2 keeps the old one and 3 adds the new one under another name.
        std::int32_t answer;
        std::vector<std::string> names;
        std::string stoneFile;  // the file of the record first named "stone"
        // Counts the hook's call for the first import too. That call is cleared away before the
        // second import, so the check below takes off one: a rename reports one new record, the
        // other answers none.
        std::size_t listed;
    };
    const Case cases[] = {
        {1, {"stone"}, "second.wad", 1},
        {2, {"stone"}, "first.wad", 1},
        {3, {"stone", "stone 2"}, "first.wad", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The sorted names are "brick", "stone" and "*water", so 1 is "stone".
        QueueSelectTexturesPick({1});
        ASSERT_EQ(Import("first.wad"), 0);
        TextureRecord* stone = list_.RecordAt(0);
        int user = 0;
        // The address of a local stands for a user of the texture. Adding it loads the item, which
        // is why the load count is 1 below.
        ASSERT_EQ(stone->AddObjectUser(&user), 0);
        // Kept so the item can be compared after the answer, which may give the record another
        // one.
        K_TextureItem* oldItem = stone->Item();
        ASSERT_EQ(oldItem->loadCount, 1);
        gListed.clear();
        ResetHeadlessAlerts();

        QueueSelectTexturesPick({1});  // "stone" of second.wad
        QueueHeadlessAlertAnswer(c.answer);
        EXPECT_EQ(Import("second.wad"), 0);
        ASSERT_EQ(HeadlessAlertTexts(),
                  (std::vector<std::string>{
                      "Texture \"stone\" already exists in this model. Use the old or new "
                      "texture?"}));
        EXPECT_EQ(Names(), c.names);
        // The first record keeps its place and address whatever the answer. Use New changes only
        // what the record holds, so pointers to it stay good.
        EXPECT_EQ(list_.RecordAt(0), stone);
        EXPECT_EQ(FileOf(stone), c.stoneFile);
        EXPECT_EQ(gListed.size(), c.listed - 1);
        if (c.names.size() > 1) {
            EXPECT_EQ(FileOf(list_.RecordAt(1)), "second.wad");
        }
        // The user's hold moved with Use New; the old image was let go.
        EXPECT_EQ(stone->Item()->loadCount, 1);
        // True only after Use New; with the other answers the record keeps its item, whose count
        // was checked just above.
        if (stone->Item() != oldItem) {
            EXPECT_EQ(oldItem->loadCount, 0);
            EXPECT_EQ(oldItem->GetImage(0), nullptr);
        }
        // The user has to leave before the records are disposed of and before the local it points
        // to ends.
        stone->RemoveObjectUser(&user);
        list_.DisposeAll();
    }
}

TEST_F(TextureImportTest, AllAnswersHoldForTheirTransferButNeverForTheNextFile) {
    // Takes all three textures, so that "stone" and "brick" both meet a taken name below.
    QueueSelectTexturesPick({0, 1, 2});
    ASSERT_EQ(Import("first.wad"), 0);
    const K_Path second = PathOf("second.wad");

    // Inside a transfer the question has six answers; "Use All Old" answers the rest of it.
    gTextureManager->BeginDocument(nullptr, &list_);
    // Only one answer is queued for the two conflicts that follow, so the second has to be settled
    // by the first.
    QueueHeadlessAlertAnswer(5);
    TextureRecord* added = nullptr;
    EXPECT_EQ(list_.AddTexture("stone", second, &added), 0);
    // With the old texture kept, AddTexture hands back the record already in the list, and the
    // caller can go on with it as if it had been added.
    EXPECT_EQ(added, list_.FindByName("stone"));
    EXPECT_EQ(list_.AddTexture("brick", second, &added), 0);
    EXPECT_EQ(added, list_.FindByName("brick"));
    // Two taken names but a single question.
    EXPECT_EQ(HeadlessAlertTexts().size(), 1u);

    // The next file starts afresh: asked again, and answered Rename New.
    QueueSelectTexturesPick({1});
    QueueHeadlessAlertAnswer(3);
    EXPECT_EQ(Import("second.wad"), 0);
    // The alerts are not reset in between, so the second one is the question for this file.
    EXPECT_EQ(HeadlessAlertTexts().size(), 2u);
    EXPECT_NE(list_.FindByName("stone 2"), nullptr);
    EXPECT_EQ(gTextureImportChoice.multiFile, 0);
    // The standing answer from the transfer is gone after the file, although the transfer is still
    // open.
    EXPECT_EQ(gTextureImportChoice.useAllOld, 0);
    gTextureManager->EndDocument(nullptr);
}

TEST_F(TextureImportTest, OtherFileTypesAddNothingAndAreNoFailure) {
    // The contents are a sound WAD2 file, so it is the extension that decides that nothing is
    // added.
    Write("house.MZW", BuildWad2File({TestMipTexture("stone", 16, 16)}));
    Write("notes.txt", {'h', 'i'});
    Write("clip.mov", {0, 0});
    // A result of 0 for the four names together shows that none of them stops the run, not even
    // one without an extension.
    EXPECT_EQ(ImportAll({"house.MZW", "notes.txt", "clip.mov", "no extension"}), 0);
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(HeadlessSelectTexturesShown(), 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

TEST_F(TextureImportTest, ADamagedOrMissingFileStopsTheFilesWithTheAlert) {
    // A full 12-byte header with no entries and its directory at offset 12. Only the last letter
    // of the mark is wrong, so nothing else can be the cause of the refusal.
    Write("bad.wad", {'W', 'A', 'D', '3', 0, 0, 0, 0, 12, 0, 0, 0});
    // A sound file with an empty directory, which gets an alert of its own.
    Write("empty.wad", BuildWad2File({}));
    struct Case {
        const char* file;
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {"bad.wad", {"This file is not a WAD2 file.", kLoadFailed}},
        {"empty.wad", {"This WAD file contains no textures.", kLoadFailed}},
        {"gone.wad", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ResetHeadlessAlerts();
        QueueSelectTexturesPick({0});  // the second file would pick "metal"
        // The good file comes second, so an empty list afterwards shows that the first failure
        // stopped the run.
        EXPECT_NE(ImportAll({c.file, "second.wad"}), 0);
        EXPECT_EQ(list_.Count(), 0);
        ASSERT_FALSE(HeadlessAlertTexts().empty());
        EXPECT_EQ(HeadlessAlertTexts().back(), kLoadFailed);
        // A case with no alerts listed checks only that the last one is the general message.
        if (!c.alerts.empty()) {
            EXPECT_EQ(HeadlessAlertTexts(), c.alerts);
        }
        EXPECT_EQ(HeadlessSelectTexturesShown(), 0);
        // The queued pick was not used, and it must not be left for the next case.
        ResetHeadlessSelectTextures();
        EXPECT_EQ(HeadlessProgress().mode, -1);
    }
}

// The open dialog's selection in both forms; a file of it that is missing stops the import
// with the alert.
TEST_F(TextureImportTest, ASelectionSplitsIntoPathsInBothFormsAndAMissingFileAlerts) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // The cases use the s suffix, which keeps the zero bytes inside the text; a string made
        // from a plain literal would end at the first one.
        std::string text;
        std::int32_t longNames;
        std::vector<std::string> paths;
    };
    // In the long form a zero ends the folder and each name, and an empty name ends the list, so
    // "stale" is not read. A lone file comes as one whole path. In the old form spaces part the
    // names, two in a row count as one, and a zero ends the text, which drops "JUNK". A folder
    // that already ends in a backslash, as in the root case, gets no second one.
    const Case cases[] = {
        {"long names",
         "C:\\GAMES\0a b.bmp\0c.wad\0\0stale\0"s,
         1,
         {"C:\\GAMES\\a b.bmp", "C:\\GAMES\\c.wad"}},
        {"one long name", "C:\\GAMES\\a b.bmp\0\0"s, 1, {"C:\\GAMES\\a b.bmp"}},
        {"old form", "C:\\GAMES A.BMP  C.WAD"s, 0, {"C:\\GAMES\\A.BMP", "C:\\GAMES\\C.WAD"}},
        {"old form in the root", "C:\\ A.BMP"s, 0, {"C:\\A.BMP"}},
        {"one old name", "C:\\GAMES\\A.BMP\0JUNK"s, 0, {"C:\\GAMES\\A.BMP"}},
        {"nothing", ""s, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        K_Array* paths = NewArray(0, sizeof(K_Path), 8);
        EXPECT_EQ(SplitChosenFiles(c.text.data(), static_cast<std::int32_t>(c.text.size()),
                                   c.longNames, paths),
                  0);
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < paths->Count(); ++i)
            texts.emplace_back(static_cast<const K_Path*>(paths->ElementAt(i))->text);
        EXPECT_EQ(texts, c.paths);
        if (!texts.empty()) {
            const auto* last = static_cast<const K_Path*>(paths->ElementAt(paths->Count() - 1));
            char name[kMaxPathLength];
            last->GetFileName(name);
            // The expected file name is whatever follows the last backslash: "C:\GAMES\a b.bmp"
            // gives "a b.bmp".
            EXPECT_EQ(std::string(name), c.paths.back().substr(c.paths.back().rfind('\\') + 1));
        }
        paths->Destroy();
    }
    K_Array* paths = NewArray(0, sizeof(K_Path), 8);
    // A name of 300 letters in the root folder. It is refused with -1 instead of being cut to a
    // path that names another file.
    const std::string tooLong = "C:\\ " + std::string(300, 'A');
    EXPECT_EQ(SplitChosenFiles(tooLong.data(), static_cast<std::int32_t>(tooLong.size()), 0, paths),
              -1);
    paths->Destroy();

    // The old form of a file that is there and one that is not.
    const std::string selection = folder_.string() + " second.wad gone.wad";
    paths = NewArray(0, sizeof(K_Path), 8);
    // The old form splits at spaces, so this relies on a temporary folder with none in its path.
    ASSERT_EQ(
        SplitChosenFiles(selection.data(), static_cast<std::int32_t>(selection.size()), 0, paths),
        0);
    // Splitting doesn't look for the files, so the missing one still gets its path here and fails
    // only on import.
    ASSERT_EQ(paths->Count(), 2);
    QueueSelectTexturesPick({0});
    EXPECT_NE(list_.AddTextureFiles(*paths), 0);
    // What was added before the missing file stays in the list; the failure doesn't undo it.
    EXPECT_EQ(Names(), std::vector<std::string>{"metal"});
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{kLoadFailed});
    paths->Destroy();
}

TEST_F(TextureImportTest, AddTexturesNamesTheDefaultTextureFileBesideTheProgram) {
    const fs::path here = fs::current_path();
    // Places the program in the current folder, where the build may have put the real texture
    // file.
    SetHeadlessModulePath((here / "MZW.exe").string().c_str());
    K_Array* paths = NewArray(0, sizeof(K_Path), 8);
    ASSERT_EQ(AddTexturesCommand(paths), 0);
    ASSERT_EQ(paths->Count(), 1);
    const std::string named = static_cast<const K_Path*>(paths->ElementAt(0))->text;
    EXPECT_EQ(named, (here / "textures" / "torvex.wad").string());
    // The path is checked in any case, but the import can be tried only where the file was built.
    if (fs::exists(named)) {
        QueueSelectTexturesPick({0});
        EXPECT_EQ(list_.AddTextureFiles(*paths), 0);
        EXPECT_EQ(list_.Count(), 1);
        EXPECT_GT(LastSelectTexturesNames().size(), 1u);
    }
    paths->Destroy();

    // Without the file: its import fails and the alert follows.
    SetHeadlessModulePath((folder_ / "MZW.exe").string().c_str());
    paths = NewArray(0, sizeof(K_Path), 8);
    // The command succeeds without looking for the file; the failure comes when the path is
    // imported.
    ASSERT_EQ(AddTexturesCommand(paths), 0);
    ResetHeadlessAlerts();
    EXPECT_NE(list_.AddTextureFiles(*paths), 0);
    ASSERT_FALSE(HeadlessAlertTexts().empty());
    EXPECT_EQ(HeadlessAlertTexts().back(), kLoadFailed);
    paths->Destroy();
}

// Writes a one-texture table through the manager, stores the bytes as a library file and imports
// that file into the fixture's list.
TEST_F(TextureImportTest, ALibraryAddsTheTexturesOfItsTable) {
    // A table of one embedded texture, as a library holds it at its top level.
    K_TextureList other;
    ASSERT_EQ(other.Init(), 0);
    // Index 0 of second.wad is "metal", a name the fixture's list doesn't hold, so no conflict
    // comes up.
    QueueSelectTexturesPick({0});
    ASSERT_EQ(other.AddTextureFile(PathOf("second.wad")), 0);
    ASSERT_EQ(other.Count(), 1);
    gTextureManager->BeginDocument(nullptr, &other);
    // The record gets its number while the document is open and before the chunk is written.
    gTextureManager->AssignTransferNumber(other.RecordAt(0));
    // Starts as a failure, so the check below can't pass unless the transfer has stored its own
    // result.
    std::int32_t result = -1;
    const Bytes table =
        WriteBytes([](K_Stream* s) { return gTextureManager->TransferChunk(s); }, &result);
    gTextureManager->EndDocument(nullptr);
    ASSERT_EQ(result, 0);
    // The source list is emptied before the import, so the record found afterwards was made from
    // the library.
    other.DisposeAll();
    Write("walls.slb", table);

    // Drops anything reported while the source list was filled, so only the library's record is
    // counted.
    gListed.clear();
    EXPECT_EQ(Import("walls.slb"), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"metal"}));
    EXPECT_EQ(gListed, (std::vector<TextureRecord*>{list_.RecordAt(0)}));
    EXPECT_EQ(HeadlessProgress().text1, "Adding Mazewright library \"walls.slb\"...");
    EXPECT_EQ(gTextureImportChoice.multiFile, 0);
}

}  // namespace
