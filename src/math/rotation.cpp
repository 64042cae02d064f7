/*
 * Keeps a 3x3 rotation in 2.14 integers, where 0x4000 is 1.0, and turns it by table angles, by
 * angles in radians or by a drag across a ball. The single-axis turns change pairs of columns in
 * rows 0 and 1 only, which leaves row 2 out of date until Orthonormalize rebuilds it from the
 * other two. The drag ends with that step; after a single-axis turn it has to be called before the
 * matrix is used for transforming or multiplying. Table angles count 0x4000 to the full turn.
 */
#include "math/rotation.h"

#include <algorithm>
#include <cmath>

#include "math/fixed.h"

// clang-format off
const std::int8_t gByteSineTable[256] = {
       0,    3,    6,    9,   13,   16,   19,   22,   25,   28,   31,   34,   37,   40,   43,   46,  // 0
      49,   52,   55,   58,   60,   63,   66,   68,   71,   74,   76,   79,   81,   84,   86,   88,  // 16
      91,   93,   95,   97,   99,  101,  103,  105,  106,  108,  110,  111,  113,  114,  116,  117,  // 32
     118,  119,  121,  122,  122,  123,  124,  125,  126,  126,  127,  127,  127,  127,  127,  127,  // 48
     127,  127,  127,  127,  127,  127,  127,  126,  126,  125,  124,  123,  122,  122,  121,  119,  // 64
     118,  117,  116,  114,  113,  111,  110,  108,  106,  105,  103,  101,   99,   97,   95,   93,  // 80
      91,   88,   86,   84,   81,   79,   76,   74,   71,   68,   66,   63,   60,   58,   55,   52,  // 96
      49,   46,   43,   40,   37,   34,   31,   28,   25,   22,   19,   16,   13,    9,    6,    3,  // 112
       0,   -3,   -6,   -9,  -13,  -16,  -19,  -22,  -25,  -28,  -31,  -34,  -37,  -40,  -43,  -46,  // 128
     -49,  -52,  -55,  -58,  -60,  -63,  -66,  -68,  -71,  -74,  -76,  -79,  -81,  -84,  -86,  -88,  // 144
     -91,  -93,  -95,  -97,  -99, -101, -103, -105, -106, -108, -110, -111, -113, -114, -116, -117,  // 160
    -118, -119, -121, -122, -122, -123, -124, -125, -126, -126, -127, -127, -127, -128, -128, -128,  // 176
    -128, -128, -128, -128, -127, -127, -127, -126, -126, -125, -124, -123, -122, -122, -121, -119,  // 192
    -118, -117, -116, -114, -113, -111, -110, -108, -106, -105, -103, -101,  -99,  -97,  -95,  -93,  // 208
     -91,  -88,  -86,  -84,  -81,  -79,  -76,  -74,  -71,  -68,  -66,  -63,  -60,  -58,  -55,  -52,  // 224
     -49,  -46,  -43,  -40,  -37,  -34,  -31,  -28,  -25,  -22,  -19,  -16,  -13,   -9,   -6,   -3,  // 240
};
// clang-format on

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The rounded product of two 2.14 values.  Entries stay near 0x4000; 64-bit arithmetic keeps
// even wild values free of overflow, and Narrow stores the low 32 bits.
std::int64_t Round14(std::int64_t product) {
    // Adding half a unit before the shift rounds to nearest with halves going up: 0x2000 gives 1,
    // -0x2000 gives 0.
    return (product + 0x2000) >> 14;
}

std::int64_t Round14(std::int64_t a, std::int64_t b) {
    return Round14(a * b);
}

