// The dialogs' layouts: the alert's size, lines and parts by text width and screen, the cap of
// narrow screens, the question's buttons, and the save and discard questions in one or two lines.
#include "ui/dialog_layout.h"

#include <gtest/gtest.h>

#include "rect_expect.h"

TEST(DialogLayout, AlertsBySizeOfTextAndScreen) {
    struct Case {
        std::int32_t screenWidth, textWidth;
        std::int32_t width, height, lines;
    };
    const Case cases[] = {
        {1024, 40, 319, 127, 2},   // short: 250 + 69, and nine tenths of 250 leave two lines
        {1024, 250, 319, 127, 2},  //
        {1024, 500, 400, 127, 2},  // 298 pixels of text a line
        {1024, 900, 400, 153, 4},  //
        {480, 500, 320, 140, 3},   // two thirds of 480
        {600, 40, 319, 127, 2},    //
    };
    for (const Case& c : cases) {
        const AlertLayout layout = LayoutAlert(ScreenRect(c.screenWidth, 768), c.textWidth);
        EXPECT_EQ(layout.dialog.right - layout.dialog.left, c.width) << c.textWidth;
        EXPECT_EQ(layout.dialog.bottom - layout.dialog.top, c.height) << c.textWidth;
        EXPECT_EQ(layout.lines, c.lines) << c.textWidth;
    }
}

TEST(DialogLayout, ShortAlertOnAWideScreen) {
    const AlertLayout layout = LayoutAlert(ScreenRect(1024, 768), 120);
    ExpectRect(layout.dialog, 353, 329, 672, 456);
    ExpectRect(layout.icon, 11, 13, 43, 45);
    ExpectRect(layout.label, 56, 22, 306, 55);
    ExpectRect(layout.button, 129, 86, 190, 114);
}

TEST(DialogLayout, PlacingWithoutTextOrRoomStaysOneLine) {
    IntRect rect;
    EXPECT_EQ(FitDialogRectOn(ScreenRect(1024, 768), &rect, 200, 122, 0), 1);
    ExpectRect(rect, 412, 323, 612, 445);
    // A screen too narrow to leave any width for text: one line, not an endless count.
    EXPECT_EQ(FitDialogRectOn(ScreenRect(90, 200), &rect, 319, 110, 250), 1);
    EXPECT_EQ(rect.right - rect.left, 60);
}

TEST(DialogLayout, QuestionButtonsAroundTheMiddle) {
    IntRect first, second;
    LayoutQuestionButtons(319, 127, &first, &second);
    ExpectRect(first, 88, 86, 149, 114);
    ExpectRect(second, 169, 86, 230, 114);
}

TEST(DialogLayout, SaveChangesQuestion) {
    const QuestionLayout fits = LayoutSaveChanges(ScreenRect(1024, 768), 1024, 120);
    EXPECT_FALSE(fits.twoLines);
    EXPECT_EQ(fits.dialog.right - fits.dialog.left, 308);
    ExpectRect(fits.buttons[0], 22, 64, 102, 92);
    ExpectRect(fits.buttons[1], 122, 64, 186, 92);
    ExpectRect(fits.buttons[2], 206, 64, 270, 92);

    const QuestionLayout wider = LayoutSaveChanges(ScreenRect(1024, 768), 1024, 400);
    EXPECT_FALSE(wider.twoLines);
    EXPECT_EQ(wider.dialog.right - wider.dialog.left, 466);  // label left + text + 10
    EXPECT_EQ(wider.label.right, 456);
    ExpectRect(wider.buttons[1], 201, 64, 265, 92);

    const QuestionLayout tooWide = LayoutSaveChanges(ScreenRect(1024, 768), 1024, 1000);
    EXPECT_TRUE(tooWide.twoLines);
    EXPECT_EQ(tooWide.dialog.right - tooWide.dialog.left, 370);
    EXPECT_EQ(tooWide.dialog.bottom - tooWide.dialog.top, 165);
    ExpectRect(tooWide.label, 56, 22, 360, 109);
    ExpectRect(tooWide.buttons[2], 252, 124, 313, 152);
}

TEST(DialogLayout, DiscardChangesQuestion) {
    const QuestionLayout fits = LayoutDiscardChanges(ScreenRect(1024, 768), 1024, 100);
    EXPECT_FALSE(fits.twoLines);
    EXPECT_EQ(fits.dialog.right - fits.dialog.left, 208);
    ExpectRect(fits.buttons[0], 30, 64, 94, 92);
    ExpectRect(fits.buttons[1], 114, 64, 178, 92);
    const QuestionLayout tooWide = LayoutDiscardChanges(ScreenRect(1024, 768), 1024, 1200);
    EXPECT_TRUE(tooWide.twoLines);
    ExpectRect(tooWide.buttons[0], 98, 124, 159, 152);
    ExpectRect(tooWide.buttons[1], 191, 124, 252, 152);
}

