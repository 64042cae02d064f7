/*
 * Draws a textured polygon by walking its left and right chains down the scanlines and handing
 * each horizontal run to a span routine chosen once per polygon. FillTexturedPolygon takes points
 * with a depth, clips them to the region first, then walks the result in one go or has it cut into
 * depth bands. FillTexturedPolygonClipped takes whole pixels without depth and trims each scanline
 * to the region as it walks. Both use the shared raster target, ring arrays and span globals, so
 * one fill must finish before another starts.
 */
#include "raster/textured_fill.h"

#include <algorithm>
#include <cstdlib>

#include "core/result.h"
#include "draw/device_points.h"
#include "draw/offscreen.h"
#include "draw/raster_target.h"
#include "raster/depth_subdivision.h"
#include "raster/edge_walk.h"
#include "raster/tex_fill_buffers.h"

namespace {

// The walk's arithmetic wraps in 32 bits, as the fixed-point form does.
std::int32_t Add(std::int32_t a, std::int32_t b) {
    // Signed overflow is undefined in C++, so the sum is formed on unsigned values, where wrapping
    // is defined. Sub and Mul do the same.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// The scanline a 16.16 y belongs to: its integer part, plus one from a fraction of one half.
std::int32_t Nearest(std::int32_t y) {
    // The sum is widened to 64 bits because a y within one half of the largest 32-bit value would
    // overflow. For example 2.25 gives 2, 2.5 gives 3 and -0.5 gives 0.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(y) + 0x8000) >> 16);
}
std::int64_t Magnitude(std::int32_t v) {
    // The result is 64-bit because the magnitude of the smallest 32-bit value, 2^31, does not fit
    // in 32 signed bits.
    return v < 0 ? -static_cast<std::int64_t>(v) : v;
}

// One chain's edge: x, u, v at the current scanline's centre (biased by one half) and their
// steps per scanline.
struct TexEdge {
    // start and end are vertex indices. rows counts the scanlines still to walk and shrinks as
    // segments are drawn, while start and end stay put until the edge is replaced.
    std::int32_t start = 0, end = 0, rows = 0;
    std::int32_t x = 0, u = 0, v = 0;
    std::int32_t dx = 0, du = 0, dv = 0;
};

// Builds the edge from vertex a down to vertex b. The slopes come from the exact 16.16 height, not
// from the rounded row count, so a fractional vertex position is kept.
TexEdge MakeEdge(const IntPoint* xy, const IntPoint* uv, std::int32_t a, std::int32_t b) {
    TexEdge e;
    e.start = a;
    e.end = b;
    e.rows = Nearest(xy[b].v) - Nearest(xy[a].v);
    const Fixed dy = Sub(xy[b].v, xy[a].v);
    e.dx = FixedDiv(Sub(xy[b].h, xy[a].h), dy);
    e.du = FixedDiv(Sub(uv[b].h, uv[a].h), dy);
    e.dv = FixedDiv(Sub(uv[b].v, uv[a].v), dy);
    // The distance from the vertex down to the centre of its first scanline, more than 0 and at
    // most 1. A y of 2.25 belongs to row 2, centre 2.5, and gives 0.25; a y of 2.5 belongs to row
    // 3, centre 3.5, and gives 1.0.
    const Fixed prestep = Sub(Add(Mul(Nearest(xy[a].v), 65536), 0x8000), xy[a].v);
    // The added 0x8000 turns the later shift by 16 into rounding to the nearest pixel: an x of 7.6
    // is held as 8.1 and reads as 8. u and v carry the same half.
    e.x = Add(Add(xy[a].h, FixedMul(e.dx, prestep)), 0x8000);
    e.u = Add(Add(uv[a].h, FixedMul(e.du, prestep)), 0x8000);
    e.v = Add(Add(uv[a].v, FixedMul(e.dv, prestep)), 0x8000);
    return e;
}

// A per-pixel texture step over the scanlines of a segment: (start + k x step) shifted back.
struct SpanGradient {
    // start and step hold the gradient scaled up by 2^shift. A negative shift means they were
    // scaled down, and At then shifts left instead.
    std::int32_t start = 0, step = 0, shift = 0;
    std::int32_t At(std::int32_t k) const {
        // k is the scanline's index within the segment, counted from 0 at its top, not the row on
        // the target.
        const std::int32_t scaled = Add(start, Mul(k, step));
        if (shift >= 0) return scaled >> shift;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(scaled) << -shift);
    }
};

// The gradient of one coordinate from its differences at the segment's top and bottom.
SpanGradient Scaled(std::int32_t top, std::int32_t bottom, std::int32_t wTop, std::int32_t wBot,
                    std::int32_t rows) {
    // Moves the larger of the two differences up to just below the sign bit before dividing, so
    // the quotients keep fraction bits that At drops only after the steps are added. A largest
    // difference of 0x10000 has 17 significant bits and is shifted by 14. A magnitude of 2^31 has
    // 32, which gives -1 and takes the right-shifting branch. Both ends must use the same shift,
    // or the step between them would be meaningless.
    SpanGradient g;
    const std::int64_t m = std::max(Magnitude(top), Magnitude(bottom));
    if (m != 0) {
        g.shift = 31 - SignificantBits(static_cast<std::uint32_t>(m));
        if (g.shift >= 0) {
            top = static_cast<std::int32_t>(static_cast<std::uint32_t>(top) << g.shift);
            bottom = static_cast<std::int32_t>(static_cast<std::uint32_t>(bottom) << g.shift);
        } else {
            top >>= -g.shift;
            bottom >>= -g.shift;
        }
    }
    // An end of zero width has no gradient to divide out, so it counts as 0.
    g.start = wTop ? FixedDiv(top, wTop) : 0;
    const std::int32_t end = wBot ? FixedDiv(bottom, wBot) : 0;
    g.step = rows ? Sub(end, g.start) / rows : 0;
    return g;
}

// The per-pixel du and dv of a segment of `rows` scanlines between the edges l and r.
void ComputeSpanGradients(std::int32_t rows, const TexEdge& l, const TexEdge& r, bool triangle,
                          SpanGradient* gu, SpanGradient* gv) {
    // The widths and texture differences at the segment's bottom are extrapolated from its top by
    // the slopes, so the edges themselves are not changed here.
    const std::int32_t wSlope = Sub(r.dx, l.dx);
    const std::int32_t uSlope = Sub(r.du, l.du), vSlope = Sub(r.dv, l.dv);
    std::int32_t wTop = Sub(r.x, l.x), duTop = Sub(r.u, l.u), dvTop = Sub(r.v, l.v);
    std::int32_t wBot = Add(wTop, Mul(wSlope, rows));
    std::int32_t duBot = Add(duTop, Mul(uSlope, rows)), dvBot = Add(dvTop, Mul(vSlope, rows));
    if (triangle) {
        // When both edges share a vertex, the differences grow in proportion to the width, so one
        // gradient serves the whole segment. It is taken at the wider end, where rounding in the
        // width matters least. The other end may have a width near zero.
        const bool top = Magnitude(wBot) <= Magnitude(wTop);
        *gu = SpanGradient{FixedDiv(top ? duTop : duBot, top ? wTop : wBot), 0, 0};
        *gv = SpanGradient{FixedDiv(top ? dvTop : dvBot, top ? wTop : wBot), 0, 0};
        return;
    }
    const std::int64_t narrow = std::min(Magnitude(wTop), Magnitude(wBot));
    const std::int64_t wide = std::max(Magnitude(wTop), Magnitude(wBot));
    // Dividing by a narrow width magnifies rounding errors, so when one end is at most half as
    // wide as the other, its values are replaced by those half way down. With widths 100 at the
    // top and 20 at the bottom over 8 rows, 2 x 20 <= 100 holds, and the bottom takes the width at
    // row 4, which is 60. Segments under 4 rows keep their true ends.
    if (rows >= 4 && 2 * narrow <= wide) {
        const std::int32_t half = rows >> 1;
        const std::int32_t w = Add(wTop, Mul(wSlope, half));
        const std::int32_t du = Add(duTop, Mul(uSlope, half)), dv = Add(dvTop, Mul(vSlope, half));
        if (Magnitude(wBot) < Magnitude(wTop)) {
            wBot = w;
            duBot = du;
            dvBot = dv;
        } else {
            wTop = w;
            duTop = du;
            dvTop = dv;
        }
    }
    *gu = Scaled(duTop, duBot, wTop, wBot, rows);
    *gv = Scaled(dvTop, dvBot, wTop, wBot, rows);
}

// The record's column and span routine, by the settings' flags and the texture's sizes.
void ChooseSpanProc(const TextureDrawSettings& settings, TextureFillRecord* record) {
    // Needs the record's format, width and height to be set already. A 64 x 64 texture mirrored in
    // u on a 16-bit target has row 2 + 8 = 10 and column 2, so it takes entry 10 x 6 + 2 = 62.
    record->column = SpanColumnOf(record->format);
    const std::int32_t row = SpanRowOf(record->width, record->height, settings.mirrorU != 0,
                                       settings.mirrorV != 0, settings.transparent != 0);
    record->spanProc =
        gTextureSpanProcs[static_cast<std::size_t>(row * kSpanColumns + record->column)];
}

// A span record with the texture's fields filled.
TextureSpan SpanOver(const TextureFillRecord& record) {
    // Position, steps, maps and destination are left for each scanline to fill. The row table is
    // copied here, so record.rows must be set before this call.
    TextureSpan span;
    span.width = record.width;
    span.widthMask = record.widthMask;
    span.height = record.height;
    span.heightMask = record.heightMask;
    span.rows = record.rows;
    return span;
}

// The colour maps of a scanline's parity.
void MapsFor(const TextureFillRecord& record, std::int32_t y, TextureSpan* span) {
    const ShadingLevel& level = *record.levels;
    const bool odd = (y & 1) != 0;
    // Up to 8 bits a pixel there are four maps, two for even rows and two for odd ones, each pair
    // split again by pixel position. An odd row takes maps 2 and 3.
    if (record.format <= kTexFormat8Bit) {
        span->evenMap = level.byteMaps[record.format][odd ? 2 : 0];
        span->oddMap = level.byteMaps[record.format][odd ? 3 : 1];
    } else if (record.format == kTexFormat16Bit) {
        // oddMap is left alone from here on, since the span routines for these formats read
        // evenMap only.
        span->evenMap = level.map16;
    } else if (record.format == kTexFormat24Bit) {
        span->evenMap = level.map24;
    } else if (record.format == kTexFormat32Bit) {
        span->evenMap = level.map32;
    } else {
        span->evenMap = odd ? level.planarOddRowMap : level.planarEvenRowMap;
    }
}

// Where pixel x of row `row` lies for the format; sets the sub-byte index.
void PlaceSpan(const TextureFillRecord& record, std::uint8_t* row, std::int32_t x,
               TextureSpan* span) {
    // x must not be negative: callers clip the left end first. A 1-bit pixel 13 lies in byte 1 at
    // index 5. The index goes into a global that the packing span routines read, so it has to be
    // set again before each span.
    switch (record.format) {
        case kTexFormat1Bit:
            span->dest = row + (x >> 3);
            gSpanFirstPixel = x & 7;
            break;
        case kTexFormat2Bit:
            span->dest = row + (x >> 2);
            gSpanFirstPixel = x & 3;
            break;
        case kTexFormat4Bit:
            span->dest = row + (x >> 1);
            gSpanFirstPixel = x & 1;
            break;
        case kTexFormatPlanar4:
            span->planeDest = row + (x >> 3);
            gSpanFirstPixel = x & 7;
            // The four plane bytes of a pixel group lie one map row length apart.
            span->planeStride = gRasterTarget.map.rowBytes;
            break;
        default:
            // format - 2 is the number of bytes a pixel: codes 3, 4, 5 and 6 give 1, 2, 3 and 4.
            span->dest = row + static_cast<std::ptrdiff_t>(x) * (record.format - 2);
    }
}

}  // namespace

