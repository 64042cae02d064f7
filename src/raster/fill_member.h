// What every member of the raster procedure family shares, written once over a pixel format:
// the four entry points with their results, the port and region edge walks, clipping, outline
// rules, line stepping, intensity clamping and interpolation.  A format supplies how a fill
// colour becomes the words it writes, its span writer, its line pixel, its level tables and its
// shaded pixel; the pixels covered are the same at every depth.
//
// A format F provides:
// - Fill, MakeFill(target, colour, flags): the words its flat spans write;
// - Span(y, x, count, fill, stipple): one flat span;
// - Line, MakeLine(target, colour) and Plot(x, y, line, parity): the lines' pixels, parity
//   alternating along a line from its first end;
// - Levels, BuildLevels(shade, levels): the level tables of a shade index;
// - Number(y, x): the pixel's number, whose parity and low four bits choose its stipple phase,
//   threshold entry and level table;
// - Threshold(y, number, stipple) and Shade(y, x, number, level, levels, stipple): the shaded
//   pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "draw/clip_region.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/raster_target.h"
#include "math/fixed.h"
#include "raster/dither_tables.h"
#include "raster/edge_walk.h"
#include "raster/raster.h"

namespace raster {

// What a fill may touch: the clip rectangle within the target's pixels.
struct Bounds {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

inline Bounds TargetBounds() {
    if (!gRasterTarget.rowTable) return Bounds{};
    return Bounds{0, 0, gRasterTarget.map.width, gRasterTarget.map.height};
}

inline Bounds PortBounds(K_Offscreen* target) {
    IntRect clip;
    target->GetGlobalBounds(&clip);
    const Bounds t = TargetBounds();
    return Bounds{std::max(clip.left, t.left), std::max(clip.top, t.top),
                  std::min(clip.right, t.right), std::min(clip.bottom, t.bottom)};
}

inline std::uint32_t LoadWord(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreWord(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

inline std::uint8_t* Row(std::int32_t y) {
    return gRasterTarget.rowTable[y];
}

// A whole number as 16.16 (wrapping far outside the 16-bit range, as the 16.16 form must).
inline std::int32_t ToFixed(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 16);
}

// The indexed formats' fill word: the two-colour dither word with the dither flag, else the
// solid word.
inline std::uint32_t FillWord(K_Offscreen* target, const RgbColor& colour, std::int32_t flags) {
    return (flags & kPaintDither) ? ColorToDitherWord(target, colour)
                                  : ColorToSolidWord(target, colour);
}

// A light level clamped to the shading tables: below 0 is 0, 32.0 and above exactly 31.0.
inline std::int32_t ClampIntensity(std::int32_t v) {
    if (v < 0) return 0;
    return v > 0x1FFFFF ? 0x1F0000 : v;
}

// The intensity step of a shaded span, FixedDiv(right - left, count << 16).
inline std::uint32_t ShadeStep(std::int32_t left, std::int32_t right, std::int32_t count) {
    if (count <= 0 || count > 0x7FFF) {
        return count > 0
                   ? static_cast<std::uint32_t>((static_cast<std::int64_t>(right) - left) / count)
                   : 0;
    }
    return static_cast<std::uint32_t>(FixedDiv(
        static_cast<Fixed>(static_cast<std::uint32_t>(right) - static_cast<std::uint32_t>(left)),
        count << 16));
}

// Words as they lie in memory (the pixel at the lowest address in the lowest bits, as on every
// machine the program runs on); `keep` marks the bits that keep their old value.
inline void StoreMasked(std::uint8_t* p, std::uint32_t value, std::uint32_t keep) {
    StoreWord(p, ((LoadWord(p) ^ value) & keep) ^ value);
}

// A flat span of `count` pixels from position `position` of the word at `word`, `positions`
// pixels to a word: a masked first word, whole words, a masked last word.  `stipple` marks the
// pixels a stippled span keeps (0 for a plain span).
inline void WriteWordSpan(std::uint8_t* word, std::int32_t position, std::int32_t count,
                          std::int32_t positions, std::uint32_t v, std::uint32_t stipple,
                          const std::uint32_t* leading, const std::uint32_t* trailing) {
    const std::int32_t e = position + count;
    std::int32_t w = e / positions;
    const std::int32_t tail = e % positions;
    if (w == 0) {
        StoreMasked(word, v, leading[position] | trailing[tail] | stipple);
        return;
    }
    if (position > 0) {
        StoreMasked(word, v, leading[position] | stipple);
        word += 4;
        --w;
    }
    if (stipple == 0) {
        for (; w > 0; --w, word += 4)
            StoreWord(word, v);
    } else {
        for (; w > 0; --w, word += 4)
            StoreMasked(word, v, stipple);
    }
    if (tail) StoreMasked(word, v, trailing[tail] | stipple);
}

// The polygon of integer points as the port walk sees it.
struct IntShape {
    const IntPoint* p;
    std::int32_t RowOf(std::int32_t k) const { return p[k].v; }
    bool LowerY(std::int32_t a, std::int32_t b) const { return p[a].v < p[b].v; }
    void MakeEdge(std::int32_t from, std::int32_t to, WalkEdge* e) const {
        e->end = to;
        e->rows = p[to].v - p[from].v;
        const std::int64_t dy = static_cast<std::int64_t>(e->rows) * 65536;
        e->dx =
            e->rows ? EdgeSlope((static_cast<std::int64_t>(p[to].h) - p[from].h) * 65536, dy) : 0;
        e->x = static_cast<std::int64_t>(p[from].h) * 65536 + (e->dx >> 1);
    }
};

// The clipped 16.16 polygon, with values for the shaded fill.
struct FixedShape {
    const IntPoint* p;
    const std::int32_t* values = nullptr;
    std::int32_t RowOf(std::int32_t k) const { return RoundFixed(p[k].v); }
    bool LowerY(std::int32_t a, std::int32_t b) const { return p[a].v < p[b].v; }
    void MakeEdge(std::int32_t from, std::int32_t to, WalkEdge* e) const {
        e->end = to;
        e->rows = RowOf(to) - RowOf(from);
        const std::int64_t dy = static_cast<std::int64_t>(p[to].v) - p[from].v;
        const std::int64_t prestep =
            static_cast<std::int64_t>(RowOf(from)) * 65536 + 0x8000 - p[from].v;
        e->dx = EdgeSlope(static_cast<std::int64_t>(p[to].h) - p[from].h, dy);
        e->x = p[from].h + FixedMulWide(e->dx, prestep) + 0x8000;
        if (!values) return;
        const std::int64_t di = EdgeSlope(
            static_cast<std::int64_t>(ClampIntensity(values[to])) - ClampIntensity(values[from]),
            dy);
        e->dValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(di));
        e->value = static_cast<std::int32_t>(ClampIntensity(values[from]) +
                                             (dy ? FixedMulWide(di, prestep) : 0));
    }
};

// One pixel per row (steep) or per column (shallow) from the first end, the far end's row or
// column left out; pixels outside the target are not written.  `plot(x, y, k)` gets the pixel's
// number k along the line.
template <class Plot>
void StepLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Plot plot) {
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const Bounds t = TargetBounds();
    auto inside = [&](std::int64_t x, std::int64_t y) {
        return x >= t.left && x < t.right && y >= t.top && y < t.bottom;
    };
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    if ((dx < 0 ? -dx : dx) < dy) {
        const std::int64_t slope = EdgeSlope(dx, dy);
        const std::int32_t first = RoundFixed(y0);
        const std::int32_t steps = RoundFixed(y1) - first;
        std::int64_t x =
            x0 + FixedMulWide(slope, static_cast<std::int64_t>(first) * 65536 + 0x8000 - y0);
        for (std::int32_t k = 0; k < steps; ++k, x += slope)
            if (inside(x >> 16, first + k)) plot(static_cast<std::int32_t>(x >> 16), first + k, k);
        return;
    }
    if (dx == 0) return;
    const std::int64_t slope = EdgeSlope(dy, dx);
    const std::int32_t first = RoundFixed(x0);
    const std::int32_t last = RoundFixed(x1);
    const std::int32_t direction = dx > 0 ? 1 : -1;
    const std::int32_t steps = (last - first) * direction;
    std::int64_t y =
        y0 + FixedMulWide(slope, static_cast<std::int64_t>(first) * 65536 + 0x8000 - x0);
    for (std::int32_t k = 0; k < steps; ++k, y += slope * direction)
        if (inside(first + k * direction, y >> 16))
            plot(first + k * direction, static_cast<std::int32_t>(y >> 16), k);
}

template <class F>
struct FillMember {
    // Lines of the frame colour: clipped to the clip rectangle inset by a quarter pixel.
    static void DrawLineInPort(K_Offscreen* target, std::int32_t x0, std::int32_t y0,
                               std::int32_t x1, std::int32_t y1, const RgbColor* colour) {
        if (!gRasterTarget.rowTable) return;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        IntRect clip;
        target->GetGlobalBounds(&clip);
        if (clip.bottom <= y0 || clip.top > y1 || (x0 >= clip.right && x1 >= clip.right) ||
            (x0 < clip.left && x1 < clip.left))
            return;
        std::int32_t fx0 = ToFixed(x0), fy0 = ToFixed(y0), fx1 = ToFixed(x1), fy1 = ToFixed(y1);
        if (ClipSegmentToRect(clip.left, clip.top, clip.right, clip.bottom, &fx0, &fy0, &fx1,
                              &fy1) != 0)
            return;
        Plot(target, fx0, fy0, fx1, fy1, colour);
    }

