/*
 * Flattens a polygon's 3-D vertices to 2-D by dropping the axis along which its normal is largest,
 * so the flat shape keeps as much area as possible. The walk settles one plane code first, then
 * sends each indexed vertex through the same point projection. The results go onto the end of the
 * caller's array.
 */
#include "math/projection.h"

#include <cstdlib>

#include "core/array.h"

std::int16_t DominantPlaneOf(std::int16_t nx, std::int16_t ny, std::int16_t nz) {
    // Widened to 32 bits first, because the magnitude of -32768 does not fit in 16.
    const std::int32_t x = std::abs(std::int32_t{nx});
    const std::int32_t y = std::abs(std::int32_t{ny});
    const std::int32_t z = std::abs(std::int32_t{nz});
    if (x >= y && x >= z) return kPlaneYZ;
    if (y >= x && y >= z) return kPlaneZX;
    return kPlaneXY;
}

FixedPoint2 ProjectToPlane(const FixedVector3& point, std::int16_t plane) {
    switch (plane) {
        case kPlaneYZ:
            return {point.y, point.z};
        case kPlaneZX:
            // (z, x) rather than (x, z) keeps the axes in cyclic order, so the winding follows the
            // sign of the dropped normal component.
            return {point.z, point.x};
        default:
            return {point.x, point.y};
    }
}

std::int32_t ProjectPolygonToDominantPlane(K_Array* worldVertices, K_Array* vertexIndices,
                                           const std::int16_t normal[3], K_Array* points,
                                           std::int16_t* plane) {
    if (*plane < kPlaneYZ || *plane > kPlaneXY) {
        *plane = DominantPlaneOf(normal[0], normal[1], normal[2]);
    }
    if (worldVertices->ElementSize() != static_cast<std::int32_t>(sizeof(FixedVector3)) ||
        vertexIndices->ElementSize() != 2) {
        return kArrayBadIndex;
    }
    const auto* vertices = static_cast<const FixedVector3*>(worldVertices->Lock());
    const auto* indices = static_cast<const std::uint16_t*>(vertexIndices->Lock());
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < vertexIndices->Count(); ++i) {
        if (indices[i] >= worldVertices->Count()) {
            result = kArrayBadIndex;
            break;
        }
        const FixedPoint2 p = ProjectToPlane(vertices[indices[i]], *plane);
        const std::int32_t appended = points->Append(&p);
        if (appended < 0) {
            result = appended;
            break;
        }
    }
    // Failures inside the loop break to here, so both locks are released.
    vertexIndices->Unlock();
    worldVertices->Unlock();
    return result;
}
