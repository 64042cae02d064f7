// The single-precision matrices of the float family and the Euler angles from which rotations
// are built: FloatMatrix3 (a 3x3, or a 2-D affine map with rows (a, b, 0), (c, d, 0),
// (tx, ty, 1)), FloatMatrix4x3 (a 3x3 linear part and a translation row: an affine 3-D map) and
// FloatMatrix4 (a full 4x4), with their construction, products, inverses, the carrying of planes
// and normals, and the way back to angles and quaternions.
//
// Row vectors: a point p maps to p x M, and A x B applies A first.  Euler angles (x, y, z) turn
// a point about the x axis by z, then about y by y, then about z by x: Rx(z) x Ry(y) x Rz(x).
// Arithmetic is carried out in double precision and every stored element is rounded to single
// precision; every operation reads its operands before it writes, so an output may be an input.
// Receiver operations change the receiver and return it; free functions write into their first
// argument and return it.  Matrices start as the identity.
#pragma once

#include <cstdint>

#include "math/float_vectors.h"
#include "math/quaternion.h"

struct FloatMatrix3;

struct EulerAngles {
    float x = 0;  // about z
    float y = 0;  // about y
    float z = 0;  // about x

    EulerAngles& Copy(const EulerAngles& other);
    // The angles of the rotation in a matrix's upper-left 3x3: y in [-pi/2, pi/2], x and z in
    // [-pi, pi]; at the poles x = 0.
    EulerAngles& FromMatrix3(const FloatMatrix3& m);
    EulerAngles& FromMatrix4x3(const FloatMatrix4x3& m);
    EulerAngles& FromMatrix4(const FloatMatrix4& m);
    EulerAngles& FromQuaternion(const Quaternion& q);
};

struct FloatMatrix3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // Nine values in row order.
    FloatMatrix3& SetElements(const float values[9]);
    FloatMatrix3& Copy(const FloatMatrix3& other);
    // Rows 0-2, columns 0-2 of a 4x4.
    FloatMatrix3& FromMatrix4(const FloatMatrix4& other);
    FloatMatrix3& FromQuaternion(const Quaternion& q);
    FloatMatrix3& FromEulerAngles(const EulerAngles& e);
    // this = this x other as 2-D affine maps (column 2 stored as (0, 0, 1)).
    FloatMatrix3& Multiply2D(const FloatMatrix3& other);
    // this = this x the rotation.
    FloatMatrix3& RotateByQuaternion(const Quaternion& q);
    FloatMatrix3& RotateByAxisAngle(const FloatVector3& axis, float angle);
    FloatMatrix3& RotateByEulerAngles(const EulerAngles& e);
    // out = v x M.
    FloatVector3& TransformDirection(FloatVector3* out, const FloatVector3& v) const;
    // As a 2-D map: the exact inverse when the 2x2 part is orthonormal, or a rotation times a
    // uniform scale; column 2 is kept.
    FloatMatrix3& InvertRigid2D();
    FloatMatrix3& InvertSimilarity2D();
    FloatMatrix3& Adjugate(FloatMatrix3* out) const;
    float Determinant() const;
    // The normal of a surface carried by this matrix (not normalised); (0, 0, 0) for a singular
    // matrix.
    FloatVector3& TransformNormal(FloatVector3* out, const FloatVector3& normal) const;

    void ReadBuffered(K_BufferedStream* stream, std::uint8_t skip);
    void WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const;
};

struct FloatMatrix4x3 {
    // Rows 0-2: the linear part L; row 3: the translation t.  A point maps to p x L + t.
    float m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

