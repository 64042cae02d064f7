// Surface features: geometry and placement, colour, texture, lighting, attachments, covering.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "math/plane_geometry.h"
#include "math/transform.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "model_test_support.h"

namespace {

using FeatureTest = SceneTest;

// Builds a feature from corners given in whole or fractional units and places it at (x, y). The
// feature belongs to the caller until AddFeature hands it to a surface; one that is never added
// needs its own Dispose.
K_SurfaceFeature* NewFeature(std::initializer_list<std::pair<double, double>> points, double x = 0,
                             double y = 0) {
    auto* feature = new K_SurfaceFeature;
    feature->Init();
    K_Array* outline = MakeOutline(points);
    feature->InitFromPoints(outline, Units(x), Units(y));
    outline->Destroy();
    return feature;
}

// Clockwise seen from the front of the surface.
K_SurfaceFeature* NewSquare(double side, double x = 0, double y = 0) {
    return NewFeature({{0, 0}, {0, side}, {side, side}, {side, 0}}, x, y);
}

// Returns a copy, so an outline saved before an edit can be compared with the one after it.
std::vector<FixedPoint2> OutlineOf(const K_SurfaceFeature* feature) {
    std::vector<FixedPoint2> points(feature->Outline()->Count());
    for (std::size_t i = 0; i < points.size(); ++i)
        feature->Outline()->Get(static_cast<std::int32_t>(i), &points[i]);
    return points;
}

// The object outline's turn seen in the x-y plane.
std::int32_t TurnOfObjectOutline(const K_SurfaceFeature* feature) {
    K_Array* flat = NewArray(0, sizeof(FixedPoint2), 4);
    for (std::int32_t i = 0; i < feature->ObjectOutline()->Count(); ++i) {
        FixedVector3 p;
        feature->ObjectOutline()->Get(i, &p);
        const FixedPoint2 q{p.x, p.y};
        flat->Append(&q);
    }
    const std::int32_t turn = FixedPolygonOrientation(flat);
    flat->Destroy();
    return turn;
}

// SetColour drops both of its arguments: full red at 0xFFFF still reads back as black with opacity
// 0. The walk view tests therefore use StoreColour where a feature has to keep its colour.
TEST_F(FeatureTest, TheColourIsAlwaysBlackAndClear) {
    K_ModelObject* box = NewBox(1, 0, 2);
    K_SurfaceFeature* feature = NewSquare(1);
    EXPECT_EQ(feature->GetOpacity(), 0xFFFF);  // made from points: opaque until coloured
    box->GetSurface(0)->AddFeature(feature, 1);
    struct Case {
        RgbColor colour;
        std::uint16_t opacity;
    };
    for (const Case& c : {Case{{0xFFFF, 0x8000, 0x1234}, 0xFFFF}, Case{{0x1000, 0, 0}, 0x8000},
                          Case{{0, 0, 0}, 0}}) {
        feature->SetColour(c.colour, c.opacity);
        EXPECT_EQ(feature->GetColour(), RgbColor{});
        EXPECT_EQ(feature->GetOpacity(), 0);
    }
    box->Dispose();
}

// One negative scale factor flips the turn of the points and two cancel out. The object outline
// has to keep the same turn in each case, so the point order must be reversed for a single
// mirroring.
TEST_F(FeatureTest, PlacementMirroringKeepsTheObjectOutlinesTurn) {
    K_ModelObject* box = NewBox(2, 0, 2);
    K_Surface* top = box->GetSurface(0);
    K_SurfaceFeature* feature = NewSquare(1, 1, 1);
    top->AddFeature(feature, 0);
    const std::int32_t turn = TurnOfObjectOutline(feature);
    // With a collinear start the comparisons below would say nothing about the turn.
    ASSERT_NE(turn, kTurnCollinear);
    struct Case {
        double sx, sy;
    };
    for (const Case& c : {Case{-1, 1}, Case{1, -1}, Case{-1, -1}, Case{2, 1}}) {
        feature->SetScale(Units(c.sx), Units(c.sy));
        EXPECT_EQ(TurnOfObjectOutline(feature), turn) << c.sx << " " << c.sy;
    }
    // Scale (-1, 1) mirrors the square about the placement's position, and the object outline
    // starts from what was the last point.
    feature->SetScale(Units(-1), Units(1));
    FixedVector3 first;
    feature->ObjectOutline()->Get(0, &first);
    // The last point (1, 0) scales to (-1, 0). The placement at (1, 1) moves it to (0, 1), and the
    // surface's origin at the corner (-2, -2) takes it to (-2, -1), at the top's height of 2.
    EXPECT_EQ(first, (FixedVector3{Units(-2), Units(-1), Units(2)}));
    box->Dispose();
}

TEST_F(FeatureTest, OutlineEditsAndTheirLimits) {
    // Given counter-clockwise, the outline is stored the other way round.
    K_SurfaceFeature* feature = NewFeature({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(FixedPolygonOrientation(feature->Outline()), kTurnClockwise);
    EXPECT_EQ(feature->IsValid(), 1);
    // A triangle is the smallest outline allowed, so the deletion is refused and 3 points remain.
    feature->DeletePoint(0);
    EXPECT_EQ(feature->Outline()->Count(), 3);
    // An index equal to the count is accepted and appends.
    feature->InsertPoint(3, {Units(-1), Units(0.5)});
    EXPECT_EQ(OutlineOf(feature).back(), (FixedPoint2{Units(-1), Units(0.5)}));
    feature->InsertPoint(9, {0, 0});  // outside the list: nothing
    EXPECT_EQ(feature->Outline()->Count(), 4);
    const std::vector<FixedPoint2> before = OutlineOf(feature);
    // Edge 3 joins the last point to the first, so the move has to wrap round and shift points 3
    // and 0 while point 1 stays.
    feature->MoveEdge(3, Units(1), 0);
    const std::vector<FixedPoint2> after = OutlineOf(feature);
    EXPECT_EQ(after[3].x, before[3].x + Units(1));
    EXPECT_EQ(after[0].x, before[0].x + Units(1));
    EXPECT_EQ(after[1], before[1]);
    feature->AppendCopiesOfLast(2);
    EXPECT_EQ(feature->Outline()->Count(), 6);
    // Removal is all or nothing: taking 4 from 6 would leave 2, so none go. Taking 3 leaves
    // exactly the minimum.
    feature->RemoveLastPoints(4);  // would leave fewer than 3
    EXPECT_EQ(feature->Outline()->Count(), 6);
    feature->RemoveLastPoints(3);
    EXPECT_EQ(feature->Outline()->Count(), 3);
    feature->ScaleBy(Units(2));
    feature->SetPosition(Units(1), Units(1));
    // Scaling applies to the position as well as the outline. The position was set after the first
    // scaling, so only this one affects it, and (1, 1) becomes (2, 2).
    feature->ScaleBy(Units(2));
    EXPECT_EQ(feature->Placement()->GetPosition2D(), (FixedPoint2{Units(2), Units(2)}));
    feature->Dispose();
}

// The world holds this box, so the test does not dispose of it, unlike the boxes that are never
// added to a scene.
TEST_F(FeatureTest, FeaturesWidenTheirObjectsBoxesAndFollowItsPlacement) {
    K_ModelObject* box = NewBox(1, 0, 2);
    World()->AddChild(box);
    K_SurfaceFeature* wide = NewSquare(4);  // reaches past the top's far corner
    box->GetSurface(0)->AddFeature(wide, 2);
    // The feature starts at the top's corner at -1 and is 4 wide, so it ends at 3. The minimum
    // stays that of the box itself. Moving the box by 10 later gives 9 for the corner and 13 for
    // the maximum.
    EXPECT_EQ(box->LocalBounds().maximum[0], 3);
    EXPECT_EQ(box->LocalBounds().minimum[0], -1);
    box->SetPosition(Units(10), 0, 0);
    FixedVector3 corner;
    wide->WorldOutline()->Get(0, &corner);
    EXPECT_EQ(corner, (FixedVector3{Units(9), Units(-1), Units(2)}));
    EXPECT_EQ(box->WorldBounds().maximum[0], 13);
}

// A texture moves its object, surface and feature users onto another record and lets them go.
TEST_F(FeatureTest, ATextureReplacesAndDetachesItsUsersOfEveryKind) {
    TestTexture stone("stone");
    TestTexture wood("wood");
    K_ModelObject* box = NewBox(1, 0, 2);
    box->SetTexture(stone.record, 1);
    box->GetSurface(1)->SetTextureOverride(stone.record, 0);
    K_SurfaceFeature* feature = NewSquare(1);
    box->GetSurface(0)->AddFeature(feature, 0);
    feature->SetTexture(stone.record);
    // Two uses by the object, one by the override on surface 1 and one by the feature make 4.
    EXPECT_EQ(stone.record->UserCount(), 4);  // the object on both sides

    stone.record->ReplaceUsers(wood.record);
    EXPECT_EQ(stone.record->UserCount(), 0);
    EXPECT_EQ(wood.record->ObjectUserCount(box), 2);
    EXPECT_EQ(box->GetSurface(1)->OverrideTexture(0), wood.record);
    EXPECT_EQ(feature->GetTexture(), wood.record);
    // The box's scene is none: a scene of its own leaves it alone.
    EXPECT_EQ(wood.record->IsUsedInScene(&stone), 0);
    // The address only serves as a scene that the box is not in, so all 4 uses stay. The call
    // without a scene then removes them.
    wood.record->DetachUsers(&stone);
    EXPECT_EQ(wood.record->UserCount(), 4);
    wood.record->DetachUsers();
    EXPECT_EQ(wood.record->UserCount(), 0);
    EXPECT_EQ(box->GetTexture(0), nullptr);
    EXPECT_EQ(feature->GetTexture(), nullptr);
    box->Dispose();
}

// Setting a texture enters the feature among the record's users and takes it out of the former
// record's. Setting the same one twice must not count twice.
TEST_F(FeatureTest, TexturesAnchorsNamesAndData) {
    TestTexture stone("stone", true);
    TestTexture wood("wood");
    K_ModelObject* box = NewBox(1, 0, 2);
    K_SurfaceFeature* feature = NewSquare(1);
    box->GetSurface(0)->AddFeature(feature, 0);
    feature->SetTexture(stone.record);
    EXPECT_EQ(stone.record->FeatureUserCount(feature), 1);
    // One texture coordinate for each of the square's 4 outline points.
    EXPECT_EQ(feature->GetTextureCoords()->Count(), 4);
    feature->SetTexture(stone.record);
    EXPECT_EQ(stone.record->FeatureUserCount(nullptr), 1);
    feature->SetTexture(wood.record);
    EXPECT_EQ(stone.record->FeatureUserCount(nullptr), 0);
    char name[8];
    feature->GetTextureName(name, sizeof name);
    EXPECT_STREQ(name, "wood");

    feature->SetAnchor("abcdef");
    ASSERT_NE(feature->GetAnchorText(), nullptr);
    EXPECT_EQ(feature->GetAnchorText()->Count(), 6);
    EXPECT_EQ(feature->HasAnchor(), 1);
    // An empty text removes the anchor: the array goes back to null instead of staying with a
    // length of 0.
    feature->SetAnchor("");
    EXPECT_EQ(feature->GetAnchorText(), nullptr);
    EXPECT_EQ(feature->HasAttachments(), 0);
    EXPECT_EQ(feature->GetSecondAttachments(), nullptr);

    char buffer[4];
    EXPECT_EQ(feature->GetName(buffer, sizeof buffer), -1);  // no name yet
    ASSERT_EQ(feature->SetName("door", 4), 0);
    EXPECT_EQ(feature->GetName(buffer, 3), -1);  // too small
    // The name is stored and copied by length with no terminator, so 4 bytes are enough for "door"
    // and 3 are not. That is also why the bytes are compared with memcmp and not as a string.
    EXPECT_EQ(feature->GetName(buffer, 4), 4);
    EXPECT_EQ(std::memcmp(buffer, "door", 4), 0);
    EXPECT_EQ(feature->SetData("\x01\x02", 2), 0);
    EXPECT_EQ(feature->GetDataArray()->Count(), 2);
    box->Dispose();  // the feature goes with its surface and leaves its texture's users
    EXPECT_EQ(wood.record->FeatureUserCount(nullptr), 0);
}

// Row 31 is what an unlit side gets and row 0 what a side facing the full light gets. Side 2 is
// the outer side and side 0 the inner one, so the light changes only side 2.
TEST_F(FeatureTest, LightingFromTheSurfacesObject) {
    ShadingTables tables;
    K_ModelObject* box = NewBox(1, 0, 2);
    World()->AddChild(box);
    K_SurfaceFeature* feature = NewSquare(1);
    box->GetSurface(0)->AddFeature(feature, 1);
    for (const std::int32_t side : {0, 2}) {
        EXPECT_EQ(feature->ShadingRow(side), tables.Row(31)) << side;
        EXPECT_EQ(feature->ShadedColour(side), RgbColor{}) << side;
    }
    auto* sun = new K_Light;
    sun->Init();  // straight up
    sun->SetGrey(0xFFFF);
    World()->GetOrCreateLights()->Add(sun);
    // The light is added after the feature was shaded, so the surfaces are updated before the rows
    // are read again.
    box->UpdateSurfaces();
    EXPECT_EQ(feature->ShadingRow(2), tables.Row(0));  // the top's outer side faces the light
    EXPECT_EQ(feature->ShadingRow(0), tables.Row(31));
}

// A feature covering the whole top of a box, whose top is linked to two boxes above it that
// together cover it.
TEST_F(FeatureTest, ATranslucentFeatureKnowsWhatCoversIt) {
    // Covering has to come out the same whether the links are made after the feature is added or
    // are already there when it arrives.
    for (const bool featureFirst : {true, false}) {
        K_ModelObject* a = NewBox(1, 0, 2);
        // The left box spans x from -1.6 to 0.4 and the right one from -0.4 to 1.6. Neither covers
        // the feature's -1 to 1 alone, but together they do, with an overlap in the middle.
        K_ModelObject* left = NewBox(1, 2, 4, {Units(-0.6), 0, 0});
        K_ModelObject* right = NewBox(1, 2, 4, {Units(0.6), 0, 0});
        for (K_ModelObject* box : {a, left, right})
            World()->AddChild(box);
        K_SurfaceFeature* feature = NewSquare(2);
        feature->SetColour({}, 0);  // clear
        if (featureFirst) a->GetSurface(0)->AddFeature(feature, 1);
        a->ConnectSurfaces(0, left, 5);
        a->ConnectSurfaces(0, right, 5);
        if (!featureFirst) a->GetSurface(0)->AddFeature(feature, 1);
        ASSERT_NE(feature->CoveringIndices(0), nullptr) << featureFirst;
        EXPECT_EQ(feature->CoveringIndices(0)->Count(), 2) << featureFirst;
        EXPECT_EQ(feature->Uncovered(0), 0) << featureFirst;
        EXPECT_EQ(feature->Uncovered(1), 1) << featureFirst;
        // Without the right box the strip from 0.4 to 1 lies open, so one missing neighbour is
        // enough to make the feature uncovered.
        a->DisconnectSurfaces(0, right, 5, -1);
        EXPECT_EQ(feature->Uncovered(0), 1) << featureFirst;
        EXPECT_EQ(feature->CoveringIndices(0)->Count(), 1) << featureFirst;
        a->DisconnectSurfaces(0, left, 5, -1);
        // When the last link goes, the index array itself goes too and reads as null, not as an
        // empty array.
        EXPECT_EQ(feature->CoveringIndices(0), nullptr) << featureFirst;
        // Clears out this round's boxes so that the second order starts from an empty scene.
        ResetScene();
    }
}

// The box above covers the whole top, yet an opaque feature counts as uncovered on both sides and
// keeps no indices. Making it clear has to work out the covering at once, without adding the
// feature again.
TEST_F(FeatureTest, AnOpaqueFeatureKeepsNoCoveringIndices) {
    K_ModelObject* a = NewBox(1, 0, 2);
    K_ModelObject* above = NewBox(2, 2, 4);
    World()->AddChild(a);
    World()->AddChild(above);
    a->ConnectSurfaces(0, above, 5);
    K_SurfaceFeature* feature = NewSquare(1);  // opaque until coloured
    a->GetSurface(0)->AddFeature(feature, 1);
    EXPECT_EQ(feature->Uncovered(0), 1);
    EXPECT_EQ(feature->Uncovered(1), 1);
    EXPECT_EQ(feature->CoveringIndices(0), nullptr);
    EXPECT_EQ(feature->CoveringIndices(1), nullptr);
    feature->SetColour({}, 0);
    EXPECT_EQ(feature->Uncovered(0), 0);
}

}  // namespace
