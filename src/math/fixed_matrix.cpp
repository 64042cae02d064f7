/*
 * Composes scale, shear and rotation factors into one 3x3 matrix and splits the result back into
 * those parts. The Apply methods build a factor from an identity matrix, multiply it in on the
 * right and raise flags; Decompose reads the flags to decide what to extract, so it has to come
 * after them. It replaces the rows by their normalised form when scale or shear was applied, and
 * takes the angles from those rows.
 */
#include "math/fixed_matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Products that come out within one unit of a whole -1, 0 or 1 are taken as exact.
Fixed Snap(Fixed v) {
    switch (v) {
        case -0xFFFF:
        case -0x10001:
            return -kFixedOne;
        case 1:
        case -1:
            return 0;
        case 0xFFFF:
        case 0x10001:
            return kFixedOne;
        default:
            return v;
    }
}

FixedVector3 Row(const FixedMatrix3& matrix, std::int32_t i) {
    return {matrix.m[i][0], matrix.m[i][1], matrix.m[i][2]};
}

void SetRow(FixedMatrix3* matrix, std::int32_t i, const FixedVector3& v) {
    matrix->m[i][0] = v.x;
    matrix->m[i][1] = v.y;
    matrix->m[i][2] = v.z;
}

Fixed Mul(Fixed a, Fixed b) {
    return gFixedMulProc(a, b);
}

}  // namespace

void FixedMatrix3::Init() {
    *this = FixedMatrix3{};
}

// Unlike Init, this leaves the flags and the extracted scale, shear and rotation as they were.
void FixedMatrix3::SetIdentity() {
    for (std::int32_t i = 0; i < 3; ++i) {
        for (std::int32_t j = 0; j < 3; ++j)
            m[i][j] = i == j ? kFixedOne : 0;
    }
}

// Copies the nine entries only; flags and extracted parts stay those of this matrix.
void FixedMatrix3::CopyFrom(const FixedMatrix3& other) {
    std::copy(&other.m[0][0], &other.m[0][0] + 9, &m[0][0]);
}

// Sets no flag, so after Multiply alone on a fresh matrix Decompose extracts nothing.
void FixedMatrix3::Multiply(const FixedMatrix3& other) {
    // The temporary keeps the old entries readable until all nine are done, and lets other be this
    // same matrix.
    Fixed product[3][3];
    for (std::int32_t i = 0; i < 3; ++i) {
        for (std::int32_t j = 0; j < 3; ++j) {
            const Fixed r = Mul(m[i][0], other.m[0][j]);
            const Fixed s = Mul(m[i][1], other.m[1][j]);
            const Fixed t = Mul(m[i][2], other.m[2][j]);
            product[i][j] = Snap(FixedAdd(r, FixedAdd(s, t)));
        }
    }
    std::copy(&product[0][0], &product[0][0] + 9, &m[0][0]);
}

void FixedMatrix3::ApplyScale(Fixed k0, Fixed k1, Fixed k2) {
    if (k0 == kFixedOne && k1 == kFixedOne && k2 == kFixedOne) return;
    FixedMatrix3 factor;
    factor.m[0][0] = k0;
    factor.m[1][1] = k1;
    factor.m[2][2] = k2;
    Multiply(factor);
    scaleAndShearApplied = true;
    // An uneven scale after a rotation changes the angles too, so they must be extracted again.
    rotationApplied = true;
}

void FixedMatrix3::ApplyShear(Fixed f0, Fixed f1, Fixed f2) {
    if (f0 == 0 && f1 == 0 && f2 == 0) return;
    FixedMatrix3 factor;
    factor.m[1][0] = f0;
    factor.m[2][0] = f1;
    factor.m[2][1] = f2;
    Multiply(factor);
    scaleAndShearApplied = true;
    rotationApplied = true;
}

void FixedMatrix3::ApplyAxisRotation(Fixed s, Fixed c, std::int32_t axis) {
    if (s == 0 && c == kFixedOne) return;
    // Picks the plane's two indices: axis 0 or 3 gives d = 0 and e = 1, axis 1 gives 1 and 2, axis
    // 2 gives 2 and 0. With row vectors a positive angle turns d toward e.
    const std::int32_t d = axis <= 2 ? axis : axis - 3;
    const std::int32_t e = axis + 1 > 2 ? axis - 2 : axis + 1;
    if (d < 0 || d > 2 || e < 0 || e > 2) return;  // not an axis code
    FixedMatrix3 factor;
    factor.m[d][d] = c;
    factor.m[d][e] = s;
    factor.m[e][d] = FixedNegate(s);
    factor.m[e][e] = c;
    Multiply(factor);
    rotationApplied = true;
}

