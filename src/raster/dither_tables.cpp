/*
 * Builds an 8 x 8 ordered-dither matrix by recursion and spreads its thresholds over three global
 * tables: doubled entries, single entries and column-to-column differences. The tables hold zeros
 * until BuildDitherTables has run, so that call must come before any reader.
 */
#include "raster/dither_tables.h"

#include "draw/color_cube.h"
#include "math/fixed.h"

std::uint16_t gDitherRows16[8][16];
std::uint16_t gDitherMatrix8[8][8];
std::int32_t gDitherSteps[8][16];

namespace {

bool gDitherTablesBuilt = false;

// The Bayer matrix of size `n` (a power of two up to 8) by the recursion M(2n) = [[4M, 4M + 2],
// [4M + 3, 4M + 1]].
void BayerMatrix(std::int32_t n, std::int32_t out[8][8]) {
    if (n == 1) {
        out[0][0] = 0;
        return;
    }
    const std::int32_t h = n / 2;
    std::int32_t half[8][8];
    // Only the top-left h x h corner of half is filled, and the modulo below reads no further.
    BayerMatrix(h, half);
    const std::int32_t add[2][2] = {{0, 2}, {3, 1}};
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            out[r][c] = 4 * half[r % h][c % h] + add[r / h][c / h];
}

}  // namespace

void BuildDitherTables() {
    if (gDitherTablesBuilt) return;
    gDitherTablesBuilt = true;
    std::int32_t bayer[8][8];
    BayerMatrix(8, bayer);
    for (std::int32_t r = 0; r < 8; ++r) {
        for (std::int32_t c = 0; c < 8; ++c) {
            // The largest entry, 63, gives 63 x 1024 = 64512, which still fits 16 bits.
            const auto threshold =
                static_cast<std::uint16_t>(DoubleToFixed(static_cast<double>(bayer[r][c]) / 64));
            gDitherRows16[r][2 * c] = gDitherRows16[r][2 * c + 1] = threshold;
            gDitherMatrix8[r][c] = threshold;
        }
        // Needs the whole row's thresholds first, since each step reads the next column. Row 0
        // starts 0, 32768, so its step 0 is 32768; a row's eight steps sum to zero.
        for (std::int32_t c = 0; c < 8; ++c)
            gDitherSteps[r][c] = gDitherSteps[r][c + 8] =
                static_cast<std::int32_t>(gDitherRows16[r][(2 * c + 2) % 16]) -
                gDitherRows16[r][2 * c];
    }
}

void FreeDitherTables() {}

std::int32_t NearestColorIndex(const RgbColor& colour) {
    return NearestCubeIndex(colour);
}