std::int32_t Narrow(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

std::int32_t TableSine(std::int32_t angle) {
    // Dropping six bits leaves 256 steps per turn, so angles less than 64 units apart can share an
    // entry. The mask wraps negative angles as well: -64 reads entry 255, which is -3.
    return gByteSineTable[(angle >> 6) & 255];
}

std::int32_t TableCosine(std::int32_t angle) {
    return gByteSineTable[((angle >> 6) + 64) & 255];
}

// The table angle of RotateX and RotateZ: 0x4000 - a for a >= 0, -a otherwise.
std::int32_t MirroredAngle(std::int32_t a) {
    // Both forms read the entry for -a, since 0x4000 is a whole turn. The 64-bit negation covers
    // the lowest 32-bit value, which has no positive counterpart.
    return a >= 0 ? 0x4000 - a : Narrow(-std::int64_t{a});
}

// Scales a row to length 0x4000; a zero row becomes (0x4000, 0, 0).
void NormalizeRow(std::int32_t* row) {
    const std::int64_t sum = std::int64_t{row[0]} * row[0] + std::int64_t{row[2]} * row[2] +
                             std::int64_t{row[1]} * row[1];
    // The sum is capped to fit the 32-bit argument. A row of proper length sums to 2^28, far below
    // the cap, and its root 0x4000 leaves the row unchanged.
    const std::int32_t d =
        IntegerSquareRoot(static_cast<std::int32_t>(std::min<std::int64_t>(sum, 0x7FFFFFFF)));
    if (d == 0) {
        row[0] = 0x4000;
        row[1] = 0;
        row[2] = 0;
        return;
    }
    for (std::int32_t j = 0; j < 3; ++j) {
        row[j] = Narrow(std::int64_t{row[j]} * 0x4000 / d);
    }
}

// (p, q) -> (q s + p c, q c - p s) in doubles, truncated.
void TurnPairExact(std::int32_t* p, std::int32_t* q, double s, double c) {
    // Both results are taken from the old pair before either is stored.
    const double p2 = *q * s + *p * c;
    const double q2 = *q * c - *p * s;
    *p = TruncateToInt32(p2);
    *q = TruncateToInt32(q2);
}

}  // namespace

// The shift divides by 128 while the table peaks at 127, so even a zero angle shrinks the pair:
// 0x4000 becomes 16256. Repeated turns need Orthonormalize to restore the length.
void RotatePairByTable(std::int32_t* p, std::int32_t* q, std::int32_t angle) {
    const std::int64_t s = TableSine(angle);
    const std::int64_t c = TableCosine(angle);
    const std::int64_t p0 = *p;
    const std::int64_t q0 = *q;
    *p = Narrow((p0 * c + q0 * s) >> 7);
    *q = Narrow((q0 * c - p0 * s) >> 7);
}

void FixedRotation::Init() {
    *this = FixedRotation{};
    Orthonormalize();
}

void FixedRotation::SetFromAngles(double a, double b, double c) {
    const double sa = std::sin(a), ca = std::cos(a);
    const double sb = std::sin(b), cb = std::cos(b);
    const double sc = std::sin(c), cc = std::cos(c);
    const double values[3][3] = {
        {cb * ca, cb * sa, -sb},
        {sc * sb * ca - cc * sa, sc * sb * sa + cc * ca, cb * sc},
        {cc * sb * ca + sc * sa, cc * sb * sa - sc * ca, cb * cc},
    };
    for (std::int32_t i = 0; i < 3; ++i) {
        for (std::int32_t j = 0; j < 3; ++j)
            m[i][j] = TruncateToInt32(values[i][j] * 16384.0);
    }
}

void FixedRotation::GetAngles(double* a, double* b, double* c) const {
    constexpr double kLimit = 1.570781068005834;  // pi/2 - 2^-16
    // Entry [0][2] holds -sin b, as SetFromAngles lays it out. Rounding may leave it slightly
    // beyond 0x4000, and the clamp keeps asin from returning NaN.
    const double sine = std::clamp(-m[0][2] / 16384.0, -1.0, 1.0);
    *b = std::asin(sine);
    // One unit below full scale, 16383, already gives about 1.5598, so the pole branch runs only
    // when the entry reaches 0x4000 in magnitude.
    if (*b > -kLimit && *b < kLimit) {
        *a = std::atan2(m[0][1], m[0][0]);
        *c = std::atan2(m[1][2], m[2][2]);
    } else {
        // At the poles only the difference (or sum) of a and c is known: take a = 0.
        *a = 0;
        *c = *b > 0 ? std::atan2(m[1][0], m[1][1]) : std::atan2(-m[1][0], m[1][1]);
    }
    // Wrapping comes last because the pole branch needs the sign of b. A negative b is thus
    // returned near the top of the range: -0.1 as about 6.183.
    for (double* angle : {a, b, c}) {
        if (*angle < 0) *angle += kTwoPi;
    }
}

