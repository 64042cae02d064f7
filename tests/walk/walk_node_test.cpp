// WalkNode: faces, bounds, containment and slices of the walk scene's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../model/model_test_support.h"
#include "math/scale_plane.h"
#include "model/model_object.h"
#include "model/walk_face.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

TEST(WalkNodeTest, ANodeWithoutFacesHoldsNothing) {
    WalkNode* node = WalkNode::New(nullptr);
    node->ComputeBounds(kWalkWorldBox);
    EXPECT_EQ(node->worldBox, WalkBox{});
    EXPECT_EQ(node->radius, 0);
    EXPECT_EQ(node->ContainsPoint(0, 0, 0), kWalkOutside);
    WalkBox box;
    node->ExtendBounds(&box, kWalkWorldBox);
    EXPECT_EQ(box, WalkBox{});
    node->Free();
}

// Twice the signed area of a face's vertices seen from +z (negative: clockwise).
double AreaSeenFromAbove(const K_ModelObject* object, const K_WalkFace* face) {
    const K_Array* indices = face->VertexIndices();
    double area = 0;
    for (std::int32_t k = 0; k < indices->Count(); ++k) {
        std::int16_t i = 0;
        std::int16_t j = 0;
        indices->Get(k, &i);
        indices->Get((k + 1) % indices->Count(), &j);
        FixedVector3 p;
        FixedVector3 q;
        object->LocalVertices()->Get(i, &p);
        object->LocalVertices()->Get(j, &q);
        area += FixedToDouble(p.x) * FixedToDouble(q.y) - FixedToDouble(q.x) * FixedToDouble(p.y);
    }
    return area;
}

TEST(WalkNodeTest, SlicesCutTheFacesAndCloseTheCut) {
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    K_ModelObject* box = holder->NewModelObject();
    box->Init(holder);
    K_Array* square = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2 p :
         {FixedPoint2{-kFixedOne, -kFixedOne}, FixedPoint2{-kFixedOne, kFixedOne},
          FixedPoint2{kFixedOne, kFixedOne}, FixedPoint2{kFixedOne, -kFixedOne}})
        square->Append(&p);
    box->InitPrism(3, 1, square, 4 * kFixedOne, 0);
    square->Destroy();
    const double topArea = AreaSeenFromAbove(box, box->GetFace(0));

    // Keep z <= 2: the top cap goes, the sides are cut, and a cap at z = 2 closes the cut.
    auto* below = new K_FixedPlane;
    below->Init(0, 0, -kFixedOne, 2 * kFixedOne);
    box->AddSlice(below);
    EXPECT_EQ(box->WalkNodeAt(0)->FaceCount(), 6);
    EXPECT_EQ(box->GetFace(0), nullptr);
    const K_WalkFace* cap = box->GetFace(6);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->VertexIndices()->Count(), 4);
    EXPECT_EQ(cap->LocalNormal()[2], 256);
    EXPECT_DOUBLE_EQ(AreaSeenFromAbove(box, cap), topArea);  // wound as the faces are
    EXPECT_EQ(box->LocalBounds().maximum[2], 2);

    // A second slice (keep x <= 0.5) takes the side at x = 1 away and cuts the first one's cap.
    auto* side = new K_FixedPlane;
    side->Init(-kFixedOne, 0, 0, kFixedOne / 2);
    box->AddSlice(side);
    EXPECT_EQ(box->WalkNodeAt(0)->FaceCount(), 6);
    ASSERT_NE(box->GetFace(7), nullptr);
    EXPECT_EQ(box->GetFace(7)->VertexIndices()->Count(), 4);
    EXPECT_DOUBLE_EQ(AreaSeenFromAbove(box, box->GetFace(6)), topArea * 0.75);
    EXPECT_EQ(box->LocalBounds().maximum[0], 1);  // 0.5 rounded out

    // A plane without a normal cuts nothing.
    box->AddSlice(new K_FixedPlane);
    EXPECT_EQ(box->WalkNodeAt(0)->FaceCount(), 6);
    holder->Model()->AddChild(box);
    holder->Dispose();
}

// The faces and vertices that a slice leaves of a dome, faces by faces.
struct SlicedShape {
    std::vector<std::vector<std::int16_t>> corners;
    std::vector<std::vector<std::int16_t>> normals;
    std::vector<std::int16_t> polygons;
    std::vector<FixedVector3> vertices;
};

