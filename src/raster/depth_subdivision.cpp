/*
 * Draws a textured polygon of varying depth by cutting it into pieces that are walked one by one.
 * DrawDepthBands takes bands off the end of largest depth, and DrawBand cuts each band further, by
 * depth or into vertical strips. Three globals steer the cuts and must be set for each polygon in
 * this order: FindIsoDepthDirection stores the direction of equal depth, then ComputeMinBandDepth
 * uses it to set the smallest band. Bands and pieces lie in shared arrays that the next cut
 * overwrites, so each is drawn before the next is made.
 */
#include "raster/depth_subdivision.h"

#include <algorithm>

#include "raster/tex_fill_buffers.h"
#include "raster/textured_fill.h"

// Nonzero when lines of equal depth run at 45 degrees or steeper; gIsoDepthSlope is then x per y,
// otherwise y per x.
std::int32_t gIsoDepthSteep = 0;
Fixed gIsoDepthSlope = 0;
// The least depth that a cut by depth takes off; 0 sets no bound.
std::uint32_t gMinBandDepth = 0;
PieceObserver gPieceObserver = nullptr;

namespace {

constexpr std::int32_t kNarrowestStrip = 4;
// 1/512 in 16.16. Along flatter lines of equal depth a row hardly changes depth, and the band is
// not cut into strips.
constexpr Fixed kFlattestSlope = 0x80;
// More bands than this end the cutting: the rest is drawn as one band.
constexpr std::int32_t kMostCuts = 4096;

std::int64_t Abs64(std::int64_t v) {
    return v < 0 ? -v : v;
}

// a / b as 16.16 in 64 bits (both 16.16, or both plain depths), b not 0.
std::int64_t Ratio(std::int64_t a, std::int64_t b) {
    // A zero divisor yields a very large ratio, almost 32768 in 16.16, instead of a division
    // fault. Other quotients are cut toward zero.
    return b == 0 ? 0x7FFFFFFF : a * 65536 / b;
}

std::int32_t Lerp(std::int32_t from, std::int32_t to, Fixed t) {
    return static_cast<std::int32_t>(from + FixedMulWide(static_cast<std::int64_t>(to) - from, t));
}

// The 16.16 square root of a 64-bit 16.16 value by FixedSqrt's own normalising shifts.
std::int64_t SqrtWide(std::int64_t a) {
    // Each step divides the value by 4 and so its root by 2, which the final left shift makes
    // good. 65536.0 becomes 16384.0 in one step; its root 128.0, doubled, is 256.0.
    std::int32_t shift = 0;
    while (a > 0x7FFFFFFF) {
        a >>= 2;
        ++shift;
    }
    return static_cast<std::int64_t>(FixedSqrt(static_cast<Fixed>(a))) << shift;
}

struct Extents {
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    std::uint32_t zmin = 0, zmax = 0;
    // Indices of the extreme vertices, from which the cuts start; among equals the lowest index
    // stays.
    std::int32_t izmin = 0, izmax = 0, ixmax = 0;
    std::int64_t hi = 0, lo = 0;  // Xhi, Xlo (steep) or Yhi, Ylo
};

Extents MeasureExtents(const DepthPoint* p, std::int32_t n) {
    Extents e;
    e.xmin = e.xmax = p[0].x;
    e.ymin = e.ymax = p[0].y;
    e.zmin = e.zmax = p[0].depth;
    for (std::int32_t k = 1; k < n; ++k) {
        if (p[k].x > e.xmax) {
            e.xmax = p[k].x;
            e.ixmax = k;
        }
        e.xmin = std::min(e.xmin, p[k].x);
        e.ymin = std::min(e.ymin, p[k].y);
        e.ymax = std::max(e.ymax, p[k].y);
        if (p[k].depth > e.zmax) {
            e.zmax = p[k].depth;
            e.izmax = k;
        }
        if (p[k].depth < e.zmin) {
            e.zmin = p[k].depth;
            e.izmin = k;
        }
    }
    const DepthPoint& h = p[e.izmax];
    const DepthPoint& l = p[e.izmin];
    // Follows the lines of equal depth through the two extreme vertices to a common row or column,
    // so that hi - lo is the distance between those lines. With slope 0.5, a vertex at x 10, y 8
    // and ymin 0 gives 10 + (0 - 8) * 0.5 = 6.
    if (gIsoDepthSteep) {
        e.hi = h.x + FixedMulWide(static_cast<std::int64_t>(e.ymin) - h.y, gIsoDepthSlope);
        e.lo = l.x + FixedMulWide(static_cast<std::int64_t>(e.ymin) - l.y, gIsoDepthSlope);
    } else {
        e.hi = h.y + FixedMulWide(static_cast<std::int64_t>(e.xmin) - h.x, gIsoDepthSlope);
        e.lo = l.y + FixedMulWide(static_cast<std::int64_t>(e.xmin) - l.x, gIsoDepthSlope);
    }
    return e;
}

// The depth change per pixel along A to B.
std::int64_t DepthStepPerPixel(std::int64_t ax, std::int64_t ay, std::int64_t az, std::int64_t bx,
                               std::int64_t by, std::int64_t bz) {
    // The longer axis distance counts as the length. It is 16.16 and the depths are plain, so
    // Ratio's factor cancels: 80 depth units over 20 pixels give 4.
    const std::int64_t length = std::max(Abs64(bx - ax), Abs64(by - ay));
    return Ratio(Abs64(az - bz), length);
}

// Going down from az to bz, the split lies at (sqrt(za) - sqrt(d)) squared, d being the depth step
// per pixel. From 100 to 20 over 20 pixels the step is 4, and (10 - 2) squared gives 64. A result
// below bz means that this edge needs no split before its end.
std::uint32_t SplitBelow(std::int64_t ax, std::int64_t ay, std::uint32_t az, std::int64_t bx,
                         std::int64_t by, std::uint32_t bz) {
    const auto fallback = static_cast<std::uint32_t>(bz - 1u);
    if (az < bz) return fallback;
    // Small depths are scaled up to 22 significant bits to keep precision in the step and the
    // root: 100 has 7 bits and moves by 15. The result is shifted back.
    const std::int32_t s = std::max(0, 22 - SignificantBits(az));
    const std::int64_t za = static_cast<std::int64_t>(az) << s;
    const std::int64_t zb = static_cast<std::int64_t>(bz) << s;
    const std::int64_t d = DepthStepPerPixel(ax, ay, za, bx, by, zb);
    if (d == 0) return fallback;
    // The square written out, so that one root is enough. It falls below za only while the step is
    // under four times the depth; the next test rejects the rest.
    const std::int64_t g = za + d - 2 * SqrtWide(FixedMulWide(za, d));
    if (g < za && g >= 0) return static_cast<std::uint32_t>(g >> s);
    return fallback;
}

// A segment of `length` running from depth `from` to depth `to` (the per-pixel step is their
// difference over the length).
std::uint32_t SplitAlong(std::int64_t length, std::uint32_t from, std::uint32_t to) {
    return SplitBelow(length, 0, from, 0, 0, to);
}

// The current polygon of a cut: points, texture coordinates, count.
struct Polygon {
    // Borrowed storage: a successful CutAt points these at the remainder's arrays and leaves the
    // old vertices as they were.
    DepthPoint* points;
    IntPoint* uv;
    std::int32_t count;
};

// The point of the edge from `from` towards `toward` where the key reaches `level`.
template <bool kByDepth>
void PointAt(const DepthPoint& from, const IntPoint& fromUv, const DepthPoint& toward,
             const IntPoint& towardUv, std::int64_t level, DepthPoint* out, IntPoint* outUv) {
    const std::int64_t kf = kByDepth ? std::int64_t{from.depth} : from.x;
    const std::int64_t kt = kByDepth ? std::int64_t{toward.depth} : toward.x;
    // Equal keys take the `from` end, and the clamp keeps the point on the edge when the level
    // lies outside it.
    const Fixed t =
        kt == kf
            ? 0
            : static_cast<Fixed>(std::clamp<std::int64_t>(Ratio(level - kf, kt - kf), 0, 65536));
    // The key coordinate is set to the level itself, not interpolated, so both sides of a cut meet
    // exactly there.
    out->x = kByDepth ? Lerp(from.x, toward.x, t) : static_cast<std::int32_t>(level);
    out->y = Lerp(from.y, toward.y, t);
    out->depth = kByDepth
                     ? static_cast<std::uint32_t>(level)
                     : static_cast<std::uint32_t>(
                           from.depth +
                           FixedMulWide(static_cast<std::int64_t>(toward.depth) - from.depth, t));
    *outUv = CrossTexCoord(fromUv, towardUv, from.depth, toward.depth, out->depth, t);
}

// Cuts the polygon at key `level` from its vertex `start` of largest key: the part above goes to
// (piece, pieceUv), the rest replaces the polygon in the ring arrays given.  False when the cut
// would not leave two polygons of at least 3 vertices within the arrays' room.
template <bool kByDepth>
bool CutAt(Polygon* polygon, std::int32_t start, std::int64_t level, DepthPoint* piece,
           IntPoint* pieceUv, std::int32_t* pieceCount, DepthPoint* rest, IntPoint* restUv,
           std::int32_t room) {
    // Goes once round a convex polygon: down from `start` into the piece, through the lower
    // vertices into the rest, and up again into the piece. Both crossings go to both sides, so
    // keys 10, 0, 0 cut at 5 make a piece of 3 vertices and a rest of 4. The output arrays must
    // not be the polygon's own, which is still being read.
    const std::int32_t n = polygon->count;
    const DepthPoint* p = polygon->points;
    const IntPoint* uv = polygon->uv;
    auto key = [&](std::int32_t k) {
        return kByDepth ? std::int64_t{p[k].depth} : std::int64_t{p[k].x};
    };
    auto next = [n](std::int32_t k) { return k + 1 == n ? 0 : k + 1; };
    if (n + 2 > room || key(start) <= level) return false;
    std::int32_t pc = 0, rc = 0;
    auto toPiece = [&](const DepthPoint& point, const IntPoint& texCoord) {
        piece[pc] = point;
        pieceUv[pc++] = texCoord;
    };
    auto toRest = [&](const DepthPoint& point, const IntPoint& texCoord) {
        rest[rc] = point;
        restUv[rc++] = texCoord;
    };
    std::int32_t k = start;
    std::int32_t steps = 0;
    while (key(k) > level && steps < n) {
        toPiece(p[k], uv[k]);
        k = next(k);
        ++steps;
    }
    if (steps >= n) return false;
    const std::int32_t copied = k == 0 ? n - 1 : k - 1;
    DepthPoint cut;
    IntPoint cutUv;
    PointAt<kByDepth>(p[k], uv[k], p[copied], uv[copied], level, &cut, &cutUv);
    toPiece(cut, cutUv);
    toRest(cut, cutUv);
    // A vertex exactly on the level is the crossing just added; a second copy would double the
    // corner.
    if (key(k) != level) toRest(p[k], uv[k]);
    k = next(k);
    while (key(k) < level && k != start) {
        toRest(p[k], uv[k]);
        k = next(k);
    }
    const std::int32_t below = k == 0 ? n - 1 : k - 1;
    PointAt<kByDepth>(p[below], uv[below], p[k], uv[k], level, &cut, &cutUv);
    toRest(cut, cutUv);
    toPiece(cut, cutUv);
    if (key(k) == level) k = next(k);
    while (k != start && pc < room) {
        toPiece(p[k], uv[k]);
        k = next(k);
    }
    // A level that merely touches a corner leaves two points on one side. The polygon has not been
    // changed yet, so the caller can still use it whole.
    if (pc < 3 || rc < 3) return false;
    *pieceCount = pc;
    polygon->points = rest;
    polygon->uv = restUv;
    polygon->count = rc;
    return true;
}

void Walk(const TextureFillRecord& record, const IntPoint* uv, const IntPoint* xy,
          std::int32_t count) {
    if (gPieceObserver) gPieceObserver(xy, uv, count);
    WalkTexturedPolygon(record, uv, xy, count);
}

// Splits off the next 2-D piece of a band; false when the band is the last piece.
bool CutNextPiece(Polygon* band, std::int32_t* pieceCount) {
    const std::int32_t n = band->count;
    if (n < 3) return false;
    const Extents e = MeasureExtents(band->points, n);
    const std::int32_t room = std::min(TexRingCapacity(), TexBandCapacity());
    // The piece's depth points go to the spare band slot; only its (x, y) are walked.
    DepthPoint* pieceDepth = NextPiecePointArray();
    IntPoint* pieceUv = gPieceTexCoordsData;
    DepthPoint* rest = NextPiecePointArray();
    IntPoint* restUv = NextPieceTexArray();
    std::int32_t count = 0;
    bool cut = false;
    if (gIsoDepthSteep) {
        // The split is lowered where needed to give the piece at least gMinBandDepth: from 100, a
        // split at 64 with a minimum of 40 moves to 60. A minimum not below the largest depth
        // gives 0 and so no cut.
        std::uint32_t s = SplitAlong(Abs64(e.lo - e.hi), e.zmax, e.zmin);
        s = gMinBandDepth < e.zmax ? std::min(s, e.zmax - gMinBandDepth) : 0;
        if (e.zmin < s)
            cut = CutAt<true>(band, e.izmax, s, pieceDepth, pieceUv, &count, rest, restUv, room);
    } else if (Abs64(gIsoDepthSlope) >= kFlattestSlope) {
        const std::int64_t w = static_cast<std::int64_t>(e.xmax) - e.xmin;
        const std::int64_t range = static_cast<std::int64_t>(e.zmax) - e.zmin;
        // The share of the depth range that a row crosses over the full width, 65536 being all of
        // it.
        const std::int64_t r = Abs64(Ratio(FixedMulWide(w, gIsoDepthSlope), e.hi - e.lo));
        std::int64_t width = -1;
        if (r > 65536) {
            // A row crosses the whole range within d. For depths 100 to 20 and a d of 20 pixels
            // the split is 64, so the strip takes 36/80 of d, about 9 pixels.
            const std::int64_t d = Abs64(Ratio(e.hi - e.lo, gIsoDepthSlope));
            const std::uint32_t s = SplitAlong(d, e.zmax, e.zmin);
            if (s > e.zmin) width = FixedMulWide(Ratio(std::int64_t{e.zmax} - s, range), d);
        } else if (range > 0 && r > 0) {
            // A row crosses only part of the range, so the split is sought within that part, over
            // the full width.
            const auto top = static_cast<std::uint32_t>(e.zmin + FixedMulWide(range, r));
            const std::uint32_t s = SplitAlong(w, top, e.zmin);
            if (s > e.zmin)
                width = FixedMulWide(Ratio(std::int64_t{top} - s, FixedMulWide(range, r)), w);
        }
        if (width >= 0) {
            if (Abs64(width) >> 16 < kNarrowestStrip) width = kNarrowestStrip * 65536;
            const std::int64_t split = e.xmax - width;
            if (split > e.xmin && split < e.xmax)
                cut = CutAt<false>(band, e.ixmax, split, pieceDepth, pieceUv, &count, rest, restUv,
                                   room);
        }
    }
    if (!cut) return false;
    for (std::int32_t k = 0; k < count; ++k)
        gPiecePointsData[k] = IntPoint{pieceDepth[k].x, pieceDepth[k].y};
    *pieceCount = count;
    return true;
}

// The band is a copy, so the cuts shrink it without touching the caller's. Whatever cannot be cut
// further is walked last.
void DrawBand(const TextureFillRecord& record, Polygon band) {
    for (std::int32_t pieces = 0; pieces < kMostCuts; ++pieces) {
        std::int32_t count = 0;
        if (!CutNextPiece(&band, &count)) break;
        Walk(record, gPieceTexCoordsData, gPiecePointsData, count);
    }
    if (band.count > TexBandCapacity()) return;
    for (std::int32_t k = 0; k < band.count; ++k)
        gPiecePointsData[k] = IntPoint{band.points[k].x, band.points[k].y};
    Walk(record, band.uv, gPiecePointsData, band.count);
}

// Cuts the next band of depth off the polygon into gBandPoints; false when none is cut.
bool CutNextBand(Polygon* polygon, Polygon* band) {
    // Descends both chains from the top vertex together, f0 to f forward and b0 to b backward,
    // until an edge asks for a split above the next vertex.
    const std::int32_t n = polygon->count;
    if (n < 3) return false;
    const DepthPoint* p = polygon->points;
    auto next = [n](std::int32_t k) { return k + 1 == n ? 0 : k + 1; };
    auto prev = [n](std::int32_t k) { return k == 0 ? n - 1 : k - 1; };
    std::int32_t top = 0;
    std::uint32_t zmin = p[0].depth;
    for (std::int32_t k = 1; k < n; ++k) {
        if (p[k].depth > p[top].depth) top = k;
        zmin = std::min(zmin, p[k].depth);
    }
    const std::uint32_t zmax = p[top].depth;
    // Keeps the band at least gMinBandDepth deep. If the minimum is not below the top, the limit
    // drops under the smallest depth and no split can pass; 64 bits let it go below 0.
    const std::int64_t limit =
        gMinBandDepth < zmax ? std::int64_t{zmax} - gMinBandDepth : std::int64_t{zmin} - 1;
    std::int32_t f0 = top, b0 = top;
    for (std::int32_t k = 0; k < n && p[next(f0)].depth == zmax; ++k)
        f0 = next(f0);
    for (std::int32_t k = 0; k < n && p[prev(b0)].depth == zmax; ++k)
        b0 = prev(b0);
    std::int32_t f = next(f0), b = prev(b0);
    for (std::int32_t guard = 0; guard < 2 * n; ++guard) {
        std::uint32_t level, sF, sB;
        DepthPoint at;
        IntPoint unused;
        // The higher chain end sets the level, and the other edge is cut short at that depth so
        // that both are judged down to the same place.
        if (p[f].depth < p[b].depth) {
            level = p[b].depth;
            sB = NextSplitDepth(p[b0], p[b]);
            PointAt<true>(p[f], polygon->uv[f], p[f0], polygon->uv[f0], level, &at, &unused);
            sF = NextSplitDepth(p[f0], at);
        } else {
            level = p[f].depth;
            sF = NextSplitDepth(p[f0], p[f]);
            PointAt<true>(p[b], polygon->uv[b], p[b0], polygon->uv[b0], level, &at, &unused);
            sB = NextSplitDepth(p[b0], at);
        }
        // Of the two splits the larger is met first on the way down.
        const std::int64_t s = std::min<std::int64_t>(std::max(sF, sB), limit);
        if (s > level) {
            const std::int32_t room = std::min(TexRingCapacity(), TexBandCapacity());
            std::int32_t count = 0;
            DepthPoint* rest = NextBandPointArray();
            IntPoint* restUv = NextBandTexArray();
            if (!CutAt<true>(polygon, top, s, gBandPointsData, gBandTexCoordsData, &count, rest,
                             restUv, room))
                return false;
            *band = Polygon{gBandPointsData, gBandTexCoordsData, count};
            return true;
        }
        if (p[f].depth == zmin && p[b].depth == zmin) return false;
        // Only the chain whose end set the level moves on, past vertices of equal depth; on a tie
        // it is the forward one.
        if (p[f].depth < p[b].depth) {
            b0 = b;
            for (std::int32_t k = 0; k < n && p[prev(b0)].depth == p[b].depth; ++k)
                b0 = prev(b0);
            b = prev(b0);
        } else {
            f0 = f;
            for (std::int32_t k = 0; k < n && p[next(f0)].depth == p[f].depth; ++k)
                f0 = next(f0);
            f = next(f0);
        }
    }
    return false;
}

}  // namespace