void FixedRotation::Orthonormalize() {
    NormalizeRow(m[0]);
    // The dot product of rows 0 and 1 is a true projection only once row 0 has unit length. With
    // row 0 (0x4000, 0, 0) and row 1 (0x1000, 0x4000, 0), k is 0x1000 and row 1 becomes (0,
    // 0x4000, 0).
    const std::int64_t k =
        Round14(m[0][0], m[1][0]) + Round14(m[0][2], m[1][2]) + Round14(m[0][1], m[1][1]);
    for (std::int32_t j = 0; j < 3; ++j)
        m[1][j] = Narrow(m[1][j] - Round14(k, m[0][j]));
    NormalizeRow(m[1]);
    // Row 2 is overwritten with row 0 x row 1, so its earlier contents never matter and the result
    // is right-handed.
    m[2][0] = Narrow(Round14(m[0][1], m[1][2]) - Round14(m[1][1], m[0][2]));
    m[2][1] = Narrow(Round14(m[1][0], m[0][2]) - Round14(m[0][0], m[1][2]));
    m[2][2] = Narrow(Round14(m[0][0], m[1][1]) - Round14(m[1][0], m[0][1]));
}

void FixedRotation::RotateX(std::int32_t angle) {
    // Despite the field's name, a set bit permits the turn; a clear one makes the call do nothing.
    if (!(axisLocks & kTurnXFree)) return;
    const std::int32_t b = MirroredAngle(angle);
    RotatePairByTable(&m[0][0], &m[0][1], b);
    RotatePairByTable(&m[1][0], &m[1][1], b);
}

void FixedRotation::RotateY(std::int32_t angle) {
    if (!(axisLocks & kTurnYFree)) return;
    // Adding a full turn leaves the table entry the same. Unlike RotateX and RotateZ, this turn
    // does not mirror its angle.
    const std::int32_t b = angle < 0 ? angle + 0x4000 : angle;
    RotatePairByTable(&m[0][0], &m[0][2], b);
    RotatePairByTable(&m[1][0], &m[1][2], b);
}

void FixedRotation::RotateZ(std::int32_t angle) {
    if (!(axisLocks & kTurnZFree)) return;
    const std::int32_t b = MirroredAngle(angle);
    RotatePairByTable(&m[0][1], &m[0][2], b);
    RotatePairByTable(&m[1][1], &m[1][2], b);
}

void FixedRotation::RotateXExact(double angle) {
    if (!(axisLocks & kTurnXFree)) return;
    // A full turn minus the angle is the same mirroring as in the table version, here in radians.
    const double s = std::sin(kTwoPi - angle), c = std::cos(kTwoPi - angle);
    TurnPairExact(&m[0][0], &m[0][1], s, c);
    TurnPairExact(&m[1][0], &m[1][1], s, c);
}

void FixedRotation::RotateYExact(double angle) {
    if (!(axisLocks & kTurnYFree)) return;
    const double s = std::sin(angle), c = std::cos(angle);
    TurnPairExact(&m[0][0], &m[0][2], s, c);
    TurnPairExact(&m[1][0], &m[1][2], s, c);
}

void FixedRotation::RotateZExact(double angle) {
    if (!(axisLocks & kTurnZFree)) return;
    const double s = std::sin(kTwoPi - angle), c = std::cos(kTwoPi - angle);
    TurnPairExact(&m[0][1], &m[0][2], s, c);
    TurnPairExact(&m[1][1], &m[1][2], s, c);
}

