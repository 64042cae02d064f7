/*
 * Supplies the three-byte pixel operations with which the shared FillMember template is
 * instantiated, and exposes its four flat and shaded fills as plain functions. Three-byte pixels
 * do not pack evenly into words, so spans, line pixels and shaded pixels alike are written one at
 * a time through Put24. Stippling of flat spans follows the parity of the pixel's byte address,
 * not of its column. Shade reads the level table, so BuildLevels has to run first.
 */
#include "raster/fill24.h"

#include "draw/palette.h"
#include "raster/fill_member.h"

namespace {

// The three low bytes of `value`, low byte first.
void Put24(std::uint8_t* pixel, std::uint32_t value) {
    // Single-byte stores need no alignment and stop at the pixel's end; a 32-bit store would also
    // overwrite the first byte of the next pixel. The top byte of the value is dropped.
    pixel[0] = static_cast<std::uint8_t>(value);
    pixel[1] = static_cast<std::uint8_t>(value >> 8);
    pixel[2] = static_cast<std::uint8_t>(value >> 16);
}

struct Format24 {
    using Fill = std::uint32_t;
    static Fill MakeFill(K_Offscreen* target, const RgbColor& colour, std::int32_t) {
        return ColorToDitherWord(target, colour);
    }
    // Stippled: from the first pixel when its byte address plus the row is even, else from the
    // second, then every second pixel.
    static void Span(std::int32_t y, std::int32_t x, std::int32_t count, Fill word, bool stipple) {
        std::uint8_t* pixel = raster::Row(y) + 3 * x;
        std::int32_t stride = 1;
        if (stipple) {
            // Pixels are 3 bytes apart, an odd distance, so address parity flips from one pixel to
            // the next. With an even row address and y = 0, a span from x = 1 starts on an odd
            // address and its first drawn pixel is x = 2.
            if (((reinterpret_cast<std::uintptr_t>(pixel) + static_cast<std::uint32_t>(y)) & 1) !=
                0) {
                pixel += 3;
                --count;
            }
            stride = 2;
        }
        // With stride 2 the step is 6 bytes, which preserves the parity chosen above. A count of 5
        // draws pixels 0, 2 and 4; a count of 1 whose first pixel was skipped has become 0 and
        // draws nothing.
        for (; count > 0; count -= stride, pixel += 3 * stride)
            Put24(pixel, word);
    }

    using Line = std::uint32_t;
    static Line MakeLine(K_Offscreen* target, const RgbColor& colour) {
        return ColorToDitherWord(target, colour);
    }
    static void Plot(std::int32_t x, std::int32_t y, Line word, std::int32_t) {
        Put24(raster::Row(y) + 3 * x, word);
    }

    struct Levels {
        std::uint32_t table[33];
    };
    static bool BuildLevels(std::uint8_t shade, Levels* levels) {
        return raster::BuildDirectLevelTable(&ShadingLevel::map24, shade, levels->table);
    }
    static std::uintptr_t Number(std::int32_t y, std::int32_t x) {
        // The byte address itself, not divided by the pixel size: neighbours differ by 3, so the
        // parity still alternates along a row, as it does in Span.
        return reinterpret_cast<std::uintptr_t>(raster::Row(y) + 3 * x);
    }
    static std::uint32_t Threshold(std::int32_t y, std::uintptr_t number, bool stipple) {
        return raster::DirectThreshold(y, number, stipple);
    }
    static void Shade(std::int32_t y, std::int32_t x, std::uintptr_t, std::int32_t level,
                      const Levels& levels, bool) {
        // The level must lie in 0 to 32, the bounds of the table. The stipple flag is ignored here
        // because it acts through Threshold.
        Put24(raster::Row(y) + 3 * x, levels.table[level]);
    }
};

using Member = raster::FillMember<Format24>;

}  // namespace

std::int32_t RasterFillFlatInRegion24(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                      const RgbColor* frame, K_ClipRegion* region,
                                      std::int32_t flags, std::int32_t stipple) {
    return Member::FillFlatInRegion(target, points, fill, frame, region, flags, stipple);
}

std::int32_t RasterFillFlatInPort24(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                    const RgbColor* frame, std::int32_t flags,
                                    std::int32_t stipple) {
    return Member::FillFlatInPort(target, points, fill, frame, flags, stipple);
}

std::int32_t RasterFillShadedInRegion24(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                        std::uint8_t shade, const RgbColor* frame,
                                        K_ClipRegion* region, std::int32_t flags,
                                        std::int32_t stipple) {
    return Member::FillShadedInRegion(target, points, intensities, shade, frame, region, flags,
                                      stipple);
}

std::int32_t RasterFillShadedInPort24(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                      std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                      std::int32_t stipple) {
    return Member::FillShadedInPort(target, points, intensities, shade, frame, flags, stipple);
}
