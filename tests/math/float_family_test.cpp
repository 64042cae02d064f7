/*
 * Checks the single-precision math family: vectors, quaternions, matrices and Euler angles, then
 * the text, raw and buffered forms in which values are written and read back. The helpers in the
 * unnamed namespace compare results component by component, and the tests build their own values,
 * so none depends on another having run first. Expected values are worked out by hand, such as a
 * quarter turn that carries one axis onto the next, or come from a round trip or a second route to
 * the same result. The matrix cases rest on row vectors: a point multiplies from the left, and the
 * translation is the last row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/buffered_stream.h"
#include "math/float_matrices.h"
#include "math/float_transfer.h"
#include "math/float_vectors.h"
#include "math/near_zero.h"
#include "math/quaternion.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// An absolute bound, suited to values near 1. Floats around 100 are already about 7.6e-6 apart, so
// larger expected values would need a wider tolerance passed in.
constexpr double kTolerance = 1e-5;

// The type of got selects the overload, which lets callers write want as a bare braced list.
// EXPECT_NEAR does not stop the test, so a single run reports each component that is off.
void ExpectNear(const FloatVector3& got, const FloatVector3& want, double tolerance = kTolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Compares components, not rotations: q and -q turn vectors alike but fail here, so a caller must
// settle the sign first if either may come back.
void ExpectNear(const Quaternion& got, const Quaternion& want, double tolerance = kTolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
}

// Walks both matrices as flat, row-by-row runs of floats. The count comes from sizeof, giving 9,
// 12 or 16 elements, so m has to stay a true array member; a pointer would break the count. In a
// 4x3 matrix, a failure at "element 7" means row 2, column 1.
template <typename Matrix>
void ExpectNearMatrix(const Matrix& got, const Matrix& want, double tolerance = kTolerance) {
    const float* g = &got.m[0][0];
    const float* w = &want.m[0][0];
    for (std::size_t k = 0; k < sizeof got.m / sizeof(float); ++k) {
        EXPECT_NEAR(g[k], w[k], tolerance) << "element " << k;
    }
}

// The fresh stream has default formatting, so floats come out with at most six significant digits
// and a value read back may differ slightly from the one written.
template <typename T>
std::string Text(const T& value) {
    std::ostringstream out;
    WriteText(out, value);
    return out.str();
}

}  // namespace

// ---- vectors -----------------------------------------------------------------------------------

TEST(FloatVectors, EqualityUsesTheSharedTolerance) {
    const FloatVector3 one{1, 1, 1};
    // The two offsets, 0.00005 and 0.0002, bracket the tolerance: the first must count as equal
    // and the second as different.
    EXPECT_EQ(one.IsEqual({1.00005f, 1, 1}), 1);
    EXPECT_EQ(one.IsEqual({1.0002f, 1, 1}), 0);
    EXPECT_EQ(one.IsNotEqual({1.0002f, 1, 1}), 1);
    EXPECT_EQ(FloatVector3SelfCheck(), 0);
}

TEST(FloatVectors, NormalizeSkipsOnlyAnExactZero) {
    FloatVector3 zero;
    zero.Normalize();
    EXPECT_EQ(zero.x, 0);
    // Short but not zero: 1e-6 divided by its own length gives 1. A cutoff on small lengths would
    // leave this vector unscaled and fail the check.
    FloatVector3 tiny{1e-6f, 0, 0};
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
    // Opposite directions have a zero cross product, just like equal ones or a zero vector, so a
    // sign of 0 does not tell these cases apart.
    EXPECT_EQ(x.CrossSign({-2, 0}), 0);
    EXPECT_EQ(x.CrossSign({0, 0}), 0);
    const FloatPoint2 origin;
    // The direction from the origin to {0, 1} is a quarter turn, and the first argument is
    // subtracted from it: from 0 that leaves kPi / 2, from kPi / 2 nothing.
    EXPECT_NEAR(origin.AngleTo(0, {0, 1}), kPi / 2, 1e-6);
    EXPECT_NEAR(origin.AngleTo(kPi / 2, {0, 1}), 0, 0.0001);

    FloatVector3 c;
    FloatVector3Cross(&c, {1, 0, 0}, {0, 1, 0});
    ExpectNear(c, {0, 0, 1});
    FloatVector4 four;
    four.w = 7;
    four.SetFromVector({1, 2, 3});
    EXPECT_EQ(four.w, 0);
}

// ---- quaternions -------------------------------------------------------------------------------

TEST(Quaternion, AxisAngles) {
    Quaternion q;
    q.FromAxisAngle({0, 0, 0}, 1.0f);
    ExpectNear(q, {0, 0, 0, 1});
    // An axis this short counts as no axis, so the angle of 2 is dropped and the identity results.
    // This differs from Normalize, which still scales a vector of length 1e-6.
    q.FromAxisAngle({0.00005f, 0, 0}, 2.0f);
    ExpectNear(q, {0, 0, 0, 1});
    // The axis has length 2 and must be normalised first. The half angle is then kPi / 2, whose
    // sine 1 goes to z and cosine 0 to w; without normalising, z would be 2.
    q.FromAxisAngle({0, 0, 2}, kPi);
    ExpectNear(q, {0, 0, 1, 0});
}

TEST(Quaternion, FromTwoVectors) {
    struct Case {
        FloatVector3 from, to;
        Quaternion want;
    };
    const float h = std::sqrt(0.5f);
    // The first row shows that lengths do not matter. In the last two the vectors are opposite, so
    // their cross product is zero and gives no axis; any perpendicular one would do the half turn,
    // and these rows pin down which axis and sign are chosen.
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

    Quaternion doubled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};  // length 2 turns the same way
    const FloatVector3 v{0.3f, -1.2f, 2.5f};
    FloatVector3 byUnit, byDoubled, byMatrix;
    q.RotateVector(&byUnit, v);
    doubled.RotateVector(&byDoubled, v);
    FloatMatrix3 m;
    // Without dividing by the squared length, a quaternion of length 2 would stretch the vector
    // four times. Both the direct rotation and the matrix have to cancel that factor to match the
    // unit result.
    m.FromQuaternion(doubled).TransformDirection(&byMatrix, v);
    ExpectNear(byDoubled, byUnit);
    ExpectNear(byMatrix, byUnit);
}

TEST(Quaternion, ProductsExpLogAndArcs) {
    Quaternion a, b, product, back;
    a.FromAxisAngle({1, 2, 3}, 0.7f);
    b.FromAxisAngle({-1, 0, 2}, 1.3f);
    QuaternionProduct(&product, a, b);
    // Dividing by b undoes the product's second operand, so a comes back; quaternion products do
    // not commute, so the operand order matters.
    QuaternionQuotient(&back, product, b);
    ExpectNear(back, a);

    Quaternion log = a;
    log.Log().Exp();
    ExpectNear(log, a);
    Quaternion identity;
    // The logarithm of the identity is zero in all four components, w included, although the
    // identity itself has w = 1.
    identity.Log();
    ExpectNear(identity, {0, 0, 0, 0});

    FloatVector3 from, to;
    // The identity turns nothing and so has no axis to place an arc around; both ends then fall on
    // +y.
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
    // Both rotations share the z axis, so halfway lies at the mean angle: (0.2 + 1.4) / 2 = 0.8.
    QuaternionSlerp(&out, p, q, 0.5f);
    Quaternion half;
    half.FromAxisAngle({0, 0, 1}, 0.8f);
    ExpectNear(out, half);

    const Quaternion negative{-q.x, -q.y, -q.z, -q.w};  // the shorter way: p turned over
    // The two inputs have a negative dot product, about -0.83, so the first one is negated. Even
    // at weight 0 the result is therefore q and not the quaternion passed in.
    QuaternionSlerp(&out, negative, p, 0);
    ExpectNear(out, q);
    for (const float t : {0.0f, 0.3f, 1.0f}) {
        QuaternionSlerp(&out, p, p, t);  // equal rotations use the linear weights
        ExpectNear(out, p);
    }
    // At weight 1 the linear form ends on its second operand with the sign as given, where the
    // slerp above returned its first operand negated.
    QuaternionLerp(&out, p, negative, 1);
    ExpectNear(out, negative);
}

// ---- matrices ----------------------------------------------------------------------------------

TEST(FloatMatrices, RotationsOfQuaternionsAndEulerAngles) {
    FloatMatrix3 m;
    m.FromQuaternion({0, 0, 0, 2});
    ExpectNearMatrix(m, FloatMatrix3{});
    m.FromQuaternion({0, 0, std::sin(kPi / 4), std::cos(kPi / 4)});
    FloatVector3 out;
    ExpectNear(m.TransformDirection(&out, {1, 0, 0}), {0, 1, 0});

    struct Case {
        EulerAngles angles;
        FloatVector3 in, out;
    };
    // The names of the angles do not match the axes they turn about: x turns about z, y about y
    // and z about x. Each row is a quarter turn that carries one axis onto another.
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
    ExpectNear(t.TransformDirection(&out, {4, 5, 6}), {4, 5, 6});
    FloatMatrix4x3 scaled;
    scaled.FromTranslation({1, 0, 0});
    // The scale applies after the translation already in the matrix, so the offset grows with it,
    // from 1 to 2.
    scaled.ScaleBy({2, 2, 2});
    ExpectNear(scaled.GetTranslation(), {2, 0, 0});

    FloatMatrix4 a, b;
    // Fills column 3 with values an affine matrix would not have. The general product uses them,
    // giving 1 * 5 + 5 * 5 = 30 at [0][3], while the affine one writes 0, 0, 0, 1 there whatever
    // the inputs hold.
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
    w.Translate({1, 1, 1});
    ExpectNear(w.TransformPoint(&out, {1, 2, 3}), {2, 3, 4});

    // The 4x3 product applies a first: a translation, then a quarter turn about z.
    FloatMatrix4x3 turn, moved;
    turn.FromAxisAngle({0, 0, 1}, kPi / 2);
    FloatMatrix4x3Product(&moved, t, turn);
    ExpectNear(moved.TransformPoint(&out, {0, 0, 0}), {-2, 1, 3});
}

TEST(FloatMatrices, CheapInverses) {
    FloatMatrix4x3 m;
    m.FromAxisAngle({0, 0, 1}, kPi / 2);
    m.Translate({1, 2, 3});
    FloatMatrix4x3 inverse = m, product;
    inverse.InvertRigid();
    FloatMatrix4x3Product(&product, inverse, m);
    ExpectNearMatrix(product, FloatMatrix4x3{});

    FloatMatrix4x3 similar;
    // Maps p to 2p + 2 along x, since the translation comes after the scale and is not doubled.
    // The inverse is p / 2 - 1, which is what want builds.
    similar.ScaleBy({2, 2, 2}).Translate({2, 0, 0});
    similar.InvertSimilarity();
    FloatMatrix4x3 want;
    want.ScaleBy({0.5f, 0.5f, 0.5f}).Translate({-1, 0, 0});
    ExpectNearMatrix(similar, want);

    FloatMatrix3 map;
    // A quarter turn scaled by 2, then an offset of (4, 6). The inverse of the 2x2 part is its
    // transpose over 4, and the new offset is -(4, 6) times that inverse, which is (-3, 2).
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
    ExpectNearMatrix(backTo3.FromMatrix4(four), inverse);
}

TEST(FloatMatrices, DeterminantsAdjugatesAndPlanes) {
    FloatMatrix4 m;
    const float values[16] = {2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 1, 2, 3, 1};
    m.SetElements(values);
    FloatMatrix4 adj;
    m.Adjugate(&adj);
    const float det = m.Determinant();
    EXPECT_FLOAT_EQ(det, 25);
    FloatMatrix4 product;
    // A matrix times its adjugate is the determinant times the identity, so the four diagonal
    // entries must equal 25.
    FloatMatrix4Product(&product, m, adj);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(product.m[i][i], det, 1e-4);

    FloatMatrix4x3 shift;
    shift.FromTranslation({0, 0, 2});
    FloatVector4 plane;
    // The plane z = 5 moved up by 2 is z = 7, so w goes from -5 to -7.
    shift.TransformPlane(&plane, {0, 0, 1, -5});
    EXPECT_NEAR(plane.z, 1, kTolerance);
    EXPECT_NEAR(plane.w, -7, kTolerance);
    FloatMatrix4x3 zero;
    const float zeros[12] = {};
    // A singular matrix has no inverse to carry the normal, so the normal becomes zero. The 4x3
    // form still passes the old w through, whereas the 4x4 form below also clears w.
    zero.SetElements(zeros).TransformPlane(&plane, {0, 0, 1, -5});
    EXPECT_EQ(plane.x, 0);
    EXPECT_EQ(plane.z, 0);
    EXPECT_EQ(plane.w, -5);

    FloatMatrix4 nearlySingular;  // determinant 0.00005
    nearlySingular.m[0][0] = 0.00005f;
    nearlySingular.TransformPlane(&plane, {1, 2, 3, 4});
    EXPECT_EQ(plane.x, 0);
    EXPECT_EQ(plane.w, 0);

    FloatMatrix3 stretch;
    stretch.m[0][0] = 2;
    FloatVector3 normal;
    // Normals go through the inverse transpose, so a stretch by 2 halves x. The result is not
    // normalised.
    stretch.TransformNormal(&normal, {1, 1, 0});
    ExpectNear(normal, {0.5f, 1, 0});
}

TEST(FloatMatrices, AnglesAndQuaternionsBackFromRotations) {
    FloatMatrix4x3 r;
    EulerAngles e;
    e.FromMatrix4x3(r.FromEulerAngles({0.3f, 0.5f, 0.7f}));
    EXPECT_NEAR(e.x, 0.3, 1e-5);
    EXPECT_NEAR(e.y, 0.5, 1e-5);
    EXPECT_NEAR(e.z, 0.7, 1e-5);
    // With y at a quarter turn, x and z turn about the same line and only their difference can be
    // recovered. The code puts it all in z: 0.7 - 0.3 = 0.4, with x exactly 0.
    e.FromMatrix4x3(r.FromEulerAngles({0.3f, kPi / 2, 0.7f}));
    EXPECT_EQ(e.x, 0);
    EXPECT_NEAR(e.y, kPi / 2, 1e-4);
    EXPECT_NEAR(e.z, 0.4, 1e-4);

    struct Case {
        float rows[9];
        Quaternion want;
    };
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
    // The way through Euler angles may return -q, the same rotation. The signs are aligned before
    // comparing components; w is about 0.45 here, far enough from zero for its sign to be
    // reliable.
    if (back.w * q.w < 0) back = {-back.x, -back.y, -back.z, -back.w};
    ExpectNear(back, q, 1e-4);
}

// ---- transfers ---------------------------------------------------------------------------------

TEST(FloatTransfer, TextForms) {
    EXPECT_EQ(Text(FloatMatrix4x3{}), "[<1,0,0>,<0,1,0>,<0,0,1>,<0,0,0>]");
    EXPECT_EQ(Text(FloatVector3{1, 2.5f, -3}), "<1, 2.5, -3>");
    EXPECT_EQ(Text(FloatPoint2{-0.5f, 1e-5f}), "<-0.5, 1e-05>");
    EXPECT_EQ(Text(FloatMatrix3{}), "[<1,0,0>,<0,1,0>,<0,0,1>]");
    EXPECT_EQ(Text(FloatMatrix4{}), "[<1,0,0,0>,<0,1,0,0>,<0,0,1,0>,<0,0,0,1>]");
    EXPECT_EQ(Text(Quaternion{}), "<0, 0, 0, 1>");
}

TEST(FloatTransfer, TextReadsBackAndSkipsWhatIsNoNumber) {
    Quaternion q;
    q.FromAxisAngle({1, 2, 3}, 0.6f);
    std::istringstream in(Text(q));
    Quaternion back;
    ReadText(in, back);
    ExpectNear(back, q, 1e-5);

    std::istringstream trailing("<1, 2, 3> rest");
    FloatVector3 v;
    ReadText(trailing, v);
    // Reading consumes the closing bracket and nothing after it, so the caller can go on from the
    // blank.
    EXPECT_EQ(trailing.peek(), ' ');
    ExpectNear(v, {1, 2, 3});

    FloatMatrix4x3 m;
    m.Translate({5, 6, 7});
    std::istringstream matrixText(Text(m));
    FloatMatrix4x3 readMatrix;
    ReadText(matrixText, readMatrix);
    ExpectNearMatrix(readMatrix, m);
    EXPECT_EQ(matrixText.peek(), std::char_traits<char>::eof());

    std::istringstream point("<1, 2>");
    FloatVector3 partial{9, 9, 9};
    ReadText(point, partial);
    ExpectNear(partial, {1, 2, 9});

    std::istringstream letters("abc");
    FloatVector3 untouched{4, 5, 6};
    ReadText(letters, untouched);
    ExpectNear(untouched, {4, 5, 6});

    std::istringstream blanks("7 8 9");
    ReadText(blanks, untouched);
    ExpectNear(untouched, {7, 8, 9});
}

TEST(FloatTransfer, RawAndBufferedForms) {
    std::ostringstream raw;
    WriteRaw(raw, FloatMatrix4{});
    EXPECT_EQ(raw.str().size(), 64u);
    // Ten bytes hold two whole floats and half of a third, so only the first two elements take the
    // identity's 1 and 0.
    std::istringstream rawIn(raw.str().substr(0, 10));  // cut short
    FloatMatrix4 m;
    m.m[0][0] = 3;
    m.m[0][1] = 3;
    m.m[0][2] = 3;
    ReadRaw(rawIn, m);
    EXPECT_EQ(m.m[0][0], 1);
    EXPECT_EQ(m.m[0][1], 0);
    EXPECT_EQ(m.m[0][2], 3);  // the stream failed before it
    EXPECT_TRUE(rawIn.fail());

    K_MemoryBufferedStream big(kByteOrderBigEndian);
    const FloatVector3 x{1, 0, 0};
    x.WriteBuffered(&big, 0);
    x.WriteBuffered(&big, 1);  // a non-zero flag writes nothing
    EXPECT_EQ(big.Contents(),
              (std::vector<std::uint8_t>{0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    K_MemoryBufferedStream machine;
    x.WriteBuffered(&machine, 0);
    EXPECT_EQ(machine.Contents()[3], 0x3F);
    EXPECT_EQ(machine.Contents()[2], 0x80);

    // The writes left the position at the end, so reading has to start with a rewind.
    big.Seek(0, kSeekFromStart);
    FloatVector4 back{5, 5, 5, 5};
    back.ReadBuffered(&big, 0);  // three floats there, the fourth missing
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.z, 0);
    EXPECT_EQ(back.w, 5);
}
