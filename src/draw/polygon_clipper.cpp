// The polygon clipper of rasteriser-mode regions: one Sutherland-Hodgman pass per outline edge,
// all in 16.16, for plain polygons (with edge flags), polygons with a value per vertex and
// textured polygons with a depth per vertex; segments against the region and against a
// rectangle; the edge equations regions are made of.
#include <algorithm>
#include <cstdlib>

#include "draw/clip_region.h"
#include "math/fixed.h"

namespace {

// 0.25 in 16.16. ClipSegmentToRect pulls each side of its rectangle in by this much, so a clipped
// end never lands exactly on a pixel boundary of the rectangle.
constexpr std::int32_t kQuarterPixel = 0x4000;

// The axis kinds let SideValue subtract instead of multiply, and let PlaceOnEdge write the
// boundary coordinate without rounding.
enum EdgeKind { kGeneral, kHorizontal, kVertical };

// The edge a pass clips against: its equation, kind and, for the two axis kinds, the boundary
// coordinate taken from the outline vertex that lies on it.
struct PassEdge {
    EdgeEquation e;
    EdgeKind kind = kGeneral;
    // Held in 64 bits so that subtracting a coordinate in SideValue cannot overflow. It stays 0
    // for a general edge, where nothing reads it.
    std::int64_t boundary = 0;
};

// Edge i and outline vertex i are read with the same index, so the two arrays must run in step;
// HasOutline checks their counts before a clip starts.
PassEdge EdgeOf(const K_ClipRegion* region, std::int32_t i) {
    PassEdge edge;
    edge.e = static_cast<const EdgeEquation*>(region->edges_->Data())[i];
    const IntPoint& vertex = static_cast<const IntPoint*>(region->outline_->Data())[i];
    // The first coefficient is y1 - y0 in MakeEdgeEquation, so 0 means both vertices share a v,
    // and either one's v serves as the boundary.
    if (edge.e.a == 0) {
        edge.kind = kHorizontal;
        edge.boundary = vertex.v;
    } else if (edge.e.b == 0) {
        edge.kind = kVertical;
        edge.boundary = vertex.h;
    }
    return edge;
}

// The signed side value of (x, y): negative inside, 0 on the edge, positive outside.
std::int64_t SideValue(const PassEdge& edge, std::int64_t x, std::int64_t y) {
    // For the axis kinds the value is a plain distance whose sign follows the coefficient's sign.
    // An edge running right at y = 10.0 has a negative b, so y = 12.0 gives 10.0 - 12.0 = -2.0,
    // inside. A general edge gives a distance scaled by its coefficients. The scales differ
    // between kinds, so values may be compared only when they come from the same edge.
    switch (edge.kind) {
        case kHorizontal:
            return edge.e.b <= 0 ? edge.boundary - y : y - edge.boundary;
        case kVertical:
            return edge.e.a <= 0 ? edge.boundary - x : x - edge.boundary;
        default:
            // Widening the first product makes the whole sum 64-bit, so large coordinates cannot
            // wrap the result and flip its sign.
            return static_cast<std::int64_t>(FixedMul(edge.e.a, static_cast<Fixed>(x))) +
                   FixedMul(edge.e.b, static_cast<Fixed>(y)) + edge.e.c;
    }
}

// Turns the sign round: 1 is inside, 0 on the edge, -1 outside. The tests in ClipPass and
// ClipSegment use this convention, not the sign of SideValue.
int SideOf(std::int64_t value) {
    return value < 0 ? 1 : (value == 0 ? 0 : -1);
}

// These overloads let the ClipPass template read a coordinate from either point type.
std::int32_t X(const IntPoint& p) {
    return p.h;
}
std::int32_t Y(const IntPoint& p) {
    return p.v;
}
std::int32_t X(const DepthPoint& p) {
    return p.x;
}
std::int32_t Y(const DepthPoint& p) {
    return p.y;
}

// from + (to - from) x t, the difference not multiplied when it is 0.
std::int32_t Lerp(std::int64_t from, std::int64_t to, Fixed t) {
    // A coordinate shared by both ends comes back unchanged, whatever t is.
    if (to == from) return static_cast<std::int32_t>(from);
    // The difference is taken in 64 bits, so ends far apart do not overflow. From 10.0 to 20.0
    // with t = 0.25 gives 12.5.
    return static_cast<std::int32_t>(from + FixedMulWide(to - from, t));
}

// Where the segment from P (side value vP) to Q (vQ) crosses the edge: the fraction t and the
// end it is measured from (the end nearer the edge is the base).
struct Crossing {
    Fixed t = 0;
    bool fromQ = false;
};

// The base is the end with the larger side value, so t is at least one half, except when both
// values are 0. With vP = -1.0 and vQ = 3.0, Q is the base and t = 3 / 4; for x = 0 at P and 4 at
// Q the crossing is 4 + (0 - 4) x 0.75 = 1, a quarter of the way from P.
Crossing CrossingOf(std::int64_t vP, std::int64_t vQ) {
    std::int64_t a = std::llabs(vP), b = std::llabs(vQ);
    // Both values are halved together until their sum fits a positive 32-bit number for FixedDiv.
    // Their ratio, which is all that matters here, is kept but for the dropped low bits.
    while (a + b > 0x7FFFFFFF) {
        a >>= 1;
        b >>= 1;
    }
    Crossing c;
    const auto sum = static_cast<Fixed>(a + b);
    if (a < b) {
        c.fromQ = true;
        c.t = FixedDiv(static_cast<Fixed>(b), sum);
    } else {
        // The sum is 0 only when both ends lie on the edge; the test avoids a division by zero and
        // picks P itself.
        c.t = sum == 0 ? 0 : FixedDiv(static_cast<Fixed>(a), sum);
    }
    // Holds the crossing between the two ends even if the division rounds past 1.
    c.t = std::clamp<Fixed>(c.t, 0, kFixedOne);
    return c;
}

// (bx, by) is the base that t is measured from and (ox, oy) the other end. On an axis edge one
// coordinate is copied from the boundary, so the new point has side value exactly 0 for that edge;
// interpolating it could leave it slightly off.
void PlaceOnEdge(const PassEdge& edge, std::int64_t bx, std::int64_t by, std::int64_t ox,
                 std::int64_t oy, Fixed t, std::int32_t* x, std::int32_t* y) {
    *x = edge.kind == kVertical ? static_cast<std::int32_t>(edge.boundary) : Lerp(bx, ox, t);
    *y = edge.kind == kHorizontal ? static_cast<std::int32_t>(edge.boundary) : Lerp(by, oy, t);
}

// The caller must already have put the ends in base and other order according to Crossing::fromQ.
IntPoint CrossPoint(const PassEdge& edge, const IntPoint& base, const IntPoint& other, Fixed t) {
    IntPoint p;
    PlaceOnEdge(edge, base.h, base.v, other.h, other.v, t, &p.h, &p.v);
    return p;
}

DepthPoint CrossPoint(const PassEdge& edge, const DepthPoint& base, const DepthPoint& other,
                      Fixed t) {
    DepthPoint p;
    PlaceOnEdge(edge, base.x, base.y, other.x, other.y, t, &p.x, &p.y);
    // Depths are unsigned 32-bit, so the difference is formed in 64 bits; otherwise a fall from
    // 100 to 60 would wrap to a huge positive number instead of -40.
    p.depth = static_cast<std::uint32_t>(
        static_cast<std::int64_t>(base.depth) +
        FixedMulWide(static_cast<std::int64_t>(other.depth) - base.depth, t));
    return p;
}

// The edge flag of a crossing: 0 where the polygon leaves the edge's inside (the output runs
// along the boundary from there), the outside end's flag where it enters.
struct FlagRule {
    using Attr = std::uint8_t;
    template <class Point>
    Attr operator()(const Attr* a, std::int32_t p, std::int32_t, bool entering, const Point*,
                    const Point&, const Crossing&) const {
        // A vertex's flag belongs to the side that starts there. An entering crossing starts the
        // rest of the side from outside vertex p, so it inherits p's flag; if an earlier pass had
        // set that to 0, the shortened side remains a boundary side.
        return entering ? a[p] : 0;
    }
};

// Interpolates the value with the same base and t as the point, so it stays in step with the
// position.
struct ValueRule {
    using Attr = std::int32_t;
    template <class Point>
    Attr operator()(const Attr* a, std::int32_t p, std::int32_t q, bool, const Point*, const Point&,
                    const Crossing& c) const {
        // Swapping the ends along with the base is essential, as t counts from the base. With
        // values 10 at P and 50 at Q, base Q and t = 0.75, the result is 50 - 30 = 20.
        return c.fromQ ? Lerp(a[q], a[p], c.t) : Lerp(a[p], a[q], c.t);
    }
};

}  // namespace

