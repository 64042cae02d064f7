#include "raster/fill8.h"

#include <algorithm>
#include <cstring>

#include "draw/clip_region.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/raster_target.h"
#include "draw/shading_level.h"
#include "raster/dither_tables.h"
#include "raster/edge_walk.h"
#include "raster/raster.h"

namespace {

using raster::RoundFixed;
using raster::WalkEdge;

constexpr std::uint32_t kLeadingKeep[4] = {0x00000000u, 0x000000FFu, 0x0000FFFFu, 0x00FFFFFFu};
constexpr std::uint32_t kTrailingKeep[4] = {0x00000000u, 0xFFFFFF00u, 0xFFFF0000u, 0xFF000000u};
// The pixels a stippled span keeps: those with x + y odd.
constexpr std::uint32_t kStippleKeep[2] = {0xFF00FF00u, 0x00FF00FFu};

std::uint32_t Load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}
// Words as they lie in memory; the masks take the pixel at the lowest address as the lowest
// byte, as on every machine the program runs on.
void StoreMasked(std::uint8_t* p, std::uint32_t value, std::uint32_t keep) {
    Store(p, ((Load(p) ^ value) & keep) ^ value);
}

void WriteSpan(std::uint8_t* word, std::int32_t position, std::int32_t y, std::int32_t count,
               const std::uint32_t rowPair[2], std::uint32_t stipple) {
    const std::uint32_t v = rowPair[y & 1];
    const std::int32_t e = position + count;
    std::int32_t w = e >> 2;
    if (w == 0) {
        StoreMasked(word, v, kLeadingKeep[position] | kTrailingKeep[e & 3] | stipple);
        return;
    }
    if (position > 0) {
        StoreMasked(word, v, kLeadingKeep[position] | stipple);
        word += 4;
        --w;
    }
    for (; w > 0; --w, word += 4)
        StoreMasked(word, v, stipple);
    if (e & 3) StoreMasked(word, v, kTrailingKeep[e & 3] | stipple);
}

// What a fill may touch: the clip rectangle within the target's pixels.
struct Bounds {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

Bounds TargetBounds() {
    if (!gRasterTarget.rowTable) return Bounds{};
    return Bounds{0, 0, gRasterTarget.map.width, gRasterTarget.map.height};
}

Bounds PortBounds(K_Offscreen* target) {
    IntRect clip;
    target->GetGlobalBounds(&clip);
    const Bounds t = TargetBounds();
    return Bounds{std::max(clip.left, t.left), std::max(clip.top, t.top),
                  std::min(clip.right, t.right), std::min(clip.bottom, t.bottom)};
}

std::uint8_t* Row(std::int32_t y) {
    return gRasterTarget.rowTable[y];
}

void SpanAt(std::int32_t y, std::int32_t start, std::int32_t count, const std::uint32_t pair[2],
            bool stipple) {
    std::uint8_t* word = Row(y) + (start & ~3);
    if (stipple)
        FillSpanStippled8(word, start & 3, y, count, pair);
    else
        FillSpan8(word, start & 3, y, count, pair);
}

// A whole number as 16.16 (wrapping far outside the 16-bit range, as the 16.16 form must).
std::int32_t ToFixed(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 16);
}

std::uint32_t Rotate16(std::uint32_t v) {
    return (v << 16) | (v >> 16);
}

void MakeRowPair(K_Offscreen* target, const RgbColor& colour, std::int32_t flags,
                 std::uint32_t pair[2]) {
    const std::uint32_t word = (flags & kPaintDither) ? ColorToDitherWord(target, colour)
                                                      : ColorToSolidWord(target, colour);
    pair[0] = word;
    pair[1] = Rotate16(word);
}

std::uint8_t LineIndex(K_Offscreen* target, const RgbColor* colour) {
    return static_cast<std::uint8_t>(ColorToDitherWord(target, colour ? *colour : RgbColor{}) >>
                                     16);
}

// The polygon of integer points as the walk sees it.
struct IntShape {
    const IntPoint* p;
    std::int32_t RowOf(std::int32_t k) const { return p[k].v; }
    bool LowerY(std::int32_t a, std::int32_t b) const { return p[a].v < p[b].v; }
    void MakeEdge(std::int32_t from, std::int32_t to, WalkEdge* e) const {
        e->end = to;
        e->rows = p[to].v - p[from].v;
        const std::int64_t dy = static_cast<std::int64_t>(e->rows) * 65536;
        e->dx = e->rows ? raster::EdgeSlope(
                              (static_cast<std::int64_t>(p[to].h) - p[from].h) * 65536, dy)
                        : 0;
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
        e->dx = raster::EdgeSlope(static_cast<std::int64_t>(p[to].h) - p[from].h, dy);
        e->x = p[from].h + FixedMulWide(e->dx, prestep) + 0x8000;
        if (!values) return;
        const std::int64_t di = raster::EdgeSlope(
            static_cast<std::int64_t>(ClampIntensity(values[to])) - ClampIntensity(values[from]),
            dy);
        e->dValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(di));
        e->value = static_cast<std::int32_t>(ClampIntensity(values[from]) +
                                             (dy ? FixedMulWide(di, prestep) : 0));
    }
    static std::int32_t ClampIntensity(std::int32_t v) {
        if (v < 0) return 0;
        return v > 0x1FFFFF ? 0x1F0000 : v;
    }
};

