// PNG files through libpng: every colour type and depth the reader takes, interlacing, the
// writer, and the refusals with their messages.
#include "draw/png_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "library_fixtures.h"
#include "raster_file_support.h"
#include "ui/alert_headless.h"

namespace {

// The alerts are cleared before decoding, so afterwards HeadlessAlertTexts() holds the messages of
// this read alone. A test must look at them before it calls ReadPng again.
DecodedPicture ReadPng(const ByteVector& bytes) {
    ResetHeadlessAlerts();
    return DecodePicture(NewPngFile(), bytes);
}

// A 24-bit row of grey levels as blue, green, red.
ByteVector GreyRow(std::initializer_list<int> levels) {
    ByteVector row;
    for (int level : levels)
        row.insert(row.end(), 3, static_cast<std::uint8_t>(level));
    return row;
}

}  // namespace

TEST(PngFile, ReadsGrayRgbAndPaletteImages) {
    struct Case {
        const char* what;
        PngLayout layout;
        std::int32_t bits;
        ByteVector firstRow;  // as the reader delivers it
    };
    // Grey samples of under eight bits are stretched to the full range: 0x1B holds 0, 1, 2, 3,
    // which times 85 gives 0, 85, 170, 255, and the 4-bit level 3 becomes 3 x 17 = 51. Sixteen-bit
    // samples come down to eight, 0x1234 to 0x12. Grey is delivered as 24-bit pixels, while
    // palette images stay indices, unpacked to a byte each.
    const Case cases[] = {
        {"gray 1",
         {.width = 4,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 1,
          .rows = {{0xA0}}},
         24,
         GreyRow({255, 0, 255, 0})},
        {"gray 2",
         {.width = 4,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 2,
          .rows = {{0x1B}}},
         24,
         GreyRow({0, 85, 170, 255})},
        {"gray 4",
         {.width = 2,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 4,
          .rows = {{0x3F}}},
         24,
         GreyRow({51, 255})},
        {"gray 8",
         {.width = 2,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 8,
          .rows = {{7, 200}}},
         24,
         GreyRow({7, 200})},
        {"gray 16",
         {.width = 2,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .bitDepth = 16,
          .rows = {{0x12, 0x34, 0xAB, 0xCD}}},
         24,
         GreyRow({0x12, 0xAB})},
        {"RGB as blue, green, red",
         {.width = 2, .height = 1, .rows = {{1, 2, 3, 4, 5, 6}}},
         24,
         {3, 2, 1, 6, 5, 4}},
        {"RGB 16",
         {.width = 1, .height = 1, .bitDepth = 16, .rows = {{1, 0, 2, 0, 3, 0}}},
         24,
         {3, 2, 1}},
        {"palette 4, one index a byte",
         {.width = 3,
          .height = 1,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .bitDepth = 4,
          .palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
          .rows = {{0x12, 0x00}}},
         8,
         {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPicture picture = ReadPng(PngFileBytes(c.layout));
        ASSERT_EQ(picture.result, 0);
        EXPECT_EQ(picture.bits, c.bits);
        // This has to stop the test on a mismatch, since the next line reads the first row.
        ASSERT_EQ(picture.rows.size(), c.layout.height);
        EXPECT_EQ(picture.rows[0], c.firstRow);
        EXPECT_TRUE(HeadlessAlertTexts().empty());
    }
    // The palette case is picked by its position, so a case added or removed before it means
    // changing this index.
    PngLayout palette = cases[7].layout;
    const DecodedPicture picture = ReadPng(PngFileBytes(palette));
    ASSERT_EQ(picture.colours.size(), 3u);
    // Palette levels arrive in the high byte with the low byte zero: 70 becomes 0x4600, not
    // 0x4646.
    EXPECT_EQ(picture.colours[2], (RgbColor{70 << 8, 80 << 8, 90 << 8}));
}

TEST(PngFile, InterlacedImagesComeWholeTopRowFirst) {
    PngLayout layout{.width = 9, .height = 9, .colorType = PNG_COLOR_TYPE_GRAY, .interlaced = true};
    // Each sample encodes its own place, with the row in the high four bits and the column in the
    // low four, so a pixel put in the wrong place by the interlace passes shows up. The largest
    // value, 8 * 16 + 8 = 136, still fits a byte.
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        ByteVector row;
        for (std::uint32_t x = 0; x < layout.width; ++x)
            row.push_back(static_cast<std::uint8_t>(y * 16 + x));
        layout.rows.push_back(row);
    }
    const DecodedPicture picture = ReadPng(PngFileBytes(layout));
    ASSERT_EQ(picture.result, 0);
    ASSERT_EQ(picture.rows.size(), 9u);
    // The byte checked is the first of the last pixel, three bytes a pixel times column 8. At nine
    // pixels square the image goes one past the 8 x 8 interlace pattern in both directions. Row 2,
    // for example, must give 2 * 16 + 8 = 40.
    for (std::uint32_t y = 0; y < 9; ++y)
        EXPECT_EQ(picture.rows[y][3 * 8], y * 16 + 8) << "row " << y;
}

TEST(PngFile, RefusesWithItsMessages) {
    const PngLayout rgba{
        .width = 2, .height = 1, .colorType = PNG_COLOR_TYPE_RGBA, .rows = {ByteVector(8, 1)}};
    const PngLayout grayAlpha{.width = 2,
                              .height = 1,
                              .colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
                              .rows = {ByteVector(4, 1)}};
    // Built as a complete palette image; its PLTE chunk is taken out again in the table of cases
    // below.
    const PngLayout indexed{.width = 2,
                            .height = 1,
                            .colorType = PNG_COLOR_TYPE_PALETTE,
                            .palette = {{1, 2, 3}},
                            .rows = {{0, 0}}};
    // The varied bytes keep the compressed data long, so halving the file cuts away image data and
    // not merely the closing chunk. The signature and header survive, which takes the reader past
    // its first checks.
    PngLayout large{.width = 64, .height = 64};
    for (std::uint32_t y = 0; y < 64; ++y) {
        ByteVector row(64 * 3);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(i * 7 + y * 13);
        large.rows.push_back(row);
    }
    ByteVector truncated = PngFileBytes(large);
    truncated.resize(truncated.size() / 2);
    const struct {
        const char* what;
        ByteVector bytes;
        std::string message;
    } cases[] = {
        {"RGB with alpha", PngFileBytes(rgba), "Png images with transparency are not supported."},
        {"gray with alpha", PngFileBytes(grayAlpha),
         "Png images with transparency are not supported."},
        {"palette image without a palette", WithoutPngChunk(PngFileBytes(indexed), "PLTE"),
         "Png palette is corrupt or missing."},
        {"not a PNG", ByteVector{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0},
         "This file is not a png image."},
        {"empty", ByteVector{}, "This file is not a png image."},
        {"truncated", truncated, "Error reading PNG data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadPng(c.bytes).result, -1);
        // Comparing the whole list demands exactly one message, so a refusal that also raised a
        // second alert would fail.
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{c.message});
    }
}

namespace {

// The file with a chunk of that type and data put in after the header chunk, its CRC spoilt.
ByteVector WithBadChunkAfterHeader(const ByteVector& file, const char* type,
                                   const std::string& data) {
    // The signature is 8 bytes. The header chunk follows with 12 bytes of length, type and CRC
    // around 13 bytes of data, so the insertion point is at 33.
    constexpr std::size_t kAfterHeader = 8 + 12 + 13;
    // The length is big-endian and just its lowest byte is filled in, so the data must stay under
    // 256 bytes.
    ByteVector chunk = {0, 0, 0, static_cast<std::uint8_t>(data.size())};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.insert(chunk.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    ByteVector out(file.size() + chunk.size());
    const auto header = file.begin() + kAfterHeader;
    // The inner copy writes the first 33 bytes and returns the position behind them, where the
    // outer copy puts the chunk. The output was given its full size beforehand, because std::copy
    // does not make room.
    std::copy(chunk.begin(), chunk.end(), std::copy(file.begin(), header, out.begin()));
    std::copy(header, file.end(),
              out.begin() + static_cast<std::ptrdiff_t>(kAfterHeader + chunk.size()));
    return out;
}

// The file with the CRC of its image data spoilt.
ByteVector WithSpoiltImageData(ByteVector file) {
    // Starts behind the signature and steps from chunk to chunk. Each takes 12 bytes besides its
    // data, and the loop condition makes sure that the length and type can be read before they are
    // used.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = static_cast<std::size_t>(file[at]) << 24 |
                                   static_cast<std::size_t>(file[at + 1]) << 16 |
                                   static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            // The CRC follows the 8 bytes of length and type and the data. Flipping bits with a
            // nonzero mask is certain to change it, whatever it was. Only the first image data
            // chunk is altered, and the caller's file stays as it was because the parameter is a
            // copy.
            file[at + 8 + length] ^= 0x55;
            break;
        }
        at += 12 + length;
    }
    return file;
}

}  // namespace

