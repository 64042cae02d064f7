/*
 * Exercises path records, folder splitting and joining, the program folder, the file system facts
 * and the file search. A path record keeps its text together with the lengths of its parts, and
 * the tests check that both stay in step after each way of filling it. Tests of pure text work
 * need no fixture, while those that script the headless platform or touch the disk run on the
 * shared file fixture. The search writes each match into the same record that supplied the
 * pattern.
 */
#include "core/path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/file_system.h"
#include "core/four_char_code.h"
#include "file_test_support.h"

using namespace file_test;

namespace {

// Turns the component list into strings for comparison. Each element starts with a byte holding
// its length, followed by the characters, so the text is built from that count and not from a
// terminator.
std::vector<std::string> Components(const char* folder) {
    K_Array* list = SplitPathComponents(folder);
    std::vector<std::string> texts;
    for (std::int32_t k = 0; k < list->Count(); ++k) {
        const auto* element = static_cast<const std::uint8_t*>(list->ElementAt(k));
        texts.emplace_back(reinterpret_cast<const char*>(element + 1), element[0]);
    }
    list->Destroy();
    return texts;
}

using PathTest = FileTest;

}  // namespace

// The answer is the index just after the last dot, so "x.tar.gz" gives 6. Where there is no
// extension, or one of more than three letters, it is the text's length: "FILE.JPEG" gives 9. A
// dot in a folder name does not count, and a final dot with nothing after it gives 0.
TEST(Path, ExtensionStartFindsOneToThreeLettersAfterTheLastDot) {
    const struct {
        const char* text;
        int start;
    } cases[] = {
        {"FILE.TXT", 5},       {"FILE.", 0}, {"FILE.JPEG", 9}, {"C:\\A.B\\FILE", 11},
        {"/tmp/a.b/file", 13}, {"FILE", 4},  {"a.c", 2},       {"x.tar.gz", 6},
        {"C:\\GAMES\\", 9},    {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionStart(c.text), c.start) << c.text;
}

// The extension's length includes its dot. "C:\GAMES\x.mzw" has a folder of 9, a name of 1 and an
// extension of 4, which puts the dot at 10 and makes the file name 5 long. A longer ending such as
// ".jpeg" counts as part of the name.
TEST(Path, RecordsKeepTheirLengthsConsistent) {
    const struct {
        const char* text;
        int folder, name, extension;
    } cases[] = {
        {"C:\\GAMES\\x.mzw", 9, 1, 4}, {"/tmp/maps/README", 10, 6, 0}, {"level.map", 0, 5, 4},
        {"C:\\A.B\\FILE.", 7, 4, 1},  // the final dot alone is the extension
        {"C:\\photo.jpeg", 3, 10, 0},
    };
    for (const auto& c : cases) {
        K_Path path;
        ASSERT_EQ(path.SetText(c.text), 0);
        EXPECT_EQ(path.folderLength, c.folder) << c.text;
        EXPECT_EQ(path.nameLength, c.name) << c.text;
        EXPECT_EQ(path.extensionLength, c.extension) << c.text;
        EXPECT_EQ(path.folderLength + path.nameLength, path.dotPosition) << c.text;
        EXPECT_EQ(path.nameLength + path.extensionLength, path.fileNameLength) << c.text;
    }

    K_Path path;
    path.SetText("C:\\GAMES\\x.mzw");
    std::uint32_t code = 0;
    path.ExtensionCode(&code);
    // The code is in capitals whatever the case in the path, and a three-letter extension is
    // filled up with a zero byte.
    EXPECT_EQ(code, FourCC("MZW\0"));
    char text[kMaxPathLength];
    path.GetFolder(text);
    EXPECT_STREQ(text, "C:\\GAMES\\");
    path.GetFileName(text);
    EXPECT_STREQ(text, "x.mzw");

    // The new file name takes the place of "x.mzw"; only the folder is kept.
    ASSERT_EQ(path.AppendFileName("house.slb"), 0);
    EXPECT_STREQ(path.text, "C:\\GAMES\\house.slb");
    EXPECT_EQ(IsDocumentPath(path), 0);
    EXPECT_EQ(IsDocumentOrLibraryExtensionCode(FourCC("SLB\0")), 1);
    // Nine characters of folder and 251 of name make 260, which is refused, and the record keeps
    // its former text.
    EXPECT_EQ(path.AppendFileName(std::string(251, 'n').c_str()), -1);
    EXPECT_STREQ(path.text, "C:\\GAMES\\house.slb");

    path.SetText("C:\\GAMES\\README");
    code = 7;
    path.ExtensionCode(&code);
    EXPECT_EQ(code, 7u);  // no extension: unchanged

    // A text of the full buffer size leaves no room for the terminator. Unlike a refused append, a
    // refused SetText leaves the record empty.
    EXPECT_EQ(path.SetText(std::string(kMaxPathLength, 'a').c_str()), -1);
    EXPECT_EQ(path.Length(), 0);
}

// Separators and the drive's colon are dropped from the components, so joining has to put them
// back.
TEST(Path, FoldersSplitIntoComponentsDeepestFirst) {
    EXPECT_EQ(Components("C:\\GAMES\\QUAKE\\"), (std::vector<std::string>{"QUAKE", "GAMES", "C"}));
    EXPECT_EQ(Components("/tmp/maps/"), (std::vector<std::string>{"maps", "tmp"}));
    EXPECT_EQ(Components("C:\\"), (std::vector<std::string>{"C"}));
    // A folder without its final separator keeps its last component whole.
    EXPECT_EQ(Components("C:\\GAMES"), (std::vector<std::string>{"GAMES", "C"}));
    EXPECT_TRUE(Components("").empty());

    K_Array* list = SplitPathComponents("C:\\GAMES\\QUAKE\\");
    K_Path path;
    EXPECT_EQ(JoinPathComponents(list, "base.wad", &path), -1);  // no such file here
    // The -1 only reports that the file was not found; the joined path is filled in all the same.
    EXPECT_STREQ(path.text, "C:\\GAMES\\QUAKE\\base.wad");
    EXPECT_EQ(path.folderLength, 15);
    EXPECT_EQ(path.nameLength, 4);

    K_Array* below = SplitPathComponents("C:\\ID1\\");
    K_Array* shared = NewArray(0, kMaxPathLength, 4);
    shared->Append(list->ElementAt(0));
    // The shared component "QUAKE" goes below the folder "C:\ID1\", ahead of the file name.
    EXPECT_EQ(CollectPathComponents(below, 0, shared, "x.bsp", &path), -1);
    EXPECT_STREQ(path.text, "C:\\ID1\\QUAKE\\x.bsp");
    // Joining and collecting leave the lists with the caller, who destroys all three.
    list->Destroy();
    below->Destroy();
    shared->Destroy();
}

TEST_F(PathTest, TheProgramFolderEndsAtTheLastSeparatorOfTheModulePath) {
    const struct {
        const char* module;
        const char* folder;
    } cases[] = {
        {"C:\\GAMES\\MZW.exe", "C:\\GAMES\\"},
        {"C:\\GAMES\\Mazewright.exe", "C:\\GAMES\\"},  // whatever the program is called
        {"/opt/mzw/MZW.exe", "/opt/mzw/"},
    };
    char folder[kMaxPathLength];
    for (const auto& c : cases) {
        SetHeadlessModulePath(c.module);
        EXPECT_EQ(ProgramFolderPath(folder), 0);
        EXPECT_STREQ(folder, c.folder);
    }
    // Without a module path the call fails and also empties the buffer, so the last folder found
    // does not linger in it.
    SetHeadlessModulePath("");
    EXPECT_EQ(ProgramFolderPath(folder), -1);
    EXPECT_STREQ(folder, "");
}

// The name length is held to 255: a volume reporting 1024 gets 255, one reporting 64 keeps 64, and
// 0 is taken as unknown and becomes 255.
TEST_F(PathTest, FileSystemFactsFollowTheVolumeAndTheSystem) {
    const struct {
        FileSystemFacts facts;
        int nameLength, platform, explorer;
    } cases[] = {
        {{255, kPlatformWindowsNT, 10}, 255, 2, 1},
        {{64, kPlatformWindows95, 4}, 64, 1, 1},
        {{1024, kPlatformWindowsNT, 3}, 255, 2, 0},  // NT 3 has only classic dialogs
        {{0, kPlatformWindowsNT, 4}, 255, 2, 1},     // the volume could not be asked
    };
    for (const auto& c : cases) {
        SetHeadlessFileSystemFacts(c.facts);
        // The globals change only when the facts are read again, so each case sets its facts
        // first.
        ReadFileSystemInfo();
        EXPECT_EQ(gMaxNameLength, c.nameLength);
        EXPECT_EQ(gMaxSuffixLength, c.nameLength);
        EXPECT_EQ(gPlatformId, c.platform);
        EXPECT_EQ(gExplorerDialogs, c.explorer);
    }
}

TEST_F(PathTest, TheFileSearchFindsTheFilesOfAPatternInNameOrder) {
    TempFolder folder;
    for (const char* name : {"b.mzw", "A.MZW", "c.txt", "README", ".hidden"}) {
        folder.Write(name, {1});
    }
    std::filesystem::create_directory(folder.Path("d.mzw"));  // folders are not files

    K_Path path;
    path.SetText((folder.Folder() + "*.mzw").c_str());
    // Taken before the search, which replaces the pattern behind the folder with the name found.
    const std::int32_t start = path.folderLength;
    ASSERT_EQ(FindFirstFileInPath(&path), 0);
    EXPECT_STREQ(path.text + start, "A.MZW");
    EXPECT_EQ(path.nameLength, 1);
    EXPECT_EQ(path.extensionLength, 4);
    EXPECT_EQ(path.dotPosition, start + 1);
    ASSERT_EQ(FindNextFileInPath(&path), 0);
    EXPECT_STREQ(path.text + start, "b.mzw");
    // 1 means that the matches have run out, while -1 below means that no search is open.
    EXPECT_EQ(FindNextFileInPath(&path), 1);
    EXPECT_EQ(EndFileSearch(), 0);
    EXPECT_EQ(FindNextFileInPath(&path), -1);

    path.SetText((folder.Folder() + "README").c_str());
    ASSERT_EQ(FindFirstFileInPath(&path), 0);
    EXPECT_EQ(path.nameLength, 6);
    EXPECT_EQ(path.extensionLength, 0);
    EXPECT_EQ(path.fileNameLength, 6);

    path.SetText((folder.Folder() + ".hidden").c_str());
    ASSERT_EQ(FindFirstFileInPath(&path), 0);
    EXPECT_EQ(path.nameLength, 7);  // a leading dot starts no extension
    EXPECT_EQ(path.extensionLength, 0);

    // A pattern that matches nothing fails at the first call with -1, not with the 1 that ends a
    // running search.
    path.SetText((folder.Folder() + "*.wad").c_str());
    EXPECT_EQ(FindFirstFileInPath(&path), -1);
}

TEST_F(PathTest, TheFileSearchSkipsMatchesThatWouldPassThePathLength) {
    TempFolder folder;
    // A folder that leaves room for "a.mzw" but not for the long name.
    const std::string base = folder.Folder();
    // With its separator the folder comes to kMaxPathLength - 9 characters. "a.mzw" adds 5 and
    // fits; "zz-long.mzw" adds 11 and passes the limit by 2.
    const std::string deep(kMaxPathLength - 1 - 8 - static_cast<int>(base.size()) - 1, 'd');
    std::error_code error;
    std::filesystem::create_directory(folder.Path(deep), error);
    const std::string inside = (std::filesystem::path(folder.Path(deep)) / "").string();
    std::ofstream(inside + "a.mzw") << "x";
    std::ofstream(inside + "zz-long.mzw") << "x";
    // Some systems cannot create such a path, and without the long file there would be nothing to
    // skip.
    if (error || !std::filesystem::exists(inside + "zz-long.mzw")) {
        GTEST_SKIP() << "this system refuses paths this long";
    }

    K_Path path;
    ASSERT_EQ(path.SetText((inside + "*.mzw").c_str()), 0);
    ASSERT_EQ(FindFirstFileInPath(&path), 0);
    EXPECT_STREQ(path.text + path.folderLength, "a.mzw");
    // The long match is passed over, neither cut short nor reported as an error, so the search
    // simply ends.
    EXPECT_EQ(FindNextFileInPath(&path), 1);
    EXPECT_LT(path.Length(), kMaxPathLength);
}