    // Clipped by the region's segment clipper.
    static void DrawLineInRegion(K_Offscreen* target, std::int32_t x0, std::int32_t y0,
                                 std::int32_t x1, std::int32_t y1, const RgbColor* colour,
                                 K_ClipRegion* region) {
        if (!gRasterTarget.rowTable || !region || region->empty_) return;
        IntPoint a{ToFixed(x0), ToFixed(y0)}, b{ToFixed(x1), ToFixed(y1)};
        if (region->ClipSegment(&a, &b) != 0) return;
        Plot(target, a.h, a.v, b.h, b.v, colour);
    }

    // 16.16 ends, not clipped.
    static void DrawLineFixed(K_Offscreen* target, std::int32_t x0, std::int32_t y0,
                              std::int32_t x1, std::int32_t y1, const RgbColor* colour) {
        if (!gRasterTarget.rowTable) return;
        Plot(target, x0, y0, x1, y1, colour);
    }

    static std::int32_t FillFlatInPort(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                       const RgbColor* frame, std::int32_t flags,
                                       std::int32_t stipple) {
        const std::int32_t n = points ? points->Count() : 0;
        if (n <= 2 || !(flags & kPaintFill) || !gRasterTarget.rowTable) {
            if (!(flags & kPaintFrame)) return 0;
            if (n <= 2) return 1;
            if (!gRasterTarget.rowTable) return 1;
            OutlineInPort(target, static_cast<const IntPoint*>(points->Lock()), n, frame);
            points->Unlock();
            return 1;
        }
        const auto* p = static_cast<const IntPoint*>(points->Lock());
        IntRect clip;
        target->GetGlobalBounds(&clip);
        std::int32_t minX = p[0].h, maxX = p[0].h, minY = p[0].v, maxY = p[0].v;
        for (std::int32_t k = 1; k < n; ++k) {
            minX = std::min(minX, p[k].h);
            maxX = std::max(maxX, p[k].h);
            minY = std::min(minY, p[k].v);
            maxY = std::max(maxY, p[k].v);
        }
        if (!(maxX > clip.left && minX <= clip.right && maxY > clip.top && minY <= clip.bottom)) {
            points->Unlock();
            return 0;
        }
        const typename F::Fill words = F::MakeFill(target, fill ? *fill : RgbColor{}, flags);
        const Bounds b = PortBounds(target);
        IntShape shape{p};
        const std::int32_t result = WalkEdges(
            n, shape, b.bottom, [&](std::int32_t y, const WalkEdge& l, const WalkEdge& r) {
                if (y < b.top) return true;
                const std::int32_t start = std::max(RoundFixed(l.x), b.left);
                const std::int32_t count = std::min(RoundFixed(r.x), b.right) - start;
                if (count > 0) F::Span(y, start, count, words, stipple != 0);
                return true;
            });
        if (result == 1 && (flags & kPaintFrame)) OutlineInPort(target, p, n, frame);
        points->Unlock();
        return result;
    }

