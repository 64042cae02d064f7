// The 8-bit fills: coverage, spans, stipple, outlines, lines, shading, and a slow per-pixel
// reference written from the coverage rule that the fills must match byte for byte.
#include "raster/fill8.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/memory.h"
#include "draw/clip_region.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "math/fixed.h"
#include "raster/dither_tables.h"
#include "raster/raster.h"
#include "raster_test_support.h"

namespace {

constexpr std::int32_t kWidth = 64, kHeight = 48;
constexpr std::uint8_t kBackground = 0xEE;

std::uint32_t gRed[256], gGreen[256], gBlue[256];

// A colour whose fill word holds `a` in every byte, ORed with `b` in bytes 0 and 2 (a dither word
// alternating a | b and a).
RgbColor Colour(std::uint8_t a, std::uint8_t b = 0) {
    return RgbColor{static_cast<std::uint16_t>(a << 8), static_cast<std::uint16_t>(b << 8), 0};
}

// Shading maps: level k of position j (byte map index) gives 4k + j for every shade index.
struct Shading {
    std::uint8_t maps[kShadingLevelCount][4][256];
    ShadingLevel levels[kShadingLevelCount];
    Shading() {
        for (int k = 0; k < kShadingLevelCount; ++k)
            for (int j = 0; j < 4; ++j) {
                for (int s = 0; s < 256; ++s)
                    maps[k][j][s] = static_cast<std::uint8_t>(4 * k + j);
                levels[k].byteMaps[3][j] = maps[k][j];
            }
    }
};

List Points(const std::vector<IntPoint>& points) {
    return ListOf(points);
}

List Values(const std::vector<std::int32_t>& values) {
    return ListOf(values);
}

class Fill8Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitClipScratch(), 0);
        ASSERT_EQ(StartRaster(), 0);
        for (std::uint32_t i = 0; i < 256; ++i) {
            gRed[i] = i * 0x01010101u;
            gGreen[i] = i * 0x00010001u;
            gBlue[i] = 0;
        }
        gTargetRedTable = gRed;
        gTargetGreenTable = gGreen;
        gTargetBlueTable = gBlue;
        gShadingLevels = shading_.levels;
        target_ = NewMemoryOffscreen();
        ASSERT_EQ(target_->Init(IntRect{0, 0, kWidth, kHeight}, 8), 0);
        target_->SetGlobalBounds(IntRect{8, 8, 56, 40});
        target_->BecomeDrawTarget();
        Clear();
    }
    void TearDown() override {
        target_->Dispose();
        gRasterTarget = RasterTargetDescription{};
        ClearTargetComponentTables();
        gShadingLevels = nullptr;
        StopRaster();
        ShutdownClipScratch();
    }

    void Clear() {
        for (int y = 0; y < kHeight; ++y)
            std::fill_n(target_->GetRowTable()[y], kWidth, kBackground);
    }
    std::uint8_t At(int x, int y) const { return target_->GetRowTable()[y][x]; }
    std::vector<std::uint8_t> Pixels() const {
        std::vector<std::uint8_t> all;
        for (int y = 0; y < kHeight; ++y)
            all.insert(all.end(), target_->GetRowTable()[y], target_->GetRowTable()[y] + kWidth);
        return all;
    }
    int Written() const {
        int n = 0;
        for (std::uint8_t p : Pixels())
            n += p != kBackground;
        return n;
    }
    // A rasteriser-mode region of the rectangle, a quarter pixel inside its sides.
    K_ClipRegion* RectRegion(int l, int t, int r, int b) { return NewBoundsRegion({l, t, r, b}); }

    Shading shading_;
    K_MemoryOffscreen* target_ = nullptr;
};

// ---- the reference -------------------------------------------------------------------------

// The pixel of the row pair at x on row y (words lie in memory low byte first).
std::uint8_t PairPixel(const std::uint32_t pair[2], int x, int y) {
    return static_cast<std::uint8_t>(pair[y & 1] >> (8 * (x & 3)));
}

// The port fill's pixels for integer points, clipped to the clip rectangle.
void ReferencePortFill(std::vector<std::uint8_t>* pixels, const std::vector<IntPoint>& points,
                       const IntRect& clip, const std::uint32_t pair[2], bool stipple) {
    ReferencePortCoverage(points, clip, [&](int x, int y) {
        if (!stipple || ((x + y) & 1) == 0) (*pixels)[y * kWidth + x] = PairPixel(pair, x, y);
    });
}