TEST(DialogLayout, FourChoiceAlertHoldsItsFourButtons) {
    const FourChoiceLayout layout = LayoutFourChoiceAlert(ScreenRect(1024, 768), 100);
    EXPECT_EQ(layout.lines, 2);  // 274 pixels of text against 230 a line
    // Widened from 324 to the 536 that four buttons and their margins take.
    ExpectRect(layout.dialog, 244, 348, 780, 436);
    ExpectRect(layout.label, 23, 13, 523, 48);
    ExpectRect(layout.buttons[0], 403, 58, 523, 78);
    ExpectRect(layout.buttons[1], 273, 58, 393, 78);
    ExpectRect(layout.buttons[3], 13, 58, 133, 78);
    // A screen narrower than that gives its whole width.
    const FourChoiceLayout narrow = LayoutFourChoiceAlert(ScreenRect(480, 400), 100);
    EXPECT_EQ(narrow.dialog.right - narrow.dialog.left, 480);

    EXPECT_EQ(FourChoiceDefault(0), 2);
    EXPECT_EQ(FourChoiceDefault(4), 3);
    EXPECT_EQ(FourChoiceDefault(4 | 8), 4);
    EXPECT_EQ(FourChoiceDefault(1 | 2), 2);  // the bits of the other alerts mean nothing here
}

TEST(DialogLayout, OkCancelMessageAroundTheMiddle) {
    const OkCancelLayout layout = LayoutOkCancelMessage(ScreenRect(1024, 768));
    ExpectRect(layout.dialog, 315, 332, 709, 437);
    ExpectRect(layout.icon, 11, 13, 43, 45);
    ExpectRect(layout.label, 68, 13, 384, 61);
    ExpectRect(layout.ok, 126, 64, 187, 92);
    ExpectRect(layout.cancel, 207, 64, 268, 92);
}

TEST(DialogLayout, AnAlertMeasuresEachLineOfItsTextOnItsOwn) {
    EXPECT_EQ(AlertTextLines(""), std::vector<std::string>{""});
    EXPECT_EQ(AlertTextLines("one"), std::vector<std::string>{"one"});
    EXPECT_EQ(AlertTextLines("a\nbcd\n"), (std::vector<std::string>{"a", "bcd", ""}));
    // Ten pixels a character: the widest line sets the width, each break adds to the lines.
    const TextMeasurer measure = [](const std::string& text) {
        return IntPoint{10 * static_cast<std::int32_t>(text.size()), 12};
    };
    const IntRect screen = ScreenRect(1024, 768);
    const AlertLayout twoLines = LayoutAlertText(screen, "short\nthe longest line here", measure);
    const AlertLayout expected = LayoutAlert(screen, 210, 1);
    EXPECT_EQ(twoLines.dialog, expected.dialog);
    EXPECT_EQ(twoLines.lines, expected.lines);
    EXPECT_EQ(twoLines.label, expected.label);
    EXPECT_EQ(LayoutAlertText(screen, "plain", measure).dialog, LayoutAlert(screen, 50).dialog);
}

// Each line wraps on its own: a list of ten entries that each take two lines of the label, and a
// short last line ("And 2 more ..."), gets room for all 21, not for the widest's two and ten
// breaks (which showed nine entries and lost the last line).
TEST(DialogLayout, AnAlertCountsTheWrappedLinesOfEveryLine) {
    const TextMeasurer measure = [](const std::string& text) {
        return IntPoint{6 * static_cast<std::int32_t>(text.size()), 12};
    };
    const IntRect screen = ScreenRect(1024, 768);
    const std::string entry(81, 'e');  // 486 pixels: two of the 298 a line holds
    std::string list;
    for (int k = 0; k < 10; ++k)
        list += entry + "\n";
    const AlertLayout layout =
        LayoutAlertText(screen, (list + std::string(42, 'm')).c_str(), measure);
    EXPECT_EQ(layout.lines, 21);
    EXPECT_EQ(layout.label.bottom - layout.label.top, 21 * 13 + 7);
    EXPECT_EQ(layout.dialog, LayoutAlert(screen, 486, 19).dialog);
    EXPECT_LE(layout.label.bottom, layout.button.top);
    // A line of three widths of the label takes three lines, an empty one one.
    EXPECT_EQ(
        LayoutAlertText(screen, (entry + "\n\n" + std::string(140, 't')).c_str(), measure).lines,
        2 + 1 + 3);
}