    static std::int32_t FillFlatInRegion(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                         const RgbColor* frame, K_ClipRegion* region,
                                         std::int32_t flags, std::int32_t stipple) {
        const std::int32_t n = points ? points->Count() : 0;
        if (n <= 2 || !region || region->empty_ || !gRasterTarget.rowTable) return 1;
        const auto* p = static_cast<const IntPoint*>(points->Lock());
        std::int32_t result = 1;
        if (flags & kPaintFill) {
            const IntPoint* clipped = nullptr;
            const std::uint8_t* edgeFlags = nullptr;
            std::int32_t count = 0;
            if (region->ClipPolygon(p, n, &clipped, &edgeFlags, &count, 0) == 0) {
                const typename F::Fill words =
                    F::MakeFill(target, fill ? *fill : RgbColor{}, flags);
                result = FillClippedFlat(clipped, count, words, stipple != 0);
                if (result == 1 && (flags & kPaintFrame) && count > 2) {
                    for (std::int32_t k = 0; k < count; ++k) {
                        const IntPoint& a = clipped[k];
                        const IntPoint& b = clipped[k + 1 == count ? 0 : k + 1];
                        if (edgeFlags[k]) DrawLineFixed(target, a.h, a.v, b.h, b.v, frame);
                    }
                }
            }
        } else if (!(flags & kPaintFrame)) {
            result = 0;
        } else {
            OutlineInRegion(target, p, n, frame, region);
        }
        points->Unlock();
        return result;
    }

