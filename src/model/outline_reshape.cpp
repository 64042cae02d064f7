/*
 * Edits outline points in place, measuring from the origin. One function moves a point, carries
 * the others along as the kind demands and then settles the winding, so callers must continue with
 * the index it returns. The other changes one point's distance from the origin and leaves the
 * winding alone.
 */
#include "model/outline_reshape.h"

#include <cmath>
#include <utility>

#include "core/array.h"
#include "math/angles.h"
#include "math/plane_geometry.h"

namespace {

FixedPoint2* PointAt(K_Array* outline, std::int32_t i) {
    return static_cast<FixedPoint2*>(outline->ElementAt(i));
}

void Shift(FixedPoint2* point, Fixed dx, Fixed dy) {
    *point = {FixedAdd(point->x, dx), FixedAdd(point->y, dy)};
}

}  // namespace

std::int32_t ReshapeOutlineKeepingKind(K_Array* outline, std::int32_t kind, FixedPoint2 d,
                                       std::int32_t i, bool swapNeighbours) {
    const std::int32_t n = outline ? outline->Count() : 0;
    if (i < 0 || i >= n) return i;
    if (kind == 2) {
        // Both neighbours wrap round: with n = 4, point 3 has next 0 and previous 2.
        std::int32_t next = i + 1 < n ? i + 1 : 0;
        std::int32_t previous = i > 0 ? i - 1 : n - 1;
        if (swapNeighbours) std::swap(next, previous);
        Shift(PointAt(outline, i), d.x, d.y);
        Shift(PointAt(outline, next), 0, d.y);
        Shift(PointAt(outline, previous), d.x, 0);
    } else if (kind == 3) {
        // A copy, since the rebuild below overwrites the array holding this point.
        FixedPoint2 through = *PointAt(outline, i);
        Shift(&through, d.x, d.y);
        MakeFixedCirclePoints(outline, 0, 0, through.x, through.y, n);
        i = 0;
    }
    if (FixedPolygonOrientation(outline) == 0) {
        outline->Reverse();
        // Reversing sends index i to n - 1 - i: of four points, 1 becomes 2.
        i = n - i - 1;
    }
    return i;
}

// With a = (4, 0), b = (0, 4) and d = (1, 2), the middle (2, 2) moves to (3, 4), the radius is 5
// and a becomes (5, 0).
void PutOnMovedEdgeRadius(K_Array* outline, std::int32_t i, FixedPoint2 d) {
    const std::int32_t n = outline ? outline->Count() : 0;
    if (i < 0 || i >= n) return;
    FixedPoint2* a = PointAt(outline, i);
    const FixedPoint2 b = *PointAt(outline, i + 1 < n ? i + 1 : 0);
    FixedPoint2 middle{FixedAdd(b.x, FixedShift(FixedSub(a->x, b.x), -1)),
                       FixedAdd(b.y, FixedShift(FixedSub(a->y, b.y), -1))};
    Shift(&middle, d.x, d.y);
    const double mx = FixedToDouble(middle.x);
    const double my = FixedToDouble(middle.y);
    const double radius = std::sqrt(mx * mx + my * my);
    const double angle =
        (a->x == 0 && a->y == 0) ? 0.0 : std::atan2(FixedToDouble(a->y), FixedToDouble(a->x));
    *a = {DoubleToFixed(radius * std::cos(angle)), DoubleToFixed(radius * std::sin(angle))};
}
