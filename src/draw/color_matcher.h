// ColorMatcher: the nearest colour of a colour list in a hue-saturation-value space, with a
// cache by quantised colour, for the depth converters.  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/color_cube.h"

struct HsvTriple {
    std::int32_t hue = 0;         // 0-255 around the circle: red 0, green near 85, blue near 170
    std::int32_t saturation = 0;  // 0-255
    std::int32_t value = 0;       // 0-255
};

HsvTriple RgbToHsv(std::int32_t red, std::int32_t green, std::int32_t blue);

// 128 x sine and 128 x cosine of 256 angles around the circle (entries 2i and 2i + 1), built by
// the first matcher and kept.
extern K_Array* gHueCircleTable;

struct ColorMatcher {
    std::int32_t redBits = 0;  // 1-8 bits of each component kept for the cache
    std::int32_t greenBits = 0;
    std::int32_t blueBits = 0;
    std::int32_t colorCount = 0;
    K_Array* triples = nullptr;  // an HsvTriple per list colour
    K_Array* cache = nullptr;    // a list index per quantised colour, -1 = not computed
    std::int32_t cacheSize = 0;

    // Matches against `colours` (a K_Array of RgbColor); 0, or -1 after the memory alert.
    std::int32_t Init(const K_Array* colours, std::int32_t red, std::int32_t green,
                      std::int32_t blue);
    // The index of the list colour nearest to (red, green, blue) (8 bits each); 0 for an empty
    // list.
    std::int32_t Match(std::int32_t red, std::int32_t green, std::int32_t blue);
    // Frees the triples and the cache (the record belongs to its owner).
    void Dispose();
};

// The distance of two colours in the hue circle; a grey is far (0x80000000) from a colour.
std::uint32_t HsvDistance(const HsvTriple& a, const HsvTriple& b);
