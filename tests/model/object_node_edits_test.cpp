// Document objects' point and shape edits in world coordinates: rectangles and circles keep
// their character, reference points and extents move, groups are made around their objects and
// points are projected onto faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/offscreen.h"
#include "math/angles.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/editable_feature.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "transfer_support.h"

namespace {

// Checks edits that change a prism's outline, extents, reference point or surface features, and
// what stays fixed meanwhile. Prism builds the solid from an outline and an outline kind, and the
// kind decides how an edit spreads: kind 2 keeps a rectangle, kind 3 a circle, and kind 1 moves no
// other points to keep a form. Points reads the outline in the prism's own coordinates, while
// WorldVertices reads the resulting solid in the world, so comparing both shows whether an edit
// moved the shape or just its description.
class EditsTest : public DocumentTest {
protected:
    // A prism along z from 0 to 10 on the outline, of outline kind `kind`, in the world.
    K_ObjectNode* Prism(K_Array* outline, std::int16_t kind) {
        // Takes the outline over: it is destroyed here once InitPrism has read it, so the caller
        // must not touch it afterwards. The kind is set after InitPrism, when the outline is in
        // place.
        K_ObjectNode* prism = NewNode();
        prism->InitPrism(3, 1, outline, Units(10), 0);
        outline->Destroy();
        prism->SetOutlineKind(kind);
        prism->SetLayer(Layer(0), 0);
        World()->AddChild(prism);
        return prism;
    }
    K_ObjectNode* Rectangle() {
        return Prism(MakeOutline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 2);
    }
    static std::vector<FixedPoint2> Points(const K_ModelObject* prism) {
        std::vector<FixedPoint2> points;
        for (std::int32_t i = 0; i < prism->OutlinePointCount(); ++i)
            points.push_back(prism->OutlinePoint(i));
        return points;
    }
    static std::vector<FixedVector3> WorldVertices(const K_ModelObject* prism) {
        std::vector<FixedVector3> vertices(prism->WorldVertices()->Count());
        for (std::int32_t i = 0; i < prism->WorldVertices()->Count(); ++i)
            prism->WorldVertices()->Get(i, &vertices[i]);
        return vertices;
    }
};

FixedPoint2 P(double x, double y) {
    return {Units(x), Units(y)};
}

TEST_F(EditsTest, PointEditsKeepTheOutlinesCharacter) {
    K_ObjectNode* rectangle = Rectangle();
    // The vector is an offset, not a target: corner 2 goes from (10, 10) to (12, 13). Corner 1
    // takes over the new y and corner 3 the new x, which keeps the corners square.
    EXPECT_EQ(rectangle->MovePoint({Units(2), Units(3), 0}, 2), 2);
    EXPECT_EQ(Points(rectangle),
              (std::vector<FixedPoint2>{P(0, 0), P(0, 13), P(12, 13), P(12, 0)}));

    // Edge 0 dragged across the opposite side turns the outline over: the same edge is n - 0 - 2.
    K_ObjectNode* flipped = Rectangle();
    // Edge 0 lies on x = 0 and can only shift across itself, so the 7 in y is dropped. Moving it
    // by 20 puts it at x = 20, beyond the side at x = 10.
    EXPECT_EQ(flipped->MoveEdge({Units(20), Units(7), 0}, 0), 2);
    EXPECT_EQ(Points(flipped),
              (std::vector<FixedPoint2>{P(10, 0), P(10, 10), P(20, 10), P(20, 0)}));

    K_ObjectNode* inserted = Rectangle();
    // Index 1 names the edge from (0, 10) to (10, 10), so the new point becomes point 2. Five
    // points are no rectangle, hence the change to kind 1.
    EXPECT_EQ(inserted->InsertPoint({Units(5), Units(12), 0}, 1), 1);
    EXPECT_EQ(inserted->GetOutlineKind(), 1);
    EXPECT_EQ(inserted->OutlinePointCount(), 5);
    EXPECT_EQ(inserted->OutlinePoint(2), P(5, 12));

    FixedVector3 removed;
    EXPECT_EQ(inserted->DeletePoint(&removed, 2), 2);
    EXPECT_EQ(removed, (FixedVector3{Units(5), Units(12), 0}));
    K_ObjectNode* triangle = Prism(MakeOutline({{0, 0}, {0, 10}, {10, 0}}), 1);
    // An outline needs three points, so a triangle refuses with -1 and stays as it was.
    EXPECT_EQ(triangle->DeletePoint(&removed, 0), -1);
    EXPECT_EQ(triangle->OutlinePointCount(), 3);
}

TEST_F(EditsTest, AMovedCircleEdgeRegeneratesTheCircleOnTheNewRadius) {
    K_Array* points = NewArray(0, sizeof(FixedPoint2), 4);
    // Eight points round the origin, the first at (10, 2), which gives a radius of about 10.20.
    MakeFixedCirclePoints(points, 0, 0, Units(10), Units(2), 8);
    K_ObjectNode* circle = Prism(points, 3);
    const FixedPoint2 a = circle->OutlinePoint(0);
    const FixedPoint2 b = circle->OutlinePoint(1);
    const double mx = (FixedToDouble(a.x) + FixedToDouble(b.x)) / 2;
    const double my = (FixedToDouble(a.y) + FixedToDouble(b.y)) / 2;
    // The offset is half the edge's middle point, so the middle ends up at 1.5 times its distance
    // from the centre. That distance becomes the new radius: the middle lies about 9.42 out, so
    // the points land at about 14.13 and not at 1.5 * 10.20 = 15.30.
    const double radius = 1.5 * std::hypot(mx, my);
    EXPECT_EQ(circle->MoveEdge({DoubleToFixed(mx / 2), DoubleToFixed(my / 2), 0}, 0), 0);
    ASSERT_EQ(circle->OutlinePointCount(), 8);
    for (const FixedPoint2& p : Points(circle))
        EXPECT_NEAR(std::hypot(FixedToDouble(p.x), FixedToDouble(p.y)), radius, 0.01);
    // The regenerated circle must keep its turn: the first point still lies in the direction of
    // (10, 2).
    const FixedPoint2 first = circle->OutlinePoint(0);
    EXPECT_NEAR(std::atan2(FixedToDouble(first.y), FixedToDouble(first.x)), std::atan2(2.0, 10.0),
                0.001);
}

TEST_F(EditsTest, ReferenceAndExtentsMoveWhileTheShapeStays) {
    K_ObjectNode* prism = Rectangle();
    const std::vector<FixedVector3> before = WorldVertices(prism);
    // The position goes to x = 5 while the world vertices stay equal, so the outline has to shift
    // by the opposite amount in the prism's own coordinates.
    prism->MoveReference({Units(5), 0, 0});
    EXPECT_EQ(WorldVertices(prism), before);
    EXPECT_EQ(prism->WorldTransform()->GetPosition().x, Units(5));

    FixedVector3 first{0, 0, Units(3)};
    FixedVector3 second{0, 0, Units(7)};
    // The call swaps: the prism takes z = 3 and 7, and the two vectors receive the old ends.
    // Calling it again with the same vectors therefore restores 10 and 0, which the CanApply
    // checks below rely on.
    ASSERT_EQ(prism->ExchangeExtents(&first, &second), 0);
    EXPECT_EQ(prism->Extent1(), Units(3));
    EXPECT_EQ(prism->Extent2(), Units(7));
    prism->ExchangeExtents(&first, &second);
    EXPECT_EQ(prism->Extent1(), Units(10));
    EXPECT_EQ(prism->Extent2(), 0);

    EXPECT_EQ(prism->CanApply(1), 0);  // extent1 above extent2
    EXPECT_EQ(prism->CanApply(2), 1);
    EXPECT_EQ(prism->CanApply(3), 1);
}

TEST_F(EditsTest, AGroupIsPlacedAtTheCentreOfItsObjects) {
    K_ObjectNode* a = Prism(MakeOutline({{3, 0}, {3, 1}, {4, 1}, {4, 0}}), 1);
    K_ObjectNode* b = Prism(MakeOutline({{7, 0}, {7, 1}, {8, 1}, {8, 0}}), 1);
    K_ObjectNode* group = NewNode();
    group->MakeGroup();
    K_Array* list = NewArray(0, kPointerSize, 4);
    list->AppendPointer(a);
    list->AppendPointer(b);
    // MakeGroupOf also files the group in the world, without an AddChild here, and takes a and b
    // over as children. The list merely names them and can go afterwards.
    EXPECT_EQ(group->MakeGroupOf(list), 1);
    list->Destroy();
    // The objects span x 3 to 8. Each bound is halved on its own in whole units, 4 + 1, so the
    // centre comes out as 5 and not 5.5.
    EXPECT_EQ(group->WorldTransform()->GetPosition().x, Units(5));  // (8 >> 1) + (3 >> 1)
    EXPECT_EQ(group->Parent(), World());
    EXPECT_EQ(a->Parent(), group);
    EXPECT_EQ(b->Parent(), group);
}

TEST_F(EditsTest, PointsProjectOntoFacesAndNormalsComeInWholeUnits) {
    K_ObjectNode* prism = Rectangle();
    std::int32_t top = -1;
    for (std::int32_t i = 0; i < prism->PolygonCount(); ++i)
        if (prism->GetFace(i)->WorldNormal()[2] == 256) top = i;
    ASSERT_GE(top, 0);
    FixedVector3 normal;
    // The face keeps its normal in 16-bit steps of 256; here the same numbers come back as whole
    // units, so the vector has length 256 and not 1.
    EXPECT_EQ(*prism->FaceNormal(&normal, top), (FixedVector3{0, 0, Units(256)}));
    FixedVector3 out;
    EXPECT_EQ(*prism->ProjectOntoFace(&out, {Units(2), Units(3), Units(25)}, top),
              (FixedVector3{Units(2), Units(3), Units(10)}));
    // With no polygon 99 the point is handed back unchanged instead of failing.
    EXPECT_EQ(*prism->ProjectOntoFace(&out, {1, 2, 3}, 99), (FixedVector3{1, 2, 3}));

    K_FixedPlane none;
    EXPECT_EQ(FixedPlaneFootOffset({1, 2, 3}, none), (FixedVector3{}));
}

TEST_F(EditsTest, APrismFitsAroundTheFeaturesOfItsSurfaces) {
    K_ObjectNode* prism = Rectangle();
    prism->FitToFeatures();  // no features: the outline stays
    EXPECT_EQ(Points(prism), (std::vector<FixedPoint2>{P(0, 0), P(0, 10), P(10, 10), P(10, 0)}));

    K_Array* square = MakeOutline({{2, 3}, {2, 5}, {6, 5}, {6, 3}});
    // The direction (0, 0, 1) picks the cap facing up. The red goes to the feature, so the cap's
    // own colour still reads white below.
    EXPECT_EQ(prism->AddOutlineFeature(square, {0, 0, Units(1)}, {0xFFFF, 0, 0}, 2), 0);
    square->Destroy();
    const K_Surface* cap = prism->FindSurface(0);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->FeatureCount(), 1);
    EXPECT_EQ(cap->GetColour(0), (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));

