// What the walk view draws of surface features: colours under a tint, what clear features open
// onto, paints (recorded by the drawing layer's stand-in) and textured fills (in pixels).
#include <gtest/gtest.h>

#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/paint_requests.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "model_test_support.h"
#include "raster/raster.h"
#include "walk/camera.h"
#include "walk/walk_node.h"

namespace {

constexpr RgbColor kRed{0xFFFF, 0, 0};

// A box whose -y side carries features, seen by a camera standing in front of that side.
class FeatureWalkTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(InitClipScratch(), 0);
        // Paint requests go through this global into the fixture's vector. TearDown resets it
        // before the vector is destroyed.
        gPaintRequests = &requests_;
        box_ = NewBox(1, 0, 2);
        World()->AddChild(box_);
        side_ = box_->GetSurface(1);
        camera_ = new K_Camera;
        camera_->Init(holder_);
        camera_->RecordTrees(true);
        camera_->SetViewportSize(160, 120);
        camera_->SetLens(15, 35);
        // Ten units in front of the side and level with the middle of the box, which reaches from
        // z = 0 to z = 2.
        camera_->SetPosition(0, -10, 1);
        clip_ = NewClipRegion();
    }
    void TearDown() override {
        // The region and the camera are released while the clip scratch and the scene they were
        // set up with still exist.
        clip_->Dispose();
        camera_->Dispose();
        gPaintRequests = nullptr;
        ShutdownClipScratch();
        SceneTest::TearDown();
    }
    // Adds a square from 0.5 to 1.5 in the middle of the 2 by 2 side. The list number picks the
    // side that shows it: 0 for the inner, 2 for the outer, 1 for both. The colour goes in through
    // StoreColour because SetColour would leave the feature black and clear.
    K_SurfaceFeature* AddFeature(const RgbColor& colour, std::uint16_t opacity, std::int32_t list) {
        auto* feature = new K_SurfaceFeature;
        feature->Init();
        K_Array* points = MakeOutline({{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}});
        feature->InitFromPoints(points, 0, 0);
        points->Destroy();
        side_->AddFeature(feature, list);
        feature->StoreColour(colour, opacity);
        return feature;
    }
    // Picks out the requests of one kind in the order they were painted, which the drawing order
    // test relies on.
    std::vector<PaintRequest> Paints(std::int32_t kind) const {
        std::vector<PaintRequest> out;
        for (const PaintRequest& request : requests_) {
            if (request.kind == kind) out.push_back(request);
        }
        return out;
    }

    std::vector<PaintRequest> requests_;
    K_ModelObject* box_ = nullptr;
    K_Surface* side_ = nullptr;
    K_Camera* camera_ = nullptr;
    K_ClipRegion* clip_ = nullptr;
    ShadingTables tables_;
};

TEST_F(FeatureWalkTest, TheProjectionIsRemadeOnlyWhenTheModelChanges) {
    K_SurfaceFeature* feature = AddFeature(kRed, 0xFFFF, 2);
    EXPECT_EQ(feature->PrepareWalkView(camera_, 0), 1);
    EXPECT_EQ(feature->PrepareWalkView(camera_, 0), 1);  // the same stamp: kept
    camera_->SetPosition(0, 10, 1);  // behind the eye now: the move bumps the stamp
    EXPECT_EQ(feature->PrepareWalkView(camera_, 0), 0);
    camera_->SetPosition(0, -10, 1);
    // With the camera back in front the feature would be in view again, so the 0 below comes from
    // the hidden flag alone.
    feature->SetWalkHidden(1);
    holder_->BumpChangeStamp();
    EXPECT_EQ(feature->PrepareWalkView(camera_, 0), 0);
}

