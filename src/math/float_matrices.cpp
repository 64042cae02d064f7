/*
 * Builds rotation matrices from quaternions, Euler angles and axis-angle pairs, combines them with
 * 3x3, 4x3 and 4x4 matrices, applies those to vectors, and recovers angles or quaternions from a
 * matrix. Most operations follow one path: Of and Row load the operands into the work types D3,
 * Affine, D4 and Row3, Mul or a short loop does the arithmetic there, and Store or F rounds the
 * result back to float. The three matrix sizes share the same 3x3 rotation builders and differ
 * only in how they widen the result. Receiver methods and free functions delegate to each other,
 * so each piece of arithmetic sits in one of the two forms. Nothing is kept between calls.
 */
#include "math/float_matrices.h"

#include <array>
#include <cmath>

#include "math/float_matrices_work.h"

using namespace float_work;

namespace {

// ---- rotations ---------------------------------------------------------------------------------

D3 QuaternionRotation(double x, double y, double z, double w) {
    // Dividing by the squared length makes the result a pure rotation for a quaternion of any
    // non-zero length, so callers need not normalise. For (0, 0, 1, 1), s = 2 / 2 = 1, row 0
    // becomes (0, 1, 0) and row 1 (-1, 0, 0): a quarter turn about z that carries the x axis to
    // the y axis.
    const double s = 2 / (x * x + y * y + z * z + w * w);
    return {{{1 - s * (y * y + z * z), s * (x * y + w * z), s * (x * z - w * y)},
             {s * (x * y - w * z), 1 - s * (x * x + z * z), s * (y * z + w * x)},
             {s * (x * z + w * y), s * (y * z - w * x), 1 - s * (x * x + y * y)}}};
}

D3 QuaternionRotation(const Quaternion& q) {
    return QuaternionRotation(q.x, q.y, q.z, q.w);
}

// The three axis rotations multiplied out by hand. Element [0][2] depends on y alone, and the rest
// of row 0 and column 2 are products with cos y; AnglesOf relies on exactly this layout, so the
// two must change together.
D3 EulerRotation(float x, float y, float z) {
    // The sines and cosines are rounded to single precision first.
    const double cx = F(std::cos(double{x})), sx = F(std::sin(double{x}));
    const double cy = F(std::cos(double{y})), sy = F(std::sin(double{y}));
    const double cz = F(std::cos(double{z})), sz = F(std::sin(double{z}));
    return {{{cy * cx, cy * sx, -sy},
             {cx * sy * sz - sx * cz, sx * sy * sz + cx * cz, cy * sz},
             {cx * sy * cz + sx * sz, sx * sy * cz - cx * sz, cy * cz}}};
}

D3 EulerRotation(const EulerAngles& e) {
    return EulerRotation(e.x, e.y, e.z);
}

// Goes through a quaternion, whose components are rounded to float on the way; QuaternionRotation
// divides by the squared length, so a small error in that length does not turn into a scale.
D3 AxisAngleRotation(const FloatVector3& axis, float angle) {
    Quaternion q;
    q.FromAxisAngle(axis, angle);
    return QuaternionRotation(q);
}

// Treats the 3x3 as an affine map with zero translation, so the 4x4 callers reuse the affine
// widening.
D4 Widen(const D3& l) {
    return Widen(Affine{l, {0, 0, 0}});
}

// ---- angles and quaternions back from a rotation -----------------------------------------------

EulerAngles& AnglesOf(EulerAngles* out, const D3& m) {
    // The inverse of EulerRotation, where element [0][2] is -sin y. The matrix must be a pure
    // rotation: any scale left in it would be read as part of the sine.
    const double sy = F(-m[0][2]);
    // The cosine of y, taken as the non-negative root, which is what confines y to [-pi/2, pi/2].
    // Rounding can leave sy slightly beyond 1, and fmax then keeps the root's argument from going
    // negative.
    const double c = std::sqrt(std::fmax(0.0, 1 - sy * sy));
    // Near y = +-pi/2 the elements that normally give x and z all vanish, and only a combination
    // of the two angles can be recovered. x is set to 0 and z takes the whole turn: angles (30,
    // 90, 50) in degrees come back as (0, 90, 20), and (30, -90, 50) as (0, -90, 80). Both
    // describe the same rotation as the input.
    if (NearZero(c)) {
        out->x = 0;
        out->y = F(std::atan2(sy, c));
        out->z = F(std::atan2(-m[2][1], m[1][1]));
    } else {
        // Row 0 holds cos y times the cosine and sine of x, and column 2 the same for z. c is
        // positive here, so dividing by it keeps the quadrant that atan2 works out.
        out->x = F(std::atan2(double{F(m[0][1] / c)}, double{F(m[0][0] / c)}));
        out->y = F(std::atan2(sy, c));
        out->z = F(std::atan2(double{F(m[1][2] / c)}, double{F(m[2][2] / c)}));
    }
    return *out;
}

Quaternion& QuaternionOf(Quaternion* out, const D3& m) {
    double q[3];
    double w;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    // The trace of a rotation is 4w^2 - 1 for a unit quaternion, so r is 2w and each difference of
    // mirrored elements is 4w times one component. Requiring a positive trace keeps r above 1, so
    // the division stays well conditioned.
    if (trace > 0) {
        const double r = std::sqrt(trace + 1);
        const double f = 0.5 / r;
        w = r / 2;
        q[0] = (m[1][2] - m[2][1]) * f;
        q[1] = (m[2][0] - m[0][2]) * f;
        q[2] = (m[0][1] - m[1][0]) * f;
    } else {
        // With w small, the largest diagonal element picks the largest of x, y and z to divide by
        // instead. For a half turn about z the diagonal is (-1, -1, 1): i = 2, r = sqrt(1 + 2 + 1)
        // = 2, so z = 1 and w = 0.
        int i = 0;
        if (m[1][1] > m[0][0]) i = 1;
        if (m[2][2] > m[i][i]) i = 2;
        // j and k follow i cyclically (2 gives 0, 1). The order matters: swapping them would flip
        // the sign of w and so reverse the rotation.
        const int j = (i + 1) % 3, k = (j + 1) % 3;
        const double r = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1);
        const double f = 0.5 / r;
        // The chosen component comes out positive, so w can be negative in this branch. That is
        // still a valid answer, since q and -q describe the same rotation.
        q[i] = r / 2;
        w = (m[j][k] - m[k][j]) * f;
        q[j] = (m[i][j] + m[j][i]) * f;
        q[k] = (m[i][k] + m[k][i]) * f;
    }
    out->x = F(q[0]);
    out->y = F(q[1]);
    out->z = F(q[2]);
    out->w = F(w);
    return *out;
}

}  // namespace

