// Depth converters over memory buffers: opening rules, rows in both directions, the row range,
// colour lookups and error diffusion.
#include "draw/depth_converter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw/color_cube.h"
#include "draw_test_support.h"

namespace {

// Converters are released through Destroy, so the smart pointer needs its own deleter.
struct ConverterDeleter {
    void operator()(K_DepthConverter* converter) const { converter->Destroy(); }
};
using Converter = std::unique_ptr<K_OffscreenDepthConverter, ConverterDeleter>;

// Entry i is a red of 16 * i, cut to a byte, so entry 16 is black again like entry 0. The opening
// test depends on the number of entries, not on distinct colours.
PointList Table(std::int32_t entries) {
    PointList table(NewArray(0, sizeof(RgbColor), 16));
    for (std::int32_t i = 0; i < entries; ++i) {
        const RgbColor colour = Bytes(i * 16 & 0xFF, 0, 0);
        table->Append(&colour);
    }
    return table;
}

// The cube index of 8-bit channels.
std::uint8_t Cube(int r, int g, int b) {
    // Gives expected values by the same nearest-colour lookup the cube offers, so the tests need
    // not spell out indices.
    return static_cast<std::uint8_t>(NearestCubeIndex(Bytes(r, g, b)));
}

}  // namespace

TEST(DepthConverter, OpeningChecksDepthTableAndRange) {
    struct Case {
        const char* what;
        // An entries value of -1 means that no table is passed, which is different from an empty
        // table.
        std::int32_t mode, depth, entries, flags;
        bool withRect;
        std::int32_t result;
    };
    // Depths 4, 8 and 24 open, while 16 and 32 are refused. A table may have as many entries as
    // the depth can index: 16 pass at 4 bits and 17 fail, 256 pass at 8 bits and 257 fail.
    const Case cases[] = {
        {"24-bit reader", kConvertRead, 24, -1, 0, false, 0},
        {"8-bit writer, built table", kConvertWrite, 8, -1, 0, false, 0},
        {"16 bits", kConvertRead, 16, -1, 0, false, -1},
        {"32 bits", kConvertWrite, 32, -1, 0, false, -1},
        {"256 entries at 8 bits", kConvertRead, 8, 256, 0, false, 0},
        {"257 entries at 8 bits", kConvertRead, 8, 257, 0, false, -1},
        {"16 entries at 4 bits", kConvertWrite, 4, 16, 0, false, 0},
        {"17 entries at 4 bits", kConvertWrite, 4, 17, 0, false, -1},
        {"row range without a rectangle", kConvertRead, 24, -1, kConvertRowRange, false, -1},
        {"row range with one", kConvertRead, 24, -1, kConvertRowRange, true, 0},
    };
    // Thirty rows, so that the range from row 10 to row 20 lies inside. The cases share this
    // buffer, and each converter is destroyed at the end of its turn.
    auto buffer = MakeBuffer(8, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointList table = c.entries >= 0 ? Table(c.entries) : PointList();
        Converter converter(NewOffscreenDepthConverter());
        const IntRect rect{0, 10, 8, 20};
        const IntRect* range = c.withRect ? &rect : nullptr;
        const std::int32_t result =
            c.mode == kConvertRead
                ? converter->OpenForRead(buffer.get(), range, c.depth, table.get(), c.flags)
                : converter->OpenForWrite(buffer.get(), range, c.depth, table.get(), c.flags);
        EXPECT_EQ(result, c.result);
    }
    Converter converter(NewOffscreenDepthConverter());
    // A missing buffer is reported as a failed opening.
    EXPECT_EQ(converter->OpenForRead(nullptr, nullptr, 24, nullptr, 0), -1);
}

