// The scrolling arithmetic of panes.
#include "ui/pane_scroll.h"

#include <gtest/gtest.h>

TEST(PaneScroll, LimitsFromTheExtent) {
    // A maximum is the extent's far edge less the visible size, 300 - 100 = 200 and 400 - 50 =
    // 350, but it does not fall below the minimum: in the small extent 20 - 100 = -80 gives way to
    // 7.
    const ScrollLimits wide = ComputeScrollLimits(IntRect{-10, 5, 300, 400}, 100, 50);
    EXPECT_EQ(wide.horizontalMinimum, -10);
    EXPECT_EQ(wide.verticalMinimum, 5);
    EXPECT_EQ(wide.horizontalMaximum, 200);
    EXPECT_EQ(wide.verticalMaximum, 350);
    // An extent smaller than the visible content gives one position: its origin.
    const ScrollLimits small = ComputeScrollLimits(IntRect{7, 9, 20, 30}, 100, 50);
    EXPECT_EQ(small.horizontalMaximum, 7);
    EXPECT_EQ(small.verticalMaximum, 9);
}

TEST(PaneScroll, AnAxisTakesItsOwnLimits) {
    ScrollLimits limits;
    limits.horizontalMinimum = -5;
    limits.horizontalMaximum = 40;
    limits.verticalMinimum = 2;
    limits.verticalMaximum = 90;
    // The last argument chooses the vertical limits when true; the position passes through as
    // given.
    const ScrollAxis horizontal = ScrollAxisOf(7, limits, false);
    EXPECT_TRUE(horizontal.present);
    EXPECT_EQ(horizontal.position, 7);
    EXPECT_EQ(horizontal.minimum, -5);
    EXPECT_EQ(horizontal.maximum, 40);
    const ScrollAxis vertical = ScrollAxisOf(11, limits, true);
    EXPECT_EQ(vertical.position, 11);
    EXPECT_EQ(vertical.minimum, 2);
    EXPECT_EQ(vertical.maximum, 90);
}

TEST(PaneScroll, ScrollByMovesBothAxesOrNeither) {
    const ScrollAxis none;
    const ScrollAxis bar{true, 10, 0, 100};
    const ScrollAxis atStart{true, 0, 0, 100};
    struct Case {
        ScrollAxis h, v;
        std::int32_t dh, dv;
        std::int32_t result, newH, newV;
    };
    // Deltas are subtracted, so a positive one moves towards the minimum: 10 - 3 = 7. The result
    // adds 1 for a blocked vertical axis and 2 for a blocked horizontal one. An axis is blocked
    // when a nonzero delta cannot move it, for want of a bar or because it is at its limit; a zero
    // delta does not block. In the 5, -5 row the vertical axis could reach 15 but stays at 10.
    const Case cases[] = {
        {none, none, 0, 5, 1, 0, 0},      // no vertical bar
        {none, none, 0, 0, 0, 0, 0},      // nothing asked: redraws
        {bar, bar, 3, 4, 0, 7, 6},        // towards the start
        {bar, bar, -200, 0, 0, 100, 10},  // clamped to the range
        {atStart, bar, 5, -5, 2, 0, 10},  // one axis blocked: neither moves
        {bar, atStart, 5, 5, 1, 10, 0},  {atStart, atStart, 1, 1, 3, 0, 0},
    };
    for (const Case& c : cases) {
        const ScrollPlan plan = PlanScrollBy(c.h, c.v, c.dh, c.dv);
        EXPECT_EQ(plan.result, c.result) << c.dh << "," << c.dv;
        EXPECT_EQ(plan.horizontal, c.newH) << c.dh << "," << c.dv;
        EXPECT_EQ(plan.vertical, c.newV) << c.dh << "," << c.dv;
    }
}

TEST(PaneScroll, ScrollCodes) {
    struct Case {
        std::int32_t code;
        bool acts;
        std::int32_t target;
    };
    const Case cases[] = {{kScrollLineUp, true, 48},
                          {kScrollLineDown, true, 52},
                          {kScrollPageUp, true, 40},
                          {kScrollPageDown, true, 60},
                          {kScrollThumbPosition, true, 33},
                          {kScrollThumbTrack, true, 33},
                          {kScrollTop, true, -5},
                          {kScrollBottom, true, 90},
                          {8, false, 0}};
    // Each code starts from position 50 with a line step of 2 and a page step of 10. Thumb codes
    // take 33 directly, and top and bottom take the limits -5 and 90. The target is compared only
    // for codes that act.
    for (const Case& c : cases) {
        std::int32_t target = 0;
        EXPECT_EQ(ScrollCodeTarget(c.code, 50, 2, 10, 33, -5, 90, &target), c.acts) << c.code;
        if (c.acts) {
            EXPECT_EQ(target, c.target) << c.code;
        }
    }
}