// ---- Euler angles ------------------------------------------------------------------------------

EulerAngles& EulerAngles::Copy(const EulerAngles& other) {
    *this = other;
    return *this;
}

EulerAngles& EulerAngles::FromMatrix3(const FloatMatrix3& m) {
    return AnglesOf(this, Of(m));
}

// Only the linear part is read; the translation has no effect on the angles.
EulerAngles& EulerAngles::FromMatrix4x3(const FloatMatrix4x3& m) {
    return AnglesOf(this, Of(m).l);
}

EulerAngles& EulerAngles::FromMatrix4(const FloatMatrix4& m) {
    return AnglesOf(this, Upper(Of(m)));
}

// Goes through a temporary matrix, so the angles inherit its rounding to float and the pole
// handling of AnglesOf. The quaternion need not have unit length.
EulerAngles& EulerAngles::FromQuaternion(const Quaternion& q) {
    FloatMatrix4x3 m;
    return FromMatrix4x3(m.FromQuaternion(q));
}

Quaternion& Quaternion::FromMatrix3(const FloatMatrix3& m) {
    return QuaternionOf(this, Of(m));
}

Quaternion& Quaternion::FromMatrix4x3(const FloatMatrix4x3& m) {
    return QuaternionOf(this, Of(m).l);
}

Quaternion& Quaternion::FromMatrix4(const FloatMatrix4& m) {
    return QuaternionOf(this, Upper(Of(m)));
}

