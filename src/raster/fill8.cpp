/*
 * Draws flat and shaded polygons and lines in one-byte pixels by plugging a format into
 * raster::FillMember, which does the clipping and edge walking. Flat spans are written a
 * four-pixel word at a time, with masks protecting the neighbours at both ends, while shaded and
 * line pixels are stored singly. Stores go through gRasterTarget's row table, which must be set up
 * first.
 */
#include "raster/fill8.h"

#include "draw/palette.h"
#include "raster/fill_member.h"

namespace {

// Indexed by the span's first position: entry 2 keeps pixels 0 and 1, the two low bytes.
constexpr std::uint32_t kLeadingKeep[4] = {0x00000000u, 0x000000FFu, 0x0000FFFFu, 0x00FFFFFFu};
// Indexed by the pixels used in the last word: entry 1 writes pixel 0 and keeps the other three.
// Entry 0 keeps nothing, which is why a span's count must be at least 1.
constexpr std::uint32_t kTrailingKeep[4] = {0x00000000u, 0xFFFFFF00u, 0xFFFF0000u, 0xFF000000u};
// The pixels a stippled span keeps: those with x + y odd.
constexpr std::uint32_t kStippleKeep[2] = {0xFF00FF00u, 0x00FF00FFu};

// Swaps pixels 0 and 1 with 2 and 3, so 0xAABBCCDD becomes 0xCCDDAABB and odd rows carry the
// pattern shifted by two pixels.
std::uint32_t Rotate16(std::uint32_t v) {
    return (v << 16) | (v >> 16);
}

// One byte a pixel: the row pair [word, word rotated by 16 bits], lines of one palette index,
// four level tables by position in a 2 x 2 block, thresholds by byte address.
struct Format8 {
    struct Fill {
        std::uint32_t pair[2];
    };
    static Fill MakeFill(K_Offscreen* target, const RgbColor& colour, std::int32_t flags) {
        const std::uint32_t word = raster::FillWord(target, colour, flags);
        return Fill{{word, Rotate16(word)}};
    }
    static void Span(std::int32_t y, std::int32_t x, std::int32_t count, const Fill& fill,
                     bool stipple) {
        // Splits x into a word offset and a position: x = 6 gives the word at column 4, position
        // 2. Five pixels from there write 6 and 7 under a leading mask, then 8 to 10 under a
        // trailing mask that keeps 11. Masked stores rewrite whole words, so row memory must reach
        // the end of the last one.
        std::uint8_t* word = raster::Row(y) + (x & ~3);
        if (stipple)
            FillSpanStippled8(word, x & 3, y, count, fill.pair);
        else
            FillSpan8(word, x & 3, y, count, fill.pair);
    }

    using Line = std::uint8_t;
    // Takes a single byte of the word, so a line has one flat index even where a fill of the same
    // colour is dithered.
    static Line MakeLine(K_Offscreen* target, const RgbColor& colour) {
        return static_cast<std::uint8_t>(ColorToDitherWord(target, colour) >> 16);
    }
    static void Plot(std::int32_t x, std::int32_t y, Line index, std::int32_t) {
        raster::Row(y)[x] = index;
    }

    struct Levels {
        std::uint8_t tables[4][33];
    };
    static bool BuildLevels(std::uint8_t shade, Levels* levels) {
        return raster::BuildByteLevelTables(3, shade, levels->tables);
    }
    // Uses the byte address, so its parity matches that of x only when the row starts at an even
    // address.
    static std::uintptr_t Number(std::int32_t y, std::int32_t x) {
        return reinterpret_cast<std::uintptr_t>(raster::Row(y) + x);
    }
    // Stippled and plain spans share these thresholds; rows 2 and 3, for example, read the same
    // table row.
    static std::uint32_t Threshold(std::int32_t y, std::uintptr_t number, bool) {
        return raster::RowsThreshold(y, number);
    }
    static void Shade(std::int32_t y, std::int32_t x, std::uintptr_t number, std::int32_t level,
                      const Levels& levels, bool stipple) {
        // On row 2 a plain pixel with an odd number uses table 2; stippled, the pixels drawn there
        // have even numbers and use table 1.
        raster::Row(y)[x] = raster::ByteLevelTable(levels.tables, y, number, stipple)[level];
    }
};

using Member = raster::FillMember<Format8>;

}  // namespace

void FillSpan8(std::uint8_t* word, std::int32_t position, std::int32_t y, std::int32_t count,
               const std::uint32_t rowPair[2]) {
    raster::WriteWordSpan(word, position, count, 4, rowPair[y & 1], 0, kLeadingKeep, kTrailingKeep);
}

// The stipple mask joins the end masks in each store, so even fully covered words are read and
// merged. On even rows pixels 0 and 2 of a word are written.
void FillSpanStippled8(std::uint8_t* word, std::int32_t position, std::int32_t y,
                       std::int32_t count, const std::uint32_t rowPair[2]) {
    raster::WriteWordSpan(word, position, count, 4, rowPair[y & 1], kStippleKeep[y & 1],
                          kLeadingKeep, kTrailingKeep);
}

// With kPaintFill set, the outline follows only if the edge walk returned 1, and is drawn after
// the fill so that it lies on top.
std::int32_t RasterFillFlatInPort8(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                   const RgbColor* frame, std::int32_t flags,
                                   std::int32_t stipple) {
    return Member::FillFlatInPort(target, points, fill, frame, flags, stipple);
}

std::int32_t RasterFillFlatInRegion8(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                     const RgbColor* frame, K_ClipRegion* region,
                                     std::int32_t flags, std::int32_t stipple) {
    return Member::FillFlatInRegion(target, points, fill, frame, region, flags, stipple);
}

// Returns 1 without drawing if there are fewer intensities than points.
std::int32_t RasterFillShadedInRegion8(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                       std::uint8_t shade, const RgbColor* frame,
                                       K_ClipRegion* region, std::int32_t flags,
                                       std::int32_t stipple) {
    return Member::FillShadedInRegion(target, points, intensities, shade, frame, region, flags,
                                      stipple);
}

// Clips through a temporary region made from the target's GetBounds and disposed of afterwards.
std::int32_t RasterFillShadedInPort8(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                     std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                     std::int32_t stipple) {
    return Member::FillShadedInPort(target, points, intensities, shade, frame, flags, stipple);
}

// Whole-pixel ends are shifted to 16.16 before clipping, so coordinates must fit in 16 signed
// bits. A null colour is replaced by RgbColor{}.
void DrawLineInPort8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                     std::int32_t y1, const RgbColor* colour) {
    Member::DrawLineInPort(target, x0, y0, x1, y1, colour);
}

// A null or empty region draws nothing.
void DrawLineInRegion8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                       std::int32_t y1, const RgbColor* colour, K_ClipRegion* region) {
    Member::DrawLineInRegion(target, x0, y0, x1, y1, colour, region);
}

// Ends that coincide draw nothing, and pixels outside the target are skipped one by one while
// stepping, so a long line outside it still costs its full length.
void DrawLineFixed8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, const RgbColor* colour) {
    Member::DrawLineFixed(target, x0, y0, x1, y1, colour);
}
