/*
 * Does the component arithmetic of the float vectors. Operands are widened with D, combined in
 * double precision and brought back with Round, so the product of two floats is exact until that
 * rounding. Three-component results are worked out in full before Set stores them, which lets the
 * receiver or the out record also be an operand. The self check at the end runs the
 * three-component operations against each other and against small worked values.
 */
#include "math/float_vectors.h"

#include <cmath>

#include "math/near_zero.h"

namespace {

float Round(double v) {
    return static_cast<float>(v);
}

// Widening one factor is enough: in D(x) * q.y the other is converted to double by the language.
double D(float v) {
    return v;
}

}  // namespace

FloatPoint2& FloatPoint2::Copy(const FloatPoint2& other) {
    *this = other;
    return *this;
}

std::int32_t FloatPoint2::CrossSign(const FloatPoint2& q) const {
    // Both products are exact in double, so the sign is decided without a tolerance and nearly
    // parallel vectors still give 1 or -1. From (1, 0) to (0, 1) c is 1, and with the two swapped
    // it is -1. Parallel or opposite vectors, or a zero one, give 0.
    const double c = D(x) * q.y - D(y) * q.x;
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

float FloatPoint2::AngleTo(float a, const FloatPoint2& q) const {
    const double dx = D(q.x) - x;
    const double dy = D(q.y) - y;
    const double c = std::cos(D(a));
    const double s = std::sin(D(a));
    // The offset is turned back by a: c * dx + s * dy is its part along the reference direction,
    // and s * dx - c * dy is the negated part to the left of it, hence the outer minus. With a = 0
    // and q straight above, the call is -atan2(-1, 0), a quarter turn or pi / 2. Results lie
    // between -pi and pi.
    return Round(-std::atan2(s * dx - c * dy, c * dx + s * dy));
}

FloatVector3& FloatVector3::Clear() {
    return Set(0, 0, 0);
}

// The arguments are taken by value, so they are all computed before x changes. Add, Subtract and
// the free functions need this when source and target are the same vector.
FloatVector3& FloatVector3::Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
    return *this;
}

FloatVector3& FloatVector3::Copy(const FloatVector3& other) {
    *this = other;
    return *this;
}

FloatVector3& FloatVector3::Add(const FloatVector3& other) {
    return Set(Round(D(x) + other.x), Round(D(y) + other.y), Round(D(z) + other.z));
}

FloatVector3& FloatVector3::Subtract(const FloatVector3& other) {
    return Set(Round(D(x) - other.x), Round(D(y) - other.y), Round(D(z) - other.z));
}

std::int32_t FloatVector3::IsEqual(const FloatVector3& other) const {
    // Each axis is tested on its own, not the distance between the points. The && also reduces the
    // result to exactly 0 or 1.
    return IsNearZero(Round(D(x) - other.x)) && IsNearZero(Round(D(y) - other.y)) &&
           IsNearZero(Round(D(z) - other.z));
}

std::int32_t FloatVector3::IsNotEqual(const FloatVector3& other) const {
    return !IsEqual(other);
}

FloatVector3& FloatVector3::Normalize() {
    // In double the squares of floats neither overflow nor vanish, so for finite input the length
    // is 0 only when all three components are 0.
    const double length = std::sqrt(D(x) * x + D(y) * y + D(z) * z);
    if (length == 0) return *this;
    // The factor is itself rounded to single and each product is rounded again, so the new length
    // is 1 only to about single precision. Compare it with a tolerance, as the self check does.
    const double k = Round(1 / length);
    return Set(Round(x * k), Round(y * k), Round(z * k));
}

FloatVector4& FloatVector4::SetFromVector(const FloatVector3& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    // With w at 0 the translation row of a 4x4 adds nothing when this vector is multiplied by it,
    // so the vector acts as a direction and not as a point.
    w = 0;
    return *this;
}

FloatVector4& FloatVector4::Copy(const FloatVector4& other) {
    *this = other;
    return *this;
}

FloatVector3& FloatVector3Difference(FloatVector3* out, const FloatVector3& a,
                                     const FloatVector3& b) {
    return out->Set(Round(D(a.x) - b.x), Round(D(a.y) - b.y), Round(D(a.z) - b.z));
}

FloatVector3& FloatVector3Scale(FloatVector3* out, const FloatVector3& v, float s) {
    return out->Set(Round(D(v.x) * s), Round(D(v.y) * s), Round(D(v.z) * s));
}

FloatVector3& FloatVector3Cross(FloatVector3* out, const FloatVector3& a, const FloatVector3& b) {
    // The order is right-handed: (1, 0, 0) x (0, 1, 0) gives z = 1 * 1 - 0 * 0 = 1. Swapping a and
    // b flips every sign.
    return out->Set(Round(D(a.y) * b.z - D(a.z) * b.y), Round(D(a.z) * b.x - D(a.x) * b.z),
                    Round(D(a.x) * b.y - D(a.y) * b.x));
}