// Also goes through a matrix, so the sign of the result follows the branch taken in QuaternionOf,
// not the size of the angles: a full turn about one axis gives the same quaternion as no turn, up
// to rounding.
Quaternion& Quaternion::FromEulerAngles(const EulerAngles& e) {
    FloatMatrix4x3 m;
    return FromMatrix4x3(m.FromEulerAngles(e));
}

// ---- FloatMatrix3 ------------------------------------------------------------------------------

FloatMatrix3& FloatMatrix3::SetElements(const float values[9]) {
    for (int k = 0; k < 9; ++k)
        m[k / 3][k % 3] = values[k];
    return *this;
}

FloatMatrix3& FloatMatrix3::Copy(const FloatMatrix3& other) {
    *this = other;
    return *this;
}

// Row 3 and column 3 are dropped, so a translation in the source is lost.
FloatMatrix3& FloatMatrix3::FromMatrix4(const FloatMatrix4& other) {
    return Store(this, Upper(Of(other)));
}

FloatMatrix3& FloatMatrix3::FromQuaternion(const Quaternion& q) {
    return Store(this, QuaternionRotation(q));
}

FloatMatrix3& FloatMatrix3::FromEulerAngles(const EulerAngles& e) {
    return Store(this, EulerRotation(e));
}

// Passes this as both output and left operand, which works because the product copies both
// operands before storing.
FloatMatrix3& FloatMatrix3::Multiply2D(const FloatMatrix3& other) {
    return FloatMatrix3Product2D(this, *this, other);
}

// The rotation multiplies on the right, so it acts after whatever the matrix already does. The
// same order holds for every RotateBy method below.
FloatMatrix3& FloatMatrix3::RotateByQuaternion(const Quaternion& q) {
    return Store(this, Mul(Of(*this), QuaternionRotation(q)));
}

FloatMatrix3& FloatMatrix3::RotateByAxisAngle(const FloatVector3& axis, float angle) {
    return Store(this, Mul(Of(*this), AxisAngleRotation(axis, angle)));
}

FloatMatrix3& FloatMatrix3::RotateByEulerAngles(const EulerAngles& e) {
    return Store(this, Mul(Of(*this), EulerRotation(e)));
}

FloatVector3& FloatMatrix3::TransformDirection(FloatVector3* out, const FloatVector3& v) const {
    return Store(out, Mul(Row(v), Of(*this)));
}

// ---- FloatMatrix4x3 ----------------------------------------------------------------------------

FloatMatrix4x3& FloatMatrix4x3::SetElements(const float values[12]) {
    // k / 3 is the row and k % 3 the column, so values[9] to values[11] land in the translation
    // row; k = 10 goes to m[3][1].
    for (int k = 0; k < 12; ++k)
        m[k / 3][k % 3] = values[k];
    return *this;
}

FloatMatrix4x3& FloatMatrix4x3::SetIdentity() {
    *this = FloatMatrix4x3{};
    return *this;
}

FloatMatrix4x3& FloatMatrix4x3::FromMatrix3(const FloatMatrix3& other) {
    return Store(this, Affine{Of(other), {0, 0, 0}});
}

// Column 3 of the source is discarded, so a projective matrix does not survive the conversion.
FloatMatrix4x3& FloatMatrix4x3::FromMatrix4(const FloatMatrix4& other) {
    return Store(this, AffineOf(Of(other)));
}

FloatMatrix4x3& FloatMatrix4x3::FromQuaternion(const Quaternion& q) {
    return Store(this, Affine{QuaternionRotation(q), {0, 0, 0}});
}

// Takes the components directly, and like the other quaternion forms accepts any non-zero length.
FloatMatrix4x3& FloatMatrix4x3::FromQuaternionValues(float x, float y, float z, float w) {
    return Store(this, Affine{QuaternionRotation(x, y, z, w), {0, 0, 0}});
}

FloatMatrix4x3& FloatMatrix4x3::FromEulerAngles(const EulerAngles& e) {
    return Store(this, Affine{EulerRotation(e), {0, 0, 0}});
}

FloatMatrix4x3& FloatMatrix4x3::FromAxisAngle(const FloatVector3& axis, float angle) {
    return Store(this, Affine{AxisAngleRotation(axis, angle), {0, 0, 0}});
}

FloatMatrix4x3& FloatMatrix4x3::FromTranslation(const FloatVector3& t) {
    return Store(this, Affine{Identity3(), Row(t)});
}

