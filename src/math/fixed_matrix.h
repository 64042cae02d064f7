// FixedMatrix3: the 3x3 Fixed working matrix through which a K_Transform composes a change with
// its current parameters and splits the product back into scale, shear and rotation angles.
//
// Points are row vectors (p' = p x m), so a factor multiplied in on the right acts after the ones
// before it.  The transform's matrix is Scale . Shear . R[2] . R[1] . R[0], where Shear has
// shear[0] at m[1][0], shear[1] at m[2][0] and shear[2] at m[2][1], and R[2], R[1], R[0] turn in
// the x-y, y-z and z-x planes.  All products go through gFixedMulProc and all sums through
// FixedAdd, so results are bit-exact with the Fixed arithmetic.  The record is a plain value that
// lives on the stack of one transform operation.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"

// Axis codes of ApplyAxisRotation and ApplyAngleRotation.
enum FixedRotationAxis : std::int32_t {
    kTurnXY = 3,  // rotation[2], about z (0 means the same)
    kTurnYZ = 1,  // rotation[1], about x
    kTurnZX = 2,  // rotation[0], about y
};

struct FixedMatrix3 {
    Fixed m[3][3] = {{kFixedOne, 0, 0}, {0, kFixedOne, 0}, {0, 0, kFixedOne}};
    FixedVector3 scale{kFixedOne, kFixedOne, kFixedOne};
    FixedVector3 shear;
    FixedVector3 rotation;
    bool scaleAndShearApplied = false;  // Decompose then extracts scale and shear
    bool rotationApplied = false;       // Decompose then extracts angles

    // Identity, scale 1.0, shear and rotation 0, both flags clear.
    void Init();
    void SetIdentity();
    void CopyFrom(const FixedMatrix3& other);
    // m = m x other; entries within one unit of -1.0, 0 or 1.0 snap to it.
    void Multiply(const FixedMatrix3& other);
    // m = m x diag(k0, k1, k2) and both flags set; nothing when all three are exactly 1.0.
    void ApplyScale(Fixed k0, Fixed k1, Fixed k2);
    // m = m x Shear(f0, f1, f2) and both flags set; nothing when all three are 0.
    void ApplyShear(Fixed f0, Fixed f1, Fixed f2);
    // m = m x R (sine s, cosine c in the plane of `axis`) and the rotation flag set; nothing
    // when s is 0 and c exactly 1.0.
    void ApplyAxisRotation(Fixed s, Fixed c, std::int32_t axis);
    // The same from an angle in radians; nothing for angle 0.
    void ApplyAngleRotation(Fixed angle, std::int32_t axis);
    FixedVector3 GetScale() const { return scale; }
    FixedVector3 GetShear() const { return shear; }
    FixedVector3 GetRotation() const { return rotation; }
    // Splits m into scale and shear (when a scale or shear was applied: a Gram-Schmidt pass over
    // the rows; a reflection shows as all three scale factors negative) and into the angles of
    // R[2] . R[1] . R[0] (when anything was applied).  The rows are left orthonormal.
    void Decompose();
    Fixed Determinant() const;
};
