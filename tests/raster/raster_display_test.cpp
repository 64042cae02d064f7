// The rasteriser on real DIB sections under Wine: the same pictures drawn into an 8-bit
// K_Offscreen and into a memory buffer, the DIB section read back with GetDIBits, are equal.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "raster/fill8.h"
#include "raster/raster.h"
#include "raster/textured_fill.h"
#include "raster_test_support.h"

namespace {

constexpr std::int32_t kSize = 96;

// Draws the pictures into the current draw target `target`: flat, stippled, dithered and
// framed polygons in a region and in the clip rectangle, a shaded polygon, lines and both
// textured fills.
void DrawPictures(K_Offscreen* target, K_Offscreen* image, const ShadingLevel* level) {
    const RgbColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, grey{0x8000, 0x8000, 0x8000};
    target->SetGlobalBounds(IntRect{2, 2, kSize - 2, kSize - 2});
    RasterFillFlatInPort8(target, ListOf<IntPoint>({{-20, -10}, {60, 4}, {30, 50}}).get(), &red,
                          &blue, kPaintFill | kPaintFrame, 0);
    RasterFillFlatInPort8(target, ListOf<IntPoint>({{40, 40}, {90, 45}, {70, 94}}).get(), &grey,
                          nullptr, kPaintFill | kPaintDither, 1);
    K_ClipRegion* region = NewBoundsRegion(IntRect{10, 30, 80, 80});
    RasterFillFlatInRegion8(target, ListOf<IntPoint>({{0, 60}, {50, 20}, {95, 90}}).get(), &blue,
                            &red, region, kPaintFill | kPaintFrame | kPaintDither, 0);
    List intensities = ListOf<std::int32_t>({0, 20 << 16, 31 << 16, 8 << 16});
    RasterFillShadedInRegion8(target,
                              ListOf<IntPoint>({{12, 64}, {60, 58}, {66, 92}, {8, 90}}).get(),
                              intensities.get(), 7, nullptr, region, kPaintFill, 0);
    DrawLineInPort8(target, 0, 0, 95, 40, &blue);
    DrawLineInPort8(target, 50, 90, 52, 3, &red);
    TextureDrawSettings settings;
    settings.levels = level;
    settings.image = image;
    std::vector<ProjectedVertex> vertices(4);
    const std::uint32_t depths[4] = {0x30000, 0x30000, 0x10000, 0x10000};
    for (int k = 0; k < 4; ++k)
        vertices[k].reciprocal = static_cast<std::int32_t>(depths[k]);
    List uv = ListOf<IntPoint>({{0, 0}, {64 << 16, 0}, {64 << 16, 64 << 16}, {0, 64 << 16}});
    FillTexturedPolygon(target, uv.get(),
                        ListOf<IntPoint>({{20, 10}, {76, 10}, {92, 70}, {4, 70}}).get(),
                        ListOf(vertices).get(), region, settings);
    settings.flipU = 1;
    List clippedUv = ListOf<IntPoint>({{0, 0}, {32 << 16, 0}, {32 << 16, 32 << 16}, {0, 32 << 16}});
    FillTexturedPolygonClipped(settings, target, clippedUv.get(),
                               ListOf<IntPoint>({{60, 60}, {94, 66}, {90, 94}, {62, 90}}).get(),
                               nullptr);
    region->Dispose();
}

class RasterOnDibs : public ::testing::Test {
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

}  // namespace

TEST_F(RasterOnDibs, PicturesInADibSectionEqualThoseInMemory) {
    ASSERT_EQ(StartRaster(), 0);
    std::uint8_t maps[4][256];
    for (int t = 0; t < 256; ++t)
        for (int j = 0; j < 4; ++j)
            maps[j][t] = static_cast<std::uint8_t>((t + 3 * j) & 0xFF);
    std::vector<ShadingLevel> levels(kShadingLevelCount);
    for (int k = 0; k < kShadingLevelCount; ++k)
        for (int j = 0; j < 4; ++j)
            levels[k].byteMaps[3][j] = maps[(j + k) & 3];
    gShadingLevels = levels.data();
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    ASSERT_EQ(image->Init(IntRect{0, 0, 64, 64}, 8), 0);
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u)
            image->GetRowTable()[v][u] = static_cast<std::uint8_t>((u & 15) | (v & 15) << 4);

    K_Offscreen* dib = NewOffscreen();
    ASSERT_EQ(dib->Init(IntRect{0, 0, kSize, kSize}, 8, nullptr), 0);
    K_MemoryOffscreen* memory = nullptr;
    if (dib->PixelMap().bitsPerPixel != 8) {
        dib->Dispose();
        image->Dispose();
        gShadingLevels = nullptr;
        StopRaster();
        GTEST_SKIP() << "direct-colour screen: 8-bit buffers are made only on palette screens "
                        "(the 8-bit depth pass runs this test)";
    }
    memory = NewMemoryOffscreen();
    ASSERT_EQ(memory->Init(IntRect{0, 0, kSize, kSize}, 8), 0);
    // Both buffers fill from the same colour tables (the memory buffer borrows the DIB's).
    dib->BeginDrawing();
    dib->BecomeDrawTarget();
    for (int y = 0; y < kSize; ++y) {
        std::memset(dib->GetRowTable()[y], 0x11, kSize);
        std::memset(memory->GetRowTable()[y], 0x11, kSize);
    }
    DrawPictures(dib, image, &levels[0]);
    dib->EndDrawing();
    GdiFlush();
    memory->BecomeDrawTarget();
    memory->inverseCache_ = dib->inverseCache_;
    memory->deviceTable_ = dib->deviceTable_;
    DrawPictures(memory, image, &levels[0]);

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = kSize;
    info.header.biHeight = -kSize;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    std::vector<std::uint8_t> read(kSize * kSize);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, static_cast<HBITMAP>(dib->DibSection()), 0, kSize,
                                read.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(lines, kSize);
    int drawn = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            ASSERT_EQ(read[y * kSize + x], memory->GetRowTable()[y][x]) << x << ", " << y;
            drawn += read[y * kSize + x] != 0x11;
        }
    EXPECT_GT(drawn, kSize * kSize / 3);

    memory->inverseCache_ = memory->deviceTable_ = nullptr;
    gRasterTarget = RasterTargetDescription{};
    gShadingLevels = nullptr;
    memory->Dispose();
    dib->Dispose();
    image->Dispose();
    StopRaster();
}
