// The colour cube: nearest entries, entry colours and dither indices.
#include <gtest/gtest.h>

#include "draw/color_cube.h"
#include "draw_test_support.h"

TEST(ColorCube, NearestCubeIndex) {
    struct Case {
        RgbColor colour;
        std::int32_t index;
    };
    for (const Case& c : {Case{{0xFFFF, 0xFFFF, 0xFFFF}, 0}, Case{{0, 0, 0}, 215},
                          Case{{0xFF00, 0, 0}, 35}, Case{Bytes(229, 230, 25), 41},
                          Case{{0x8000, 0x8000, 0x8000}, 86}, Case{{0x9999, 0x9999, 0x9999}, 86},
                          // each boundary: the byte above the midpoint is the brighter level
                          Case{Bytes(179, 178, 26), 36 * 1 + 6 * 2 + 4},
                          Case{Bytes(128, 77, 25), 36 * 2 + 6 * 3 + 5},
                          Case{Bytes(127, 76, 230), 36 * 3 + 6 * 4 + 0}})
        EXPECT_EQ(NearestCubeIndex(c.colour), c.index)
            << c.colour.red << "," << c.colour.green << "," << c.colour.blue;
}

TEST(ColorCube, EntriesRunRedSlowestAndBadIndicesGiveBlack) {
    RgbColor entry;
    GetAppColorEntry(&entry, 39);
    EXPECT_EQ(entry, (RgbColor{0xCCCC, 0xFFFF, 0x6666}));
    GetAppColorEntry(&entry, 0);
    EXPECT_EQ(entry, (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));
    for (std::int32_t bad : {-1, 216, 255}) {
        GetAppColorEntry(&entry, bad);
        EXPECT_EQ(entry, (RgbColor{0, 0, 0})) << bad;
    }
    // Every entry is its own nearest colour.
    for (std::int32_t i = 0; i < kCubeColorCount; ++i) {
        GetAppColorEntry(&entry, i);
        EXPECT_EQ(NearestCubeIndex(entry), i);
    }
}

TEST(ColorCube, DitherIndicesAverageToTheColour) {
    std::uint8_t out[4];
    DitherCubeIndices(RgbColor{0xCCCC, 0xFFFF, 0x6666}, out);
    for (std::uint8_t index : out)
        EXPECT_EQ(index, 39);
    // Half way between white (0) and 0xCCCC grey (43): two of each.
    DitherCubeIndices(RgbColor{0xE666, 0xE666, 0xE666}, out);
    int whites = 0, greys = 0;
    for (std::uint8_t index : out) {
        whites += index == 0;
        greys += index == 43;
    }
    EXPECT_EQ(whites, 2);
    EXPECT_EQ(greys, 2);
}