    static std::int32_t FillShadedInRegion(K_Offscreen* target, K_Array* points,
                                           K_Array* intensities, std::uint8_t shade,
                                           const RgbColor* frame, K_ClipRegion* region,
                                           std::int32_t flags, std::int32_t stipple) {
        const std::int32_t n = points ? points->Count() : 0;
        if (n <= 2 || !region || region->empty_ || !gRasterTarget.rowTable) return 1;
        if (!(flags & kPaintFill)) {
            if (!(flags & kPaintFrame)) return 0;
            OutlineInRegion(target, static_cast<const IntPoint*>(points->Lock()), n, frame, region);
            points->Unlock();
            return 1;
        }
        typename F::Levels levels;
        if (!intensities || intensities->Count() < n || !F::BuildLevels(shade, &levels)) return 1;
        const auto* p = static_cast<const IntPoint*>(points->Lock());
        auto* values = static_cast<std::int32_t*>(intensities->Lock());
        for (std::int32_t k = 0; k < n; ++k)
            values[k] = ClampIntensity(values[k]);
        const IntPoint* clipped = nullptr;
        const std::int32_t* clippedValues = nullptr;
        std::int32_t count = 0;
        std::int32_t result = 1;
        if (region->ClipPolygonWithValues(p, n, &clipped, &count, values, &clippedValues, 0) == 0) {
            const Bounds t = TargetBounds();
            FixedShape shape{clipped, clippedValues};
            result = WalkEdges(count, shape, t.bottom,
                               [&](std::int32_t y, const WalkEdge& l, const WalkEdge& r) {
                                   if (y >= t.top) ShadeRow(y, l, r, t, levels, stipple != 0);
                                   return true;
                               });
        }
        intensities->Unlock();
        points->Unlock();
        return result;
    }

    static std::int32_t FillShadedInPort(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                         std::uint8_t shade, const RgbColor* frame,
                                         std::int32_t flags, std::int32_t stipple) {
        IntRect bounds;
        target->GetBounds(&bounds);
        K_ClipRegion* region = NewBoundsRegion(bounds);
        if (!region) return 0;
        FillShadedInRegion(target, points, intensities, shade, frame, region, flags, stipple);
        region->Dispose();
        return 0;
    }

private:
    static void Plot(K_Offscreen* target, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                     std::int64_t y1, const RgbColor* colour) {
        const typename F::Line line = F::MakeLine(target, colour ? *colour : RgbColor{});
        StepLine(x0, y0, x1, y1, [&](std::int32_t x, std::int32_t y, std::int32_t k) {
            F::Plot(x, y, line, k & 1);
        });
    }

    static void OutlineInPort(K_Offscreen* target, const IntPoint* p, std::int32_t n,
                              const RgbColor* frame) {
        for (std::int32_t i = 0; i + 1 < n; ++i)
            DrawLineInPort(target, p[i].h, p[i].v, p[i + 1].h, p[i + 1].v, frame);
        DrawLineInPort(target, p[0].h, p[0].v, p[n - 1].h, p[n - 1].v, frame);
    }

    static void OutlineInRegion(K_Offscreen* target, const IntPoint* p, std::int32_t n,
                                const RgbColor* frame, K_ClipRegion* region) {
        for (std::int32_t i = 0; i + 1 < n; ++i)
            DrawLineInRegion(target, p[i].h, p[i].v, p[i + 1].h, p[i + 1].v, frame, region);
        DrawLineInRegion(target, p[0].h, p[0].v, p[n - 1].h, p[n - 1].v, frame, region);
    }

    // Walks the clipped polygon and writes its spans, bounded by the target.
    static std::int32_t FillClippedFlat(const IntPoint* p, std::int32_t n,
                                        const typename F::Fill& words, bool stipple) {
        const Bounds t = TargetBounds();
        FixedShape shape{p};
        return WalkEdges(n, shape, t.bottom,
                         [&](std::int32_t y, const WalkEdge& l, const WalkEdge& r) {
                             if (y < t.top) return true;
                             const std::int64_t xl = std::max<std::int64_t>(l.x >> 16, t.left);
                             const std::int64_t xr = std::min<std::int64_t>(r.x >> 16, t.right);
                             if (xr > xl)
                                 F::Span(y, static_cast<std::int32_t>(xl),
                                         static_cast<std::int32_t>(xr - xl), words, stipple);
                             return true;
                         });
    }