    // Twelve values: L in row order, then t.
    FloatMatrix4x3& SetElements(const float values[12]);
    FloatMatrix4x3& SetIdentity();
    FloatMatrix4x3& FromMatrix3(const FloatMatrix3& other);
    // Rows 0-3, columns 0-2 of a 4x4.
    FloatMatrix4x3& FromMatrix4(const FloatMatrix4& other);
    FloatMatrix4x3& FromQuaternion(const Quaternion& q);
    FloatMatrix4x3& FromQuaternionValues(float x, float y, float z, float w);
    FloatMatrix4x3& FromEulerAngles(const EulerAngles& e);
    FloatMatrix4x3& FromAxisAngle(const FloatVector3& axis, float angle);
    FloatMatrix4x3& FromTranslation(const FloatVector3& t);
    FloatVector3 GetTranslation() const;
    FloatMatrix4x3& Translate(const FloatVector3& v);
    // this = this x other (affine).
    FloatMatrix4x3& Multiply(const FloatMatrix4x3& other);
    // this = this x the rotation: the translation turns too, about the origin.
    FloatMatrix4x3& RotateByQuaternion(const Quaternion& q);
    FloatMatrix4x3& RotateByAxisAngle(const FloatVector3& axis, float angle);
    FloatMatrix4x3& RotateByEulerAngles(const EulerAngles& e);
    FloatMatrix4x3& RotateByAngles(float x, float y, float z);
    // Each column of L, and of t, multiplied by its factor.
    FloatMatrix4x3& ScaleBy(const FloatVector3& factors);
    // out = p x L + t, and out = v x L.
    FloatVector3& TransformPoint(FloatVector3* out, const FloatVector3& p) const;
    FloatVector3& TransformDirection(FloatVector3* out, const FloatVector3& v) const;
    // Exact inverses when L is orthonormal, or a rotation times a uniform scale.
    FloatMatrix4x3& InvertRigid();
    FloatMatrix4x3& InvertSimilarity();
    // The adjugate of the 4x4 matrix this stands for, restricted to columns 0-2.
    FloatMatrix4x3& Adjugate(FloatMatrix4x3* out) const;
    // The plane (a, b, c, d) written in the space this maps into; (0, 0, 0, d) when L is
    // singular.
    FloatVector4& TransformPlane(FloatVector4* out, const FloatVector4& plane) const;

    void ReadBuffered(K_BufferedStream* stream, std::uint8_t skip);
    void WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const;
};

struct FloatMatrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // Sixteen values in row order.
    FloatMatrix4& SetElements(const float values[16]);
    FloatMatrix4& FromMatrix3(const FloatMatrix3& other);
    FloatMatrix4& FromMatrix4x3(const FloatMatrix4x3& other);
    FloatMatrix4& FromQuaternion(const Quaternion& q);
    FloatMatrix4& FromEulerAngles(const EulerAngles& e);
    FloatMatrix4& FromAxisAngle(const FloatVector3& axis, float angle);
    FloatMatrix4& FromTranslation(const FloatVector3& t);
    FloatVector3 GetTranslation() const;
    FloatMatrix4& Translate(const FloatVector3& v);
    // this = this x other with all sixteen elements.
    FloatMatrix4& Multiply(const FloatMatrix4& other);
    // The same as affine maps: column 3 of the result is (0, 0, 0, 1).
    FloatMatrix4& MultiplyAffine(const FloatMatrix4& other);
    FloatMatrix4& RotateByQuaternion(const Quaternion& q);
    FloatMatrix4& RotateByAxisAngle(const FloatVector3& axis, float angle);
    FloatMatrix4& RotateByEulerAngles(const EulerAngles& e);
    // this = this x diag(sx, sy, sz, 1).
    FloatMatrix4& ScaleBy(const FloatVector3& factors);
    // The first three components of (p, 1) x M (no division by the fourth); v x the upper-left
    // 3x3; u x M.
    FloatVector3& TransformPoint(FloatVector3* out, const FloatVector3& p) const;
    FloatVector3& TransformDirection(FloatVector3* out, const FloatVector3& v) const;
    FloatVector4& TransformVector4(FloatVector4* out, const FloatVector4& u) const;
    // Column 3 is kept.
    FloatMatrix4& InvertRigid();
    FloatMatrix4& InvertSimilarity();
    FloatMatrix4& Adjugate(FloatMatrix4* out) const;
    float Determinant() const;
    // (0, 0, 0, 0) for a singular matrix.
    FloatVector4& TransformPlane(FloatVector4* out, const FloatVector4& plane) const;

    void ReadBuffered(K_BufferedStream* stream, std::uint8_t skip);
    void WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const;
};

FloatMatrix4x3& FloatMatrix4x3Translated(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                         const FloatVector3& v);
FloatMatrix4x3& FloatMatrix4x3Product(FloatMatrix4x3* out, const FloatMatrix4x3& a,
                                      const FloatMatrix4x3& b);
FloatMatrix4& FloatMatrix4Product(FloatMatrix4* out, const FloatMatrix4& a, const FloatMatrix4& b);
FloatMatrix4& FloatMatrix4AffineProduct(FloatMatrix4* out, const FloatMatrix4& a,
                                        const FloatMatrix4& b);