float FloatVector3Dot(const FloatVector3& a, const FloatVector3& b) {
    return Round(D(a.x) * b.x + D(a.y) * b.y + D(a.z) * b.z);
}

float FloatVector3Length(const FloatVector3& v) {
    return Round(std::sqrt(D(v.x) * v.x + D(v.y) * v.y + D(v.z) * v.z));
}

float FloatVector3DistanceSquared(const FloatVector3& a, const FloatVector3& b) {
    const double dx = D(a.x) - b.x, dy = D(a.y) - b.y, dz = D(a.z) - b.z;
    return Round(dx * dx + dy * dy + dz * dz);
}

float FloatVector3Distance(const FloatVector3& a, const FloatVector3& b) {
    // The root is taken of a square already rounded to single, so the last digit may differ from
    // FloatVector3Length of the difference.
    return Round(std::sqrt(D(FloatVector3DistanceSquared(a, b))));
}

std::int32_t FloatVector3SelfCheck() {
    std::int32_t number = 0;
    const FloatVector3 zero;
    FloatVector3 v, e, c, t;
    // The count goes up before the result is returned, so on a failure number already names the
    // check that failed. The numbers follow the order of the calls, and a check inserted in the
    // middle shifts all later ones.
    const auto check = [&number](bool holds) {
        ++number;
        return holds;
    };
    const auto negated = [](const FloatVector3& a) { return FloatVector3{-a.x, -a.y, -a.z}; };

    v.Set(2, 1, -2);
    if (!check(FloatVector3Difference(&t, v, v).IsEqual(zero))) return number;
    if (!check(v.IsNotEqual(zero) == 1)) return number;
    if (!check(FloatVector3{}.Copy(v).IsEqual(v))) return number;
    if (!check(negated(v).Add(v).IsEqual(zero))) return number;
    e.Set(4, 2, -4);
    // Adds v to itself, which also exercises a receiver that is its own operand: (2, 1, -2)
    // becomes (4, 2, -4).
    v.Add(v);
    if (!check(e.IsEqual(v))) return number;
    v.Subtract({2, 1, -2});
    if (!check(FloatVector3{v.x * 2, v.y * 2, v.z * 2}.IsEqual(e))) return number;
    e.Set(e.x / 2, e.y / 2, e.z / 2);
    if (!check(v.IsEqual(e))) return number;
    FloatVector3Scale(&e, v, 2);
    if (!check(FloatVector3{v.x * 2, v.y * 2, v.z * 2}.IsEqual(e))) return number;
    if (!check(v.x == 2)) return number;
    if (!check(v.y == 1)) return number;
    if (!check(v.z == -2)) return number;
    v.x = 3;
    if (!check(FloatVector3Difference(&t, e, v).IsEqual({1, 1, -2}))) return number;
    v.Normalize();
    if (!check(IsNearZero(FloatVector3Length(v) - 1.0f))) return number;
    v.Set(2, 2, 2);
    if (!check(IsNearZero(FloatVector3Length(v) - std::sqrt(12.0f)))) return number;
    // Exact comparison works here because small whole numbers and their products are exact in
    // single precision; results that involve a root are tested with IsNearZero.
    if (!check(FloatVector3Dot(v, v) == 12)) return number;
    v.Set(0, 0, 0);
    if (!check(v.IsEqual(zero))) return number;
    if (!check(IsNearZero(v.x) && IsNearZero(v.y) && IsNearZero(v.z))) return number;
    v.Set(-2, -2, -2);
    e.Set(3, 2, 1);
    if (!check(FloatVector3Dot(e, v) == -12)) return number;
    if (!check(FloatVector3Dot(v, e) == -12)) return number;
    // With e = (3, 2, 1) and v = (-2, -2, -2) this gives (-2, 4, -2).
    FloatVector3Cross(&c, e, v);
    const FloatVector3 written{e.y * v.z - e.z * v.y, e.z * v.x - e.x * v.z, e.x * v.y - e.y * v.x};
    if (!check(c.IsEqual(written))) return number;
    FloatVector3 reverse;
    FloatVector3Cross(&reverse, v, e);
    const FloatVector3 minusC = negated(c);
    if (!check(IsNearZero(reverse.x - minusC.x) && IsNearZero(reverse.y - minusC.y) &&
               IsNearZero(reverse.z - minusC.z))) {
        return number;
    }
    // The cross product is perpendicular to its operands: (-2, -2, -2) with (2, -4, 2) sums to -4
    // + 8 - 4 = 0.
    if (!check(FloatVector3Dot(v, reverse) == 0)) return number;
    FloatVector3Scale(&c, c, 1 / FloatVector3Length(c));
    if (!check(IsNearZero(FloatVector3Length(c) - 1.0f))) return number;
    // The differences are -5, -4 and -3, so the square is 25 + 16 + 9 = 50.
    if (!check(IsNearZero(FloatVector3DistanceSquared(v, e) - 50.0f))) return number;
    if (!check(IsNearZero(FloatVector3Distance(v, e) - std::sqrt(50.0f)))) return number;
    return 0;
}
