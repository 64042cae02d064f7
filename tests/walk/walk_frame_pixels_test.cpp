// Whole walk frames of a small hand-built world rasterised headless at 640 x 480 into an 8-bit
// buffer, written as PNG files beside the test (walk_frames/*.png) and held by what must be seen
// in them: the room's colour, a texel of a known texture coordinate on its pixel, the next room
// through the doorway (and not without "See Through"), the feature, the translucent pane and the
// gradient of smooth shading.  The digest test holds the builds to one another; this one holds
// the frames to the world.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "draw/clip_region.h"
#include "draw/color_cube.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "model/light.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "raster/raster.h"
#include "walk/camera.h"
#include "walk/model_holder.h"

namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// Colours of the colour cube, so that a flat fill shows them exactly.
constexpr RgbColor kRoomGrey{0xCCCC, 0xCCCC, 0xCCCC};
constexpr RgbColor kNextRoomGreen{0, 0xFFFF, 0};
constexpr RgbColor kBackground{0x3333, 0x3333, 0x6666};
constexpr RgbColor kPaneBlue{0, 0, 0xFFFF};
constexpr RgbColor kFeatureRed{0xFFFF, 0, 0};
constexpr RgbColor kMarkerYellow{0xFFFF, 0xFFFF, 0};
// The marked texel of the 16 x 16 texture fitted to each face.
constexpr int kMarkU = 5;
constexpr int kMarkV = 9;

std::uint8_t CheckerTexel(int u, int v) {
    if (u == kMarkU && v == kMarkV)
        return static_cast<std::uint8_t>(NearestCubeIndex(kMarkerYellow));
    const bool dark = ((u / 4) + (v / 4)) % 2 != 0;
    return static_cast<std::uint8_t>(
        NearestCubeIndex(dark ? RgbColor{0x6666, 0x3333, 0} : RgbColor{0x9999, 0x9999, 0x6666}));
}

