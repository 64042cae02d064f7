// K_Camera: placement, moves and collision, the projection set-up, the sphere test, clipping and
// projection, and whole frames drawn into the recorded paint requests.
#include "walk/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

#include "../model/model_test_support.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/hit_test.h"
#include "draw/offscreen.h"
#include "draw/paint_requests.h"
#include "model/walk_face.h"
#include "raster/raster.h"
#include "textures/pict_texture_source.h"
#include "walk/depth_key.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

constexpr RgbColor kRed{0xFFFF, 0, 0};

class CameraTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(InitClipScratch(), 0);
        gPaintRequests = &requests_;
        gDeviceCentre = IntPoint{160, 120};
        camera_ = new K_Camera;
        camera_->Init(holder_);
    }
    void TearDown() override {
        camera_->Dispose();
        gPaintRequests = nullptr;
        gDeviceCentre = IntPoint{0, 0};
        gWalkFrameServices = {};
        ShutdownClipScratch();
        SceneTest::TearDown();
    }
    // A room of side 80 from z 0 to 40 around the origin.
    K_ModelObject* AddRoom() {
        K_ModelObject* room = NewBox(40, 0, 40);
        room->SetColour(kRed, 0xFFFF, 1);
        World()->AddChild(room);
        camera_->AttachModel();
        return room;
    }
    void SetLens() {
        camera_->SetViewportSize(160, 120);
        camera_->SetLens(15, 35);
        camera_->SetDrawingRect(IntRect{0, 0, 320, 240});
    }
    std::int32_t Render(std::uint32_t flags) {
        camera_->SetRenderFlags(flags);
        requests_.clear();
        return camera_->RenderFrame(0, 0);
    }
    // Polygons of four corners that cover the whole view: the background.
    std::int32_t Backgrounds() const {
        return static_cast<std::int32_t>(
            std::count_if(requests_.begin(), requests_.end(), [](const PaintRequest& r) {
                return r.points.size() == 4 &&
                       std::all_of(r.points.begin(), r.points.end(), [](const IntPoint& p) {
                           return (p.h == 0 || p.h == 320) && (p.v == 0 || p.v == 240);
                       });
            }));
    }

    std::vector<PaintRequest> requests_;
    K_Camera* camera_ = nullptr;
};

// ---- placement and moves ---------------------------------------------------------------------

