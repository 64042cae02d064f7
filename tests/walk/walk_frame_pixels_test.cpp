// Whole walk frames of a small hand-built world rendered headless through the software
// rasteriser at 640 x 480 (walk_picture.h), written as PNG files beside the test
// (walk_frames/*.png) and held by what must be seen in them: the room's colour, a texel of a
// known texture coordinate on its pixels, the next room through the doorway (and not without
// "See Through"), the feature, the translucent pane and the light varying across a face with
// smooth shading.  The digest test holds the builds to one another; this one holds the frames to
// the world.  The expected pixels come from the pinhole projection of world points, not from
// the camera's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "draw/color_cube.h"
#include "model/light.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk_picture.h"

namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// Colours of the colour cube, so that a flat fill shows them exactly.
constexpr RgbColor kRoomGrey{0xCCCC, 0xCCCC, 0xCCCC};
constexpr RgbColor kNextRoomGreen{0, 0xFFFF, 0};
constexpr RgbColor kBackground{0x3333, 0x3333, 0x6666};
constexpr RgbColor kPaneBlue{0, 0, 0xFFFF};
constexpr RgbColor kFeatureRed{0xFFFF, 0, 0};
constexpr RgbColor kPillarWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kMarkerYellow{0xFFFF, 0xFFFF, 0};
// The 16 x 16 checker of 4-texel blocks fitted to each face of room A, with one marked texel.
constexpr int kTextureSide = 16;
constexpr int kMarkU = 5;
constexpr int kMarkV = 9;

std::uint8_t CheckerTexel(int u, int v) {
    if (u == kMarkU && v == kMarkV)
        return static_cast<std::uint8_t>(NearestCubeIndex(kMarkerYellow));
    const bool dark = ((u / 4) + (v / 4)) % 2 != 0;
    return static_cast<std::uint8_t>(
        NearestCubeIndex(dark ? RgbColor{0x6666, 0x3333, 0} : RgbColor{0x9999, 0x9999, 0x6666}));
}

constexpr std::uint32_t kSee = kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough;

