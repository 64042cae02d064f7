// Quaternion: the rotation value of the float family, (x, y, z) the vector part and w the scalar
// part; the identity is (0, 0, 0, 1).  A rotation by angle t about the unit axis u is
// (u sin(t/2), cos(t/2)).  Operations do not require unit length: the inverse divides by the
// squared length, and only FromTwoVectors renormalises its result.  Arithmetic is carried out in
// double precision and every stored component is rounded to single precision.
#pragma once

#include <cstdint>

#include "math/float_vectors.h"

struct EulerAngles;
struct FloatMatrix3;

struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    // (v, 0): the pure quaternion of a vector.
    Quaternion& FromVector(const FloatVector3& v);
    Quaternion& Copy(const Quaternion& other);
    // The rotation about the axis by the angle; an axis of near-zero length gives the identity.
    Quaternion& FromAxisAngle(const FloatVector3& axis, float angle);
    // The unit rotation carrying the direction of `from` onto the direction of `to` (both of
    // non-zero length): the identity when they agree, a half turn about a perpendicular axis when
    // they are opposite.
    Quaternion& FromTwoVectors(const FloatVector3& from, const FloatVector3& to);
    // this = this x q, and this = this x q^-1.
    Quaternion& Multiply(const Quaternion& q);
    Quaternion& Divide(const Quaternion& q);
    // out = the vector part of this x (v, 0) x this^-1; the receiver is unchanged.
    FloatVector3& RotateVector(FloatVector3* out, const FloatVector3& v) const;
    // This replaced by the exponential of its vector part, or by its logarithm.
    Quaternion& Exp();
    Quaternion& Log();
    // The two points on the unit sphere whose arc the rotation represents.
    void ToArcPoints(FloatVector3* from, FloatVector3* to) const;
    // The rotation in a matrix's upper-left 3x3 (q or -q for a matrix made from a unit q).
    Quaternion& FromMatrix3(const FloatMatrix3& m);
    Quaternion& FromMatrix4x3(const FloatMatrix4x3& m);
    Quaternion& FromMatrix4(const FloatMatrix4& m);
    Quaternion& FromEulerAngles(const EulerAngles& e);

    void ReadBuffered(K_BufferedStream* stream, std::uint8_t skip);
    void WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const;
};

// out = p x q, and out = p x q^-1.
Quaternion& QuaternionProduct(Quaternion* out, const Quaternion& p, const Quaternion& q);
Quaternion& QuaternionQuotient(Quaternion* out, const Quaternion& p, const Quaternion& q);
// The exponential of the pure quaternion (v, 0); the logarithm of q.
Quaternion& QuaternionExp(Quaternion* out, const FloatVector3& v);
Quaternion& QuaternionLog(Quaternion* out, const Quaternion& q);
// Spherical and linear interpolation from p (t = 0) to q (t = 1) along the shorter way; neither
// renormalises.
Quaternion& QuaternionSlerp(Quaternion* out, const Quaternion& p, const Quaternion& q, float t);
Quaternion& QuaternionLerp(Quaternion* out, const Quaternion& p, const Quaternion& q, float t);
