/*
 * Unit factors and fixed-point planes that load and save through a K_Stream. Values read go into
 * locals first and reach the object only when the whole read has succeeded. The plane builders and
 * the distance routine work in double and convert to Fixed at the end, so their intermediate
 * products are not bound by the 16.16 range.
 */
#include "math/scale_plane.h"

#include <cmath>
#include <cstdlib>

#include "core/stream.h"
#include "core/toolbox_records.h"

std::int32_t K_Scale::ReadWrite(K_Stream* stream) {
    double value = factor_;
    const std::int32_t result = stream->ReadWriteValue(&value, kValueBig64);
    if (result == 0 && !stream->IsWriting()) factor_ = value;
    return result;
}

std::int32_t K_Scale::FixedRatioFrom(const K_Scale& other, Fixed* ratio) const {
    // Scaling first lets the range test work on the final integer: 1.5 becomes 98304, and a ratio
    // under 1/65536 is refused instead of truncating to 0. The upper bound keeps the cast within
    // 32 bits.
    const double factor = RatioFrom(other) * 65536.0;
    // Also refuses NaN: no comparison holds for it.
    if (!(factor >= 1.0 && factor < 2147483648.0)) return -1;
    *ratio = static_cast<Fixed>(factor);
    return 0;
}

std::int32_t K_FixedPlane::ReadWrite(K_Stream* stream) {
    Fixed values[4] = {a, b, c, d};
    for (Fixed& value : values) {
        const std::int32_t result = ReadWriteToolboxRecord(stream, &value, kRecordLong);
        if (result != 0) return result;
    }
    if (!stream->IsWriting()) Init(values[0], values[1], values[2], values[3]);
    return 0;
}

void K_FixedPlane::Init(Fixed newA, Fixed newB, Fixed newC, Fixed newD) {
    a = newA;
    b = newB;
    c = newC;
    d = newD;
}

namespace {

std::uint32_t Magnitude(Fixed v) {
    // Negating as unsigned keeps the most negative value defined: 0x80000000 gives 0x80000000.
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

}  // namespace

void K_FixedPlane::ScaleDistance(Fixed k) {
    // A 16.16 product drops 16 bits, so factors totalling 47 bits leave at most 31, which fits
    // beside the sign. With k of 31 bits and d of 20, n is 51 and the shift is -4, leaving d 16
    // bits.
    const std::int32_t n = SignificantBits(Magnitude(k)) + SignificantBits(Magnitude(d));
    if (n >= 48) {
        a = FixedShift(a, 47 - n);
        b = FixedShift(b, 47 - n);
        c = FixedShift(c, 47 - n);
        d = FixedShift(d, 47 - n);
    }
    d = gFixedMulProc(d, k);
}

FixedVector3 K_FixedPlane::ReversedNormal() const {
    return {FixedNegate(a), FixedNegate(b), FixedNegate(c)};
}

void PlaneFromPointsDouble(const FixedVector3& p1, const FixedVector3& p2, const FixedVector3& p3,
                           double* a, double* b, double* c, double* d) {
    const double ux = FixedToDouble(p1.x) - FixedToDouble(p2.x);
    const double uy = FixedToDouble(p1.y) - FixedToDouble(p2.y);
    const double uz = FixedToDouble(p1.z) - FixedToDouble(p2.z);
    const double vx = FixedToDouble(p3.x) - FixedToDouble(p2.x);
    const double vy = FixedToDouble(p3.y) - FixedToDouble(p2.y);
    const double vz = FixedToDouble(p3.z) - FixedToDouble(p2.z);
    double k[4] = {uz * vy - vz * uy, vz * ux - uz * vx, uy * vx - vy * ux, 0};
    // Choosing d this way puts p2 on the plane.
    k[3] = -(k[0] * FixedToDouble(p2.x) + k[1] * FixedToDouble(p2.y) + k[2] * FixedToDouble(p2.z));
    // Bring every coefficient within +-32767, d first, then a, b and c in turn.
    const auto clampOne = [&k](std::int32_t i, bool byIntegerPart) {
        const double magnitude = std::fabs(k[i]);
        const bool tooLarge = byIntegerPart ? std::floor(magnitude) > 32767 : magnitude > 32767;
        if (!tooLarge) return;
        // Dividing the other three by the same amount keeps the same plane: (65534, 10, 0, 100)
        // has divisor 2 and becomes (32767, 5, 0, 50). The divisor exceeds 1, so coefficients
        // already in range stay there.
        const double divisor = magnitude / 32767;
        for (std::int32_t j = 0; j < 4; ++j) {
            if (j != i) k[j] /= divisor;
        }
        k[i] = std::copysign(32767.0, k[i]);
    };
    clampOne(3, false);
    for (std::int32_t i = 0; i < 3; ++i)
        clampOne(i, true);
    *a = k[0];
    *b = k[1];
    *c = k[2];
    *d = k[3];
}

void FixedPlaneFromPoints(const FixedVector3& p1, const FixedVector3& p2, const FixedVector3& p3,
                          Fixed* a, Fixed* b, Fixed* c, Fixed* d) {
    double k[4];
    PlaneFromPointsDouble(p1, p2, p3, &k[0], &k[1], &k[2], &k[3]);
    *a = DoubleToFixed(k[0]);
    *b = DoubleToFixed(k[1]);
    *c = DoubleToFixed(k[2]);
    *d = DoubleToFixed(k[3]);
}

Fixed FixedPointPlaneDistance(Fixed x, Fixed y, Fixed z, Fixed a, Fixed b, Fixed c, Fixed d) {
    if (a == 0 && b == 0 && c == 0) return DoubleToFixed(32767.0);
    const double na = FixedToDouble(a), nb = FixedToDouble(b), nc = FixedToDouble(c);
    // Dividing by the normal's length turns this into a distance: plane (0, 0, 2, -4) at z = 5
    // gives 6 / 2 = 3.
    const double value =
        na * FixedToDouble(x) + nb * FixedToDouble(y) + nc * FixedToDouble(z) + FixedToDouble(d);
    return DoubleToFixed(value / std::sqrt(na * na + nb * nb + nc * nc));
}