bool HasConstantDepth(const DepthPoint* points, std::int32_t count) {
    std::uint32_t lo = points[0].depth, hi = points[0].depth;
    for (std::int32_t k = 1; k < count; ++k) {
        lo = std::min(lo, points[k].depth);
        hi = std::max(hi, points[k].depth);
    }
    return lo == hi;
}

std::uint32_t NextSplitDepth(const DepthPoint& a, const DepthPoint& b) {
    return SplitBelow(a.x, a.y, a.depth, b.x, b.y, b.depth);
}

void FindIsoDepthDirection(const DepthPoint* p, std::int32_t n) {
    std::uint32_t lo = p[0].depth, hi = p[0].depth;
    for (std::int32_t k = 1; k < n; ++k) {
        lo = std::min(lo, p[k].depth);
        hi = std::max(hi, p[k].depth);
    }
    const std::uint32_t c = static_cast<std::uint32_t>((std::uint64_t{lo} + hi) >> 1);
    auto encloses = [c](std::uint32_t a, std::uint32_t b) {
        return (a <= c && c <= b) || (b <= c && c <= a);
    };
    // The point at depth c on the edge from vertex `from` towards `to`.
    auto pointAt = [&](std::int32_t from, std::int32_t to) {
        const std::int64_t dz = static_cast<std::int64_t>(p[to].depth) - p[from].depth;
        const Fixed t =
            dz == 0 ? 0 : static_cast<Fixed>(Ratio(std::int64_t{c} - p[from].depth, dz));
        return IntPoint{Lerp(p[from].x, p[to].x, t), Lerp(p[from].y, p[to].y, t)};
    };
    IntPoint first{p[0].x, p[0].y}, second = first;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t a = i - 1, b = i % n;
        if (encloses(p[a].depth, p[b].depth)) {
            first = pointAt(b, a);
            break;
        }
    }
    // Searches backward for the other crossing. An edge ending exactly at c is passed over, since
    // the edge that starts at that vertex gives the same point.
    for (std::int32_t j = n - 1; j >= 0; --j) {
        const std::int32_t b = (j + 1) % n;
        if (encloses(p[j].depth, p[b].depth) && p[b].depth != c) {
            second = pointAt(j, b);
            break;
        }
    }
    gIsoDepthSlope = 0;
    gIsoDepthSteep = 0;
    if (first.v == second.v) return;
    if (first.h == second.h) {
        gIsoDepthSteep = 1;
        return;
    }
    const std::int64_t dx = static_cast<std::int64_t>(second.h) - first.h;
    const std::int64_t dy = static_cast<std::int64_t>(second.v) - first.v;
    // Dividing the shorter distance by the longer keeps the slope within 1: 8 across and 2 down
    // give 0.25, and so do 2 across and 8 down, but as steep.
    if (Abs64(dy) < Abs64(dx)) {
        gIsoDepthSlope = static_cast<Fixed>(Ratio(dy, dx));
    } else {
        gIsoDepthSlope = static_cast<Fixed>(Ratio(dx, dy));
        gIsoDepthSteep = 1;
    }
}

