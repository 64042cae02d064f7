// Windings (convex polygons) and their clipping and splitting by planes.
#pragma once

#include <cstdint>

#include "compilers/qbsp/compile_records.h"

// A square on the plane far larger than any map (sides of 16384 units), or null after
// "BaseWindingForPlane: no axis found" for a normal without a usable component.
Winding* BaseWindingForPlane(const BrushPlane& plane);

// Keeps the part of `winding` on the plane's front side.  The input is consumed: it comes back
// unchanged, or is freed and replaced by the clipped part, or is freed and null comes back
// when nothing is in front.  With `keepOn`, a winding lying on the plane comes back unchanged.
Winding* ClipWinding(Winding* winding, const BrushPlane& plane, bool keepOn);

// Splits `winding` into its front and back parts.  A part may be `winding` itself (when it lies
// entirely on one side) or null; `winding` stays with the caller.
void SplitWindingByPlane(Winding* winding, const BrushPlane& plane, Winding** front,
                         Winding** back);

// ---- Shared by everything that cuts point lists by a plane -----------------------------------

// The signed distance of each point from the plane and its side (on within kOnEpsilon); the
// entries at `count` repeat the first point's, so that point i + 1 can always be read.
// `counts` receives the number of front, back and on points.
void ClassifyPoints(const float (*points)[3], std::int32_t count, const BrushPlane& plane,
                    double* dists, std::int32_t* sides, std::int32_t counts[3]);

// The point where the segment p1-p2 crosses the plane: on an axis where the normal's component
// is exactly 1 or -1 it is the plane's distance (or its negation), elsewhere interpolated.
void PlaneCrossing(const float* p1, const float* p2, double d1, double d2, const BrushPlane& plane,
                   float* out);

// Walks the points of a polygon cut by `plane`, classified by ClassifyPoints: hands each point
// of the front part to `toFront` and each point of the back part to `toBack`, in order; points
// on the plane and crossing points go to both.
template <typename ToFront, typename ToBack>
void CutPointsByPlane(const float (*points)[3], std::int32_t count, const double* dists,
                      const std::int32_t* sides, const BrushPlane& plane, ToFront toFront,
                      ToBack toBack) {
    for (std::int32_t i = 0; i < count; ++i) {
        const float* p1 = points[i];
        if (sides[i] == kSideOn) {
            toFront(p1);
            toBack(p1);
            continue;
        }
        if (sides[i] == kSideFront) {
            toFront(p1);
        } else {
            toBack(p1);
        }
        if (sides[i + 1] == kSideOn || sides[i + 1] == sides[i]) continue;
        Vec3 mid;
        PlaneCrossing(p1, points[(i + 1) % count], dists[i], dists[i + 1], plane, mid);
        toFront(mid);
        toBack(mid);
    }
}

// The plane facing the other way.
BrushPlane ReversedPlane(const BrushPlane& plane);