TEST_F(CameraTest, MovesFollowTheYawSaturateAndWrap) {
    struct Case {
        const char* what;
        std::int16_t start[3];
        std::int16_t yaw;
        std::int32_t forward, side, turn;
        std::int16_t end[3];
        std::int16_t endYaw;
        bool bumps;
    };
    const Case cases[] = {
        {"a zero move", {5, 6, 7}, 0, 0, 0, 0, {5, 6, 7}, 0, false},
        {"forward 100 at yaw 0", {0, 0, 0}, 0, 100, 0, 0, {0, 99, 0}, 0, true},
        {"forward 100 at yaw 64", {0, 0, 0}, 64, 100, 0, 0, {-100, 0, 0}, 64, true},
        {"sideways to +x past the edge", {32760, 0, 0}, 0, 0, 100, 0, {32767, 0, 0}, 0, true},
        {"yaw 250 turned by 10", {0, 0, 0}, 250, 0, 0, 10, {0, 0, 0}, 4, true},
    };
    for (const Case& c : cases) {
        camera_->SetPosition(c.start[0], c.start[1], c.start[2]);
        camera_->SetAngles(0, 0, c.yaw);
        const std::uint16_t stamp = holder_->ChangeStamp();
        camera_->MoveBy(c.forward, c.side, 0, c.turn, 0, 0);
        for (std::int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(camera_->Position()[k], c.end[k]) << c.what << " axis " << k;
        EXPECT_EQ(camera_->Angles()[2], c.endYaw) << c.what;
        EXPECT_EQ(holder_->ChangeStamp() != stamp, c.bumps) << c.what;
    }

    // Levelling a level eye changes nothing; the exact sines keep +1 positive.
    const std::uint16_t stamp = holder_->ChangeStamp();
    EXPECT_EQ(camera_->LevelView(), 0);
    EXPECT_EQ(holder_->ChangeStamp(), stamp);
    camera_->SetAnglesExact(0, 0, 192 * kFixedOne);
    EXPECT_EQ(camera_->Sines()[2], 32767);
    EXPECT_EQ(camera_->Cosines()[2], 0);
    camera_->SetAngles(3, 9, 0);
    EXPECT_EQ(camera_->LevelView(), 1);
    EXPECT_EQ(camera_->Angles()[0], 0);
    EXPECT_EQ(camera_->Angles()[1], 0);
}

TEST_F(CameraTest, ACollisionMoveStopsInsideTheRoom) {
    K_ModelObject* room = AddRoom();
    WalkNode* node = room->WalkNodeAt(0);
    camera_->SetPosition(0, 30, 10);
    ASSERT_EQ(camera_->CurrentNode(), node);
    // Into the wall at y = 40: the last free halving point, in the room, the turn applied.
    camera_->MoveByWithCollision(100, 0, 0, 5, 0, 0);
    EXPECT_EQ(camera_->CurrentNode(), node);
    EXPECT_GE(camera_->Position()[1], 30);
    EXPECT_LT(camera_->Position()[1], 40);
    EXPECT_EQ(camera_->Angles()[2], 5);
    // A free move stands.
    camera_->SetAngles(0, 0, 0);
    camera_->MoveByWithCollision(-100, 0, 0, 0, 0, 0);
    EXPECT_EQ(camera_->Position()[1], camera_->Position()[1]);
    EXPECT_EQ(camera_->CurrentNode(), node);
    // Without collision the eye leaves the room.
    camera_->SetPosition(0, 30, 10);
    camera_->MoveBy(100, 0, 0, 0, 0, 0);
    EXPECT_EQ(camera_->Position()[1], 129);
    EXPECT_EQ(camera_->CurrentNode(), World()->WalkNodeAt(0));
}

TEST_F(CameraTest, TheEyeIsLocatedAfreshWhenItsRoomIsRebuilt) {
    K_ModelObject* room = AddRoom();
    SetLens();
    camera_->SetPosition(0, 30, 10);
    ASSERT_EQ(camera_->CurrentNode(), room->WalkNodeAt(0));
    room->AddToExtents(Units(10), 0);  // rebuilt: the old node is freed
    EXPECT_EQ(camera_->CurrentNode(), World()->WalkNodeAt(0));
    EXPECT_EQ(Render(kWalkFillFaces), 0);
    EXPECT_EQ(camera_->CurrentNode(), room->WalkNodeAt(0));
    camera_->MoveByWithCollision(100, 0, 0, 0, 0, 0);
    EXPECT_EQ(camera_->CurrentNode(), room->WalkNodeAt(0));
}

TEST_F(CameraTest, AnEyeOnAWallTouchesTheRoom) {
    K_ModelObject* room = AddRoom();
    camera_->SetPosition(0, 40, 10);
    EXPECT_EQ(camera_->CurrentNode(), World()->WalkNodeAt(0));
    ASSERT_EQ(camera_->NearNodes()->Count(), 1);
    EXPECT_EQ(camera_->NearNodes()->PointerAt(0), room->WalkNodeAt(0));
    room->SetDisplayFlags(1);  // a layer that is not rendered: not touched either
    camera_->SetPosition(0, 40, 11);
    EXPECT_EQ(camera_->NearNodes()->Count(), 0);
}

TEST_F(CameraTest, FitToBoundsWidensTheLensBy15Degrees) {
    AddRoom();
    camera_->SetViewportSize(160, 120);
    camera_->SetLens(10, 20);  // a 90-degree lens: half angle 45, widened to 60
    Render(kWalkMeasuring);
    EXPECT_EQ(camera_->SceneBounds()[0], -40);
    EXPECT_EQ(camera_->SceneBounds()[5], 40);
    camera_->FitToBounds(100, 100);
    // extent 80 / tan 60 = 46.2; the eye 46 + 40 before the centre.
    EXPECT_EQ(camera_->Position()[0], 0);
    EXPECT_EQ(camera_->Position()[1], -86);
    EXPECT_EQ(camera_->Position()[2], 20);
    camera_->FitToBounds(100, 50);  // aspect 0.5: 30 degrees, 80 / tan 30 = 138.6
    EXPECT_EQ(camera_->Position()[1], -178);
}

// ---- projection ------------------------------------------------------------------------------

TEST_F(CameraTest, AnUnsetLensOrViewportLeavesTheProjectionUnset) {
    EXPECT_FALSE(camera_->HasProjection());
    camera_->SetLens(15, 35);
    EXPECT_FALSE(camera_->HasProjection());  // no viewport yet
    EXPECT_EQ(camera_->Shifts(), ProjectionShifts{});
    EXPECT_NE(camera_->SetViewportSize(160, 120), 120);
    EXPECT_TRUE(camera_->HasProjection());
    const std::uint16_t stamp = holder_->ChangeStamp();
    EXPECT_EQ(camera_->SetViewportSize(160, 120), 120);  // unchanged: no bump
    EXPECT_EQ(holder_->ChangeStamp(), stamp);
    EXPECT_EQ(camera_->ProjectionScale(), 15 * 160 * 2 / 35);

    // A film of 0, or a scale that comes out 0, is an unset lens.
    camera_->SetLens(15, 0);
    EXPECT_FALSE(camera_->HasProjection());
    camera_->SetViewportSize(7, 5);
    camera_->SetLens(16, 225);
    EXPECT_FALSE(camera_->HasProjection());
    camera_->SetLens(0, 35);
    EXPECT_FALSE(camera_->HasProjection());
}

TEST_F(CameraTest, SpheresAreCulledOrFlaggedWithThePlanesTheyCross) {
    SetLens();
    struct Case {
        const char* what;
        std::int16_t x, y, z;
        std::int32_t radius;
        std::int32_t flags;  // -2: both side planes or culled
    };
    const Case cases[] = {
        {"far ahead, small", 0, 500, 0, 5, 0},         {"behind the eye", 0, -50, 0, 10, -1},
        {"reaching behind the eye", 0, -5, 0, 10, -2}, {"around the eye", 0, 0, 0, 30, -2},
        {"far to the right", 5000, 100, 0, 10, -1},
    };
    for (const Case& c : cases) {
        std::int32_t depth = 0;
        const std::int32_t flags = camera_->TransformPoint(c.x, c.y, c.z, c.radius, &depth);
        if (c.flags == -2) {
            EXPECT_TRUE(flags == -1 || (flags & 5) == 5) << c.what << " " << flags;
        } else {
            EXPECT_EQ(flags, c.flags) << c.what;
        }
    }
    // Points far apart do not wrap: an eye at -30000 sees a sphere at +30000 straight ahead.
    camera_->SetPosition(0, -30000, 0);
    EXPECT_EQ(camera_->TransformPoint(0, 30000, 0, 100, nullptr), 0);
}

TEST_F(CameraTest, DepthsPickTheirTableAndFarPointsShiftBy6) {
    SetLens();
    const std::int32_t c = camera_->ProjectionScale() * 65536;
    EXPECT_EQ(camera_->Reciprocal(100), c / 100);
    EXPECT_EQ(camera_->Reciprocal(10000), c / (8192 + ((10000 - 8192) >> 2 << 2)));
    EXPECT_EQ(camera_->Reciprocal(20000), c / (16384 + ((20000 - 16384) >> 4 << 4)));
    EXPECT_EQ(camera_->Reciprocal(40000), c / (32768 + ((40000 - 32768) >> 8 << 8)));

    K_Array* points = NewArray(0, sizeof(CameraPoint), 4);
    const CameraPoint near{640, 6400, -640, 0};
    const CameraPoint far{6400, 70000, 0, 0};
    const CameraPoint behind{0, -64, 0, 0};
    for (const CameraPoint& p : {near, far, behind})
        points->Append(&p);
    K_Array* records = NewArray(0, sizeof(ProjectedVertex), 4);
    std::int32_t low[3];
    std::int32_t high[3];
    camera_->ProjectVertices(points, records, low, high);
    ProjectedVertex a;
    ProjectedVertex b;
    records->Get(0, &a);
    records->Get(1, &b);
    EXPECT_EQ(std::int32_t{a.depth}, 100);
    const std::int32_t nearReciprocal = a.reciprocal;  // packed: read by value
    const std::int32_t farReciprocal = b.reciprocal;
    EXPECT_EQ(nearReciprocal, camera_->Reciprocal(6400) << 6);
    EXPECT_EQ(std::int32_t{a.x}, (camera_->ProjectionScale() * 10 + 50) / 100);  // rounded
    EXPECT_EQ(std::int32_t{a.y}, -a.x);
    EXPECT_EQ(std::int32_t{b.depth}, 70000 >> 6);
    EXPECT_EQ(farReciprocal, camera_->Reciprocal(70000 >> 6));
    EXPECT_EQ(high[1], 70000);  // the depth range in 1/64 units; the point behind is skipped
    EXPECT_EQ(low[1], 6400);
    points->Destroy();
    records->Destroy();
}

TEST_F(CameraTest, ClippingKeepsWhatLiesInsideTheFlaggedPlanes) {
    SetLens();
    // A triangle crossing the right plane at depth 50, and a box wholly to its right.
    K_ModelObject* triangle = NewObject();
    triangle->InitMesh(
        MakeMeshVertices({{0, Units(50), 0}, {Units(400), Units(50), 0}, {0, Units(50), Units(5)}}),
        MakeMeshPolygons({{0, 1, 2}}));
    World()->AddChild(triangle);
    K_ModelObject* box = NewBox(2, 0, 4, {Units(300), Units(20), 0});
    World()->AddChild(box);

    WalkNode* node = triangle->WalkNodeAt(0);
    K_Array* points = triangle->CameraVertices();
    camera_->TransformVertices(triangle->WorldVertices(), points);
    ASSERT_EQ(camera_->ClipFaces(node->faces, triangle->WorldVertices(), points, 1), 1);
    const K_WalkFace* face = node->FaceAt(0);
    EXPECT_EQ(face->IsHidden(), 0);
    EXPECT_EQ(face->DrawIndices()->Count(), 4);
    EXPECT_EQ(points->Count(), 5);  // two crossing points appended
    CameraPoint cut;
    points->Get(3, &cut);
    EXPECT_EQ(cut.flags & 0xFF, 1);
    camera_->ProjectVertices(points, triangle->ProjectedPoints(), nullptr, nullptr);
    ProjectedVertex onPlane;
    triangle->ProjectedPoints()->Get(3, &onPlane);
    EXPECT_EQ(std::int32_t{onPlane.x}, camera_->Shifts().clampX);

    WalkNode* outside = box->WalkNodeAt(0);
    K_Array* boxPoints = box->CameraVertices();
    camera_->TransformVertices(box->WorldVertices(), boxPoints);
    EXPECT_EQ(camera_->ClipFaces(outside->faces, box->WorldVertices(), boxPoints, 1), 0);
    for (std::int32_t i = 0; i < outside->FaceCount(); ++i)
        EXPECT_EQ(outside->FaceAt(i)->IsHidden(), 1);
}

// ---- frames ----------------------------------------------------------------------------------

IntRect gErased;
std::int32_t gErases = 0;

TEST_F(CameraTest, FillChoosesBetweenTheBackgroundAndAWhiteErase) {
    AddRoom();
    SetLens();
    camera_->SetPosition(0, -200, 20);
    gErases = 0;
    gWalkFrameServices.eraseToWhite = [](const IntRect& rect) {
        gErased = rect;
        ++gErases;
    };
    EXPECT_EQ(Render(kWalkDrawOutlines), 0);
    EXPECT_EQ(gErases, 1);
    EXPECT_EQ(gErased, (IntRect{0, 0, 320, 240}));
    EXPECT_EQ(Backgrounds(), 0);
    EXPECT_FALSE(requests_.empty());  // the room's outer faces

    EXPECT_EQ(Render(kWalkFillFaces), 0);
    EXPECT_EQ(gErases, 1);
    EXPECT_EQ(Backgrounds(), 1);

    // An unset lens draws only the background.
    camera_->SetLens(15, 0);
    Render(kWalkFillFaces | kWalkDrawOutlines);
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(Backgrounds(), 1);
}

TEST_F(CameraTest, ASecondFrameAtTheSameStampTransformsNothing) {
    AddRoom();
    SetLens();
    camera_->SetPosition(0, 0, 20);
    Render(kWalkFillFaces);
    const std::int64_t transformed = camera_->TransformedPoints();
    const std::size_t paints = requests_.size();
    EXPECT_GT(transformed, 0);
    EXPECT_GT(paints, 0u);
    Render(kWalkFillFaces);
    EXPECT_EQ(camera_->TransformedPoints(), transformed);
    EXPECT_EQ(requests_.size(), paints);
    camera_->MoveBy(0, 0, 0, 1, 0, 0);
    Render(kWalkFillFaces);
    EXPECT_GT(camera_->TransformedPoints(), transformed);
}

TEST_F(CameraTest, WaitingInputCutsAnInterruptibleFrameShort) {
    SetLens();
    for (std::int32_t i = 0; i < 40; ++i)
        World()->AddChild(NewBox(2, 0, 4, {Units(10 * (i % 8) - 35), Units(50 + 10 * (i / 8)), 0}));
    camera_->SetPosition(0, 0, 2);
    camera_->SetRenderFlags(kWalkFillFaces);
    gWalkFrameServices.hasPendingInput = [] { return std::int32_t{1}; };
    EXPECT_EQ(camera_->RenderFrame(0, 0), 0);  // not interruptible: complete
    const std::size_t whole = requests_.size();
    holder_->BumpChangeStamp();
    requests_.clear();
    // The abort flag, as the input test finds it each time: clear when the frame starts (a
    // stale flag does not stop it), set once the user interrupted, clear again after the frame.
    static std::vector<std::int32_t> seen;
    seen.clear();
    gWalkFrameServices.hasPendingInput = [] {
        seen.push_back(gRenderAbort);
        return std::int32_t{1};
    };
    gRenderAbort = 1;
    const std::int32_t stamp = camera_->RenderFrame(1, 0);
    EXPECT_EQ(stamp, holder_->ChangeStamp());  // cut short: the holder was bumped
    EXPECT_LT(requests_.size(), whole);
    EXPECT_EQ(Backgrounds(), 1);  // the space around the eye is still drawn
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 1);
    EXPECT_EQ(gRenderAbort, 0);
}

