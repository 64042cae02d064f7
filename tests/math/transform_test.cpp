/*
 * Checks the working matrix that scale, shear and rotation are multiplied into and split out of,
 * and the transform that maps points between local and world space. A point is scaled, sheared,
 * rotated and then moved; WorldToLocal undoes these steps in reverse. The transform also keeps
 * sines, cosines and reciprocal scales that must follow each change, each Reset and each read from
 * a stream. Results that pass through rounded products are compared within a few 16.16 units,
 * simple ones exactly. The plane and one-dimensional forms repeat the main checks on fewer axes.
 */
#include "math/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/fixed_matrix.h"
#include "stream_test_support.h"

namespace {

constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

// Pi/2 rounded up to a whole 16.16 unit: 102943.7 becomes 102944.
constexpr Fixed kHalfPi = 0x19220;

double D(Fixed v) {
    return FixedToDouble(v);
}

// Within `units` 16.16 units on every axis.  The cached sines and cosines are truncated to 16.16
// (sin of 0x19220 is cached as 0xFFFF), so mapped points drift by about one unit per unit of
// distance from the origin.
void ExpectNear(const FixedVector3& got, const FixedVector3& want, std::int32_t units) {
    EXPECT_NEAR(got.x, want.x, units) << D(got.x) << " vs " << D(want.x);
    EXPECT_NEAR(got.y, want.y, units) << D(got.y) << " vs " << D(want.y);
    EXPECT_NEAR(got.z, want.z, units) << D(got.z) << " vs " << D(want.z);
}

}  // namespace

// ---- the working matrix ------------------------------------------------------------------------

TEST(FixedMatrix, NeutralFactorsChangeNothing) {
    FixedMatrix3 m;
    m.Init();
    m.ApplyScale(F(1), F(1), F(1));
    m.ApplyShear(0, 0, 0);
    m.ApplyAxisRotation(0, F(1), kTurnXY);
    m.ApplyAngleRotation(0, kTurnYZ);
    // Neutral factors must leave both flags clear.
    EXPECT_FALSE(m.scaleAndShearApplied);
    EXPECT_FALSE(m.rotationApplied);
    m.Decompose();
    EXPECT_EQ(m.scale, (FixedVector3{F(1), F(1), F(1)}));
    EXPECT_EQ(m.shear, FixedVector3{});
    EXPECT_EQ(m.rotation, FixedVector3{});
}

TEST(FixedMatrix, ProductsSnapToWholeValues) {
    struct Case {
        Fixed product, snapped;
    };
    // A product entry within one unit of 0, 1 or -1 is pulled onto it, and two units away it is
    // kept. This stops small losses in the sines and cosines from building up over repeated
    // products.
    const Case cases[] = {{0xFFFF, 0x10000},
                          {0x10001, 0x10000},
                          {-0xFFFF, -0x10000},
                          {-0x10001, -0x10000},
                          {1, 0},
                          {-1, 0},
                          {2, 2},
                          {0xFFFE, 0xFFFE}};
    for (const Case& c : cases) {
        FixedMatrix3 m;
        m.Init();
        FixedMatrix3 other;
        other.Init();
        // Multiplying the identity by this matrix makes the entry itself the product that gets
        // snapped.
        other.m[0][0] = c.product;
        m.Multiply(other);
        EXPECT_EQ(m.m[0][0], c.snapped) << c.product;
    }
}

TEST(FixedMatrix, DecomposesScaleShearAndAngles) {
    FixedMatrix3 m;
    m.Init();
    m.ApplyScale(F(2), F(3), F(4));
    m.ApplyShear(F(0.5), 0, 0);
    m.Decompose();
    ExpectNear(m.scale, {F(2), F(3), F(4)}, 1);
    ExpectNear(m.shear, {F(0.5), 0, 0}, 1);

    FixedMatrix3 r;
    r.Init();
    r.ApplyAngleRotation(F(0.1), kTurnXY);  // R[2] . R[1] . R[0]
    r.ApplyAngleRotation(F(0.2), kTurnYZ);
    r.ApplyAngleRotation(F(0.3), kTurnZX);
    r.Decompose();
    // The parts of the rotation name planes, not axes: x is the turn in ZX, y the turn in YZ and z
    // the turn in XY. They therefore come back in the reverse of the order applied above.
    ExpectNear(r.rotation, {F(0.3), F(0.2), F(0.1)}, 8);

    FixedMatrix3 pole;  // at the pole only a2 - a0 is known
    pole.Init();
    pole.ApplyAngleRotation(F(0.7), kTurnXY);
    pole.ApplyAngleRotation(kHalfPi, kTurnYZ);
    pole.ApplyAngleRotation(F(0.2), kTurnZX);
    pole.Decompose();
    // With the middle angle at a quarter turn, the outer two act in the same plane. The first is
    // reported as 0 and the last takes the difference, 0.7 - 0.2 = 0.5.
    ExpectNear(pole.rotation, {0, kHalfPi, F(0.5)}, 8);
}