// In the table, flags of 12 go with a fill and a frame, and 4 with a frame alone. Opacity 0x0800
// is too low to be filled, so without outlines nothing is painted. The expected frame is the red
// fill darkened to about three quarters, or black when black outlines are asked for.
TEST_F(FeatureWalkTest, PaintsFollowOpacityAndTheRenderOptions) {
    struct Case {
        const char* what;
        std::uint16_t opacity;
        std::uint32_t options;
        std::int32_t list;
        std::int32_t flags;  // -1: nothing painted
        std::int32_t translucent;
        RgbColor frame;
    };
    const std::uint32_t fill = kWalkFillFaces | kWalkDrawOutlines;
    const Case cases[] = {
        {"opaque", 0xFFFF, fill, 2, 12, 0, {0xBFFE, 0, 0}},
        {"translucent", 0x8000, fill, 2, 12, 1, {0xBFFE, 0, 0}},
        {"translucent, black outlines", 0x8000, fill | kWalkBlackOutlines, 2, 12, 1, {}},
        {"invisible, framed", 0x0800, fill, 2, 4, 0, {0xBFFE, 0, 0}},
        {"invisible, unframed", 0x0800, kWalkFillFaces, 2, -1, 0, {}},
        {"blended translucent: only its frame",
         0x8000,
         fill | kWalkBlendedTranslucency,
         2,
         4,
         0,
         {0xBFFE, 0, 0}},
        {"outlines only", 0x8000, kWalkDrawOutlines, 2, 4, 0, {0xBFFE, 0, 0}},
        // Both sides and nothing to open onto: painted as if opaque.
        {"both sides, nothing behind", 0x8000, fill, 1, 12, 0, {0xBFFE, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each row counts its own paints, so those of the row before are dropped first.
        requests_.clear();
        K_SurfaceFeature* feature = AddFeature(kRed, c.opacity, c.list);
        camera_->SetRenderFlags(c.options);
        ASSERT_EQ(feature->PrepareWalkView(camera_, 0), 1) << c.what;
        // The default opening gives the feature nothing to open onto, and the default tint puts
        // nothing in front of it.
        feature->DrawWalkView(camera_, clip_, 0, c.list, WalkOpening{}, WalkTint{});
        const std::vector<PaintRequest> paints = Paints(kPaintPolygonRequest);
        if (c.flags < 0) {
            EXPECT_TRUE(paints.empty()) << c.what;
        } else {
            ASSERT_EQ(paints.size(), 1u) << c.what;
            EXPECT_EQ(paints[0].flags, c.flags) << c.what;
            EXPECT_EQ(paints[0].fillPattern, c.translucent) << c.what;
            EXPECT_EQ(paints[0].fill, kRed) << c.what;
            EXPECT_EQ(paints[0].frame, c.frame) << c.what;
            EXPECT_EQ(paints[0].forward, 1) << c.what;  // the outer side is seen
            EXPECT_EQ(paints[0].points.size(), 4u) << c.what;
        }
        // The surface would dispose of a feature it still holds, so the feature is taken out of
        // its list before being disposed of here.
        side_->RemoveFeature(feature, c.list);
        feature->Dispose();
        holder_->BumpChangeStamp();
    }
}

// A tint carries the colour gathered so far and how much of the view it already covers. With
// nothing in front, red at 0x8000 gives half red, 0x7FFF, and half cover. With half covered in
// front, the feature adds half of what is left, about 0x3FFF: red goes from 0x4000 to 0x7FFF and
// cover from 0x8000 to 0xBFFF. At 0xF800 too little is left to show, so the feature is filled with
// the tint's colour and nothing behind it is drawn.
TEST_F(FeatureWalkTest, TranslucencyBlendsUnderTheTintInFront) {
    struct Case {
        const char* what;
        WalkTint tint;
        RgbColor fill;
        std::int32_t flags;
        bool drawsBehind;
        WalkTint behind;
    };
    const Case cases[] = {
        {"nothing in front", {}, kRed, 4, true, {0x7FFF, 0, 0, 0x8000}},
        {"half covered in front",
         {0x4000, 0, 0, 0x8000},
         {0x7FFF, 0, 0},
         4,
         true,
         {0x7FFF, 0, 0, 0xBFFF}},
        {"all but covered in front", {0x1234, 0, 0, 0xF800}, {0x1234, 0, 0}, 12, false, {}},
    };
    // Stands for the space behind the feature. The test only checks that this same node is the one
    // drawn.
    WalkNode* beyond = World()->WalkNodeAt(0);
    for (const Case& c : cases) {
        requests_.clear();
        K_SurfaceFeature* feature = AddFeature(kRed, 0x8000, 2);
        camera_->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkBlendedTranslucency);
        ASSERT_EQ(feature->PrepareWalkView(camera_, 0), 1) << c.what;
        WalkOpening opening;
        opening.viewNode = beyond;
        // The camera's record of drawn trees grows from row to row, so a row is judged by the
        // difference.
        const std::size_t before = camera_->DrawnTrees().size();
        feature->DrawWalkView(camera_, clip_, 0, 2, opening, c.tint);
        const std::size_t drawn = camera_->DrawnTrees().size() - before;
        ASSERT_EQ(drawn, c.drawsBehind ? 1u : 0u) << c.what;
        if (c.drawsBehind) {
            EXPECT_EQ(camera_->DrawnTrees().back().node, beyond) << c.what;
            EXPECT_EQ(camera_->DrawnTrees().back().tint, c.behind) << c.what;
        }
        const std::vector<PaintRequest> paints = Paints(kPaintPolygonRequest);
        ASSERT_EQ(paints.size(), 1u) << c.what;
        EXPECT_EQ(paints[0].flags, c.flags) << c.what;
        EXPECT_EQ(paints[0].fill, c.fill) << c.what;
        side_->RemoveFeature(feature, 2);
        feature->Dispose();
        holder_->BumpChangeStamp();
    }
}

// Draws the feature into a real pixel buffer, since textured fills do not show up among the paint
// requests. The same feature is then drawn as a hit test, which must leave the pixels alone and
// make a paint request instead.
TEST_F(FeatureWalkTest, TexturedFeaturesGoToTheTexturedFill) {
    TestTexture stone("stone", true);
    K_SurfaceFeature* feature = AddFeature(kRed, 0xFFFF, 2);
    feature->SetTexture(stone.record);
    camera_->SetRenderFlags(kWalkFillFaces | kWalkTextures | kWalkLighting);
    // An 8-bit shared buffer as the rasteriser's target, the device centre in its middle, a
    // rasteriser-mode region over it, and shading levels that draw every texel as 0x33.
    ASSERT_EQ(StartRaster(), 0);
    std::uint8_t shade[256];
    // The levels point into this local table and a global points at the levels, so the global is
    // reset before the test returns.
    std::fill_n(shade, 256, std::uint8_t{0x33});
    std::vector<ShadingLevel> levels(kShadingLevelCount);
    for (ShadingLevel& level : levels)
        for (const std::uint8_t*& map : level.byteMaps[3])
            map = shade;
    gShadingLevels = levels.data();
    K_MemoryOffscreen* shared = NewMemoryOffscreen();
    ASSERT_EQ(shared->Init(IntRect{0, 0, 320, 240}, 8), 0);
    shared->BecomeDrawTarget();
    gSharedOffscreen = shared;
    // Puts the view's centre at the middle of the 320 by 240 buffer.
    gDeviceCentre = IntPoint{160, 120};
    K_ClipRegion* raster = NewBoundsRegion(IntRect{0, 0, 320, 240});
    // Counts the pixels that hold the marker value. A lower bound is enough for the check after
    // drawing, so it does not depend on exact edge pixels.
    auto shaded = [shared]() {
        int n = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                n += shared->GetRowTable()[y][x] == 0x33;
        return n;
    };
    ASSERT_EQ(feature->PrepareWalkView(camera_, 0), 1);
    feature->DrawWalkView(camera_, raster, 0, 2, WalkOpening{}, WalkTint{});
    EXPECT_TRUE(Paints(kPaintPolygonRequest).empty());  // no background: only the texture
    EXPECT_GT(shaded(), 100);

    // A hit test draws no textures: the feature is painted with a hit record instead.
    for (int y = 0; y < 240; ++y)
        std::fill_n(shared->GetRowTable()[y], 320, std::uint8_t{0});
    requests_.clear();
    gHitTestActive = 1;
    feature->DrawWalkView(camera_, raster, 0, 2, WalkOpening{}, WalkTint{});
    // Reset before the checks, because a failing ASSERT returns at once and would leave the mode
    // on for later tests.
    gHitTestActive = 0;
    EXPECT_EQ(shaded(), 0);
    ASSERT_EQ(Paints(kPaintPolygonRequest).size(), 1u);
    EXPECT_EQ(Paints(kPaintPolygonRequest)[0].hit, 1);
    raster->Dispose();
    // These globals outlive the test, so they are cut loose from the buffer before it is disposed
    // of.
    gDeviceCentre = IntPoint{0, 0};
    gSharedOffscreen = nullptr;
    gRasterTarget = RasterTargetDescription{};
    gShadingLevels = nullptr;
    shared->Dispose();
    StopRaster();
    feature->SetTexture(nullptr);  // the texture goes before the scene
}

TEST_F(FeatureWalkTest, TheFarSideIsDrawnLastFeatureFirst) {
    // The red values serve as labels that tell the features apart in the recorded paints.
    AddFeature({0x1111, 0, 0}, 0xFFFF, 0);
    AddFeature({0x2222, 0, 0}, 0xFFFF, 0);
    AddFeature({0x3333, 0, 0}, 0xFFFF, 2);  // the near side's: not drawn in this pass
    camera_->SetRenderFlags(kWalkFillFaces);
    // Seen from outside, the far side is the inner one.
    box_->GetFace(1)->DrawInWalkView(camera_, clip_, 0, 2, WalkTint{});
    const std::vector<PaintRequest> paints = Paints(kPaintPolygonRequest);
    ASSERT_EQ(paints.size(), 2u);
    // Within a list the feature added last is painted first, so 0x2222 comes before 0x1111 and the
    // earlier one ends up on top where they overlap.
    EXPECT_EQ(paints[0].fill.red, 0x2222);
    EXPECT_EQ(paints[1].fill.red, 0x1111);
}

}  // namespace
