// The single-precision vectors: equality, normalising, points, cross products, signs, angles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "float_test_support.h"
#include "math/float_vectors.h"

TEST(FloatVectors, EqualityUsesTheSharedTolerance) {
    const FloatVector3 one{1, 1, 1};
    EXPECT_EQ(one.IsEqual({1.00005f, 1, 1}), 1);
    EXPECT_EQ(one.IsEqual({1.0002f, 1, 1}), 0);
    // IsEqual and IsNotEqual return 1 or 0 and must give opposite answers for the same pair.
    EXPECT_EQ(one.IsNotEqual({1.0002f, 1, 1}), 1);
    EXPECT_EQ(FloatVector3SelfCheck(), 0);
}

TEST(FloatVectors, NormalizeSkipsOnlyAnExactZero) {
    FloatVector3 zero;
    zero.Normalize();
    EXPECT_EQ(zero.x, 0);
    FloatVector3 tiny{1e-6f, 0, 0};
    // The length is 1e-6, far below the equality tolerance, yet the vector is still scaled to 1;
    // only an exact zero is left as it is, which avoids dividing by zero.
    tiny.Normalize();
    EXPECT_FLOAT_EQ(tiny.x, 1);
    FloatVector3 v{3, 0, 4};
    v.Normalize();
    ExpectNear(v, {0.6f, 0, 0.8f});
}

TEST(FloatVectors, PointsCrossSignsAndAngles) {
    const FloatPoint2 x{1, 0};
    EXPECT_EQ(x.CrossSign({0, 1}), 1);
    EXPECT_EQ(x.CrossSign({0, -1}), -1);
    // Zero means parallel, whichever way the vectors point, so it cannot be read as the same
    // direction.
    EXPECT_EQ(x.CrossSign({-2, 0}), 0);
    EXPECT_EQ(x.CrossSign({0, 0}), 0);
    const FloatPoint2 origin;
    EXPECT_NEAR(origin.AngleTo(0, {0, 1}), kPi / 2, 1e-6);
    EXPECT_NEAR(origin.AngleTo(kPi / 2, {0, 1}), 0, 0.0001);

    FloatVector3 c;
    FloatVector3Cross(&c, {1, 0, 0}, {0, 1, 0});
    ExpectNear(c, {0, 0, 1});
    FloatVector4 four;
    // A leftover value in w shows that SetFromVector clears it and does not merely leave it alone.
    four.w = 7;
    four.SetFromVector({1, 2, 3});
    EXPECT_EQ(four.w, 0);
}