std::int32_t TextureFormatOf(std::int32_t planes, std::int32_t bitsPerPixel) {
    // The product alone cannot tell the two 4-bit layouts apart, so the plane count decides. A
    // product of 0 counts as 8-bit. Products without a case, 1 and 2 among them, give -1, and both
    // callers then draw nothing.
    switch (planes * bitsPerPixel) {
        case 0:
        case 8:
            return kTexFormat8Bit;
        case 4:
            return planes == 4 ? kTexFormatPlanar4 : kTexFormat4Bit;
        case 16:
            return kTexFormat16Bit;
        case 24:
            return kTexFormat24Bit;
        case 32:
            return kTexFormat32Bit;
        default:
            return -1;
    }
}

bool PrepareTextureFill(const TextureDrawSettings& settings, K_Offscreen* target, IntPoint* uv,
                        std::int32_t count, TextureFillRecord* record) {
    *record = TextureFillRecord{};
    record->settings = &settings;
    record->target = target;
    // The negated raster origin, so that adding originX and originY turns a polygon coordinate
    // into a pixel of the target.
    record->originX = -target->GetRasterOriginH();
    record->originY = -target->GetRasterOriginV();
    IntRect bounds;
    if (settings.image) settings.image->GetBounds(&bounds);
    record->width = bounds.right;
    record->height = bounds.bottom;
    record->widthMask = record->width - 1;
    record->heightMask = record->height - 1;
    record->levels = settings.levels;
    // The last texel's coordinate in 16.16. A flip subtracts from it, so on a 64-wide image texel
    // 0 becomes 63.
    const std::int32_t w = Mul(record->widthMask, 65536), h = Mul(record->heightMask, 65536);
    for (std::int32_t k = 0; k < count; ++k) {
        IntPoint& p = uv[k];
        // The coordinates are rewritten in place, so the caller must pass a copy it can spare.
        // With exchange set, flipV works the other way round: with no flips and a height of 32,
        // (10, 5) is swapped to (5, 10) and then becomes (26, 10).
        if (settings.exchange) {
            std::swap(p.h, p.v);
            if (settings.flipU) p.v = Sub(w, p.v);
            if (!settings.flipV) p.h = Sub(h, p.h);
        } else {
            if (settings.flipU) p.h = Sub(w, p.h);
            if (settings.flipV) p.v = Sub(h, p.v);
        }
    }
    const PixelMapDescription& map = target->PixelMap();
    record->format = TextureFormatOf(map.planes, map.bitsPerPixel);
    // On failure the record is only partly filled and has no span routine, so it must not be drawn
    // with. On success the caller still has to set rows.
    if (record->format < 0 || !settings.levels || record->width <= 0 || record->height <= 0)
        return false;
    ChooseSpanProc(settings, record);
    return true;
}