FloatVector3 FloatMatrix4x3::GetTranslation() const {
    return {m[3][0], m[3][1], m[3][2]};
}

// The offset is added after the existing map, so it is measured along the axes of the output space
// and is not turned or scaled by the linear part.
FloatMatrix4x3& FloatMatrix4x3::Translate(const FloatVector3& v) {
    return FloatMatrix4x3Translated(this, *this, v);
}

FloatMatrix4x3& FloatMatrix4x3::Multiply(const FloatMatrix4x3& other) {
    return FloatMatrix4x3Product(this, *this, other);
}

// The zero translation of the right operand adds no offset of its own, but the existing
// translation is still multiplied by the rotation: (1, 0, 0) becomes (0, 1, 0) under a quarter
// turn about z.
FloatMatrix4x3& FloatMatrix4x3::RotateByQuaternion(const Quaternion& q) {
    return Store(this, Mul(Of(*this), Affine{QuaternionRotation(q), {0, 0, 0}}));
}

FloatMatrix4x3& FloatMatrix4x3::RotateByAxisAngle(const FloatVector3& axis, float angle) {
    return Store(this, Mul(Of(*this), Affine{AxisAngleRotation(axis, angle), {0, 0, 0}}));
}

FloatMatrix4x3& FloatMatrix4x3::RotateByEulerAngles(const EulerAngles& e) {
    return Store(this, Mul(Of(*this), Affine{EulerRotation(e), {0, 0, 0}}));
}

FloatMatrix4x3& FloatMatrix4x3::RotateByAngles(float x, float y, float z) {
    return Store(this, Mul(Of(*this), Affine{EulerRotation(x, y, z), {0, 0, 0}}));
}

FloatMatrix4x3& FloatMatrix4x3::ScaleBy(const FloatVector3& factors) {
    return FloatMatrix4x3ScaledBy(this, *this, factors);
}

// The result is built in r and stored last, so out may be p itself; TransformByMatrix4x3 depends
// on that.
FloatVector3& FloatMatrix4x3::TransformPoint(FloatVector3* out, const FloatVector3& p) const {
    const Affine a = Of(*this);
    Row3 r = Mul(Row(p), a.l);
    for (int j = 0; j < 3; ++j)
        r[j] += a.t[j];
    return Store(out, r);
}

// Leaves the translation out, as suits differences between points. Lengths change if the linear
// part scales.
FloatVector3& FloatMatrix4x3::TransformDirection(FloatVector3* out, const FloatVector3& v) const {
    return Store(out, Mul(Row(v), Of(*this).l));
}

// ---- FloatMatrix4 ------------------------------------------------------------------------------

FloatMatrix4& FloatMatrix4::SetElements(const float values[16]) {
    for (int k = 0; k < 16; ++k)
        m[k / 4][k % 4] = values[k];
    return *this;
}

FloatMatrix4& FloatMatrix4::FromMatrix3(const FloatMatrix3& other) {
    return Store(this, Widen(Of(other)));
}

FloatMatrix4& FloatMatrix4::FromMatrix4x3(const FloatMatrix4x3& other) {
    return Store(this, Widen(Of(other)));
}

FloatMatrix4& FloatMatrix4::FromQuaternion(const Quaternion& q) {
    return Store(this, Widen(QuaternionRotation(q)));
}

FloatMatrix4& FloatMatrix4::FromEulerAngles(const EulerAngles& e) {
    return Store(this, Widen(EulerRotation(e)));
}

FloatMatrix4& FloatMatrix4::FromAxisAngle(const FloatVector3& axis, float angle) {
    return Store(this, Widen(AxisAngleRotation(axis, angle)));
}

FloatMatrix4& FloatMatrix4::FromTranslation(const FloatVector3& t) {
    return Store(this, Widen(Affine{Identity3(), Row(t)}));
}

FloatVector3 FloatMatrix4::GetTranslation() const {
    return {m[3][0], m[3][1], m[3][2]};
}

