// The vis compiler's windings: convex polygons of at most 64 points, those read from the portal
// file kept for the whole run, the others made and freed as the flow clips them.
#pragma once

#include <cstdint>

constexpr std::int32_t kMaxVisWindingPoints = 64;

struct VisPlane {
    float normal[3];
    float dist;
};

struct VisWinding {
    std::int32_t fromFile;  // set on the portal file's windings, which are never freed
    std::int32_t numPoints;
    float points[kMaxVisWindingPoints][3];
};

// The flow's innermost arithmetic, inline: the same double-precision sums as the compilers'
// vector routines, without a call per product.
inline double VisDot(const float* a, const float* b) {
    return static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
           static_cast<double>(a[2]) * b[2];
}
inline double VisPlaneDistance(const float* point, const VisPlane& plane) {
    return VisDot(point, plane.normal) - plane.dist;
}

// A zeroed winding for `count` points; more than 64 stops the run ("NewWindingVis: %i points")
// and gives null.
VisWinding* NewWindingVis(std::int32_t count);
// A copy whose from-file flag is clear.
VisWinding* CopyWindingVis(const VisWinding* winding);
// Frees the winding unless it came from the portal file.
void FreeWindingVis(VisWinding* winding);
// The part of `winding` in front of the plane (within 0.1 counts as on it).  The winding itself
// is given back when nothing is cut off, or, with `keepOn`, when it lies in the plane; null
// when nothing is left.  The winding is freed when the result is another one or none.
VisWinding* ClipWindingVis(VisWinding* winding, const VisPlane& plane, bool keepOn);
// The plane of the winding's first three points.
void WindingPlaneVis(const VisWinding* winding, VisPlane* plane);
