// The busy cursor's timing: half a second of nothing, then a frame every seventh tick.
#include <gtest/gtest.h>

#include <utility>

#include <vector>

#include "core/cursor.h"
#include "draw/busy_cursor.h"

TEST(BusyCursor, WaitsHalfASecondThenStepsEverySeventhTick) {
    BusyCursorAnimation busy;
    std::vector<std::pair<std::uint32_t, std::int32_t>> shown;
    for (std::uint32_t now = 1000; now < 1080; ++now) {
        const std::int32_t frame = busy.Request(kBusyCursorId, now);
        if (frame >= 0) shown.push_back({now, frame});
    }
    ASSERT_GE(shown.size(), 7u);
    EXPECT_EQ(shown[0], (std::pair<std::uint32_t, std::int32_t>{1031, 0}));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first - shown[i - 1].first, 7u);
        EXPECT_EQ(shown[i].second, static_cast<std::int32_t>(i % 7));
    }
    // Another cursor in between restarts the delay.
    EXPECT_EQ(busy.Request(1, 2000), 1);
    EXPECT_EQ(busy.Request(kBusyCursorId, 2001), -1);
    EXPECT_EQ(busy.Request(kBusyCursorId, 2031), -1);
    EXPECT_GE(busy.Request(kBusyCursorId, 2032), 0);
    // The tick count wrapping round does not stop the animation.
    BusyCursorAnimation wrapping;
    EXPECT_EQ(wrapping.Request(kBusyCursorId, 0xFFFFFFF0u), -1);
    EXPECT_EQ(wrapping.Request(kBusyCursorId, 0x10u), 0);
}
