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

TEST(ValueSlider, TheDrawingsViewNarrowsAsTheLengthGrows) {
    struct Case {
        std::int32_t position;
        IntPoint leftEnd;
    };
    const Case cases[] = {
        {0, {-40, -33}},   // 15 mm: 1.2 a pixel ahead, held to the box's side
        {49, {-20, -40}},  // 36 mm: half a pixel
        {199, {-1, -40}},  // 500 mm: 0.036 a pixel
        {-5, {-40, -33}},  // positions are kept within the scale
        {900, {-1, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        SliderLine lines[kSliderDrawingLines];
        SliderDrawing(c.position, lines);
        EXPECT_EQ(lines[4].from.h, 0);
        EXPECT_EQ(lines[4].from.v, 0);
        EXPECT_EQ(lines[4].to.h, c.leftEnd.h);
        EXPECT_EQ(lines[4].to.v, c.leftEnd.v);
        EXPECT_EQ(lines[5].to.h, -c.leftEnd.h);  // the edges mirror each other
        EXPECT_EQ(lines[5].to.v, c.leftEnd.v);
        // The body closes below the lens.
        EXPECT_EQ(lines[0].from.h, lines[3].to.h);
        EXPECT_EQ(lines[0].from.v, lines[3].to.v);
        EXPECT_EQ(lines[2].from.v, 16);
    }
}
