#include "raster/fill_packed4.h"

#include "draw/palette.h"
#include "raster/fill_member.h"

namespace {

// Eight pixels to a little-endian word: position p in byte p / 2, even p in the high nibble.
constexpr std::uint32_t kLeadingKeep[8] = {0x00000000u, 0x000000F0u, 0x000000FFu, 0x0000F0FFu,
                                           0x0000FFFFu, 0x00F0FFFFu, 0x00FFFFFFu, 0xF0FFFFFFu};
constexpr std::uint32_t kTrailingKeep[8] = {0x00000000u, 0xFFFFFF0Fu, 0xFFFFFF00u, 0xFFFF0F00u,
                                            0xFFFF0000u, 0xFF0F0000u, 0xFF000000u, 0x0F000000u};
constexpr std::uint32_t kPixelMask[8] = {0x000000F0u, 0x0000000Fu, 0x0000F000u, 0x00000F00u,
                                         0x00F00000u, 0x000F0000u, 0xF0000000u, 0x0F000000u};
// The pixels a stippled flat span keeps: those with x + y even.
constexpr std::uint32_t kStippleKeep[2] = {0xF0F0F0F0u, 0x0F0F0F0Fu};

std::uint8_t* WordOf(std::int32_t y, std::int32_t x) {
    return raster::Row(y) + 4 * (x >> 3);
}

// Pixel i of a fill word, pixel 0 in the top nibble.
std::uint32_t FillPixel(std::uint32_t word, std::int32_t i) {
    return (word >> (28 - 4 * i)) & 15;
}

struct FormatPacked4 {
    // The row pair: the fill word's upper 16 bits in both halves on even rows, its lower 16 on
    // odd rows.
    struct Fill {
        std::uint32_t pair[2];
    };
    static Fill MakeFill(K_Offscreen* target, const RgbColor& colour, std::int32_t flags) {
        const std::uint32_t word = raster::FillWord(target, colour, flags);
        return Fill{{(word >> 16) * 0x00010001u, (word & 0xFFFFu) * 0x00010001u}};
    }
    static void Span(std::int32_t y, std::int32_t x, std::int32_t count, const Fill& fill,
                     bool stipple) {
        raster::WriteWordSpan(WordOf(y, x), x & 7, count, 8, fill.pair[y & 1],
                              stipple ? kStippleKeep[y & 1] : 0, kLeadingKeep, kTrailingKeep);
    }

    // Two patterns, taken in turn along a line: dither-word pixels 1, 1, 3, 3 and 0, 0, 2, 2
    // (from the top nibble), in both halves.
    struct Line {
        std::uint32_t pattern[2];
    };
    static Line MakeLine(K_Offscreen* target, const RgbColor& colour) {
        const std::uint32_t word = ColorToDitherWord(target, colour);
        auto pattern = [word](std::int32_t a, std::int32_t b) {
            const std::uint32_t half = FillPixel(word, a) * 0x1100u + FillPixel(word, b) * 0x0011u;
            return half * 0x00010001u;
        };
        return Line{{pattern(1, 3), pattern(0, 2)}};
    }
    static void Plot(std::int32_t x, std::int32_t y, const Line& line, std::int32_t parity) {
        raster::StoreMasked(WordOf(y, x), line.pattern[parity], ~kPixelMask[x & 7]);
    }

    struct Levels {
        std::uint8_t tables[4][33];
    };
    static bool BuildLevels(std::uint8_t shade, Levels* levels) {
        return raster::BuildByteLevelTables(2, shade, levels->tables);
    }
    // Two per byte address: 2 x word address + position.
    static std::uintptr_t Number(std::int32_t y, std::int32_t x) {
        return 2 * reinterpret_cast<std::uintptr_t>(raster::Row(y)) + static_cast<std::uint32_t>(x);
    }
    static std::uint32_t Threshold(std::int32_t y, std::uintptr_t number, bool) {
        return raster::RowsThreshold(y, number);
    }
    // The entry repeated into every nibble, stored through the pixel's mask.
    static void Shade(std::int32_t y, std::int32_t x, std::uintptr_t number, std::int32_t level,
                      const Levels& levels, bool stipple) {
        const std::uint32_t t = raster::ByteLevelTable(levels.tables, y, number, stipple)[level];
        const std::uint32_t value = ((t | t << 4) & 0xFFu) * 0x01010101u;
        raster::StoreMasked(WordOf(y, x), value, ~kPixelMask[x & 7]);
    }
};

using Member = raster::FillMember<FormatPacked4>;

}  // namespace

std::int32_t RasterFillFlatInRegionPacked4(K_Offscreen* target, K_Array* points,
                                           const RgbColor* fill, const RgbColor* frame,
                                           K_ClipRegion* region, std::int32_t flags,
                                           std::int32_t stipple) {
    return Member::FillFlatInRegion(target, points, fill, frame, region, flags, stipple);
}

std::int32_t RasterFillFlatInPortPacked4(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                         const RgbColor* frame, std::int32_t flags,
                                         std::int32_t stipple) {
    return Member::FillFlatInPort(target, points, fill, frame, flags, stipple);
}

std::int32_t RasterFillShadedInRegionPacked4(K_Offscreen* target, K_Array* points,
                                             K_Array* intensities, std::uint8_t shade,
                                             const RgbColor* frame, K_ClipRegion* region,
                                             std::int32_t flags, std::int32_t stipple) {
    return Member::FillShadedInRegion(target, points, intensities, shade, frame, region, flags,
                                      stipple);
}

std::int32_t RasterFillShadedInPortPacked4(K_Offscreen* target, K_Array* points,
                                           K_Array* intensities, std::uint8_t shade,
                                           const RgbColor* frame, std::int32_t flags,
                                           std::int32_t stipple) {
    return Member::FillShadedInPort(target, points, intensities, shade, frame, flags, stipple);
}
