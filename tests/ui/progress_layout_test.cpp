// The progress window's layout by text lines and button, its bar's scale and fill, the cutting
// of a line too wide, and the enlarged layout of the credits.
#include "ui/progress_layout.h"

#include <gtest/gtest.h>

#include "rect_expect.h"

// Pins down the progress window's geometry as pure numbers: rectangles come from a screen size and
// the content, and no window is opened. The plain layout is 297 wide with a margin of 13. Bar
// scale and fill are tested together, because the fill takes the scale worked out for the same
// maximum.
TEST(ProgressLayout, WindowByLinesAndButton) {
    const ProgressLayout plain = LayoutProgress(ScreenRect(1024, 768), 0, true);
    ExpectRect(plain.client, 364, 335, 661, 401);
    ExpectRect(plain.bar, 13, 33, 210, 46);
    ExpectRect(plain.button, 223, 25, 284, 53);
    EXPECT_EQ(LayoutProgress(ScreenRect(1024, 768), 0, false).bar.right, 284);
    const ProgressLayout oneLine = LayoutProgress(ScreenRect(1024, 768), 1, true);
    // Each text line adds 16 to the plain height of 66, giving 82 for one and 98 for two.
    EXPECT_EQ(oneLine.client.bottom - oneLine.client.top, 82);
    ExpectRect(oneLine.line1, 13, 13, 323, 31);
    EXPECT_EQ(LayoutProgress(ScreenRect(1024, 768), 2, true).client.bottom -
                  LayoutProgress(ScreenRect(1024, 768), 2, true).client.top,
              98);
    ExpectRect(oneLine.third, 202, 33, 272, 51);
}

TEST(ProgressLayout, ScaleAndFill) {
    EXPECT_DOUBLE_EQ(ProgressScale(197, 100), 1.97);
    // A maximum of 0 scales as if it were 1, so nothing is divided by zero.
    EXPECT_DOUBLE_EQ(ProgressScale(197, 0), 197.0);
    struct Case {
        std::int32_t value, maximum, fill;
    };
    // 50 * 1.97 = 98.5 is rounded to 99; a value past its maximum, even a negative one, fills the
    // whole 197.
    const Case cases[] = {
        {0, 100, 0}, {50, 100, 99}, {100, 100, 197}, {250, 100, 197}, {3, -1, 197}};
    for (const Case& c : cases)
        EXPECT_EQ(ProgressFillWidth(c.value, c.maximum, ProgressScale(197, c.maximum), 197), c.fill)
            << c.value << " of " << c.maximum;
}

TEST(ProgressLayout, CuttingALineTooWide) {
    // Ten pixels a character.
    const auto measure = [](const std::string& text) {
        return static_cast<std::int32_t>(text.size()) * 10;
    };
    std::string text(40, 'x');
    CutTextToWidth(&text, 310, measure);
    // 28 characters and three dots measure exactly 310, so a text as wide as the limit is allowed.
    EXPECT_EQ(text, std::string(28, 'x') + "...");
    std::string fits = "fits";
    CutTextToWidth(&fits, 310, measure);
    EXPECT_EQ(fits, "fits");
    std::string shortText = "abc";
    CutTextToWidth(&shortText, 5, measure);
    // Too wide at 30, yet kept: a text no longer than the dots is not cut.
    EXPECT_EQ(shortText, "abc");
}

TEST(ProgressLayout, CreditsEnlargeTheWindow) {
    const ProgressCreditsLayout text =
        LayoutProgressCredits(ScreenRect(1024, 768), 0, 0, 600, true);
    EXPECT_EQ(text.textLines, 3);  // 600 / (297 - 36) + 1
    // The label's three lines take 14 pixels each, 42 in all.
    EXPECT_EQ(text.client.bottom - text.client.top, 62 + 42 + 13);
    ExpectRect(text.label, 13, 13, 284, 55);
    ExpectRect(text.button, 223, 76, 284, 104);
    ExpectRect(text.bar, 13, 91, 210, 104);
    ExpectRect(text.lines, 13, 70, 210, 88);

    const ProgressCreditsLayout picture =
        LayoutProgressCredits(ScreenRect(1024, 768), 400, 200, 0, false);
    // The picture's 400 plus a margin of 13 on both sides; the height is 200 + 62 + 13.
    EXPECT_EQ(picture.client.right - picture.client.left, 426);
    EXPECT_EQ(picture.client.bottom - picture.client.top, 275);
    EXPECT_EQ(picture.bar.right, 413);
    // Kept inside the usable screen.
    const ProgressCreditsLayout tall =
        LayoutProgressCredits(ScreenRect(1024, 400), 400, 500, 0, true);
    // The height would be 500 + 75 = 575, so it is cut to the 340 between 40 and 380.
    EXPECT_EQ(tall.client.top, 40);
    EXPECT_EQ(tall.client.bottom, 380);
}
