// The float matrix family's inverses: rigid and similarity inverses, determinants, adjugates,
// and the normals and planes carried through the inverse (zero through a singular matrix).
#include <gtest/gtest.h>

#include <cmath>

#include "float_test_support.h"
#include "math/float_matrices.h"

TEST(FloatMatrices, CheapInverses) {
    FloatMatrix4x3 m;
    m.FromAxisAngle({0, 0, 1}, kPi / 2);
    m.Translate({1, 2, 3});
    // Copied before inverting because InvertRigid changes its matrix in place, and m is still
    // needed for the product and for the 4x4 case below.
    FloatMatrix4x3 inverse = m, product;
    inverse.InvertRigid();
    FloatMatrix4x3Product(&product, inverse, m);
    ExpectNearMatrix(product, FloatMatrix4x3{});

    FloatMatrix4x3 similar;
    similar.ScaleBy({2, 2, 2}).Translate({2, 0, 0});
    // A rigid inverse would not do here: the transpose of the scaled part must also be divided by
    // the squared scale, 4, which turns the 2 on the diagonal into 0.5.
    similar.InvertSimilarity();
    FloatMatrix4x3 want;
    want.ScaleBy({0.5f, 0.5f, 0.5f}).Translate({-1, 0, 0});
    ExpectNearMatrix(similar, want);

    FloatMatrix3 map;
    const float rows[9] = {0, 2, 0, -2, 0, 0, 4, 6, 1};
    map.SetElements(rows).InvertSimilarity2D();
    FloatMatrix3 expected;
    const float expectedRows[9] = {0, -0.5f, 0, 0.5f, 0, 0, -3, 2, 1};
    ExpectNearMatrix(map, expected.SetElements(expectedRows));

    FloatMatrix4 four;
    four.FromMatrix4x3(m);
    four.m[0][3] = 9;
    four.InvertRigid();
    EXPECT_EQ(four.m[0][3], 9);  // column 3 kept
    FloatMatrix4x3 backTo3;
    // Converting to 4x3 leaves column 3 out, so the 9 planted there cannot disturb the comparison.
    ExpectNearMatrix(backTo3.FromMatrix4(four), inverse);
}

TEST(FloatMatrices, DeterminantsAdjugatesAndPlanes) {
    FloatMatrix4 m;
    // Column 3 is 0, 0, 0, 1, so the determinant is that of the upper 3x3 part: 2 * (3 * 4) + 1 *
    // (1 * 1) = 25.
    const float values[16] = {2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 1, 2, 3, 1};
    m.SetElements(values);
    FloatMatrix4 adj;
    m.Adjugate(&adj);
    const float det = m.Determinant();
    EXPECT_FLOAT_EQ(det, 25);
    FloatMatrix4 product;
    FloatMatrix4Product(&product, m, adj);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(product.m[i][i], det, 1e-4);

    FloatMatrix4x3 shift;
    shift.FromTranslation({0, 0, 2});
    FloatVector4 plane;
    shift.TransformPlane(&plane, {0, 0, 1, -5});
    EXPECT_NEAR(plane.z, 1, kTolerance);
    EXPECT_NEAR(plane.w, -7, kTolerance);
    FloatMatrix4x3 zero;
    const float zeros[12] = {};
    zero.SetElements(zeros).TransformPlane(&plane, {0, 0, 1, -5});
    EXPECT_EQ(plane.x, 0);
    EXPECT_EQ(plane.z, 0);
    EXPECT_EQ(plane.w, -5);

    FloatMatrix4 nearlySingular;  // determinant 0.00005
    nearlySingular.m[0][0] = 0.00005f;
    // Dividing by this determinant would give x = 20000. Zero shows that a determinant this small
    // is treated as singular.
    nearlySingular.TransformPlane(&plane, {1, 2, 3, 4});
    EXPECT_EQ(plane.x, 0);
    EXPECT_EQ(plane.w, 0);

    FloatMatrix3 stretch;
    stretch.m[0][0] = 2;
    FloatVector3 normal;
    // The surface direction (1, -1, 0) stretches to (2, -1, 0), and (0.5, 1, 0) is still
    // perpendicular to it; transforming the normal like a direction would give (2, 1, 0), which is
    // not.
    stretch.TransformNormal(&normal, {1, 1, 0});
    ExpectNear(normal, {0.5f, 1, 0});
}