void ComputeMinBandDepth(const DepthPoint* points, std::int32_t count) {
    const Extents e = MeasureExtents(points, count);
    const std::int64_t across = Abs64(e.hi - e.lo);
    const std::int64_t range = static_cast<std::int64_t>(e.zmax) - e.zmin;
    // The depth covered in four pixels across the lines of equal depth: 80 units over 20 pixels
    // are 4 per pixel, hence 16. With no distance to measure, the largest value rules out every
    // cut by depth.
    const std::int64_t band = across == 0 ? 0xFFFFFFFF : Ratio(range, across) * 4;
    gMinBandDepth = static_cast<std::uint32_t>(std::min<std::int64_t>(band, 0xFFFFFFFF));
}

// Both setup functions must have run for this same polygon. What remains after the last band, the
// part of smallest depth, is drawn at the end.
void DrawDepthBands(const TextureFillRecord& record, const IntPoint* uv, const DepthPoint* points,
                    std::int32_t count) {
    // The polygon lies in ring arrays already; the cuts only read it and write the next ones.
    Polygon polygon{const_cast<DepthPoint*>(points), const_cast<IntPoint*>(uv), count};
    for (std::int32_t bands = 0; bands < kMostCuts; ++bands) {
        Polygon band{};
        if (!CutNextBand(&polygon, &band)) break;
        DrawBand(record, band);
    }
    DrawBand(record, polygon);
}
