// The fills of the 4-bit, 16-, 24- and 32-bit formats: each format's layout, row words, stipple
// phase and thresholds, and random polygons against a slow reference that writes each covered
// pixel by the format's own rule on the coverage the 8-bit fills are checked against.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "draw/clip_region.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "raster/dither_tables.h"
#include "raster/raster.h"
#include "raster_target_support.h"
#include "raster_test_support.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr std::uint8_t kShade = 3;

std::uint32_t gWords[256], gZero[256];

// Shading maps whose entries tell their level apart: the 4-bit maps hold (k + 5j) & 15 in both
// nibbles (j the map's position), the direct-colour maps the level in their second byte.
struct Shading {
    std::uint8_t maps4[kShadingLevelCount][4][256];
    std::uint16_t map16[kShadingLevelCount][256];
    std::uint32_t map24[kShadingLevelCount][256];
    std::uint32_t map32[kShadingLevelCount][256];
    ShadingLevel levels[kShadingLevelCount];
    Shading() {
        for (int k = 0; k < kShadingLevelCount; ++k) {
            for (int s = 0; s < 256; ++s) {
                for (int j = 0; j < 4; ++j)
                    maps4[k][j][s] = static_cast<std::uint8_t>(((k + 5 * j) & 15) * 0x11);
                map16[k][s] = static_cast<std::uint16_t>(0x8000 | k << 8 | s);
                map24[k][s] = 0xEE005A00u | static_cast<std::uint32_t>(k) << 16 | s;
                map32[k][s] = 0xC0000000u | static_cast<std::uint32_t>(k) << 16 | s;
            }
            for (int j = 0; j < 4; ++j)
                levels[k].byteMaps[2][j] = maps4[k][j];
            levels[k].map16 = map16[k];
            levels[k].map24 = map24[k];
            levels[k].map32 = map32[k];
        }
    }
};

// Pixel i of a fill word, pixel 0 in the top nibble.
std::uint32_t WordPixel(std::uint32_t word, int i) {
    return (word >> (28 - 4 * i)) & 15;
}

// What a flat fill of `word` writes at (x, y), and whether a stippled one writes there.
std::uint32_t FlatPixel(const FormatCase& f, std::uint32_t word, int x, int y) {
    switch (f.bits) {
        case 1:
            return WordPixel(word, (x & 3) + 4 * (y & 1));
        case 4:
            return WordPixel(word, ((x + 2) & 3) + 4 * (y & 1));
        case 16:
            return (word >> (16 * (x & 1))) & 0xFFFF;
        case 24:
            return word & 0xFFFFFF;
        default:
            return word;
    }
}
bool FlatStippleWrites(const FormatCase& f, int x, int y) {
    return ((x + y) & 1) == (f.bits <= 4 ? 1 : 0);
}

// The threshold of (x, y): the 16-entry rows for the 4-bit formats and stippled spans, else
// entry e of the window from matrix row y & 7, entries 8..15 from the next row (row 0 after
// row 7); the 24-bit format's entry is its byte address 3x mod 16.
std::uint32_t Threshold(const FormatCase& f, int x, int y, bool stipple) {
    const int e = (f.bits == 24 ? 3 * x : x) & 15;
    if (f.bits <= 4 || stipple) return gDitherRows16[(y >> 1) & 7][e];
    return gDitherMatrix8[((y & 7) + e / 8) & 7][e & 7];
}

std::uint32_t ShadedPixel(const FormatCase& f, const Shading& s, int level, int x, int y,
                          bool stipple) {
    switch (f.bits) {
        case 16:
            return s.map16[level][kShade];
        case 24:
            return s.map24[level][kShade] & 0xFFFFFF;
        case 32:
            return s.map32[level][kShade];
        default:
            return s.maps4[level][((y & 1) || stipple ? 2 : 0) + (x & 1)][kShade] & 15;
    }
}

class FillFormatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitClipScratch(), 0);
        ASSERT_EQ(StartRaster(), 0);
        gTargetRedTable = gWords;
        gTargetGreenTable = gZero;
        gTargetBlueTable = gZero;
        gShadingLevels = shading_.levels;
        offscreen_ = NewMemoryOffscreen();
        ASSERT_EQ(offscreen_->Init(IntRect{0, 0, kWidth, kHeight}, 8), 0);
        offscreen_->SetGlobalBounds(IntRect{0, 0, kWidth, kHeight});
    }
    void TearDown() override {
        offscreen_->Dispose();
        gRasterTarget = RasterTargetDescription{};
        ClearTargetComponentTables();
        gShadingLevels = nullptr;
        StopRaster();
        ShutdownClipScratch();
    }

    // A colour whose fill word (dither and solid alike here) is `word`.
    RgbColor WordColour(std::uint32_t word) {
        next_ = next_ % 255 + 1;
        gWords[next_] = word;
        return RgbColor{static_cast<std::uint16_t>(next_ << 8), 0, 0};
    }

    // The port fill of the rectangle [l, r) x [t, b).
    void FillRect(int l, int t, int r, int b, std::uint32_t word, int stipple = 0) {
        const RgbColor colour = WordColour(word);
        gRasterProcs.flatInPort(offscreen_,
                                ListOf<IntPoint>({{l, t}, {r, t}, {r, b}, {l, b}}).get(), &colour,
                                nullptr, kPaintFill, stipple);
    }
    // The shaded fill of the rectangle at one intensity.
    void ShadeRect(int l, int t, int r, int b, std::int32_t intensity, int stipple = 0) {
        List values = ListOf<std::int32_t>({intensity, intensity, intensity, intensity});
        gRasterProcs.shadedInPort(offscreen_,
                                  ListOf<IntPoint>({{l, t}, {r, t}, {r, b}, {l, b}}).get(),
                                  values.get(), kShade, nullptr, kPaintFill, stipple);
    }
    // The Bayer values (0..63) of pixels x 0..count-1 of row y: with intensity 1.0 - t / 64 a
    // pixel reaches level 1 exactly when its value is at least t.
    std::vector<int> RowThresholds(const FormatCase& f, MemoryTarget& target, int y, int count) {
        std::vector<int> values(count, 0);
        const std::uint32_t level1 = ShadedPixel(f, shading_, 1, 0, 0, false);
        for (int t = 1; t <= 64; ++t) {
            ShadeRect(0, y, count, y + 1, 0x10000 - t * 1024);
            for (int x = 0; x < count; ++x)
                values[x] += target.Get(x, y) == level1;
        }
        return values;
    }

    Shading shading_;
    K_MemoryOffscreen* offscreen_ = nullptr;
    int next_ = 0;
};

}  // namespace

TEST_F(FillFormatsTest, FourBitLayoutsRowWordsAndStipplePhases) {
    for (const FormatCase& f : {kFormats[0], kFormats[1]}) {
        SCOPED_TRACE(f.name);
        MemoryTarget target(f, kWidth, kHeight, 0);
        ASSERT_TRUE(target.Install());
        FillRect(0, 0, 16, 2, 0x01234567u);
        const std::vector<std::uint32_t> planar = {0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7};
        const std::vector<std::uint32_t> packed = {2, 3, 0, 1, 2, 3, 0, 1, 6, 7, 4, 5, 6, 7, 4, 5};
        std::vector<std::uint32_t> got;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                got.push_back(target.Get(x, y));
        EXPECT_EQ(got, f.bits == 1 ? planar : packed);
        // A solid word gives every covered pixel its index on every row.
        FillRect(3, 4, 40, 9, 0x99999999u);
        for (int y = 4; y < 9; ++y)
            for (int x = 3; x < 40; ++x)
                ASSERT_EQ(target.Get(x, y), 9u) << x << ", " << y;
        EXPECT_EQ(target.Get(2, 4), 0u);
        EXPECT_EQ(target.Get(40, 4), 0u);
        // The flat stipple writes x + y odd, the shaded stipple x + y even.
        FillRect(0, 10, 2, 12, 0xFFFFFFFFu, 1);
        EXPECT_EQ(target.Get(0, 10), 0u);
        EXPECT_EQ(target.Get(1, 10), 15u);
        EXPECT_EQ(target.Get(0, 11), 15u);
        ShadeRect(0, 12, 2, 14, 0x1F0000, 1);
        EXPECT_NE(target.Get(0, 12), 0u);
        EXPECT_EQ(target.Get(1, 12), 0u);
        // A frame in a two-index dither colour alternates them, pixel 1 at its upper end.
        const RgbColor frame = WordColour(0xABABABABu);
        gRasterProcs.flatInPort(offscreen_, ListOf<IntPoint>({{50, 2}, {50, 6}, {50, 2}}).get(),
                                nullptr, &frame, kPaintFrame, 0);
        EXPECT_EQ((std::vector<std::uint32_t>{target.Get(50, 2), target.Get(50, 3),
                                              target.Get(50, 4), target.Get(50, 5)}),
                  (std::vector<std::uint32_t>{0xB, 0xA, 0xB, 0xA}));
        EXPECT_EQ(target.Get(50, 6), 0u);
        EXPECT_TRUE(target.GuardsIntact());
    }
}

