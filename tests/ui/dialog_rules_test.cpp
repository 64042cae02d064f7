// The dialogs' rules that need no window: the default button's keys, the number fields' ranges
// and the save and discard questions' texts and answers.
#include "ui/dialog_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/dialog.h"
#include "ui/event_utilities.h"

namespace {

TEST(DialogRulesTest, ReturnAndPlusPressTheDefaultButtonWithoutAlt) {
    struct Case {
        std::int32_t key, modifiers;
        bool presses;
    };
    // Only the low byte of the key counts: 0x10D & 0xFF is 0x0D, or 13, so it presses like a plain
    // Return. Shift and Ctrl together change nothing, while a single bit of Alt is enough to
    // refuse.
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

// A number field's text as the range check reads it: only a whole number within the range
// passes; text that atoi would read as some number ("abc" as 0, "7x" as 7) does not.
TEST(DialogRulesTest, ANumberFieldTakesOnlyAWholeNumberWithinItsRange) {
    struct Case {
        const char* text;
        bool within;
    };
    // Blanks around the number and a leading sign pass, but the sign must touch its digit, so "-
    // 1" fails. 4294967296 is 2 to the 32nd: cut to 32 bits it would become 0 and slip into the
    // range, so the size has to be judged before any narrowing. The twenty nines do not fit 64
    // bits either.
    const Case cases[] = {
        {"0", true},    {"20", true},          {" 7 ", true},
        {"+5", true},   {"\t12", true},        {"21", false},
        {"-1", false},  {"99", false},         {"abc", false},
        {"", false},    {"   ", false},        {"7x", false},
        {"1.5", false}, {"1e1", false},        {"- 1", false},
        {"-", false},   {"4294967296", false}, {"99999999999999999999", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeNumberWithin(c.text, 0, 20), c.within) << '"' << c.text << '"';
    // A null text counts as no number and is refused.
    EXPECT_FALSE(WholeNumberWithin(nullptr, 0, 20));
    EXPECT_TRUE(WholeNumberWithin("-800", -800, 800));
    EXPECT_TRUE(WholeNumberWithin("2147483647", 0, 2147483647));
    // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit int, so
    // a minus sign before it would negate some other type.
    EXPECT_TRUE(WholeNumberWithin("-2147483648", -2147483647 - 1, 0));
}

TEST(DialogRulesTest, ARealFieldTakesAFiniteValueWithinItsRangeAndZeroOnlyWhenAllowed) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        bool within;
        bool withinZeroRefused;
    };
    // Both ends of the range pass. -0.0 compares equal to 0, so it is refused wherever 0 is. A NaN
    // fails every ordered comparison, so a check that only asked for values below -8 or above 8
    // would let it through.
    const Case cases[] = {
        {1, true, true},
        {-8, true, true},
        {8, true, true},
        {0.001, true, true},
        {0, true, false},
        {-0.0, true, false},
        {8.5, false, false},
        {-9, false, false},
        {kInfinity, false, false},
        {-kInfinity, false, false},
        {std::nan(""), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RealWithin(c.value, -8, 8, false), c.within) << c.value;
        EXPECT_EQ(RealWithin(c.value, -8, 8, true), c.withinZeroRefused) << c.value;
    }
}

// The alert names what is refused: a number that is 0 where 0 is, any other text with the range.
TEST(DialogRulesTest, TheRealRangeAlertNamesZeroWhereZeroIsRefused) {
    const char* const kRange = "X Scale out of range. (-8.000000 to 8.000000)";
    const char* const kZero = "X Scale cannot be 0. (-8.000000 to 8.000000, not 0)";
    struct Case {
        const char* text;
        bool zeroRefused;
        const char* alert;
    };
    // "0x" starts with a 0 but is not a number as a whole, so it gets the range text, not the zero
    // text. The function only words the alert: "0" with zero allowed lies within -8 to 8 and still
    // yields the range text.
    const Case cases[] = {
        {"0", true, kZero},    {"-0", true, kZero},      {" 0.000 ", true, kZero},
        {"9", true, kRange},   {"-1e999", true, kRange}, {"inf", true, kRange},
        {"nan", true, kRange}, {"abc", true, kRange},    {"0x", true, kRange},
        {"", true, kRange},    {"0", false, kRange},     {"-9", false, kRange},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RealRangeAlert("X Scale", c.text, -8, 8, c.zeroRefused), c.alert)
            << '"' << c.text << '"';
}

TEST(DialogRulesTest, TheSaveAndDiscardQuestionsNameTheDocument) {
    EXPECT_EQ(SaveChangesText("Hall", false), "Save changes to \"Hall\"?");
    EXPECT_EQ(SaveChangesText("Hall", true), "Save changes to:\n\"Hall\"?");
    EXPECT_EQ(DiscardChangesText(""), "Discard changes to \"\"?");
}

TEST(DialogRulesTest, TheQuestionsAnswersTakeTheirLayoutsButtons) {
    QuestionLayout layout;
    // The rectangles all differ, {1, 1, 11, 11} for k = 1, so a choice that took another button's
    // place would show.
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
    // The same id as the save question's discard answer, though the result here is 0.
    EXPECT_EQ(discard[1].id, 7);
    EXPECT_EQ(discard[1].rect, layout.buttons[1]);
    EXPECT_FALSE(discard[1].needsMemory);
}

}  // namespace
