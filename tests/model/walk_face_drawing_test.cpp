// What the walk view draws of one side of a walk face: its paint and frame under the tint of what
// lies in front (recorded by the drawing layer's stand-ins), the tint it hands on to what lies
// behind it, which spaces its openings show, and its texture (in pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/paint_requests.h"
#include "model/model_object.h"
#include "model/walk_face.h"
#include "model_test_support.h"
#include "raster/raster.h"
#include "textures/texture_record.h"
#include "walk/camera.h"
#include "walk/walk_node.h"

namespace {

constexpr RgbColor kRed{0xFFFF, 0, 0};
constexpr std::uint32_t kFill = kWalkFillFaces | kWalkDrawOutlines;

// A box inside a larger one; the camera stands in front of the box's -y side, or inside the box
// looking at its +y side.
class WalkFaceDrawingTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(InitClipScratch(), 0);
        gPaintRequests = &requests_;
        room_ = NewBox(40, -20, 40);
        World()->AddChild(room_);
        box_ = NewBox(4, 0, 8);
        room_->AddChild(box_);
        camera_ = new K_Camera;
        camera_->Init(holder_);
        camera_->RecordTrees(true);
        camera_->SetViewportSize(160, 120);
        camera_->SetLens(15, 35);
        clip_ = NewClipRegion();
        front_ = FaceFacing(-1);
        back_ = FaceFacing(1);
        ASSERT_NE(front_, nullptr);
        ASSERT_NE(back_, nullptr);
    }
    void TearDown() override {
        clip_->Dispose();
        camera_->Dispose();
        gPaintRequests = nullptr;
        ShutdownClipScratch();
        SceneTest::TearDown();
    }

    K_WalkFace* FaceFacing(std::int32_t sign) const {
        for (std::int32_t i = 0; i < box_->FaceCount(); ++i) {
            K_WalkFace* face = box_->GetFace(i);
            if (face && face->WorldNormal()[1] * sign > 200) return face;
        }
        return nullptr;
    }

    // The eye at the point; the box's screen points and the faces' drawing order made for it.
    void LookFrom(std::int16_t x, std::int16_t y, std::int16_t z) {
        camera_->SetPosition(x, y, z);
        K_Array* cameraPoints = NewArray(0, sizeof(CameraPoint), 8);
        camera_->TransformVertices(box_->WorldVertices(), cameraPoints);
        camera_->ProjectVertices(cameraPoints, box_->ProjectedPoints(), nullptr, nullptr);
        cameraPoints->Destroy();
        for (K_WalkFace* face : {front_, back_}) {
            face->DrawIndices()->SetCount(0);
            for (std::int32_t i = 0; i < face->VertexIndices()->Count(); ++i)
                face->DrawIndices()->Append(face->VertexIndices()->ElementAt(i));
        }
    }

    void Colour(const RgbColor& colour, std::uint16_t opacity) {
        box_->SetColour(colour, opacity, 1);
    }

    std::vector<PaintRequest> Paints() const {
        std::vector<PaintRequest> out;
        for (const PaintRequest& request : requests_)
            if (request.kind == kPaintPolygonRequest) out.push_back(request);
        return out;
    }

    // The outer side of the front face, drawn for itself, with its own node behind it.
    std::int32_t DrawFront(const WalkTint& tint, WalkNode* behind) {
        return front_->DrawSide(camera_, clip_, 0, behind, 1, nullptr, nullptr, 0, front_, 0, tint);
    }

    std::vector<PaintRequest> requests_;
    K_ModelObject* room_ = nullptr;
    K_ModelObject* box_ = nullptr;
    K_WalkFace* front_ = nullptr;
    K_WalkFace* back_ = nullptr;
    K_Camera* camera_ = nullptr;
    K_ClipRegion* clip_ = nullptr;
    ShadingTables tables_;
};

