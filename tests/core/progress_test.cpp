// The progress window's state as the program steps it: opening twice, the maximum -1, the
// button pressed, the texts and credits handed to the window, the information bar refreshed at
// every step.
#include "core/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ticks_headless.h"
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

// A document may hold any number of credits: the window is laid out for them at a pace, not for
// each, and always shows the last ones given by the time it closes.
TEST_F(ProgressTest, CreditsLayOutTheWindowAtAPace) {
    SetHeadlessTicks(1000);
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressMaximum(100);
    const auto credits = [](std::int32_t k) { return "credits " + std::to_string(k); };
    for (std::int32_t k = 0; k < 1000; ++k) {
        const std::string text = credits(k);
        ShowProgressCredits(nullptr, text.data(), static_cast<std::int32_t>(text.size()));
    }
    EXPECT_EQ(HeadlessProgress().credits, credits(0));
    EXPECT_EQ(HeadlessProgressSteps(), 1);  // one layout, its bar drawn once
    // A step within the interval keeps the window as it is; the first one after it lays it out
    // for the last credits.
    AdvanceHeadlessTicks(kProgressCreditsInterval - 1);
    StepProgress(1);
    EXPECT_EQ(HeadlessProgress().credits, credits(0));
    AdvanceHeadlessTicks(1);
    StepProgress(1);
    EXPECT_EQ(HeadlessProgress().credits, credits(999));
    ShowProgressCredits(nullptr, "last", 4);
    EXPECT_EQ(HeadlessProgress().credits, credits(999));
    CloseProgress();
    EXPECT_EQ(HeadlessProgress().credits, "last");
    EXPECT_EQ(HeadlessProgressSteps(), 3);
}

// Credits waiting for their layout never hand the window a picture that was freed meanwhile.
TEST_F(ProgressTest, AFreedCreditsPictureIsLetGo) {
    SetHeadlessTicks(5000);
    // Only the pictures' addresses are handed on.
    alignas(16) static unsigned char pictures[2][16];
    auto* first = reinterpret_cast<K_Offscreen*>(pictures[0]);
    auto* second = reinterpret_cast<K_Offscreen*>(pictures[1]);
    ASSERT_EQ(OpenProgress(), 0);
    ShowProgressCredits(first, "a", 1);
    ForgetProgressCreditsPicture(second);
    EXPECT_TRUE(HeadlessProgress().creditsPicture);
    ForgetProgressCreditsPicture(first);
    EXPECT_FALSE(HeadlessProgress().creditsPicture);
    ShowProgressCredits(second, "b", 1);  // waits
    ForgetProgressCreditsPicture(second);
    CloseProgress();
    EXPECT_EQ(HeadlessProgress().credits, "b");
    EXPECT_FALSE(HeadlessProgress().creditsPicture);
}
