/*
 * Checks a 3 x 3 rotation matrix whose entries are 2.14 fixed point, with 0x4000 as one. Small
 * turns come either from a table of byte sines or from exact angles, and lock flags decide which
 * turns take effect. The tests start from Identity() where turns must be free, apply turns or
 * trackball drags, and compare whole rows or angles. Later tests cover repair of drift, conversion
 * to angles and back, products and vector transforms.
 */
#include "math/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

using Row = std::array<std::int32_t, 3>;

Row RowOf(const FixedRotation& r, int i) {
    return {r.m[i][0], r.m[i][1], r.m[i][2]};
}

// Init also frees all turns, which the turning tests rely on.
FixedRotation Identity() {
    FixedRotation r;
    r.Init();
    return r;
}

}  // namespace

TEST(ByteSineTable, MatchesRoundedSinesClippedToASignedByte) {
    // A signed byte cannot hold +128, so +1 is stored as 127 while -1 is exactly -128. Index 57 is
    // 249 + 64 modulo 256, the cosine partner of index 249.
    EXPECT_EQ(gByteSineTable[64], 127);
    EXPECT_EQ(gByteSineTable[192], -128);
    EXPECT_EQ(gByteSineTable[249], -22);
    EXPECT_EQ(gByteSineTable[57], 126);
    for (int i = 0; i < 256; ++i) {
        const double v = std::round(128 * std::sin(2 * kPi * i / 256));
        EXPECT_EQ(gByteSineTable[i], std::fmax(-128, std::fmin(127, v))) << i;
    }
}

TEST(FixedRotation, InitIsTheIdentityWithEveryTurnFree) {
    FixedRotation r = Identity();
    EXPECT_EQ(r.AxisLocks(), kAllTurnsFree);
    const FixedRotation plain;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(r, i), RowOf(plain, i));
    r.Orthonormalize();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(r, i), RowOf(plain, i));
}

TEST(FixedRotation, QuarterTurnsUseTheTableExactly) {
    FixedRotation r = Identity();
    // A full turn is 0x4000 units, so 0x1000 is a quarter. RotateX mixes columns 0 and 1, RotateY
    // columns 0 and 2, and RotateZ columns 1 and 2.
    r.RotateX(0x1000);  // the table's -128 is exactly -1
    EXPECT_EQ(RowOf(r, 0), (Row{0, 0x4000, 0}));
    EXPECT_EQ(RowOf(r, 1), (Row{-0x4000, 0, 0}));

    FixedRotation back = Identity();
    back.RotateX(-0x1000);  // the table's 127 for the opposite quarter turn
    // 127/128 of 0x4000 is 0x3F80, so a quarter turn in this direction falls slightly short of
    // unit length.
    EXPECT_EQ(RowOf(back, 0), (Row{0, -0x3F80, 0}));

    FixedRotation y = Identity();
    y.RotateY(0x1000);
    EXPECT_EQ(RowOf(y, 0), (Row{0, 0, -0x3F80}));
    FixedRotation z = Identity();
    z.RotateZ(0x1000);
    EXPECT_EQ(RowOf(z, 1), (Row{0, 0, 0x4000}));
}

TEST(FixedRotation, LockedTurnsChangeNothing) {
    FixedRotation r = Identity();
    r.SetAxisLocks(kTurnXFree);
    r.RotateY(0x800);
    r.RotateZ(0x800);
    r.RotateYExact(0.5);
    r.RotateZExact(0.5);
    const FixedRotation plain;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(r, i), RowOf(plain, i));
    // The one turn left free must still act, which shows that the locks work per turn.
    r.RotateX(0x800);
    EXPECT_NE(RowOf(r, 0), RowOf(plain, 0));
}

TEST(FixedRotation, ExactTurnsAgreeWithTableTurns) {
    FixedRotation table = Identity();
    FixedRotation exact = Identity();
    table.RotateX(0x400);  // 1/16 turn
    exact.RotateXExact(2 * kPi / 16);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(table.m[0][j], exact.m[0][j], 0x4000 / 100);
    // Two more turns add their own table errors, so the tolerance widens from 1 percent of one to
    // 2.5 percent.
    table.RotateY(-0x400);
    exact.RotateYExact(-2 * kPi / 16);
    table.RotateZ(0x200);
    exact.RotateZExact(2 * kPi / 32);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(table.m[i][j], exact.m[i][j], 0x4000 / 40);
    }
}