    prism->FitToFeatures();
    // The rectangle around the feature, placed at its lower corner.
    EXPECT_EQ(Points(prism), (std::vector<FixedPoint2>{P(0, 0), P(0, 2), P(4, 2), P(4, 0)}));
    // The outline starts again at (0, 0), so the position has to carry the feature's corner: 2 + 4
    // = 6 and 3 + 2 = 5 give back its far corner.
    EXPECT_EQ(prism->WorldTransform()->GetPosition().x, Units(2));
    EXPECT_EQ(prism->WorldTransform()->GetPosition().y, Units(3));
}

TEST_F(EditsTest, APictureOnACapShapesThePrismAroundIt) {
    K_ObjectNode* prism = Rectangle();
    K_MemoryOffscreen* picture = NewMemoryOffscreen();
    // At 8 x 4 pixels the prism becomes 8 x 4 units, one unit for each pixel.
    ASSERT_EQ(picture->Init({0, 0, 8, 4}, 8), 0);
    EXPECT_EQ(prism->AddPictureFeature(picture, {0, 0, Units(1)}, 1), 0);
    const K_Surface* cap = prism->FindSurface(0);
    ASSERT_NE(cap, nullptr);
    ASSERT_NE(cap->FeatureList(1), nullptr);
    // The list holds untyped pointers, so each must first be cast back to the base type before it
    // is narrowed to the editable feature.
    const auto* feature = static_cast<K_EditableFeature*>(
        static_cast<K_SurfaceFeature*>(cap->FeatureList(1)->PointerAt(0)));
    EXPECT_EQ(feature->Picture(), picture);  // the feature owns it now
    // Sorted because the test fixes the four corners, not which of them the outline starts with.
    std::vector<FixedPoint2> corners = Points(prism);
    std::sort(corners.begin(), corners.end(), [](const FixedPoint2& a, const FixedPoint2& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    EXPECT_EQ(corners, (std::vector<FixedPoint2>{P(0, 0), P(0, 4), P(8, 0), P(8, 4)}));
}

}  // namespace
