/*
 * Works out the bands that PrintInBands steps through, index by index, until a height of 0 ends
 * its loop.
 */
#include "walk/window/walk_print_bands.h"

#include <algorithm>

std::int32_t WalkPrintBandRows(std::int32_t width, std::int32_t depth) {
    if (width < 1 || depth < 1) return 0;
    // Width 1001 at 24 bits takes 3004 bytes a row, so 20 rows fit.
    const std::int64_t rowBytes = ((std::int64_t{width} * depth + 31) / 32) * 4;
    return static_cast<std::int32_t>(kWalkPrintBandBytes / rowBytes);
}

std::int32_t WalkPrintBandHeight(std::int32_t index, std::int32_t bandRows, std::int32_t height) {
    if (bandRows < 1 || index < 0) return 0;
    const std::int64_t start = std::int64_t{index} * bandRows;
    if (start >= height) return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(bandRows, height - start));
}
