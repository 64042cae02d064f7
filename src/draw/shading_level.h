// ShadingLevel: one of the 32 light levels of the texture manager's shading tables, through
// whose colour maps the rasteriser turns texels and shade indices into target pixels.  Every map
// has 256 entries, indexed by a texel value or colour-table entry.  The drawing layer, the
// rasteriser and the texture code share it.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kShadingLevelCount = 32;
inline constexpr std::int32_t kShadingMapEntries = 256;

struct ShadingLevel {
    // Formats 0 to 3 (1-, 2-, 4-bit packed, 8-bit): for format f, [f][0] even scanline and even
    // position, [f][1] even scanline, odd position, [f][2] odd scanline, even position, [f][3]
    // odd scanline, odd position: a 2 x 2 ordered dither between neighbouring shades.  The
    // packed formats' bytes hold the pixel value in every pixel slot.
    const std::uint8_t* byteMaps[4][4] = {};
    // Four-plane 4-bit: one byte per plane (plane 0 the most significant), each 0x00 or 0xFF.
    const std::uint32_t* planarOddRowMap = nullptr;
    const std::uint32_t* planarEvenRowMap = nullptr;
    const std::uint32_t* map32 = nullptr;  // 32-bit pixels
    const std::uint16_t* map16 = nullptr;  // 16-bit pixels
    const std::uint32_t* map24 = nullptr;  // the pixel in the low three bytes, low byte first
};
