/*
 * Runs one table of placements through PlacePalettePane and compares the rectangle it leaves. The
 * same code can mean different things with and without an anchor, so each row sets both.
 */
#include <gtest/gtest.h>

#include "ui/palette_pane.h"

namespace {

TEST(PalettePlacementTest, ThePlacementCodesPutThePaneBesideItsAnchorOrInItsRectangle) {
    const IntRect anchor{100, 50, 300, 250};
    const IntRect bounds{0, 0, 81, 75};
    const IntRect given{10, 20, 400, 500};
    struct Case {
        const char* name;
        bool anchored;
        std::int32_t placement;
        std::int32_t layoutMode;
        IntRect expected;
    };
    // An anchored pane keeps its 81 by 75 size: code 8 starts at 300 - 81 = 219, and code 4 at 50
    // - 75 = -25, with no clamping at 0. By the offset, the extra 10 joins the height: 6 + 75 + 10
    // = 91.
    const Case cases[] = {
        {"right of the anchor", true, 1, 0, {300, 50, 381, 125}},
        {"below the anchor", true, 2, 0, {100, 250, 181, 325}},
        {"above the anchor", true, 4, 0, {100, -25, 181, 50}},
        {"below, rights aligned", true, 8, 0, {219, 250, 300, 325}},
        {"anchored, other code", true, 3, 0, given},
        {"by the offset", false, 0, 0, {5, 6, 86, 91}},
        {"extra height", false, 5, 0, {0, 0, 81, 85}},
        {"bottom left", false, 6, 0, {10, 425, 81, 500}},
        {"bottom right", false, 7, 0, {319, 425, 400, 500}},
        {"top right", false, 8, 0, {319, 20, 400, 85}},
        {"a pop-up", false, 9, 4, {0, 0, 78, 82}},
        {"not a pop-up", false, 9, 0, given},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PalettePlacement place;
        place.anchor = c.anchored ? &anchor : nullptr;
        place.placement = c.placement;
        place.offset = {5, 6};
        place.extraHeight = 10;
        place.columns = 3;
        place.rows = 3;
        place.buttonWidth = 27;
        place.buttonHeight = 25;
        place.layoutMode = c.layoutMode;
        // Starts as the given rectangle, which codes that place nothing leave as it is.
        IntRect rect = given;
        PlacePalettePane(place, bounds, &rect);
        EXPECT_EQ(rect, c.expected);
    }
}

}  // namespace