// Changes only the first three elements of row 3. This equals multiplying by a translation matrix
// on the right only while column 3 is (0, 0, 0, 1); with other values there, the full product
// would alter rows 0 to 2 as well.
FloatMatrix4& FloatMatrix4::Translate(const FloatVector3& v) {
    m[3][0] = F(double{m[3][0]} + v.x);
    m[3][1] = F(double{m[3][1]} + v.y);
    m[3][2] = F(double{m[3][2]} + v.z);
    return *this;
}

FloatMatrix4& FloatMatrix4::Multiply(const FloatMatrix4& other) {
    return FloatMatrix4Product(this, *this, other);
}

// Cheaper in elements than Multiply, but column 3 of both operands is ignored, so use it only
// where neither matrix is projective.
FloatMatrix4& FloatMatrix4::MultiplyAffine(const FloatMatrix4& other) {
    return FloatMatrix4AffineProduct(this, *this, other);
}

FloatMatrix4& FloatMatrix4::RotateByQuaternion(const Quaternion& q) {
    return Store(this, Mul(Of(*this), Widen(QuaternionRotation(q))));
}

FloatMatrix4& FloatMatrix4::RotateByAxisAngle(const FloatVector3& axis, float angle) {
    return Store(this, Mul(Of(*this), Widen(AxisAngleRotation(axis, angle))));
}

FloatMatrix4& FloatMatrix4::RotateByEulerAngles(const EulerAngles& e) {
    return Store(this, Mul(Of(*this), Widen(EulerRotation(e))));
}

FloatMatrix4& FloatMatrix4::ScaleBy(const FloatVector3& factors) {
    return FloatMatrix4ScaledBy(this, *this, factors);
}

FloatVector3& FloatMatrix4::TransformPoint(FloatVector3* out, const FloatVector3& p) const {
    const D4 d = Of(*this);
    Row3 r;
    // The point's fourth component is taken as 1, which is why row 3 is added unscaled.
    for (int j = 0; j < 3; ++j)
        r[j] = p.x * d[0][j] + p.y * d[1][j] + p.z * d[2][j] + d[3][j];
    return Store(out, r);
}

FloatVector3& FloatMatrix4::TransformDirection(FloatVector3* out, const FloatVector3& v) const {
    return Store(out, Mul(Row(v), Upper(Of(*this))));
}

FloatVector4& FloatMatrix4::TransformVector4(FloatVector4* out, const FloatVector4& u) const {
    return FloatMatrix4TransformVector4(out, u, *this);
}

// ---- vectors transforming themselves -----------------------------------------------------------

FloatVector3& FloatVector3::TransformByMatrix4(const FloatMatrix4& m) {
    return m.TransformPoint(this, *this);
}

FloatVector3& FloatVector3::TransformByMatrix4x3(const FloatMatrix4x3& m) {
    return m.TransformPoint(this, *this);
}

// Unlike the three-component form, this uses and replaces w too.
FloatVector4& FloatVector4::TransformByMatrix4(const FloatMatrix4& m) {
    return m.TransformVector4(this, *this);
}

// ---- free forms --------------------------------------------------------------------------------

FloatMatrix4x3& FloatMatrix4x3Translated(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                         const FloatVector3& v) {
    Affine a = Of(m);
    const Row3 d = Row(v);
    for (int j = 0; j < 3; ++j)
        a.t[j] += d[j];
    return Store(out, a);
}

FloatMatrix4x3& FloatMatrix4x3Product(FloatMatrix4x3* out, const FloatMatrix4x3& a,
                                      const FloatMatrix4x3& b) {
    return Store(out, Mul(Of(a), Of(b)));
}

FloatMatrix4& FloatMatrix4Product(FloatMatrix4* out, const FloatMatrix4& a, const FloatMatrix4& b) {
    return Store(out, Mul(Of(a), Of(b)));
}

// AffineOf strips column 3 from each operand and Widen restores it as (0, 0, 0, 1), so rounding or
// leftover values there cannot build up over a chain of products.
FloatMatrix4& FloatMatrix4AffineProduct(FloatMatrix4* out, const FloatMatrix4& a,
                                        const FloatMatrix4& b) {
    return Store(out, Widen(Mul(AffineOf(Of(a)), AffineOf(Of(b)))));
}

