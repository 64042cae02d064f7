// The walk camera's collision test against the faces of a box: filled faces block, crossings end
// and start on planes as the normal says, and a cut-out feature is a doorway.
#include "model/segment_hit_test.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "model_test_support.h"
#include "walk/walk_node.h"

namespace {

// Puts one box in the scene and finds the wall at x = 10 that the first two tests aim at. A
// segment from x = 20 to x = 0 enters the box through that wall.
class SegmentHitTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        box_ = NewObject();
        K_Array* outline = MakeSquare(10);
        box_->InitPrism(3, 1, outline, Units(20), 0);
        outline->Destroy();
        World()->AddChild(box_);
        // The face at x = 10, its outward normal along +x.
        for (std::int32_t i = 0; i < box_->FaceCount(); ++i) {
            K_WalkFace* face = box_->GetFace(i);
            // The index is kept beside the face because the doorway test fetches the matching
            // surface with it.
            if (face && face->WorldNormal()[0] > 200) {
                wall_ = face;
                wallIndex_ = i;
            }
        }
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with a null wall.
        ASSERT_NE(wall_, nullptr);
    }

    void SetOpacity(std::uint16_t opacity) {
        box_->SetColour(RgbColor{0xFFFF, 0xFFFF, 0xFFFF}, opacity, 1);
    }

    // Turns two end points into the origin, direction and length that the hit test takes, then
    // tries the wall alone. The distance comes back measured from the first point: going from 20
    // to 0 meets the wall after 10 units, and so does going from 0 to 15.
    std::int32_t Hits(std::int16_t x0, std::int16_t y0, std::int16_t z0, std::int16_t x1,
                      std::int16_t y1, std::int16_t z1, double* distance) {
        const std::int16_t p[3] = {x0, y0, z0};
        const std::int16_t q[3] = {x1, y1, z1};
        double origin[3];
        double direction[3];
        double length = 0;
        MakeSegmentRay(p, q, origin, direction, &length);
        return HitTestSegmentItem(wall_, origin, direction, length, distance);
    }

    K_ModelObject* box_ = nullptr;
    K_WalkFace* wall_ = nullptr;
    std::int32_t wallIndex_ = -1;
};

// The opacity limit lies between 0x0FFF and 0x1000. The rows ending at x = 10 pin down the
// boundary: an end point reached from inside counts as a hit, one reached from outside does not.
TEST_F(SegmentHitTest, CrossingsCountByOpacityAndDirection) {
    struct Case {
        const char* name;
        std::uint16_t opacity;
        std::int16_t from[3];
        std::int16_t to[3];
        std::int32_t hit;
        double distance;
    } cases[] = {
        {"a filled face blocks", 0xFFFF, {20, 0, 10}, {0, 0, 10}, 1, 10},
        {"at 0x0FFF it does not", 0x0FFF, {20, 0, 10}, {0, 0, 10}, 0, 0},
        {"at 0x1000 it does", 0x1000, {20, 0, 10}, {0, 0, 10}, 1, 10},
        // The plane through the face's vertices has its normal into the box.
        {"ending on the plane against its normal", 0xFFFF, {0, 0, 10}, {10, 0, 10}, 1, 10},
        {"ending on the plane along its normal", 0xFFFF, {20, 0, 10}, {10, 0, 10}, 0, 0},
        {"leaving the box", 0xFFFF, {0, 0, 10}, {15, 0, 10}, 1, 10},
        {"lying in the plane", 0xFFFF, {10, -5, 10}, {10, 5, 10}, 0, 0},
        {"short of the plane", 0xFFFF, {20, 0, 10}, {12, 0, 10}, 0, 0},
        {"no move at all", 0xFFFF, {10, 0, 10}, {10, 0, 10}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOpacity(c.opacity);
        // Starts at a value no row expects, so a hit that left it unset would fail. After a miss
        // it is not compared.
        double distance = -1;
        EXPECT_EQ(Hits(c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2], &distance),
                  c.hit);
        if (c.hit) {
            EXPECT_DOUBLE_EQ(distance, c.distance);
        }
    }
}

TEST_F(SegmentHitTest, ADoorwayFeatureLetsTheSegmentThrough) {
    SetOpacity(0xFFFF);
    K_Surface* surface = box_->GetSurface(wallIndex_);
    ASSERT_NE(surface, nullptr);
    auto* doorway = surface->NewFeature();
    doorway->Init();
    K_Array* outline = MakeSquare(3);
    doorway->InitFromPoints(outline, 0, 0);
    outline->Destroy();
    // A feature made from points is opaque until coloured, so the opacity has to be brought to 0
    // to open the doorway.
    doorway->SetColour(RgbColor{}, 0);
    surface->AddFeature(doorway, 1);
    // The doorway's centre on the wall.
    Fixed sum[3] = {};
    const K_Array* world = doorway->WorldOutline();
    ASSERT_GE(world->Count(), 3);
    // Averages the corners. Dividing each one before adding keeps the fixed-point sum within the
    // range of the coordinates.
    for (std::int32_t i = 0; i < world->Count(); ++i) {
        FixedVector3 point;
        world->Get(i, &point);
        for (std::int32_t k = 0; k < 3; ++k)
            sum[k] += point[k] / world->Count();
    }
    const auto y = static_cast<std::int16_t>(sum[1] >> 16);
    const auto z = static_cast<std::int16_t>(sum[2] >> 16);
    double distance = 0;
    EXPECT_EQ(Hits(20, y, z, 0, y, z, &distance), 0);
    std::int32_t code = 0;
    const std::int16_t inDoor[3] = {10, y, z};
    PointInFaceFeatures(wall_, inDoor, &code);
    EXPECT_EQ(code, 2);
    // Through the solid part of the wall, away from the doorway.
    const auto farY = static_cast<std::int16_t>(y > 0 ? y - 8 : y + 8);
    EXPECT_EQ(Hits(20, farY, z, 0, farY, z, &distance), 1);
}

// Searches through the node instead of one given face. The face list's lock count must be back at
// 0 after a hit as well as after a miss.
TEST_F(SegmentHitTest, TheNodeAnswersItsFirstHitAndStaysUnlocked) {
    SetOpacity(0xFFFF);
    WalkNode* node = box_->WalkNodeAt(0);
    const std::int16_t p[3] = {20, 0, 10};
    const std::int16_t q[3] = {0, 0, 10};
    double origin[3];
    double direction[3];
    double length = 0;
    MakeSegmentRay(p, q, origin, direction, &length);
    double distance = 0;
    EXPECT_EQ(HitTestSegment(node, origin, direction, length, &distance), 1);
    EXPECT_DOUBLE_EQ(distance, 10);
    EXPECT_EQ(node->faces->LockCount(), 0);
    // Runs from x = 40 to x = 20, ending before the box, to take the path with no hit.
    const std::int16_t away[3] = {40, 0, 10};
    MakeSegmentRay(away, p, origin, direction, &length);
    EXPECT_EQ(HitTestSegment(node, origin, direction, length, &distance), 0);
    EXPECT_EQ(node->faces->LockCount(), 0);
}

}  // namespace