    // One shaded row: the span [xl, xr) with its edges' intensities, step FixedDiv(right -
    // left, width << 16), bounded by the target; pixel k gets level (left + k x step +
    // threshold) >> 16.  Stippled, every second pixel from the first whose number + y is even.
    static void ShadeRow(std::int32_t y, const WalkEdge& l, const WalkEdge& r, const Bounds& t,
                         const typename F::Levels& levels, bool stipple) {
        const std::int64_t xl = l.x >> 16, xr = r.x >> 16;
        if (xr <= xl) return;
        const auto width = static_cast<std::int32_t>(std::min<std::int64_t>(xr - xl, 0x7FFFFFFF));
        const auto first = static_cast<std::int32_t>(std::max<std::int64_t>(xl, t.left));
        const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(xr, t.right));
        if (end <= first) return;
        const std::uint32_t step = ShadeStep(l.value, r.value, width);
        const std::uint32_t start =
            static_cast<std::uint32_t>(l.value) + static_cast<std::uint32_t>(first - xl) * step;
        std::int32_t k = 0, stride = 1;
        if (stipple) {
            if (((F::Number(y, first) + static_cast<std::uint32_t>(y)) & 1) != 0) k = 1;
            stride = 2;
        }
        for (; k < end - first; k += stride) {
            const std::int32_t x = first + k;
            const std::uintptr_t number = F::Number(y, x);
            const std::uint32_t intensity = start + static_cast<std::uint32_t>(k) * step;
            const std::int32_t level = std::clamp(
                static_cast<std::int32_t>(intensity + F::Threshold(y, number, stipple)) >> 16, 0,
                32);
            F::Shade(y, x, number, level, levels, stipple);
        }
    }
};

// The shading tables' four 4-bit or 8-bit maps of a shade index as four 33-entry tables by
// position in a 2 x 2 block: table 0 odd x on odd rows, 1 even x on odd rows, 2 odd x on even
// rows, 3 even x on even rows; entry 32 repeats level 31.
inline bool BuildByteLevelTables(std::int32_t format, std::uint8_t shade,
                                 std::uint8_t tables[4][33]) {
    if (!gShadingLevels) return false;
    for (std::int32_t m = 0; m < 4; ++m) {
        for (std::int32_t k = 0; k < kShadingLevelCount; ++k) {
            const std::uint8_t* map = gShadingLevels[k].byteMaps[format][3 - m];
            tables[m][k] = map ? map[shade] : 0;
        }
        tables[m][32] = tables[m][31];
    }
    return true;
}

// The byte table of a shaded pixel: by row parity and number parity, maps 0 and 1 when stippled.
inline const std::uint8_t* ByteLevelTable(const std::uint8_t tables[4][33], std::int32_t y,
                                          std::uintptr_t number, bool stipple) {
    const bool oddRow = (y & 1) != 0 || stipple;
    return tables[(oddRow ? 0 : 2) + ((number & 1) ? 0 : 1)];
}

// One 33-entry table of a direct-colour map; entry 32 repeats level 31.
template <class T>
bool BuildDirectLevelTable(const T* ShadingLevel::*map, std::uint8_t shade, T table[33]) {
    if (!gShadingLevels) return false;
    for (std::int32_t k = 0; k < kShadingLevelCount; ++k) {
        const T* entries = gShadingLevels[k].*map;
        table[k] = entries ? entries[shade] : 0;
    }
    table[32] = table[31];
    return true;
}

// The plain threshold of the direct-colour members: entry number & 15 of the sixteen-entry
// window from matrix row y & 7, entries 8 to 15 from the next row and, past the last row, from
// row 0 (the pattern's own wrap).
inline std::uint32_t MatrixWindowThreshold(std::int32_t y, std::uintptr_t number) {
    const std::uintptr_t entry = number & 15;
    return gDitherMatrix8[((y & 7) + (entry >> 3)) & 7][entry & 7];
}

// Four-pixel-pair thresholds: row (y >> 1) & 7 of the 16-entry table, entry number & 15.
inline std::uint32_t RowsThreshold(std::int32_t y, std::uintptr_t number) {
    return gDitherRows16[(y >> 1) & 7][number & 15];
}

// The direct-colour members' threshold: the matrix window for plain spans, the 16-entry rows for
// stippled ones.
inline std::uint32_t DirectThreshold(std::int32_t y, std::uintptr_t number, bool stipple) {
    return stipple ? RowsThreshold(y, number) : MatrixWindowThreshold(y, number);
}

}  // namespace raster