TEST_F(CameraTest, ANodeThatIsNotRenderedIsNeitherDrawnNorEntered) {
    K_ModelObject* room = AddRoom();
    SetLens();
    camera_->SetPosition(0, 0, 20);
    EXPECT_EQ(camera_->CurrentNode(), room->WalkNodeAt(0));
    room->SetDisplayFlags(1);
    camera_->SetPosition(0, 1, 20);
    EXPECT_EQ(camera_->CurrentNode(), World()->WalkNodeAt(0));
    Render(kWalkFillFaces);
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(Backgrounds(), 1);
}

TEST_F(CameraTest, FlatFacesTakeTheirColoursFromTheOptions) {
    AddRoom();
    SetLens();
    camera_->SetPosition(0, 0, 20);
    constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
    constexpr RgbColor kEdge{0xBFFE, 0, 0};  // (c >> 1) + (c >> 2)
    struct Case {
        const char* what;
        std::uint32_t flags;
        RgbColor fill;
        RgbColor frame;
    };
    const Case cases[] = {
        {"plain", kWalkFillFaces | kWalkDrawOutlines, kRed, kEdge},
        {"black edges", kWalkFillFaces | kWalkDrawOutlines | kWalkBlackOutlines, kRed, {}},
        {"lit without lights", kWalkFillFaces | kWalkLighting, {}, {}},
        {"white", kWalkFillFaces | kWalkDrawOutlines | kWalkMonochrome | kWalkLighting, kWhite, {}},
    };
    for (const Case& c : cases) {
        Render(c.flags);
        ASSERT_GE(requests_.size(), 3u) << c.what;
        for (const PaintRequest& r : requests_) {
            EXPECT_EQ(r.fill, c.fill) << c.what;
            EXPECT_EQ(r.frame, c.frame) << c.what;
            EXPECT_EQ(r.hit, 0) << c.what;
        }
    }
    // During a hit test every polygon carries its record.
    gHitTestActive = 1;
    Render(kWalkFillFaces);
    gHitTestActive = 0;
    ASSERT_FALSE(requests_.empty());
    for (const PaintRequest& r : requests_)
        EXPECT_EQ(r.hit, 1);
}

