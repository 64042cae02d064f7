// Document objects: which solid holds which object after a move, the touching test of boxes and
// faces, and the world's box.
#include <gtest/gtest.h>

#include "model/object_node.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "transfer_support.h"
#include "walk/walk_node.h"

namespace {

// Builds small worlds of box prisms and groups and checks where UpdateContainer files an object
// after a move, how Classify grades one solid against another, and when faces or bounds count as
// touching. The tests share no objects: each sets up its own scene through Box and Group, which
// attach the new node to the parent they are given. Filing and face links are brought up to date
// by separate calls, so a test moves an object first, then calls UpdateContainer or RelinkFaces,
// and only then looks at the result.
class ContainmentTest : public DocumentTest {
protected:
    // A box of side 2 * half and height `height` from z = 0, placed at (x, y, z), in `parent`.
    K_ObjectNode* Box(K_ModelObject* parent, double half, double height, double x, double y = 0,
                      double z = 0) {
        K_ObjectNode* box = NewBoxNode(half, 0, height);
        box->SetPosition(Units(x), Units(y), Units(z));
        parent->AddChild(box);
        return box;
    }
    K_ObjectNode* Group(K_ModelObject* parent) {
        K_ObjectNode* group = NewNode();
        group->MakeGroup();
        parent->AddChild(group);
        return group;
    }
};

// The polygon of the face whose world normal is n, or -1.
std::int32_t FaceWithNormal(const K_ModelObject* object, std::int16_t x, std::int16_t y,
                            std::int16_t z) {
    // Normals are compared on a scale where 256 is one, so (256, 0, 0) is the face looking along
    // +x. Polygons without a face or normal are skipped, and the first match wins.
    for (std::int32_t i = 0; i < object->PolygonCount(); ++i) {
        const K_WalkFace* face = object->GetFace(i);
        const std::int16_t* n = face ? face->WorldNormal() : nullptr;
        if (n && n[0] == x && n[1] == y && n[2] == z) return i;
    }
    return -1;
}

TEST_F(ContainmentTest, AMovedBoxIsFiledUnderTheBoxThatHoldsItWithWhatItHolds) {
    K_ObjectNode* room = Box(World(), 10, 20, 0);
    K_ObjectNode* small = Box(World(), 2, 4, 40);
    // inner takes small's own x of 40 rather than an offset from it, and z from 1 to 2 lies within
    // small's 0 to 4.
    K_ObjectNode* inner = Box(small, 0.5, 1, 40, 0, 1);
    ASSERT_EQ(inner->Parent(), small);

    // small spanned x 38 to 42 and z 0 to 4. It now spans x -2 to 2 and z 5 to 9, well within the
    // room's -10 to 10 and 0 to 20.
    small->MoveBy({Units(-40), 0, Units(5)});
    small->UpdateContainer();
    EXPECT_EQ(small->Parent(), room);
    EXPECT_EQ(inner->Parent(), small);

    small->MoveBy({Units(40), 0, 0});
    small->UpdateContainer();
    EXPECT_EQ(small->Parent(), World());
    EXPECT_EQ(inner->Parent(), small);
    EXPECT_EQ(room->ChildCount(), 0);
}

TEST_F(ContainmentTest, AGroupMovesIntoARoomOnlyWithAllItsChildrenInside) {
    K_ObjectNode* room = Box(World(), 10, 20, 0);
    K_ObjectNode* group = Group(World());
    Box(group, 1, 2, 0, 0, 5);
    K_ObjectNode* second = Box(group, 1, 2, 40, 0, 5);
    group->UpdateContainer();
    EXPECT_EQ(group->Parent(), World());

    // The second box goes from x = 40 to x = 5 and spans 4 to 6, so now both children fit in the
    // room.
    second->MoveBy({Units(-35), 0, 0});
    group->UpdateContainer();
    EXPECT_EQ(group->Parent(), room);
}

TEST_F(ContainmentTest, ClassifyAnswersOutsideStraddlingInside) {
    K_ObjectNode* room = Box(World(), 10, 20, 0);
    K_ObjectNode* inside = Box(World(), 1, 2, 0, 0, 5);
    // Spans x 9 to 11, so the room's face at x = 10 cuts through it.
    K_ObjectNode* across = Box(World(), 1, 2, 10, 0, 5);
    K_ObjectNode* beside = Box(World(), 10, 20, 20);  // shares part of the room's face
    K_ObjectNode* flat = Box(World(), 20, 0, 0, 0, 5);
    EXPECT_EQ(room->Classify(inside), 3);
    EXPECT_EQ(room->Classify(across), 2);
    EXPECT_EQ(room->Classify(beside), 1);  // points on the boundary set no flag
    // The room's own corners lie on its boundary, so measured against itself it comes out as
    // outside.
    EXPECT_EQ(room->Classify(room), 1);
    EXPECT_EQ(flat->Classify(inside), 1);  // a flat prism contains nothing
    EXPECT_EQ(World()->Classify(beside), 3);
}

TEST_F(ContainmentTest, DeletingALayerHandsTheRemainingChildrenToTheContainer) {
    K_ObjectNode* room = Box(World(), 10, 20, 0);
    room->SetLayer(Layer(2), 0);
    K_ObjectNode* inside = Box(room, 1, 2, 0, 0, 5);
    World()->DeleteLayerObjects(Layer(2));
    EXPECT_EQ(World()->ChildCount(), 1);
    EXPECT_EQ(inside->Parent(), World());
}

TEST_F(ContainmentTest, CubesSharingAFaceTouchAndLinkThere) {
    K_ObjectNode* a = Box(World(), 1, 2, 0);
    K_ObjectNode* b = Box(World(), 1, 2, 2);
    const std::int32_t right = FaceWithNormal(a, 256, 0, 0);
    const std::int32_t left = FaceWithNormal(b, -256, 0, 0);
    ASSERT_GE(right, 0);
    ASSERT_GE(left, 0);
    // The other box's polygon is passed first, then a's own; the two indices are not
    // interchangeable.
    EXPECT_EQ(a->FacesTouch(b, left, right), 1);
    EXPECT_EQ(a->FacesTouch(b, left, FaceWithNormal(a, 0, 0, 256)), 0);  // normals not opposed

    a->LinkTouchingFaces();
    EXPECT_TRUE(a->HasConnections(b, kRelationSibling));
    // b moves from x 1 to 3 on to x 4 to 6, which leaves a gap of 3 from a's face at x = 1.
    b->MoveBy({Units(3), 0, 0});
    EXPECT_EQ(a->FacesTouch(b, left, right), 0);
    a->RelinkFaces();
    EXPECT_FALSE(a->HasConnections(b, kRelationSibling));
}

TEST_F(ContainmentTest, BoxesAtTheEndsOfTheRangeDoNotTouch) {
    // west spans x -32767 to -32567 and east 32567 to 32767. The gap of 65134 units is more than a
    // signed 16.16 number can hold, so a plain subtraction would wrap round to about -402 and look
    // like an overlap.
    K_ObjectNode* west = Box(World(), 100, 200, -32667);
    K_ObjectNode* east = Box(World(), 100, 200, 32667);
    EXPECT_EQ(west->BoundsTouch(east), 0);
    K_ObjectNode* near = Box(World(), 100, 200, -32467);
    EXPECT_EQ(west->BoundsTouch(near), 1);
}

TEST_F(ContainmentTest, TheWorldsBoxGrowsAndKeepsItsFractions) {
    Box(World(), 2.5, 5, 2.5, 2.5);
    FixedVector3 minimum{Units(0.75), 0, 0};
    FixedVector3 maximum{Units(10), Units(10), Units(10)};
    EXPECT_EQ(World()->GrowBoxToWorldBounds(&minimum, &maximum), 1);
    EXPECT_EQ(minimum.x, Units(0.75));
    FixedVector3 around{Units(-0.25), Units(-1), 0};
    EXPECT_EQ(World()->GrowBoxToWorldBounds(&around, &maximum), 0);

    FixedVector3 low;
    FixedVector3 high;
    // An empty group answers with an inverted box, low above high, so that taking minimum and
    // maximum with a real box gives just that box.
    K_ObjectNode* group = Group(World());
    group->GetBounds(&low, &high);
    EXPECT_EQ(low.x, Units(32767));
    EXPECT_EQ(high.x, Units(-32767));
    World()->ChildAt(0)->GetBounds(&low, &high);
    EXPECT_EQ(low, (FixedVector3{0, 0, 0}));
    EXPECT_EQ(high, (FixedVector3{Units(5), Units(5), Units(5)}));
}

}  // namespace