std::int32_t WalkTexturedPolygon(const TextureFillRecord& record, const IntPoint* uv,
                                 const IntPoint* xy, std::int32_t count) {
    if (count < 3 || !record.rows || !gRasterTarget.rowTable) return 0;
    // The packed span routine reads this global to learn how many pixels share a byte.
    gSpanPixelFormat = record.format;
    const std::int32_t n = count;
    auto prev = [n](std::int32_t k) { return k == 0 ? n - 1 : k - 1; };
    auto next = [n](std::int32_t k) { return k + 1 == n ? 0 : k + 1; };
    std::int32_t top = 0;
    for (std::int32_t k = 1; k < n; ++k)
        if (xy[k].v < xy[top].v) top = k;
    const std::int32_t topRow = Nearest(xy[top].v);
    auto rowOf = [xy](std::int32_t k) { return Nearest(xy[k].v); };
    std::int32_t l = 0, r = 0;
    // The left chain runs backwards through the vertices from l and the right chain forwards from
    // r. A polygon wound the other way has its right ends left of its left ends, and its scanlines
    // come out empty.
    if (!raster::FindChainStarts(n, top, rowOf, &l, &r)) return 0;
    TexEdge left = MakeEdge(xy, uv, l, prev(l));
    TexEdge right = MakeEdge(xy, uv, r, next(r));
    // Replaces a finished edge with the next one of its chain, starting at the vertex where the
    // old one ended. The other chain's end is passed along when the new end is looked up.
    auto advance = [&](TexEdge* edge, const TexEdge& other, bool backwards) {
        const std::int32_t from = edge->end;
        *edge = MakeEdge(xy, uv, from,
                         raster::NextChainEnd(n, from, backwards, rowOf, other.end, false));
    };

    TextureSpan span = SpanOver(record);
    const std::int32_t targetWidth = gRasterTarget.map.width;
    const std::int32_t targetHeight = gRasterTarget.map.height;
    std::int32_t y = topRow;
    // Each pass covers the scanlines until the shorter of the two edges ends. The guard caps the
    // number of passes, so chains that never meet cannot loop for ever.
    for (std::int32_t guard = 0; guard <= 2 * n + 2; ++guard) {
        // Both edges ending at one vertex means this is the final segment. It is noted before the
        // edges are advanced, which would change the ends.
        const bool last = left.end == right.end;
        // Edges that cross no scanline centre give 0 rows. Nothing is drawn for them, but the pass
        // still goes on to the next edge.
        const std::int32_t rows = std::max(0, std::min(left.rows, right.rows));
        if (rows > 0) {
            SpanGradient gu, gv;
            ComputeSpanGradients(rows, left, right,
                                 left.start == right.start || left.end == right.end, &gu, &gv);
            for (std::int32_t k = 0; k < rows; ++k, ++y) {
                const std::int32_t row = y + record.originY;
                const std::int32_t xl = static_cast<std::int16_t>(left.x >> 16);
                const std::int32_t xr = static_cast<std::int16_t>(right.x >> 16);
                std::int32_t start = xl + record.originX;
                std::int32_t pixels = xr - xl;
                const std::int32_t du = gu.At(k), dv = gv.At(k);
                std::int32_t u = left.u, v = left.v;
                // The skipped pixels still move the texture position. With start -3 and 10 pixels,
                // u and v advance by 3 steps and 7 pixels remain from pixel 0.
                if (start < 0) {  // outside the target: the span starts where it would have
                    u = Add(u, Mul(-start, du));
                    v = Add(v, Mul(-start, dv));
                    pixels += start;
                    start = 0;
                }
                pixels = std::min(pixels, targetWidth - start);
                // A row off the target is skipped but its edges are still stepped below, so later
                // rows stay in place.
                if (pixels > 0 && row >= 0 && row < targetHeight) {
                    span.count = pixels;
                    span.u = u;
                    span.v = v;
                    span.du = du;
                    span.dv = dv;
                    MapsFor(record, y, &span);
                    PlaceSpan(record, gRasterTarget.rowTable[row], start, &span);
                    record.spanProc(&span);
                }
                left.x = Add(left.x, left.dx);
                right.x = Add(right.x, right.dx);
                left.u = Add(left.u, left.du);
                left.v = Add(left.v, left.dv);
            }
            // Spans start from the left edge, so the right edge's u and v are not needed line by
            // line. They catch up here in one step because the next segment's gradients read them.
            right.u = Add(right.u, Mul(right.du, rows));
            right.v = Add(right.v, Mul(right.dv, rows));
        }
        if (last) break;
        // Both flags are taken before the counts are reduced, since the tests compare against this
        // pass's rows.
        const bool leftDone = left.rows <= rows, rightDone = right.rows <= rows;
        left.rows -= rows;
        right.rows -= rows;
        if (leftDone) advance(&left, right, true);
        // The left edge advances first. If it now ends where the right one does, the chains have
        // met and the right edge must stay, or it would run past the meeting point.
        if (rightDone && right.end != left.end) advance(&right, left, false);
    }
    return 1;
}