// The world (background kBackground, an ambient light and a sun): room A, 80 x 80 x 40 around
// the origin, grey, the checker fitted to its faces; room B, the same beyond A's far wall
// (y = 40), green, that wall linked with B's; a clear doorway through A's far wall; a red
// feature on A's left wall; inside A a blue pane of half opacity at y 10 and a white octagonal
// pillar on the right.  The eye stands at (0, -30, 20) and looks along +y.
class WalkFramePixelsTest : public SceneTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(picture_.Start(kWidth, kHeight, GetParam()), 0);
        World()->SetColour(kBackground, 0xFFFF, 1);
        World()->SetLights(NewLights());
        checker_.record->settings.tileH = checker_.record->settings.tileV = 0;
        checker_.record->settings.tileMode = 0;
        checker_.record->settings.surfaceShading = 0;  // texels at full light
        roomA_ = NewBox(40, 0, 40);
        roomA_->SetColour(kRoomGrey, 0xFFFF, 1);
        World()->AddChild(roomA_);
        roomB_ = NewBox(40, 0, 40, {0, Units(80), 0});
        roomB_->SetColour(kNextRoomGreen, 0xFFFF, 1);
        World()->AddChild(roomB_);
        farWall_ = FaceAt(roomA_, 1, Units(40));
        const std::int32_t nearWallOfB = FaceAt(roomB_, 1, Units(40));
        const std::int32_t leftWall = FaceAt(roomA_, 0, Units(-40));
        ASSERT_GE(farWall_, 0);
        ASSERT_GE(nearWallOfB, 0);
        ASSERT_GE(leftWall, 0);
        roomA_->ConnectSurfaces(farWall_, roomB_, nearWallOfB);
        // The doorway is a hole through both sides of the wall (feature list 1).
        doorway_ = AddFeature(roomA_->GetSurface(farWall_), {{10, 0}, {10, 30}, {25, 30}, {25, 0}},
                              RgbColor{}, 0, 1);
        feature_ = AddFeature(roomA_->GetSurface(leftWall),
                              {{15, 10}, {15, 25}, {35, 25}, {35, 10}}, kFeatureRed, 0xFFFF, 0);
        K_ModelObject* pane = NewObject();
        K_Array* outline = MakeOutline({{-35, 10}, {-35, 11}, {-15, 11}, {-15, 10}});
        pane->InitPrism(3, 1, outline, Units(35), Units(5));
        outline->Destroy();
        pane->SetColour(kPaneBlue, 0x8000, 1);
        roomA_->AddChild(pane);
        pillar_ = NewObject();
        outline = MakeOutline(
            {{24, -2}, {24, 2}, {26, 4}, {30, 4}, {32, 2}, {32, -2}, {30, -4}, {26, -4}});
        pillar_->InitPrism(3, 1, outline, Units(40), 0);
        outline->Destroy();
        pillar_->SetColour(kPillarWhite, 0xFFFF, 1);
        roomA_->AddChild(pillar_);
        // Lit as a document read lights its objects, once the tree stands.
        World()->UpdateSurfaces();
        roomA_->SetTexture(checker_.record, 1);

        camera_ = new K_Camera;
        camera_->Init(holder_);
        picture_.FitCamera(camera_);
        camera_->SetLens(15, 35);
        camera_->SetPosition(0, -30, 20);
        camera_->SetAngles(0, 0, 0);
    }
    void TearDown() override {
        camera_->Dispose();
        roomA_->SetTexture(nullptr, 1);
        picture_.Stop();
        SceneTest::TearDown();
    }

    static K_LightList* NewLights() {
        K_Light* sun = nullptr;
        K_LightList* lights = NewAmbientAndSun(&sun);
        sun->SetGrey(0xFFFF);
        return lights;
    }
    // The side face of `box` whose world points all have coordinate `axis` equal to `value`.
    static std::int32_t FaceAt(K_ModelObject* box, std::int32_t axis, Fixed value) {
        for (std::int32_t i = 0; i < box->PolygonCount(); ++i) {
            const K_Array* points = box->GetFace(i)->GetWorldPoints();
            bool all = points->Count() > 0;
            for (std::int32_t k = 0; all && k < points->Count(); ++k) {
                FixedVector3 p;
                points->Get(k, &p);
                all = (axis == 0 ? p.x : axis == 1 ? p.y : p.z) == value;
            }
            if (all) return i;
        }
        return -1;
    }
    static K_SurfaceFeature* AddFeature(K_Surface* surface,
                                        std::initializer_list<std::pair<double, double>> corners,
                                        const RgbColor& colour, std::uint16_t opacity,
                                        std::int32_t side) {
        auto* feature = new K_SurfaceFeature;
        feature->Init();
        K_Array* points = MakeOutline(corners);
        feature->InitFromPoints(points, 0, 0);
        points->Destroy();
        EXPECT_EQ(surface->AddFeature(feature, side), 0);
        feature->StoreColour(colour, opacity);
        feature->RefreshCoverage();
        return feature;
    }

    // Renders a frame with `flags` over white and writes it as walk_frames/<name>.png.
    void Render(std::uint32_t flags, const char* name) {
        camera_->SetRenderFlags(flags);
        holder_->BumpChangeStamp();
        picture_.Render(camera_, RgbColor{0xFFFF, 0xFFFF, 0xFFFF});
        std::filesystem::create_directories("walk_frames");
        const std::string path =
            std::string("walk_frames/") + name + "_" + std::to_string(GetParam()) + ".png";
        EXPECT_TRUE(picture_.WritePng(path.c_str())) << path;
    }

    // Where a world point lands on the screen, in pixels (not rounded).
    double ScreenX(double x, double y) const {
        return kWidth / 2 + camera_->ProjectionScale() * x / (y + 30);
    }
    double ScreenY(double y, double z) const {
        return kHeight / 2 - camera_->ProjectionScale() * (z - 20) / (y + 30);
    }
    RgbColor At(double x, double y, double z) const {
        return picture_.At(static_cast<std::int32_t>(std::floor(ScreenX(x, y))),
                           static_cast<std::int32_t>(std::floor(ScreenY(y, z))));
    }
    // The centre of a feature's world outline.
    static FixedVector3 CentreOf(const K_SurfaceFeature* feature) {
        const K_Array* points = feature->WorldOutline();
        double sum[3] = {0, 0, 0};
        for (std::int32_t k = 0; k < points->Count(); ++k) {
            FixedVector3 p;
            points->Get(k, &p);
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
        }
        const auto mean = [&](double s) { return static_cast<Fixed>(s / points->Count()); };
        return {mean(sum[0]), mean(sum[1]), mean(sum[2])};
    }
    RgbColor AtFeature(const K_SurfaceFeature* feature) const {
        const FixedVector3 c = CentreOf(feature);
        return At(c.x / 65536.0, c.y / 65536.0, c.z / 65536.0);
    }
    // How many pixels of the rectangle show `colour`.
    std::int32_t CountIn(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, const RgbColor& colour) const {
        std::int32_t n = 0;
        for (std::int32_t y = top; y < bottom; ++y)
            for (std::int32_t x = left; x < right; ++x)
                n += picture_.At(x, y) == colour;
        return n;
    }
    // The mean of the three channels' high bytes over a 4 x 4 block (a 2 x 2 dither repeats).
    double Brightness(std::int32_t left, std::int32_t top) const {
        double sum = 0;
        for (std::int32_t y = top; y < top + 4; ++y)
            for (std::int32_t x = left; x < left + 4; ++x) {
                const RgbColor c = picture_.At(x, y);
                sum += (c.red >> 8) + (c.green >> 8) + (c.blue >> 8);
            }
        return sum / 48;
    }

    // What plain and See Through frames share: the room's faces in its colour, the feature,
    // and the pane half blue, half the far wall behind it, in a dither of alternate pixels.
    void ExpectRoomFeatureAndPane() {
        EXPECT_EQ(At(30, 40, 35), kRoomGrey) << "far wall";
        EXPECT_EQ(At(-10, 20, 0), kRoomGrey) << "floor";
        EXPECT_EQ(At(0, 20, 40), kRoomGrey) << "ceiling";
        EXPECT_EQ(AtFeature(feature_), kFeatureRed);
        const auto x = static_cast<std::int32_t>(ScreenX(-18, 10));
        const auto y = static_cast<std::int32_t>(ScreenY(10, 20));
        EXPECT_EQ(CountIn(x - 4, y - 4, x + 4, y + 4, kPaneBlue), 32);
        EXPECT_EQ(CountIn(x - 4, y - 4, x + 4, y + 4, kRoomGrey), 32);
        EXPECT_NE(picture_.At(x, y), picture_.At(x + 1, y));
        EXPECT_NE(picture_.At(x, y), picture_.At(x, y + 1));
    }

    ShadingTables tables_;  // before the rooms, whose faces take their shade rows from it
    TestTexture checker_{"checker", kTextureSide, kTextureSide, CheckerTexel};
    K_ModelObject* roomA_ = nullptr;
    K_ModelObject* roomB_ = nullptr;
    K_ModelObject* pillar_ = nullptr;
    std::int32_t farWall_ = -1;
    K_SurfaceFeature* doorway_ = nullptr;
    K_SurfaceFeature* feature_ = nullptr;
    WalkPicture picture_;
    K_Camera* camera_ = nullptr;
};

