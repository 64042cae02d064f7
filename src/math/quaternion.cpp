/*
 * Builds, combines, applies and interpolates rotations held as quaternions. Products,
 * exponentials, logarithms and blends widen their inputs to double-precision copies, work on those
 * in the file-local helpers and round to float only when storing. The output may therefore be the
 * same object as an input, which Multiply and Divide rely on when they pass the receiver as both.
 */
#include "math/quaternion.h"

#include <cmath>

#include "math/near_zero.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A quaternion in double precision for the intermediate steps.
struct Q {
    double x, y, z, w;
};

Q Wide(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

Quaternion& Store(Quaternion* out, const Q& q) {
    out->x = static_cast<float>(q.x);
    out->y = static_cast<float>(q.y);
    out->z = static_cast<float>(q.z);
    out->w = static_cast<float>(q.w);
    return *out;
}

Q Product(const Q& p, const Q& q) {
    return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
            p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

Q Inverse(const Q& q) {
    // The squared length divides every component, so q must not be zero.
    const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

bool NearZero(double v) {
    return IsNearZero(static_cast<float>(v));
}

Q AxisAngle(double ax, double ay, double az, double angle) {
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    if (NearZero(length)) return {0, 0, 0, 1};
    const double s = std::sin(angle / 2);
    return {s * ax / length, s * ay / length, s * az / length, std::cos(angle / 2)};
}

// The exponential of (v, 0).
Q Exponential(double vx, double vy, double vz) {
    const float theta = static_cast<float>(std::sqrt(vx * vx + vy * vy + vz * vz));
    // sin(theta)/theta tends to 1, so the near-zero case avoids 0/0. For (0, 0, pi/2) the factor
    // is 2/pi and the result (0, 0, 1, 0), a half turn: the vector carries half the rotation
    // angle.
    const double k = IsNearZero(theta) ? 1.0 : std::sin(theta) / theta;
    return {vx * k, vy * k, vz * k, std::cos(static_cast<double>(theta))};
}

Q Logarithm(const Q& q) {
    const float theta = static_cast<float>(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z));
    // The angle depends only on the ratio of vector length to w, so a scaled quaternion has the
    // same logarithm; its length is not recorded, as the scalar part becomes 0.
    const double phi = std::atan2(static_cast<double>(theta), q.w);
    // Without a vector part there is no axis to scale; theta is then 0 and serves as the factor,
    // giving a zero result even for w = -1.
    const double k = theta > 0 ? phi / theta : theta;
    return {q.x * k, q.y * k, q.z * k, 0};
}

}  // namespace

Quaternion& Quaternion::FromVector(const FloatVector3& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = 0;
    return *this;
}

Quaternion& Quaternion::Copy(const Quaternion& other) {
    *this = other;
    return *this;
}

Quaternion& Quaternion::FromAxisAngle(const FloatVector3& axis, float angle) {
    return Store(this, AxisAngle(axis.x, axis.y, axis.z, angle));
}

Quaternion& Quaternion::FromTwoVectors(const FloatVector3& from, const FloatVector3& to) {
    const double fl =
        std::sqrt(double{from.x} * from.x + double{from.y} * from.y + double{from.z} * from.z);
    const double tl = std::sqrt(double{to.x} * to.x + double{to.y} * to.y + double{to.z} * to.z);
    const double a[3] = {from.x / fl, from.y / fl, from.z / fl};
    const double b[3] = {to.x / tl, to.y / tl, to.z / tl};
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // Rounding can push the sine of perpendicular directions just above 1, where asin would return
    // NaN.
    const double s = std::fmin(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), 1.0);
    double theta = std::asin(s);
    double opposite = kPi - theta;
    // asin only reaches a quarter turn, so a negative dot product selects the obtuse angle. At 120
    // degrees the sine is 0.866 and asin gives 60; theta becomes 120 and the distance to a half
    // turn 60.
    if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] < 0) {
        theta = kPi - std::asin(s);
        opposite = std::asin(s);
    }
    if (NearZero(theta)) return Store(this, {0, 0, 0, 1});
    if (NearZero(opposite)) {
        // Opposite directions: turn about any axis perpendicular to a.
        if (NearZero(a[1] * a[1] + a[2] * a[2])) {
            c[0] = 0, c[1] = 0, c[2] = 1;
        } else {
            c[0] = 0, c[1] = a[2], c[2] = -a[1];
        }
    }
    const double cl = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (cl != 0) c[0] /= cl, c[1] /= cl, c[2] /= cl;
    Q q = AxisAngle(c[0], c[1], c[2], theta);
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return Store(this, q);
}

