/*
 * Checks how a polygon in space is flattened onto one of three coordinate planes: first the choice
 * of plane from a normal, then the projection of indexed vertices into a list of 2D points. The
 * Face fixture supplies the vertex, index and output arrays that the projection works on.
 */
#include "math/projection.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"

namespace {

constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

// Owns its three arrays and destroys them on scope exit, also when an ASSERT leaves the test
// early. Use it in place: a copy would destroy the same arrays again.
struct Face {
    K_Array* vertices = NewArray(0, sizeof(FixedVector3), 4);
    K_Array* indices = NewArray(0, 2, 4);
    K_Array* points = NewArray(0, sizeof(FixedPoint2), 4);
    ~Face() {
        vertices->Destroy();
        indices->Destroy();
        points->Destroy();
    }
    std::vector<FixedPoint2> Points() const {
        std::vector<FixedPoint2> out(points->Count());
        for (std::int32_t i = 0; i < points->Count(); ++i)
            points->Get(i, &out[i]);
        return out;
    }
};

}  // namespace

TEST(Projection, TheLargestNormalComponentChoosesThePlane) {
    EXPECT_EQ(DominantPlaneOf(0, 0, 256), kPlaneXY);
    EXPECT_EQ(DominantPlaneOf(100, 100, 50), kPlaneYZ);  // ties go to the lower code
    EXPECT_EQ(DominantPlaneOf(-10, 200, -200), kPlaneZX);
    EXPECT_EQ(DominantPlaneOf(0, -3, 2), kPlaneZX);
    // The magnitude 32768 does not fit 16 bits, so the comparison has to be made in a wider type.
    EXPECT_EQ(DominantPlaneOf(-32768, 0, 0), kPlaneYZ);
}

TEST(Projection, AppendsTheIndexedVerticesInTheChosenPlane) {
    Face face;
    const FixedVector3 vertices[] = {{F(1), F(2), F(3)}, {F(4), F(5), F(6)}, {F(7), F(8), F(9)}};
    for (const FixedVector3& v : vertices)
        face.vertices->Append(&v);
    for (const std::uint16_t i : {2, 0, 1})
        face.indices->Append(&i);

    const std::int16_t up[3] = {0, 0, 256};
    // With kPlaneChoose the plane is picked from the normal and written back; the named planes
    // used below are kept.
    std::int16_t plane = kPlaneChoose;
    ASSERT_EQ(ProjectPolygonToDominantPlane(face.vertices, face.indices, up, face.points, &plane),
              0);
    EXPECT_EQ(plane, kPlaneXY);
    EXPECT_EQ(face.Points(), (std::vector<FixedPoint2>{{F(7), F(8)}, {F(1), F(2)}, {F(4), F(5)}}));
    EXPECT_EQ(face.vertices->LockCount(), 0);
    EXPECT_EQ(face.indices->LockCount(), 0);

    // The projection appends, so the earlier points must be cleared for Points()[0] to be a new
    // one.
    face.points->SetCount(0);
    plane = kPlaneZX;  // kept whatever the normal
    ProjectPolygonToDominantPlane(face.vertices, face.indices, up, face.points, &plane);
    EXPECT_EQ(plane, kPlaneZX);
    // The ZX plane takes z first: vertex 2 is (7, 8, 9) and gives (9, 7).
    EXPECT_EQ(face.Points()[0], (FixedPoint2{F(9), F(7)}));

    face.points->SetCount(0);
    plane = kPlaneYZ;
    ProjectPolygonToDominantPlane(face.vertices, face.indices, up, face.points, &plane);
    EXPECT_EQ(face.Points()[0], (FixedPoint2{F(8), F(9)}));
}

TEST(Projection, AnIndexOutsideTheVerticesIsRefused) {
    Face face;
    const FixedVector3 v{F(1), F(2), F(3)};
    face.vertices->Append(&v);
    for (const std::uint16_t i : {0, 5, 0})
        face.indices->Append(&i);
    const std::int16_t normal[3] = {1, 0, 0};
    std::int16_t plane = 0;
    EXPECT_EQ(
        ProjectPolygonToDominantPlane(face.vertices, face.indices, normal, face.points, &plane),
        kArrayBadIndex);
    // The point for index 0 was appended before index 5 failed, and it stays in the output.
    EXPECT_EQ(face.points->Count(), 1);
    EXPECT_EQ(face.vertices->LockCount(), 0);
}
