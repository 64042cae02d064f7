// Placing rectangles on the screen and fitting texts into widths.
#include <gtest/gtest.h>

#include <string>

#include "draw/screen_geometry.h"

TEST(ScreenGeometry, TaskBarAndCaps) {
    const IntRect screen{0, 0, 1024, 768};
    struct Case {
        IntRect bar, expected;
    };
    // The bar's side must be worked out from its position alone. The free area begins or ends 2
    // pixels under the bar's inner edge, as with the top bar that ends at 30 and leaves the rows
    // from 28.
    for (const Case& c : {Case{{-2, -2, 62, 770}, {60, 0, 1024, 768}},    // left
                          Case{{-2, 738, 1026, 770}, {0, 0, 1024, 740}},  // bottom
                          Case{{-2, -2, 1026, 30}, {0, 28, 1024, 768}},   // top
                          Case{{962, -2, 1026, 770}, {0, 0, 964, 768}}})  // right
        EXPECT_EQ(ScreenRectBesideTaskBar(screen, false, &c.bar), c.expected);
    const IntRect left{-2, -2, 62, 770};
    EXPECT_EQ(ScreenRectBesideTaskBar(screen, true, &left), screen);
    // Without a bar the screen comes back whole.
    EXPECT_EQ(ScreenRectBesideTaskBar(screen, false, nullptr), screen);
    // Width and height are cut to 800 by 600 from the same corner; a smaller screen is not
    // enlarged.
    EXPECT_EQ(CapScreenRect(IntRect{0, 0, 1280, 1024}), (IntRect{0, 0, 800, 600}));
    EXPECT_EQ(CapScreenRect(IntRect{0, 0, 640, 480}), (IntRect{0, 0, 640, 480}));
}

TEST(ScreenGeometry, MovingAndPlacingRectangles) {
    const IntRect bounds{0, 0, 100, 100};
    struct Case {
        IntRect rect, expected;
    };
    // The shift is the least that brings the rectangle in: 10 right and 5 down for the first, 5
    // left and 5 up for the second. The oversized third keeps its 160 by 160 and overhangs at the
    // left and top.
    for (const Case& c :
         {Case{{-10, -5, 10, 5}, {0, 0, 20, 10}}, Case{{95, 95, 105, 105}, {90, 90, 100, 100}},
          Case{{-10, -10, 150, 150}, {-60, -60, 100, 100}}}) {
        IntRect r = c.rect;
        MoveRectInside(&r, bounds);
        EXPECT_EQ(r, c.expected);
    }
    const IntRect anchor{40, 40, 60, 60};
    IntRect beside{0, 0, 20, 10};
    // Only the horizontal position changes here; the top stays 0 although the anchor starts at 40.
    PlaceRectBeside(&beside, bounds, anchor);
    EXPECT_EQ(beside, (IntRect{61, 0, 81, 10}));  // right of the anchor
    beside = IntRect{0, 0, 45, 10};
    PlaceRectBeside(&beside, bounds, IntRect{60, 40, 70, 60});
    EXPECT_EQ(beside, (IntRect{0, 0, 45, 10}));  // left of it
    beside = IntRect{0, 0, 90, 30};
    // The last choice moves the rectangle down to 51 and leaves its left edge at 0.
    PlaceRectBeside(&beside, bounds, IntRect{10, 10, 90, 50});
    EXPECT_EQ(beside, (IntRect{0, 51, 90, 81}));  // below it
}

namespace {

// Every character 1 pixel wide, 10 high.
IntPoint MeasureOnePerCharacter(const std::string& text) {
    return IntPoint{static_cast<std::int32_t>(text.size()), 10};
}

}  // namespace

TEST(ScreenGeometry, TruncatingAndCentringTexts) {
    std::string fits(255, 'a');
    TruncateTextToWidth(&fits, 255, MeasureOnePerCharacter);
    EXPECT_EQ(fits.size(), 255u);
    std::string tooLong(255, 'b');
    TruncateTextToWidth(&tooLong, 254, MeasureOnePerCharacter);
    EXPECT_EQ(tooLong, std::string(251, 'b') + "...");
    std::string shortText = "ab";
    // The dots are never shortened: the result is 3 wide although the limit is 1, so callers
    // cannot rely on the limit below the width of the dots.
    TruncateTextToWidth(&shortText, 1, MeasureOnePerCharacter);
    EXPECT_EQ(shortText, "...");  // longer than the original: no fixed buffer is overrun
    std::string cut = "abcdefgh";
    // 6 less the 3 dots leaves the first three characters.
    TruncateTextToWidth(&cut, 6, MeasureOnePerCharacter);
    EXPECT_EQ(cut, "abc...");

    IntRect out;
    EXPECT_EQ(CenterTextInRect("abcd", IntRect{0, 0, 20, 30}, &out, MeasureOnePerCharacter), 0);
    EXPECT_EQ(out, (IntRect{8, 10, 12, 20}));
    // The height of 30 is enough and only the width of 3 is too small for 4 characters, which
    // gives -1 and not -2.
    EXPECT_EQ(CenterTextInRect("abcd", IntRect{0, 0, 3, 30}, &out, MeasureOnePerCharacter), -1);
    EXPECT_EQ(
        CenterTextInRect(std::string(40, 'x'), IntRect{5, 5, 10, 10}, &out, MeasureOnePerCharacter),
        -2);
    EXPECT_EQ(out, (IntRect{5, 5, 10, 10}));
}