TEST(FixedMatrix, AReflectionIsCarriedByTheSignOfAllThreeFactors) {
    FixedMatrix3 m;
    m.Init();
    m.ApplyScale(F(-1), F(1), F(1));
    m.Decompose();
    // The negative determinant is moved into the scale by negating all three factors. What remains
    // must then be diag(1, -1, -1), which is a half turn in ZX followed by one in XY.
    EXPECT_EQ(m.scale, (FixedVector3{F(-1), F(-1), F(-1)}));
    EXPECT_EQ(m.shear, FixedVector3{});
    ExpectNear(m.rotation, {kFixedPi, 0, kFixedPi}, 1);
    // Decompose works in place, so the matrix now holds only the rotation, with determinant 1.
    EXPECT_EQ(m.Determinant(), F(1));
}

// ---- the transform -----------------------------------------------------------------------------

TEST(Transform, IdentityMapsEveryPointToItselfAndResetRestoresIt) {
    K_Transform t;
    const FixedVector3 p{F(1.5), F(-2), F(30000)};
    EXPECT_EQ(t.LocalToWorld(p), p);
    EXPECT_EQ(t.WorldToLocal(p), p);
    // All the parts are changed first so that a value left behind by Reset would show.
    t.SetRotation({F(0.5), F(0.25), F(1)});
    t.SetScale({F(2), F(2), F(2)});
    t.SetPosition({F(3), 0, 0});
    t.Reset();
    EXPECT_EQ(t.LocalToWorld(p), p);
    // The reciprocals and cosines are derived values; if Reset missed them, the mapping would
    // still use the old scale or angle.
    EXPECT_EQ(t.ReciprocalScale(), (FixedVector3{F(1), F(1), F(1)}));
    EXPECT_EQ(t.Cosine(), (FixedVector3{F(1), F(1), F(1)}));
}

TEST(Transform, MapsThroughScaleShearRotationAndTranslation) {
    struct Case {
        FixedVector3 rotation, shear, point, world;
    };
    // The first three cases turn one axis onto the next: z takes x to y, y takes y to z, and x
    // takes z to x. The shear parts add to a lower axis: x gives x += s * y, y gives x += s * z,
    // and z gives y += s * z. In the last case, z = 2 adds 1 to both x and y.
    const Case cases[] = {
        {{0, 0, kHalfPi}, {}, {F(1), 0, 0}, {0, F(1), 0}},
        {{0, kHalfPi, 0}, {}, {0, F(1), 0}, {0, 0, F(1)}},
        {{kHalfPi, 0, 0}, {}, {0, 0, F(1)}, {F(1), 0, 0}},
        {{}, {F(0.5), 0, 0}, {0, F(2), 0}, {F(1), F(2), 0}},
        {{}, {0, 0, F(0.5)}, {0, 0, F(2)}, {0, F(1), F(2)}},
        {{}, {0, F(0.5), F(0.5)}, {0, 0, F(2)}, {F(1), F(1), F(2)}},
    };
    for (const Case& c : cases) {
        K_Transform t;
        t.SetRotation(c.rotation);
        t.SetShear(c.shear);
        ExpectNear(t.LocalToWorld(c.point), c.world, 2);
        ExpectNear(t.WorldToLocal(c.world), c.point, 2);
    }

    K_Transform all;
    // Uneven scales, a mirrored axis, shear and turns together show that the inverse undoes the
    // steps in the right order.
    all.SetScale({F(2), F(0.5), F(-1)});
    all.SetShear({F(0.25), F(-0.5), F(0.125)});
    all.SetRotation({F(0.3), F(-1.2), F(2.5)});
    all.SetPosition({F(10), F(-20), F(5)});
    const FixedVector3 p{F(3), F(-4), F(7)};
    ExpectNear(all.WorldToLocal(all.LocalToWorld(p)), p, 32);
}

