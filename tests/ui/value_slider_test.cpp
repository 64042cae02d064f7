// The value slider's scale: its ends, its order and where a value sits.
#include "ui/value_slider.h"

#include <gtest/gtest.h>

TEST(ValueSlider, PositionsRunFrom15To500AndFindValues) {
    const std::int32_t* positions = SliderPositions();
    EXPECT_EQ(positions[0], 15);
    EXPECT_EQ(positions[kSliderPositions - 1], 500);
    for (std::int32_t i = 1; i < kSliderPositions; ++i)
        EXPECT_GE(positions[i], positions[i - 1]);
    EXPECT_EQ(SliderPositionOf(kSliderInitialValue), 49);
    EXPECT_GE(positions[49], 36);
    EXPECT_LT(positions[48], 36);
    EXPECT_EQ(SliderPositionOf(1), 0);
    EXPECT_EQ(SliderPositionOf(900), kSliderPositions - 1);
}
