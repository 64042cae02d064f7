// Alerts as portable code sees them (the headless window layer): the error number's text and the
// answers of Return, the default button, unless a test queued others.
#include "core/alert.h"

#include <gtest/gtest.h>

#include "ui/alert_headless.h"

TEST(Alerts, ErrorNumberText) {
    ResetHeadlessAlerts();
    EXPECT_EQ(ShowErrorNumberAlert(-4), 1);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0], "Error #-4");
}

TEST(Alerts, DefaultButtonsAnswerUnlessQueued) {
    ResetHeadlessAlerts();
    EXPECT_EQ(ShowQuestionAlert("Delete?", "Cancel", "OK", 0), 1);
    EXPECT_EQ(ShowQuestionAlert("Delete?", "Cancel", "OK", 1), 0);
    EXPECT_EQ(ShowQuestionAlert("Remove?", "Remove", "Cancel", 2), 0);
    EXPECT_EQ(ShowQuestionAlert("Remove?", "Remove", "Cancel", 3), 1);
    EXPECT_EQ(ShowThreeChoiceAlert("Name?", "Use New", "Use Old", "Rename New", 3), 2);
    EXPECT_EQ(ShowThreeChoiceAlert("Name?", "Use New", "Use Old", "Rename New", 4), 3);
    const char* const labels[6] = {"1", "2", "3", "4", "5", "6"};
    EXPECT_EQ(ShowSixChoiceAlert("Name?", labels, 0x48), 5);
    EXPECT_EQ(ShowTextureOverwriteDialog("wall"), 2);
    QueueHeadlessAlertAnswer(5);
    EXPECT_EQ(ShowTextureOverwriteDialog("wall"), 5);
    EXPECT_EQ(HeadlessAlertTexts().size(), 9u);
    ResetHeadlessAlerts();
}