void FixedMatrix3::ApplyAngleRotation(Fixed angle, std::int32_t axis) {
    if (angle == 0) return;
    const double radians = FixedToDouble(angle);
    // Truncation gives the cosine of a tiny angle as 0xFFFF; multiplied into an identity matrix,
    // Snap restores it to 1.0.
    ApplyAxisRotation(DoubleToFixed(std::sin(radians)), DoubleToFixed(std::cos(radians)), axis);
}

void FixedMatrix3::Decompose() {
    if (scaleAndShearApplied) {
        FixedVector3 row0 = Row(*this, 0);
        FixedVector3 row1 = Row(*this, 1);
        FixedVector3 row2 = Row(*this, 2);
        scale.x = FixedVectorLength(row0);
        FixedVectorDivide(&row0, scale.x);
        // Row 1 equals scale.y * (shear.x * row0 + its own direction), so the dot product still
        // carries scale.y, which is divided out below. Rows (2,0,0) and (3,4,0) give scale.x 2,
        // dot product 3, remaining row (0,4,0), scale.y 4 and shear.x 0.75.
        shear.x = FixedVectorDot(row0, row1);
        FixedVectorAddScaled(&row1, row0, FixedNegate(shear.x));
        scale.y = FixedVectorLength(row1);
        FixedVectorDivide(&row1, scale.y);
        shear.x = gFixedDivProc(shear.x, scale.y);
        shear.y = FixedVectorDot(row0, row2);
        FixedVectorAddScaled(&row2, row0, FixedNegate(shear.y));
        shear.z = FixedVectorDot(row1, row2);
        FixedVectorAddScaled(&row2, row1, FixedNegate(shear.z));
        scale.z = FixedVectorLength(row2);
        FixedVectorDivide(&row2, scale.z);
        shear.y = gFixedDivProc(shear.y, scale.z);
        shear.z = gFixedDivProc(shear.z, scale.z);
        SetRow(this, 0, row0);
        SetRow(this, 1, row1);
        SetRow(this, 2, row2);
        // Negating all nine entries flips the determinant's sign, and negating the scale keeps the
        // overall product unchanged. A mirror diag(-1, 1, 1) becomes the rotation diag(1, -1, -1)
        // with scale (-1, -1, -1).
        if (Determinant() < 0) {
            for (auto& row : m) {
                for (Fixed& entry : row)
                    entry = FixedNegate(entry);
            }
            scale = {FixedNegate(scale.x), FixedNegate(scale.y), FixedNegate(scale.z)};
        }
    }
    if (rotationApplied) {
        // Entry m[2][1] is minus the sine of the y-z angle. Rounding can leave it just beyond 1.0,
        // where asin returns NaN and the stored angle would become 0.
        const double sine = std::clamp(-FixedToDouble(m[2][1]), -1.0, 1.0);
        const double a1 = std::asin(sine);
        constexpr double kNearPole = 1.5607963267948965;  // pi/2 - 0.01
        double a0;
        double a2;
        // The four entries used in the other branch share the factor cos(a1), which here is under
        // 0.01, or about 655 units, too coarse for good angles. The two outer turns then nearly
        // share an axis, so a0 is set to 0 and a2 carries the whole turn.
        if (a1 <= -kNearPole || a1 >= kNearPole) {
            a0 = 0;
            const double m02 = FixedToDouble(m[0][2]);
            a2 = std::atan2(a1 > 0 ? m02 : -m02, FixedToDouble(m[0][0]));
        } else {
            a2 = std::atan2(FixedToDouble(m[0][1]), FixedToDouble(m[1][1]));
            a0 = std::atan2(FixedToDouble(m[2][0]), FixedToDouble(m[2][2]));
        }
        rotation = {DoubleToFixed(a0), DoubleToFixed(a1), DoubleToFixed(a2)};
    }
}

// Expands along the first row. Decompose needs only the sign, and calls this once the rows are
// normalised.
Fixed FixedMatrix3::Determinant() const {
    const Fixed minor0 = FixedSub(Mul(m[1][1], m[2][2]), Mul(m[1][2], m[2][1]));
    const Fixed minor1 = FixedSub(Mul(m[1][0], m[2][2]), Mul(m[1][2], m[2][0]));
    const Fixed minor2 = FixedSub(Mul(m[1][0], m[2][1]), Mul(m[1][1], m[2][0]));
    return FixedAdd(FixedSub(Mul(m[0][0], minor0), Mul(m[0][1], minor1)), Mul(m[0][2], minor2));
}
