/*
 * Checks the way from a command line to an opened document: the splitting into names, the choice
 * of the one to open, the respelling by the file system, and the file object made for a path. A
 * recording host answers the questions about files and notes what is opened, so the choice is
 * tested without real files. Its list of opened names grows with each call, which is why each case
 * makes a host of its own.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "core/file.h"

#include <map>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(CommandLineTest, SplitsQuotedAndBareNames) {
    // Quotes keep blanks inside a name, and a quote left open runs to the end of the line. A tab
    // separates as a blank does. An empty pair of quotes still counts as a name, while blanks
    // alone give none.
    const struct {
        const char* line;
        Names names;
    } cases[] = {
        {R"(  "a b.mzw"   c.mzw)", {"a b.mzw", "c.mzw"}},
        {R"("open end.mzw)", {"open end.mzw"}},
        {"a.mzw\tb.mzw  ", {"a.mzw", "b.mzw"}},
        {"   ", {}},
        {R"("" x)", {"", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.names) << c.line;
}

// Records what the command line opened; files listed in `existing` open for reading, and the
// file system reports each under its name in `spelled` when it has one.
class RecordingHost : public K_CommandLineHost {
public:
    std::map<std::string, std::string> spelled;
    std::vector<std::string> existing;
    Names opened;

    // Only an exact match counts. With nothing listed, no line is a file as a whole, and the line
    // is taken apart into names.
    bool OpensForReading(const std::string& path) override {
        for (const auto& e : existing)
            if (e == path) return true;
        return false;
    }
    std::string FoundFileName(const std::string& path) override {
        auto found = spelled.find(path);
        // An empty answer means the file system has no other spelling, and the name is then opened
        // as it was typed.
        return found == spelled.end() ? std::string() : found->second;
    }
    void OpenFile(const std::string& path) override { opened.push_back(path); }
    void OpenUntitled() override { opened.push_back("<untitled>"); }
};

TEST(CommandLineTest, OpensOneDocumentOrANewOne) {
    const std::string longName(300, 'n');
    // A first name that ends in "exe", in either case and even without a dot, is passed over as
    // the program's own, but the bare word "exe" is opened. Of two documents only the first opens.
    // A name of 300 characters is passed over and the next one gets its turn; with none left, an
    // untitled document opens.
    const struct {
        std::string line;
        std::string opened;
    } cases[] = {
        {"x.EXE y.mzw", "y.mzw"}, {"annexe y.mzw", "y.mzw"},      {"exe y.mzw", "exe"},
        {"a.mzw b.mzw", "a.mzw"}, {"x.exe", "<untitled>"},        {"", "<untitled>"},
        {longName, "<untitled>"}, {longName + " b.mzw", "b.mzw"},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        OpenCommandLineFiles(c.line, host);
        EXPECT_EQ(host.opened, Names{c.opened}) << c.line;
    }
}

TEST(CommandLineTest, AnExistingWholeLineOpensAsOnePathSpelledByTheFileSystem) {
    // Windows takes '/' as a separator as it takes '\\': only the last component is respelled.
    const struct {
        const char* line;
        const char* opened;
    } cases[] = {
        {R"(C:\My Maps\big hall.mzw)", R"(C:\My Maps\Big Hall.MZW)"},
        {"C:/My Maps/big hall.mzw", "C:/My Maps/Big Hall.MZW"},
        {"maps/big hall.mzw", "maps/Big Hall.MZW"},
        {"/home/user/big hall.mzw", "/home/user/Big Hall.MZW"},
        {"C:big hall.mzw", "C:Big Hall.MZW"},
        {"big hall.mzw", "Big Hall.MZW"},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        // Without this entry the blanks would split the line, and "C:\My Maps\big hall.mzw" would
        // fall into three names.
        host.existing = {c.line};
        host.spelled[c.line] = "Big Hall.MZW";
        OpenCommandLineFiles(c.line, host);
        EXPECT_EQ(host.opened, Names{c.opened}) << c.line;
    }
}

TEST(CommandLineTest, ANameThatExpandsBeyondThePathBufferIsSkippedNotCut) {
    RecordingHost host;
    // The folder takes 254 characters, so the path would grow from 261 to 281 with the long name.
    // Neither a cut path nor the short one may be opened.
    const std::string folder = "C:\\" + std::string(250, 'f') + "\\";
    host.spelled[folder + "A~1.MZW"] = "a rather long file name.mzw";
    OpenCommandLineFiles(folder + "A~1.MZW", host);
    EXPECT_EQ(host.opened, Names{"<untitled>"});

    std::string path = "map.mzw";
    host.spelled[path] = "Map.mzw";
    // The path is replaced in place, and the result is true when the new name fits.
    EXPECT_TRUE(ExpandFileName(&path, host));
    EXPECT_EQ(path, "Map.mzw");
}

TEST(CommandLineTest, AFileKeepsTheNameItWasGivenAndANameWithoutExtensionIsADocument) {
    // The extension is added only where the last component has none, as "HOUSE" becomes
    // "HOUSE.MZW". Other extensions, the letters' case and the kind of slash stay as given.
    const struct {
        const char* path;
        const char* opened;
    } cases[] = {
        {R"(C:\maps\MYLIB.SLB)", R"(C:\maps\MYLIB.SLB)"},
        {"MYLIB.SLB", "MYLIB.SLB"},
        {R"(C:\maps\house.mzw)", R"(C:\maps\house.mzw)"},
        {R"(C:\maps\notes.txt)", R"(C:\maps\notes.txt)"},
        {R"(C:\maps\HOUSE)", R"(C:\maps\HOUSE.MZW)"},
        {"C:/maps/house.mzw", "C:/maps/house.mzw"},
        {"maps/HOUSE", "maps/HOUSE.MZW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        K_File* file = NewCommandLineFile(c.path);
        ASSERT_NE(file, nullptr);
        char path[kMaxPathLength] = {};
        EXPECT_EQ(file->FullPathText(path), 0);
        EXPECT_STREQ(path, c.opened);
        char name[kFileNameLength] = {};
        file->GetName(name);
        // The name must be the last component alone, whichever separator the path used.
        EXPECT_EQ(std::string(name).find_first_of("\\/:"), std::string::npos) << name;
        file->Destroy();
    }
}

}  // namespace