TEST_F(FillFormatsTest, FourBitSpansStayInsideTheirWords) {
    struct Case {
        int format, x, count;
        std::vector<std::uint8_t> bytes;  // the row's first bytes (plane 0's for planar)
    };
    const Case cases[] = {
        // Packed: x 0 is the high nibble, x 1 the low one; 5 from x 3 end at the word's end.
        {1, 0, 1, {0xF0, 0, 0, 0, 0}},
        {1, 1, 1, {0x0F, 0, 0, 0, 0}},
        {1, 3, 5, {0, 0x0F, 0xFF, 0xFF, 0}},
        // Planar: 27 from x 5 fill positions 5..31 of group 0; x 31 is bit 0 of byte 3.
        {0, 5, 27, {0x07, 0xFF, 0xFF, 0xFF, 0}},
        {0, 31, 1, {0, 0, 0, 0x01, 0}},
    };
    for (const Case& c : cases) {
        MemoryTarget target(kFormats[c.format], kWidth, kHeight, 0);
        ASSERT_TRUE(target.Install());
        FillRect(c.x, 0, c.x + c.count, 1, 0xFFFFFFFFu);
        for (int plane = 0; plane < (c.format == 0 ? 4 : 1); ++plane)
            EXPECT_EQ(std::vector<std::uint8_t>(target.Row(0) + plane * target.RowBytes(),
                                                target.Row(0) + plane * target.RowBytes() + 5),
                      c.bytes)
                << kFormats[c.format].name << " x " << c.x << " plane " << plane;
    }
    // A shaded planar pixel at x 8 is bit 7 of byte 1 in every plane (level 31, map 3: 15).
    MemoryTarget planar(kFormats[0], kWidth, kHeight, 0);
    ASSERT_TRUE(planar.Install());
    shading_.maps4[31][0][kShade] = 0xFF;
    ShadeRect(8, 0, 9, 1, 0x1F0000);
    for (int plane = 0; plane < 4; ++plane)
        EXPECT_EQ(std::vector<std::uint8_t>(planar.Row(0) + plane * planar.RowBytes(),
                                            planar.Row(0) + plane * planar.RowBytes() + 3),
                  (std::vector<std::uint8_t>{0, 0x80, 0}));
}