SlicedShape ShapeOf(const K_ModelObject* object) {
    SlicedShape shape;
    const WalkNode* node = object->WalkNodeAt(0);
    for (std::int32_t i = 0; i < node->FaceCount(); ++i) {
        const K_WalkFace* face = node->FaceAt(i);
        const auto* at = static_cast<const std::int16_t*>(face->VertexIndices()->Data());
        shape.corners.emplace_back(at, at + face->VertexIndices()->Count());
        shape.normals.emplace_back(face->LocalNormal(), face->LocalNormal() + 3);
        shape.polygons.push_back(face->PolygonIndex());
    }
    const auto* points = static_cast<const FixedVector3*>(object->LocalVertices()->Data());
    shape.vertices.assign(points, points + object->LocalVertices()->Count());
    return shape;
}

class WalkSliceTest : public SceneTest {};

// The faces that the first slice takes away whole are never made: what remains must be what
// cutting every face would leave.  A plane that cuts nothing, put first, makes every face be
// made and cut; only the slice's polygon number moves up by one.
TEST_F(WalkSliceTest, FacesLeftOutByTheFirstSliceLeaveTheSameShape) {
    for (const double keep : {1.3, 0.5, -0.5}) {
        SCOPED_TRACE(keep);
        K_ModelObject* sliced = NewDome(kFormSegmentedDome, 6, 2, 0);
        K_ModelObject* control = NewDome(kFormSegmentedDome, 6, 2, 0);
        auto* everything = new K_FixedPlane;
        everything->Init(0, 0, -kFixedOne, 100 * kFixedOne);  // keeps z <= 100
        control->AddSlice(everything);
        for (K_ModelObject* object : {sliced, control}) {
            auto* tilted = new K_FixedPlane;  // keeps x + z <= keep
            tilted->Init(-kFixedOne, 0, -kFixedOne, DoubleToFixed(keep));
            object->AddSlice(tilted);
        }
        const SlicedShape got = ShapeOf(sliced);
        SlicedShape want = ShapeOf(control);
        for (std::int16_t& polygon : want.polygons) {
            if (polygon == control->SlicePolygonIndex(1)) polygon = sliced->SlicePolygonIndex(0);
        }
        // Some of the dome's faces went whole, and some stayed.
        const std::int32_t slicePolygon = sliced->SlicePolygonIndex(0);
        const auto shapeFaces = std::count_if(got.polygons.begin(), got.polygons.end(),
                                              [&](std::int16_t p) { return p < slicePolygon; });
        K_ModelObject* whole = NewDome(kFormSegmentedDome, 6, 2, 0);
        EXPECT_GT(shapeFaces, 0);
        EXPECT_LT(shapeFaces, whole->WalkNodeAt(0)->FaceCount());
        World()->AddChild(whole);
        EXPECT_EQ(got.corners, want.corners);
        EXPECT_EQ(got.normals, want.normals);
        EXPECT_EQ(got.polygons, want.polygons);
        EXPECT_EQ(got.vertices, want.vertices);
        World()->AddChild(sliced);
        World()->AddChild(control);
    }
}

TEST(WalkPointIndexTest, FindsTheFirstEqualPointAndPointsAddedLater) {
    K_Array* points = NewArray(0, sizeof(FixedVector3), 4);
    const FixedVector3 a{kFixedOne, 2 * kFixedOne, -kFixedOne};
    const FixedVector3 b{0, 0, kFixedOne / 3};
    for (const FixedVector3& p : {a, b, a})
        points->Append(&p);
    WalkPointIndex index(points);
    EXPECT_EQ(index.Find(a), 0);
    EXPECT_EQ(index.Find(b), 1);
    EXPECT_EQ(index.Find(FixedVector3{}), -1);
    // Enough new points to make the table grow; each found at its own index.
    for (std::int32_t i = 0; i < 300; ++i) {
        const FixedVector3 p{i * kFixedOne, -i, 7};
        points->Append(&p);
    }
    points->Append(&b);
    for (std::int32_t i = 0; i < 300; ++i)
        EXPECT_EQ(index.Find(FixedVector3{i * kFixedOne, -i, 7}), 3 + i);
    EXPECT_EQ(index.Find(b), 1);
    EXPECT_EQ(index.Find(a), 0);
    points->Destroy();
}