Quaternion& Quaternion::Multiply(const Quaternion& q) {
    return QuaternionProduct(this, *this, q);
}

Quaternion& Quaternion::Divide(const Quaternion& q) {
    return QuaternionQuotient(this, *this, q);
}

FloatVector3& Quaternion::RotateVector(FloatVector3* out, const FloatVector3& v) const {
    const Q self = Wide(*this);
    // The length of the quaternion cancels between the two factors: (0, 0, 2, 0) turns a vector
    // just as (0, 0, 1, 0) does.
    const Q r = Product(Product(self, {v.x, v.y, v.z, 0}), Inverse(self));
    return out->Set(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z));
}

FloatVector3& FloatVector3::CopyFromQuaternion(const Quaternion& q) {
    return Set(q.x, q.y, q.z);
}

Quaternion& Quaternion::Exp() {
    return Store(this, Exponential(x, y, z));
}

Quaternion& Quaternion::Log() {
    return Store(this, Logarithm(Wide(*this)));
}

void Quaternion::ToArcPoints(FloatVector3* from, FloatVector3* to) const {
    const double s = std::sqrt(double{x} * x + double{y} * y);
    double fx = 0, fy = 1;
    if (!NearZero(s)) fx = -y / s, fy = x / s;
    // (fx, fy, 0) is a unit vector perpendicular to (x, y, z), so w f + (x, y, z) x f moves it by
    // half the rotation angle.
    to->Set(static_cast<float>(w * fx - z * fy), static_cast<float>(w * fy + z * fx),
            static_cast<float>(x * fy - y * fx));
    // Flipped only after the end point is computed from the unflipped vector. For a unit
    // quaternion the dot product of the two points is then |w|, so the arc spans at most a quarter
    // turn.
    if (w < 0) fx = -fx, fy = -fy;
    from->Set(static_cast<float>(fx), static_cast<float>(fy), 0);
}

Quaternion& QuaternionProduct(Quaternion* out, const Quaternion& p, const Quaternion& q) {
    return Store(out, Product(Wide(p), Wide(q)));
}

Quaternion& QuaternionQuotient(Quaternion* out, const Quaternion& p, const Quaternion& q) {
    return Store(out, Product(Wide(p), Inverse(Wide(q))));
}

Quaternion& QuaternionExp(Quaternion* out, const FloatVector3& v) {
    return Store(out, Exponential(v.x, v.y, v.z));
}

Quaternion& QuaternionLog(Quaternion* out, const Quaternion& q) {
    return Store(out, Logarithm(Wide(q)));
}

namespace {

// The dot product of p and q, with p turned to the same side as q when it is negative.
double Align(Q* p, const Q& q) {
    double d = p->x * q.x + p->y * q.y + p->z * q.z + p->w * q.w;
    // q and -q are the same rotation, so negating p picks the shorter way. An interpolation can
    // therefore start at -p instead of p.
    if (d < 0) {
        d = -d;
        *p = {-p->x, -p->y, -p->z, -p->w};
    }
    return d;
}

Q Blend(const Q& p, double w0, const Q& q, double w1) {
    return {w0 * p.x + w1 * q.x, w0 * p.y + w1 * q.y, w0 * p.z + w1 * q.z, w0 * p.w + w1 * q.w};
}

}  // namespace

Quaternion& QuaternionSlerp(Quaternion* out, const Quaternion& p, const Quaternion& q, float t) {
    Q a = Wide(p);
    const Q b = Wide(q);
    const double d = Align(&a, b);
    double w0 = 1.0 - t;
    double w1 = t;
    // Close to d = 1 the sine below goes to 0, so the linear weights stay in place. For d = 0.5
    // omega is 60 degrees, and t = 0.5 gives both weights sin 30 / sin 60 = 0.577.
    if (!NearZero(1.0 - d)) {
        const double omega = static_cast<float>(std::acos(d));
        const double sigma = std::sin(omega);
        w0 = std::sin((1.0 - t) * omega) / sigma;
        w1 = std::sin(t * omega) / sigma;
    }
    return Store(out, Blend(a, w0, b, w1));
}

Quaternion& QuaternionLerp(Quaternion* out, const Quaternion& p, const Quaternion& q, float t) {
    Q a = Wide(p);
    const Q b = Wide(q);
    Align(&a, b);
    // The blend cuts across the arc, so its length dips between the ends: two perpendicular unit
    // quaternions give 0.707 at t = 0.5.
    return Store(out, Blend(a, 1.0 - t, b, t));
}