std::int32_t RenderTexturedPolygon(K_Offscreen* target, K_Array* uvList, const DepthPoint* points,
                                   std::int32_t count, K_ClipRegion* region,
                                   const TextureDrawSettings& settings) {
    if (count < 3 || !region || !uvList || uvList->Count() < count) return 0;
    // The list stays locked while the clipper reads it, so each return from here on has to unlock
    // it.
    const auto* uv = static_cast<const IntPoint*>(uvList->Lock());
    // Room for the polygon's own vertices, the region outline's points and 2 more. All growth
    // happens before any ring array is taken, because growing can move the storage and leave
    // earlier pointers stale.
    const std::int32_t m = count + (region->outline_ ? region->outline_->Count() : 0) + 2;
    if (!GrowTexSpareBuffers(m) || !GrowTexBandBuffers(m) || !GrowTexRings(m)) {
        uvList->Unlock();
        return kResultNoMemory;
    }
    const DepthPoint* clipped = nullptr;
    const IntPoint* clippedUv = nullptr;
    std::int32_t n = 0;
    // The vertex limit protects the copies below: ring arrays hold 4m elements and at most 2m are
    // let through. With 4 vertices and 10 outline points, m is 16 and the limit 32.
    if (region->ClipTexturedPolygon(points, uv, count, &clipped, &clippedUv, &n, 0) != 0 ||
        n > 2 * m) {
        uvList->Unlock();
        return 1;
    }
    // The clipped polygon becomes the first remainder of the cuts.
    DepthPoint* polygon = NextBandPointArray();
    IntPoint* texCoords = NextBandTexArray();
    // The copy lets PrepareTextureFill rewrite the texture coordinates without touching the
    // clipper's output or the caller's list.
    std::copy_n(clipped, n, polygon);
    std::copy_n(clippedUv, n, texCoords);
    TextureFillRecord record;
    if (PrepareTextureFill(settings, target, texCoords, n, &record)) {
        record.rows = settings.image->GetRowTable();
        if (record.rows) {
            // At constant depth the texture runs linearly across the screen, so a single walk is
            // exact. Otherwise the polygon is drawn in depth bands.
            if (HasConstantDepth(polygon, n)) {
                // The texture ring is borrowed for plain x, y points. It hands out the next of its
                // five arrays, so texCoords is not overwritten.
                IntPoint* xy = NextBandTexArray();
                for (std::int32_t k = 0; k < n; ++k)
                    xy[k] = IntPoint{polygon[k].x, polygon[k].y};
                WalkTexturedPolygon(record, texCoords, xy, n);
            } else {
                FindIsoDepthDirection(polygon, n);
                ComputeMinBandDepth(polygon, n);
                DrawDepthBands(record, texCoords, polygon, n);
            }
        }
        // Pairs with GetRowTable above and runs even when that gave no table.
        settings.image->ReleaseRowTable();
    }
    uvList->Unlock();
    return 0;
}