// libpng warns of a damaged ancillary chunk and reads on: the picture opens, and the user is
// told once why its colours may be off.  Damaged image data stays an error.
TEST(PngFile, WarnsOnceOfDamagedAncillaryChunksAndRefusesDamagedImageData) {
    const PngLayout layout{.width = 2, .height = 2, .rows = {ByteVector(6, 9), ByteVector(6, 7)}};
    const ByteVector good = PngFileBytes(layout);
    // The strings are built with an explicit length because a zero byte separates keyword from
    // text; without it they would end after the first letter. The chunks are thus well formed
    // apart from their CRC.
    const ByteVector twoBadTexts =
        WithBadChunkAfterHeader(WithBadChunkAfterHeader(good, "tEXt", std::string("A\0b", 3)),
                                "tEXt", std::string("C\0d", 3));
    const DecodedPicture picture = ReadPng(twoBadTexts);
    EXPECT_EQ(picture.result, 0);
    // The layout's rows can be compared directly, although the reader swaps red and blue, because
    // the three bytes of each pixel are equal.
    EXPECT_EQ(picture.rows, layout.rows);
    // Two damaged chunks, yet one alert: the warnings of a read are not shown one by one.
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_NE(HeadlessAlertTexts()[0].find("CRC error"), std::string::npos)
        << HeadlessAlertTexts()[0];

    // Each read is told again.
    EXPECT_EQ(ReadPng(twoBadTexts).result, 0);
    // ReadPng cleared the earlier alert, so this one comes from the second read. A warning
    // remembered from one file to the next would leave the list empty.
    EXPECT_EQ(HeadlessAlertTexts().size(), 1u);

    EXPECT_EQ(ReadPng(WithSpoiltImageData(good)).result, -1);
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{"IDAT: CRC error"});
}

