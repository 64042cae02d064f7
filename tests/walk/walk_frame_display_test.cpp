// Whole walk frames painted into a real DIB section under Wine: from inside a closed room with
// "Fill" every pixel is the colour of a face or of an edge, and never the white the buffer
// started with.
#include <windows.h>

#include <gtest/gtest.h>

#include "../model/model_test_support.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "raster/raster.h"
#include "walk/camera.h"
#include "walk/model_holder.h"

namespace {

class WalkFrameDisplayTest : public SceneTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(InitDrawingLayer(GetModuleHandleA(nullptr)), 0);
        ASSERT_EQ(BuildScreenDeviceList(), 0);
    }
    static void TearDownTestSuite() {
        DisposeScreenDeviceList();
        ShutdownDrawingLayer();
    }
};

TEST_F(WalkFrameDisplayTest, AClosedRoomFillsEveryPixel) {
    constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
    const RgbColor red{0xFFFF, 0, 0};
    K_ModelObject* room = NewBox(40, 0, 40);
    room->SetColour(red, 0xFFFF, 1);
    World()->AddChild(room);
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
        camera->Init(holder_);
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
    StopRaster();
    ShutdownClipScratch();
}

}  // namespace