namespace {

// Texture coordinates do not change evenly along a side whose depth varies, so the depths of both
// ends and of the crossing go to CrossTexCoord. The crossing's depth must therefore be worked out
// first, which ClipPass does by building the point before calling the rule.
struct TexRule {
    using Attr = IntPoint;
    Attr operator()(const Attr* a, std::int32_t p, std::int32_t q, bool, const DepthPoint* s,
                    const DepthPoint& cross, const Crossing& c) const {
        const std::int32_t from = c.fromQ ? q : p, to = c.fromQ ? p : q;
        return CrossTexCoord(a[from], a[to], s[from].depth, s[to].depth, cross.depth, c.t);
    }
};

// One pass over the edge: `s`, `sa` (n of them) in, `d`, `da` out (at most `capacity`).  The
// output count, or -1 when fewer than 3 points remain or the output would not fit.
template <class Point, class Rule>
std::int32_t ClipPass(const PassEdge& edge, const Point* s, const typename Rule::Attr* sa,
                      std::int32_t n, Point* d, typename Rule::Attr* da, std::int32_t capacity,
                      const Rule& rule) {
    std::int32_t out = 0;
    bool overflow = false;
    // Points beyond the capacity are dropped and only noted, so the pass can run on without
    // writing past the arrays; the note turns the result into -1 at the end.
    auto emit = [&](const Point& p, const typename Rule::Attr& a) {
        if (out >= capacity) {
            overflow = true;
            return;
        }
        d[out] = p;
        da[out] = a;
        ++out;
    };
    auto side = [&](std::int32_t i) { return SideValue(edge, X(s[i]), Y(s[i])); };
    // p and q are neighbouring vertices in polygon order, with p first. Only the interpolation
    // swaps them; the rule still gets them in order because FlagRule needs the start of the side.
    auto cross = [&](std::int32_t p, std::int32_t q, std::int64_t vP, std::int64_t vQ,
                     bool entering) {
        const Crossing c = CrossingOf(vP, vQ);
        const Point point =
            c.fromQ ? CrossPoint(edge, s[q], s[p], c.t) : CrossPoint(edge, s[p], s[q], c.t);
        emit(point, rule(sa, p, q, entering, s, point, c));
    };
    // Both end values are kept for the closing side from the last vertex to the first, which is
    // handled after the loop. Reading vertex n - 1 requires n to be at least 1. Take the square
    // (0,0), (4,0), (4,4), (0,4) against a left boundary at 2: the output is (2,0), (4,0), (4,4),
    // (2,4), with flags 1, 1, 1, 0 under FlagRule.
    const std::int64_t first = side(0);
    const std::int64_t lastValue = side(n - 1);
    std::int32_t i = 0;
    std::int64_t value = first;
    // A polygon that starts outside is advanced to its first vertex that is not outside, so the
    // main loop can begin with a vertex to keep.
    if (SideOf(first) < 0) {
        while (i < n && SideOf(value) < 0)
            value = side(++i < n ? i : 0);
        // No vertex is inside or on the edge, so nothing remains of the polygon.
        if (i == n) return -1;
        // A crossing is added only if the vertex reached is strictly inside. One lying on the edge
        // is itself the entry point, and a crossing would repeat it.
        if (SideOf(value) == 1) cross(i - 1, i, side(i - 1), value, true);
    }
    // At the top of each round s[i] is inside or on the edge and `value` is its side value; each
    // path back to here must restore both.
    while (i < n) {
        const std::int32_t last = i;
        const std::int64_t lastInside = value;
        emit(s[i], sa[i]);
        if (++i == n) break;
        value = side(i);
        if (SideOf(value) >= 0) continue;
        // If the last kept vertex lies on the edge, it already is the exit point, so no crossing
        // is added.
        if (SideOf(lastInside) == 1) cross(last, i, lastInside, value, false);
        std::int64_t previous = value;
        // Skips the outside run, keeping the value of its last vertex for the entering crossing.
        // If the run reaches the end of the polygon, the closing side below supplies the entry.
        while (i < n && SideOf(value) < 0) {
            previous = value;
            if (++i < n) value = side(i);
        }
        if (i < n && SideOf(value) == 1) cross(i - 1, i, previous, value, true);
    }
    // The closing edge, wherever it crosses.
    if (SideOf(first) < 0 && SideOf(lastValue) == 1) cross(n - 1, 0, lastValue, first, false);
    // This point comes last in the output, directly before the first vertex in cyclic order, so
    // the outline stays in sequence.
    if (SideOf(first) == 1 && SideOf(lastValue) < 0) cross(n - 1, 0, lastValue, first, true);
    if (overflow || out < 3) return -1;
    return out;
}

// Makes both arrays of a work pair hold at least `count` elements; false when they cannot.
bool GrowPair(K_Array* a, K_Array* b, std::int32_t count) {
    // When either array is short both are set to `count`, so the pair ends up the same size.
    // Callers fetch Data() only after this call, as resizing may replace the storage.
    if (a->Count() >= count && b->Count() >= count) return true;
    bool ok = true;
    for (K_Array* array : {a, b}) {
        array->Unlock();
        // SetCount stands before `ok` in the condition so that the second array is still resized
        // after the first has failed; Lock follows in either case.
        ok = array->SetCount(count) == kArrayOk && ok;
        array->Lock();
    }
    return ok;
}

// Must come before GrowPair, which uses the arrays without testing for null.
bool WorkArraysExist(std::initializer_list<int> indices) {
    for (int k : indices)
        if (!gClipperWork[k]) return false;
    return true;
}

// Runs one pass per outline edge over the work pairs, starting in array 0 of each; the final
// arrays and the count, or -1.
template <class Point, class Rule>
std::int32_t ClipAllEdges(const K_ClipRegion* region, K_Array* points[2], K_Array* attrs[2],
                          std::int32_t count, const Rule& rule, const Point** outPoints,
                          const typename Rule::Attr** outAttrs) {
    const std::int32_t capacity = std::min(points[0]->Count(), attrs[0]->Count());
    std::int32_t from = 0;
    for (std::int32_t i = 0; i < region->edges_->Count(); ++i) {
        const PassEdge edge = EdgeOf(region, i);
        count =
            ClipPass(edge, static_cast<const Point*>(points[from]->Data()),
                     static_cast<const typename Rule::Attr*>(attrs[from]->Data()), count,
                     static_cast<Point*>(points[1 - from]->Data()),
                     static_cast<typename Rule::Attr*>(attrs[1 - from]->Data()), capacity, rule);
        if (count < 0) return -1;
        // The output of this pass becomes the input of the next. A region of four edges thus
        // leaves its result in array 0 and one of three edges in array 1, which is why the caller
        // gets pointers instead of assuming an array.
        from = 1 - from;
    }
    *outPoints = static_cast<const Point*>(points[from]->Data());
    *outAttrs = static_cast<const typename Rule::Attr*>(attrs[from]->Data());
    return count;
}

// Whether the box of 16.16 coordinates lies `margin` pixels or more outside the region's box.
bool OutsideBox(const std::int32_t box[4], std::int64_t minX, std::int64_t maxX, std::int64_t minY,
                std::int64_t maxY, std::int32_t margin) {
    // The box holds top, bottom, left and right in that order. The polygon must reach into it by
    // more than the margin: with left at 100.0, maxX = 101.0 and margin 2, the overlap of 1.0 is
    // rejected. With margin 0 a polygon that only touches is rejected as well, and a negative
    // margin lets through one that falls short by less than that.
    const std::int64_t m = static_cast<std::int64_t>(margin) * 65536;
    return m >= maxX - box[2] || m >= box[3] - minX || m >= maxY - box[0] || m >= box[1] - minY;
}

bool HasOutline(const K_ClipRegion* region) {
    // A region needs at least three vertices and exactly one equation per vertex, as EdgeOf
    // indexes both arrays alike.
    return region->outline_ && region->edges_ && region->outline_->Count() > 2 &&
           region->edges_->Count() == region->outline_->Count();
}

// Device points as 16.16 from the low 16 bits, into `work`; their box is rejected as above.
bool LoadDevicePoints(const K_ClipRegion* region, const IntPoint* points, std::int32_t count,
                      IntPoint* work, std::int32_t margin) {
    std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (std::int32_t k = 0; k < count; ++k) {
        // Only the low 16 bits count, read as signed, so 65535 becomes -1. This keeps the product
        // with 65536 within 32 bits.
        const std::int32_t x = static_cast<std::int16_t>(points[k].h);
        const std::int32_t y = static_cast<std::int16_t>(points[k].v);
        work[k] = IntPoint{x * 65536, y * 65536};
        minX = std::min<std::int64_t>(minX, x);
        maxX = std::max<std::int64_t>(maxX, x);
        minY = std::min<std::int64_t>(minY, y);
        maxY = std::max<std::int64_t>(maxY, y);
    }
    // The limits were gathered in whole pixels and are scaled here in 64 bits. `work` has been
    // filled even when the box is rejected.
    return !OutsideBox(region->box_, minX * 65536, maxX * 65536, minY * 65536, maxY * 65536,
                       margin);
}

}  // namespace

