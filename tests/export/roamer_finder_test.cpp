// The browser finder: the file it sets up, the names it tries in a folder, and what a cancelled
// or impossible choice answers.  Nothing is started, whatever is found.
#include "export/roamer_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/file_test_support.h"
#include "core/four_char_code.h"

namespace {

using file_test::FilePtr;
using file_test::TempFolder;

class RoamerFinder : public file_test::FileTest {
protected:
    // A finder's file looking in the folder.
    FilePtr Finder(const TempFolder& folder) {
        FilePtr file(new K_File);
        SetUpRoamerChooser(file.get());
        file->SetFolder(folder.Folder().c_str());
        return file;
    }
};

TEST_F(RoamerFinder, TheFileIsSetUpToOpenAnExeOnce) {
    FilePtr file(new K_File);
    SetUpRoamerChooser(file.get());
    EXPECT_EQ(file->Kind(), kFileOpenOnce);
    EXPECT_EQ(file->TypeCode(), FourCC("exe\0"));
    EXPECT_EQ(file->CreatorCode(), kMazewrightCreator);
    EXPECT_STREQ(file->Extension(), "exe");
    EXPECT_STREQ(file->FilterText(), "");
    EXPECT_STREQ(file->Prompt(), "Torvex Roamer");
    EXPECT_FALSE(file->IsNamed());
}

TEST_F(RoamerFinder, TheNamesAreTriedInOrderUntilOneExists) {
    struct Case {
        std::vector<std::string> present;
        std::int32_t result;
        const char* lastTried;
    };
    const Case cases[] = {
        {{"Torvex Roamer 1.0f2.exe"}, 0, "Torvex Roamer 1.0f2"},
        {{"Torvex Roamer.exe", "Torvex Roamer 1.0f4.exe"}, 0, "Torvex Roamer"},
        {{"Torvex Roamer 1.0f4.exe"}, 0, "Torvex Roamer 1.0f4"},
        {{}, -1, "Torvex Roamer 1.0f4"},
        // A version is no extension: "1.0f1" is not "1".
        {{"Torvex Roamer 1.exe", "Torvex Roamer 1.0f2"}, -1, "Torvex Roamer 1.0f4"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.present)
            folder.Write(name, {'M', 'Z'});
        FilePtr file = Finder(folder);
        EXPECT_EQ(FindRoamerApplication(file.get()), c.result) << c.lastTried;
        EXPECT_STREQ(file->NameText(), c.lastTried);
        char path[kMaxPathLength];
        ASSERT_EQ(file->FullPathText(path), 0);
        EXPECT_EQ(std::string(path), folder.Path(std::string(c.lastTried) + ".exe"));
        EXPECT_EQ(HeadlessFileDialogsShown(), 0);
        EXPECT_FALSE(file->IsOpen());
    }
}

TEST_F(RoamerFinder, ACancelledOrImpossibleChoiceEndsTheSearchWithOne) {
    TempFolder folder;
    folder.Write("Torvex Roamer 1.0f3.exe", {'M', 'Z'});
    // A file that asks every time: the first dialog is cancelled.
    FilePtr asking = Finder(folder);
    asking->SetKind(kFileOpen, "Torvex Roamer");
    QueueDialogCancel();
    EXPECT_EQ(FindRoamerApplication(asking.get()), 1);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(LastFileDialog().title, "Torvex Roamer");

    // A file already open cannot be chosen: one alert, and the search ends.
    folder.Write("other.exe", {'M', 'Z'});
    FilePtr open = file_test::FileIn(folder, "other.exe", kFileExisting);
    ASSERT_EQ(open->Open(), 0);
    EXPECT_EQ(FindRoamerApplication(open.get()), 1);
    EXPECT_EQ(HeadlessAlertTexts(), (std::vector<std::string>{"File problem! File already open!"}));
    open->Close();
}

}  // namespace