void ReferenceRegionFill(std::vector<std::uint8_t>* pixels, const std::vector<IntPoint>& p,
                         const std::uint32_t pair[2], bool stipple) {
    ReferenceRegionCoverage(p, kWidth, kHeight, [&](int x, int y) {
        if (!stipple || ((x + y) & 1) == 0) (*pixels)[y * kWidth + x] = PairPixel(pair, x, y);
    });
}

// The shaded fill per pixel: level = (intensity + threshold) >> 16 through the map of the
// pixel's row and address parity.
void ReferenceShadedFill(std::vector<std::uint8_t>* pixels, const std::vector<IntPoint>& p,
                         const std::vector<std::int32_t>& values, const Shading& shading,
                         std::uint8_t* const* rows) {
    ReferenceShadedCoverage(p, values, kWidth, kHeight, [&](int x, int y, std::uint32_t i) {
        const auto address = reinterpret_cast<std::uintptr_t>(rows[y] + x);
        int level = static_cast<std::int32_t>(i + gDitherRows16[(y >> 1) & 7][address & 15]) >> 16;
        level = std::min(level, 31);
        const int map = (y & 1) * 2 + static_cast<int>(address & 1);
        (*pixels)[y * kWidth + x] = shading.maps[level][map][0];
    });
}

}  // namespace

TEST_F(Fill8Test, CoverageOrientationAndResults) {
    const RgbColor fill = Colour(7);
    // Clockwise on the screen fills; the same triangle the other way round draws nothing.
    EXPECT_EQ(RasterFillFlatInPort8(target_, Points({{10, 10}, {30, 10}, {10, 30}}).get(), &fill,
                                    nullptr, kPaintFill, 0),
              1);
    EXPECT_EQ(Written(), 210);  // rows 10..29, xr = 30 - (row - 10) rounded, half-open
    EXPECT_EQ(At(10, 10), 7);
    EXPECT_EQ(At(29, 10), 7);
    EXPECT_EQ(At(30, 10), kBackground);
    Clear();
    EXPECT_EQ(RasterFillFlatInPort8(target_, Points({{10, 10}, {10, 30}, {30, 10}}).get(), &fill,
                                    nullptr, kPaintFill, 0),
              1);
    EXPECT_EQ(Written(), 0);
    // All points on one row: 0, even with the frame flag, and nothing drawn.
    EXPECT_EQ(RasterFillFlatInPort8(target_, Points({{10, 10}, {20, 10}, {30, 10}}).get(), &fill,
                                    &fill, kPaintFill | kPaintFrame, 0),
              0);
    EXPECT_EQ(Written(), 0);
    // Wholly outside the clip rectangle: 0.  Neither fill nor frame: 0.  Frame of two points: 1.
    EXPECT_EQ(RasterFillFlatInPort8(target_, Points({{0, 0}, {8, 0}, {8, 5}}).get(), &fill, nullptr,
                                    kPaintFill, 0),
              0);
    EXPECT_EQ(RasterFillFlatInPort8(target_, Points({{10, 10}, {30, 10}, {10, 30}}).get(), &fill,
                                    nullptr, 0, 0),
              0);
    EXPECT_EQ(RasterFillFlatInPort8(target_, Points({{10, 10}, {30, 10}}).get(), &fill, &fill,
                                    kPaintFrame, 0),
              1);
    EXPECT_EQ(Written(), 0);
    // Slot 4 returns 0 although it fills.
    auto intensities = Values({0x10000, 0x10000, 0x10000});
    EXPECT_EQ(RasterFillShadedInPort8(target_, Points({{10, 10}, {30, 10}, {10, 30}}).get(),
                                      intensities.get(), 0, nullptr, kPaintFill, 0),
              0);
    EXPECT_GT(Written(), 0);
}