TEST(FixedRotation, TrackballSpinsTiltsAndTwists) {
    // At the centre, horizontal motion spins columns 0 and 1 only: dx = 1638, spin 400, which
    // selects table index 249 (sine -22, cosine 126).
    FixedRotation spin = Identity();
    // The drag is scaled by the radius into 2.14: 10 * 0x4000 / 100 = 1638.
    spin.TrackballDrag(0, 0, 10, 0, 100);
    EXPECT_EQ(spin.m[0][2], 0);
    EXPECT_EQ(spin.m[1][2], 0);
    EXPECT_EQ(spin.m[2][0], 0);
    EXPECT_EQ(spin.m[2][1], 0);
    // Comparing the angle and not the entries leaves out the row length; the table pair (22, 126)
    // is about 127.9 long, not 128.
    EXPECT_NEAR(std::atan2(spin.m[0][1], spin.m[0][0]), std::atan2(22.0, 126.0), 0.001);
    EXPECT_NEAR(std::atan2(-spin.m[1][0], spin.m[1][1]), std::atan2(22.0, 126.0), 0.001);

    // More than two radii away nothing happens; between one and two only the twist acts.
    FixedRotation far = Identity();
    far.TrackballDrag(250, 0, 0, 10, 100);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(far, i), RowOf(FixedRotation{}, i));
    FixedRotation rim = Identity();
    rim.TrackballDrag(150, 0, 0, 30, 100);
    EXPECT_EQ(rim.m[0][1], 0);  // no spin
    EXPECT_EQ(rim.m[1][2], 0);  // no tilt
    EXPECT_NE(rim.m[0][2], 0);  // a twist in columns 0 and 2

    FixedRotation noBall = Identity();
    noBall.TrackballDrag(0, 0, 10, 10, 0);  // a zero radius is refused, not divided by
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(noBall, i), RowOf(FixedRotation{}, i));
}

TEST(FixedRotation, OrthonormalizeRepairsDriftAndDegenerateRows) {
    FixedRotation r = Identity();
    // No Orthonormalize call follows the loop, so the drags themselves have to keep the rows at
    // unit length and at right angles.
    for (int k = 0; k < 200; ++k)
        r.TrackballDrag(30, -20, 7, 5, 100);
    // The product of two 2.14 values has 28 fraction bits; dividing by 0x4000 brings the sum back
    // to 2.14.
    const auto dot = [&](int a, int b) {
        return (std::int64_t{r.m[a][0]} * r.m[b][0] + std::int64_t{r.m[a][1]} * r.m[b][1] +
                std::int64_t{r.m[a][2]} * r.m[b][2]) /
               0x4000;
    };
    EXPECT_NEAR(dot(0, 0), 0x4000, 16);
    EXPECT_NEAR(dot(1, 1), 0x4000, 16);
    EXPECT_NEAR(dot(0, 1), 0, 16);
    EXPECT_NEAR(dot(2, 2), 0x4000, 32);

    // A row of zeros has no length to divide by; row 0 is then replaced by the unit x row.
    FixedRotation zero;
    zero.m[0][0] = 0;
    zero.m[1][1] = 0;
    zero.Orthonormalize();
    EXPECT_EQ(RowOf(zero, 0), (Row{0x4000, 0, 0}));
}

TEST(FixedRotation, AnglesRoundTrip) {
    FixedRotation r;
    r.SetFromAngles(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(r, i), RowOf(FixedRotation{}, i));
    double a, b, c;
    r.GetAngles(&a, &b, &c);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);

    struct Case {
        double a, b, c, wantA, wantB, wantC;
    };
    const Case cases[] = {
        {0.1, 0.2, 0.3, 0.1, 0.2, 0.3},
        {-0.5, 0.2, 0.3, 2 * kPi - 0.5, 0.2, 0.3},  // negative angles come back in 0 .. 2 pi
        // The binary angles 10000, 2000 and 5000.
        {3.834951969714103, 0.7669903939428205, 1.9174759848570515, 3.834951969714103,
         0.7669903939428205, 1.9174759848570515},
    };
    // The tolerance 1/8192 is two units of 2.14.
    for (const Case& k : cases) {
        r.SetFromAngles(k.a, k.b, k.c);
        r.GetAngles(&a, &b, &c);
        EXPECT_NEAR(a, k.wantA, 1.0 / 8192);
        EXPECT_NEAR(b, k.wantB, 1.0 / 8192);
        EXPECT_NEAR(c, k.wantC, 1.0 / 8192);
    }

    // At either pole a = 0 and c carries the rest, so the matrix comes back.
    for (const double pole : {kPi / 2, -kPi / 2}) {
        // At a pole the first and last angles turn about the same axis, so only their combination
        // can be recovered. The angles may differ from those set, and the matrices are compared
        // instead.
        r.SetFromAngles(0.4, pole, 1.1);
        FixedRotation again;
        r.GetAngles(&a, &b, &c);
        EXPECT_EQ(a, 0);
        again.SetFromAngles(a, b, c);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(again.m[i][j], r.m[i][j], 4) << pole;
        }
    }
}

TEST(FixedRotation, ProductsAndVectorsUseRoundedTwoFourteenProducts) {
    FixedRotation quarter = Identity();
    quarter.RotateX(0x1000);
    FixedRotation r = Identity();
    r.Multiply(quarter);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(r, i), RowOf(quarter, i));
    // The quarter turn holds only 0 and plus or minus 0x4000, so its square is exact.
    r.Multiply(quarter);  // half a turn
    EXPECT_EQ(RowOf(r, 0), (Row{-0x4000, 0, 0}));

    std::int32_t x, y, z;
    // The vector is taken as a column: y is row 1 times the vector, -0x4000 * 100 / 0x4000 = -100.
    quarter.TransformVector(100, 0, 3, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
    EXPECT_EQ(z, 3);

    FixedRotation copy;
    copy.SetAxisLocks(1);
    copy.CopyFrom(quarter);
    EXPECT_EQ(RowOf(copy, 0), RowOf(quarter, 0));
    // CopyFrom takes over the matrix but leaves the target's own locks in place.
    EXPECT_EQ(copy.AxisLocks(), 1);
}
