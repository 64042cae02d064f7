/*
 * Fills and outlines polygons in four-byte pixels by plugging a pixel format into
 * raster::FillMember. The template checks the input, clips, walks the edges and steps the lines,
 * then calls back into Format32 for colour words and stores. Pixels are reached through
 * gRasterTarget's row table, so it must describe the target before a call; without a row table
 * nothing is drawn.
 */
#include "raster/fill32.h"

#include "draw/palette.h"
#include "raster/fill_member.h"

namespace {

// Does no bounds check; it relies on the template having cut x and y to TargetBounds.
std::uint8_t* PixelOf(std::int32_t y, std::int32_t x) {
    return raster::Row(y) + 4 * x;
}

struct Format32 {
    using Fill = std::uint32_t;
    // The paint flags are ignored, so kPaintDither makes no difference to a flat fill at this
    // depth.
    static Fill MakeFill(K_Offscreen* target, const RgbColor& colour, std::int32_t) {
        return ColorToDitherWord(target, colour);
    }
    // Stippled: from the first pixel when its column parity (address / 4) equals the row's,
    // else from the second, then every second pixel.
    static void Span(std::int32_t y, std::int32_t x, std::int32_t count, Fill value, bool stipple) {
        std::uint8_t* pixel = PixelOf(y, x);
        std::int32_t stride = 1;
        if (stipple) {
            // Skipping a pixel also takes one off count, so the span's end stays put: five pixels
            // give three stores from the first (5, 3, 1) or two from the second (4, 2).
            if (((reinterpret_cast<std::uintptr_t>(pixel) / 4 + static_cast<std::uint32_t>(y)) &
                 1) != 0) {
                pixel += 4;
                --count;
            }
            stride = 2;
        }
        for (; count > 0; count -= stride, pixel += 4 * stride)
            raster::StoreWord(pixel, value);
    }

    using Line = std::uint32_t;
    static Line MakeLine(K_Offscreen* target, const RgbColor& colour) {
        return ColorToDitherWord(target, colour);
    }
    static void Plot(std::int32_t x, std::int32_t y, Line value, std::int32_t) {
        raster::StoreWord(PixelOf(y, x), value);
    }

    // Has 33 entries because ShadeRow clamps levels to 0..32 inclusive.
    struct Levels {
        std::uint32_t table[33];
    };
    // False without shading tables; the shaded fill then returns 1 with nothing drawn.
    static bool BuildLevels(std::uint8_t shade, Levels* levels) {
        return raster::BuildDirectLevelTable(&ShadingLevel::map32, shade, levels->table);
    }
    static std::uintptr_t Number(std::int32_t y, std::int32_t x) {
        return reinterpret_cast<std::uintptr_t>(PixelOf(y, x)) / 4;
    }
    static std::uint32_t Threshold(std::int32_t y, std::uintptr_t number, bool stipple) {
        return raster::DirectThreshold(y, number, stipple);
    }
    // Ignores number and stipple: one table serves every position, and ShadeRow has already
    // stepped over the pixels a stipple leaves out.
    static void Shade(std::int32_t y, std::int32_t x, std::uintptr_t, std::int32_t level,
                      const Levels& levels, bool) {
        raster::StoreWord(PixelOf(y, x), levels.table[level]);
    }
};

using Member = raster::FillMember<Format32>;

}  // namespace

std::int32_t RasterFillFlatInRegion32(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                      const RgbColor* frame, K_ClipRegion* region,
                                      std::int32_t flags, std::int32_t stipple) {
    return Member::FillFlatInRegion(target, points, fill, frame, region, flags, stipple);
}

std::int32_t RasterFillFlatInPort32(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                    const RgbColor* frame, std::int32_t flags,
                                    std::int32_t stipple) {
    return Member::FillFlatInPort(target, points, fill, frame, flags, stipple);
}

// The frame is drawn only when kPaintFill is clear and kPaintFrame set.
std::int32_t RasterFillShadedInRegion32(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                        std::uint8_t shade, const RgbColor* frame,
                                        K_ClipRegion* region, std::int32_t flags,
                                        std::int32_t stipple) {
    return Member::FillShadedInRegion(target, points, intensities, shade, frame, region, flags,
                                      stipple);
}

std::int32_t RasterFillShadedInPort32(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                      std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                      std::int32_t stipple) {
    return Member::FillShadedInPort(target, points, intensities, shade, frame, flags, stipple);
}