// Interpolates coordinate times depth evenly and divides by the depth at the crossing. With u = 0
// at depth 1, u = 10.0 at depth 3, t = 0.5 and crossing depth 2, the weights are 0.5 and 1.5, and
// the result is (0 + 15.0) / 2 = 7.5, where plain interpolation would give 5.0.
IntPoint CrossTexCoord(const IntPoint& from, const IntPoint& to, std::uint32_t zFrom,
                       std::uint32_t zTo, std::uint32_t z, Fixed t) {
    // With equal depths the weights cancel, so plain interpolation is enough; a crossing depth of
    // 0 cannot be divided by.
    if (zFrom == zTo || z == 0) return IntPoint{Lerp(from.h, to.h, t), Lerp(from.v, to.v, t)};
    auto ratio = [](std::uint32_t a, std::uint32_t b) -> std::uint32_t {
        // FixedDiv takes signed numbers, so a depth above 0x7FFFFFFF would count as negative; such
        // depths take the unsigned 64-bit division instead.
        if (a <= 0x7FFFFFFF && b <= 0x7FFFFFFF)
            return static_cast<std::uint32_t>(
                FixedDiv(static_cast<Fixed>(a), static_cast<Fixed>(b)));
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(a) << 16) / b);
    };
    auto bits = [](std::uint32_t v) { return std::max(1, static_cast<int>(SignificantBits(v))); };
    std::uint32_t dFrom = ratio(zFrom, z), dTo = ratio(zTo, z);
    const std::uint32_t larger = std::max(static_cast<std::uint32_t>(std::abs(from.h >> 16)),
                                          static_cast<std::uint32_t>(std::abs(from.v >> 16)));
    // Finds how many whole bits the product at the `from` end needs beyond the 15 that 16.16
    // offers. A weight of 4.0 takes 3 bits and a coordinate of 10000 takes 14, so r = 2 and both
    // weights are divided by 4 before multiplying.
    int r = bits(dFrom >> 16) + bits(larger) - 15;
    if (r < 0) r = 0;
    dFrom >>= r;
    dTo >>= r;
    auto one = [&](Fixed a, Fixed b) {
        const Fixed weightedFrom = FixedMul(a, static_cast<Fixed>(dFrom));
        const Fixed weightedTo = FixedMul(b, static_cast<Fixed>(dTo));
        // Done on unsigned numbers because wrapping is defined for them, while signed overflow is
        // not.
        const auto difference = static_cast<Fixed>(static_cast<std::uint32_t>(weightedTo) -
                                                   static_cast<std::uint32_t>(weightedFrom));
        const auto sum = static_cast<std::uint32_t>(weightedFrom) +
                         static_cast<std::uint32_t>(FixedMul(t, difference));
        // Undoes the scaling of the weights, so r must be the same for both ends.
        return static_cast<Fixed>(sum << r);
    };
    return IntPoint{one(from.h, to.h), one(from.v, to.v)};
}

