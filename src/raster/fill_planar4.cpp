#include "raster/fill_planar4.h"

#include <array>

#include "draw/palette.h"
#include "raster/fill_member.h"

namespace {

// The bit of position p (0..31) in a little-endian group word: byte p / 8, bit 7 - p mod 8.
constexpr std::uint32_t PositionBit(std::int32_t p) {
    return 1u << (8 * (p / 8) + 7 - (p % 8));
}

constexpr std::array<std::uint32_t, 33> LeadingKeep() {
    std::array<std::uint32_t, 33> masks{};
    for (std::int32_t p = 1; p <= 32; ++p)
        masks[p] = masks[p - 1] | PositionBit(p - 1);
    return masks;
}
// The bits of positions e..31; 0 for e = 0 (a span ending on a group's end keeps nothing).
constexpr std::array<std::uint32_t, 32> TrailingKeep() {
    std::array<std::uint32_t, 32> masks{};
    for (std::int32_t e = 1; e < 32; ++e)
        masks[e] = ~LeadingKeep()[e];
    return masks;
}

constexpr std::array<std::uint32_t, 33> kLeadingKeep = LeadingKeep();
constexpr std::array<std::uint32_t, 32> kTrailingKeep = TrailingKeep();
// The pixels a stippled flat span keeps: those with x + y even.
constexpr std::uint32_t kStippleKeep[2] = {0xAAAAAAAAu, 0x55555555u};

// Pixel i of a fill word, pixel 0 in the top nibble.
std::uint32_t FillPixel(std::uint32_t word, std::int32_t i) {
    return (word >> (28 - 4 * i)) & 15;
}

// The group word of plane 0 holding pixel x; plane k lies k x rowBytes further on.
std::uint8_t* GroupOf(std::int32_t y, std::int32_t x) {
    return raster::Row(y) + 4 * (x >> 5);
}

std::int32_t PlaneStride() {
    return gRasterTarget.map.rowBytes;
}

// The four plane words whose position p takes bit k of fill-word pixel pixels[p mod 4].
void MakePlaneWords(std::uint32_t word, const std::int32_t pixels[4], std::uint32_t planes[4]) {
    for (std::int32_t k = 0; k < 4; ++k) {
        planes[k] = 0;
        for (std::int32_t p = 0; p < 32; ++p)
            if ((FillPixel(word, pixels[p & 3]) >> k) & 1) planes[k] |= PositionBit(p);
    }
}

struct FormatPlanar4 {
    // Plane k's word for even rows (pixel x takes fill-word pixel x mod 4) and odd rows (pixel
    // 4 + x mod 4).
    struct Fill {
        std::uint32_t planes[2][4];
    };
    static Fill MakeFill(K_Offscreen* target, const RgbColor& colour, std::int32_t flags) {
        const std::uint32_t word = raster::FillWord(target, colour, flags);
        Fill fill;
        static constexpr std::int32_t kEven[4] = {0, 1, 2, 3}, kOdd[4] = {4, 5, 6, 7};
        MakePlaneWords(word, kEven, fill.planes[0]);
        MakePlaneWords(word, kOdd, fill.planes[1]);
        return fill;
    }
    static void Span(std::int32_t y, std::int32_t x, std::int32_t count, const Fill& fill,
                     bool stipple) {
        std::uint8_t* group = GroupOf(y, x);
        const std::uint32_t keep = stipple ? kStippleKeep[y & 1] : 0;
        for (std::int32_t k = 0; k < 4; ++k)
            raster::WriteWordSpan(group + k * PlaneStride(), x & 31, count, 32,
                                  fill.planes[y & 1][k], keep, kLeadingKeep.data(),
                                  kTrailingKeep.data());
    }

    // Two sets of plane words, taken in turn along a line: dither-word pixels 1, 1, 3, 3 and
    // 0, 0, 2, 2 by position mod 4.
    struct Line {
        std::uint32_t planes[2][4];
    };
    static Line MakeLine(K_Offscreen* target, const RgbColor& colour) {
        const std::uint32_t word = ColorToDitherWord(target, colour);
        Line line;
        static constexpr std::int32_t kSet0[4] = {1, 1, 3, 3}, kSet1[4] = {0, 0, 2, 2};
        MakePlaneWords(word, kSet0, line.planes[0]);
        MakePlaneWords(word, kSet1, line.planes[1]);
        return line;
    }
    static void Plot(std::int32_t x, std::int32_t y, const Line& line, std::int32_t parity) {
        std::uint8_t* group = GroupOf(y, x);
        for (std::int32_t k = 0; k < 4; ++k)
            raster::StoreMasked(group + k * PlaneStride(), line.planes[parity][k],
                                ~PositionBit(x & 31));
    }

    struct Levels {
        std::uint8_t tables[4][33];
    };
    static bool BuildLevels(std::uint8_t shade, Levels* levels) {
        return raster::BuildByteLevelTables(2, shade, levels->tables);
    }
    static std::uintptr_t Number(std::int32_t, std::int32_t x) {
        return static_cast<std::uint32_t>(x);
    }
    static std::uint32_t Threshold(std::int32_t y, std::uintptr_t number, bool) {
        return raster::RowsThreshold(y, number);
    }
    // Bit k of the entry into bit 7 - x mod 8 of byte x / 8 of plane k.
    static void Shade(std::int32_t y, std::int32_t x, std::uintptr_t number, std::int32_t level,
                      const Levels& levels, bool stipple) {
        const std::uint32_t t = raster::ByteLevelTable(levels.tables, y, number, stipple)[level];
        std::uint8_t* byte = raster::Row(y) + (x >> 3);
        const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
        for (std::int32_t k = 0; k < 4; ++k, byte += PlaneStride())
            *byte = static_cast<std::uint8_t>(((t >> k) & 1) ? (*byte | mask) : (*byte & ~mask));
    }
};

using Member = raster::FillMember<FormatPlanar4>;

}  // namespace

std::int32_t RasterFillFlatInRegionPlanar4(K_Offscreen* target, K_Array* points,
                                           const RgbColor* fill, const RgbColor* frame,
                                           K_ClipRegion* region, std::int32_t flags,
                                           std::int32_t stipple) {
    return Member::FillFlatInRegion(target, points, fill, frame, region, flags, stipple);
}

std::int32_t RasterFillFlatInPortPlanar4(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                         const RgbColor* frame, std::int32_t flags,
                                         std::int32_t stipple) {
    return Member::FillFlatInPort(target, points, fill, frame, flags, stipple);
}

std::int32_t RasterFillShadedInRegionPlanar4(K_Offscreen* target, K_Array* points,
                                             K_Array* intensities, std::uint8_t shade,
                                             const RgbColor* frame, K_ClipRegion* region,
                                             std::int32_t flags, std::int32_t stipple) {
    return Member::FillShadedInRegion(target, points, intensities, shade, frame, region, flags,
                                      stipple);
}

std::int32_t RasterFillShadedInPortPlanar4(K_Offscreen* target, K_Array* points,
                                           K_Array* intensities, std::uint8_t shade,
                                           const RgbColor* frame, std::int32_t flags,
                                           std::int32_t stipple) {
    return Member::FillShadedInPort(target, points, intensities, shade, frame, flags, stipple);
}
