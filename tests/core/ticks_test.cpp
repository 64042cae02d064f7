// The headless tick count: it moves only when a test moves it, and wraps like the system's.
#include <gtest/gtest.h>

#include "core/ticks.h"
#include "core/ticks_headless.h"

TEST(TicksTest, StandsStillUntilMovedAndWrapsInSixteenthTicks) {
    SetHeadlessTicks(0xFFFFFFF0u);
    EXPECT_EQ(TickCount(), 0xFFFFFFF0u);
    EXPECT_EQ(TickCount(), 0xFFFFFFF0u);
    EXPECT_EQ(SixteenthTicks(), 0x0FFFFFFFu);
    AdvanceHeadlessTicks(0x20);
    EXPECT_EQ(TickCount(), 0x10u);
    EXPECT_EQ(SixteenthTicks(), 1u);
    SetHeadlessTicks(0);
}