std::int32_t MakeEdgeEquation(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              EdgeEquation* out) {
    // The coefficients are the differences of the end points, taken in 64 bits because two 32-bit
    // coordinates can be further apart than 32 bits hold. Swapping the end points changes both
    // signs, and so swaps inside and outside.
    std::int64_t a = static_cast<std::int64_t>(y1) - y0;
    std::int64_t b = static_cast<std::int64_t>(x0) - x1;
    const std::uint64_t larger = static_cast<std::uint64_t>(std::max(std::llabs(a), std::llabs(b)));
    int k = 0;
    for (std::uint64_t v = larger; v > 1; v >>= 1)
        ++k;
    // Scales both coefficients by one power of two until the larger has its top bit at bit 15,
    // between about 0.5 and 1.0. Differences of 3.0 and 4.0 have k = 18, so both shift right by 3
    // and become 0.375 and 0.5. The direction of the edge is kept apart from dropped bits.
    const int shift = 15 - k;
    if (shift >= 0) {
        // Multiplies instead of shifting, since a left shift of a negative number was undefined
        // before C++20.
        a *= std::int64_t{1} << shift;
        b *= std::int64_t{1} << shift;
    } else {
        a >>= -shift;  // arithmetic: the larger keeps its top bit at bit 15
        b >>= -shift;
    }
    out->a = static_cast<std::int32_t>(a);
    out->b = static_cast<std::int32_t>(b);
    // Uses the same FixedMul steps as SideValue, so their rounding cancels and (x0, y0) gets a
    // side value of exactly 0 as long as the sum fits 32 bits.
    const std::uint32_t sum = static_cast<std::uint32_t>(FixedMul(x0, out->a)) +
                              static_cast<std::uint32_t>(FixedMul(y0, out->b));
    out->c = static_cast<std::int32_t>(0u - sum);
    return out->c;
}

