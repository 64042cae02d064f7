// The information bar's geometry: the boxes of its full and partial drawings, the gauge's used
// and free parts, and its own help texts.
#include "app/info_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "rect_expect.h"

TEST(InfoBar, Geometry) {
    // The gauge is 100 pixels wide, 495 to 595, one for each percent; its bar is the lowest 4
    // rows.
    const InfoBarGeometry g = LayoutInfoBar(600, 20);
    ExpectRect(g.textBox, 4, 3, 490, 17);
    ExpectRect(g.gaugeBox, 493, 3, 597, 17);
    ExpectRect(g.partialText, 4, 4, 489, 16);
    ExpectRect(g.gauge, 495, 5, 595, 15);
    ExpectRect(g.gaugeBar, 495, 11, 595, 15);
}

TEST(InfoBar, GaugeParts) {
    struct Case {
        std::int32_t percent, usedRight, freeLeft;
    };
    // The parts meet at 595 - percent: 74 free gives 521. At 100 the used part ends at 495, before
    // its left edge, so it is empty, and the free part starts no further left than 496. At 0 the
    // free part is the empty one, 595 to 594.
    const Case cases[] = {{100, 495, 496}, {74, 521, 521}, {10, 585, 585}, {0, 595, 595}};
    IntRect bar;
    bar.Set(495, 11, 595, 15);
    for (const Case& c : cases) {
        IntRect used, free;
        SplitGaugeBar(bar, c.percent, &used, &free);
        EXPECT_EQ(used.left, 496);
        EXPECT_EQ(used.right, c.usedRight) << c.percent;
        EXPECT_EQ(free.left, c.freeLeft) << c.percent;
        EXPECT_EQ(free.right, 594);
    }
}

TEST(InfoBar, HelpTexts) {
    char text[kInfoBarTextSize];
    // 494 is the last position left of the gauge, which starts at 495.
    InfoBarHelpText(494, 600, 0, text, sizeof text);
    EXPECT_STREQ(text, kInfoBarDescription);
    const std::uint64_t sixGiB = std::uint64_t{6} << 30;
    InfoBarHelpText(495, 600, sixGiB, text, sizeof text);
    EXPECT_EQ(std::string(text), "Free memory space is 6291456 Kbytes.");
}