TEST(DepthConverter, MemoryBufferRowsRoundTripThroughTwentyFourBits) {
    auto buffer = MakeBuffer(3, 2);
    // The bytes run blue, green, red, so 0 0 0xFF is red. The colours are exact cube levels, which
    // is what lets them come back unchanged.
    const std::uint8_t rows[2][9] = {{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0},  // red, green, blue
                                     {0xFF, 0xFF, 0xFF, 0x33, 0x33, 0x33, 0, 0, 0}};
    Converter writer(NewOffscreenDepthConverter());
    ASSERT_EQ(writer->OpenForWrite(buffer.get(), nullptr, 24, nullptr, 0), 0);
    // The rows lie 9 bytes apart without padding; the arguments after the data are the row count,
    // the first row and that distance.
    EXPECT_EQ(writer->WriteRows(rows[0], 2, 0, 9), 2);
    // The writer is closed before the buffer's pixels are looked at.
    writer.reset();
    std::uint8_t** table = buffer->GetRowTable();
    EXPECT_EQ(table[0][0], Cube(0xFF, 0, 0));
    EXPECT_EQ(table[0][2], Cube(0, 0, 0xFF));
    EXPECT_EQ(table[1][0], kCubeWhiteIndex);
    EXPECT_EQ(table[1][2], kCubeBlackIndex);

    Converter reader(NewOffscreenDepthConverter());
    ASSERT_EQ(reader->OpenForRead(buffer.get(), nullptr, 24, nullptr, 0), 0);
    std::uint8_t back[2][9] = {};
    EXPECT_EQ(reader->ReadRows(back[0], 2, 0, 9), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(back[0], back[0] + 18),
              std::vector<std::uint8_t>(rows[0], rows[0] + 18));
    // Nothing is left to read.
    EXPECT_EQ(reader->ReadRows(back[0], 1, 2, 9), 0);
}

TEST(DepthConverter, IndexedRowsLookUpTheTableAndMissingEntriesReadBlack) {
    auto buffer = MakeBuffer(4, 1);
    PointList table(NewArray(0, sizeof(RgbColor), 16));
    for (const RgbColor& c : {kWhite, Bytes(0xFF, 0, 0)})
        table->Append(&c);
    // 4 bits: the first pixel in the high nibble; index 7 has no entry.
    const std::uint8_t row[2] = {0x01, 0x70};
    Converter writer(NewOffscreenDepthConverter());
    ASSERT_EQ(writer->OpenForWrite(buffer.get(), nullptr, 4, table.get(), 0), 0);
    // The nibbles 0, 1, 7, 0 become white, red, black, white.
    EXPECT_EQ(writer->WriteRows(row, 1, 0, 2), 1);
    writer.reset();
    const std::uint8_t* pixels = buffer->GetRowTable()[0];
    EXPECT_EQ(pixels[0], kCubeWhiteIndex);
    EXPECT_EQ(pixels[1], Cube(0xFF, 0, 0));
    EXPECT_EQ(pixels[2], kCubeBlackIndex);
    EXPECT_EQ(pixels[3], kCubeWhiteIndex);

    // Reading at 4 bits packs the nearest table indices back, high nibble first.
    Converter reader(NewOffscreenDepthConverter());
    ASSERT_EQ(reader->OpenForRead(buffer.get(), nullptr, 4, table.get(), 0), 0);
    std::uint8_t packed[2] = {};
    EXPECT_EQ(reader->ReadRows(packed, 1, 0, 2), 1);
    // White and red return to indices 0 and 1. The second byte is not compared: its black pixel
    // has no entry in the table, so it cannot come back as 7.
    EXPECT_EQ(packed[0], 0x01);
}

TEST(DepthConverter, RowRangeTransfersOnlyItsRowsAtFullWidth) {
    auto buffer = MakeBuffer(4, 30);
    std::uint8_t** rows = buffer->GetRowTable();
    for (std::int32_t y = 0; y < 30; ++y)
        rows[y][0] = static_cast<std::uint8_t>(y);
    // The columns 1 to 2 are there to be ignored: only the rows 10 to 20 of this rectangle should
    // count.
    const IntRect range{1, 10, 2, 20};
    Converter reader(NewOffscreenDepthConverter());
    // Without a table at 8 bits the buffer's own indices come back, so the row numbers stored in
    // column 0 can be read directly.
    ASSERT_EQ(reader->OpenForRead(buffer.get(), &range, 8, nullptr, kConvertRowRange), 0);
    std::vector<std::uint8_t> band(4 * 12);
    // Twelve rows are asked for and there is room for them, but the range ends after ten, and the
    // result says so.
    EXPECT_EQ(reader->ReadRows(band.data(), 12, 0, 4), 10);
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(band[i * 4], 10 + i) << "row " << i;
}

