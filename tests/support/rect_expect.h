// Checks a rectangle side by side, so that a failure names the side that differs.
#pragma once

#include <gtest/gtest.h>

#include "math/int_types.h"

inline void ExpectRect(const IntRect& rect, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

// A screen's usable area of the given size at the origin.
inline IntRect ScreenRect(std::int32_t width, std::int32_t height) {
    IntRect rect;
    return rect.Set(0, 0, width, height);
}