// Takes whole device pixels and returns 16.16 points. It gives -1 for bad arguments, missing work
// arrays, a polygon rejected by its box and one clipped away alike, leaving the output arguments
// untouched. The results lie in shared work arrays, and all three polygon clips use arrays 0 and
// 1, so they must be used or copied before the next clip.
std::int32_t K_ClipRegion::ClipPolygon(const IntPoint* points, std::int32_t count,
                                       const IntPoint** outPoints, const std::uint8_t** outFlags,
                                       std::int32_t* outCount, std::int32_t margin) {
    if (!points || count < 1 || !HasOutline(this) || !WorkArraysExist({0, 1, 2, 3})) return -1;
    // One extra place per outline edge is enough for a convex polygon, which gains at most one
    // point in a pass. A concave one can gain more, and ClipPass then answers -1 if it runs out of
    // room.
    const std::int32_t room = outline_->Count() + count;
    if (!GrowPair(gClipperWork[0], gClipperWork[1], room) ||
        !GrowPair(gClipperWork[2], gClipperWork[3], room))
        return -1;
    auto* work = static_cast<IntPoint*>(gClipperWork[0]->Data());
    if (!LoadDevicePoints(this, points, count, work, margin)) return -1;
    // Each side of the given polygon begins as a true side; only the clipping introduces zeros.
    std::fill_n(static_cast<std::uint8_t*>(gClipperWork[2]->Data()), count, std::uint8_t{1});
    K_Array* pointPair[2] = {gClipperWork[0], gClipperWork[1]};
    K_Array* flagPair[2] = {gClipperWork[2], gClipperWork[3]};
    const std::uint8_t* flags = nullptr;
    const IntPoint* result = nullptr;
    const std::int32_t n =
        ClipAllEdges(this, pointPair, flagPair, count, FlagRule{}, &result, &flags);
    if (n < 0) return -1;
    *outPoints = result;
    // Flags are optional, but the other two outputs are written without a test and must not be
    // null.
    if (outFlags) *outFlags = flags;
    *outCount = n;
    return 0;
}

