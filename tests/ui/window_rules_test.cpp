// The framework windows' rules that need no window.
#include "ui/window_rules.h"

#include <gtest/gtest.h>

#include "ui/window.h"

namespace {

TEST(WindowRulesTest, ThePaletteKindsStandAboveTheFrameAndTheRestAreDocuments) {
    struct Case {
        std::int32_t flags;
        bool above, mdiChild;
    };
    const Case cases[] = {
        {kWindowCaption | kWindowSizing | kWindowSystemMenu, false, true},
        {kWindowPalette, true, false},
        {kWindowFrameBar, true, false},
        {kWindowDialog, true, false},
        {kWindowPopUp, true, false},
        {kWindowOwnedPopUp, true, false},
        {kWindowAuxiliary | kWindowToolWindow | kWindowNoBorder, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowStandsAboveFrame(c.flags), c.above) << c.flags;
        EXPECT_EQ(WindowIsMdiChild(c.flags), c.mdiChild) << c.flags;
    }
}

TEST(WindowRulesTest, DialogsStandOverFloatingPalettesAndPalettesOverTheFramesBars) {
    // The tools palette floats (a palette) or is docked in its column (a frame bar).
    const struct {
        std::int32_t flags, rank;
    } cases[] = {
        {kWindowFrameBar | 0x20, 0},
        {kWindowPalette | kWindowToolWindow | kWindowSystemMenu | kWindowCaption, 1},
        {kWindowDialog | kWindowCaption, 2},
        {kWindowPopUp, 2},
        {kWindowOwnedPopUp | kWindowPalette, 2},
        {kWindowCaption | kWindowSizing, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowStackRank(c.flags), c.rank) << c.flags;
}

TEST(WindowRulesTest, AWindowIsSmallBelowEitherOfItsSmallSizes) {
    EXPECT_FALSE(WindowIsSmall(IntRect{0, 0, 100, 80}, 100, 80));
    EXPECT_TRUE(WindowIsSmall(IntRect{0, 0, 99, 80}, 100, 80));
    EXPECT_TRUE(WindowIsSmall(IntRect{10, 10, 200, 89}, 100, 80));
    EXPECT_FALSE(WindowIsSmall(IntRect{}, 0, 0));
}

TEST(WindowRulesTest, APointFindsTheFirstPaneWhoseFrameAndContentHoldIt) {
    const IntRect client{0, 0, 300, 200};
    const PaneArea panes[] = {
        {IntRect{0, 0, 100, 200}, IntRect{0, 0, 80, 200}},    // a pane with a bar at its right
        {IntRect{50, 0, 300, 200}, IntRect{0, 0, 250, 200}},  // overlaps the first
        {IntRect{0, 150, 300, 200}, IntRect{0, 0, 300, 50}},  // behind both
    };
    struct Case {
        IntPoint point;
        std::int32_t index;
    };
    const Case cases[] = {
        {{10, 10}, 0},   {{85, 10}, 1},  // over the first pane's bar: its content does not hold it
        {{150, 10}, 1},  {{150, 170}, 1},  // the earlier pane wins
        {{300, 10}, -1},                   // the right edge lies outside
        {{-1, 10}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneIndexAt(c.point, client, panes), c.index) << c.point.h << "," << c.point.v;
    EXPECT_EQ(PaneIndexAt(IntPoint{10, 10}, IntRect{20, 20, 300, 200}, panes), -1);
    EXPECT_EQ(PaneIndexAt(IntPoint{10, 10}, client, {}), -1);
}

TEST(WindowRulesTest, APaletteWindowHoldsItsPalettesButNotLessThanItWasPlacedOrMade) {
    EXPECT_EQ(HeightToHold(300, 270, 320), 350);
    struct Case {
        std::int32_t needed, placed, madeMin, maxHeight;
        std::int32_t height, minimum, maximum;
    };
    const Case cases[] = {
        {400, 300, 200, 350, 400, 400, 400},  // a tall palette grows it
        {250, 300, 200, 500, 300, 250, 500},  // a short one gives back to the placed height
        {150, 0, 200, 180, 200, 200, 200},    // never below the made height
    };
    for (const Case& c : cases) {
        const PaletteWindowHeights heights =
            FitPaletteHeights(c.needed, c.placed, c.madeMin, c.maxHeight);
        EXPECT_EQ(heights.height, c.height) << c.needed;
        EXPECT_EQ(heights.minimum, c.minimum) << c.needed;
        EXPECT_EQ(heights.maximum, c.maximum) << c.needed;
    }
}

}  // namespace