TEST_P(WalkFramePixelsTest, PlainFacesShowTheirColoursAndTheDoorwayTheNextRoom) {
    Render(kWalkFillFaces | kWalkDrawOutlines | kSee, "plain");
    ExpectRoomFeatureAndPane();
    EXPECT_EQ(AtFeature(doorway_), kNextRoomGreen);
}

TEST_P(WalkFramePixelsTest, WithoutSeeThroughTheDoorwayShowsTheWall) {
    Render(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut, "see_through_off");
    ExpectRoomFeatureAndPane();
    EXPECT_EQ(AtFeature(doorway_), kRoomGrey);
}

// The far wall's texture coordinates run along x and z: texel centres lie on whole
// coordinates, the inner side shows the image mirrored across and its rows from the top.  The
// marked texel therefore covers coordinates u from -6.5 to -5.5 (texel 15 - (u mod 16)) and
// v from 5.5 to 6.5 (row 15 - v); its yellow block on the screen must match the projection of
// that square of the wall to a pixel on every side.
TEST_P(WalkFramePixelsTest, TexturedFacesPutEachTexelWhereItsCoordinatesProject) {
    Render(kWalkFillFaces | kWalkTextures | kSee, "textured");
    // The texture coordinates of the wall's corners give x and z as linear functions of u, v.
    K_WalkFace* wall = roomA_->GetFace(farWall_);
    const K_Array* points = wall->GetWorldPoints();
    const K_Array* coords = wall->GetTextureCoordsAlt(0);
    ASSERT_EQ(points->Count(), 4);
    ASSERT_EQ(coords->Count(), 4);
    // The corners with the smallest and the largest x + z lie diagonally apart.
    double x[2], z[2], u[2], v[2];
    const auto corner = [&](std::int32_t k, int slot) {
        FixedVector3 p;
        IntPoint t;
        points->Get(k, &p);
        coords->Get(k, &t);
        x[slot] = p.x / 65536.0;
        z[slot] = p.z / 65536.0;
        u[slot] = t.h / 65536.0;
        v[slot] = t.v / 65536.0;
    };
    std::int32_t lowest = 0, highest = 0;
    for (std::int32_t k = 0; k < 4; ++k) {
        FixedVector3 p, lo, hi;
        points->Get(k, &p);
        points->Get(lowest, &lo);
        points->Get(highest, &hi);
        if (p.x + p.z < lo.x + lo.z) lowest = k;
        if (p.x + p.z > hi.x + hi.z) highest = k;
    }
    corner(lowest, 0);
    corner(highest, 1);
    ASSERT_NE(u[0], u[1]);
    ASSERT_NE(v[0], v[1]);
    const auto xOf = [&](double uu) { return x[0] + (uu - u[0]) * (x[1] - x[0]) / (u[1] - u[0]); };
    const auto zOf = [&](double vv) { return z[0] + (vv - v[0]) * (z[1] - z[0]) / (v[1] - v[0]); };
    const double markU = kTextureSide - 1 - kMarkU - kTextureSide;  // 15 - (u mod 16) = 5
    const double markV = kTextureSide - 1 - kMarkV;                 // 15 - v = 9
    const double left = std::min(ScreenX(xOf(markU - 0.5), 40), ScreenX(xOf(markU + 0.5), 40));
    const double right = std::max(ScreenX(xOf(markU - 0.5), 40), ScreenX(xOf(markU + 0.5), 40));
    const double top = std::min(ScreenY(40, zOf(markV - 0.5)), ScreenY(40, zOf(markV + 0.5)));
    const double bottom = std::max(ScreenY(40, zOf(markV - 0.5)), ScreenY(40, zOf(markV + 0.5)));
    // The yellow pixels within the wall's rectangle (the marker shows on other faces too).
    std::int32_t box[4] = {kWidth, kHeight, -1, -1};
    for (auto py = static_cast<std::int32_t>(ScreenY(40, 40)); py < ScreenY(40, 0); ++py) {
        for (auto px = static_cast<std::int32_t>(ScreenX(-40, 40)); px < ScreenX(40, 40); ++px) {
            if (picture_.At(px, py) != kMarkerYellow) continue;
            box[0] = std::min(box[0], px);
            box[1] = std::min(box[1], py);
            box[2] = std::max(box[2], px + 1);
            box[3] = std::max(box[3], py + 1);
        }
    }
    EXPECT_NEAR(box[0], left, 1.0);
    EXPECT_NEAR(box[1], top, 1.0);
    EXPECT_NEAR(box[2], right, 1.0);
    EXPECT_NEAR(box[3], bottom, 1.0);
    // Around it the checker's blocks of 4 x 4 texels: texel (4, 9) of the same dark block,
    // (8, 9) of the light block beyond it and (5, 12) of the light block below.
    constexpr RgbColor kDark{0x6666, 0x3333, 0};
    constexpr RgbColor kLight{0x9999, 0x9999, 0x6666};
    EXPECT_EQ(At(xOf(markU + 1), 40, zOf(markV)), kDark);
    EXPECT_EQ(At(xOf(markU - 3), 40, zOf(markV)), kLight);
    EXPECT_EQ(At(xOf(markU), 40, zOf(markV - 3)), kLight);
    // The doorway still opens onto the next room.
    EXPECT_EQ(AtFeature(doorway_), kNextRoomGreen);
}

