// Quaternions: axis angles, between two vectors, rotating vectors, products, exp and log, arcs
// and interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "float_test_support.h"
#include "math/float_matrices.h"
#include "math/quaternion.h"

// An axis that is zero or very short gives the identity whatever the angle. A longer one is
// normalised first: {0, 0, 2} with a half turn gives z = sin(pi/2) = 1 and w = 0.
TEST(Quaternion, AxisAngles) {
    Quaternion q;
    q.FromAxisAngle({0, 0, 0}, 1.0f);
    ExpectNear(q, {0, 0, 0, 1});
    q.FromAxisAngle({0.00005f, 0, 0}, 2.0f);
    ExpectNear(q, {0, 0, 0, 1});
    q.FromAxisAngle({0, 0, 2}, kPi);
    ExpectNear(q, {0, 0, 1, 0});
}

TEST(Quaternion, FromTwoVectors) {
    struct Case {
        FloatVector3 from, to;
        Quaternion want;
    };
    // The sine and cosine of 45 degrees, half of the quarter turn.
    const float h = std::sqrt(0.5f);
    // Opposite vectors have a zero cross product, so they define no axis by themselves; the last
    // two cases pin the axis that is chosen for them.
    const Case cases[] = {
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, h, 0, h}},    // a quarter turn about +y
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1, 0}},   // a half turn about +z
        {{0, 1, 0}, {0, -1, 0}, {0, 0, -1, 0}},  // a half turn about -z
    };
    for (const Case& c : cases) {
        Quaternion q;
        q.FromTwoVectors(c.from, c.to);
        ExpectNear(q, c.want);
    }
}

TEST(Quaternion, RotatesVectorsLikeItsMatrix) {
    Quaternion q;
    q.FromTwoVectors({1, 0, 0}, {0, 1, 0});
    FloatVector3 out;
    ExpectNear(q.RotateVector(&out, {1, 0, 0}), {0, 1, 0}, 0.0001);

    // Without dividing by the squared length, this quaternion would also stretch the vector by 4.
    Quaternion doubled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};  // length 2 turns the same way
    const FloatVector3 v{0.3f, -1.2f, 2.5f};
    FloatVector3 byUnit, byDoubled, byMatrix;
    q.RotateVector(&byUnit, v);
    doubled.RotateVector(&byDoubled, v);
    FloatMatrix3 m;
    m.FromQuaternion(doubled).TransformDirection(&byMatrix, v);
    ExpectNear(byDoubled, byUnit);
    ExpectNear(byMatrix, byUnit);
}

TEST(Quaternion, ProductsExpLogAndArcs) {
    Quaternion a, b, product, back;
    a.FromAxisAngle({1, 2, 3}, 0.7f);
    b.FromAxisAngle({-1, 0, 2}, 1.3f);
    QuaternionProduct(&product, a, b);
    QuaternionQuotient(&back, product, b);
    ExpectNear(back, a);

    Quaternion log = a;
    log.Log().Exp();
    ExpectNear(log, a);
    // The identity has no axis to divide out, and its logarithm must still be all zeros.
    Quaternion identity;
    identity.Log();
    ExpectNear(identity, {0, 0, 0, 0});

    FloatVector3 from, to;
    Quaternion{}.ToArcPoints(&from, &to);
    ExpectNear(from, {0, 1, 0});
    ExpectNear(to, {0, 1, 0});
}

TEST(Quaternion, Interpolation) {
    Quaternion p, q, out;
    p.FromAxisAngle({0, 0, 1}, 0.2f);
    q.FromAxisAngle({0, 0, 1}, 1.4f);
    QuaternionSlerp(&out, p, q, 0);
    ExpectNear(out, p);
    QuaternionSlerp(&out, p, q, 1);
    ExpectNear(out, q);
    QuaternionSlerp(&out, p, q, 0.5f);
    Quaternion half;
    half.FromAxisAngle({0, 0, 1}, 0.8f);
    ExpectNear(out, half);

    // Both signs mean the same rotation. The dot product of p and q is cos 0.6, so that of
    // negative and p is below zero, and at t = 0 the result is q, not the negative passed in.
    const Quaternion negative{-q.x, -q.y, -q.z, -q.w};  // the shorter way: p turned over
    QuaternionSlerp(&out, negative, p, 0);
    ExpectNear(out, q);
    for (const float t : {0.0f, 0.3f, 1.0f}) {
        // The angle between equal rotations is 0, and the spherical weights would divide by its
        // sine.
        QuaternionSlerp(&out, p, p, t);  // equal rotations use the linear weights
        ExpectNear(out, p);
    }
    QuaternionLerp(&out, p, negative, 1);
    ExpectNear(out, negative);
}