std::int32_t K_ClipRegion::ClipPolygonWithValues(const IntPoint* points, std::int32_t count,
                                                 const IntPoint** outPoints, std::int32_t* outCount,
                                                 const std::int32_t* values,
                                                 const std::int32_t** outValues,
                                                 std::int32_t margin) {
    if (!points || !values || count < 1 || !HasOutline(this) || !WorkArraysExist({0, 1, 6, 7}))
        return -1;
    const std::int32_t room = outline_->Count() + count;
    if (!GrowPair(gClipperWork[0], gClipperWork[1], room) ||
        !GrowPair(gClipperWork[6], gClipperWork[7], room))
        return -1;
    auto* work = static_cast<IntPoint*>(gClipperWork[0]->Data());
    if (!LoadDevicePoints(this, points, count, work, margin)) return -1;
    // The values travel in their own pair, 6 and 7, while the points use 0 and 1 as in
    // ClipPolygon.
    std::copy_n(values, count, static_cast<std::int32_t*>(gClipperWork[6]->Data()));
    K_Array* pointPair[2] = {gClipperWork[0], gClipperWork[1]};
    K_Array* valuePair[2] = {gClipperWork[6], gClipperWork[7]};
    const IntPoint* result = nullptr;
    const std::int32_t* resultValues = nullptr;
    const std::int32_t n =
        ClipAllEdges(this, pointPair, valuePair, count, ValueRule{}, &result, &resultValues);
    if (n < 0) return -1;
    *outPoints = result;
    *outValues = resultValues;
    *outCount = n;
    return 0;
}

