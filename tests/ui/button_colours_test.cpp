// The button colour sets from the system colours: raised and sunken edges, 8-bit channels made
// 16-bit.
#include "ui/button_colours.h"

#include <gtest/gtest.h>

TEST(ButtonColours, SetsFromSystemColours) {
    // The arguments come in the order face, highlight, shadow, text. Each 8-bit channel moves up
    // by eight bits and the low byte stays zero, so 0xFF becomes 0xFF00 and not 0xFFFF.
    MakeButtonColours(SystemButtonColours{0xC0C0C0, 0xFFFFFF, 0x808080, 0x000010});
    const RgbColor face{0xC000, 0xC000, 0xC000};
    const RgbColor highlight{0xFF00, 0xFF00, 0xFF00};
    const RgbColor shadow{0x8000, 0x8000, 0x8000};
    EXPECT_EQ(gButtonColours.face, face);
    EXPECT_EQ(gButtonColours.topEdge, highlight);
    EXPECT_EQ(gButtonColours.rightEdge, shadow);
    EXPECT_EQ(gButtonColours.bottomEdge, shadow);
    EXPECT_EQ(gButtonColours.leftEdge, highlight);
    EXPECT_EQ(gButtonColours.text, (RgbColor{0x1000, 0, 0}));  // COLORREF 0x00BBGGRR
    // Pressing keeps the face and swaps highlight with shadow on the four edges, which makes the
    // button look sunken.
    EXPECT_EQ(gPressedButtonColours.face, face);
    EXPECT_EQ(gPressedButtonColours.topEdge, shadow);
    EXPECT_EQ(gPressedButtonColours.rightEdge, highlight);
    EXPECT_EQ(gPressedButtonColours.bottomEdge, highlight);
    EXPECT_EQ(gPressedButtonColours.leftEdge, shadow);
}