std::int32_t FillTexturedPolygon(K_Offscreen* target, K_Array* uvList, K_Array* pointList,
                                 K_Array* vertexList, K_ClipRegion* region,
                                 const TextureDrawSettings& settings) {
    if (!target || !region || region->empty_ || !pointList || !uvList || !vertexList ||
        vertexList->ElementSize() != static_cast<std::int32_t>(sizeof(ProjectedVertex)) ||
        pointList->ElementSize() != static_cast<std::int32_t>(sizeof(IntPoint)) ||
        uvList->ElementSize() != static_cast<std::int32_t>(sizeof(IntPoint)))
        return 0;
    // The shortest list decides, so the loop below reads no list past its end.
    const std::int32_t count = std::min({pointList->Count(), uvList->Count(), vertexList->Count()});
    if (count < 3) return 0;
    DepthPoint* points = GrowTexVertexBuffer(count);
    if (!points) return kResultNoMemory;
    const auto* device = static_cast<const IntPoint*>(pointList->Lock());
    for (std::int32_t k = 0; k < count; ++k) {
        ProjectedVertex vertex;
        vertexList->Get(k, &vertex);
        // Only the low 16 bits of a device coordinate count, taken as signed and moved to 16.16.
        // The vertex's reciprocal becomes the point's depth.
        points[k] = DepthPoint{static_cast<std::int16_t>(device[k].h) * 65536,
                               static_cast<std::int16_t>(device[k].v) * 65536,
                               static_cast<std::uint32_t>(vertex.reciprocal)};
    }
    pointList->Unlock();
    const std::int32_t result =
        RenderTexturedPolygon(target, uvList, points, count, region, settings);
    target->BecomeDrawTarget();
    return result;
}

