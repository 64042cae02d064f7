// The dialogs' rules that need no window: the default button's keys and the save and discard
// questions' texts and answers.
#include "ui/dialog_rules.h"

#include <gtest/gtest.h>

#include "ui/dialog.h"
#include "ui/event_utilities.h"

namespace {

TEST(DialogRulesTest, ReturnAndPlusPressTheDefaultButtonWithoutAlt) {
    struct Case {
        std::int32_t key, modifiers;
        bool presses;
    };
    const Case cases[] = {
        {13, 0, true},
        {'+', 0, true},
        {13, kModifierShift | kModifierCtrl, true},
        {0x10D, 0, true},  // the low byte is read
        {13, kModifierAlt, false},
        {'+', 0x10, false},  // either bit of Alt
        {27, 0, false},
        {'=', 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogKeyPressesDefault(c.key, c.modifiers), c.presses)
            << c.key << " " << c.modifiers;
}

TEST(DialogRulesTest, TheSaveAndDiscardQuestionsNameTheDocument) {
    EXPECT_EQ(SaveChangesText("Hall", false), "Save changes to \"Hall\"?");
    EXPECT_EQ(SaveChangesText("Hall", true), "Save changes to:\n\"Hall\"?");
    EXPECT_EQ(DiscardChangesText(""), "Discard changes to \"\"?");
}

TEST(DialogRulesTest, TheQuestionsAnswersTakeTheirLayoutsButtons) {
    QuestionLayout layout;
    for (std::int32_t k = 0; k < 3; ++k)
        layout.buttons[k] = IntRect{k, k, k + 10, k + 10};
    const auto save = SaveChangesChoices(layout);
    const std::int32_t saveResults[] = {kSaveChangesSave, kSaveChangesDiscard, kSaveChangesCancel};
    const std::int32_t saveIds[] = {6, 7, 2};
    for (std::int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(save[k].rect, layout.buttons[k]);
        EXPECT_EQ(save[k].result, saveResults[k]);
        EXPECT_EQ(save[k].id, saveIds[k]);
        EXPECT_EQ(save[k].isDefault, k == 0);
        EXPECT_EQ(save[k].needsMemory, k == 2);  // "Cancel"
    }
    EXPECT_STREQ(save[2].title, "Cancel");

    const auto discard = DiscardChangesChoices(layout);
    EXPECT_STREQ(discard[0].title, "&Yes");
    EXPECT_EQ(discard[0].result, 1);
    EXPECT_TRUE(discard[0].isDefault);
    EXPECT_EQ(discard[1].result, 0);
    EXPECT_EQ(discard[1].id, 7);
    EXPECT_EQ(discard[1].rect, layout.buttons[1]);
    EXPECT_FALSE(discard[1].needsMemory);
}

}  // namespace