TEST(Transform, ChangesAboutACentre) {
    K_Transform t;
    t.SetPosition({F(20), 0, 0});
    // A change about a centre moves the position and also changes the rotation. The offset (10, 0)
    // from the centre turns to (0, 10), which gives (10, 10).
    t.RotateAbout({0, 0, kHalfPi}, {F(10), 0, 0});
    ExpectNear(t.GetPosition(), {F(10), F(10), 0}, 16);
    ExpectNear(t.GetRotation(), {0, 0, kHalfPi}, 2);
    t.RotateBackAbout({0, 0, kHalfPi}, {F(10), 0, 0});
    // The way back adds its own rounding, so the tolerance doubles.
    ExpectNear(t.GetPosition(), {F(20), 0, 0}, 32);
    ExpectNear(t.GetRotation(), {}, 4);

    K_Transform s;
    s.SetPosition({F(3), F(3), F(3)});
    // Each coordinate becomes 1 + 2 * (3 - 1) = 5; scaling back gives 1 + (5 - 1) / 2 = 3.
    s.ScaleAbout({F(2), F(2), F(2)}, {F(1), F(1), F(1)});
    EXPECT_EQ(s.GetPosition(), (FixedVector3{F(5), F(5), F(5)}));
    EXPECT_EQ(s.GetScale(), (FixedVector3{F(2), F(2), F(2)}));
    EXPECT_EQ(s.ReciprocalScale(), (FixedVector3{F(0.5), F(0.5), F(0.5)}));
    s.ScaleBackAbout({F(2), F(2), F(2)}, {F(1), F(1), F(1)});
    EXPECT_EQ(s.GetPosition(), (FixedVector3{F(3), F(3), F(3)}));
    EXPECT_EQ(s.GetScale(), (FixedVector3{F(1), F(1), F(1)}));

    K_Transform h;
    h.SetPosition({0, F(2), 0});
    // About the origin, y = 2 moves x by 0.5 * 2 = 1. The shear must not change y, which is why
    // the way back can recover x from it.
    h.ShearAbout({F(0.5), 0, 0}, {});
    EXPECT_EQ(h.GetPosition(), (FixedVector3{F(1), F(2), 0}));
    ExpectNear(h.GetShear(), {F(0.5), 0, 0}, 1);
    h.ShearBackAbout({F(0.5), 0, 0}, {});
    EXPECT_EQ(h.GetPosition(), (FixedVector3{0, F(2), 0}));
    ExpectNear(h.GetShear(), {}, 1);

    // Neutral changes do nothing at all.
    K_Transform n;
    // The centre differs from the position, so a change that was calculated and not skipped could
    // show up as rounding.
    n.SetPosition({F(1), F(2), F(3)});
    n.RotateAbout({}, {F(5), 0, 0});
    n.ShearAbout({}, {F(5), 0, 0});
    n.ScaleAbout({F(1), F(1), F(1)}, {F(5), 0, 0});
    EXPECT_EQ(n.GetPosition(), (FixedVector3{F(1), F(2), F(3)}));
}

TEST(Transform, AppendThenAppendInverseReturnsToTheStart) {
    K_Transform t;
    t.SetPosition({F(4), F(-3), F(2)});
    t.SetRotation({F(0.2), 0, F(0.4)});
    // Both scales are uniform. They commute with any rotation, so the combination needs no shear
    // and splits cleanly into position, rotation and scale again.
    t.SetScale({F(1.5), F(1.5), F(1.5)});
    K_Transform other;
    other.SetPosition({F(-1), F(6), F(0.5)});
    other.SetRotation({0, 0, F(0.3)});
    other.SetScale({F(2), F(2), F(2)});

    const FixedVector3 local{F(1), F(2), F(3)};
    // Append places the other transform after the present one: local points pass through t first
    // and then through other.
    const FixedVector3 expected = other.LocalToWorld(t.LocalToWorld(local));
    K_Transform combined;
    // The copy keeps t unchanged as the reference for the way back.
    t.CopyTo(&combined);
    combined.Append(other);
    ExpectNear(combined.LocalToWorld(local), expected, 64);

    combined.AppendInverse(other);
    ExpectNear(combined.GetPosition(), t.GetPosition(), 64);
    ExpectNear(combined.GetRotation(), t.GetRotation(), 64);
    ExpectNear(combined.GetScale(), t.GetScale(), 64);
}

