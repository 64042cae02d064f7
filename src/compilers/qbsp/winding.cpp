// Windings and their clipping and splitting.
#include "compilers/qbsp/winding.h"

#include <algorithm>
#include <cmath>

#include "compilers/common/compiler_report.h"

namespace {

// Appends a point unless the winding is full; the first overflow of a clip is reported.
void AppendPoint(Winding* winding, const float* point, bool* overflowReported) {
    // The count can stop at maxpoints with points still to come; those are dropped, and the
    // winding keeps what it has so far.
    if (winding->numpoints >= winding->maxpoints) {
        if (!*overflowReported) {
            *overflowReported = true;
            CompilerError("ClipWinding: points exceeded estimate");
        }
        return;
    }
    VectorCopy(point, winding->points[winding->numpoints++]);
}

// Room for the pieces of a cut winding: every cut adds at most a few points.
std::int32_t CutRoom(const Winding* winding) {
    // A straight cut through a convex polygon drops at least one point from a part and adds two
    // crossings, so a part gains at most one: a square leaves at most 5 points, and gets room for
    // 8.
    return std::min(winding->numpoints + 4, kMaxWindingPoints);
}

// The axis of a normal whose other two components are exactly zero, else -1.
std::int32_t ExactAxis(const float* normal) {
    // The comparisons are exact, so a nearly axial normal takes the full dot product. An all-zero
    // normal yields axis 0, where the scale 0 gives the same distances as the dot product.
    if (normal[1] == 0 && normal[2] == 0) return 0;
    if (normal[0] == 0 && normal[2] == 0) return 1;
    if (normal[0] == 0 && normal[1] == 0) return 2;
    return -1;
}

}  // namespace

void ClassifyPoints(const float (*points)[3], std::int32_t count, const BrushPlane& plane,
                    double* dists, std::int32_t* sides, std::int32_t counts[3]) {
    // Both output arrays need count + 1 entries, because the wrapped copy of the first point is
    // written at index count.
    counts[kSideFront] = counts[kSideBack] = counts[kSideOn] = 0;
    auto classify = [&](std::int32_t i, double d) {
        dists[i] = d;
        // The limits are strict: a distance of exactly kOnEpsilon, or one that is not a number,
        // counts as on.
        sides[i] = d > kOnEpsilon ? kSideFront : d < -kOnEpsilon ? kSideBack : kSideOn;
        ++counts[sides[i]];
    };
    const std::int32_t axis = ExactAxis(plane.normal);
    if (axis >= 0) {
        // The other two products of the dot product are zeros, which change no sum but a zero's
        // sign, and a point at distance zero is on the plane, whatever the sign.
        const double scale = plane.normal[axis];
        for (std::int32_t i = 0; i < count; ++i)
            classify(i, static_cast<double>(points[i][axis]) * scale - plane.dist);
    } else {
        for (std::int32_t i = 0; i < count; ++i)
            classify(i, DotProduct(points[i], plane.normal) - plane.dist);
    }
    dists[count] = count > 0 ? dists[0] : 0;
    sides[count] = count > 0 ? sides[0] : kSideOn;
}

void PlaneCrossing(const float* p1, const float* p2, double d1, double d2, const BrushPlane& plane,
                   float* out) {
    // CutPointsByPlane calls this with d1 and d2 on opposite sides, so the divisor is not zero.
    // With d1 = 3 and d2 = -1, t is 0.75, three quarters of the way to p2.
    double t = d1 / (d1 - d2);
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        // Taking the coordinate from the plane keeps interpolation rounding out of it, so
        // crossings of an axial plane lie exactly on it.
        if (plane.normal[axis] == 1.0f) {
            out[axis] = plane.dist;
        } else if (plane.normal[axis] == -1.0f) {
            out[axis] = -plane.dist;
        } else {
            out[axis] =
                static_cast<float>(p1[axis] + t * (static_cast<double>(p2[axis]) - p1[axis]));
        }
    }
}

BrushPlane ReversedPlane(const BrushPlane& plane) {
    BrushPlane reversed = plane;
    // Normal and distance must change sign together: a point at distance 5 is then at -5, on the
    // same plane.
    VectorNegate(reversed.normal);
    reversed.dist = -plane.dist;
    return reversed;
}

