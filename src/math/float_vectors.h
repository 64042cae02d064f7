// The single-precision vectors of the float family: FloatPoint2, FloatVector3 and FloatVector4,
// with their arithmetic.
//
// Plain records of IEEE singles, copied by value.  Arithmetic is carried out in double precision
// and every stored component is rounded to single precision.  Tolerance decisions use IsNearZero
// (near_zero.h).  Receiver operations change the receiver and return it; free functions write into
// the record given as their first argument and return it.  The stream and text forms are in
// float_transfer.h, products with matrices in float_matrices.h.
#pragma once

#include <cstdint>

class K_BufferedStream;
struct Quaternion;
struct FloatMatrix4x3;
struct FloatMatrix4;

struct FloatPoint2 {
    float x = 0;
    float y = 0;

    FloatPoint2& Copy(const FloatPoint2& other);
    // The sign of the cross product of this point and q (as vectors from the origin): 1, 0, -1.
    std::int32_t CrossSign(const FloatPoint2& q) const;
    // The direction from this point to q, counter-clockwise from the reference angle a.
    float AngleTo(float a, const FloatPoint2& q) const;

    // Transfers through a buffered stream in its byte order; a non-zero `skip` transfers nothing.
    void ReadBuffered(K_BufferedStream* stream, std::uint8_t skip);
    void WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const;
};

struct FloatVector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    FloatVector3& Clear();
    FloatVector3& Set(float newX, float newY, float newZ);
    FloatVector3& Copy(const FloatVector3& other);
    FloatVector3& Add(const FloatVector3& other);
    FloatVector3& Subtract(const FloatVector3& other);
    // 1 when each difference is near zero, else 0.
    std::int32_t IsEqual(const FloatVector3& other) const;
    std::int32_t IsNotEqual(const FloatVector3& other) const;
    // Scales to unit length; a vector of length exactly 0 is left as it is.
    FloatVector3& Normalize();
    // The vector part of q.
    FloatVector3& CopyFromQuaternion(const Quaternion& q);
    // This point mapped by a 4x4 matrix (no division by w) or a 4x3 matrix.
    FloatVector3& TransformByMatrix4(const FloatMatrix4& m);
    FloatVector3& TransformByMatrix4x3(const FloatMatrix4x3& m);

    void ReadBuffered(K_BufferedStream* stream, std::uint8_t skip);
    void WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const;
};

struct FloatVector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    // (v, 0).
    FloatVector4& SetFromVector(const FloatVector3& v);
    FloatVector4& Copy(const FloatVector4& other);
    // This vector times m.
    FloatVector4& TransformByMatrix4(const FloatMatrix4& m);

    void ReadBuffered(K_BufferedStream* stream, std::uint8_t skip);
    void WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const;
};

FloatVector3& FloatVector3Difference(FloatVector3* out, const FloatVector3& a,
                                     const FloatVector3& b);
FloatVector3& FloatVector3Scale(FloatVector3* out, const FloatVector3& v, float s);
// a x b.
FloatVector3& FloatVector3Cross(FloatVector3* out, const FloatVector3& a, const FloatVector3& b);
float FloatVector3Dot(const FloatVector3& a, const FloatVector3& b);
float FloatVector3Length(const FloatVector3& v);
float FloatVector3DistanceSquared(const FloatVector3& a, const FloatVector3& b);
float FloatVector3Distance(const FloatVector3& a, const FloatVector3& b);

// Runs 25 checks of the vector operations: 0 when all hold, else the number of the first that
// fails.
std::int32_t FloatVector3SelfCheck();
