// The BSP compiler's plane table.
#include "compilers/qbsp/plane_table.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "compilers/common/compiler_report.h"

BrushPlane gBrushPlanes[kMaxMapPlanes];
std::int32_t gNumBrushPlanes = 0;

namespace {

// Entries match within this distance, and the lookup reads every bucket this far around a plane's
// distance (twice the tolerance, so that rounding of the bounds can never hide a match).
constexpr double kDistanceTolerance = 0.01;
constexpr double kBucketReach = 2 * kDistanceTolerance;

// The table's entries by the whole part of their distance, each bucket in table order.  An entry
// whose distance is not a number matches nothing and is left out.
std::unordered_map<std::int64_t, std::vector<std::int32_t>> gPlanesByDistance;
bool gFrozen = false;

std::int64_t DistanceBucket(double dist) {
    // Far beyond any map every distance shares the end buckets, which stays right, only slower.
    constexpr double kLimit = 1e15;
    if (dist < -kLimit) dist = -kLimit;
    if (dist > kLimit) dist = kLimit;
    return static_cast<std::int64_t>(std::floor(dist));
}

// The normals agree within a dot product of 0.99999; a normal a little short of unit length (a
// bevel's, from an edge nearly square to an axis, may be 0.999993 long) has a dot product with
// itself below that, so such normals are compared by the angle between them.  Otherwise a plane
// would not find its own entry and each lookup would add it again.
bool SameNormal(const float* a, const float* b) {
    const double dot = DotProduct(a, b);
    if (dot > 0.99999) return true;
    return dot > 0.99999 * VectorLength(a) * VectorLength(b);
}

bool SamePlaneEntry(const BrushPlane& entry, const BrushPlane& canonical) {
    return std::fabs(static_cast<double>(entry.dist) - canonical.dist) < kDistanceTolerance &&
           SameNormal(entry.normal, canonical.normal);
}

// Whether every one of the `count` points lies on `entry` (within kOnEpsilon).
bool HoldsPoints(const BrushPlane& entry, const float (*points)[3], std::int32_t count) {
    for (std::int32_t k = 0; k < count; ++k) {
        const double d = DotProduct(points[k], entry.normal) - entry.dist;
        if (!(d >= -kOnEpsilon && d <= kOnEpsilon)) return false;
    }
    return true;
}

// The first entry of the table that matches `canonical` and holds the `count` points, or -1:
// the lowest number among the first such entries of the buckets that can hold one.
std::int32_t LookUpPlane(const BrushPlane& canonical, const float (*points)[3],
                         std::int32_t count) {
    const double dist = canonical.dist;
    if (std::isnan(dist)) return -1;
    std::int32_t found = -1;
    const std::int64_t last = DistanceBucket(dist + kBucketReach);
    for (std::int64_t bucket = DistanceBucket(dist - kBucketReach); bucket <= last; ++bucket) {
        auto entries = gPlanesByDistance.find(bucket);
        if (entries == gPlanesByDistance.end()) continue;
        for (std::int32_t k : entries->second) {
            if (found >= 0 && k > found) break;
            if (SamePlaneEntry(gBrushPlanes[k], canonical) &&
                HoldsPoints(gBrushPlanes[k], points, count)) {
                found = k;
                break;
            }
        }
    }
    return found;
}

// The type of a non-axial normal: the axis of its largest component, first one on ties.
std::int32_t DominantAxisType(const float* normal) {
    double ax = std::fabs(normal[0]);
    double ay = std::fabs(normal[1]);
    double az = std::fabs(normal[2]);
    if (ax >= ay && ax >= az) return 3;
    if (ay >= ax && ay >= az) return 4;
    return 5;
}

}  // namespace

void ResetBrushPlanes() {
    gNumBrushPlanes = 0;
    gPlanesByDistance.clear();
    gFrozen = false;
}

void FreezeBrushPlanes(bool frozen) {
    gFrozen = frozen;
}

std::int32_t PlaneTypeForNormal(const float* normal) {
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        if (normal[axis] == 1.0f) return axis;
    }
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        if (normal[axis] == -1.0f) {
            CompilerError("PlaneTypeForNormal: not a canonical vector");
            break;
        }
    }
    return DominantAxisType(normal);
}

void CanonicalizePlane(BrushPlane* plane) {
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        if (plane->normal[axis] == -1.0f) {
            plane->normal[axis] = 1.0f;
            plane->dist = -plane->dist;
        }
    }
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        if (plane->normal[axis] == 1.0f) {
            plane->type = axis;
            return;
        }
    }
    plane->type = DominantAxisType(plane->normal);
    if (plane->normal[plane->type - 3] < 0) {
        VectorNegate(plane->normal);
        plane->dist = -plane->dist;
    }
}

std::int32_t FindPlane(const BrushPlane& plane, std::int32_t* side) {
    return FindPlaneOfPoints(plane, nullptr, 0, side);
}

std::int32_t FindPlaneOfPoints(const BrushPlane& plane, const float (*points)[3],
                               std::int32_t count, std::int32_t* side) {
    double length = VectorLength(plane.normal);
    if (length < 0.99999 || length > 1.00001) CompilerError("FindPlane: normalization error");
    BrushPlane canonical = plane;
    CanonicalizePlane(&canonical);
    *side = DotProduct(plane.normal, canonical.normal) > 0 ? 0 : 1;
    std::int32_t found = LookUpPlane(canonical, points, count);
    if (found >= 0) return found;
    if (gFrozen) {
        CompilerStop("FindPlane: plane missing from the frozen table");
        return 0;
    }
    if (gNumBrushPlanes == kMaxMapPlanes) {
        CompilerStop("numbrushplanes == MAX_MAP_PLANES");
        return 0;
    }
    gBrushPlanes[gNumBrushPlanes] = canonical;
    if (!std::isnan(canonical.dist))
        gPlanesByDistance[DistanceBucket(canonical.dist)].push_back(gNumBrushPlanes);
    return gNumBrushPlanes++;
}
