// The value slider's logarithmic scale.
#include "ui/value_slider.h"

#include <array>
#include <cmath>

#include "math/fixed.h"

namespace {

// Equal steps in the logarithm make each length about 1.8 percent longer than the one before.
// Rounding repeats values at the short end: positions 0 and 1 are both 15, and 2 and 3 are both
// 16.
std::array<std::int32_t, kSliderPositions> BuildPositions() {
    std::array<std::int32_t, kSliderPositions> positions{};
    const double low = std::log(static_cast<double>(kSliderMinimum));
    const double high = std::log(static_cast<double>(kSliderMaximum));
    for (std::int32_t i = 0; i < kSliderPositions; ++i)
        positions[i] = static_cast<std::int32_t>(
            std::lround(std::exp(low + i * (high - low) / (kSliderPositions - 1))));
    return positions;
}

}  // namespace

const std::int32_t* SliderPositions() {
    // Built on the first call and kept, so the pointer stays valid for later callers.
    static const std::array<std::int32_t, kSliderPositions> positions = BuildPositions();
    return positions.data();
}

std::int32_t SliderPositionOf(std::int32_t value) {
    const std::int32_t* positions = SliderPositions();
    // Relies on the table never decreasing. Of equal entries the first wins: 16 gives position 2,
    // and anything up to 15 gives 0.
    for (std::int32_t i = 0; i < kSliderPositions; ++i)
        if (positions[i] >= value) return i;
    return kSliderPositions - 1;
}

namespace {

// The camera's body below the lens, 24 by 16 pixels, as 16.16 corners in drawing order.
constexpr Fixed kBody[4][2] = {{-12 * kFixedOne, 0},
                               {12 * kFixedOne, 0},
                               {12 * kFixedOne, 16 * kFixedOne},
                               {-12 * kFixedOne, 16 * kFixedOne}};
constexpr Fixed kHalfFilm = 18 * kFixedOne;

// The spread of the view at each position: 18 / length in 16.16.
std::array<Fixed, kSliderPositions> BuildSpreads() {
    std::array<Fixed, kSliderPositions> spreads{};
    const std::int32_t* lengths = SliderPositions();
    // No length is below 15, so the division is never by zero. Length 36 gives 32768, which is
    // 0.5.
    for (std::int32_t i = 0; i < kSliderPositions; ++i)
        spreads[i] = kHalfFilm / lengths[i];
    return spreads;
}

std::int32_t RoundFixed(std::int64_t value) {
    return static_cast<std::int32_t>((value + kFixedHalf) >> 16);
}

}  // namespace

void SliderDrawing(std::int32_t position, SliderLine lines[kSliderDrawingLines]) {
    static const std::array<Fixed, kSliderPositions> spreads = BuildSpreads();
    for (std::int32_t k = 0; k < 4; ++k) {
        const Fixed* a = kBody[k];
        const Fixed* b = kBody[(k + 1) % 4];
        lines[k] = {{RoundFixed(a[0]), RoundFixed(a[1])}, {RoundFixed(b[0]), RoundFixed(b[1])}};
    }
    // Positions outside the table are drawn as its nearest end.
    if (position < 0) position = 0;
    if (position >= kSliderPositions) position = kSliderPositions - 1;
    const Fixed spread = spreads[position];
    const std::int64_t reach = std::int64_t{kSliderViewReach} * kFixedOne;
    // The edge reaches the top of the box, or its side when it spreads wider than it rises.
    std::int64_t ahead = reach;
    std::int64_t side = FixedMulWide(spread, reach);
    // At length 15 the spread is 1.2 and the side would be 48, so it is cut to 40 and the edge
    // ends 33 pixels ahead. At 36 the side is 20 and the full 40 ahead remains.
    if (side > reach) {
        side = reach;
        ahead = (reach << 16) / spread;
    }
    const std::int32_t h = RoundFixed(side);
    const std::int32_t v = RoundFixed(ahead);
    // Negating the rounded values, rather than rounding negative ones, keeps the two edges exact
    // mirror images.
    lines[4] = {{0, 0}, {-h, -v}};
    lines[5] = {{0, 0}, {h, -v}};
}
