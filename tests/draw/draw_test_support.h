// Helpers shared by the drawing layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "draw/offscreen.h"
#include "math/int_types.h"

// A colour from 8-bit channels, each in the high byte of its 16-bit channel.
inline RgbColor Bytes(int r, int g, int b) {
    return RgbColor{static_cast<std::uint16_t>(r << 8), static_cast<std::uint16_t>(g << 8),
                    static_cast<std::uint16_t>(b << 8)};
}

inline constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
inline constexpr RgbColor kLight{0xCCCC, 0xCCCC, 0xCCCC};
inline constexpr RgbColor kGrey{0x9999, 0x9999, 0x9999};
inline constexpr RgbColor kDark{0x3333, 0x3333, 0x3333};
inline constexpr RgbColor kBlack{0, 0, 0};

struct ArrayDeleter {
    void operator()(K_Array* array) const { array->Destroy(); }
};
using PointList = std::unique_ptr<K_Array, ArrayDeleter>;

// A list of the points (8-byte IntPoints).
inline PointList Points(std::initializer_list<IntPoint> points) {
    PointList list(NewArray(0, sizeof(IntPoint), 8));
    for (const IntPoint& p : points)
        list->Append(&p);
    return list;
}

struct Disposer {
    void operator()(K_Offscreen* buffer) const { buffer->Dispose(); }
};
using MemoryBuffer = std::unique_ptr<K_MemoryOffscreen, Disposer>;

// An 8-bit memory buffer of that size, zero-filled (white: cube entry 0).
inline MemoryBuffer MakeBuffer(std::int32_t width, std::int32_t height) {
    MemoryBuffer buffer(NewMemoryOffscreen());
    EXPECT_EQ(buffer->Init(IntRect{0, 0, width, height}, 8), 0);
    return buffer;
}