TEST(Transform, ThePositionPayloadIs48BigEndianBytesAndReadsBackEqual) {
    K_Transform t;
    t.SetPosition({F(1), F(-1), 0x12345678});
    t.SetRotation({F(0.5), 0, kHalfPi});
    t.SetShear({0, F(0.25), 0});
    t.SetScale({F(2), F(-1), F(3)});
    const std::vector<std::uint8_t> bytes = WrittenBytes(&t);
    // Four vectors of three 4-byte values. Position comes first and scale last, so bytes 44 and 45
    // are the whole part of scale z, 3.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<std::uint8_t>{0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(bytes[44], 0);
    EXPECT_EQ(bytes[45], 3);

    K_Transform back;
    ASSERT_EQ(ReadBack(&back, bytes), 0);
    EXPECT_EQ(back.GetPosition(), t.GetPosition());
    EXPECT_EQ(back.GetRotation(), t.GetRotation());
    EXPECT_EQ(back.GetShear(), t.GetShear());
    EXPECT_EQ(back.GetScale(), t.GetScale());
    // Sines, cosines and reciprocals are not among the 48 bytes, so reading has to calculate them
    // again.
    EXPECT_EQ(back.Sine(), t.Sine());
    EXPECT_EQ(back.Cosine(), t.Cosine());
    EXPECT_EQ(back.ReciprocalScale(), t.ReciprocalScale());

    // A payload cut short is an error and leaves the transform as it was.
    K_Transform untouched;
    untouched.SetPosition({F(7), 0, 0});
    // Forty bytes hold the complete position and break off inside the scale. The old position must
    // survive all the same, so nothing may be stored until the whole payload has arrived.
    EXPECT_NE(ReadBack(&untouched, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40)),
              0);
    EXPECT_EQ(untouched.GetPosition(), (FixedVector3{F(7), 0, 0}));
    EXPECT_EQ(untouched.GetScale(), (FixedVector3{F(1), F(1), F(1)}));
}

TEST(Transform, PlaneFormMapsAndTravelsIn24Bytes) {
    K_Transform t;
    t.SetPosition2D(F(5), F(6));
    t.SetRotation2D(kHalfPi);
    t.SetScale2D(F(2), F(3));
    t.SetShear2D(F(0.5));
    // The plane form sets only x and y of the shared scale; z stays 1.
    EXPECT_EQ(t.GetScale(), (FixedVector3{F(2), F(3), F(1)}));
    const FixedPoint2 p{F(1), F(2)};
    const FixedPoint2 w = t.LocalToWorld2D(p);
    // scale (2, 6), shear x += 6 * 0.5 -> (5, 6), quarter turn -> (-6, 5), + (5, 6).
    EXPECT_NEAR(w.x, F(-1), 16);
    EXPECT_NEAR(w.y, F(11), 16);
    const FixedPoint2 back = t.WorldToLocal2D(w);
    EXPECT_NEAR(back.x, p.x, 16);
    EXPECT_NEAR(back.y, p.y, 16);

    std::int32_t written = -1;
    // ReadWrite2D serves both directions, and the stream decides whether it writes or reads.
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return t.ReadWrite2D(s); }, &written);
    ASSERT_EQ(written, 0);
    // Two position values, one angle, one shear and two scales, at 4 bytes each.
    EXPECT_EQ(bytes.size(), 24u);
    K_Transform read;
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return read.ReadWrite2D(s); }), 0);
    EXPECT_EQ(read.GetPosition2D(), t.GetPosition2D());
    EXPECT_EQ(read.GetRotation2D(), kHalfPi);
    EXPECT_EQ(read.GetShear2D(), F(0.5));
    EXPECT_EQ(read.GetScale2D(), t.GetScale2D());
}

