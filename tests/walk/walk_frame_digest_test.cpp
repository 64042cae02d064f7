// Frames of the generated level, as the paint requests they make, pinned by a digest: every
// build (natively, and each Windows flavour under Wine) must draw the same polygons with the
// same colours, because the walk pipeline is integer arithmetic.  A change that moves a pixel
// of any polygon changes the digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "../model/model_test_support.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/hit_test.h"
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

// Small boxes of a unit's side and `height`, coloured by their number, with the opacity given.
void AddBox(K_ModelHolder* holder, std::int32_t k, double x, double y, double z, double height,
            std::uint16_t opacity) {
    const auto units = [](double value) { return static_cast<Fixed>(value * 65536.0); };
    K_ModelObject* box = holder->NewModelObject();
    box->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2 p : {FixedPoint2{0, 0}, FixedPoint2{0, units(1)},
                                FixedPoint2{units(1), units(1)}, FixedPoint2{units(1), 0}})
        outline->Append(&p);
    box->InitPrism(3, 1, outline, units(height), 0);
    outline->Destroy();
    box->SetPosition(units(x), units(y), units(z));
    const auto channel = [k](std::int32_t shift) {
        return static_cast<std::uint16_t>(0x4000 + ((k * 0x9E37) >> shift & 0xBFFF));
    };
    box->SetColour(RgbColor{channel(0), channel(3), channel(6)}, opacity, 1);
    holder->Model()->AddChild(box);
}

// Rows of 60 boxes of three heights, solid, half clear and clear.
void AddRowsOfBoxes(K_ModelHolder* holder) {
    for (std::int32_t k = 0; k < 60; ++k) {
        const std::uint16_t opacity = k % 5 == 0 ? 0xFFFF : (k % 5 == 1 ? 0x8000 : 0);
        AddBox(holder, k, k % 12 * 3 + k % 2, k / 12 * 3, k % 4, 1 + k % 3, opacity);
    }
}

constexpr std::uint32_t kSeeEverything =
    kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough;

std::vector<RgbColor> PicturePixels(const WalkPicture& picture) {
    std::vector<RgbColor> pixels;
    for (std::int32_t y = 0; y < picture.Height(); ++y)
        for (std::int32_t x = 0; x < picture.Width(); ++x)
            pixels.push_back(picture.At(x, y));
    return pixels;
}

std::size_t DistinctColours(const std::vector<RgbColor>& pixels) {
    std::set<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>> colours;
    for (const RgbColor& c : pixels)
        colours.insert({c.red, c.green, c.blue});
    return colours.size();
}

std::int32_t PixelsApart(const std::vector<RgbColor>& a, const std::vector<RgbColor>& b) {
    std::int32_t apart = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (!(a[k] == b[k])) ++apart;
    return apart;
}

// Rows of small boxes of three heights, solid, half clear and clear (each clear face shows the
// world behind it through its own outline), rendered whole through the rasteriser: every pixel
// of each view is pinned, so that a shortcut of the drawing behind clear faces that leaves out
// what it should not, or draws what it should not, changes a digest.
TEST(WalkFrameDigestTest, SeeThroughBoxesShowTheSamePixelsInEveryBuild) {
    constexpr std::int32_t kWide = 640;
    constexpr std::int32_t kHigh = 480;
    WalkPicture picture;
    ASSERT_EQ(picture.Start(kWide, kHigh), 0);
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    AddRowsOfBoxes(holder);
    K_Camera* camera = picture.NewSeeingCamera(holder);
    struct View {
        std::int16_t x, y, z;
        std::int32_t yaw, pitch;
        std::uint32_t extra;
        std::uint64_t digest;
    };
    const View views[] = {
        {40, 30, 25, 96, 248, 0, 0xc4b8e343e674093cull},
        {10, -12, 6, 224, 8, 0, 0x64f3db8f9b074e75ull},
        {-30, -30, 20, 192, 248, 0, 0xbdf88f1489eb457eull},
        {-5, -8, 3, 224, 248, 0, 0xf5edee679933a745ull},
        {40, 30, 25, 96, 248, kWalkBlendedTranslucency, 0x27ed664e0b965977ull},
    };
    for (const View& v : views) {
        camera->SetRenderFlags(kSeeEverything | v.extra);
        camera->SetPosition(v.x, v.y, v.z);
        camera->SetAngles(0, v.pitch, v.yaw);
        picture.Render(camera, RgbColor{0x3333, 0x3333, 0x6666});
        const std::uint64_t digest = picture.Digest();
        EXPECT_EQ(digest, v.digest) << std::hex << digest << std::dec << " from " << v.x << ","
                                    << v.y << "," << v.z << " yaw " << v.yaw;
    }
    camera->Dispose();
    holder->Dispose();
}

