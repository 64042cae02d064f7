/*
 * Answers questions about turns, crossings, closeness and convexity in the plane, mostly from the
 * signs of cross products. Integer screen points are clamped and multiplied exactly, while Fixed
 * points go through the same templates with their own multiplication. The convexity tests build on
 * the turn functions, and the polygon orientation uses extreme points first and a single turn once
 * three points remain. Perpendicular feet are solved in double precision.
 */
#include "math/plane_geometry.h"

#include <algorithm>
#include <iterator>

#include "core/array.h"

namespace {

// Screen coordinates are clamped far beyond any screen, so that products of differences fit in
// 64 bits whatever the caller passes.
std::int64_t Pixel(std::int32_t v) {
    // With both ends at 2^30, a difference is at most 2^31 and a product at most 2^62.
    return std::clamp<std::int64_t>(v, -(std::int64_t{1} << 30), std::int64_t{1} << 30);
}

std::int64_t Abs(std::int64_t v) {
    return v < 0 ? -v : v;
}

bool SameStrictSign(std::int64_t a, std::int64_t b) {
    return (a < 0 && b < 0) || (a > 0 && b > 0);
}

bool OppositeStrictSign(std::int64_t a, std::int64_t b) {
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

bool StrictlyBetween(std::int64_t v, std::int64_t a, std::int64_t b) {
    return (a < v && v < b) || (b < v && v < a);
}

// The side of C relative to A, B as seen from B, with the products formed by `mul`.
template <typename Multiply>
std::int32_t Side(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                  std::int64_t cx, std::int64_t cy, Multiply mul) {
    // Only B meeting A or C is degenerate here; A equal to C gives p == q and so counts as
    // collinear.
    if ((cx == bx && cy == by) || (ax == bx && ay == by)) return kTurnDegenerate;
    // p - q is the cross product of B->A and B->C. For A (0,0), B (10,0), C (10,10), p = -10 * 10
    // = -100 and q = 0, so the turn is counter-clockwise. Comparing the two avoids a subtraction.
    const std::int64_t p = mul(ax - bx, cy - by);
    const std::int64_t q = mul(ay - by, cx - bx);
    if (q < p) return kTurnClockwise;
    if (q > p) return kTurnCounterClockwise;
    return kTurnCollinear;
}

std::int64_t IntegerProduct(std::int64_t a, std::int64_t b) {
    return a * b;
}

template <typename Multiply>
std::int32_t Segments(std::int64_t p1x, std::int64_t p1y, std::int64_t p2x, std::int64_t p2y,
                      std::int64_t q1x, std::int64_t q1y, std::int64_t q2x, std::int64_t q2y,
                      Multiply mul) {
    // The sides of Q's ends relative to line P, and of P's ends relative to line Q.
    const std::int64_t m = mul(q1x - p1x, p2y - p1y) - mul(q1y - p1y, p2x - p1x);
    const std::int64_t o = mul(q2x - p1x, p2y - p1y) - mul(q2y - p1y, p2x - p1x);
    // Two ends strictly on one side rule out a meeting. An end exactly on the line gives 0 and
    // passes, so a segment that ends in the middle of the other counts as crossing. Parallel
    // segments on different lines leave here or at the next test.
    if (SameStrictSign(m, o)) return kSegmentsApart;
    const std::int64_t t = mul(p1x - q1x, q2y - q1y) - mul(p1y - q1y, q2x - q1x);
    const std::int64_t w = mul(p2x - q1x, q2y - q1y) - mul(p2y - q1y, q2x - q1x);
    if (SameStrictSign(t, w)) return kSegmentsApart;

    const bool p1q1 = p1x == q1x && p1y == q1y;
    const bool p1q2 = p1x == q2x && p1y == q2y;
    const bool p2q1 = p2x == q1x && p2y == q1y;
    const bool p2q2 = p2x == q2x && p2y == q2y;
    // Different slopes: the side tests have already shown that the segments meet, so what remains
    // is whether they meet at a common end.
    if (mul(q2y - q1y, p2x - p1x) != mul(q2x - q1x, p2y - p1y)) {
        return p1q1 || p1q2 || p2q1 || p2q2 ? kSegmentsTouch : kSegmentsCross;
    }
    // Parallel, and so collinear: compare along x, or along y for a vertical P.
    const bool alongX = p2x - p1x != 0;
    const std::int64_t l = alongX ? p2x - p1x : p2y - p1y;
    const std::int64_t r = alongX ? q2x - q1x : q2y - q1y;
    // Sharing both starts or both ends, collinear segments overlap only when they run the same
    // way. From (0,0), segments to (10,0) and (5,0) touch; segments to (10,0) and (-5,0) merely
    // continue each other and count as apart.
    if (p1q1 || p2q2) return SameStrictSign(l, r) ? kSegmentsTouch : kSegmentsApart;
    // Here one segment's start is the other's end, so the overlap needs opposite directions.
    if (p1q2 || p2q1) return OppositeStrictSign(l, r) ? kSegmentsTouch : kSegmentsApart;
    const bool byX = p1x != p2x;
    const std::int64_t a1 = byX ? p1x : p1y;
    const std::int64_t a2 = byX ? p2x : p2y;
    const std::int64_t b1 = byX ? q1x : q1y;
    const std::int64_t b2 = byX ? q2x : q2y;
    // No end is shared at this point. The second end of P needs no test: if it alone lay inside Q,
    // an end of Q would lie inside P.
    if (StrictlyBetween(b1, a1, a2) || StrictlyBetween(b2, a1, a2) || StrictlyBetween(a1, b1, b2)) {
        return kSegmentsCross;
    }
    return kSegmentsApart;
}

// The point lies more than 3 outside the segment's box.
bool OutsideBox(std::int64_t px, std::int64_t py, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                std::int64_t y2) {
    return px < std::min(x1, x2) - 3 || px > std::max(x1, x2) + 3 || py < std::min(y1, y2) - 3 ||
           py > std::max(y1, y2) + 3;
}

}  // namespace

std::int32_t TurnSide(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                      std::int32_t cx, std::int32_t cy) {
    return Side(Pixel(ax), Pixel(ay), Pixel(bx), Pixel(by), Pixel(cx), Pixel(cy), IntegerProduct);
}

std::int32_t TurnDirection(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                           std::int32_t cx, std::int32_t cy) {
    // Collinear points are split further: when C lies on the same side of B as A, the path doubles
    // back and is degenerate. With A (0,0) and B (10,0), C (5,0) is degenerate and C (20,0) is
    // collinear.
    const std::int32_t side = TurnSide(ax, ay, bx, by, cx, cy);
    if (side != kTurnCollinear) return side;
    const std::int64_t vx = Pixel(ax) - Pixel(bx), vy = Pixel(ay) - Pixel(by);
    const std::int64_t ux = Pixel(cx) - Pixel(bx), uy = Pixel(cy) - Pixel(by);
    return SameStrictSign(ux, vx) || SameStrictSign(uy, vy) ? kTurnDegenerate : kTurnCollinear;
}

std::int32_t FixedTurnSide(Fixed ax, Fixed ay, Fixed bx, Fixed by, Fixed cx, Fixed cy) {
    return Side(ax, ay, bx, by, cx, cy, FixedMulWide);
}

std::int32_t SegmentsIntersect(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x,
                               std::int32_t p2y, std::int32_t q1x, std::int32_t q1y,
                               std::int32_t q2x, std::int32_t q2y) {
    return Segments(Pixel(p1x), Pixel(p1y), Pixel(p2x), Pixel(p2y), Pixel(q1x), Pixel(q1y),
                    Pixel(q2x), Pixel(q2y), IntegerProduct);
}

std::int32_t FixedSegmentsIntersect(Fixed p1x, Fixed p1y, Fixed p2x, Fixed p2y, Fixed q1x,
                                    Fixed q1y, Fixed q2x, Fixed q2y) {
    return Segments(p1x, p1y, p2x, p2y, q1x, q1y, q2x, q2y, FixedMulWide);
}

std::int32_t PointNearSegment(std::int32_t pxIn, std::int32_t pyIn, std::int32_t x1In,
                              std::int32_t y1In, std::int32_t x2In, std::int32_t y2In) {
    const std::int64_t px = Pixel(pxIn), py = Pixel(pyIn);
    const std::int64_t x1 = Pixel(x1In), y1 = Pixel(y1In), x2 = Pixel(x2In), y2 = Pixel(y2In);
    // After this test the point is at most 3 beyond the box, which bounds the looser limit of 5
    // used below.
    if (OutsideBox(px, py, x1, y1, x2, y2)) return 0;
    const std::int64_t dx = x1 - x2;
    const std::int64_t dy = y1 - y2;
    // Distances to the segment's line measured along a row and along a column.
    const auto horizontal = [&] { return Abs(px - (x1 - (y1 - py) * dx / dy)); };
    const auto vertical = [&] { return Abs(py - (y1 - (x1 - px) * dy / dx)); };
    const bool outsideX = (x1 < px && x2 < px) || (x1 > px && x2 > px);
    // Beyond the ends in x, only the distance along the row counts; past the end of a horizontal
    // segment the answer is therefore 0.
    if (outsideX) return dy != 0 && horizontal() <= 5;
    if (dx != 0 && vertical() <= 5) return 1;
    const bool withinY = std::min(y1, y2) <= py && py <= std::max(y1, y2);
    // Steep segments need the row distance. For (0,0)-(10,100) and the point (4,10), the line is
    // 30 away along the column but only 3 along the row. A segment of zero length fails both
    // tests.
    return withinY && dy != 0 && horizontal() <= 5;
}

std::int32_t PointNearSegmentCross(std::int32_t pxIn, std::int32_t pyIn, std::int32_t x1In,
                                   std::int32_t y1In, std::int32_t x2In, std::int32_t y2In) {
    const std::int64_t px = Pixel(pxIn), py = Pixel(pyIn);
    const std::int64_t x1 = Pixel(x1In), y1 = Pixel(y1In), x2 = Pixel(x2In), y2 = Pixel(y2In);
    if (OutsideBox(px, py, x1, y1, x2, y2)) return 0;
    std::int64_t dirX = x2 - x1, dirY = y2 - y1;
    std::int64_t offX = px - x1, offY = py - y1;
    // Halve everything until the direction fits in 8 bits, x first, then y.
    const auto halve = [&] {
        dirX >>= 1;
        dirY >>= 1;
        offX >>= 1;
        offY >>= 1;
    };
    while (Abs(dirX) > 255)
        halve();
    while (Abs(dirY) > 255)
        halve();
    return offX * dirY - dirX * offY < Abs(dirX) + Abs(dirY);
}

void FootOfPerpendicular(std::int32_t px, std::int32_t py, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, std::int32_t* outX, std::int32_t* outY) {
    // The two shortcuts also keep the division below valid: past them both coordinates differ, so
    // o is not 0.
    if (x1 == x2) {
        *outX = x1;
        *outY = py;
        return;
    }
    if (y1 == y2) {
        *outX = px;
        *outY = y1;
        return;
    }
    // The line is h*x + g*y + l = 0 and the perpendicular through the point is h*y - g*x = m; the
    // outputs are their intersection. For the line (0,0)-(10,10) and the point (10,0), h = 10, g =
    // -10, l = 0, m = 100 and o = 200, giving (5,5). The foot may lie beyond the two given points.
    const double h = static_cast<double>(y2) - y1;
    const double g = static_cast<double>(x1) - x2;
    const double l = static_cast<double>(y1) * x2 - static_cast<double>(y2) * x1;
    const double m = h * py - g * px;
    const double o = g * g + h * h;
    *outX = TruncateToInt32((-h * l - g * m) / o);
    *outY = TruncateToInt32((h * m - l * g) / o);
}

FixedPoint2 FixedOffsetToLine(Fixed pxF, Fixed pyF, Fixed x1F, Fixed y1F, Fixed x2F, Fixed y2F) {
    const double px = FixedToDouble(pxF), py = FixedToDouble(pyF);
    const double x1 = FixedToDouble(x1F), y1 = FixedToDouble(y1F);
    const double x2 = FixedToDouble(x2F), y2 = FixedToDouble(y2F);
    // Solves the same equations as FootOfPerpendicular but returns the step from the point to the
    // foot, so the point is subtracted. Equality is tested on the Fixed values, before any
    // conversion.
    if (x1F == x2F) return {DoubleToFixed(x1 - px), 0};
    if (y1F == y2F) return {0, DoubleToFixed(y1 - py)};
    const double h = y2 - y1;
    const double g = x1 - x2;
    const double l = y1 * x2 - y2 * x1;
    const double m = h * py - g * px;
    const double o = g * g + h * h;
    return {DoubleToFixed((-h * l - g * m) / o - px), DoubleToFixed((h * m - l * g) / o - py)};
}

std::int32_t MovedVertexKeepsConvex(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                    std::int32_t by, std::int32_t d2x, std::int32_t d2y,
                                    std::int32_t d1x, std::int32_t d1y, std::int32_t nx,
                                    std::int32_t ny) {
    // The turn at B without the new vertex sets the direction wanted; the three turns are those of
    // the path A, B, N, D1, D2. For A (0,0), B (10,0), D1 (10,10), D2 (0,10), N at (12,5) keeps
    // all three counter-clockwise, while N at (5,5) turns clockwise at N and is refused.
    const std::int32_t o = TurnDirection(ax, ay, bx, by, d1x, d1y);
    const std::int32_t turns[3] = {
        TurnDirection(ax, ay, bx, by, nx, ny),
        TurnDirection(bx, by, nx, ny, d1x, d1y),
        TurnDirection(nx, ny, d1x, d1y, d2x, d2y),
    };
    // Without a usable direction at B, the new vertex only has to avoid a degenerate turn there.
    if (o == kTurnDegenerate) return turns[0] != kTurnDegenerate;
    const std::int32_t wanted = o == kTurnCounterClockwise ? kTurnCounterClockwise : kTurnClockwise;
    return std::all_of(std::begin(turns), std::end(turns),
                       [&](std::int32_t t) { return t == wanted || t == kTurnCollinear; });
}

std::int32_t MovedEdgeKeepsConvex(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x,
                                  std::int32_t p2y, std::int32_t p3x, std::int32_t p3y,
                                  std::int32_t p4x, std::int32_t p4y, std::int32_t p5x,
                                  std::int32_t p5y, std::int32_t p6x, std::int32_t p6y) {
    struct Point {
        std::int32_t x, y;
    };
    const Point p1{p1x, p1y}, p2{p2x, p2y}, p3{p3x, p3y}, p4{p4x, p4y}, p5{p5x, p5y}, p6{p6x, p6y};
    // A group passes when its three turns all go one way (collinear counts as either).
    const auto passes = [](const Point(&tests)[3][3]) {
        bool allCounter = true, allClockwise = true;
        for (const auto& t : tests) {
            // TurnSide is used instead of TurnDirection, so a path that doubles back counts as
            // collinear and passes. Coinciding neighbours are degenerate and fail both directions.
            const std::int32_t side = TurnSide(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y);
            allCounter = allCounter && (side == kTurnCounterClockwise || side == kTurnCollinear);
            allClockwise = allClockwise && (side == kTurnClockwise || side == kTurnCollinear);
        }
        return allCounter || allClockwise;
    };
    const Point group1[3][3] = {{p4, p2, p1}, {p4, p5, p2}, {p4, p6, p2}};
    const Point group2[3][3] = {{p6, p1, p2}, {p6, p5, p2}, {p6, p5, p4}};
    const Point group3[3][3] = {{p5, p2, p6}, {p5, p4, p6}, {p5, p4, p3}};
    // The groups are judged separately; they need not agree on a direction.
    return passes(group1) && passes(group2) && passes(group3);
}

namespace {

struct Extremes {
    std::int32_t lowY = 0, highY = 0, lowX = 0, highX = 0;
};

// Gives indices, not coordinates. The search starts from point 0, so there must be at least one
// point, and the strict comparisons keep the earlier index on a tie.
Extremes FindExtremes(const FixedPoint2* p, std::int32_t count) {
    Extremes e;
    for (std::int32_t i = 1; i < count; ++i) {
        if (FixedCompare(p[i].y, p[e.lowY].y) < 0) e.lowY = i;
        if (FixedCompare(p[i].y, p[e.highY].y) > 0) e.highY = i;
        if (FixedCompare(p[i].x, p[e.lowX].x) < 0) e.lowX = i;
        if (FixedCompare(p[i].x, p[e.highX].x) > 0) e.highX = i;
    }
    return e;
}

// The winding from the extreme points, or -1 when they are too few to decide (the caller then
// drops the lowest point and looks again).
std::int32_t WindingOfExtremes(const Extremes& e) {
    // Two points at opposite corners supply all four extremes, which says nothing about the
    // winding.
    if ((e.lowX == e.lowY && e.highX == e.highY) || (e.highX == e.lowY && e.highY == e.lowX)) {
        return -1;
    }
    std::int32_t order[4];
    std::int32_t n = 0;
    // Going lowest x, lowest y, highest x, highest y runs round the outline in one fixed
    // direction; a point that serves as two neighbouring extremes is entered once.
    for (std::int32_t index : {e.lowX, e.lowY, e.highX, e.highY}) {
        if (n == 0 || order[n - 1] != index) order[n++] = index;
    }
    if (n < 3) return -1;
    const std::int32_t i0 = order[0], i1 = order[1], i2 = order[2];
    // True when i0 lies between i1 and i2 going round the indices, which means they run against
    // the fixed direction. Order 0, 1, 2 gives false, counter-clockwise; order 0, 3, 2 wraps and
    // gives true, clockwise.
    const bool inside = i1 <= i2 ? (i1 < i0 && i0 < i2) : (i0 > i1 || i0 < i2);
    return inside ? kTurnClockwise : kTurnCounterClockwise;
}

}  // namespace

std::int32_t FixedPolygonOrientation(const K_Array* points) {
    if (points->ElementSize() != static_cast<std::int32_t>(sizeof(FixedPoint2))) return -1;
    // A working copy, because undecided rounds delete points and the caller's array must stay as
    // it is.
    K_Array* work = NewArray(0, sizeof(FixedPoint2), 8);
    if (!work) return -1;
    std::int32_t result = -1;
    if (points->CopyTo(work) == kArrayOk) {
        for (;;) {
            // The count and data are fetched again in each round, since the previous one deleted
            // an element.
            const std::int32_t count = work->Count();
            const auto* p = static_cast<const FixedPoint2*>(work->Data());
            if (count < 3) break;
            if (count == 3) {
                // Three points are decided by their turn alone, so the result can also be
                // collinear or degenerate.
                result = FixedTurnSide(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            }
            const Extremes e = FindExtremes(p, count);
            result = WindingOfExtremes(e);
            if (result >= 0) break;
            work->Delete(e.lowY);  // degenerate extremes: drop the lowest point, look again
        }
    }
    // Reached whether or not the copy succeeded, so the working array is released in both cases.
    work->Destroy();
    return result;
}