FloatMatrix3& FloatMatrix3Product2D(FloatMatrix3* out, const FloatMatrix3& a,
                                    const FloatMatrix3& b) {
    // Both operands are copied before anything is stored, which lets out be a or b.
    const D3 x = Of(a), y = Of(b);
    // Starting from the identity supplies column 2, which the loops never write; column 2 of the
    // operands is not read either.
    D3 r = Identity3();
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            r[i][j] = x[i][0] * y[0][j] + x[i][1] * y[1][j];
    }
    // The translation of a passes through the 2x2 part of b, then b's own is added. With a moving
    // by (1, 2) and b scaling by 3 and moving by (10, 0), the row is (1 * 3 + 10, 2 * 3 + 0) =
    // (13, 6).
    for (int j = 0; j < 2; ++j)
        r[2][j] = x[2][0] * y[0][j] + x[2][1] * y[1][j] + y[2][j];
    return Store(out, r);
}

// Copies m into out and then rotates out in place. When out is m the copy changes nothing, so the
// in-place call still gives the right result. The other RotatedBy functions work the same way.
FloatMatrix3& FloatMatrix3RotatedByQuaternion(FloatMatrix3* out, const FloatMatrix3& m,
                                              const Quaternion& q) {
    return out->Copy(m).RotateByQuaternion(q);
}

FloatMatrix4x3& FloatMatrix4x3RotatedByQuaternion(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                                  const Quaternion& q) {
    *out = m;
    return out->RotateByQuaternion(q);
}

FloatMatrix4& FloatMatrix4RotatedByQuaternion(FloatMatrix4* out, const FloatMatrix4& m,
                                              const Quaternion& q) {
    *out = m;
    return out->RotateByQuaternion(q);
}

FloatMatrix3& FloatMatrix3RotatedByAxisAngle(FloatMatrix3* out, const FloatMatrix3& m,
                                             const FloatVector3& axis, float angle) {
    return out->Copy(m).RotateByAxisAngle(axis, angle);
}

FloatMatrix4x3& FloatMatrix4x3RotatedByAxisAngle(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                                 const FloatVector3& axis, float angle) {
    *out = m;
    return out->RotateByAxisAngle(axis, angle);
}

FloatMatrix4& FloatMatrix4RotatedByAxisAngle(FloatMatrix4* out, const FloatMatrix4& m,
                                             const FloatVector3& axis, float angle) {
    *out = m;
    return out->RotateByAxisAngle(axis, angle);
}

FloatMatrix3& FloatMatrix3RotatedByEulerAngles(FloatMatrix3* out, const FloatMatrix3& m,
                                               const EulerAngles& e) {
    return out->Copy(m).RotateByEulerAngles(e);
}

FloatMatrix4x3& FloatMatrix4x3RotatedByEulerAngles(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                                   const EulerAngles& e) {
    *out = m;
    return out->RotateByEulerAngles(e);
}

FloatMatrix4& FloatMatrix4RotatedByEulerAngles(FloatMatrix4* out, const FloatMatrix4& m,
                                               const EulerAngles& e) {
    *out = m;
    return out->RotateByEulerAngles(e);
}

FloatMatrix4x3& FloatMatrix4x3RotatedByAngles(FloatMatrix4x3* out, const FloatMatrix4x3& m, float x,
                                              float y, float z) {
    *out = m;
    return out->RotateByAngles(x, y, z);
}

FloatMatrix4& FloatMatrix4RotatedByAngles(FloatMatrix4* out, const FloatMatrix4& m, float x,
                                          float y, float z) {
    *out = m;
    // The 4x4 has no RotateByAngles method, so the three values are packed into an EulerAngles in
    // the same x, y, z order.
    return out->RotateByEulerAngles({x, y, z});
}

FloatMatrix4x3& FloatMatrix4x3ScaledBy(FloatMatrix4x3* out, const FloatMatrix4x3& m,
                                       const FloatVector3& factors) {
    Affine a = Of(m);
    const Row3 k = Row(factors);
    // Factors go by column, which applies the scale after the map, along the output axes. The
    // translation scales with it: (1, 2, 3) with factors (2, 1, 1) becomes (2, 2, 3).
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            a.l[r][c] *= k[c];
        a.t[c] *= k[c];
    }
    return Store(out, a);
}

