// The drawing port's 8 x 8 fill patterns: eight rows of one byte each, a 0 bit painting the
// foreground colour and a 1 bit the background (bit 0 is the rightmost pixel).  Portable.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kPatternRowCount = 8;
inline constexpr std::int32_t kDotPattern = 6;  // the pattern SetPatternBit rewrites

// The current pattern number of the port; -1 forces the next SetPenPattern to rebuild.
extern std::int32_t gPenPatternNumber;

// The rows of pattern 1-6, or null for any other number (a plain solid brush).
const std::uint8_t* PatternRows(std::int32_t number);

// Pattern 6 becomes all background except the one pixel (x & 7, y & 7), counted from the
// bottom-right corner; the next SetPenPattern rebuilds its brush.
void SetPatternBit(std::int32_t x, std::int32_t y);
