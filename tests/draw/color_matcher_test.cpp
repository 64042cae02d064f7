// The nearest-colour matcher: hue, saturation and value, and matching against a colour table.
#include <gtest/gtest.h>

#include "draw/color_matcher.h"
#include "draw_test_support.h"

TEST(ColorMatcher, HueSaturationValue) {
    struct Case {
        int r, g, b;
        HsvTriple hsv;
    };
    for (const Case& c : {Case{255, 0, 0, {0, 255, 255}}, Case{0, 255, 0, {85, 255, 255}},
                          Case{0, 0, 255, {170, 255, 255}}, Case{0, 0, 0, {0, 0, 0}},
                          Case{128, 128, 128, {0, 0, 128}}, Case{255, 0, 40, {250, 255, 255}}}) {
        const HsvTriple hsv = RgbToHsv(c.r, c.g, c.b);
        EXPECT_EQ(hsv.hue, c.hsv.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(hsv.saturation, c.hsv.saturation);
        EXPECT_EQ(hsv.value, c.hsv.value);
    }
}

TEST(ColorMatcher, MatchesCellCentresAndPrefersGreysForGreys) {
    K_Array* list = NewArray(0, sizeof(RgbColor), 16);
    for (const RgbColor c : {Bytes(0x18, 0x38, 0x58), Bytes(0x10, 0x30, 0x50), Bytes(128, 128, 128),
                             Bytes(255, 0, 0), Bytes(0, 0, 255)})
        list->Append(&c);
    ColorMatcher matcher;
    ASSERT_EQ(matcher.Init(list, 4, 4, 4), 0);
    EXPECT_EQ(matcher.cacheSize, 4096);
    // (0x12, 0x34, 0x56) is looked up as its cell's centre, (0x18, 0x38, 0x58).
    EXPECT_EQ(matcher.Match(0x12, 0x34, 0x56), 0);
    EXPECT_EQ(matcher.Match(0x1F, 0x3F, 0x5F), 0);  // same cell, from the cache
    EXPECT_EQ(matcher.Match(250, 10, 10), 3);
    EXPECT_EQ(matcher.Match(100, 100, 100), 2);  // a grey finds the grey
    EXPECT_EQ(matcher.Match(10, 10, 240), 4);
    matcher.Dispose();

    ColorMatcher clamped;
    ASSERT_EQ(clamped.Init(list, 0, 12, 3), 0);
    EXPECT_EQ(clamped.redBits, 1);
    EXPECT_EQ(clamped.greenBits, 8);
    EXPECT_EQ(clamped.cacheSize, 1 << 12);
    clamped.Dispose();
    list->Destroy();
}
