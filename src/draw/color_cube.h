// The application colour table: the 6 x 6 x 6 colour cube that the program draws with on
// palette screens and that memory off-screen pixels index, with its nearest-colour lookups.
// Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

inline constexpr std::int32_t kCubeColorCount = 216;
inline constexpr std::int32_t kCubeWhiteIndex = 0;
inline constexpr std::int32_t kCubeBlackIndex = 215;

// The 216 cube colours (a K_Array of RgbColor), red level slowest, blue fastest, each level
// from brightest (0xFFFF) to darkest (0): entry red x 36 + green x 6 + blue.  Null until built.
extern K_Array* gAppColorTable;

// Builds the table and the three nearest-level tables once; later calls do nothing.
// 0, or -3 when the table cannot be allocated.
std::int32_t BuildColorCube();

// Frees the table (the nearest-level tables are plain data and stay).
void DisposeColorCube();

// Copies cube entry `index` into `out`, building the table first when needed.  An index outside
// 0-215 gives black (the cube's darkest corner) instead of reading outside the table.
void GetAppColorEntry(RgbColor* out, std::int32_t index);

// The cube index (0-215) nearest to the colour, by its channels' high bytes.
std::int32_t NearestCubeIndex(const RgbColor& colour);

// Four cube indices whose mean approximates the colour: each pass takes the nearest cube colour
// of the colour plus the error carried so far.
void DitherCubeIndices(const RgbColor& colour, std::uint8_t out[4]);
