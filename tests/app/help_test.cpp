#include "app/help.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HelpTest, TheHelpFileLiesBesideTheProgramUnlessItsPathWouldBeCut) {
    std::string path;
    ASSERT_TRUE(HelpFilePath("C:\\Games\\Maze\\MZW.EXE", &path));
    EXPECT_EQ(path, "C:\\Games\\Maze\\KR.HLP");
    ASSERT_TRUE(HelpFilePath("MZW.EXE", &path));
    EXPECT_EQ(path, "KR.HLP");

    // 249 characters of folder and "KR.HLP" fill the 256-character buffer; one more would not.
    const std::string fits = "C:\\" + std::string(245, 'f') + "\\";
    ASSERT_TRUE(HelpFilePath(fits + "MZW.EXE", &path));
    EXPECT_EQ(path.size(), 255u);
    path = "unchanged";
    EXPECT_FALSE(HelpFilePath("C:\\" + std::string(246, 'f') + "\\MZW.EXE", &path));
    EXPECT_EQ(path, "unchanged");
}

}  // namespace