namespace {

// A device-mode region's ends on each scanline: its spans run from the bottom row up, and
// between two spans each side is a straight edge.  Rows [top, bottom) and pixels [left, right).
class RegionRows {
public:
    explicit RegionRows(const K_ClipRegion* region) : region_(region) {
        // With fewer than two spans there is no pair to interpolate between, so usable stays false
        // and EndsAt must not be called.
        if (!region_ || region_->Count() < 2) return;
        top = region_->Span(region_->Count() - 1).y0;
        bottom = region_->Span(0).y0;
        for (std::int32_t k = 0; k < region_->Count(); ++k) {
            left = std::min(left, region_->Span(k).x0);
            right = std::max(right, region_->Span(k).x1);
        }
        usable = top < bottom;
    }
    // The ends on row y (top <= y < bottom).
    void EndsAt(std::int32_t y, std::int32_t* l, std::int32_t* r) const {
        // Finds the pair of spans around y. With spans on rows 90, 50 and 10, row 30 gives i = 1,
        // between 50 and 10. The search stops at the second to last span, so i + 1 is a valid
        // index.
        std::int32_t i = 0;
        while (i + 2 < region_->Count() && region_->Span(i + 1).y0 > y)
            ++i;
        const RegionSpan& below = region_->Span(i);
        const RegionSpan& above = region_->Span(i + 1);
        *l = Interpolate(below.x0, below.y0, above.x0, above.y0, y);
        *r = Interpolate(below.x1, below.y1, above.x1, above.y1, y);
    }

    bool usable = false;
    std::int32_t top = 0, bottom = 0, left = INT32_MAX, right = INT32_MIN;

private:
    static std::int32_t Interpolate(std::int32_t px, std::int32_t py, std::int32_t qx,
                                    std::int32_t qy, std::int32_t y) {
        // Two spans on the same row would divide by zero, so the first one's x is used. Otherwise,
        // from x 100 on row 90 to x 60 on row 50, row 70 gives 100 - 20 = 80.
        if (qy == py) return px;
        return static_cast<std::int32_t>(px +
                                         static_cast<std::int64_t>(y - py) * (qx - px) / (qy - py));
    }
    const K_ClipRegion* region_;
};

// One chain's edge of the clipped fill: x (64-bit), u, v at the scanline's centre, biased by
// one half, and their steps.
struct ClippedEdge {
    std::int32_t end = 0, rows = 0;
    std::int64_t x = 0, dx = 0;
    std::int32_t u = 0, v = 0, du = 0, dv = 0;
};

ClippedEdge MakeClippedEdge(const IntPoint* p, const IntPoint* uv, std::int32_t a, std::int32_t b) {
    ClippedEdge e;
    e.end = b;
    e.rows = p[b].v - p[a].v;
    // Up to 65535 rows times 65536 does not fit in 32 signed bits, so the height is 64-bit.
    const std::int64_t height = std::int64_t{e.rows} * 65536;
    e.dx = e.rows ? raster::EdgeSlope((std::int64_t{p[b].h} - p[a].h) * 65536, height) : 0;
    e.du = e.rows ? static_cast<std::int32_t>(raster::EdgeSlope(Sub(uv[b].h, uv[a].h), height)) : 0;
    e.dv = e.rows ? static_cast<std::int32_t>(raster::EdgeSlope(Sub(uv[b].v, uv[a].v), height)) : 0;
    // Vertices sit on whole rows, so the first scanline's centre is half a step below the vertex.
    // An edge from (0, 0) to (10, 4) steps by 2.5 and starts at 1.25, held as 1.75 with the
    // rounding half.
    e.x = std::int64_t{p[a].h} * 65536 + (e.dx >> 1) + 0x8000;
    e.u = Add(Add(uv[a].h, e.du >> 1), 0x8000);
    e.v = Add(Add(uv[a].v, e.dv >> 1), 0x8000);
    return e;
}

}  // namespace