TEST_F(Fill8Test, SpansWriteWholeWordsThroughMasks) {
    std::uint8_t words[12];
    const std::uint32_t pair[2] = {0x44332211u, 0x22114433u};
    struct Case {
        int position, y, count;
        bool stipple;
        std::uint8_t expected[12];
    };
    const Case cases[] = {
        // One pixel inside a word writes one byte.
        {2, 0, 1, false, {0, 0, 0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Ending exactly on a word boundary leaves the next word alone.
        {1, 0, 3, false, {0, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Across three words, odd row: the row word rotated by 16 bits.
        {3, 1, 6, false, {0, 0, 0, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0, 0, 0}},
        // Stippled on row 0: pixels with x + y even, from pixel 1 of the word.
        {1, 0, 6, true, {0, 0, 0x33, 0, 0x11, 0, 0x33, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::fill_n(words, 12, 0);
        if (c.stipple)
            FillSpanStippled8(words, c.position, c.y, c.count, pair);
        else
            FillSpan8(words, c.position, c.y, c.count, pair);
        EXPECT_EQ(std::vector<std::uint8_t>(words, words + 12),
                  std::vector<std::uint8_t>(c.expected, c.expected + 12))
            << c.position << " " << c.count;
    }
    // A stippled polygon writes (0, 0) and leaves (1, 0).
    target_->SetGlobalBounds(IntRect{0, 0, kWidth, kHeight});
    const RgbColor fill = Colour(9);
    RasterFillFlatInPort8(target_, Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).get(), &fill, nullptr,
                          kPaintFill, 1);
    EXPECT_EQ(At(0, 0), 9);
    EXPECT_EQ(At(1, 0), kBackground);
    EXPECT_EQ(At(1, 1), 9);
}

TEST_F(Fill8Test, LinesAndOutlines) {
    target_->SetGlobalBounds(IntRect{0, 0, kWidth, kHeight});
    const RgbColor frame = Colour(4, 1);  // dither word bytes 5, 4, 5, 4: index byte 2 = 5
    DrawLineInPort8(target_, 5, 5, 5, 9, &frame);
    EXPECT_EQ(Written(), 4);
    for (int y = 5; y < 9; ++y)
        EXPECT_EQ(At(5, y), 5);
    Clear();
    // A port line from x -10 starts a quarter pixel inside the left side: column 0 is drawn.
    DrawLineInPort8(target_, -10, 20, 10, 20, &frame);
    EXPECT_EQ(At(0, 20), 5);
    EXPECT_EQ(At(9, 20), 5);
    EXPECT_EQ(At(10, 20), kBackground);
    Clear();

    // A region fill's outline skips the edges the region's sides made.
    K_ClipRegion* region = RectRegion(0, 0, 20, 40);
    const RgbColor fill = Colour(1);
    EXPECT_EQ(
        RasterFillFlatInRegion8(target_, Points({{10, 10}, {30, 10}, {30, 30}, {10, 30}}).get(),
                                &fill, &frame, region, kPaintFill | kPaintFrame, 0),
        1);
    int framed = 0;
    for (int y = 11; y < 30; ++y)
        framed += At(19, y) == 5;
    EXPECT_EQ(framed, 0);      // nothing along the region's right side, below the top edge
    EXPECT_EQ(At(10, 20), 5);  // the polygon's own left side
    region->Dispose();
}

TEST_F(Fill8Test, ShadedLevelsClampAndDither) {
    K_ClipRegion* region = RectRegion(0, 0, kWidth, kHeight);
    auto points = Points({{0, 0}, {16, 0}, {16, 4}, {0, 4}});
    // 40.0 is drawn as level 31 (clamped in place to exactly 31.0), -3.0 as level 0.
    auto bright = Values({40 << 16, 40 << 16, 40 << 16, 40 << 16});
    RasterFillShadedInRegion8(target_, points.get(), bright.get(), 0, nullptr, region, kPaintFill,
                              0);
    std::int32_t clamped = 0;
    bright->Get(0, &clamped);
    EXPECT_EQ(clamped, 0x1F0000);
    EXPECT_EQ(At(0, 0) / 4, 31);
    EXPECT_EQ(At(5, 3) / 4, 31);
    auto dark = Values({-3 << 16, -3 << 16, -3 << 16, -3 << 16});
    RasterFillShadedInRegion8(target_, points.get(), dark.get(), 0, nullptr, region, kPaintFill, 0);
    EXPECT_EQ(At(0, 0) / 4, 0);
    EXPECT_EQ(At(5, 3) / 4, 0);
    // Position maps: even row even x is map 0, even row odd x map 1, odd row even x map 2.
    EXPECT_EQ(At(0, 0) % 4, 0);
    EXPECT_EQ(At(1, 0) % 4, 1);
    EXPECT_EQ(At(0, 1) % 4, 2);
    region->Dispose();
}

TEST_F(Fill8Test, RandomPolygonsMatchTheReference) {
    std::mt19937 random(26);
    const IntRect clip{8, 8, 56, 40};
    K_ClipRegion* region = RectRegion(4, 6, 60, 44);
    for (int round = 0; round < 10000; ++round) {
        const std::vector<IntPoint> polygon =
            RandomConvex(random, -8, 73, round % 3 == 0 ? 60 : 20, 8, 0.75);
        auto points = Points(polygon);
        const int kind = round % 4;
        const bool stipple = round % 7 == 0;
        const RgbColor fill = Colour(static_cast<std::uint8_t>(round), 1);
        std::uint32_t pair[2];
        pair[0] = ColorToDitherWord(target_, fill);
        pair[1] = (pair[0] << 16) | (pair[0] >> 16);
        Clear();
        std::vector<std::uint8_t> expected = Pixels();
        if (kind == 0) {
            RasterFillFlatInPort8(target_, points.get(), &fill, nullptr, kPaintFill | kPaintDither,
                                  stipple);
            ReferencePortFill(&expected, polygon, clip, pair, stipple);
        } else {
            const IntPoint* clipped = nullptr;
            std::int32_t count = 0;
            if (region->ClipPolygon(polygon.data(), static_cast<std::int32_t>(polygon.size()),
                                    &clipped, nullptr, &count, 0) != 0)
                continue;
            const std::vector<IntPoint> cp(clipped, clipped + count);
            if (kind == 3) {
                std::vector<std::int32_t> values;
                for (const IntPoint& p : polygon)
                    values.push_back(static_cast<std::int32_t>((p.h * 7 + p.v * 3) & 0xFFFF) << 5);
                auto list = Values(values);
                const std::int32_t* clippedValues = nullptr;
                region->ClipPolygonWithValues(polygon.data(),
                                              static_cast<std::int32_t>(polygon.size()), &clipped,
                                              &count, values.data(), &clippedValues, 0);
                const std::vector<std::int32_t> cv(clippedValues, clippedValues + count);
                RasterFillShadedInRegion8(target_, points.get(), list.get(), 0, nullptr, region,
                                          kPaintFill, 0);
                ReferenceShadedFill(&expected, cp, cv, shading_, target_->GetRowTable());
            } else {
                RasterFillFlatInRegion8(target_, points.get(), &fill, nullptr, region,
                                        kPaintFill | kPaintDither, stipple);
                ReferenceRegionFill(&expected, cp, pair, stipple);
            }
        }
        ASSERT_EQ(Pixels(), expected) << "round " << round << " kind " << kind;
    }
    region->Dispose();
}

TEST_F(Fill8Test, FaultsStayInsideTheTargetAndFailQuietly) {
    const RgbColor fill = Colour(5);
    // A region made for a far larger buffer: nothing is written outside this one.
    K_ClipRegion* large = RectRegion(-500, -500, 500, 500);
    EXPECT_EQ(RasterFillFlatInRegion8(
                  target_, Points({{-100, -100}, {300, -100}, {300, 300}, {-100, 300}}).get(),
                  &fill, &fill, large, kPaintFill | kPaintFrame, 0),
              1);
    EXPECT_EQ(Written(), kWidth * kHeight);
    Clear();
    // An edge from x -20000 to 20000: the port slope takes its numerator in 64 bits.
    target_->SetGlobalBounds(IntRect{0, 0, kWidth, kHeight});
    const std::vector<IntPoint> wide{{-20000, 0}, {20000, 40}, {-20000, 40}};
    RasterFillFlatInPort8(target_, Points(wide).get(), &fill, nullptr, kPaintFill, 0);
    std::vector<std::uint8_t> expected(kWidth * kHeight, kBackground);
    const std::uint32_t pair[2] = {0x05050505u, 0x05050505u};
    ReferencePortFill(&expected, wide, IntRect{0, 0, kWidth, kHeight}, pair, false);
    EXPECT_EQ(Pixels(), expected);
    EXPECT_GT(Written(), 0);
    Clear();
    // Clip work arrays that cannot grow: nothing is drawn.
    std::vector<IntPoint> many;
    for (int k = 0; k < 100; ++k) {
        const double a = k * 6.283185307179586 / 100;
        many.push_back(IntPoint{32 + static_cast<int>(20 * std::cos(a)),
                                24 + static_cast<int>(20 * std::sin(a))});
    }
    auto manyPoints = Points(many);
    SetAllocationFailureAfter(0);
    RasterFillFlatInRegion8(target_, manyPoints.get(), &fill, nullptr, large, kPaintFill, 0);
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(Written(), 0);
    large->Dispose();
}
