// The rasteriser on real DIB sections under Wine: the same pictures drawn into an 8-bit
// K_Offscreen and into a memory buffer, the DIB section read back with GetDIBits, are equal.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "drawing_layer_suite.h"
#include "raster/fill8.h"
#include "raster/raster.h"
#include "raster/textured_fill.h"
#include "raster_target_support.h"
#include "raster_test_support.h"

namespace {

// Draws one set of pictures twice, into a DIB section and into ordinary memory, and compares the
// bytes. DrawPictures calls the 8-bit routines by name, while DrawThroughProcSet calls through
// gRasterProcs and so follows whichever format is installed. Both tests supply shading tables
// through gShadingLevels and start every buffer at 0x11, so untouched bytes agree and drawn ones
// can be counted. The raster module has to be started first, and the global pointers are cleared
// before the tables behind them go away.
constexpr std::int32_t kSize = 96;

// Draws the pictures into the current draw target `target`: flat, stippled, dithered and
// framed polygons in a region and in the clip rectangle, a shaded polygon, lines and both
// textured fills.
void DrawPictures(K_Offscreen* target, K_Offscreen* image, const ShadingLevel* level) {
    const RgbColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, grey{0x8000, 0x8000, 0x8000};
    // The bounds leave a two-pixel margin inside the buffer, and the first triangle starts at
    // (-20, -10), so clipping at the edges is compared as well.
    target->SetGlobalBounds(IntRect{2, 2, kSize - 2, kSize - 2});
    RasterFillFlatInPort8(target, ListOf<IntPoint>({{-20, -10}, {60, 4}, {30, 50}}).get(), &red,
                          &blue, kPaintFill | kPaintFrame, 0);
    RasterFillFlatInPort8(target, ListOf<IntPoint>({{40, 40}, {90, 45}, {70, 94}}).get(), &grey,
                          nullptr, kPaintFill | kPaintDither, 1);
    K_ClipRegion* region = NewBoundsRegion(IntRect{10, 30, 80, 80});
    // All three corners lie outside the region, at x = 0, y = 20 and x = 95, so each of them is
    // cut off.
    RasterFillFlatInRegion8(target, ListOf<IntPoint>({{0, 60}, {50, 20}, {95, 90}}).get(), &blue,
                            &red, region, kPaintFill | kPaintFrame | kPaintDither, 0);
    List intensities = ListOf<std::int32_t>({0, 20 << 16, 31 << 16, 8 << 16});
    RasterFillShadedInRegion8(target,
                              ListOf<IntPoint>({{12, 64}, {60, 58}, {66, 92}, {8, 90}}).get(),
                              intensities.get(), 7, nullptr, region, kPaintFill, 0);
    // Both ends lie outside the 2 to 94 bounds, so this line is clipped at each; the next one is
    // steep and lies wholly inside.
    DrawLineInPort8(target, 0, 0, 95, 40, &blue);
    DrawLineInPort8(target, 50, 90, 52, 3, &red);
    TextureDrawSettings settings;
    settings.levels = level;
    settings.image = image;
    std::vector<ProjectedVertex> vertices(4);
    const std::uint32_t depths[4] = {0x30000, 0x30000, 0x10000, 0x10000};
    for (int k = 0; k < 4; ++k)
        vertices[k].reciprocal = static_cast<std::int32_t>(depths[k]);
    // Texture coordinates are 16.16: 64 << 16 is 64 texels, the full side of the image.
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

// Draws flat, stippled, dithered, framed and shaded polygons and lines through the installed
// procedure set into the current draw target.
void DrawThroughProcSet(K_Offscreen* target) {
    const RgbColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, grey{0x8000, 0x8000, 0x8000},
        olive{0x8000, 0x8000, 0x2000};
    target->SetGlobalBounds(IntRect{2, 2, kSize - 2, kSize - 2});
    gRasterProcs.flatInPort(target, ListOf<IntPoint>({{-20, -10}, {60, 4}, {30, 50}}).get(), &red,
                            &blue, kPaintFill | kPaintFrame, 0);
    gRasterProcs.flatInPort(target, ListOf<IntPoint>({{40, 40}, {90, 45}, {70, 94}}).get(), &grey,
                            nullptr, kPaintFill | kPaintDither, 1);
    gRasterProcs.flatInPort(target, ListOf<IntPoint>({{3, 50}, {35, 60}, {5, 90}}).get(), &olive,
                            nullptr, kPaintFill | kPaintDither, 0);
    K_ClipRegion* region = NewBoundsRegion(IntRect{10, 30, 80, 80});
    gRasterProcs.flatInRegion(target, ListOf<IntPoint>({{0, 60}, {50, 20}, {95, 90}}).get(), &blue,
                              &red, region, kPaintFill | kPaintFrame | kPaintDither, 0);
    List intensities = ListOf<std::int32_t>({0, 20 << 16, 31 << 16, 8 << 16});
    gRasterProcs.shadedInRegion(target,
                                ListOf<IntPoint>({{12, 64}, {60, 58}, {66, 92}, {8, 90}}).get(),
                                intensities.get(), 7, nullptr, region, kPaintFill, 0);
    gRasterProcs.shadedInRegion(target,
                                ListOf<IntPoint>({{50, 31}, {79, 40}, {70, 70}, {45, 60}}).get(),
                                intensities.get(), 9, nullptr, region, kPaintFill, 1);
    // The polygon runs out and back along one line, so it has no area and only its frame shows.
    // kPaintFill is absent, which is why the fill colour can be null.
    gRasterProcs.flatInPort(target, ListOf<IntPoint>({{0, 0}, {95, 40}, {0, 0}}).get(), nullptr,
                            &olive, kPaintFrame, 0);
    region->Dispose();
}

// The DIB section read back with GetDIBits in its own format equals the memory target byte for
// byte, and the pictures covered a third of it.
void ExpectDibEquals(HBITMAP dib, const MemoryTarget& memory, int bits) {
    DIBSECTION section{};
    // For a DIB section GetObject fills the whole DIBSECTION and returns its size; a plain bitmap
    // yields only a BITMAP, so this also checks the kind of handle. A failed ASSERT leaves only
    // this helper, and the calling test goes on to its clean-up.
    ASSERT_EQ(GetObjectA(dib, sizeof section, &section), static_cast<int>(sizeof section));
    // GetDIBits can write a colour table behind the header, while BITMAPINFO has room for a single
    // entry; this leaves space for 256.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header = section.dsBmih;
    const int height = std::abs(section.dsBmih.biHeight);
    // A negative height asks for rows from the top down, the order in which the memory target's
    // bytes are compared.
    info.header.biHeight = -height;
    if (info.header.biCompression == BI_BITFIELDS)
        std::memcpy(info.colours, section.dsBitfields, sizeof section.dsBitfields);
    const std::vector<std::uint8_t> expected = memory.Bytes();
    std::vector<std::uint8_t> read(expected.size());
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, dib, 0, height, read.data(),
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(lines, height);
    // Whole rows are compared, padding included, so the memory target must have the same row
    // length as the DIB.
    ASSERT_EQ(static_cast<int>(read.size()), section.dsBm.bmWidthBytes * height);
    int drawn = 0;
    for (std::size_t k = 0; k < read.size(); ++k) {
        ASSERT_EQ(read[k], expected[k]) << bits << " bits, byte " << k;
        drawn += read[k] != 0x11;
    }
    // Two blank buffers would be equal as well, so over a third of the bytes must have changed: at
    // 32 bits, more than 96 * 96 * 4 / 3 = 12,288.
    EXPECT_GT(drawn, kSize * kSize * bits / 8 / 3) << bits << " bits";
}

class RasterOnDibs : public DrawingLayerSuite {};

}  // namespace

TEST_F(RasterOnDibs, PicturesInADibSectionEqualThoseInMemory) {
    ASSERT_EQ(StartRaster(), 0);
    std::uint8_t maps[4][256];
    // Neighbouring maps differ by 3 at each index, so taking the wrong one changes the pixel. The
    // sum wraps: maps[2][255] is 261 & 255 = 5.
    for (int t = 0; t < 256; ++t)
        for (int j = 0; j < 4; ++j)
            maps[j][t] = static_cast<std::uint8_t>((t + 3 * j) & 0xFF);
    std::vector<ShadingLevel> levels(kShadingLevelCount);
    // Level k starts at map k & 3 and rotates from there: level 5 gets maps 1, 2, 3, 0. Slot 3 of
    // byteMaps serves this 8-bit test; the 4-bit case below fills slot 2.
    for (int k = 0; k < kShadingLevelCount; ++k)
        for (int j = 0; j < 4; ++j)
            levels[k].byteMaps[3][j] = maps[(j + k) & 3];
    gShadingLevels = levels.data();
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    ASSERT_EQ(image->Init(IntRect{0, 0, 64, 64}, 8), 0);
    // Each texel records its position modulo 16, u in the low half and v in the high half, so (17,
    // 2) holds 0x21. Neighbouring texels differ, which makes a sample shifted in one buffer
    // visible.
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u)
            image->GetRowTable()[v][u] = static_cast<std::uint8_t>((u & 15) | (v & 15) << 4);