TEST(Transform, PlaneFormChangesAboutACentre) {
    K_Transform t;
    t.SetPosition2D(F(20), 0);
    t.RotateAbout2D(kHalfPi, F(10), 0);
    EXPECT_NEAR(t.GetPosition2D().x, F(10), 16);
    EXPECT_NEAR(t.GetPosition2D().y, F(10), 16);
    // The angle is compared exactly here, unlike in the three-dimensional test, which allows a few
    // units.
    EXPECT_EQ(t.GetRotation2D(), kHalfPi);
    t.RotateBackAbout2D(kHalfPi, F(10), 0);
    EXPECT_NEAR(t.GetPosition2D().x, F(20), 32);
    EXPECT_EQ(t.GetRotation2D(), 0);

    K_Transform s;
    s.SetPosition2D(F(3), F(3));
    s.ScaleAbout2D(F(2), F(4), F(1), F(1));
    // The axes scale separately: x is 1 + 2 * 2 = 5 and y is 1 + 4 * 2 = 9.
    EXPECT_EQ(s.GetPosition2D(), (FixedPoint2{F(5), F(9)}));
    EXPECT_EQ(s.GetScale2D(), (FixedPoint2{F(2), F(4)}));
    s.ScaleBackAbout2D(F(2), F(4), F(1), F(1));
    EXPECT_EQ(s.GetPosition2D(), (FixedPoint2{F(3), F(3)}));
    EXPECT_EQ(s.GetScale2D(), (FixedPoint2{F(1), F(1)}));

    K_Transform h;
    h.SetPosition2D(0, F(2));
    h.ShearAbout2D(F(0.5), 0, 0);
    EXPECT_EQ(h.GetPosition2D(), (FixedPoint2{F(1), F(2)}));
    EXPECT_NEAR(h.GetShear2D(), F(0.5), 1);
    h.ShearBackAbout2D(F(0.5), 0, 0);
    EXPECT_EQ(h.GetPosition2D(), (FixedPoint2{0, F(2)}));
    EXPECT_NEAR(h.GetShear2D(), 0, 1);
}

TEST(Transform, OneDimensionalForm) {
    K_Transform t;
    t.SetPosition1D(F(10));
    t.SetScale1D(F(2));
    // Scale comes before position: 3 * 2 + 10 = 16.
    EXPECT_EQ(t.LocalToWorld1D(F(3)), F(16));
    EXPECT_EQ(t.WorldToLocal1D(F(16)), F(3));
    t.ScaleAbout1D(F(2), F(4));  // 4 + 2 * (10 - 4)
    EXPECT_EQ(t.GetPosition1D(), F(16));
    // The change multiplies the present scale, 2 * 2, and does not replace it.
    EXPECT_EQ(t.GetScale1D(), F(4));
    t.ScaleBackAbout1D(F(2), F(4));
    EXPECT_EQ(t.GetPosition1D(), F(10));
    EXPECT_EQ(t.GetScale1D(), F(2));
    t.Translate1D(F(1));
    t.TranslateBack1D(F(3));
    EXPECT_EQ(t.GetPosition1D(), F(8));

    std::int32_t written = -1;
    const Bytes bytes = WriteBytes([&](K_Stream* s) { return t.ReadWrite1D(s); }, &written);
    ASSERT_EQ(written, 0);
    EXPECT_EQ(bytes.size(), 8u);
    K_Transform read;
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return read.ReadWrite1D(s); }), 0);
    EXPECT_EQ(read.GetPosition1D(), F(8));
    EXPECT_EQ(read.GetScale1D(), F(2));
}

TEST(Transform, AZeroScaleGivesTheDivideByZeroReciprocal) {
    K_Transform t;
    t.SetScale({0, F(1), F(1)});
    // The reciprocal of zero is the largest 16.16 value, so the inverse mapping gives no usable x.
    // The other axes are unaffected, and only y is checked below.
    EXPECT_EQ(t.ReciprocalScale().x, 0x7FFFFFFF);
    // The status therefore does not tell a caller that one of the scales was zero.
    EXPECT_EQ(gFixedStatus, kFixedOk);  // the later divisions cleared it
    const FixedVector3 local = t.WorldToLocal({F(1), F(1), F(1)});  // wraps, never traps
    EXPECT_EQ(local.y, F(1));
}