// Contacts between sibling boxes of the world (half side, z from low to high, at a place).
class WalkContactTest : public SceneTest {
protected:
    WalkNode* Add(double half, double low, double high, FixedVector3 at) {
        K_ModelObject* box = NewBox(half, low, high, at);
        World()->AddChild(box);
        return box->WalkNodeAt(0);
    }
};

TEST_F(WalkContactTest, ContactsPointFromOneNodeToTheOther) {
    struct Case {
        const char* what;
        double halfA, lowA, highA;
        FixedVector3 atA;
        double halfB, lowB, highB;
        FixedVector3 atB;
        bool touch;
        std::int16_t normal[3];  // expected from A to B; all zero: only its direction is checked
        bool zeroNormal;         // the normal is expected to be (0, 0, 0)
    };
    const Case cases[] = {
        {"side by side: A's +x face separates",
         1,
         0,
         2,
         {},
         1,
         0,
         2,
         {Units(2), 0, 0},
         true,
         {256, 0, 0},
         false},
        {"apart on y and z, overlapping on x only, spheres meet",
         1,
         0,
         2,
         {},
         4,
         3,
         5,
         {0, Units(6), 0},
         true,
         {},
         false},
        {"apart on all three axes",
         1,
         0,
         2,
         {},
         1,
         3,
         5,
         {Units(3), Units(3), 0},
         false,
         {},
         false},
        {"spheres apart", 1, 0, 2, {}, 1, 0, 2, {Units(9), 0, 0}, false, {}, false},
        {"nested, centres equal", 2, 0, 4, {}, 1, 1, 3, {}, true, {0, 0, 0}, true},
        {"nested, centres (1, 1, 0) apart",
         3,
         0,
         4,
         {},
         2,
         0,
         4,
         {Units(1), Units(1), 0},
         true,
         {0, 0, 0},
         true},
    };
    for (const Case& c : cases) {
        ResetScene();
        WalkNode* a = Add(c.halfA, c.lowA, c.highA, c.atA);
        WalkNode* b = Add(c.halfB, c.lowB, c.highB, c.atB);
        ASSERT_EQ(a->IsLinkedWith(b), c.touch ? 1 : 0) << c.what;
        ASSERT_EQ(b->IsLinkedWith(a), c.touch ? 1 : 0) << c.what;
        if (!c.touch) continue;
        const WalkContact* ab = a->ContactWith(b);
        const WalkContact* ba = b->ContactWith(a);
        std::int32_t towards = 0;
        for (std::int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(ba->normal[k], -ab->normal[k]) << c.what;
            EXPECT_EQ(ba->point[k], ab->point[k]) << c.what;
            towards += ab->normal[k] * (b->worldCentre[k] - a->worldCentre[k]);
            const bool pinned = c.zeroNormal || c.normal[0] || c.normal[1] || c.normal[2];
            if (pinned) {
                EXPECT_EQ(ab->normal[k], c.normal[k]) << c.what;
            }
        }
        if (!c.zeroNormal) {
            EXPECT_GT(towards, 0) << c.what;
        }
    }
}

TEST_F(WalkContactTest, FarCentresWeighTheirRadiiWithoutOverflow) {
    // Two nested boxes far out on x: the contact point lies between their centres.
    WalkNode* a = Add(600, -600, 600, {Units(3000), 0, 0});
    WalkNode* b = Add(500, -500, 500, {Units(3010), 0, 0});
    const WalkContact* contact = a->ContactWith(b);
    ASSERT_NE(contact, nullptr);
    EXPECT_GE(contact->point[0], 3000);
    EXPECT_LE(contact->point[0], 3010);
    EXPECT_GT(contact->normal[0], 200);

    a->RemoveContact(b);
    EXPECT_EQ(a->IsLinkedWith(b), 0);
    EXPECT_EQ(b->IsLinkedWith(a), 1);
    b->ClearContacts();
    EXPECT_EQ(b->IsLinkedWith(a), 0);
}