TEST_F(WalkFaceDrawingTest, TheTintInFrontBlendsTheFillAndIsHandedOn) {
    LookFrom(0, -30, 4);
    camera_->SetRenderFlags(kFill | kWalkBlendedTranslucency);
    WalkNode* node = box_->WalkNodeAt(0);

    // An opaque face under a tint of opacity 0x8000 and red 0x4000.
    Colour(kRed, 0xFFFF);
    ASSERT_EQ(DrawFront({0x4000, 0, 0, 0x8000}, node), 1);
    ASSERT_EQ(Paints().size(), 1u);
    EXPECT_EQ(Paints()[0].fill, (RgbColor{0xBFFF, 0, 0}));
    EXPECT_EQ(Paints()[0].fillPattern, 0);
    EXPECT_EQ(Paints()[0].frame, (RgbColor{0x8FFE, 0, 0}));

    // With nothing in front, a face of opacity 0x8000 hands on red 0x7FFF at 0x8000; a second
    // such face behind it hands on red 0xBFFE at 0xBFFF.
    Colour(kRed, 0x8000);
    requests_.clear();
    ASSERT_EQ(DrawFront({}, node), 1);
    ASSERT_EQ(camera_->DrawnTrees().size(), 1u);
    const WalkTint first = camera_->DrawnTrees()[0].tint;
    EXPECT_EQ(first, (WalkTint{0x7FFF, 0, 0, 0x8000}));
    EXPECT_EQ(Paints().size(), 1u);  // its frame only: its colour reaches the picture by the tint
    EXPECT_EQ(Paints()[0].flags, 4);
    ASSERT_EQ(DrawFront(first, node), 1);
    ASSERT_EQ(camera_->DrawnTrees().size(), 2u);
    EXPECT_EQ(camera_->DrawnTrees()[1].tint, (WalkTint{0xBFFE, 0, 0, 0xBFFF}));

    // A tint of opacity 0xF800 makes the fill its colour, opaque, and hides what lies behind.
    requests_.clear();
    ASSERT_EQ(DrawFront({0x1000, 0x2000, 0x3000, 0xF800}, node), 1);
    EXPECT_EQ(camera_->DrawnTrees().size(), 2u);
    ASSERT_EQ(Paints().size(), 1u);
    EXPECT_EQ(Paints()[0].fill, (RgbColor{0x1000, 0x2000, 0x3000}));
    EXPECT_EQ(Paints()[0].flags, camera_->FaceMask());
}

TEST_F(WalkFaceDrawingTest, PaintsFollowOpacityAndOutlines) {
    LookFrom(0, -30, 4);
    WalkNode* node = box_->WalkNodeAt(0);
    struct Case {
        const char* what;
        std::uint16_t opacity;
        std::uint32_t options;
        std::vector<std::int32_t> flags;  // of each paint
        std::size_t trees;
    } cases[] = {
        {"opaque", 0xFFFF, kFill, {12}, 0},
        {"translucent", 0x8000, kFill, {12}, 1},
        {"clear, framed", 0x0800, kFill, {4}, 1},
        {"clear, unframed", 0x0800, kWalkFillFaces, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests_.clear();
        const std::size_t treesBefore = camera_->DrawnTrees().size();
        camera_->SetRenderFlags(c.options);
        Colour(kRed, c.opacity);
        ASSERT_EQ(DrawFront({}, node), 1);
        std::vector<std::int32_t> flags;
        for (const PaintRequest& paint : Paints())
            flags.push_back(paint.flags);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(camera_->DrawnTrees().size() - treesBefore, c.trees);
        if (!Paints().empty()) {
            EXPECT_EQ(Paints()[0].fill, kRed);
            EXPECT_EQ(Paints()[0].frame, (RgbColor{0xBFFE, 0, 0}));
            EXPECT_EQ(Paints()[0].forward, 1);
            EXPECT_EQ(Paints()[0].points.size(), 4u);
        }
    }
}

TEST_F(WalkFaceDrawingTest, ATexturedFaceIsFilledWithItsSidesTexture) {
    TestTexture stone("stone", true);  // a 64 x 32 image of texels (u & 15) | (v & 15) << 4
    stone.record->settings.scaleV = Units(1.25);  // 40 rows
    box_->SetTexture(stone.record, 1);
    Colour(kRed, 0xFFFF);
    camera_->SetRenderFlags(kWalkFillFaces | kWalkTextures);
    // An 8-bit shared buffer as the rasteriser's target, the device centre in its middle, a
    // rasteriser-mode region over it, and shading levels that draw every texel as itself.
    ASSERT_EQ(StartRaster(), 0);
    std::uint8_t identity[256];
    for (int k = 0; k < 256; ++k)
        identity[k] = static_cast<std::uint8_t>(k);
    std::vector<ShadingLevel> levels(kShadingLevelCount);
    for (ShadingLevel& level : levels)
        for (const std::uint8_t*& map : level.byteMaps[3])
            map = identity;
    gShadingLevels = levels.data();
    K_MemoryOffscreen* shared = NewMemoryOffscreen();
    ASSERT_EQ(shared->Init(IntRect{0, 0, 320, 240}, 8), 0);
    shared->BecomeDrawTarget();
    gSharedOffscreen = shared;
    gDeviceCentre = IntPoint{160, 120};
    K_ClipRegion* raster = NewBoundsRegion(IntRect{0, 0, 320, 240});

    // Each corner of the face takes a corner of texels 2 to 6 in u and v.  The fill counts v from
    // the last of the scaled rows, 39 - v: rows 33 to 37, which the 32-row image wraps to 1 to
    // 5 (unscaled they would be 25 to 29).  The inner side's mirror turns u to 63 - u: 57 to 61.
    struct Case {
        K_WalkFace* face;
        std::int32_t inside;
        bool mirrored;
    } cases[] = {{front_, 0, false}, {back_, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        requests_.clear();
        for (int y = 0; y < 240; ++y)
            std::fill_n(shared->GetRowTable()[y], 320, std::uint8_t{0});
        if (c.inside) {
            LookFrom(0, 0, 4);
        } else {
            LookFrom(0, -30, 4);
        }
        K_Array* coords = c.face->GetTextureCoordsAlt(c.inside ? 0 : 2);
        ASSERT_NE(coords, nullptr);
        coords->SetCount(0);
        const FixedPoint2 corners[4] = {
            {Units(2), Units(2)}, {Units(6), Units(2)}, {Units(6), Units(6)}, {Units(2), Units(6)}};
        for (std::int32_t k = 0; k < c.face->DrawIndices()->Count(); ++k)
            coords->Append(&corners[k % 4]);
        ASSERT_EQ(c.face->DrawSide(camera_, raster, c.inside, nullptr, 1, nullptr, nullptr, 0,
                                   c.face, c.inside, {}),
                  1);
        EXPECT_TRUE(Paints().empty());  // no background: only the texture
        int filled = 0;
        int uOutside = 0;  // texels whose u is not of the side's range
        int vOutside = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const std::uint8_t texel = shared->GetRowTable()[y][x];
                if (texel == 0) continue;
                ++filled;
                uOutside += ((texel & 15) >= 8) != c.mirrored;
                vOutside += (texel >> 4) >= 8;
            }
        }
        EXPECT_GT(filled, 100);
        EXPECT_EQ(uOutside, 0);
        EXPECT_EQ(vOutside, 0);
    }
    raster->Dispose();
    gDeviceCentre = IntPoint{0, 0};
    gSharedOffscreen = nullptr;
    gRasterTarget = RasterTargetDescription{};
    gShadingLevels = nullptr;
    shared->Dispose();
    StopRaster();
    box_->SetTexture(nullptr, 1);  // the texture goes before the scene
}