TEST_F(FillFormatsTest, DirectColourPixelsStipplesAndLevels) {
    for (const FormatCase& f : {kFormats[2], kFormats[3], kFormats[4]}) {
        SCOPED_TRACE(f.name);
        MemoryTarget target(f, kWidth, kHeight, 0x11);
        ASSERT_TRUE(target.Install());
        // One pixel at x 1 leaves x 0 and x 2: two bytes at 16 bits, three at 24.
        FillRect(1, 0, 2, 1, 0x76543210u);
        const int size = f.bits / 8;
        for (int b = 0; b < 3 * size; ++b)
            EXPECT_EQ(target.Row(0)[b], (b >= size && b < 2 * size)
                                            ? static_cast<std::uint8_t>(
                                                  FlatPixel(f, 0x76543210u, 1, 0) >> 8 * (b - size))
                                            : 0x11)
                << b;
        // The stipple writes (0, 0) and (1, 1), not (1, 0) or (0, 1), flat and shaded alike.
        FillRect(0, 2, 2, 4, 0xCAFEF00Du, 1);
        ShadeRect(4, 2, 6, 4, 0x80000, 1);
        const std::uint32_t background = target.Get(63, 47);
        for (int x0 : {0, 4}) {
            EXPECT_NE(target.Get(x0, 2), background);
            EXPECT_NE(target.Get(x0 + 1, 3), background);
            EXPECT_EQ(target.Get(x0 + 1, 2), background);
            EXPECT_EQ(target.Get(x0, 3), background);
        }
        // Intensities above 32.0 paint every pixel with level 31.
        ShadeRect(0, 6, 32, 14, 40 << 16);
        for (int y = 6; y < 14; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(target.Get(x, y), ShadedPixel(f, shading_, 31, x, y, false));
        EXPECT_TRUE(target.GuardsIntact());
    }
}

TEST_F(FillFormatsTest, DirectColourThresholdsComeFromTheMatrixWindow) {
    const std::vector<int> row0 = {0, 32, 8, 40, 2, 34, 10, 42},
                           row1 = {48, 16, 56, 24, 50, 18, 58, 26},
                           row7 = {63, 31, 55, 23, 61, 29, 53, 21};
    auto concat = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // 16 and 32 bits: row 0 takes matrix row 0 for x 0..7 and row 1 for 8..15, every 16
    // columns; row 7 takes row 7 and then row 0, never what lies past the matrix.
    for (const FormatCase& f : {kFormats[2], kFormats[4]}) {
        SCOPED_TRACE(f.name);
        MemoryTarget target(f, kWidth, kHeight, 0);
        ASSERT_TRUE(target.Install());
        const std::vector<int> window0 = concat(row0, row1), window7 = concat(row7, row0);
        EXPECT_EQ(RowThresholds(f, target, 0, 32), concat(window0, window0));
        EXPECT_EQ(RowThresholds(f, target, 7, 16), window7);
    }
    // 24 bits on 16-byte-aligned rows: pixel x takes window entry 3x mod 16.
    MemoryTarget target(kFormats[3], kWidth, kHeight, 0);
    ASSERT_TRUE(target.Install());
    EXPECT_EQ(RowThresholds(kFormats[3], target, 0, 6), (std::vector<int>{0, 40, 10, 16, 50, 26}));
    EXPECT_EQ(RowThresholds(kFormats[3], target, 7, 6), (std::vector<int>{63, 23, 53, 32, 2, 42}));
}

TEST_F(FillFormatsTest, RandomPolygonsMatchEachFormatsReference) {
    const IntRect clip{8, 8, 56, 40};
    offscreen_->SetGlobalBounds(clip);
    K_ClipRegion* region = NewBoundsRegion(IntRect{4, 6, 60, 44});
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.name);
        std::mt19937 random(27);
        for (int round = 0; round < 2200; ++round) {
            const std::vector<IntPoint> polygon =
                RandomConvex(random, -8, 73, round % 3 == 0 ? 60 : 20, 8, 0.75);
            List points = ListOf(polygon);
            const int kind = round % 3;
            const bool stipple = round % 5 < 2;
            const std::uint32_t word = random();
            const RgbColor colour = WordColour(word);
            MemoryTarget target(f, kWidth, kHeight, 0x3C), expected(f, kWidth, kHeight, 0x3C);
            ASSERT_TRUE(target.Install());
            auto flat = [&](int x, int y) {
                if (!stipple || FlatStippleWrites(f, x, y))
                    expected.Put(x, y, FlatPixel(f, word, x, y));
            };
            if (kind == 0) {
                gRasterProcs.flatInPort(offscreen_, points.get(), &colour, nullptr,
                                        kPaintFill | kPaintDither, stipple);
                ReferencePortCoverage(polygon, clip, flat);
            } else {
                const IntPoint* clipped = nullptr;
                std::int32_t count = 0;
                if (region->ClipPolygon(polygon.data(), static_cast<std::int32_t>(polygon.size()),
                                        &clipped, nullptr, &count, 0) != 0)
                    continue;
                const std::vector<IntPoint> cp(clipped, clipped + count);
                if (kind == 1) {
                    gRasterProcs.flatInRegion(offscreen_, points.get(), &colour, nullptr, region,
                                              kPaintFill, stipple);
                    ReferenceRegionCoverage(cp, kWidth, kHeight, flat);
                } else {
                    std::vector<std::int32_t> values;
                    for (const IntPoint& p : polygon)
                        values.push_back(((p.h * 7 + p.v * 3) & 0xFFFF) << 5);
                    List list = ListOf(values);
                    const std::int32_t* clippedValues = nullptr;
                    region->ClipPolygonWithValues(
                        polygon.data(), static_cast<std::int32_t>(polygon.size()), &clipped, &count,
                        values.data(), &clippedValues, 0);
                    const std::vector<std::int32_t> cv(clippedValues, clippedValues + count);
                    gRasterProcs.shadedInRegion(offscreen_, points.get(), list.get(), kShade,
                                                nullptr, region, kPaintFill, stipple);
                    ReferenceShadedCoverage(
                        cp, cv, kWidth, kHeight, [&](int x, int y, std::uint32_t i) {
                            if (stipple && ((x + y) & 1)) return;
                            const int level = std::min(
                                static_cast<int>((i + Threshold(f, x, y, stipple)) >> 16), 31);
                            expected.Put(x, y, ShadedPixel(f, shading_, level, x, y, stipple));
                        });
                }
            }
            ASSERT_EQ(target.Bytes(), expected.Bytes()) << "round " << round << " kind " << kind;
            ASSERT_TRUE(target.GuardsIntact()) << "round " << round;
        }
    }
    region->Dispose();
}
