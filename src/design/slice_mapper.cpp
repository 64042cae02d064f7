/*
 * Converts between points drawn in the turned view and points as a slice stores them, and makes a
 * plane from a drawn line. The constructor fixes the view's rotation and the object's scale and
 * shear; Map and PlaneFromLine only read them.
 */
#include "design/slice_mapper.h"

#include <cmath>
#include <utility>

SliceMapper::SliceMapper(const FixedVector3& angles, const K_Transform* shape) {
    rotation_.Init();
    // The order the view composes its turn in: about y by a2, then x by a1, then z by a0.
    const FixedVector3 origin{};
    rotation_.RotateAbout(FixedVector3{0, angles.z, 0}, origin);
    rotation_.RotateAbout(FixedVector3{angles.y, 0, 0}, origin);
    rotation_.RotateAbout(FixedVector3{0, 0, angles.x}, origin);
    shape_.Init();
    if (shape) {
        shape_.StoreScale(shape->LoadScale());
        shape_.StoreShear(shape->LoadShear());
    }
}

void SliceMapper::Map(std::int32_t direction, FixedPoint2* point) const {
    FixedVector3 q{point->x, 0, point->y};
    // Scale and shear act along the object's own axes, so the point is turned into that frame and
    // back again.
    q = rotation_.WorldToLocal(q);
    q = direction == kSliceRemoveShape ? shape_.WorldToLocal(q) : shape_.LocalToWorld(q);
    q = rotation_.LocalToWorld(q);
    *point = FixedPoint2{q.x, q.z};
}

void SliceMapper::PlaneFromLine(bool swap, FixedPoint2* a, FixedPoint2* b, Fixed plane[4]) const {
    if (swap) std::swap(*a, *b);
    Map(kSliceRemoveShape, a);
    Map(kSliceRemoveShape, b);
    // Perpendicular to the line, so that normal · p + d = 0 on it. For a = (0, 1) and b = (1, 1)
    // the normal is (0, 0, 1) and d is -1.
    FixedVector3 normal{a->y - b->y, 0, b->x - a->x};
    // The cross term in real numbers: the 16.16 product would overflow.
    double d =
        FixedToDouble(a->x) * FixedToDouble(b->y) - FixedToDouble(a->y) * FixedToDouble(b->x);
    // A d of 100000 is halved twice, to 25000, and the normal is quartered with it, which leaves
    // the plane where it was.
    while (std::fabs(d) > kSliceDistanceLimit) {
        if (normal.x != 0) normal.x = FixedShift(normal.x, -1);
        if (normal.z != 0) normal.z = FixedShift(normal.z, -1);
        d /= 2.0;
    }
    const FixedVector3 turned = rotation_.WorldToLocal(normal);
    plane[0] = turned.x;
    plane[1] = turned.y;
    plane[2] = turned.z;
    plane[3] = static_cast<Fixed>(d * kFixedOne);
}
