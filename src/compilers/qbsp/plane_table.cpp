// The BSP compiler's plane table.
#include "compilers/qbsp/plane_table.h"

#include <cmath>

#include "compilers/common/compiler_report.h"

BrushPlane gBrushPlanes[kMaxMapPlanes];
std::int32_t gNumBrushPlanes = 0;

namespace {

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
    double length = VectorLength(plane.normal);
    if (length < 0.99999 || length > 1.00001) CompilerError("FindPlane: normalization error");
    BrushPlane canonical = plane;
    CanonicalizePlane(&canonical);
    *side = DotProduct(plane.normal, canonical.normal) > 0 ? 0 : 1;
    for (std::int32_t k = 0; k < gNumBrushPlanes; ++k) {
        const BrushPlane& entry = gBrushPlanes[k];
        if (DotProduct(entry.normal, canonical.normal) > 0.99999 &&
            std::fabs(static_cast<double>(entry.dist) - canonical.dist) < 0.01)
            return k;
    }
    if (gNumBrushPlanes == kMaxMapPlanes) {
        CompilerStop("numbrushplanes == MAX_MAP_PLANES");
        return 0;
    }
    gBrushPlanes[gNumBrushPlanes] = canonical;
    return gNumBrushPlanes++;
}
