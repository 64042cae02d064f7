// The credits dialogs' layout: the width the picture needs, the lines the text needs, and the
// place kept inside the usable screen.
#include "app/credits_dialog.h"

#include <gtest/gtest.h>

namespace {

constexpr IntRect kScreen{0, 0, 1024, 768};
constexpr std::int32_t kButtons[] = {61, 61, 80, 80};

TEST(CreditsLayout, ThePictureWidensTheDialogAndTheTextTakesLines) {
    struct Case {
        std::int32_t pictureWidth, pictureHeight, textWidth;
        std::int32_t width, lines, textTop;
        IntRect picture;
    };
    // The width is the picture's plus 20, but at least 297. The text has that width less 20, and
    // its lines are the whole quotient plus one: 277 / 277 gives 2, 600 / 277 gives 3, 399 / 400
    // gives 1. A picture of 200 is centred at (297 - 200) / 2 = 48, and its height of 50 puts the
    // text at 10 + 50 + 10 = 70.
    for (const Case& c : {Case{0, 0, 0, 297, 1, 10, {}}, Case{0, 0, 277, 297, 2, 10, {}},
                          Case{200, 50, 600, 297, 3, 70, {48, 10, 248, 60}},
                          Case{400, 200, 399, 420, 1, 220, {10, 10, 410, 210}}}) {
        SCOPED_TRACE(c.pictureWidth);
        const CreditsLayout layout = LayoutCredits(kScreen, IntPoint{512, 384}, c.pictureWidth,
                                                   c.pictureHeight, c.textWidth, kButtons, 4);
        EXPECT_EQ(layout.client.right - layout.client.left, c.width);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(layout.text.top, c.textTop);
        EXPECT_EQ(layout.text.bottom - layout.text.top, 14 * c.lines);
        EXPECT_EQ(layout.text.right, c.width - 10);
        EXPECT_EQ(layout.picture, c.picture);
        EXPECT_EQ(layout.buttons[0].top, layout.text.bottom + 10);
        EXPECT_EQ(layout.client.bottom - layout.client.top, layout.buttons[0].bottom + 10);
        // The division drops the half: 297 / 2 is 148, so the left edge is 364.
        EXPECT_EQ(layout.client.left, 512 - c.width / 2);
    }
}

// The usable part keeps 20 free at the left, right and bottom and 40 at the top. On this screen
// that gives right and bottom limits of 1004 and 748, and a dialog asked for near a corner is
// moved inside them.
TEST(CreditsLayout, TheDialogStaysInsideTheUsableScreen) {
    const CreditsLayout corner = LayoutCredits(kScreen, IntPoint{5, 5}, 0, 0, 0, kButtons, 4);
    EXPECT_EQ(corner.client.left, 20);
    EXPECT_EQ(corner.client.top, 40);
    const CreditsLayout far = LayoutCredits(kScreen, IntPoint{1020, 760}, 0, 0, 0, kButtons, 4);
    EXPECT_EQ(far.client.right, 1004);
    EXPECT_EQ(far.client.bottom, 748);
    // Taller than the room: the top stays 40 down and the bottom is cut 20 above the edge.
    const CreditsLayout tall = LayoutCredits(kScreen, IntPoint{512, 384}, 600, 900, 0, kButtons, 4);
    // The room from 40 to 748 is 708 high, less than the picture's 900 alone.
    EXPECT_EQ(tall.client.top, 40);
    EXPECT_EQ(tall.client.bottom, 748);
}

}  // namespace