    K_Offscreen* dib = NewOffscreen();
    ASSERT_EQ(dib->Init(IntRect{0, 0, kSize, kSize}, 8, nullptr), 0);
    K_MemoryOffscreen* memory = nullptr;
    // Init was asked for 8 bits, but the depth obtained can differ and is checked here. GTEST_SKIP
    // returns from the test, so the clean-up has to come first.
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
    // GDI may hold calls back in a batch; flushing completes them before the DIB section is read.
    GdiFlush();
    memory->BecomeDrawTarget();
    // Both pointers still belong to the DIB, which therefore has to outlive the second drawing.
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
    // There is no row padding to allow for: DIB rows are rounded up to 4 bytes and 96 is a
    // multiple of 4, so pixel (x, y) is at y * kSize + x.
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

    // Drops the borrowed tables before the disposals, so that memory no longer refers to what the
    // DIB holds.
    memory->inverseCache_ = memory->deviceTable_ = nullptr;
    gRasterTarget = RasterTargetDescription{};
    gShadingLevels = nullptr;
    memory->Dispose();
    dib->Dispose();
    image->Dispose();
    StopRaster();
}

TEST_F(RasterOnDibs, EveryFormatsDibSectionEqualsItsMemoryTarget) {
    ASSERT_EQ(StartRaster(), 0);
    std::uint8_t maps4[kShadingLevelCount][256];
    std::uint16_t map16[kShadingLevelCount][256];
    std::uint32_t map32[kShadingLevelCount][256];
    std::vector<ShadingLevel> levels(kShadingLevelCount);
    for (int k = 0; k < kShadingLevelCount; ++k) {
        for (int t = 0; t < 256; ++t) {
            // The same value goes into both halves of the byte, so one entry serves a pixel in
            // either half: level 3, texel 4 gives 0x77.
            maps4[k][t] = static_cast<std::uint8_t>(((k + t) & 15) * 0x11);
            map16[k][t] = static_cast<std::uint16_t>(k * 0x0421 + t);
            map32[k][t] = static_cast<std::uint32_t>(k * 0x070503 + t);
        }
        // The mask wraps the last levels round to the first tables: k + j = 32 takes maps4[0].
        for (int j = 0; j < 4; ++j)
            levels[k].byteMaps[2][j] = maps4[(k + j) & 31];
        levels[k].map16 = map16[k];
        levels[k].map24 = levels[k].map32 = map32[k];
    }
    gShadingLevels = levels.data();
    // A 4-bit buffer is packed on palette screens; others take the screen's direct format.
    int formats = 0;
    for (int depth : {4, 32}) {
        K_Offscreen* dib = NewOffscreen();
        ASSERT_EQ(dib->Init(IntRect{0, 0, kSize, kSize}, depth, nullptr), 0);
        const PixelMapDescription map = dib->PixelMap();
        const int bits = map.planes * map.bitsPerPixel;
        // The depth obtained may differ from the one asked for. Planar and 8-bit results are
        // passed over, as only packed 4-bit and formats of 16 bits or more are compared.
        if (map.planes != 1 || (bits != 4 && bits < 16)) {
            dib->Dispose();
            continue;
        }
        ++formats;
        SCOPED_TRACE(bits);
        dib->BeginDrawing();
        for (int y = 0; y < map.height; ++y)
            std::memset(dib->GetRowTable()[y], 0x11, map.rowBytes);
        DrawThroughProcSet(dib);
        GdiFlush();
        // The same pictures in memory, with the DIB's colour tables still current.
        MemoryTarget memory(FormatCase{"memory", 1, bits}, map.width, map.height, 0x11);
        ASSERT_TRUE(memory.Install());
        // The dib argument is the same, but the installed memory target now receives the pixels.
        // EndDrawing waits until both drawings are done, so they use the same colour tables.
        DrawThroughProcSet(dib);
        dib->EndDrawing();

        ExpectDibEquals(static_cast<HBITMAP>(dib->DibSection()), memory, bits);
        EXPECT_TRUE(memory.GuardsIntact());
        if (bits == 32) {
            // Nothing makes 24-bit buffers on these screens: a DIB section of its own, drawn
            // with the same colour words.
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = map.width;
            info.bmiHeader.biHeight = -map.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            void* pixels = nullptr;
            HBITMAP dib24 = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
            ASSERT_TRUE(dib24 && pixels);
            const FormatCase format24{"24", 1, 24};
            // Over wraps pixels that the DIB section owns and is given no fill value, so the
            // memset below supplies the 0x11 background. DeleteObject comes only after the
            // comparison, since it releases those pixels.
            MemoryTarget section = MemoryTarget::Over(format24, map.width, map.height,
                                                      static_cast<std::uint8_t*>(pixels));
            MemoryTarget memory24(format24, map.width, map.height, 0x11);
            std::memset(pixels, 0x11, memory24.Bytes().size());
            dib->BeginDrawing();
            for (MemoryTarget* target : {&section, &memory24}) {
                ASSERT_TRUE(target->Install());
                DrawThroughProcSet(dib);
            }
            dib->EndDrawing();
            GdiFlush();
            ExpectDibEquals(dib24, memory24, 24);
            DeleteObject(dib24);
        }
        // The last installed MemoryTarget does not outlive this pass, so its description is
        // dropped here.
        gRasterTarget = RasterTargetDescription{};
        dib->Dispose();
    }
    // Without this the test could pass with both depths skipped and nothing compared.
    EXPECT_GT(formats, 0);
    gShadingLevels = nullptr;
    StopRaster();
}
