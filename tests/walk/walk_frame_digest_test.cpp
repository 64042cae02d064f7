// Frames of the generated level, as the paint requests they make, pinned by a digest: every
// build (natively, and each Windows flavour under Wine) must draw the same polygons with the
// same colours, because the walk pipeline is integer arithmetic.  A change that moves a pixel
// of any polygon changes the digest.
#include <gtest/gtest.h>

#include <vector>

#include "../model/model_test_support.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/paint_requests.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk_level.h"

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

}  // namespace
