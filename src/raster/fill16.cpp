/*
 * Supplies the two-byte pixel operations with which the shared FillMember template is
 * instantiated, and exposes its four flat and shaded fills as plain functions. Flat spans and line
 * pixels go through 32-bit words that hold two pixels, so masks protect whichever half must not
 * change. Shaded pixels are stored singly from a level table, which BuildLevels has to fill before
 * Shade reads it.
 */
#include "raster/fill16.h"

#include "draw/palette.h"
#include "raster/fill_member.h"

namespace {

// A set bit in a keep mask leaves the destination as it was. Entry 0 keeps nothing; entry 1
// protects the lower-address pixel at a span's start, or the higher-address one at its end.
constexpr std::uint32_t kLeadingKeep[2] = {0x00000000u, 0x0000FFFFu};
constexpr std::uint32_t kTrailingKeep[2] = {0x00000000u, 0xFFFF0000u};
constexpr std::uint32_t kPixelMask[2] = {0x0000FFFFu, 0xFFFF0000u};
// The pixels a stippled span keeps: those with x + y odd.
constexpr std::uint32_t kStippleKeep[2] = {0xFFFF0000u, 0x0000FFFFu};

// Two pixels to a word, the pixel at the lower address in the low half.
std::uint8_t* WordOf(std::int32_t y, std::int32_t x) {
    // Rounds x down to the even pixel of its pair: x = 5 gives byte offset 8, and the pixel itself
    // is the high half, bytes 10 and 11.
    return raster::Row(y) + (x & ~1) * 2;
}

struct Format16 {
    using Fill = std::uint32_t;
    static Fill MakeFill(K_Offscreen* target, const RgbColor& colour, std::int32_t) {
        return ColorToDitherWord(target, colour);
    }
    static void Span(std::int32_t y, std::int32_t x, std::int32_t count, Fill word, bool stipple) {
        // A stippled even row keeps the high half, so its odd columns survive; an odd row keeps
        // its even columns. Without stipple the mask 0 preserves neither half.
        raster::WriteWordSpan(WordOf(y, x), x & 1, count, 2, word,
                              stipple ? kStippleKeep[y & 1] : 0, kLeadingKeep, kTrailingKeep);
    }

    using Line = std::uint32_t;
    static Line MakeLine(K_Offscreen* target, const RgbColor& colour) {
        return ColorToDitherWord(target, colour);
    }
    static void Plot(std::int32_t x, std::int32_t y, Line word, std::int32_t) {
        // Inverting the pixel's mask keeps its neighbour in the shared word. If the halves of the
        // colour word differ, even and odd columns each take their own half.
        raster::StoreMasked(WordOf(y, x), word, ~kPixelMask[x & 1]);
    }

    struct Levels {
        std::uint16_t table[33];
    };
    static bool BuildLevels(std::uint8_t shade, Levels* levels) {
        return raster::BuildDirectLevelTable(&ShadingLevel::map16, shade, levels->table);
    }
    static std::uintptr_t Number(std::int32_t y, std::int32_t x) {
        // The address counted in pixels: neighbours differ by 1, but the parity depends on where
        // the row lies in memory as well as on x.
        return reinterpret_cast<std::uintptr_t>(raster::Row(y) + 2 * x) / 2;
    }
    static std::uint32_t Threshold(std::int32_t y, std::uintptr_t number, bool stipple) {
        return raster::DirectThreshold(y, number, stipple);
    }
    static void Shade(std::int32_t y, std::int32_t x, std::uintptr_t, std::int32_t level,
                      const Levels& levels, bool) {
        // The level must lie in 0 to 32, the bounds of the table. The stipple flag is ignored here
        // because it acts through Threshold.
        std::memcpy(raster::Row(y) + 2 * x, &levels.table[level], 2);
    }
};

using Member = raster::FillMember<Format16>;

}  // namespace

std::int32_t RasterFillFlatInRegion16(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                      const RgbColor* frame, K_ClipRegion* region,
                                      std::int32_t flags, std::int32_t stipple) {
    return Member::FillFlatInRegion(target, points, fill, frame, region, flags, stipple);
}

std::int32_t RasterFillFlatInPort16(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                    const RgbColor* frame, std::int32_t flags,
                                    std::int32_t stipple) {
    return Member::FillFlatInPort(target, points, fill, frame, flags, stipple);
}

std::int32_t RasterFillShadedInRegion16(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                        std::uint8_t shade, const RgbColor* frame,
                                        K_ClipRegion* region, std::int32_t flags,
                                        std::int32_t stipple) {
    return Member::FillShadedInRegion(target, points, intensities, shade, frame, region, flags,
                                      stipple);
}

std::int32_t RasterFillShadedInPort16(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                      std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                      std::int32_t stipple) {
    return Member::FillShadedInPort(target, points, intensities, shade, frame, flags, stipple);
}
