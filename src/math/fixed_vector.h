// Fixed-point vectors: the 3-D point or vector of model coordinates (FixedVector3) and the 2-D
// point of projected outlines (FixedPoint2), with their sums, products and lengths.
//
// Both are plain records laid out as consecutive Fixed values (12 and 8 bytes), so lists of them
// live in K_Array elements of those sizes.  Products go through gFixedMulProc and quotients
// through gFixedDivProc, so they leave gFixedHighWord and gFixedStatus as the last one did.
#pragma once

#include <cstdint>

#include "math/fixed.h"

struct FixedVector3 {
    Fixed x = 0;
    Fixed y = 0;
    Fixed z = 0;

    Fixed& operator[](std::int32_t i) { return i == 0 ? x : i == 1 ? y : z; }
    Fixed operator[](std::int32_t i) const { return i == 0 ? x : i == 1 ? y : z; }
    bool operator==(const FixedVector3&) const = default;
};
static_assert(sizeof(FixedVector3) == 12);

struct FixedPoint2 {
    Fixed x = 0;
    Fixed y = 0;
    bool operator==(const FixedPoint2&) const = default;
};
static_assert(sizeof(FixedPoint2) == 8);

// Component-wise sums and differences (FixedAdd, FixedSub: 32-bit wrap-around).
void FixedVectorAdd(FixedVector3* out, const FixedVector3& a, const FixedVector3& b);
void FixedVectorSub(FixedVector3* out, const FixedVector3& a, const FixedVector3& b);
FixedPoint2 FixedPointAdd(const FixedPoint2& a, const FixedPoint2& b);
FixedPoint2 FixedPointSub(const FixedPoint2& a, const FixedPoint2& b);

// The length: the squares are summed in Fixed (so lengths above about 181 units overflow), and
// the root is taken in doubles with SafeSqrt.
Fixed FixedVectorLength(const FixedVector3& v);
// The same with the plain square root (a negative, overflowed sum gives 0).
Fixed FixedVectorMagnitude(const FixedVector3& v);
// Each component divided by k in place.
void FixedVectorDivide(FixedVector3* v, Fixed k);
// a.x * b.x + (a.y * b.y + a.z * b.z).
Fixed FixedVectorDot(const FixedVector3& a, const FixedVector3& b);
// destination += source * k, component-wise, in place.
void FixedVectorAddScaled(FixedVector3* destination, const FixedVector3& source, Fixed k);

// The length of a vector of three 16-bit integers.
double ShortVectorLength(std::int16_t x, std::int16_t y, std::int16_t z);
// The length of a vector of three floats, summed in extended precision.
double FloatVectorLength(float x, float y, float z);