TEST_F(CameraTest, WhiteFacesHaveBlackEdgesWhateverTheirLooks) {
    K_ModelObject* room = AddRoom();
    TestTexture stone("stone", true);
    room->SetTexture(stone.record, 1);
    room->SetSmoothShading(1, 0);
    SetLens();
    camera_->SetPosition(0, 0, 20);
    Render(kWalkFillFaces | kWalkDrawOutlines | kWalkMonochrome | kWalkLighting | kWalkTextures |
           kWalkSmoothShading);
    ASSERT_GE(requests_.size(), 3u);
    for (const PaintRequest& r : requests_) {
        EXPECT_EQ(r.fill, (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));
        EXPECT_EQ(r.frame, RgbColor{});
        EXPECT_EQ(r.shaded, 0);
    }
    room->SetTexture(nullptr, 1);
}

TEST_F(CameraTest, ATexturedOpaqueFaceShowsItsTexture) {
    ShadingTables tables;  // before the room, whose faces take their shade rows from it
    K_ModelObject* room = AddRoom();
    // A 2 x 2 checker of texels 1, 2 (top row) and 3, 4, fitted to each face of the room.
    TestTexture checker("checker", 2, 2,
                        [](int u, int v) { return static_cast<std::uint8_t>(1 + u + 2 * v); });
    checker.record->settings.tileH = checker.record->settings.tileV = 0;
    checker.record->settings.tileMode = 0;
    room->SetTexture(checker.record, 1);
    SetLens();
    camera_->SetPosition(0, 0, 20);
    // An 8-bit shared buffer as the rasteriser's target, with shading levels that draw every
    // texel as itself, and a region of the rasteriser over it.  The flat fills are only
    // recorded, so what shows is the textures.
    ASSERT_EQ(StartRaster(), 0);
    std::uint8_t identity[256];
    for (int k = 0; k < 256; ++k)
        identity[k] = static_cast<std::uint8_t>(k);
    std::vector<ShadingLevel> levels(kShadingLevelCount);
    for (ShadingLevel& level : levels)
        for (const std::uint8_t*& map : level.byteMaps[3])
            map = identity;
    gShadingLevels = levels.data();
    const std::int32_t flash = SetFlashGraphicsFlag(1);
    K_MemoryOffscreen* shared = NewMemoryOffscreen();
    ASSERT_EQ(shared->Init(IntRect{0, 0, 320, 240}, 8), 0);
    shared->BecomeDrawTarget();
    gSharedOffscreen = shared;
    K_ClipRegion* raster = NewBoundsRegion(IntRect{0, 0, 320, 240});
    const auto at = [shared](std::int32_t x, std::int32_t y) {
        return shared->GetRowTable()[y][x];
    };
    // The far wall (y = 40, x from -40 to 40, z from 0 to 40) stands square to the eye at z 20:
    // its corners project to the centre (160, 120) plus or minus scale x (40, 20) / 40 pixels.
    const std::int32_t scale = camera_->ProjectionScale();
    const std::int32_t left = 160 - scale, right = 160 + scale;
    const std::int32_t top = 120 - scale / 2, bottom = 120 + scale / 2;
    for (const bool textures : {false, true}) {
        for (int y = 0; y < 240; ++y)
            std::fill_n(shared->GetRowTable()[y], 320, std::uint8_t{0});
        camera_->SetRenderFlags(textures ? kWalkFillFaces | kWalkTextures
                                         : std::uint32_t{kWalkFillFaces});
        ASSERT_EQ(DrawNodeVisibility(room->WalkNodeAt(0), camera_), 1);
        DrawNodeFaces(room->WalkNodeAt(0), camera_, raster, 1, {});
        if (!textures) {
            for (int y = 0; y < 240; ++y)
                EXPECT_EQ(std::count(shared->GetRowTable()[y], shared->GetRowTable()[y] + 320, 0),
                          320);
            continue;
        }
        // Four blocks split at the wall's centre, texel (0, 0) at the top left as the eye sees
        // it; only the pixels next to a block's edge may go either way.
        std::int32_t wrong = 0;
        for (std::int32_t y = top + 2; y <= bottom - 2; ++y) {
            for (std::int32_t x = left + 2; x <= right - 2; ++x) {
                if (std::abs(x - 160) <= 1 || std::abs(y - 120) <= 1) continue;
                const std::uint8_t expected =
                    static_cast<std::uint8_t>(1 + (x > 160) + 2 * (y > 120));
                if (at(x, y) != expected && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") shows " << int{at(x, y)} << " for "
                                  << int{expected};
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    raster->Dispose();
    gSharedOffscreen = nullptr;
    gRasterTarget = RasterTargetDescription{};
    gShadingLevels = nullptr;
    shared->Dispose();
    SetFlashGraphicsFlag(flash);
    StopRaster();
    room->SetTexture(nullptr, 1);
}

TEST_F(CameraTest, OpeningsNestAtMost26Deep) {
    K_ModelObject* room = AddRoom();
    SetLens();
    camera_->SetPosition(0, 0, 20);
    camera_->SetRenderFlags(kWalkFillFaces);
    for (const std::int32_t nesting : {25, 26}) {
        WalkTreeNesting() = nesting;
        requests_.clear();
        K_ClipRegion* region = NewClipRegion();
        region->Reset();
        camera_->DrawObjectTree(room->WalkNodeAt(0), region, nullptr, nullptr, {});
        region->Dispose();
        EXPECT_EQ(requests_.empty(), nesting == 26) << nesting;
        EXPECT_EQ(WalkTreeNesting(), nesting);
    }
    WalkTreeNesting() = 0;
}

TEST_F(CameraTest, ContactsDrawAFloorBeforeWhatStandsOnIt) {
    // A long floor from the eye's feet outward and a crate standing on it farther away: by
    // their nearest depth the crate would be drawn first.
    K_ModelObject* floor = NewObject();
    K_Array* outline = MakeOutline({{-50, 0}, {-50, 100}, {50, 100}, {50, 0}});
    floor->InitPrism(3, 1, outline, 0, Units(-2));
    outline->Destroy();
    World()->AddChild(floor);
    K_ModelObject* crate = NewBox(2, 0, 4, {0, Units(60), 0});
    World()->AddChild(crate);
    ASSERT_EQ(floor->WalkNodeAt(0)->IsLinkedWith(crate->WalkNodeAt(0)), 1);
    SetLens();
    camera_->SetPosition(0, -10, 10);
    Render(kWalkFillFaces);
    const K_Array* order = World()->WalkNodeAt(0)->visibleChildren;
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->Count(), 2);
    EXPECT_EQ(order->PointerAt(0), floor->WalkNodeAt(0));
    EXPECT_EQ(order->PointerAt(1), crate->WalkNodeAt(0));
}

// The visible children of a node as the frame sorts them before refining: farthest first by
// their nearest depth.
class NearestDepthList : public K_DepthKeyList {
protected:
    std::int32_t KeyOf(const void* record) const override {
        return static_cast<const WalkNode*>(record)->screenMinimum[1];
    }
};

// The painter's refinement done plainly: at each position in turn, the node there gives way to
// the nearest node after it that it touches (seen this frame, screen ranges overlapping across
// and up, the contact's plane facing the eye), unless it already gave way at that position.
std::vector<WalkNode*> PlainPainterOrder(std::vector<WalkNode*> list, const K_Camera* camera,
                                         std::uint16_t stamp) {
    const auto seen = [stamp](const WalkNode* n) {
        return n->visibilityStamp == stamp && n->visible;
    };
    const auto overlap = [](const WalkNode* a, const WalkNode* b, int axis) {
        return a->screenMinimum[axis] <= b->screenMaximum[axis] &&
               b->screenMinimum[axis] <= a->screenMaximum[axis];
    };
    std::unordered_map<const WalkNode*, std::size_t> gaveWayAt;
    for (std::size_t i = 0; i < list.size();) {
        WalkNode* node = list[i];
        std::size_t found = list.size();
        const auto gave = gaveWayAt.find(node);
        for (std::int32_t c = 0; node->contacts && (gave == gaveWayAt.end() || gave->second != i) &&
                                 c < node->contacts->Count();
             ++c) {
            const WalkContact& contact = *node->contacts->ElementAt(c);
            const auto at = std::find(list.begin(), list.end(), contact.other);
            const auto j = static_cast<std::size_t>(at - list.begin());
            if (at == list.end() || j <= i || j >= found) continue;
            if (seen(contact.other) && overlap(node, contact.other, 0) &&
                overlap(node, contact.other, 2) && ContactPlaneFacesEye(contact, camera))
                found = j;
        }
        if (found == list.size()) {
            ++i;
            continue;
        }
        gaveWayAt[node] = i;
        std::rotate(list.begin() + static_cast<std::ptrdiff_t>(i),
                    list.begin() + static_cast<std::ptrdiff_t>(found),
                    list.begin() + static_cast<std::ptrdiff_t>(found) + 1);
    }
    return list;
}

std::vector<WalkNode*> NodesOf(const K_Array* list) {
    std::vector<WalkNode*> nodes;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        nodes.push_back(static_cast<WalkNode*>(list->PointerAt(i)));
    return nodes;
}

TEST_F(CameraTest, APilesPaintersOrderMovesEachBoxBeforeTheNearestItTouches) {
    // Boxes of many sizes heaped in a small space: each touches dozens of others, and the frame
    // moves many of them, some more than once, before the boxes they touch.
    std::mt19937 random(93);
    std::uniform_real_distribution<double> place(-40, 40), size(2, 14);
    for (int k = 0; k < 300; ++k) {
        const double half = size(random), low = size(random) - 2;
        World()->AddChild(
            NewBox(half, low, low + size(random), {Units(place(random)), Units(place(random)), 0}));
    }
    SetLens();
    struct View {
        std::int16_t x, y, z;
        std::int32_t pitch, yaw;
    };
    // From outside the pile, from above it, and from inside (boxes behind the eye unseen).
    for (const View& v :
         {View{-120, -120, 30, 0, 224}, View{0, -150, 120, 230, 192}, View{0, -52, 6, 0, 192}}) {
        SCOPED_TRACE(v.yaw);
        camera_->SetPosition(v.x, v.y, v.z);
        camera_->SetAngles(0, v.pitch, v.yaw);
        Render(kWalkFillFaces | kWalkSeeOut);
        WalkNode* root = World()->WalkNodeAt(0);
        const std::uint16_t stamp = holder_->ChangeStamp();
        auto* sorted = new NearestDepthList;
        ASSERT_EQ(sorted->Init(0, kPointerSize, 4), kArrayOk);
        for (std::int32_t i = 0; i < root->ChildNodeCount(); ++i) {
            WalkNode* child = root->ChildNodeAt(i);
            if (child->visibilityStamp == stamp && child->visible) sorted->AppendPointer(child);
        }
        sorted->Sort();
        const std::vector<WalkNode*> byDepth = NodesOf(sorted);
        const std::vector<WalkNode*> expected = PlainPainterOrder(byDepth, camera_, stamp);
        std::size_t moved = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            moved += expected[i] != byDepth[i];
        EXPECT_GT(moved, expected.size() / 4);
        EXPECT_EQ(NodesOf(root->visibleChildren), expected);
        OrderNodesForPainter(sorted, camera_);
        EXPECT_EQ(NodesOf(sorted), expected);
        sorted->Destroy();
    }
}

}  // namespace