TEST_F(WalkFaceDrawingTest, AnOpaqueUnlinkedFacePaintsOnce) {
    LookFrom(0, -30, 4);
    camera_->SetRenderFlags(kFill | kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough);
    Colour(kRed, 0xFFFF);
    ASSERT_EQ(front_->DrawInWalkView(camera_, clip_, 0, 1, {}), 1);
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(camera_->DrawnTrees().empty());
}

TEST_F(WalkFaceDrawingTest, TheOpeningOptionsChooseWhatIsSeenThrough) {
    Colour(kRed, 0x8000);
    struct Case {
        const char* what;
        std::int32_t inside;
        std::uint32_t options;
        WalkNode* seen;  // the tree drawn, or null for none
    } cases[] = {
        {"the surroundings from the inner side", 1, kFill | kWalkSeeOut, room_->WalkNodeAt(0)},
        {"not without seeing out", 1, kFill | kWalkSeeIn | kWalkSeeThrough, nullptr},
        {"the interior from the outer side", 0, kFill | kWalkSeeIn, box_->WalkNodeAt(0)},
        {"not without seeing in", 0, kFill | kWalkSeeOut | kWalkSeeThrough, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        K_WalkFace* face = c.inside ? back_ : front_;
        if (c.inside) {
            LookFrom(0, 0, 4);
        } else {
            LookFrom(0, -30, 4);
        }
        camera_->SetRenderFlags(c.options);
        const std::size_t before = camera_->DrawnTrees().size();
        ASSERT_EQ(face->DrawInWalkView(camera_, clip_, c.inside, 1, {}), 1);
        if (c.seen) {
            ASSERT_EQ(camera_->DrawnTrees().size(), before + 1);
            EXPECT_EQ(camera_->DrawnTrees().back().node, c.seen);
        } else {
            EXPECT_EQ(camera_->DrawnTrees().size(), before);
        }
    }
}

}  // namespace