TEST(DialogLayout, QuestionAnswersFollowTheirFlags) {
    struct Case {
        std::int32_t flags, first, second;
        bool secondIsDefault;
    };
    const Case cases[] = {{0, 1, 0, false}, {1, 1, 0, true}, {2, 0, 1, false}, {3, 0, 1, true}};
    for (const Case& c : cases) {
        const QuestionAnswers answers = QuestionAlertAnswers(c.flags);
        EXPECT_EQ(answers.first, c.first) << c.flags;
        EXPECT_EQ(answers.second, c.second) << c.flags;
        EXPECT_EQ(answers.secondIsDefault, c.secondIsDefault) << c.flags;
    }
}

TEST(DialogLayout, ChoiceAlertsStandTheirButtonsInRowsOfThreeFromTheRight) {
    const ChoiceLayout three = LayoutChoiceAlert(ScreenRect(1024, 768), 100, 3);
    EXPECT_EQ(three.lines, 2);  // taken as 400 wide, plus 24
    ExpectRect(three.dialog, 312, 348, 712, 436);
    ExpectRect(three.label, 23, 13, 390, 48);
    ASSERT_EQ(three.buttons.size(), 3u);
    ExpectRect(three.buttons[0], 270, 58, 390, 78);
    ExpectRect(three.buttons[2], 10, 58, 130, 78);

    const ChoiceLayout six = LayoutChoiceAlert(ScreenRect(1024, 768), 100, 6);
    ExpectRect(six.dialog, 312, 340, 712, 444);
    ExpectRect(six.label, 23, 13, 390, 48);
    ASSERT_EQ(six.buttons.size(), 6u);
    ExpectRect(six.buttons[0], 270, 74, 390, 94);
    ExpectRect(six.buttons[3], 270, 45, 390, 65);
    ExpectRect(six.buttons[5], 10, 45, 130, 65);

    struct Case {
        std::int32_t count, flags, expected;
    };
    const Case defaults[] = {
        {3, 0, 2},     {3, 4, 3},    {3, 8, 2},  // a fourth button's flag with three buttons
        {6, 8, 4},     {6, 0x40, 5}, {6, 0x80, 6}, {6, 4 | 0x40, 5},  // the last set wins
        {6, 1 | 2, 2},                                                // bits no button has
        {9, 0x80, 6},  // more buttons than flags: none past the sixth
    };
    for (const Case& c : defaults)
        EXPECT_EQ(ChoiceAlertDefault(c.count, c.flags), c.expected) << c.count << " " << c.flags;
}

TEST(DialogLayout, TextureOverwriteStandsAboveTheMiddleWithItsFiveAnswers) {
    const TextureOverwriteLayout layout = LayoutTextureOverwrite(ScreenRect(1024, 768));
    ExpectRect(layout.dialog, 292, 146, 732, 284);
    const char* titles[] = {"&Yes", "Yes to &All", "&No", "No to A&ll", "&Skip Texture"};
    const std::int32_t ids[] = {6, 11, 7, 10, 2};
    for (std::int32_t k = 0; k < 5; ++k) {
        const DialogChoice& choice = layout.choices[k];
        EXPECT_STREQ(choice.title, titles[k]);
        EXPECT_EQ(choice.result, k + 1);
        EXPECT_EQ(choice.id, ids[k]);
        EXPECT_EQ(choice.isDefault, k == 1) << k;    // "Yes to All"
        EXPECT_EQ(choice.needsMemory, k == 4) << k;  // skipping needs memory
        EXPECT_EQ(choice.rect.top, 90);
        if (k > 0) {
            EXPECT_LT(layout.choices[k - 1].rect.right, choice.rect.left);
        }
    }
    EXPECT_EQ(TextureOverwriteText("brick"),
              "There is already a texture named \"brick\" in the current directory.  Do you want "
              "to overwrite it?");
    EXPECT_EQ(TextureOverwriteText(nullptr).find("named \"\" in"), 27u);
}

TEST(DialogLayout, PromptsWidenTheirFieldAndMoveTheirButtonsTogether) {
    const PromptLayout name = LayoutPrompt(ScreenRect(1024, 768), 0, false);
    ExpectRect(name.dialog, 412, 323, 612, 445);
    ExpectRect(name.label, 11, 13, 200, 26);
    ExpectRect(name.field, 11, 33, 189, 53);
    ExpectRect(name.ok, 23, 81, 84, 109);
    ExpectRect(name.cancel, 116, 81, 177, 109);
    ExpectRect(LayoutPrompt(ScreenRect(1024, 768), 0, true).field, 11, 33, 44, 53);

    const PromptLayout wide = LayoutPrompt(ScreenRect(1024, 768), 200, false);
    EXPECT_EQ(wide.dialog.right - wide.dialog.left, 400);
    ExpectRect(wide.label, 11, 13, 200, 26);  // the label stays as wide
    ExpectRect(wide.field, 11, 33, 389, 53);
    ExpectRect(wide.ok, 223, 81, 284, 109);
    ExpectRect(wide.cancel, 304, 81, 365, 109);  // 20 right of OK
}