// A texture given to a face the view shows, as the walk view's drop gives it to the face's
// surface and a design view's command to the whole object, shows in the very next frame: the
// frame before has left the wall's clipped drawing behind, which must not be taken as it stands.
TEST_P(WalkFramePixelsTest, ATextureGivenToAShownFaceShowsInTheNextFrame) {
    constexpr RgbColor kDark{0x6666, 0x3333, 0};
    constexpr RgbColor kLight{0x9999, 0x9999, 0x6666};
    const auto checkered = [&](const RgbColor& c) {
        return c == kDark || c == kLight || c == kMarkerYellow;
    };
    const std::function<void(K_ModelObject*, K_Surface*, TextureRecord*)> givers[] = {
        [](K_ModelObject*, K_Surface* wall, TextureRecord* texture) {
            wall->SetTexture(texture, 1);
            if (texture) texture->RefreshUsers();
        },
        [](K_ModelObject* room, K_Surface*, TextureRecord* texture) {
            room->SetTexture(texture, 1);
        },
    };
    const std::uint32_t flags = kWalkFillFaces | kWalkTextures | kSee;
    K_Surface* wall = roomA_->GetSurface(farWall_);
    ASSERT_NE(wall, nullptr);
    for (std::size_t way = 0; way < std::size(givers); ++way) {
        SCOPED_TRACE(way);
        roomA_->SetTexture(nullptr, 1);
        Render(flags, "untextured");
        ASSERT_EQ(At(30, 40, 35), kRoomGrey);
        givers[way](roomA_, wall, checker_.record);
        picture_.Render(camera_, RgbColor{0xFFFF, 0xFFFF, 0xFFFF});
        EXPECT_TRUE(checkered(At(30, 40, 35)));
        EXPECT_TRUE(checkered(At(35, 40, 2)));
        givers[way](roomA_, wall, nullptr);
        picture_.Render(camera_, RgbColor{0xFFFF, 0xFFFF, 0xFFFF});
        EXPECT_EQ(At(30, 40, 35), kRoomGrey) << "the texture taken away";
    }
    roomA_->SetTexture(checker_.record, 1);
}

