// The value slider's logarithmic scale.
#include "ui/value_slider.h"

#include <array>
#include <cmath>

namespace {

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
    static const std::array<std::int32_t, kSliderPositions> positions = BuildPositions();
    return positions.data();
}

std::int32_t SliderPositionOf(std::int32_t value) {
    const std::int32_t* positions = SliderPositions();
    for (std::int32_t i = 0; i < kSliderPositions; ++i)
        if (positions[i] >= value) return i;
    return kSliderPositions - 1;
}