void DrawOutlineInPort(K_Offscreen* target, const IntPoint* p, std::int32_t n,
                       const RgbColor* frame) {
    for (std::int32_t i = 0; i + 1 < n; ++i)
        DrawLineInPort8(target, p[i].h, p[i].v, p[i + 1].h, p[i + 1].v, frame);
    DrawLineInPort8(target, p[0].h, p[0].v, p[n - 1].h, p[n - 1].v, frame);
}

void DrawOutlineInRegion(K_Offscreen* target, const IntPoint* p, std::int32_t n,
                         const RgbColor* frame, K_ClipRegion* region) {
    for (std::int32_t i = 0; i + 1 < n; ++i)
        DrawLineInRegion8(target, p[i].h, p[i].v, p[i + 1].h, p[i + 1].v, frame, region);
    DrawLineInRegion8(target, p[0].h, p[0].v, p[n - 1].h, p[n - 1].v, frame, region);
}

// Walks the clipped polygon and writes its spans, bounded by the target.
std::int32_t FillClippedFlat(const IntPoint* p, std::int32_t n, const std::uint32_t pair[2],
                             bool stipple) {
    const Bounds t = TargetBounds();
    FixedShape shape{p};
    return raster::WalkEdges(n, shape, t.bottom,
                             [&](std::int32_t y, const WalkEdge& l, const WalkEdge& r) {
                                 if (y < t.top) return true;
                                 const std::int64_t xl = std::max<std::int64_t>(l.x >> 16, t.left);
                                 const std::int64_t xr = std::min<std::int64_t>(r.x >> 16, t.right);
                                 if (xr > xl)
                                     SpanAt(y, static_cast<std::int32_t>(xl),
                                            static_cast<std::int32_t>(xr - xl), pair, stipple);
                                 return true;
                             });
}

// Shaded pixels from `pixel` (at column x) with the intensity `start` and `step` per pixel;
// every second pixel from the first whose x + y is even when stippled.
void ShadePixels(std::uint8_t* pixel, std::int32_t x, std::int32_t y, std::int32_t count,
                 std::uint32_t start, std::uint32_t step, const std::uint8_t* oddMap,
                 const std::uint8_t* evenMap, const std::uint16_t* ditherRow, bool stipple) {
    std::int32_t k = 0;
    std::int32_t stride = 1;
    if (stipple) {
        if (((x + y) & 1) != 0) k = 1;
        stride = 2;
    }
    for (; k < count; k += stride) {
        const auto address = reinterpret_cast<std::uintptr_t>(pixel + k);
        const std::uint32_t intensity = start + static_cast<std::uint32_t>(k) * step;
        std::int32_t level = static_cast<std::int32_t>(intensity + ditherRow[address & 15]) >> 16;
        level = std::clamp(level, 0, 32);
        pixel[k] = ((address & 1) ? oddMap : evenMap)[level];
    }
}

std::uint32_t ShadeStep(std::int32_t left, std::int32_t right, std::int32_t count) {
    if (count <= 0 || count > 0x7FFF) {
        return count > 0
                   ? static_cast<std::uint32_t>((static_cast<std::int64_t>(right) - left) / count)
                   : 0;
    }
    return static_cast<std::uint32_t>(FixedDiv(
        static_cast<Fixed>(static_cast<std::uint32_t>(right) - static_cast<std::uint32_t>(left)),
        count << 16));
}

// The four level tables of a shade index: map 0 odd x on odd rows, 1 even x on odd rows, 2 odd
// x on even rows, 3 even x on even rows; entry 32 repeats level 31.
bool BuildLevelTables(std::uint8_t shade, std::uint8_t tables[4][33]) {
    if (!gShadingLevels) return false;
    for (std::int32_t m = 0; m < 4; ++m) {
        for (std::int32_t k = 0; k < kShadingLevelCount; ++k) {
            const std::uint8_t* map = gShadingLevels[k].byteMaps[3][3 - m];
            tables[m][k] = map ? map[shade] : 0;
        }
        tables[m][32] = tables[m][31];
    }
    return true;
}

}  // namespace

void FillSpan8(std::uint8_t* word, std::int32_t position, std::int32_t y, std::int32_t count,
               const std::uint32_t rowPair[2]) {
    WriteSpan(word, position, y, count, rowPair, 0);
}

