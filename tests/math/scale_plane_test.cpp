/*
 * Checks a scale factor held as a double, a plane a, b, c, d in 16.16, and the near-zero helpers.
 * Scale and plane are written to bytes and read back, which fixes their stored layout. The plane
 * tests concentrate on values that would leave the 16.16 range, where all four coefficients are
 * scaled down together so that the plane stays the same.
 */
#include "math/scale_plane.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

#include "math/near_zero.h"
#include "stream_test_support.h"

namespace {

constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

}  // namespace

TEST(Scale, FactorTravelsAsABigEndianDouble) {
    K_Scale scale;
    scale.Init();
    EXPECT_EQ(scale.Value(), 1.0);
    scale.Set(2.5);
    const std::vector<std::uint8_t> bytes = WrittenBytes(&scale);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x40, 0x04, 0, 0, 0, 0, 0, 0}));
    K_Scale back;
    ASSERT_EQ(ReadBack(&back, bytes), 0);
    EXPECT_EQ(back.Value(), 2.5);
    // Two bytes are too few for a double; the read fails and the old factor stays.
    EXPECT_NE(ReadBack(&back, {0x40, 0x08}), 0);  // cut short: kept
    EXPECT_EQ(back.Value(), 2.5);

    K_Scale other;
    other.Set(10.0);
    // RatioTo divides the own factor by the other, 2.5 / 10; RatioFrom divides the other way
    // round.
    EXPECT_EQ(scale.RatioTo(other), 0.25);
    EXPECT_EQ(scale.RatioFrom(other), 4.0);
    scale.CopyTo(&other);
    EXPECT_EQ(other.Value(), 2.5);
}

