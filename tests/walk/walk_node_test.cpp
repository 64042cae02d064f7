// WalkNode: faces, bounds, containment and slices of the walk scene's nodes.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