Winding* BaseWindingForPlane(const BrushPlane& plane) {
    // The strict comparison gives ties to the lower axis; a zero normal leaves -1.
    std::int32_t axis = -1;
    double largest = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        double magnitude = std::fabs(plane.normal[k]);
        if (magnitude > largest) {
            largest = magnitude;
            axis = k;
        }
    }
    if (axis < 0) {
        CompilerError("BaseWindingForPlane: no axis found");
        return nullptr;
    }
    // Z serves as up unless it is the normal's largest component, so up cannot be parallel to the
    // normal and does not vanish in the projection below.
    Vec3 up = {0, 0, 0};
    if (axis == 2) {
        up[0] = 1;
    } else {
        up[2] = 1;
    }
    // Subtracting the part along the normal lays up in the plane; this relies on a normal of unit
    // length.
    VectorAddScaled(up, -DotProduct(up, plane.normal), plane.normal, up);
    VectorNormalize(up);
    Vec3 origin;
    Vec3 right;
    VectorScale(plane.normal, plane.dist, origin);
    CrossProduct(up, plane.normal, right);
    VectorScale(up, 8192, up);
    VectorScale(right, 8192, right);

    Winding* winding = NewWinding(4);
    winding->numpoints = 4;
    for (std::int32_t k = 0; k < 3; ++k) {
        double o = origin[k];
        // Successive corners change one sign at a time, which traces the outline without crossing
        // it. For normal (0, 0, 1) and distance 64 the corners are at x and y of plus or minus
        // 8192, z 64.
        winding->points[0][k] = static_cast<float>(o - right[k] + up[k]);
        winding->points[1][k] = static_cast<float>(o + right[k] + up[k]);
        winding->points[2][k] = static_cast<float>(o + right[k] - up[k]);
        winding->points[3][k] = static_cast<float>(o - right[k] - up[k]);
    }
    return winding;
}

Winding* ClipWinding(Winding* winding, const BrushPlane& plane, bool keepOn) {
    if (!winding) return nullptr;
    double dists[kMaxWindingPoints + 1];
    std::int32_t sides[kMaxWindingPoints + 1];
    std::int32_t counts[3];
    ClassifyPoints(winding->points, winding->numpoints, plane, dists, sides, counts);

    // This test must come first, since a winding wholly on the plane also has no front points and
    // would be freed below.
    if (keepOn && counts[kSideFront] == 0 && counts[kSideBack] == 0) return winding;
    if (counts[kSideFront] == 0) {
        ReleaseWinding(winding);
        return nullptr;
    }
    if (counts[kSideBack] == 0) return winding;

    Winding* clipped = NewWinding(CutRoom(winding));
    bool overflowReported = false;
    CutPointsByPlane(
        winding->points, winding->numpoints, dists, sides, plane,
        [&](const float* point) { AppendPoint(clipped, point, &overflowReported); },
        [](const float*) {});
    // The walk reads the old points, so they are freed after it.
    ReleaseWinding(winding);
    return clipped;
}

void SplitWindingByPlane(Winding* winding, const BrushPlane& plane, Winding** front,
                         Winding** back) {
    *front = *back = nullptr;
    if (!winding) return;
    double dists[kMaxWindingPoints + 1];
    std::int32_t sides[kMaxWindingPoints + 1];
    std::int32_t counts[3];
    ClassifyPoints(winding->points, winding->numpoints, plane, dists, sides, counts);

    // A winding lying on the plane has no front points either, so it goes to the back.
    if (counts[kSideFront] == 0) {
        *back = winding;
        return;
    }
    if (counts[kSideBack] == 0) {
        *front = winding;
        return;
    }
    Winding* f = NewWinding(CutRoom(winding));
    Winding* b = NewWinding(CutRoom(winding));
    // Both parts share the flag, so one split reports an overflow once at most.
    bool overflowReported = false;
    CutPointsByPlane(
        winding->points, winding->numpoints, dists, sides, plane,
        [&](const float* point) { AppendPoint(f, point, &overflowReported); },
        [&](const float* point) { AppendPoint(b, point, &overflowReported); });
    *front = f;
    *back = b;
}
