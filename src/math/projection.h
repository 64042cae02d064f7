// The projection of a polygon onto the coordinate plane across which its normal has its largest
// component, for the covering tests of surfaces and surface features.
//
// Plane codes name the axis left out: 1 keeps (y, z), 2 keeps (z, x), 3 keeps (x, y).  The world
// model passes a face's 16-bit world normal, its list of 16-bit vertex indices and the object's
// world vertices; related polygons reuse the code chosen for the first.
#pragma once

#include <cstdint>

#include "math/fixed_vector.h"

class K_Array;

enum DominantPlane : std::int16_t {
    kPlaneChoose = 0,  // passed in: choose from the normal
    kPlaneYZ = 1,
    kPlaneZX = 2,
    kPlaneXY = 3,
};

// 1 when |nx| is the largest magnitude, else 2 when |ny| is, else 3 (ties go to the lower code).
std::int16_t DominantPlaneOf(std::int16_t nx, std::int16_t ny, std::int16_t nz);

// The point's two coordinates kept by the plane code (a code outside 1..3 keeps (x, y)).
FixedPoint2 ProjectToPlane(const FixedVector3& point, std::int16_t plane);

// Appends the polygon's vertices in 2-D to `points` (a K_Array of FixedPoint2), in index order.
// `vertexIndices` is a K_Array of 16-bit indices into `worldVertices` (a K_Array of
// FixedVector3); both are locked during the walk.  *plane is chosen from the normal when it is
// not 1, 2 or 3, and written back.  Returns 0, -2 for an index outside the vertex list (the
// points appended before it stay), or the points array's append result.
std::int32_t ProjectPolygonToDominantPlane(K_Array* worldVertices, K_Array* vertexIndices,
                                           const std::int16_t normal[3], K_Array* points,
                                           std::int16_t* plane);