// The world (background kBackground): room A, 80 x 80 x 40 around the origin, grey, with the
// checker fitted to its faces; room B, the same size beyond A's far wall (y = 40), green, its
// wall linked with A's; a clear doorway in A's far wall from x 10 to 25 and z 0 to 30; a red
// feature on A's left wall; and a blue pane of half opacity inside A at y 10.
class WalkFramePixelsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(InitClipScratch(), 0);
        ASSERT_EQ(StartRaster(), 0);
        World()->SetColour(kBackground, 0xFFFF, 1);
        checker_.record->settings.tileH = checker_.record->settings.tileV = 0;
        checker_.record->settings.tileMode = 0;
        checker_.record->settings.surfaceShading = 0;  // texels at full light
        roomA_ = NewBox(40, 0, 40);
        roomA_->SetColour(kRoomGrey, 0xFFFF, 1);
        roomA_->SetTexture(checker_.record, 1);
        World()->AddChild(roomA_);
        roomB_ = NewBox(40, 0, 40, {0, Units(80), 0});
        roomB_->SetColour(kNextRoomGreen, 0xFFFF, 1);
        World()->AddChild(roomB_);
        const std::int32_t farWall = FaceAt(roomA_, 1, Units(40));
        const std::int32_t nearWallOfB = FaceAt(roomB_, 1, Units(40));
        ASSERT_GE(farWall, 0);
        ASSERT_GE(nearWallOfB, 0);
        roomA_->ConnectSurfaces(farWall, roomB_, nearWallOfB);
        doorway_ = AddFeature(roomA_->GetSurface(farWall), {{10, 0}, {10, 30}, {25, 30}, {25, 0}},
                              RgbColor{}, 0);
        const std::int32_t leftWall = FaceAt(roomA_, 0, Units(-40));
        ASSERT_GE(leftWall, 0);
        AddFeature(roomA_->GetSurface(leftWall), {{15, 10}, {15, 25}, {35, 25}, {35, 10}},
                   kFeatureRed, 0xFFFF);
        K_ModelObject* pane = NewObject();
        K_Array* outline = MakeOutline({{-35, 10}, {-35, 11}, {-15, 11}, {-15, 10}});
        pane->InitPrism(3, 1, outline, Units(35), Units(5));
        outline->Destroy();
        pane->SetColour(kPaneBlue, 0x8000, 1);
        roomA_->AddChild(pane);
        K_LightList* lights = NewLightList();
        auto* ambient = new K_Light;
        ambient->Init();
        ambient->ClearDirection();
        ambient->SetGrey(0x4000);
        lights->Add(ambient);
        auto* sun = new K_Light;
        sun->Init();
        sun->SetDirection(-100, 120, -200);
        sun->SetIntensity(200);
        lights->Add(sun);
        World()->SetLights(lights);

        buffer_ = NewMemoryOffscreen();
        ASSERT_EQ(buffer_->Init(IntRect{0, 0, kWidth, kHeight}, 8), 0);
        buffer_->BecomeDrawTarget();
        gSharedOffscreen = buffer_;
        gDeviceCentre = IntPoint{kWidth / 2, kHeight / 2};
        flash_ = SetFlashGraphicsFlag(1);
        BuildShadingLevels();
        camera_ = new K_Camera;
        camera_->Init(holder_);
        camera_->SetViewportSize(kWidth / 2, kHeight / 2);
        camera_->SetLens(15, 35);
        camera_->SetDrawingRect(IntRect{0, 0, kWidth, kHeight});
        camera_->SetPosition(0, -30, 20);
        camera_->SetAngles(0, 0, 0);
    }
    void TearDown() override {
        camera_->Dispose();
        gShadingLevels = nullptr;
        SetFlashGraphicsFlag(flash_);
        gSharedOffscreen = nullptr;
        gDeviceCentre = IntPoint{0, 0};
        gRasterTarget = RasterTargetDescription{};
        buffer_->Dispose();
        StopRaster();
        roomA_->SetTexture(nullptr, 1);
        ShutdownClipScratch();
        SceneTest::TearDown();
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
                                        const RgbColor& colour, std::uint16_t opacity) {
        auto* feature = new K_SurfaceFeature;
        feature->Init();
        K_Array* points = MakeOutline(corners);
        feature->InitFromPoints(points, 0, 0);
        points->Destroy();
        surface->AddFeature(feature, 0);
        feature->StoreColour(colour, opacity);
        return feature;
    }

    // Level s of 32 darkens every cube colour by (31 - s) / 31 to its nearest cube entry.
    void BuildShadingLevels() {
        maps_.assign(kShadingLevelCount, std::vector<std::uint8_t>(kShadingMapEntries));
        levels_.assign(kShadingLevelCount, ShadingLevel{});
        for (std::int32_t s = 0; s < kShadingLevelCount; ++s) {
            for (std::int32_t k = 0; k < kShadingMapEntries; ++k) {
                RgbColor c;
                GetAppColorEntry(&c, k);
                for (std::uint16_t* channel : {&c.red, &c.green, &c.blue})
                    *channel = static_cast<std::uint16_t>(*channel * (31 - s) / 31);
                maps_[s][k] = static_cast<std::uint8_t>(NearestCubeIndex(c));
            }
            for (const std::uint8_t*& map : levels_[s].byteMaps[3])
                map = maps_[s].data();
        }
        gShadingLevels = levels_.data();
    }

    // Renders a frame with `flags` and writes it as walk_frames/<name>.png.
    void Render(std::uint32_t flags, const char* name) {
        for (std::int32_t y = 0; y < kHeight; ++y)
            std::fill_n(buffer_->GetRowTable()[y], kWidth, std::uint8_t{0xFF});
        camera_->SetRenderFlags(flags);
        holder_->BumpChangeStamp();
        ASSERT_EQ(camera_->RenderFrame(0, 0), 0);
        std::filesystem::create_directories("walk_frames");
        WritePng(std::string("walk_frames/") + name + ".png");
    }
    // The buffer's colours as an RGB PNG file.
    void WritePng(const std::string& path) const {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(file);
            FAIL() << "cannot write " << path;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(kWidth * 3);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const RgbColor c = buffer_->GetPixel(x, y);
                row[3 * x] = static_cast<png_byte>(c.red >> 8);
                row[3 * x + 1] = static_cast<png_byte>(c.green >> 8);
                row[3 * x + 2] = static_cast<png_byte>(c.blue >> 8);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }

    // The pixel where a world point projects (the eye at (0, -30, 20) looking along +y).
    IntPoint Project(double x, double y, double z) const {
        const double scale = camera_->ProjectionScale();
        const double depth = y + 30;
        return {static_cast<std::int32_t>(std::floor(kWidth / 2 + scale * x / depth)),
                static_cast<std::int32_t>(std::floor(kHeight / 2 - scale * (z - 20) / depth))};
    }
    RgbColor At(const IntPoint& p) const { return buffer_->GetPixel(p.h, p.v); }
    RgbColor At(double x, double y, double z) const { return At(Project(x, y, z)); }

    TestTexture checker_{"checker", 16, 16, CheckerTexel};
    K_ModelObject* roomA_ = nullptr;
    K_ModelObject* roomB_ = nullptr;
    K_SurfaceFeature* doorway_ = nullptr;
    K_MemoryOffscreen* buffer_ = nullptr;
    K_Camera* camera_ = nullptr;
    std::int32_t flash_ = 0;
    std::vector<std::vector<std::uint8_t>> maps_;
    std::vector<ShadingLevel> levels_;
};

constexpr std::uint32_t kSee = kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough;

TEST_F(WalkFramePixelsTest, Plain) {
    Render(kWalkFillFaces | kWalkDrawOutlines | kSee, "plain");
}

TEST_F(WalkFramePixelsTest, Textured) {
    Render(kWalkFillFaces | kWalkDrawOutlines | kWalkTextures | kSee, "textured");
}

TEST_F(WalkFramePixelsTest, SmoothShaded) {
    roomA_->SetSmoothShading(1, 1);
    roomB_->SetSmoothShading(1, 1);
    Render(kWalkFillFaces | kWalkLighting | kWalkSmoothShading | kSee, "smooth_shaded");
}

TEST_F(WalkFramePixelsTest, SeeThroughOff) {
    Render(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut, "see_through_off");
}

}  // namespace