std::int32_t K_ClipRegion::ClipTexturedPolygon(const DepthPoint* points, const IntPoint* texCoords,
                                               std::int32_t count, const DepthPoint** outPoints,
                                               const IntPoint** outTexCoords,
                                               std::int32_t* outCount, std::int32_t margin) {
    if (!points || !texCoords || count < 1 || !HasOutline(this) || !WorkArraysExist({0, 1, 4, 5}))
        return -1;
    // These points are already in 16.16, so they are neither cut to 16 bits nor scaled, and the
    // box can be tested before the work arrays are touched.
    std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (std::int32_t k = 0; k < count; ++k) {
        minX = std::min<std::int64_t>(minX, points[k].x);
        maxX = std::max<std::int64_t>(maxX, points[k].x);
        minY = std::min<std::int64_t>(minY, points[k].y);
        maxY = std::max<std::int64_t>(maxY, points[k].y);
    }
    if (OutsideBox(box_, minX, maxX, minY, maxY, margin)) return -1;
    const std::int32_t room = outline_->Count() + count;
    // Points with depth go into arrays 4 and 5. The texture coordinates are IntPoint values and
    // borrow 0 and 1, which hold the points in the other two clips.
    if (!GrowPair(gClipperWork[4], gClipperWork[5], room) ||
        !GrowPair(gClipperWork[0], gClipperWork[1], room))
        return -1;
    std::copy_n(points, count, static_cast<DepthPoint*>(gClipperWork[4]->Data()));
    std::copy_n(texCoords, count, static_cast<IntPoint*>(gClipperWork[0]->Data()));
    K_Array* pointPair[2] = {gClipperWork[4], gClipperWork[5]};
    K_Array* texPair[2] = {gClipperWork[0], gClipperWork[1]};
    const DepthPoint* result = nullptr;
    const IntPoint* resultTex = nullptr;
    const std::int32_t n =
        ClipAllEdges(this, pointPair, texPair, count, TexRule{}, &result, &resultTex);
    if (n < 0) return -1;
    *outPoints = result;
    *outTexCoords = resultTex;
    *outCount = n;
    return 0;
}

