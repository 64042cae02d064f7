/*
 * Checks the vertices, faces, normals and outline order that K_ModelObject builds from a prism
 * outline or a mesh, and the input it refuses. The tests make objects with the fixture's helpers
 * or call InitPrism and InitMesh themselves, then read the result back through LocalVertices,
 * GetFace and GetPolygonNormal. Two numberings carry the expectations: vertices run from the top
 * end to the bottom one, and prism polygons run top cap, side rows, bottom cap, with an absent cap
 * leaving no gap. A refused shape has to report itself invalid or return -1 and leave no walk
 * nodes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/scale_plane.h"
#include "model/model_object.h"
#include "model/walk_face.h"
#include "model_test_support.h"

namespace {

using GeometryTest = SceneTest;
using Indices = std::vector<std::int16_t>;

// A model object whose stored shape fields a test can damage directly.
class ShapeProbe : public K_ModelObject {
public:
    // Writes the field without the check that SetPrismForm makes and without building anything, so
    // the value takes effect only when the test calls Rebuild.
    void ForceSegments(std::int16_t segments) { segments_ = segments; }
};

// The index has to be below LocalVertices()->Count(); nothing here checks it.
FixedVector3 LocalVertex(const K_ModelObject* object, std::int32_t i) {
    FixedVector3 vertex;
    object->LocalVertices()->Get(i, &vertex);
    return vertex;
}

// A polygon without a face gives an empty list, so a comparison fails with a readable message
// instead of reading through null.
Indices FaceOf(const K_ModelObject* object, std::int32_t polygon) {
    const K_WalkFace* face = object->GetFace(polygon);
    return face ? FaceIndices(face->VertexIndices()) : Indices{};
}

// Two rings of four points make 8 vertices, 0 to 3 on top and 4 to 7 below. The polygons are the
// top cap 0, the sides 1 to 4 and the bottom cap 5.
TEST_F(GeometryTest, FlatPrismOnFourPoints) {
    K_ModelObject* box = NewBox(1, 0, 64);
    EXPECT_EQ(box->LocalVertices()->Count(), 8);
    EXPECT_EQ(box->FaceCount(), 6);
    EXPECT_EQ(box->PolygonCount(), 6);
    EXPECT_EQ(box->CapFaceIndex(1), 0);
    EXPECT_EQ(box->CapFaceIndex(-1), 5);
    EXPECT_EQ(FaceOf(box, 0), (Indices{0, 1, 2, 3}));
    EXPECT_EQ(FaceOf(box, 1), (Indices{0, 3, 7, 4}));  // spans outline points 3 and 0
    // The bottom cap lists its ring backwards, 7 to 4, where the top cap runs 0 to 3, so that both
    // have the same winding when seen from outside.
    EXPECT_EQ(FaceOf(box, 5), (Indices{7, 6, 5, 4}));
    EXPECT_EQ(LocalVertex(box, 0).z, Units(64));  // the top ring comes first
    EXPECT_EQ(box->LocalBounds().maximum[2], 64);
    box->Dispose();

    // With the extents exchanged the top ring is the extent1 ring, again first.
    K_ModelObject* swapped = NewBox(1, 64, 0);
    // Vertex 0 is at 64 although Extent1 is 0 here: the vertex order follows the height, not which
    // extent holds the larger value.
    EXPECT_EQ(LocalVertex(swapped, 0).z, Units(64));
    EXPECT_EQ(swapped->Extent1(), Units(0));
    swapped->Dispose();
}

// One segment gives one ring and the apex, 4 + 1 = 5 vertices. An absent cap reads as -1; the
// sides then start at polygon 0 and the remaining cap is number 4.
TEST_F(GeometryTest, SingleDomeKeepsItsCapAtTheExtent2End) {
    K_ModelObject* upper = NewDome(2, 1, 8, 0);
    EXPECT_EQ(upper->LocalVertices()->Count(), 5);
    EXPECT_EQ(LocalVertex(upper, 0), (FixedVector3{0, 0, Units(8)}));  // the apex
    EXPECT_EQ(upper->CapFaceIndex(1), -1);
    EXPECT_EQ(upper->CapFaceIndex(-1), 4);
    // Side 0 joins the last outline point to the first. With the apex at vertex 0 the ring starts
    // at 1, so points 3 and 0 are vertices 4 and 1.
    EXPECT_EQ(FaceOf(upper, 0), (Indices{0, 4, 1}));
    EXPECT_EQ(FaceOf(upper, 4), (Indices{4, 3, 2, 1}));
    upper->Dispose();

    K_ModelObject* lower = NewDome(2, 1, 0, 8);
    EXPECT_EQ(LocalVertex(lower, 4), (FixedVector3{0, 0, 0}));  // the apex is last
    EXPECT_EQ(lower->CapFaceIndex(1), 0);
    EXPECT_EQ(FaceOf(lower, 0), (Indices{0, 1, 2, 3}));
    EXPECT_EQ(FaceOf(lower, 1), (Indices{0, 3, 4}));
    lower->Dispose();
}

// Three segments on either side of the equator make six rows of four faces, 24 in all. Between the
// rows lie five rings, so there are 5 * 4 + 2 apexes = 22 vertices.
TEST_F(GeometryTest, DoubleDomeOfThreeSegments) {
    K_ModelObject* dome = NewDome(5, 3, 6, -6);
    EXPECT_EQ(dome->Form(), 5);
    EXPECT_EQ(dome->LocalVertices()->Count(), 22);
    EXPECT_EQ(dome->FaceCount(), 24);
    EXPECT_EQ(dome->CapCount(), 0);
    // The side comes first and the row second: side 2 of row 3 is 3 * 4 + 2 = 14.
    EXPECT_EQ(dome->SideFaceIndex(2, 3), 14);
    EXPECT_EQ(dome->GetFace(23) != nullptr, true);
    // The equator ring (K = 9) keeps the outline; the rings above it shrink towards the axis.
    EXPECT_EQ(LocalVertex(dome, 9), (FixedVector3{Units(-1), Units(-1), 0}));
    // Vertices 5 to 8 form the ring just above the equator, a third of the way up to 6, hence z =
    // 2. Its x must lie strictly between the axis and the outline.
    EXPECT_EQ(LocalVertex(dome, 5).z, Units(2));
    EXPECT_LT(LocalVertex(dome, 5).x, 0);
    EXPECT_GT(LocalVertex(dome, 5).x, Units(-1));
    EXPECT_EQ(LocalVertex(dome, 0), (FixedVector3{0, 0, Units(6)}));
    EXPECT_EQ(LocalVertex(dome, 21), (FixedVector3{0, 0, Units(-6)}));
    dome->Dispose();
}

// Outlines are kept clockwise. The points (0, 0), (1, 0), (1, 1) turn counter-clockwise, so they
// are stored last to first and point 0 becomes (1, 1).
TEST_F(GeometryTest, CounterClockwiseOutlineIsReversed) {
    K_ModelObject* prism = NewObject();
    K_Array* outline = MakeOutline({{0, 0}, {1, 0}, {1, 1}});
    prism->InitPrism(3, 1, outline, Units(1), 0);
    outline->Destroy();
    EXPECT_EQ(prism->OutlinePoint(0), (FixedPoint2{Units(1), Units(1)}));
    EXPECT_EQ(prism->OutlinePoint(1), (FixedPoint2{Units(1), 0}));
    EXPECT_EQ(prism->OutlinePoint(2), (FixedPoint2{0, 0}));
    prism->Dispose();

    // A self-crossing outline that the test finds counter-clockwise both ways round stays as it
    // is, so that its side faces (and their surfaces) do not swap at every build.
    K_ModelObject* crossed = NewObject();
    outline = MakeOutline({{-8, -6}, {-8, 6}, {0, 9}, {8, 6}, {8, 21592.25}});
    crossed->InitPrism(3, 1, outline, Units(1), 0);
    outline->Destroy();
    EXPECT_EQ(crossed->OutlinePoint(0), (FixedPoint2{Units(-8), Units(-6)}));
    // A second build must not turn the points round either; a reversal would put (8, 21592.25) at
    // index 0.
    crossed->Rebuild();
    EXPECT_EQ(crossed->OutlinePoint(0), (FixedPoint2{Units(-8), Units(-6)}));
    crossed->Dispose();
}

TEST_F(GeometryTest, AxisMapping) {
    K_ModelObject* prism = NewObject();
    K_Array* outline = MakeSquare(1);
    prism->InitPrism(2, 1, outline, Units(1), 0);
    outline->Destroy();
    // With 2 as the first InitPrism argument the coordinates shift round by one place: 3, 4, 5
    // become 4, 5, 3. FromOutlineAxes undoes the shift and drops the 5, which lies along the
    // prism's axis.
    const FixedVector3 point = prism->ToOutlineAxes(Units(3), Units(4), Units(5));
    EXPECT_EQ(point, (FixedVector3{Units(4), Units(5), Units(3)}));
    EXPECT_EQ(prism->FromOutlineAxes(point.x, point.y, point.z), (FixedPoint2{Units(3), Units(4)}));
    prism->Dispose();
}

TEST_F(GeometryTest, ExactNormalsAndOutwardFaces) {
    K_ModelObject* thin = NewBox(1, 0.2, 0.4);  // both extents round to 0
    // A side whose height rounds to nothing has no normal, so callers must be ready for a zero
    // vector. The cap's normal does not depend on the height.
    EXPECT_EQ(thin->GetPolygonNormal(1), FixedVector3{});
    EXPECT_EQ(thin->GetPolygonNormal(0), (FixedVector3{0, 0, kFixedOne}));
    thin->Dispose();

    K_ModelObject* box = NewBox(1, 0, 1);
    // Face 1 runs from (1, -1) to (-1, -1): its normal is the edge turned outward, to -y.
    EXPECT_EQ(box->GetPolygonNormal(1), (FixedVector3{0, Units(-2), 0}));
    EXPECT_EQ(box->GetPolygonNormal(5), (FixedVector3{0, 0, -kFixedOne}));
    EXPECT_EQ(box->GetFace(box->PolygonCount()), nullptr);
    // Every face's normal points away from the box.
    for (std::int32_t i = 0; i < box->FaceCount(); ++i) {
        const K_WalkFace* face = box->GetFace(i);
        ASSERT_NE(face, nullptr);
        // One corner is enough: the box is convex, so the vector from its centre to a corner of a
        // face has a positive product with that face's outward normal. The centre is at z = 0.5,
        // which is why 0.5 is taken off below.
        const FixedVector3 corner = LocalVertex(box, FaceIndices(face->VertexIndices())[0]);
        const std::int16_t* n = face->LocalNormal();
        const double outward = n[0] * (corner.x / 65536.0) + n[1] * (corner.y / 65536.0) +
                               n[2] * (corner.z / 65536.0 - 0.5);
        EXPECT_GT(outward, 0) << i;
    }
    box->Dispose();
}

TEST(NormaliseTest, ScalesToLength256) {
    struct Case {
        std::int32_t x, y, z;
        std::int16_t expected[3];
    };
    const Case cases[] = {
        {0x40000, 0, 0, {256, 0, 0}},
        {0, 0, 0, {0, 0, 0}},
        {0, -3, 4, {0, -153, 204}},
        {-0x7FFFFFFF, 0, 0, {-256, 0, 0}},
        // Short vectors keep length 256 (the integer root alone gives 0 for 2 and 1 for 4).
        {1, 1, 0, {181, 181, 0}},
        {2, 0, 0, {256, 0, 0}},
        {0, 0, -3, {0, 0, -256}},
    };
    for (const Case& c : cases) {
        std::int16_t out[3];
        NormaliseTo256(c.x, c.y, c.z, out);
        EXPECT_EQ(out[0], c.expected[0]);
        EXPECT_EQ(out[1], c.expected[1]);
        EXPECT_EQ(out[2], c.expected[2]);
    }
}

TEST_F(GeometryTest, MeshFacesAndCollinearPolygons) {
    K_ModelObject* mesh = NewObject();
    K_Array* vertices = MakeMeshVertices(
        {{0, 0, 0}, {Units(1), 0, 0}, {Units(1), Units(1), 0}, {Units(2), 0, 0}, {Units(3), 0, 0}});
    ASSERT_EQ(mesh->InitMesh(vertices, MakeMeshPolygons({{0, 2, 1}, {0, 1, 3, 4}})), 0);
    // A refused polygon keeps its number, so FaceCount is still 2 and GetFace(1) is null. Code
    // that loops up to FaceCount has to test each face for null.
    EXPECT_EQ(mesh->FaceCount(), 2);
    ASSERT_NE(mesh->GetFace(0), nullptr);
    EXPECT_EQ(mesh->GetFace(0)->LocalNormal()[2], 256);  // clockwise seen from +z
    EXPECT_EQ(mesh->GetFace(1), nullptr);                // collinear: refused for want of a plane
    EXPECT_EQ(mesh->PolygonCount(), 2);
    mesh->Dispose();
}

// Covers bad indices, missing arrays, too few points, a damaged segment count and too many
// vertices. The checks after each refusal make sure that no half-built object remains.
TEST_F(GeometryTest, InvalidShapesAreRefusedWithoutBuilding) {
    const FixedVector3 corner{Units(1), 0, 0};
    struct MeshCase {
        const char* what;
        K_Array* polygons;
    };
    const MeshCase meshes[] = {
        {"index 999", MakeMeshPolygons({{0, 1, 999}})},
        {"negative index", MakeMeshPolygons({{0, -1, 2}})},
        {"two indices", MakeMeshPolygons({{0, 1}})},
    };
    for (const MeshCase& c : meshes) {
        K_ModelObject* mesh = NewObject();
        K_Array* vertices = MakeMeshVertices({{}, corner, {0, Units(1), 0}});
        EXPECT_EQ(mesh->InitMesh(vertices, c.polygons), -1) << c.what;
        EXPECT_EQ(mesh->IsValid(), 0) << c.what;
        EXPECT_EQ(mesh->WalkNodeCount(), 0) << c.what;
        EXPECT_EQ(mesh->LocalVertices()->Count(), 0) << c.what;
        mesh->Dispose();
    }

    K_ModelObject* mesh = NewObject();
    EXPECT_EQ(mesh->InitMesh(nullptr, nullptr), -1);
    mesh->Dispose();

    K_ModelObject* twoPoints = NewObject();
    K_Array* line = MakeOutline({{0, 0}, {1, 1}});
    EXPECT_EQ(twoPoints->InitPrism(3, 1, line, Units(1), 0), -1);
    EXPECT_EQ(twoPoints->GetFace(0), nullptr);
    line->Destroy();
    twoPoints->Dispose();

    auto* dome = new ShapeProbe;
    dome->Init(holder_);
    K_Array* square = MakeSquare(1);
    dome->InitPrism(3, 1, square, Units(1), 0);
    dome->SetPrismForm(4, 3);
    dome->SetPrismForm(4, 0);  // refused
    EXPECT_EQ(dome->Segments(), 3);
    // SetPrismForm has just refused 0 segments, so the value is forced in. Rebuild must notice it
    // by itself and drop the walk nodes of the earlier, valid build.
    dome->ForceSegments(0);
    dome->Rebuild();
    EXPECT_EQ(dome->IsValid(), 0);
    EXPECT_EQ(dome->WalkNodeCount(), 0);
    dome->Dispose();

    // A prism whose rings would need more than 32767 vertices.
    K_Array* many = NewArray(0, sizeof(FixedPoint2), 4);
    // Two rings of 17000 points need 34000 vertices, more than the 16-bit indices of a face can
    // number.
    for (std::int32_t i = 0; i < 17000; ++i) {
        const FixedPoint2 point{i, (i & 1) * kFixedOne};
        many->Append(&point);
    }
    K_ModelObject* huge = NewObject();
    EXPECT_EQ(huge->InitPrism(3, 1, many, Units(1), 0), -1);
    EXPECT_EQ(huge->WalkNodeCount(), 0);
    huge->Dispose();
    many->Destroy();
    square->Destroy();
}

}  // namespace