namespace {

// A stream whose writes all fail, as a full disk's would.
class FailingStream : public K_Stream {
public:
    std::int32_t ReadWriteBytes(void*, std::int32_t) override { return kStreamShortWrite; }
};

}  // namespace

TEST(PngFile, WritesPaletteAndRgbImagesAndReportsFailedWrites) {
    // The levels use the high byte alone because that is how the reader returns them. An entry of
    // 0xFFFF would come back as 0xFF00 and spoil the comparison further down.
    PointList table(NewArray(0, sizeof(RgbColor), 16));
    for (const RgbColor& c : {RgbColor{0xFF00, 0, 0}, RgbColor{0, 0xFF00, 0}})
        table->Append(&c);
    const struct {
        std::int32_t bits;
        ByteVector row;
    } cases[] = {{8, {1, 0, 1}}, {24, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        K_PngFile* file = NewPngFile();
        // The rectangle is left, top, right, bottom, so the image is 3 wide and 2 high. That fits
        // rows of 3 bytes at 8 bits and 9 bytes at 24, written twice.
        ASSERT_EQ(file->OpenWrite(stream, IntRect{0, 0, 3, 2}, c.bits, table.get()), 0);
        const std::vector<ByteVector> rows = {c.row, c.row};
        for (const ByteVector& row : rows)
            EXPECT_EQ(file->WriteRows(row.data(), 1, 0, static_cast<std::int32_t>(row.size())), 1);
        EXPECT_EQ(file->Close(), 0);
        // The bytes are copied out after Close has finished the file and before Destroy releases
        // the stream that holds them.
        const ByteVector bytes(stream->Bytes(), stream->Bytes() + stream->Length());
        stream->Destroy();
        const DecodedPicture picture = ReadPng(bytes);
        ASSERT_EQ(picture.result, 0);
        EXPECT_EQ(picture.bits, c.bits);
        // The same bytes come back at 24 bits, so the writer takes its pixels in the order in
        // which the reader delivers them.
        EXPECT_EQ(picture.rows, rows);
        if (c.bits == 8) {
            EXPECT_EQ(picture.colours[1], (RgbColor{0, 0xFF00, 0}));
        }
    }

    // A palette image needs its table; a stream that takes no bytes is an error.
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    K_PngFile* file = NewPngFile();
    EXPECT_EQ(file->OpenWrite(stream, IntRect{0, 0, 3, 2}, 8, nullptr), -1);
    // After a failed OpenWrite the file object is ended with Abort, where the successful path
    // above uses Close.
    file->Abort();
    stream->Destroy();
    FailingStream failing;
    failing.Init(kStreamWriting);
    // This path does not go through ReadPng, so the alerts are cleared here, along with any left
    // by the refused palette image.
    ResetHeadlessAlerts();
    file = NewPngFile();
    // The failure must show up in OpenWrite itself, before a single row is handed over.
    EXPECT_EQ(file->OpenWrite(&failing, IntRect{0, 0, 3, 2}, 24, nullptr), -1);
    file->Abort();
    EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{"Error writing PNG data."});
}

// A memory image (no device behind it) is written through its own depth converter.
TEST(PngFile, TheWriterTakesAMemoryImage) {
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    ASSERT_EQ(image->Init(IntRect{0, 0, 4, 2}, 8), 0);
    for (std::int32_t x = 0; x < 4; ++x) {
        image->SetPixel(x, 0, RgbColor{0xFFFF, 0, 0});
        image->SetPixel(x, 1, RgbColor{0, 0, 0xFFFF});
    }
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    auto* writer = new K_PngWriter;
    writer->Init(stream, image);
    EXPECT_EQ(writer->Write(24), 0);
    // The writer was given both the stream and the image, so it goes before either of them.
    writer->Free();
    image->Dispose();
    const ByteVector bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    const DecodedPicture picture = ReadPng(bytes);
    ASSERT_EQ(picture.result, 0);
    ASSERT_EQ(picture.rows.size(), 2u);
    // Red on top, blue below.
    EXPECT_EQ(picture.rows[0], (ByteVector{0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}));
    EXPECT_EQ(picture.rows[1], (ByteVector{0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF}));
}
