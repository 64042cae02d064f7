// SliceMapper: the geometry of a slice drawn in the tumble view.  The view shows the edited
// object turned by three angles; a slice line is drawn in that turned view plane, whose
// horizontal and vertical coordinates stand for the turned frame's x and z (y, the depth, is 0).
// The mapper carries points between the view plane as drawn (the object's scale and shear
// applied) and as a slice stores them (scale and shear removed), and turns a drawn line into the
// plane that holds it, seen edge-on.  Portable.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/transform.h"

// The directions of SliceMapper::Map.
enum SliceMapDirection : std::int32_t {
    kSliceApplyShape = 0,   // stored point to drawn point: scale and shear applied
    kSliceRemoveShape = 1,  // drawn point to stored point: scale and shear removed
};

// A cross term beyond this is halved (with the normal) until it fits a 16.16 distance.
inline constexpr double kSliceDistanceLimit = 32767.0;

class SliceMapper {
public:
    // `angles`: the view's three rotation angles in radians (a0, a1, a2); `shape`: the edited
    // object's transform, of which only the scale and shear count (null: neither).
    SliceMapper(const FixedVector3& angles, const K_Transform* shape);

    // Maps one point in place.
    void Map(std::int32_t direction, FixedPoint2* point) const;
    // The plane through the line from a to b.  With `swap` the two points change places first
    // (the caller's points too), which reverses the plane.  Both points are mapped in place with
    // kSliceRemoveShape.  The normal (a, b, c) is not normalised; normal and distance are halved
    // together while the distance would exceed kSliceDistanceLimit.
    void PlaneFromLine(bool swap, FixedPoint2* a, FixedPoint2* b, Fixed plane[4]) const;

    const K_Transform& Rotation() const { return rotation_; }

private:
    K_Transform rotation_;
    K_Transform shape_;
};
