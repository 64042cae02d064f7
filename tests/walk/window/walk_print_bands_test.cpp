// The walk view's print bands: rows per band by width and depth, and the last band's height.
#include "walk/window/walk_print_bands.h"

#include <gtest/gtest.h>

namespace {

TEST(WalkPrintBands, BandsHoldAtMost61440BytesOfWholeRows) {
    struct Case {
        std::int32_t width, depth, rows;
    } cases[] = {
        {640, 32, 24}, {640, 8, 96},   {640, 16, 48},
        {640, 24, 32}, {30000, 32, 0},  // not one row: the print ends with the memory alert
        {0, 32, 0},    {640, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkPrintBandRows(c.width, c.depth), c.rows) << c.width << " " << c.depth;
}

TEST(WalkPrintBands, TheLastBandTakesWhatIsLeft) {
    EXPECT_EQ(WalkPrintBandHeight(0, 24, 50), 24);
    EXPECT_EQ(WalkPrintBandHeight(1, 24, 50), 24);
    EXPECT_EQ(WalkPrintBandHeight(2, 24, 50), 2);
    EXPECT_EQ(WalkPrintBandHeight(3, 24, 50), 0);
    EXPECT_EQ(WalkPrintBandHeight(0, 0, 50), 0);
}

}  // namespace