// Cuts the segment in place against one edge after another, each working on the ends left by the
// one before. The ends are in 16.16 and may already have been moved when the result is -1.
std::int32_t K_ClipRegion::ClipSegment(IntPoint* a, IntPoint* b) const {
    if (empty_ || !HasOutline(this)) return -1;
    // A quick exit when both ends lie beyond the same side of the box. The comparisons are strict,
    // so a segment running along the box's side goes on to the edge tests.
    if ((a->h < box_[2] && b->h < box_[2]) || (a->h > box_[3] && b->h > box_[3]) ||
        (a->v < box_[0] && b->v < box_[0]) || (a->v > box_[1] && b->v > box_[1]))
        return -1;
    for (std::int32_t i = 0; i < edges_->Count(); ++i) {
        const PassEdge edge = EdgeOf(this, i);
        const std::int64_t va = SideValue(edge, a->h, a->v);
        const std::int64_t vb = SideValue(edge, b->h, b->v);
        const int sa = SideOf(va), sb = SideOf(vb);
        if (sa == 1 && sb >= 0) continue;
        // With the first end on the edge, a second end outside leaves just one point, which counts
        // as nothing; otherwise the segment is kept whole.
        if (sa == 0) {
            if (sb < 0) return -1;
            continue;
        }
        // Exactly one end is strictly inside here, so the other is replaced by the crossing. The
        // point is computed in full before either end is overwritten.
        if (sa == 1 || sb == 1) {
            const Crossing c = CrossingOf(va, vb);
            const IntPoint point =
                c.fromQ ? CrossPoint(edge, *b, *a, c.t) : CrossPoint(edge, *a, *b, c.t);
            *(sa == 1 ? b : a) = point;
            continue;
        }
        // Reached when the first end is outside and the second is outside or only on the edge.
        return -1;
    }
    return 0;
}

namespace {

// Moves the end (ox, oy) along the segment to the other end (ix, iy) until its coordinate
// `along` (x when moving to a vertical line) reaches `line`.
void MoveEnd(std::int32_t* ox, std::int32_t* oy, std::int32_t ix, std::int32_t iy,
             std::int32_t line, bool vertical) {
    std::int32_t* moving = vertical ? ox : oy;
    std::int32_t* follower = vertical ? oy : ox;
    // Both spans are taken before anything moves. From (0, 0) toward (8, 4) with a vertical line
    // at 2, the follower becomes 0 + 4 x 2 / 8 = 1.
    const std::int64_t span = static_cast<std::int64_t>(vertical ? ix : iy) - *moving;
    const std::int64_t other = static_cast<std::int64_t>(vertical ? iy : ix) - *follower;
    // The follower must be set before the moving coordinate, whose old value the formula uses.
    // With no span there is no slope, so the follower stays as it is.
    if (span != 0)
        *follower = static_cast<std::int32_t>(*follower + other * (line - *moving) / span);
    *moving = line;
}

}  // namespace

// The rectangle is in whole pixels and the ends are in 16.16. The first end must be the upper one,
// *y0 <= *y1, because only it is brought to the top limit and only the second to the bottom limit.
std::int32_t ClipSegmentToRect(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, std::int32_t* x0, std::int32_t* y0,
                               std::int32_t* x1, std::int32_t* y1) {
    // The limits lie a quarter pixel within the rectangle: left 10 and right 20 become 10.25 and
    // 19.75.
    const std::int32_t g = left * 65536 + kQuarterPixel, l = right * 65536 - kQuarterPixel;
    const std::int32_t m = top * 65536 + kQuarterPixel, e = bottom * 65536 - kQuarterPixel;
    // Acts only when exactly one end is beyond the limit. If both are, neither moves and the last
    // test rejects the segment.
    if ((*x0 < g) != (*x1 < g)) {
        if (*x0 < g)
            MoveEnd(x0, y0, *x1, *y1, g, true);
        else
            MoveEnd(x1, y1, *x0, *y0, g, true);
    }
    if ((*x0 > l) != (*x1 > l)) {
        if (*x0 > l)
            MoveEnd(x0, y0, *x1, *y1, l, true);
        else
            MoveEnd(x1, y1, *x0, *y0, l, true);
    }
    if (*y0 < m && m <= *y1) MoveEnd(x0, y0, *x1, *y1, m, false);
    if (*y0 <= e && e < *y1) MoveEnd(x1, y1, *x0, *y0, e, false);
    // Testing the first end is enough: after the steps above both ends are beyond a vertical limit
    // or neither is, and with the upper end first the second cannot be above the top or remain
    // below the bottom.
    if (*x0 < g || *x0 > l || *y0 < m || *y0 > e) return -1;
    return 0;
}
