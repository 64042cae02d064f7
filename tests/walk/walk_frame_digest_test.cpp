// Frames of the generated level, as the paint requests they make, pinned by a digest: every
// build (natively, and each Windows flavour under Wine) must draw the same polygons with the
// same colours, because the walk pipeline is integer arithmetic.  A change that moves a pixel
// of any polygon changes the digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../model/model_test_support.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/paint_requests.h"
#include "model/model_object.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk_level.h"
#include "walk_picture.h"

namespace {

TEST(WalkFrameDigestTest, TheGeneratedLevelDrawsTheSamePolygonsInEveryBuild) {
    ASSERT_EQ(InitClipScratch(), 0);
    std::vector<PaintRequest> requests;
    gPaintRequests = &requests;
    gDeviceCentre = IntPoint{160, 120};
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    const WalkLevelSize size = BuildWalkLevel(holder, 28, 6);
    EXPECT_GT(size.faces, 600);
    auto* camera = new K_Camera;
    camera->Init(holder);
    camera->SetViewportSize(160, 120);
    camera->SetLens(15, 35);
    camera->SetDrawingRect(IntRect{0, 0, 320, 240});
    struct View {
        std::int16_t x, y, z, yaw, pitch;
        std::uint32_t flags;
    };
    const std::uint32_t see = kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough;
    const View views[] = {
        {-100, -100, 50, 224, 0, kWalkDrawOutlines},
        {-100, -100, 50, 224, 0, kWalkFillFaces | kWalkDrawOutlines | kWalkLighting | see},
        {300, 300, 60, 40, 250, kWalkFillFaces | kWalkMonochrome | see},
        {500, 120, 30, 128, 10, kWalkFillFaces | kWalkBlendedTranslucency | see},
        {0, 0, 50, 0, 0, kWalkFillFaces | kWalkDrawOutlines | kWalkBlackOutlines},
    };
    Digest digest;
    std::size_t polygons = 0;
    for (const View& v : views) {
        camera->SetPosition(v.x, v.y, v.z);
        camera->SetAngles(0, v.pitch, v.yaw);
        camera->SetRenderFlags(v.flags);
        requests.clear();
        EXPECT_EQ(camera->RenderFrame(0, 0), 0);
        polygons += requests.size();
        for (const PaintRequest& r : requests) {
            digest.Add(r.flags);
            digest.Add(r.fillPattern);
            digest.Add(r.forward);
            for (const RgbColor& c : {r.fill, r.frame}) {
                digest.Add(c.red);
                digest.Add(c.green);
                digest.Add(c.blue);
            }
            for (const IntPoint& p : r.points) {
                digest.Add(p.h);
                digest.Add(p.v);
            }
        }
    }
    EXPECT_GT(polygons, 100u);
    EXPECT_EQ(digest.value, 0x12dc873ff215deb3ull)
        << std::hex << digest.value << std::dec << " over " << polygons << " polygons";
    camera->Dispose();
    holder->Dispose();
    gDeviceCentre = IntPoint{0, 0};
    gPaintRequests = nullptr;
    ShutdownClipScratch();
}

// Rows of small boxes of three heights, solid, half clear and clear (each clear face shows the
// world behind it through its own outline, nested many deep), rendered whole through the
// rasteriser: every pixel of each view is pinned, so that a shortcut of the nested drawing that
// leaves out what it should not, or draws what it should not, changes a digest.
TEST(WalkFrameDigestTest, SeeThroughBoxesShowTheSamePixelsInEveryBuild) {
    constexpr std::int32_t kWide = 640;
    constexpr std::int32_t kHigh = 480;
    WalkPicture picture;
    ASSERT_EQ(picture.Start(kWide, kHigh), 0);
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    const auto units = [](double value) { return static_cast<Fixed>(value * 65536.0); };
    for (std::int32_t k = 0; k < 60; ++k) {
        K_ModelObject* box = holder->NewModelObject();
        box->Init(holder);
        K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
        for (const FixedPoint2 p : {FixedPoint2{0, 0}, FixedPoint2{0, units(1)},
                                    FixedPoint2{units(1), units(1)}, FixedPoint2{units(1), 0}})
            outline->Append(&p);
        box->InitPrism(3, 1, outline, units(1 + k % 3), 0);
        outline->Destroy();
        box->SetPosition(units(k % 12 * 3 + k % 2), units(k / 12 * 3), units(k % 4));
        const auto channel = [k](std::int32_t shift) {
            return static_cast<std::uint16_t>(0x4000 + ((k * 0x9E37) >> shift & 0xBFFF));
        };
        const std::uint16_t opacity = k % 5 == 0 ? 0xFFFF : (k % 5 == 1 ? 0x8000 : 0);
        box->SetColour(RgbColor{channel(0), channel(3), channel(6)}, opacity, 1);
        holder->Model()->AddChild(box);
    }
    auto* camera = new K_Camera;
    camera->Init(holder);
    picture.FitCamera(camera);
    camera->SetLens(15, 35);
    struct View {
        std::int16_t x, y, z;
        std::int32_t yaw, pitch;
        std::uint32_t extra;
        std::uint64_t digest;
    };
    const View views[] = {
        {40, 30, 25, 96, 248, 0, 0x44d043cf71d02222ull},
        {10, -12, 6, 224, 8, 0, 0x7b07396644262574ull},
        {-30, -30, 20, 192, 248, 0, 0x2dead125e3ed4b81ull},
        {-5, -8, 3, 224, 248, 0, 0x3179f0c3956d9bbdull},
        {40, 30, 25, 96, 248, kWalkBlendedTranslucency, 0xe7ab74e20ba6acc3ull},
    };
    for (const View& v : views) {
        camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut |
                               kWalkSeeThrough | v.extra);
        camera->SetPosition(v.x, v.y, v.z);
        camera->SetAngles(0, v.pitch, v.yaw);
        picture.Render(camera, RgbColor{0x3333, 0x3333, 0x6666});
        std::uint64_t digest = 0xCBF29CE484222325ull;
        for (std::int32_t y = 0; y < kHigh; ++y) {
            for (std::int32_t x = 0; x < kWide; ++x) {
                const RgbColor c = picture.At(x, y);
                for (const std::uint16_t channel : {c.red, c.green, c.blue})
                    digest = (digest ^ channel) * 0x100000001B3ull;
            }
        }
        EXPECT_EQ(digest, v.digest) << std::hex << digest << std::dec << " from " << v.x << ","
                                    << v.y << "," << v.z << " yaw " << v.yaw;
    }
    camera->Dispose();
    holder->Dispose();
}

}  // namespace