std::int32_t FillTexturedPolygonClipped(const TextureDrawSettings& settings, K_Offscreen* target,
                                        K_Array* uvList, K_Array* pointList, K_ClipRegion* region) {
    if (!target || !uvList || !pointList || !settings.image || !gRasterTarget.rowTable) return 0;
    const std::int32_t n = std::min(pointList->Count(), uvList->Count());
    const PixelMapDescription& map = target->PixelMap();
    const std::int32_t format = TextureFormatOf(map.planes, map.bitsPerPixel);
    IntRect image;
    settings.image->GetBounds(&image);
    // A zero product is turned away here because TextureFormatOf would report it as 8-bit.
    if (n < 3 || format < 0 || map.planes * map.bitsPerPixel == 0 || !settings.levels ||
        image.right <= 0 || image.bottom <= 0)
        return 0;
    IntRect clip;
    target->GetGlobalBounds(&clip);
    // Cutting the bounds to the raster target's map keeps each row and pixel used below inside the
    // row table and its rows.
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, static_cast<std::int32_t>(gRasterTarget.map.width));
    clip.bottom = std::min(clip.bottom, static_cast<std::int32_t>(gRasterTarget.map.height));
    // The points as whole pixels from their low 16 bits, in a work array.
    if (!GrowTexRings((n + 3) / 4)) return 0;
    // The rings grow to four times the size asked for, and (n + 3) / 4 rounds up, so there is room
    // for n points: n = 5 asks for 2 and gets 8.
    IntPoint* xy = NextBandTexArray();
    const auto* device = static_cast<const IntPoint*>(pointList->Lock());
    std::int32_t top = 0, minH = INT32_MAX, maxH = INT32_MIN;
    for (std::int32_t k = 0; k < n; ++k) {
        xy[k] = IntPoint{static_cast<std::int16_t>(device[k].h),
                         static_cast<std::int16_t>(device[k].v)};
        if (xy[k].v < xy[top].v) top = k;
        minH = std::min(minH, xy[k].h);
        maxH = std::max(maxH, xy[k].h);
    }
    pointList->Unlock();
    // This test and the region test below return before the texture coordinates are locked and the
    // row table is fetched, so they have nothing to release.
    if (maxH < clip.left || minH > clip.right) return 0;
    const bool useRegion = region && region->bounded_;
    const RegionRows rows(useRegion ? region : nullptr);
    if (useRegion) {
        if (!rows.usable || rows.right < minH || rows.left > maxH) return 0;
        // EndsAt is defined only for the region's own rows. Narrowing the clip to them is what
        // makes the call in the loop valid.
        clip.top = std::max(clip.top, rows.top);
        clip.bottom = std::min(clip.bottom, rows.bottom);
    }
    auto* uv = static_cast<IntPoint*>(uvList->Lock());
    bool flipU = settings.flipU != 0, flipV = settings.flipV != 0;
    if (settings.exchange) {
        for (std::int32_t k = 0; k < uvList->Count(); ++k)
            std::swap(uv[k].h, uv[k].v);
        // After the exchange, u is flipped when the settings' flipV is clear, and v follows flipU.
        // With both flags clear, u is flipped and v is not.
        flipU = !settings.flipV;
        flipV = settings.flipU != 0;
    }
    TextureFillRecord record;
    // The record is filled by hand with just the fields the span helpers read. No origin is set,
    // because the points are used as target pixels directly.
    record.format = format;
    record.levels = settings.levels;
    record.width = image.right;
    record.height = image.bottom;
    record.widthMask = image.right - 1;
    record.heightMask = image.bottom - 1;
    ChooseSpanProc(settings, &record);
    record.rows = settings.image->GetRowTable();
    gSpanPixelFormat = format;
    std::int32_t result = 0;
    auto prev = [n](std::int32_t k) { return k == 0 ? n - 1 : k - 1; };
    auto next = [n](std::int32_t k) { return k + 1 == n ? 0 : k + 1; };
    auto rowOf = [xy](std::int32_t k) { return xy[k].v; };
    std::int32_t l = 0, r = 0;
    const bool spans = raster::FindChainStarts(n, top, rowOf, &l, &r);
    if (record.rows && spans) {
        result = 1;
        ClippedEdge left = MakeClippedEdge(xy, uv, l, prev(l));
        ClippedEdge right = MakeClippedEdge(xy, uv, r, next(r));
        auto advance = [&](ClippedEdge* edge, const ClippedEdge& other, bool backwards) {
            const std::int32_t from = edge->end;
            *edge = MakeClippedEdge(
                xy, uv, from, raster::NextChainEnd(n, from, backwards, rowOf, other.end, false));
        };
        TextureSpan span = SpanOver(record);
        std::int32_t y = xy[l].v;
        bool done = y >= clip.bottom;
        for (std::int32_t guard = 0; !done && guard <= 2 * n + 2; ++guard) {
            const bool last = left.end == right.end;
            const std::int32_t run = std::max(0, std::min(left.rows, right.rows));
            for (std::int32_t k = 0; k < run && !done; ++k) {
                const std::int32_t xl = static_cast<std::int16_t>(left.x >> 16);
                const std::int32_t xr = static_cast<std::int16_t>(right.x >> 16);
                std::int32_t start = std::max(xl, clip.left);
                std::int32_t end = std::min(xr, clip.right);
                // The region's ends are looked up for each row, so its slanted sides cut the span
                // row by row.
                if (useRegion && y >= clip.top) {
                    std::int32_t regionLeft = 0, regionRight = 0;
                    rows.EndsAt(y, &regionLeft, &regionRight);
                    start = std::max(start, regionLeft);
                    end = std::min(end, regionRight);
                }
                if (y >= clip.top && end > start) {
                    // Cannot be zero: start is at least xl and end at most xr, so end > start
                    // means xr > xl. The gradient is worked out from the unclipped ends, so
                    // clipping does not shift the texture.
                    const std::int32_t width = (xr - xl) * 65536;
                    std::int32_t du = FixedDiv(Sub(right.u, left.u), width);
                    std::int32_t dv = FixedDiv(Sub(right.v, left.v), width);
                    // Moves the texture position over the pixels cut off on the left. With xl at
                    // 20 and start at 25, that is 5 steps.
                    std::int32_t u = Add(left.u, Mul(start - xl, du));
                    std::int32_t v = Add(left.v, Mul(start - xl, dv));
                    if (flipU) {
                        // Flipping mirrors the starting position and reverses the step, so the
                        // span can still be drawn from left to right.
                        u = Sub(Mul(record.widthMask, 65536), u);
                        du = Sub(0, du);
                    }
                    if (flipV) {
                        v = Sub(Mul(record.heightMask, 65536), v);
                        dv = Sub(0, dv);
                    }
                    span.count = end - start;
                    span.u = u;
                    span.v = v;
                    span.du = du;
                    span.dv = dv;
                    MapsFor(record, y, &span);
                    PlaceSpan(record, gRasterTarget.rowTable[y], start, &span);
                    record.spanProc(&span);
                }
                // Reaching the clip's bottom ends both loops. Rows above its top are still stepped
                // through, without drawing, to bring the edges to the right place.
                if (++y >= clip.bottom) done = true;
                left.x += left.dx;
                right.x += right.dx;
                left.u = Add(left.u, left.du);
                left.v = Add(left.v, left.dv);
                right.u = Add(right.u, right.du);
                right.v = Add(right.v, right.dv);
            }
            if (last || done) break;
            const bool leftDone = left.rows <= run, rightDone = right.rows <= run;
            left.rows -= run;
            right.rows -= run;
            if (leftDone) advance(&left, right, true);
            if (rightDone && right.end != left.end) advance(&right, left, false);
        }
    }
    // Reached whether or not anything was drawn, so the lock and the row table are given back on
    // each path that took them.
    uvList->Unlock();
    settings.image->ReleaseRowTable();
    return result;
}