FloatMatrix4& FloatMatrix4ScaledBy(FloatMatrix4* out, const FloatMatrix4& m,
                                   const FloatVector3& factors) {
    // The last diagonal element stays 1, so column 3 of m passes through unchanged even when m is
    // projective.
    D4 scale = Identity4();
    scale[0][0] = factors.x;
    scale[1][1] = factors.y;
    scale[2][2] = factors.z;
    return Store(out, Mul(Of(m), scale));
}

FloatVector3& FloatMatrix4x3TransformPoint(FloatVector3* out, const FloatVector3& p,
                                           const FloatMatrix4x3& m) {
    return m.TransformPoint(out, p);
}

FloatVector3& FloatMatrix4TransformPoint(FloatVector3* out, const FloatVector3& p,
                                         const FloatMatrix4& m) {
    return m.TransformPoint(out, p);
}

FloatVector3& FloatMatrix3TransformDirection(FloatVector3* out, const FloatVector3& v,
                                             const FloatMatrix3& m) {
    return m.TransformDirection(out, v);
}

FloatVector4& FloatMatrix4x3TransformVector4(FloatVector4* out, const FloatVector4& u,
                                             const FloatMatrix4x3& m) {
    const Affine a = Of(m);
    const double w = u.w;
    Row3 r = Mul(Row3{u.x, u.y, u.z}, a.l);
    // The translation is weighted by w: 1 moves a point fully, 0 leaves a direction unmoved. With
    // an identity linear part and t = (5, 0, 0), (1, 0, 0, 2) becomes (11, 0, 0, 2).
    for (int j = 0; j < 3; ++j)
        r[j] += w * a.t[j];
    *out = {F(r[0]), F(r[1]), F(r[2]), u.w};
    return *out;
}

FloatVector4& FloatMatrix4TransformVector4(FloatVector4* out, const FloatVector4& u,
                                           const FloatMatrix4& m) {
    const D4 d = Of(m);
    const double v[4] = {u.x, u.y, u.z, u.w};
    double r[4] = {};
    // Sums down column j, the row-vector product; FloatMatrix4ApplyToColumn sums along row i
    // instead. r must start at zero because the inner loop accumulates into it.
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k)
            r[j] += v[k] * d[k][j];
    }
    *out = {F(r[0]), F(r[1]), F(r[2]), F(r[3])};
    return *out;
}

FloatVector3& FloatMatrix3ApplyToColumn(FloatVector3* out, const FloatMatrix3& m,
                                        const FloatVector3& v) {
    // M v equals v times the transpose of M, so the row-vector Mul can be reused. For a pure
    // rotation this undoes TransformDirection.
    return Store(out, Mul(Row(v), Transposed(Of(m))));
}

FloatVector4& FloatMatrix4x3ApplyToColumn(FloatVector4* out, const FloatMatrix4x3& m,
                                          const FloatVector4& v) {
    // Equivalent to a 4x4 whose column 3 is (0, 0, 0, 1): that column's zeros keep v.w out of the
    // first three results, and the translation row feeds only the last.
    const Affine a = Of(m);
    const Row3 n{v.x, v.y, v.z};
    const Row3 r = Mul(n, Transposed(a.l));
    // Applied to a plane's coefficients in the output space, this gives the same plane in the
    // input space. With an identity linear part and t = (0, 0, 5), the plane (0, 0, 1, -5) gets w
    // = 5 - 5 = 0, so z = 5 after the move was z = 0 before it.
    const double w = a.t[0] * n[0] + a.t[1] * n[1] + a.t[2] * n[2] + v.w;
    *out = {F(r[0]), F(r[1]), F(r[2]), F(w)};
    return *out;
}

FloatVector4& FloatMatrix4ApplyToColumn(FloatVector4* out, const FloatMatrix4& m,
                                        const FloatVector4& v) {
    const D4 d = Of(m);
    // Copying v first, and writing out only after the loops, lets out and v be the same vector.
    const double u[4] = {v.x, v.y, v.z, v.w};
    double r[4] = {};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            r[i] += d[i][j] * u[j];
    }
    *out = {F(r[0]), F(r[1]), F(r[2]), F(r[3])};
    return *out;
}
