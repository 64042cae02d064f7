/*
 * Builds the raised and sunken colour sets from one set of system colours, overwriting both
 * globals together so that they always match.
 */
#include "ui/button_colours.h"

ButtonColourSet gButtonColours;
ButtonColourSet gPressedButtonColours;

namespace {

RgbColor FromColorRef(std::uint32_t value) {
    // The shift picks the byte: 0 red, 8 green, 16 blue. A byte of 0xC0 becomes 0xC000.
    const auto channel = [value](int shift) {
        return static_cast<std::uint16_t>(((value >> shift) & 0xFF) << 8);
    };
    return RgbColor{channel(0), channel(8), channel(16)};
}

}  // namespace

void MakeButtonColours(const SystemButtonColours& colours) {
    const RgbColor face = FromColorRef(colours.face);
    const RgbColor highlight = FromColorRef(colours.highlight);
    const RgbColor shadow = FromColorRef(colours.shadow);
    const RgbColor text = FromColorRef(colours.text);
    gButtonColours = ButtonColourSet{face, highlight, shadow, shadow, highlight, text, text};
    gPressedButtonColours = ButtonColourSet{face, shadow, highlight, highlight, shadow, text, text};
}
