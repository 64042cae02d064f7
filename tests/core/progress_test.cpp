// The progress window's state as the program steps it: opening twice, the maximum -1, the
// button pressed, the texts and credits handed to the window, the information bar refreshed at
// every step.
#include "core/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/progress_headless.h"

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptHeadlessProgressPress(0); }
    void TearDown() override {
        CloseProgress();
        ScriptHeadlessProgressPress(0);
    }
};

}  // namespace

TEST_F(ProgressTest, OpeningTwiceKeepsTheFirstWindow) {
    ASSERT_EQ(OpenProgressWithStop(), 0);
    EXPECT_EQ(OpenProgress(), -1);
    EXPECT_EQ(HeadlessProgress().mode, kProgressStop);
    CloseProgress();
    EXPECT_EQ(HeadlessProgress().mode, -1);
    EXPECT_EQ(ProgressIsOpen(), 0);
}

TEST_F(ProgressTest, StepsAddOrSetTheValue) {
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressMaximum(10);
    EXPECT_EQ(StepProgress(3), 0);
    EXPECT_EQ(StepProgress(4), 0);
    EXPECT_EQ(GetProgressValue(), 7);
    SetProgressMaximum(kProgressNoMaximum);
    EXPECT_EQ(StepProgress(5), 0);
    EXPECT_EQ(StepProgress(2), 0);
    EXPECT_EQ(GetProgressValue(), 2);  // without a maximum the value is the step
}

TEST_F(ProgressTest, APressAnswersEveryLaterStepAtOnce) {
    ASSERT_EQ(OpenProgress(), 0);
    ScriptHeadlessProgressPress(2);
    EXPECT_EQ(StepProgress(1), 0);
    EXPECT_EQ(StepProgress(1), 1);
    EXPECT_EQ(StepProgress(1), 1);
    EXPECT_EQ(HeadlessProgressSteps(), 2);  // the last step reached no window
    EXPECT_EQ(GetProgressValue(), 2);
}

TEST_F(ProgressTest, EveryStepRefreshesTheInformationBar) {
    EXPECT_EQ(StepProgress(1), 0);  // no window
    ASSERT_EQ(OpenProgress(), 0);
    StepProgress(1);
    StepProgress(0);
    EXPECT_EQ(HeadlessProgress().infoBarRefreshes, 3);
    EXPECT_EQ(HeadlessProgressSteps(), 2);
}

TEST_F(ProgressTest, TextsGoToTheWindow) {
    char line[8] = "x";
    GetProgressText1(line, sizeof line);
    EXPECT_STREQ(line, "");
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressTitle("Mazewright");
    SetProgressText1("Reading: castle.mzw");
    SetProgressText2("3 of 9");
    SetProgressText3("wall1");
    EXPECT_EQ(HeadlessProgress().title, "Mazewright");
    EXPECT_EQ(HeadlessProgress().text2, "3 of 9");
    EXPECT_EQ(HeadlessProgress().text3, "wall1");
    GetProgressText1(line, sizeof line);
    EXPECT_STREQ(line, "Reading");
}

TEST_F(ProgressTest, CreditsAreBytesWithACount) {
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressMaximum(100);
    SetProgressValue(40);
    const char credits[] = {'B', 'y', ' ', 'm', 'e', '!', '!'};  // no terminator
    ShowProgressCredits(nullptr, credits, 5);
    EXPECT_TRUE(HeadlessProgress().creditsShown);
    EXPECT_FALSE(HeadlessProgress().creditsPicture);
    EXPECT_EQ(HeadlessProgress().credits, "By me");
    EXPECT_EQ(GetProgressValue(), 39);  // drawn again from -1 by the value
}