// A clear face of a box that a drawing of the world draws shows what that drawing drew before
// the box, kept under it, instead of drawing the world behind it again: a row of clear boxes seen
// end on, from in front or from inside its first box, draws a few trees a box, where drawing the
// world again behind each face drew twice as many for each box in front.  The pictures are those
// of drawing it all again, but for a few pixels along the clipped outlines, where the two round
// apart.  At both depths of the view's bitmap.
TEST(WalkFrameDigestTest, ClearFacesShowTheWorldBehindWithoutDrawingItAgain) {
    constexpr std::int32_t kRow = 12;
    enum Layout { kRowAhead, kRowAround, kRows };
    struct Scene {
        const char* name;
        Layout layout;
        std::int16_t x, y, z;
        std::int32_t yaw, pitch;
        std::uint32_t extra;
    };
    const Scene scenes[] = {
        {"row end on", kRowAhead, -5, 0, 0, 192, 0, 0},
        {"row end on, blended", kRowAhead, -5, 0, 0, 192, 0, kWalkBlendedTranslucency},
        {"row end on from inside its first box", kRowAround, 0, 0, 0, 192, 0, 0},
        {"rows from above", kRows, 40, 30, 25, 96, 248, 0},
        {"rows from within", kRows, 10, -12, 6, 224, 8, 0},
        {"rows from a corner", kRows, -5, -8, 3, 224, 248, 0},
        {"rows blended", kRows, 40, 30, 25, 96, 248, kWalkBlendedTranslucency},
    };
    for (const std::int32_t depth : {8, 32}) {
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(testing::Message() << scene.name << ", " << depth << "-bit");
            WalkPicture picture;
            ASSERT_EQ(picture.Start(640, 480, depth), 0);
            auto* holder = new K_ModelHolder;
            ASSERT_EQ(holder->Init(nullptr), 0);
            if (scene.layout != kRows) {
                const double start = scene.layout == kRowAround ? -0.5 : 0;
                for (std::int32_t k = 0; k < kRow; ++k)
                    AddBox(holder, k, start + 3.0 * k, -0.5, -0.5, 1, 0);
            } else {
                AddRowsOfBoxes(holder);
            }
            K_Camera* camera = picture.NewSeeingCamera(holder);
            camera->SetRenderFlags(kSeeEverything | scene.extra);
            camera->SetPosition(scene.x, scene.y, scene.z);
            camera->SetAngles(0, scene.pitch, scene.yaw);
            camera->AllowKeepingPixelsBehind(false);
            std::int64_t trees = camera->TreesDrawn();
            picture.Render(camera, RgbColor{0x3333, 0x3333, 0x6666});
            const std::int64_t treesAgain = camera->TreesDrawn() - trees;
            const std::vector<RgbColor> drawnAgain = PicturePixels(picture);
            camera->AllowKeepingPixelsBehind(true);
            trees = camera->TreesDrawn();
            picture.Render(camera, RgbColor{0x3333, 0x3333, 0x6666});
            const std::int64_t treesKept = camera->TreesDrawn() - trees;
            const std::vector<RgbColor> kept = PicturePixels(picture);
            EXPECT_GT(DistinctColours(kept), 3u);
            EXPECT_LE(PixelsApart(kept, drawnAgain), 40);
            if (scene.layout != kRows && !scene.extra) {
                EXPECT_LE(treesKept, 3 * kRow);
                EXPECT_GT(treesAgain, 1000) << treesAgain;
            } else {
                EXPECT_LE(treesKept, treesAgain);
            }
            camera->Dispose();
            holder->Dispose();
        }
    }
}

// A hit-test pass keeps the hit found so far under each clear box instead of drawing the world
// behind its faces again: a click or a hover over a row of clear boxes seen end on, from in front
// or from inside its first box, finds what drawing it all again finds, testing a few trees a box.
TEST(WalkFrameDigestTest, AHitThroughClearFacesFindsWhatDrawingTheWorldBehindAgainFinds) {
    constexpr std::int32_t kRow = 8;
    for (const double start : {0.0, -0.5}) {
        SCOPED_TRACE(start == 0 ? "from in front" : "from inside the first box");
        WalkPicture picture;
        ASSERT_EQ(picture.Start(640, 480), 0);
        auto* holder = new K_ModelHolder;
        ASSERT_EQ(holder->Init(nullptr), 0);
        for (std::int32_t k = 0; k < kRow; ++k)
            AddBox(holder, k, start + 3.0 * k, -0.5, -0.5, 1, 0);
        K_Camera* camera = picture.NewSeeingCamera(holder);
        camera->SetPosition(start == 0 ? -5 : 0, 0, 0);
        camera->SetAngles(0, 0, 192);
        picture.Render(camera, RgbColor{0x3333, 0x3333, 0x6666});
        const auto hitAt = [camera](std::int32_t h, std::int32_t v, bool keep,
                                    std::int64_t* trees) {
            camera->AllowKeepingPixelsBehind(keep);
            const std::int64_t before = camera->TreesDrawn();
            HitRecord hit;
            RunHitTestPass(
                [camera] {
                    camera->RenderFrame(0, 0);
                    return 0;
                },
                h, v, &hit);
            *trees = camera->TreesDrawn() - before;
            return hit;
        };
        std::int32_t boxesHit = 0;
        std::int32_t apart = 0;
        for (std::int32_t v = 200; v <= 280; v += 20) {
            for (std::int32_t h = 280; h <= 360; h += 20) {
                std::int64_t treesAgain = 0;
                std::int64_t treesKept = 0;
                const HitRecord again = hitAt(h, v, false, &treesAgain);
                const HitRecord kept = hitAt(h, v, true, &treesKept);
                boxesHit += kept.object && !kept.object->IsWorld();
                apart += again.object != kept.object || again.polygon != kept.polygon ||
                         again.side != kept.side;
                EXPECT_LE(treesKept, 3 * kRow);
                EXPECT_LE(treesKept, treesAgain);
            }
        }
        EXPECT_GT(boxesHit, 3);
        EXPECT_EQ(apart, 0);
        std::int64_t treesAgain = 0;
        std::int64_t treesKept = 0;
        hitAt(320, 240, false, &treesAgain);
        hitAt(320, 240, true, &treesKept);
        EXPECT_GT(treesAgain, 10 * treesKept);
        camera->Dispose();
        holder->Dispose();
    }
}

}  // namespace
