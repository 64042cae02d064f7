// The banded print of the walk view: the frame is rendered into a band of whole rows at a time,
// each band at most 61440 bytes of pixels, and copied to the printer row by row.  Portable.
#pragma once

#include <cstdint>

// The most bytes of pixels one band holds.
inline constexpr std::int32_t kWalkPrintBandBytes = 61440;

// The rows of a band `width` pixels wide at `depth` bits per pixel (rows padded to 4 bytes): 0
// when not even one row fits, or for a width or depth below 1, which ends the print with the
// alert "There is not enough memory allocated to complete this operation.".
std::int32_t WalkPrintBandRows(std::int32_t width, std::int32_t depth);
// The height of band `index` (from 0) of a viewport `height` rows high: the band height, less
// for the last band; 0 past the end.
std::int32_t WalkPrintBandHeight(std::int32_t index, std::int32_t bandRows, std::int32_t height);
