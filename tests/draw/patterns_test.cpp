// The 8x8 pen patterns: the table and the movable dot.
#include <gtest/gtest.h>

#include "draw/patterns.h"

// Checks the fixed pattern rows, the null answer for numbers 0 and 7, and the dot that
// SetPatternBit moves in pattern 6.
TEST(Patterns, TableAndTheMovableDot) {
    EXPECT_EQ(PatternRows(3)[0], 0xAA);
    EXPECT_EQ(PatternRows(2)[1], 0x55);
    EXPECT_EQ(PatternRows(0), nullptr);
    EXPECT_EQ(PatternRows(7), nullptr);
    struct Case {
        std::int32_t x, y, row;
        std::uint8_t value;
    };
    // The dot clears bit x & 7 in row 7 - (y & 7): 9, 10 clears bit 1 of row 5, leaving 0xFD.
    for (const Case& c :
         {Case{0, 0, 7, 0xFE}, Case{9, 10, 5, 0xFD}, Case{7, 7, 0, 0x7F}, Case{-1, -1, 0, 0x7F}}) {
        gPenPatternNumber = 6;
        SetPatternBit(c.x, c.y);
        EXPECT_EQ(gPenPatternNumber, -1);
        const std::uint8_t* rows = PatternRows(6);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(rows[i], i == c.row ? c.value : 0xFF) << c.x << "," << c.y << " row " << i;
    }
}
