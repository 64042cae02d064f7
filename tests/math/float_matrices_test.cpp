// The float matrix family: rotations, translations, products and scales, and angles and
// quaternions back from rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "float_test_support.h"
#include "math/float_matrices.h"
#include "math/quaternion.h"

TEST(FloatMatrices, RotationsOfQuaternionsAndEulerAngles) {
    FloatMatrix3 m;
    // Length 2 must not scale the matrix: the conversion allows for the quaternion's length, so
    // this is still the identity.
    m.FromQuaternion({0, 0, 0, 2});
    ExpectNearMatrix(m, FloatMatrix3{});
    // A quaternion holds the sine and cosine of half the angle, so kPi / 4 here makes a quarter
    // turn, taking +x to +y.
    m.FromQuaternion({0, 0, std::sin(kPi / 4), std::cos(kPi / 4)});
    FloatVector3 out;
    ExpectNear(m.TransformDirection(&out, {1, 0, 0}), {0, 1, 0});

    struct Case {
        EulerAngles angles;
        FloatVector3 in, out;
    };
    const Case cases[] = {
        {{kPi / 2, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, kPi / 2}, {0, 1, 0}, {0, 0, 1}},
        {{0, kPi / 2, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        FloatMatrix4x3 r;
        r.FromEulerAngles(c.angles);
        ExpectNear(r.TransformDirection(&out, c.in), c.out);
    }
}

TEST(FloatMatrices, TranslationsProductsAndScales) {
    FloatMatrix4x3 t;
    t.FromTranslation({1, 2, 3});
    FloatVector3 out;
    ExpectNear(t.TransformPoint(&out, {0, 0, 0}), {1, 2, 3});
    // Directions skip the translation row, so the same matrix that moves a point leaves this
    // vector as it was.
    ExpectNear(t.TransformDirection(&out, {4, 5, 6}), {4, 5, 6});
    FloatMatrix4x3 scaled;
    scaled.FromTranslation({1, 0, 0});
    scaled.ScaleBy({2, 2, 2});
    ExpectNear(scaled.GetTranslation(), {2, 0, 0});

    FloatMatrix4 a, b;
    for (int i = 0; i < 3; ++i)
        a.m[i][3] = b.m[i][3] = 5;
    a.m[3][3] = b.m[3][3] = 5;
    FloatMatrix4 affine, general;
    FloatMatrix4AffineProduct(&affine, a, b);
    FloatMatrix4Product(&general, a, b);
    EXPECT_EQ(affine.m[0][3], 0);
    EXPECT_EQ(affine.m[3][3], 1);
    EXPECT_NE(general.m[0][3], 0);

    FloatMatrix4 w;
    w.m[3][3] = 2;  // column 3 is not used by TransformPoint
    // Translate adds its offset unscaled by the 2 in the corner, and TransformPoint does not
    // divide by it: {1, 2, 3} becomes {2, 3, 4}, where a divide would give {1, 1.5, 2}.
    w.Translate({1, 1, 1});
    ExpectNear(w.TransformPoint(&out, {1, 2, 3}), {2, 3, 4});

    // The 4x3 product applies a first: a translation, then a quarter turn about z.
    FloatMatrix4x3 turn, moved;
    turn.FromAxisAngle({0, 0, 1}, kPi / 2);
    FloatMatrix4x3Product(&moved, t, turn);
    // The origin moves to (1, 2, 3), and the turn then takes (x, y) to (-y, x), giving (-2, 1, 3).
    // In the other order the origin would stay put under the turn and end at (1, 2, 3).
    ExpectNear(moved.TransformPoint(&out, {0, 0, 0}), {-2, 1, 3});
}

TEST(FloatMatrices, AnglesAndQuaternionsBackFromRotations) {
    FloatMatrix4x3 r;
    EulerAngles e;
    e.FromMatrix4x3(r.FromEulerAngles({0.3f, 0.5f, 0.7f}));
    EXPECT_NEAR(e.x, 0.3, 1e-5);
    EXPECT_NEAR(e.y, 0.5, 1e-5);
    EXPECT_NEAR(e.z, 0.7, 1e-5);
    // A singular position: x and z act about one line, so x is reported as 0 and z takes the whole
    // remaining turn, 0.4.
    e.FromMatrix4x3(r.FromEulerAngles({0.3f, kPi / 2, 0.7f}));
    EXPECT_EQ(e.x, 0);
    EXPECT_NEAR(e.y, kPi / 2, 1e-4);
    EXPECT_NEAR(e.z, 0.4, 1e-4);

    struct Case {
        float rows[9];
        Quaternion want;
    };
    // The last two rows are half turns, where the trace is -1 and w is 0. A conversion that
    // divides by w would fail on them, so another component has to lead.
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        FloatMatrix3 m;
        Quaternion q;
        ExpectNear(q.FromMatrix3(m.SetElements(c.rows)), c.want);
    }
    Quaternion q, back;
    q.FromAxisAngle({1, -2, 0.5f}, 2.2f);
    back.FromEulerAngles(EulerAngles{}.FromQuaternion(q));
    // Both signs describe the same rotation, but ExpectNear compares components, so back is first
    // moved to the side of q.
    if (back.w * q.w < 0) back = {-back.x, -back.y, -back.z, -back.w};
    ExpectNear(back, q, 1e-4);
}