void FillSpanStippled8(std::uint8_t* word, std::int32_t position, std::int32_t y,
                       std::int32_t count, const std::uint32_t rowPair[2]) {
    WriteSpan(word, position, y, count, rowPair, kStippleKeep[y & 1]);
}

void ShadeSpan8(std::uint8_t* pixel, std::int32_t y, std::int32_t count, std::int32_t skip,
                std::int32_t left, std::int32_t right, const std::uint8_t* oddMap,
                const std::uint8_t* evenMap, const std::uint16_t* ditherRow, const std::int32_t*) {
    const std::uint32_t step = ShadeStep(left, right, count);
    const auto x = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(pixel) & 1);
    ShadePixels(pixel, x, y, count - skip,
                static_cast<std::uint32_t>(left) + static_cast<std::uint32_t>(skip) * step, step,
                oddMap, evenMap, ditherRow, false);
}

void ShadeSpanStippled8(std::uint8_t* pixel, std::int32_t y, std::int32_t count, std::int32_t skip,
                        std::int32_t left, std::int32_t right, const std::uint8_t* oddMap,
                        const std::uint8_t* evenMap, const std::uint16_t* ditherRow) {
    const std::uint32_t step = ShadeStep(left, right, count);
    const auto x = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(pixel) & 1);
    ShadePixels(pixel, x, y, count - skip,
                static_cast<std::uint32_t>(left) + static_cast<std::uint32_t>(skip) * step, step,
                oddMap, evenMap, ditherRow, true);
}

std::int32_t RasterFillFlatInPort8(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                   const RgbColor* frame, std::int32_t flags,
                                   std::int32_t stipple) {
    const std::int32_t n = points ? points->Count() : 0;
    if (n <= 2 || !(flags & kPaintFill) || !gRasterTarget.rowTable) {
        if (!(flags & kPaintFrame)) return 0;
        if (n <= 2) return 1;
        if (!gRasterTarget.rowTable) return 1;
        DrawOutlineInPort(target, static_cast<const IntPoint*>(points->Lock()), n, frame);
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
    std::uint32_t pair[2];
    MakeRowPair(target, fill ? *fill : RgbColor{}, flags, pair);
    const Bounds b = PortBounds(target);
    IntShape shape{p};
    const std::int32_t result = raster::WalkEdges(
        n, shape, b.bottom, [&](std::int32_t y, const WalkEdge& l, const WalkEdge& r) {
            if (y < b.top) return true;
            const std::int32_t start = std::max(RoundFixed(l.x), b.left);
            const std::int32_t count = std::min(RoundFixed(r.x), b.right) - start;
            if (count > 0) SpanAt(y, start, count, pair, stipple != 0);
            return true;
        });
    if (result == 1 && (flags & kPaintFrame)) DrawOutlineInPort(target, p, n, frame);
    points->Unlock();
    return result;
}

std::int32_t RasterFillFlatInRegion8(K_Offscreen* target, K_Array* points, const RgbColor* fill,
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
            std::uint32_t pair[2];
            MakeRowPair(target, fill ? *fill : RgbColor{}, flags, pair);
            result = FillClippedFlat(clipped, count, pair, stipple != 0);
            if (result == 1 && (flags & kPaintFrame) && count > 2) {
                for (std::int32_t k = 0; k < count; ++k) {
                    const IntPoint& a = clipped[k];
                    const IntPoint& b = clipped[k + 1 == count ? 0 : k + 1];
                    if (edgeFlags[k]) DrawLineFixed8(target, a.h, a.v, b.h, b.v, frame);
                }
            }
        }
    } else if (!(flags & kPaintFrame)) {
        result = 0;
    } else {
        DrawOutlineInRegion(target, p, n, frame, region);
    }
    points->Unlock();
    return result;
}

