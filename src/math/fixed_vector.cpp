/*
 * Provides component-wise operations on Fixed points and vectors, plus lengths for short and float
 * components. Fixed products and quotients go through the routine pointers. The sums end in
 * FixedAdd, which clears the status, so an overflow inside a dot product or length is not visible
 * to the caller afterwards.
 */
#include "math/fixed_vector.h"

#include <cmath>

void FixedVectorAdd(FixedVector3* out, const FixedVector3& a, const FixedVector3& b) {
    *out = {FixedAdd(a.x, b.x), FixedAdd(a.y, b.y), FixedAdd(a.z, b.z)};
}

void FixedVectorSub(FixedVector3* out, const FixedVector3& a, const FixedVector3& b) {
    *out = {FixedSub(a.x, b.x), FixedSub(a.y, b.y), FixedSub(a.z, b.z)};
}

FixedPoint2 FixedPointAdd(const FixedPoint2& a, const FixedPoint2& b) {
    return {FixedAdd(a.x, b.x), FixedAdd(a.y, b.y)};
}

FixedPoint2 FixedPointSub(const FixedPoint2& a, const FixedPoint2& b) {
    return {FixedSub(a.x, b.x), FixedSub(a.y, b.y)};
}

namespace {

// With FixedMul, a sum of 32768 or more wraps: (182, 0, 0) gives 33124, which is stored as -32412.
Fixed SumOfSquares(const FixedVector3& v) {
    const Fixed yz = FixedAdd(gFixedMulProc(v.y, v.y), gFixedMulProc(v.z, v.z));
    return FixedAdd(gFixedMulProc(v.x, v.x), yz);
}

}  // namespace

// SafeSqrt turns a sum that wrapped negative into length 1.0; a zero vector still gives 0.
Fixed FixedVectorLength(const FixedVector3& v) {
    return DoubleToFixed(SafeSqrt(FixedToDouble(SumOfSquares(v))));
}

// Here a negative sum makes the root NaN, which DoubleToFixed returns as 0.
Fixed FixedVectorMagnitude(const FixedVector3& v) {
    return DoubleToFixed(std::sqrt(FixedToDouble(SumOfSquares(v))));
}

// With FixedDiv and k = 0, zero components stay 0 and others become 0x7FFFFFFF, whatever their
// sign.
void FixedVectorDivide(FixedVector3* v, Fixed k) {
    v->x = gFixedDivProc(v->x, k);
    v->y = gFixedDivProc(v->y, k);
    v->z = gFixedDivProc(v->z, k);
}

Fixed FixedVectorDot(const FixedVector3& a, const FixedVector3& b) {
    const Fixed yz = FixedAdd(gFixedMulProc(a.y, b.y), gFixedMulProc(a.z, b.z));
    return FixedAdd(gFixedMulProc(a.x, b.x), yz);
}

void FixedVectorAddScaled(FixedVector3* destination, const FixedVector3& source, Fixed k) {
    destination->x = FixedAdd(destination->x, gFixedMulProc(source.x, k));
    destination->y = FixedAdd(destination->y, gFixedMulProc(source.y, k));
    destination->z = FixedAdd(destination->z, gFixedMulProc(source.z, k));
}

double ShortVectorLength(std::int16_t x, std::int16_t y, std::int16_t z) {
    // Three squares of 16-bit values can exceed 31 bits: sum them in 64 bits.
    const std::int64_t sum = std::int64_t{y} * y + std::int64_t{z} * z + std::int64_t{x} * x;
    return std::sqrt(static_cast<double>(sum));
}

double FloatVectorLength(float x, float y, float z) {
    // Squaring in the wider type avoids float overflow, as with a component of 1e30.
    const long double sum = static_cast<long double>(y) * y + static_cast<long double>(z) * z +
                            static_cast<long double>(x) * x;
    return static_cast<double>(std::sqrt(sum));
}