void FixedRotation::TrackballDrag(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                                  std::int32_t r) {
    if (r < 1) return;  // no ball to turn
    const std::int64_t radius = r;
    // Quartering the squares accepts points out to about twice the radius: with r = 100, x = 200
    // passes and x = 201 is rejected.
    if (((std::int64_t{x} * x) >> 2) + ((std::int64_t{y} * y) >> 2) > radius * radius) return;
    // Pixels to 2.14 units of the radius.
    const std::int64_t ux = std::int64_t{x} * 16384 / radius;
    const std::int64_t uy = std::int64_t{y} * 16384 / radius;
    const std::int64_t udx = std::int64_t{dx} * 16384 / radius;
    const std::int64_t udy = std::int64_t{dy} * 16384 / radius;
    std::int64_t wx = 0x4000 - (ux < 0 ? -ux : ux);
    std::int64_t wy = 0x4000 - (uy < 0 ? -uy : uy);
    // Outside the ball's rim only the twist remains.
    if (Round14(ux, ux) + Round14(uy, uy) > 0x4000) wx = wy = 0;
    // A vertical drag of one radius at the centre gives 4000, a little under the quarter turn of
    // 0x1000. The effect fades linearly to nothing as x nears the rim.
    const std::int32_t tilt = Narrow(Round14(Round14(wx, udy), 4000));
    const std::int32_t spin = Narrow(Round14(Round14(wy, udx), 4000));
    const std::int64_t qx = ux >> 2;
    const std::int64_t qy = uy >> 2;
    // The cross product of position and movement: radial drags cancel out and tangential ones turn
    // the ball in the view plane.
    std::int64_t twist = Round14(qy, udx) - Round14(qx, udy);
    const std::int64_t n = Round14(qx, qx) + Round14(qy, qy);
    // n is 1024 exactly at the rim, where the quartered position is 0x1000. Beyond it the twist is
    // scaled down, by 4 at twice the radius, so a far point turns the ball less for the same
    // movement.
    if (n > 1024) twist = twist * 1024 / n;
    const std::int32_t twistAngle = Narrow(Round14(16000, twist));
    // The added full turn selects the same table entries.
    RotateZ(Narrow(std::int64_t{tilt} + 0x4000));
    // Negated here because RotateY does not mirror its angle as the other two do.
    RotateY(Narrow(-std::int64_t{twistAngle}));
    RotateX(Narrow(std::int64_t{spin} + 0x4000));
    // Undoes the shrinking of the table turns and brings row 2 up to date.
    Orthonormalize();
}

void FixedRotation::CopyTo(FixedRotation* other) const {
    // Only the nine entries are copied; the target keeps its own axisLocks.
    std::copy(&m[0][0], &m[0][0] + 9, &other->m[0][0]);
}

void FixedRotation::CopyFrom(const FixedRotation& other) {
    other.CopyTo(this);
}

void FixedRotation::TransformVector(std::int32_t x, std::int32_t y, std::int32_t z,
                                    std::int32_t* outX, std::int32_t* outY,
                                    std::int32_t* outZ) const {
    std::int32_t* outputs[3] = {outX, outY, outZ};
    for (std::int32_t i = 0; i < 3; ++i) {
        *outputs[i] = Narrow(Round14(std::int64_t{m[i][0]} * x + std::int64_t{m[i][1]} * y +
                                     std::int64_t{m[i][2]} * z));
    }
}

void FixedRotation::Multiply(const FixedRotation& other) {
    // Built aside because later entries still need the old rows, and because other may be this
    // very object. The product applies other first, then the old rotation.
    std::int32_t product[3][3];
    for (std::int32_t i = 0; i < 3; ++i) {
        for (std::int32_t j = 0; j < 3; ++j) {
            product[i][j] =
                Narrow(Round14(m[i][0], other.m[0][j]) + Round14(m[i][1], other.m[1][j]) +
                       Round14(m[i][2], other.m[2][j]));
        }
    }
    std::copy(&product[0][0], &product[0][0] + 9, &m[0][0]);
}
