// Where a tool tip goes on the screen.
#include "ui/tool_tip_window.h"

#include <gtest/gtest.h>

// Gives FitRectOnScreen a tip already placed below its anchor and checks where it ends up. A tip
// that fits stays as it is; one past an edge is moved along that axis only.
TEST(ToolTipPlacement, FitsOnTheScreen) {
    const IntRect screen{0, 0, 800, 600};
    struct Case {
        const char* name;
        IntRect anchor;
        IntRect tip;
        IntRect fitted;
    };
    // At the bottom the tip is put on the anchor's other side, so its lower edge becomes the
    // anchor's top, 580. The other cases only slide it along the screen's edge.
    const Case cases[] = {
        {"fits", {100, 100, 150, 120}, {100, 120, 160, 136}, {100, 120, 160, 136}},
        {"bottom: above the anchor",
         {100, 580, 150, 598},
         {100, 598, 160, 614},
         {100, 563, 160, 580}},
        {"top: moved down", {100, -40, 150, -20}, {100, -20, 160, -4}, {100, 0, 160, 17}},
        {"right: ends at the edge",
         {780, 100, 790, 110},
         {780, 110, 840, 126},
         {741, 110, 801, 126}},
        {"left: starts at the edge", {-30, 100, 0, 110}, {-30, 110, 30, 126}, {0, 110, 61, 126}},
    };
    for (const Case& c : cases) {
        IntRect tip = c.tip;
        FitRectOnScreen(&tip, screen, c.anchor);
        EXPECT_EQ(tip.left, c.fitted.left) << c.name;
        EXPECT_EQ(tip.top, c.fitted.top) << c.name;
        EXPECT_EQ(tip.right, c.fitted.right) << c.name;
        EXPECT_EQ(tip.bottom, c.fitted.bottom) << c.name;
    }
}
