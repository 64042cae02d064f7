// The ordered-dither thresholds of the shaded fills: the 8 x 8 Bayer matrix as 16.16 fractions
// (k / 64) in three layouts, built once at start-up, and the nearest palette entry of a colour
// that the lighting code makes the shade index of its faces.
#pragma once

#include <cstdint>

#include "math/int_types.h"

// Row r, entries 2c and 2c + 1: B[r][c] x 1024, one threshold for two neighbouring pixels.
extern std::uint16_t gDitherRows16[8][16];
// B[r][c] x 1024.
extern std::uint16_t gDitherMatrix8[8][8];
// Entry c: the change of threshold from matrix column c to the next (column 7 wraps to 0),
// repeated over entries 8 to 15.
extern std::int32_t gDitherSteps[8][16];

// Fills the tables once (later calls do nothing).
void BuildDitherTables();
// Nothing to free: the tables are static.  Kept as the shutdown's counterpart.
void FreeDitherTables();

// The application palette's entry nearest to the colour.
std::int32_t NearestColorIndex(const RgbColor& colour);
