#include "math/int_types.h"

IntPoint gOriginIntPoint;

std::uint32_t PackArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue) {
    return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(red) << 16) |
           (static_cast<std::uint32_t>(green) << 8) | blue;
}

std::uint32_t RgbBrightness(RgbColor colour) {
    return (static_cast<std::uint32_t>(colour.red) + colour.green + colour.blue + 0x8000) >> 2;
}