TEST_F(WalkContactTest, AFullNodeTakesNoContactUntilOneOfItsOwnGoes) {
    constexpr std::int32_t kMost = WalkNode::kMostContacts;
    // Boxes far from the pile, so that the search by place (not a pass over every child) finds
    // the pile's nodes that still take contacts.
    for (std::int32_t i = 0; i < 4 * kMost; ++i)
        Add(1, 0, 2, {Units(2000 + 8 * (i % 64)), Units(2000 + 8 * (i / 64)), 0});
    // A pile of one more box than a node keeps contacts: every one touches all the others.
    std::vector<WalkNode*> pile;
    for (std::int32_t i = 0; i <= kMost; ++i)
        pile.push_back(Add(1, 0, 2, {}));
    for (const WalkNode* node : pile)
        ASSERT_EQ(node->ContactCount(), kMost);
    WalkNode* late = Add(1, 0, 2, {});
    EXPECT_EQ(late->ContactCount(), 0);

    // One box of the pile goes: the others take a contact again, the late box does not, as
    // the next box fills up with them first (in the order of the children).
    K_ModelObject* gone = pile.front()->object;
    World()->RemoveChild(gone);
    gone->Dispose();
    pile.erase(pile.begin());
    WalkNode* next = Add(1, 0, 2, {});
    EXPECT_EQ(next->ContactCount(), kMost);
    for (const WalkNode* node : pile)
        EXPECT_EQ(node->IsLinkedWith(next), 1);
    EXPECT_EQ(late->ContactCount(), 0);
}

// Two coincident meshes of many faces (layers of a grid of vertices, a triangle from each vertex
// to the next and to the one a row on, as a terrain duplicated in place) test their contact in
// steps linear-ish in their faces: each plane is weighed against the other's corners box by box,
// and a separating plane's sum is tallied, not walked.  Twice the triangles take at most 2.5
// times the steps (boxes and corners weighed), where a walk of every corner made it four times.
TEST_F(WalkContactTest, CoincidentMeshesTestTheirContactInStepsLinearInTheirFaces) {
    const auto steps = [&](std::int32_t triangles) {
        ResetScene();
        const auto mesh = [&] {
            K_Array* vertices = NewArray(0, sizeof(FixedVector3), 64);
            K_Array* polygons = NewArray(0, kPointerSize, 64);
            for (std::int32_t j = 0; j < triangles; ++j) {
                const FixedVector3 vertex{Units(j % 16), Units(j / 16 % 16), Units(j / 256)};
                vertices->Append(&vertex);
            }
            for (std::int32_t t = 0; t < triangles; ++t) {
                K_Array* indices = NewArray(0, 2, 4);
                for (const std::int32_t k : {t, (t + 1) % triangles, (t + 16) % triangles}) {
                    const auto index = static_cast<std::int16_t>(k);
                    indices->Append(&index);
                }
                polygons->AppendPointer(indices);
            }
            K_ModelObject* object = NewObject();
            EXPECT_EQ(object->InitMesh(vertices, polygons), 0);
            return object;
        };
        World()->AddChild(mesh());
        const std::int64_t before = WalkContactSteps();
        World()->AddChild(mesh());
        const std::int64_t taken = WalkContactSteps() - before;
        WalkNode* a = World()->ChildAt(0)->WalkNodeAt(0);
        WalkNode* b = World()->ChildAt(1)->WalkNodeAt(0);
        EXPECT_EQ(a->FaceCount(), triangles);
        EXPECT_EQ(a->IsLinkedWith(b), 1);
        return taken;
    };
    const std::int64_t some = steps(2048);
    const std::int64_t twice = steps(4096);
    EXPECT_GE(some, 2048);
    EXPECT_LE(twice, 2 * some + some / 2) << some << " then " << twice;
}

TEST_F(WalkContactTest, AFacelessChildLeavesItsGroupsBoxAlone) {
    K_ModelObject* group = NewGroup();
    World()->AddChild(group);
    K_ModelObject* box = NewBox(1, 0, 2, {Units(100), Units(100), Units(100)});
    group->AddChild(box);
    const WalkBox before = group->WorldBounds();
    // A mesh whose one polygon is a line: no face is built.
    K_ModelObject* line = NewObject();
    line->InitMesh(MakeMeshVertices({{0, 0, 0}, {Units(1), 0, 0}, {Units(2), 0, 0}}),
                   MakeMeshPolygons({{0, 1, 2}}));
    group->AddChild(line);
    ASSERT_EQ(line->WalkNodeCount() ? line->WalkNodeAt(0)->FaceCount() : 0, 0);
    EXPECT_EQ(group->WorldBounds(), before);
    EXPECT_EQ(before.minimum[0], 99);
}

}  // namespace