TEST(Scale, TheFixedRatioIsTruncatedAndRefusedWithoutASixteenSixteenValue) {
    K_Scale to;
    to.Set(0.0254);
    struct Case {
        double from;
        std::int32_t result;
        Fixed ratio;
    };
    // The ratio is from / to, so 0.0508 / 0.0254 gives 2. A ratio of 1/100000 is only 0.66 of a
    // 16.16 unit and would become zero.
    const Case cases[] = {
        {0.0508, 0, F(2)},
        {0.0254, 0, F(1)},
        {0.0127, 0, F(0.5)},
        {0.0254 / 3.0, 0, 0x5555},   // truncated, not rounded
        {0.0254 * 40000.0, -1, 0},   // beyond 16.16
        {0.0254 / 100000.0, -1, 0},  // below its smallest step
        {-0.0254, -1, 0},
        {0.0, -1, 0},
        {std::numeric_limits<double>::quiet_NaN(), -1, 0},
        {std::numeric_limits<double>::infinity(), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        K_Scale from;
        from.Set(c.from);
        Fixed ratio = 12345;
        EXPECT_EQ(to.FixedRatioFrom(from, &ratio), c.result);
        EXPECT_EQ(ratio, c.result == 0 ? c.ratio : 12345);
    }
}

TEST(FixedPlane, TravelsAsSixteenBytes) {
    K_FixedPlane plane;
    plane.Init(F(1), F(-1), 0, F(2.5));
    const std::vector<std::uint8_t> bytes = WrittenBytes(&plane);
    EXPECT_EQ(bytes,
              (std::vector<std::uint8_t>{0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 2, 0x80, 0}));
    K_FixedPlane back;
    ASSERT_EQ(ReadBack(&back, bytes), 0);
    // Only the normal is negated; d is read as stored.
    EXPECT_EQ(back.ReversedNormal(), (FixedVector3{F(-1), F(1), 0}));
    EXPECT_EQ(back.d, F(2.5));
}

TEST(FixedPlane, ScaleDistanceKeepsTheProductInRange) {
    K_FixedPlane plane;
    plane.Init(F(1), F(2), F(4), F(1));
    // F(2) takes 18 bits and d = F(1) takes 17.
    plane.ScaleDistance(F(2));  // 18 + 17 significant bits: no rescale
    EXPECT_EQ(plane.a, F(1));
    EXPECT_EQ(plane.d, F(2));

    plane.Init(F(1), F(2), F(4), F(16384));
    // Here d = F(16384) takes 31 bits. Unscaled, d would become 32768, just beyond 16.16;
    // quartered first, it becomes 4096 * 2 = 8192.
    plane.ScaleDistance(F(2));  // 18 + 31 = 49: everything quartered first
    EXPECT_EQ(plane.a, F(0.25));
    EXPECT_EQ(plane.b, F(0.5));
    EXPECT_EQ(plane.c, F(1));
    EXPECT_EQ(plane.d, F(8192));
    EXPECT_EQ(gFixedStatus, 0);
}

TEST(FixedPlane, PlanesThroughThreePointsAndDistances) {
    Fixed a, b, c, d;
    FixedPlaneFromPoints({0, 0, 0}, {F(1), 0, 0}, {0, F(1), 0}, &a, &b, &c, &d);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, F(1));
    EXPECT_EQ(d, 0);
    EXPECT_EQ(FixedPointPlaneDistance(0, 0, F(2), a, b, c, d), F(2));
    EXPECT_EQ(FixedPointPlaneDistance(0, 0, F(-3), a, b, c, d), F(-3));

    // The edges from the first point are (-200, 0, 0) and (-200, 200, 0), whose cross product has
    // z = -200 * 200 = -40000.
    FixedPlaneFromPoints({F(200), 0, 0}, {0, 0, 0}, {0, F(200), 0}, &a, &b, &c, &d);
    EXPECT_EQ(c, F(-32767));  // -40000 before rescaling, the sign kept
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // A plane far from the origin: d is brought within range first, the normal follows.
    double da, db, dc, dd;
    // The normal is (0, 0, 100) and d is -100 * 20000 = -2000000, so everything shrinks by 32767 /
    // 2000000.
    PlaneFromPointsDouble({0, 0, F(20000)}, {F(10), 0, F(20000)}, {0, F(10), F(20000)}, &da, &db,
                          &dc, &dd);
    EXPECT_DOUBLE_EQ(dd, -32767.0);
    EXPECT_NEAR(dc, 100 * 32767.0 / 2000000, 1e-9);

    // Points on one line give no normal, and the distance is then reported as the far value 32767.
    FixedPlaneFromPoints({0, 0, 0}, {F(1), F(1), F(1)}, {F(2), F(2), F(2)}, &a, &b, &c, &d);
    EXPECT_EQ(FixedPointPlaneDistance(F(5), 0, 0, a, b, c, d), F(32767));
}

TEST(NearZero, ToleranceIncludesItsBoundAndSkipsOptionalCharacters) {
    EXPECT_EQ(IsNearZero(0.0001f), 1);
    EXPECT_EQ(IsNearZero(-0.0001f), 1);
    EXPECT_EQ(IsNearZero(0.00011f), 0);
    // NaN counts as near zero, so a result of 1 does not prove that the value is a number.
    EXPECT_EQ(IsNearZero(std::numeric_limits<float>::quiet_NaN()), 1);
    EXPECT_EQ(IsNearZeroDouble(0.000100000000001), 1);  // rounded to single precision first
    // The sign of a tolerance is dropped. The setting is shared, so it is put back for later
    // tests.
    SetNearZeroTolerance(-0.5);
    EXPECT_EQ(IsNearZero(0.4f), 1);
    SetNearZeroTolerance(0.0001);

    std::istringstream text(" \t> rest");
    SkipOptionalCharacter(text, '>');
    // Blanks before the character are skipped with it, but the one after it stays in the stream.
    EXPECT_EQ(text.peek(), ' ');
    std::istringstream other("x");
    SkipOptionalCharacter(other, '>');
    EXPECT_EQ(other.peek(), 'x');
}