std::int32_t RasterFillShadedInRegion8(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                       std::uint8_t shade, const RgbColor* frame,
                                       K_ClipRegion* region, std::int32_t flags,
                                       std::int32_t stipple) {
    const std::int32_t n = points ? points->Count() : 0;
    if (n <= 2 || !region || region->empty_ || !gRasterTarget.rowTable) return 1;
    if (!(flags & kPaintFill)) {
        if (!(flags & kPaintFrame)) return 0;
        DrawOutlineInRegion(target, static_cast<const IntPoint*>(points->Lock()), n, frame, region);
        points->Unlock();
        return 1;
    }
    std::uint8_t tables[4][33];
    if (!intensities || intensities->Count() < n || !BuildLevelTables(shade, tables)) return 1;
    const auto* p = static_cast<const IntPoint*>(points->Lock());
    auto* values = static_cast<std::int32_t*>(intensities->Lock());
    for (std::int32_t k = 0; k < n; ++k)
        values[k] = FixedShape::ClampIntensity(values[k]);
    const IntPoint* clipped = nullptr;
    const std::int32_t* clippedValues = nullptr;
    std::int32_t count = 0;
    std::int32_t result = 1;
    if (region->ClipPolygonWithValues(p, n, &clipped, &count, values, &clippedValues, 0) == 0) {
        const Bounds t = TargetBounds();
        FixedShape shape{clipped, clippedValues};
        result = raster::WalkEdges(
            count, shape, t.bottom, [&](std::int32_t y, const WalkEdge& l, const WalkEdge& r) {
                if (y < t.top) return true;
                const std::int64_t xl = l.x >> 16, xr = r.x >> 16;
                if (xr <= xl) return true;
                const auto width =
                    static_cast<std::int32_t>(std::min<std::int64_t>(xr - xl, 0x7FFFFFFF));
                const std::int32_t first =
                    static_cast<std::int32_t>(std::max<std::int64_t>(xl, t.left));
                const std::int32_t end =
                    static_cast<std::int32_t>(std::min<std::int64_t>(xr, t.right));
                if (end <= first) return true;
                const std::uint32_t step = ShadeStep(l.value, r.value, width);
                const std::uint32_t start = static_cast<std::uint32_t>(l.value) +
                                            static_cast<std::uint32_t>(first - xl) * step;
                const bool odd = (y & 1) != 0;
                const std::uint8_t* oddMap = (odd || stipple) ? tables[0] : tables[2];
                const std::uint8_t* evenMap = (odd || stipple) ? tables[1] : tables[3];
                ShadePixels(Row(y) + first, first, y, end - first, start, step, oddMap, evenMap,
                            gDitherRows16[(y >> 1) & 7], stipple != 0);
                return true;
            });
    }
    intensities->Unlock();
    points->Unlock();
    return result;
}

std::int32_t RasterFillShadedInPort8(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                     std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                     std::int32_t stipple) {
    IntRect bounds;
    target->GetBounds(&bounds);
    K_ClipRegion* region = NewBoundsRegion(bounds);
    if (!region) return 0;
    RasterFillShadedInRegion8(target, points, intensities, shade, frame, region, flags, stipple);
    region->Dispose();
    return 0;
}

namespace {

// One pixel per row (steep) or per column (shallow) from the first end, the far end's row or
// column left out; pixels outside the target are not written.
void PlotLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              std::uint8_t index) {
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const Bounds t = TargetBounds();
    auto plot = [&](std::int64_t x, std::int64_t y) {
        if (x >= t.left && x < t.right && y >= t.top && y < t.bottom)
            Row(static_cast<std::int32_t>(y))[x] = index;
    };
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    if ((dx < 0 ? -dx : dx) < dy) {
        const std::int64_t slope = raster::EdgeSlope(dx, dy);
        const std::int32_t first = RoundFixed(y0);
        const std::int32_t steps = RoundFixed(y1) - first;
        std::int64_t x =
            x0 + FixedMulWide(slope, static_cast<std::int64_t>(first) * 65536 + 0x8000 - y0);
        for (std::int32_t k = 0; k < steps; ++k, x += slope)
            plot(x >> 16, first + k);
        return;
    }
    if (dx == 0) return;
    const std::int64_t slope = raster::EdgeSlope(dy, dx);
    const std::int32_t first = RoundFixed(x0);
    const std::int32_t last = RoundFixed(x1);
    const std::int32_t direction = dx > 0 ? 1 : -1;
    const std::int32_t steps = (last - first) * direction;
    std::int64_t y =
        y0 + FixedMulWide(slope, static_cast<std::int64_t>(first) * 65536 + 0x8000 - x0);
    for (std::int32_t k = 0; k < steps; ++k, y += slope * direction)
        plot(first + k * direction, y >> 16);
}

}  // namespace

void DrawLineInPort8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                     std::int32_t y1, const RgbColor* colour) {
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
    if (ClipSegmentToRect(clip.left, clip.top, clip.right, clip.bottom, &fx0, &fy0, &fx1, &fy1) !=
        0)
        return;
    PlotLine(fx0, fy0, fx1, fy1, LineIndex(target, colour));
}

void DrawLineInRegion8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                       std::int32_t y1, const RgbColor* colour, K_ClipRegion* region) {
    if (!gRasterTarget.rowTable || !region || region->empty_) return;
    IntPoint a{ToFixed(x0), ToFixed(y0)}, b{ToFixed(x1), ToFixed(y1)};
    if (region->ClipSegment(&a, &b) != 0) return;
    PlotLine(a.h, a.v, b.h, b.v, LineIndex(target, colour));
}

void DrawLineFixed8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, const RgbColor* colour) {
    if (!gRasterTarget.rowTable) return;
    PlotLine(x0, y0, x1, y1, LineIndex(target, colour));
}
