// K_Scale, the unit factor that objects and documents carry, and K_FixedPlane, a plane of four
// Fixed coefficients (a x + b y + c z + d = 0) with the routines that build a plane through three
// points and measure a point's distance from it.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"

class K_Stream;

class K_Scale : public K_Object {
public:
    // Factor 1.0.
    void Init() { factor_ = 1.0; }
    // Frees the object, which must come from new.
    void Free() { delete this; }
    void Set(double factor) { factor_ = factor; }
    double Value() const { return factor_; }
    void CopyTo(K_Scale* other) const { other->factor_ = factor_; }
    // This factor divided by other's, and other's divided by this one (factors are never 0).
    double RatioTo(const K_Scale& other) const { return factor_ / other.factor_; }
    double RatioFrom(const K_Scale& other) const { return other.factor_ / factor_; }
    // RatioFrom as a 16.16 value, truncated: 0 with `*ratio` set, or -1 (the ratio left) when
    // it has no 16.16 value above 0: zero, negative, NaN, infinite or 32768 and more, as units
    // read from a damaged stream may give.
    std::int32_t FixedRatioFrom(const K_Scale& other, Fixed* ratio) const;
    // The factor as one big-endian 8-byte double, no chunk of its own.  Returns 0 or the stream's
    // result; a failed read keeps the factor.
    std::int32_t ReadWrite(K_Stream* stream) override;

private:
    double factor_ = 1.0;
};

class K_FixedPlane : public K_Object {
public:
    // a, b, c, d as four big-endian 32-bit values (16 bytes).  Returns 0 or the stream's result;
    // a failed read keeps the plane.
    std::int32_t ReadWrite(K_Stream* stream) override;
    virtual void Init(Fixed newA, Fixed newB, Fixed newC, Fixed newD);
    // Frees the object, which must come from new.
    void Free() { delete this; }
    // d = d * k; when the product could overflow, all four coefficients are first shifted right
    // so that the plane keeps its proportions.
    void ScaleDistance(Fixed k);
    FixedVector3 ReversedNormal() const;

    Fixed a = 0;
    Fixed b = 0;
    Fixed c = 0;
    Fixed d = 0;
};

// The plane through three points, (a, b, c) = (p3 - p2) x (p1 - p2), rescaled so that every
// coefficient lies within +-32767 without changing sign.  Collinear points give all zeros.
void FixedPlaneFromPoints(const FixedVector3& p1, const FixedVector3& p2, const FixedVector3& p3,
                          Fixed* a, Fixed* b, Fixed* c, Fixed* d);
void PlaneFromPointsDouble(const FixedVector3& p1, const FixedVector3& p2, const FixedVector3& p3,
                           double* a, double* b, double* c, double* d);
// The signed distance of (x, y, z) from the plane; 32767.0 when the normal is zero.
Fixed FixedPointPlaneDistance(Fixed x, Fixed y, Fixed z, Fixed a, Fixed b, Fixed c, Fixed d);