TEST(DepthConverter, DiffusionByHalvesMixesNeighbouringCubeLevels) {
    // A grey between two cube levels (0x33 and 0x66): plain reduction gives one level, diffusion
    // gives both, averaging near the grey; clamping keeps white and black exact.
    constexpr int kWidth = 16;
    // 0x4C is 76, almost half way between the levels 0x33 (51) and 0x66 (102).
    std::vector<std::uint8_t> rows(kWidth * 3 * 4, 0x4C);
    // Three rows of 16 * 3 bytes come first, so offset 16 * 9 is the start of the fourth row.
    std::fill(rows.begin() + kWidth * 9, rows.end(), 0xFF);  // the last row white
    for (std::int32_t flags : {0, kConvertDiffuseHalves, kConvertDiffuseThirtySeconds}) {
        SCOPED_TRACE(flags);
        auto buffer = MakeBuffer(kWidth, 4);
        Converter writer(NewOffscreenDepthConverter());
        ASSERT_EQ(writer->OpenForWrite(buffer.get(), nullptr, 24, nullptr, flags), 0);
        EXPECT_EQ(writer->WriteRows(rows.data(), 4, 0, kWidth * 3), 4);
        writer.reset();
        int levels[2] = {};
        int sum = 0;
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const RgbColor c = buffer->GetPixel(x, y);
                sum += c.red >> 8;
                // The comparison is the index: levels[0] counts pixels at 0x33 and levels[1] those
                // at 0x66.
                ++levels[(c.red >> 8) == 0x66];
                EXPECT_TRUE((c.red >> 8) == 0x33 || (c.red >> 8) == 0x66);
            }
        if (flags == 0) {
            // The product is zero when one of the two levels does not occur, whichever of them the
            // plain reduction chose.
            EXPECT_EQ(levels[1] * levels[0], 0);
        } else {
            EXPECT_GT(levels[0], 0);
            EXPECT_GT(levels[1], 0);
            // The mean over the 48 grey pixels may be off by 8, since error can be carried out of
            // the measured rows.
            EXPECT_NEAR(sum / (3.0 * kWidth), 0x4C, 8);
        }
        // Error carried down from the grey rows must not spoil the white one, so each pixel has to
        // be exactly white.
        for (std::int32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(buffer->GetRowTable()[3][x], kCubeWhiteIndex);
    }
}

TEST(DepthConverter, ReversalTurnsRowsWithinTheBand) {
    // Memory buffer rows count from the top, so a reversed band lands upside down (a DIB
    // section's scan lines count from the bottom, where reversal puts the first row on top).
    auto buffer = MakeBuffer(1, 3);
    // Rows 0, 1 and 2 stand for reds of 0, 16 and 32. In the cube 32 goes to level 0x33, but 16
    // falls to 0, so row 1 looks like row 0 and is left out of the checks.
    PointList table = Table(3);
    const std::uint8_t rows[3][4] = {{0}, {1}, {2}};
    Converter writer(NewOffscreenDepthConverter());
    ASSERT_EQ(writer->OpenForWrite(buffer.get(), nullptr, 8, table.get(), kConvertReverseRows), 0);
    EXPECT_EQ(writer->WriteRows(rows[0], 3, 0, 4), 3);
    writer.reset();
    std::uint8_t** pixels = buffer->GetRowTable();
    // The last row given lands on top and the first at the bottom.
    EXPECT_EQ(pixels[0][0], Cube(32, 0, 0));
    EXPECT_EQ(pixels[2][0], Cube(0, 0, 0));

    Converter reader(NewOffscreenDepthConverter());
    ASSERT_EQ(reader->OpenForRead(buffer.get(), nullptr, 8, table.get(), kConvertReverseRows), 0);
    std::uint8_t back[3][4] = {};
    EXPECT_EQ(reader->ReadRows(back[0], 3, 0, 4), 3);
    // Reading reverses once more, which restores the order. The top pixel, now 0x33, is nearest to
    // the table's 32 and comes back as index 2.
    EXPECT_EQ(back[0][0], 0);
    EXPECT_EQ(back[2][0], 2);
}