// The pillar's faces meet at 45 degrees: smooth shading averages the normals at their edges,
// so the light changes across a face, where flat lighting gives each face one level.
TEST_P(WalkFramePixelsTest, SmoothShadingVariesTheLightAcrossAFace) {
    // The pillar's face at x 24 (y from -2 to 2), turned toward the room's middle, inset a
    // little; the sun lights it, unlike the faces nearer the eye.
    const auto faceLeft = static_cast<std::int32_t>(ScreenX(24, 1.5));
    const auto faceRight = static_cast<std::int32_t>(ScreenX(24, -1.5)) - 4;
    const auto row = static_cast<std::int32_t>(ScreenY(0, 20));
    Render(kWalkFillFaces | kWalkLighting | kSee, "lit_flat");
    EXPECT_EQ(Brightness(faceLeft, row), Brightness(faceRight, row));
    pillar_->SetSmoothShading(1, 1);
    roomA_->SetSmoothShading(1, 1);
    World()->UpdateSurfaces();
    Render(kWalkFillFaces | kWalkLighting | kWalkSmoothShading | kSee, "smooth_shaded");
    EXPECT_GT(std::abs(Brightness(faceLeft, row) - Brightness(faceRight, row)), 8.0);
    EXPECT_EQ(AtFeature(doorway_).red, 0);  // the next room, lit green
    EXPECT_GT(AtFeature(doorway_).green, 0);
}

// The walk view renders every frame into the buffer that holds the frame before: turning beside
// room B, out in the world, the frames of the turn drawn one over another end in the picture
// that a fresh buffer gets, with the background's colour wherever no face is.
TEST_P(WalkFramePixelsTest, ATurnBesideARoomLeavesNoPixelOfAnEarlierFrame) {
    camera_->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kSee);
    camera_->SetPosition(120, 80, 20);
    camera_->SetAngles(0, 0, 40);
    picture_.Render(camera_, RgbColor{0xFFFF, 0xFFFF, 0xFFFF});
    for (std::int32_t yaw = 44; yaw <= 72; yaw += 4) {
        camera_->SetAngles(0, 0, yaw);
        camera_->RenderFrame(0, 0);
    }
    std::vector<RgbColor> turned;
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            turned.push_back(picture_.At(x, y));
    picture_.Render(camera_, kFeatureRed);
    std::int32_t earlier = 0;
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            earlier += turned[static_cast<std::size_t>(y * kWidth + x)] != picture_.At(x, y);
    EXPECT_EQ(earlier, 0);
    // Room B lies ahead, the background around it in the world root's colour: black, whatever
    // colour the world was given.
    EXPECT_EQ(picture_.At(kWidth / 2, kHeight / 2), kNextRoomGreen);
    EXPECT_GT(CountIn(0, 0, kWidth, kHeight, RgbColor{}), kWidth * kHeight / 2);
}

// The walk view's bitmap on a palette screen of the colour cube and on a true-colour screen.
INSTANTIATE_TEST_SUITE_P(Depths, WalkFramePixelsTest, ::testing::Values(8, 32),
                         [](const ::testing::TestParamInfo<int>& depth) {
                             return std::to_string(depth.param) + "bit";
                         });

}  // namespace