FloatMatrix3& FloatMatrix3Product2D(FloatMatrix3* out, const FloatMatrix3& a,
                                    const FloatMatrix3& b);

FloatMatrix3& FloatMatrix3RotatedByQuaternion(FloatMatrix3* out, const FloatMatrix3& m,
                                              const Quaternion& q);
FloatMatrix4x3& FloatMatrix4x3RotatedByQuaternion(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                                  const Quaternion& q);
FloatMatrix4& FloatMatrix4RotatedByQuaternion(FloatMatrix4* out, const FloatMatrix4& m,
                                              const Quaternion& q);
FloatMatrix3& FloatMatrix3RotatedByAxisAngle(FloatMatrix3* out, const FloatMatrix3& m,
                                             const FloatVector3& axis, float angle);
FloatMatrix4x3& FloatMatrix4x3RotatedByAxisAngle(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                                 const FloatVector3& axis, float angle);
FloatMatrix4& FloatMatrix4RotatedByAxisAngle(FloatMatrix4* out, const FloatMatrix4& m,
                                             const FloatVector3& axis, float angle);
FloatMatrix3& FloatMatrix3RotatedByEulerAngles(FloatMatrix3* out, const FloatMatrix3& m,
                                               const EulerAngles& e);
FloatMatrix4x3& FloatMatrix4x3RotatedByEulerAngles(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                                   const EulerAngles& e);
FloatMatrix4& FloatMatrix4RotatedByEulerAngles(FloatMatrix4* out, const FloatMatrix4& m,
                                               const EulerAngles& e);
FloatMatrix4x3& FloatMatrix4x3RotatedByAngles(FloatMatrix4x3* out, const FloatMatrix4x3& m, float x,
                                              float y, float z);
FloatMatrix4& FloatMatrix4RotatedByAngles(FloatMatrix4* out, const FloatMatrix4& m, float x,
                                          float y, float z);
FloatMatrix4x3& FloatMatrix4x3ScaledBy(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                       const FloatVector3& factors);
FloatMatrix4& FloatMatrix4ScaledBy(FloatMatrix4* out, const FloatMatrix4& m,
                                   const FloatVector3& factors);

// Vector before matrix: the products of the receiver forms.
FloatVector3& FloatMatrix4x3TransformPoint(FloatVector3* out, const FloatVector3& p,
                                           const FloatMatrix4x3& m);
FloatVector3& FloatMatrix4TransformPoint(FloatVector3* out, const FloatVector3& p,
                                         const FloatMatrix4& m);
FloatVector3& FloatMatrix3TransformDirection(FloatVector3* out, const FloatVector3& v,
                                             const FloatMatrix3& m);
// (n x L + w t, w) for u = (n, w).
FloatVector4& FloatMatrix4x3TransformVector4(FloatVector4* out, const FloatVector4& u,
                                             const FloatMatrix4x3& m);
FloatVector4& FloatMatrix4TransformVector4(FloatVector4* out, const FloatVector4& u,
                                           const FloatMatrix4& m);
// Matrix before vector: M v with v taken as a column; the 4x3 gives (L n, t . n + w).
FloatVector3& FloatMatrix3ApplyToColumn(FloatVector3* out, const FloatMatrix3& m,
                                        const FloatVector3& v);
FloatVector4& FloatMatrix4x3ApplyToColumn(FloatVector4* out, const FloatMatrix4x3& m,
                                          const FloatVector4& v);
FloatVector4& FloatMatrix4ApplyToColumn(FloatVector4* out, const FloatMatrix4& m,
                                        const FloatVector4& v);

FloatMatrix3& FloatMatrix3InverseRigid2D(FloatMatrix3* out, const FloatMatrix3& m);
FloatMatrix4x3& FloatMatrix4x3InverseRigid(FloatMatrix4x3* out, const FloatMatrix4x3& m);
FloatMatrix4& FloatMatrix4InverseRigid(FloatMatrix4* out, const FloatMatrix4& m);
FloatMatrix3& FloatMatrix3InverseSimilarity2D(FloatMatrix3* out, const FloatMatrix3& m);
FloatMatrix4x3& FloatMatrix4x3InverseSimilarity(FloatMatrix4x3* out, const FloatMatrix4x3& m);
FloatMatrix4& FloatMatrix4InverseSimilarity(FloatMatrix4* out, const FloatMatrix4& m);
