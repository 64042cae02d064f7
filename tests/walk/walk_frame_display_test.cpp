// Whole walk frames painted into a real DIB section under Wine: from inside a closed room with
// "Fill" every pixel is the colour of a face or of an edge, and never the white the buffer
// started with; a row of clear boxes seen end on shows, through the pixels kept under each box,
// what drawing the world behind each face again shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../model/model_test_support.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "drawing_layer_suite.h"
#include "raster/raster.h"
#include "walk/camera.h"
#include "walk/model_holder.h"

namespace {

using WalkFrameDisplayTest = DrawingLayerSuite;

TEST_F(WalkFrameDisplayTest, AClosedRoomFillsEveryPixel) {
    constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
    const RgbColor red{0xFFFF, 0, 0};
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    K_ModelObject* room = holder->NewModelObject();
    room->Init(holder);
    K_Array* square = MakeSquare(40);
    room->InitPrism(3, 1, square, Units(40), 0);
    square->Destroy();
    room->SetColour(red, 0xFFFF, 1);
    holder->Model()->AddChild(room);
    ASSERT_EQ(InitClipScratch(), 0);
    ASSERT_EQ(StartRaster(), 0);
    K_Offscreen* buffer = NewOffscreen();
    ASSERT_EQ(buffer->Init(IntRect{0, 0, 320, 240}, -1, &kWhite), 0);
    for (const std::int32_t flash : {1, 0}) {
        SCOPED_TRACE(flash ? "rasteriser" : "device");
        const std::int32_t before = SetFlashGraphicsFlag(flash);
        buffer->BeginDrawing();
        buffer->BecomeDrawTarget();
        gSharedOffscreen = buffer;
        gDeviceCentre = IntPoint{160, 120};
        auto* camera = new K_Camera;
        camera->Init(holder);
        camera->SetViewportSize(160, 120);
        camera->SetLens(15, 35);
        camera->SetDrawingRect(IntRect{0, 0, 320, 240});
        camera->SetPosition(0, 0, 20);
        camera->SetAngles(0, 250, 30);
        camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut);
        EXPECT_EQ(camera->RenderFrame(0, 0), 0);
        buffer->EndDrawing();
        GdiFlush();
        std::int32_t white = 0;
        std::int32_t reddish = 0;
        for (std::int32_t y = 0; y < 240; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                const RgbColor c = buffer->GetPixel(x, y);
                white += c == kWhite;
                reddish += c.red > 0x8000 && c.green < 0x4000 && c.blue < 0x4000;
            }
        }
        EXPECT_EQ(white, 0);
        EXPECT_GT(reddish, 320 * 240 / 2);
        camera->Dispose();
        gSharedOffscreen = nullptr;
        gDeviceCentre = IntPoint{0, 0};
        SetFlashGraphicsFlag(before);
        // White again for the next pass.
        for (std::int32_t y = 0; y < 240; ++y)
            for (std::int32_t x = 0; x < 320; ++x)
                buffer->SetPixel(x, y, kWhite);
    }
    buffer->Dispose();
    holder->Dispose();
    StopRaster();
    ShutdownClipScratch();
}

// The boxes' clear faces show the pixels kept under each box in the DIB section's own rows (at
// the screen's depth: the depth passes run it at 16 and 8 bits too), drawing each box once.
TEST_F(WalkFrameDisplayTest, ARowOfClearBoxesShowsWhatDrawingTheWorldBehindAgainShows) {
    constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
    constexpr std::int32_t kBoxes = 4;
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    for (std::int32_t k = 0; k < kBoxes; ++k) {
        K_ObjectNode* box = NewRectBox(holder, 3.0 * k, -0.5, 3.0 * k + 1, 0.5, -0.5, 0.5);
        const auto channel = [k](std::int32_t shift) {
            return static_cast<std::uint16_t>(0x4000 + ((k * 0x9E37) >> shift & 0xBFFF));
        };
        box->SetColour(RgbColor{channel(0), channel(3), channel(6)}, 0, 1);
        holder->Model()->AddChild(box);
    }
    ASSERT_EQ(InitClipScratch(), 0);
    ASSERT_EQ(StartRaster(), 0);
    K_Offscreen* buffer = NewOffscreen();
    ASSERT_EQ(buffer->Init(IntRect{0, 0, 320, 240}, -1, &kWhite), 0);
    const std::int32_t before = SetFlashGraphicsFlag(1);
    auto* camera = new K_Camera;
    camera->Init(holder);
    camera->SetViewportSize(160, 120);
    camera->SetLens(15, 35);
    camera->SetDrawingRect(IntRect{0, 0, 320, 240});
    camera->SetPosition(-5, 0, 0);
    camera->SetAngles(0, 0, 192);
    camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut |
                           kWalkSeeThrough);
    const auto frame = [&](bool keep, std::int64_t* trees) {
        buffer->BeginDrawing();
        buffer->BecomeDrawTarget();
        gSharedOffscreen = buffer;
        gDeviceCentre = IntPoint{160, 120};
        camera->AllowKeepingPixelsBehind(keep);
        const std::int64_t start = camera->TreesDrawn();
        EXPECT_EQ(camera->RenderFrame(0, 0), 0);
        *trees = camera->TreesDrawn() - start;
        buffer->EndDrawing();
        GdiFlush();
        std::vector<RgbColor> pixels;
        for (std::int32_t y = 0; y < 240; ++y)
            for (std::int32_t x = 0; x < 320; ++x)
                pixels.push_back(buffer->GetPixel(x, y));
        gSharedOffscreen = nullptr;
        gDeviceCentre = IntPoint{0, 0};
        return pixels;
    };
    std::int64_t treesAgain = 0;
    std::int64_t treesKept = 0;
    const std::vector<RgbColor> drawnAgain = frame(false, &treesAgain);
    const std::vector<RgbColor> kept = frame(true, &treesKept);
    std::int32_t apart = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        apart += !(kept[k] == drawnAgain[k]);
        const RgbColor& c = kept[k];
        colours.insert((std::uint32_t{c.red} >> 8) << 16 | (std::uint32_t{c.green} >> 8) << 8 |
                       std::uint32_t{c.blue} >> 8);
    }
    EXPECT_EQ(colours.count(0xFFFFFF), 0u);  // every pixel drawn
    EXPECT_GT(colours.size(), 4u);           // the boxes' outlines, in their own colours
    EXPECT_LE(apart, 20);
    EXPECT_LE(treesKept, kBoxes + 1);
    EXPECT_GT(treesAgain, 2 * kBoxes);
    camera->Dispose();
    SetFlashGraphicsFlag(before);
    buffer->Dispose();
    holder->Dispose();
    StopRaster();
    ShutdownClipScratch();
}

}  // namespace
