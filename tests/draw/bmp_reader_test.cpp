// The BMP reader through its portable half: every header and depth, the RLE decoders across
// input blocks, and the refusals with their messages.
#include "draw/bmp_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bmp_capture.h"
#include "picture_fixtures.h"
#include "ui/alert_headless.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

// Reads the file; the result and the reader with what reached the device.
std::unique_ptr<CapturingBmpReader> ReadBmp(const ByteVector& bytes, std::int32_t* result) {
    // The stream has to live until Read returns and is destroyed right after. The returned reader
    // is therefore good for looking at the captured rows and header, not for reading again.
    K_Stream* stream = StreamOf(bytes);
    auto reader = std::make_unique<CapturingBmpReader>();
    reader->Init(stream);
    // Clears the texts left by an earlier read, so that a test which compares the alerts sees
    // those of this file alone.
    ResetHeadlessAlerts();
    *result = reader->Read(8);
    stream->Destroy();
    return reader;
}

// Four palette entries of three equal bytes each, so the order of the colour components does not
// matter to the tests that use them.
const ByteVector kGreyRamp = {0, 0, 0, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF};

}  // namespace

// Each layout is built into a file, read, and compared row by row with what the capturing reader
// kept. Palette images are compared as indices and not as colours, so the map itself is left to
// the next test.
TEST(BmpReader, ReadsEveryDepthAndHeader) {
    struct Case {
        const char* what;
        BmpLayout layout;
        std::vector<Pixels> rows;  // top row first
    };
    // Pixel bytes are given in file order, bottom row first unless the height is negative, while
    // the expected rows run from the top. In the 8-bit case the file stores {3, 2} and then {1,
    // 0}, so the picture reads {1, 0}, {3, 2}. True-colour pixels are stored blue first: bytes 1,
    // 2, 3 become 0x030201. In the 1-bit case 0xA5 is 10100101 and the top two bits of 0xC0 add 1,
    // 1, which makes ten pixels.
    const Case cases[] = {
        {"24 bits, 3 wide: rows padded to 12 bytes",
         {.width = 3, .height = 2, .bits = 24, .pixels = {1,    2, 3,    4, 5,    6,
                                                          7,    8, 9,    0, 0,    0,  // bottom row
                                                          0xFF, 0, 0,    0, 0xFF, 0,
                                                          0,    0, 0xFF, 0, 0,    0}},
         {{0x0000FF, 0x00FF00, 0xFF0000}, {0x030201, 0x060504, 0x090807}}},
        {"32 bits",
         {.width = 2, .height = 1, .bits = 32, .pixels = {1, 2, 3, 0, 4, 5, 6, 0}},
         {{0x030201, 0x060504}}},
        {"16 bits",
         {.width = 2, .height = 1, .bits = 16, .pixels = {0x1F, 0, 0, 0x7C}},
         {{0x001F, 0x7C00}}},
        {"1 bit",
         {.width = 10,
          .height = 1,
          .bits = 1,
          .palette = {0, 0, 0, 255, 255, 255},
          .pixels = {0xA5, 0xC0, 0, 0}},
         {{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}}},
        {"4 bits",
         {.width = 3,
          .height = 1,
          .bits = 4,
          .colorsUsed = 4,
          .palette = kGreyRamp,
          .pixels = {0x12, 0x30, 0, 0}},
         {{1, 2, 3}}},
        {"8 bits, 4 colours used",
         {.width = 2,
          .height = 2,
          .bits = 8,
          .colorsUsed = 4,
          .palette = kGreyRamp,
          .pixels = {3, 2, 0, 0, 1, 0, 0, 0}},
         {{1, 0}, {3, 2}}},
        {"core header, 4 bits",
         {.headerSize = 12,
          .width = 2,
          .height = 1,
          .bits = 4,
          .palette = ByteVector(48, 7),
          .pixels = {0x5A, 0, 0, 0}},
         {{5, 10}}},
        {"negative height: top row first",
         {.width = 1,
          .height = -2,
          .bits = 8,
          .colorsUsed = 2,
          .palette = {0, 0, 0, 9, 9, 9},
          .pixels = {1, 0, 0, 0, 0, 0, 0, 0}},
         {{1}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t result = -1;
        auto reader = ReadBmp(BmpFile(c.layout), &result);
        ASSERT_EQ(result, 0);
        // The device is given a positive height even when the file's is negative: -2 must arrive
        // as 2.
        ASSERT_EQ(reader->height, static_cast<std::int32_t>(c.rows.size()));
        for (std::size_t y = 0; y < c.rows.size(); ++y)
            EXPECT_EQ(reader->Row(static_cast<std::int32_t>(y)), c.rows[y]) << "row " << y;
        // Whatever header the file has, the 12-byte core header included, the device gets a
        // 40-byte one marked uncompressed.
        EXPECT_EQ(reader->header.header.size, 40u);
        EXPECT_EQ(reader->header.header.compression, 0u);
    }
}

TEST(BmpReader, ColourMapsFollowColoursUsedWithinTheDepth) {
    // 4 colours used at 8 bits: four entries, the rest zero; 300 at 4 bits: 16 entries and a
    // header that promises the device no more than those.
    std::int32_t result = -1;
    // The map in the file has four entries although 8 bits could address 256.
    auto reader = ReadBmp(BmpFile({.width = 1,
                                   .height = 1,
                                   .bits = 8,
                                   .colorsUsed = 4,
                                   .palette = kGreyRamp,
                                   .pixels = {0, 0, 0, 0}}),
                          &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(reader->header.header.colorsUsed, 4u);
    // Entry 3 is the last of the ramp, 0xFF. Entry 4 was not in the file and must be zero.
    EXPECT_EQ(reader->header.colors[3][0], 0xFF);
    EXPECT_EQ(reader->header.colors[4][0], 0);

    // The file really carries 300 entries, 900 bytes of 0x40, so the count is cut down because of
    // the depth and not because data runs out.
    BmpLayout many{.width = 1,
                   .height = 1,
                   .bits = 4,
                   .colorsUsed = 300,
                   .palette = ByteVector(300 * 3, 0x40),
                   .pixels = {0, 0, 0, 0}};
    reader = ReadBmp(BmpFile(many), &result);
    ASSERT_EQ(result, 0);
    // Four bits can address 2^4 = 16 colours, so that is the count passed on, and entry 15 is the
    // last one filled.
    EXPECT_EQ(reader->header.header.colorsUsed, 16u);
    EXPECT_EQ(reader->header.colors[15][0], 0x40);
}

TEST(BmpReader, RunLengthRowsDecodeAcrossInputBlocks) {
    struct Case {
        const char* what;
        std::int32_t width, height;
        std::uint16_t bits;
        ByteVector data;
        std::vector<Pixels> rows;  // top row first
    };
    // Data is a list of byte pairs. A nonzero first byte is a run: {5, 0x12} at 4 bits alternates
    // the two halves into 1, 2, 1, 2, 1. A zero first byte is an escape: 0, 0 ends a row, 0, 1
    // ends the bitmap, 0, 2 is a delta with two more bytes, and 0, n from 3 up copies n pixels as
    // they stand. Copied data is padded to an even length: five 4-bit pixels take 3 bytes, so 0xEE
    // is skipped and {1, 0x90} then gives the 9.
    const Case cases[] = {
        {"RLE4 run of 5 of 0x12", 5, 1, 4, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
        {"RLE4 absolute run of 5 reads 3 bytes and skips one",
         6,
         1,
         4,
         {0, 5, 0x12, 0x34, 0x50, 0xEE, 1, 0x90, 0, 1},
         {{1, 2, 3, 4, 5, 9}}},
        {"RLE8 absolute run of 3 and its pad byte",
         4,
         1,
         8,
         {0, 3, 7, 8, 9, 0xEE, 1, 6, 0, 1},
         {{7, 8, 9, 6}}},
        // The first row stops after 2 of 4 pixels: the rest stays 0 (the band was cleared once);
        // the row above it keeps what the row below left; a delta ends a row without moving.
        {"end of line and delta",
         4,
         3,
         8,
         {2, 5, 0, 0, 4, 6, 0, 0, 1, 7, 0, 2, 3, 3, 0, 1},
         {{7, 6, 6, 6}, {6, 6, 6, 6}, {5, 5, 0, 0}}},
        {"end of bitmap leaves the rows above untouched", 2, 2, 8, {2, 4, 0, 1}, {{0, 0}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compression 1 is RLE8 and 2 is RLE4, so the mode always matches the depth here. The
        // palette's 48 bytes are the 16 entries that colorsUsed announces.
        BmpLayout layout{.width = c.width,
                         .height = c.height,
                         .bits = c.bits,
                         .compression = c.bits == 8 ? 1u : 2u,
                         .colorsUsed = 16,
                         .palette = ByteVector(48, 0),
                         .pixels = c.data};
        std::int32_t result = -1;
        auto reader = ReadBmp(BmpFile(layout), &result);
        ASSERT_EQ(result, 0);
        for (std::size_t y = 0; y < c.rows.size(); ++y)
            EXPECT_EQ(reader->Row(static_cast<std::int32_t>(y)), c.rows[y]) << "row " << y;
    }
}

TEST(BmpReader, RefusesDamagedFilesWithTheirMessages) {
    const std::string unrecognized = "Unrecognized BMP format.  Cannot load bitmap ";
    const std::string uncompressing = "An error occurred while uncompressing.  Cannot load bitmap ";
    // A sound RLE8 header, one row of 4 pixels, on which the cases below build. They change the
    // pixel data, and one of them the height, so a refusal comes from that change.
    const BmpLayout rle8{.width = 4,
                         .height = 1,
                         .bits = 8,
                         .compression = 1,
                         .colorsUsed = 2,
                         .palette = ByteVector(6, 0)};
    struct Case {
        const char* what;
        BmpLayout layout;
        std::string message;  // "" for a silent refusal
    };
    // Takes the layout by value, so a case changes its own copy and the shared rle8 stays as it
    // is.
    auto with = [](BmpLayout layout, auto change) {
        change(layout);
        return layout;
    };
    // The colour map offset is a near miss: 14 bytes of file header, 40 of info header and 16 * 4
    // of map make 118, and 16 * 4 + 53 is 117, one byte short. The size cases use extents whose
    // row or image byte count does not fit in 32 bits, and INT32_MIN has no positive counterpart
    // to turn it into. The last two cases simply run out of data and are refused without a
    // message.
    const Case cases[] = {
        {"type XX", {.type = "XX"}, "This is not a BMP type we recognize.  Cannot load bitmap "},
        {"header of 64 bytes", {.headerSize = 64}, unrecognized},
        {"offset short of the colour map",
         {.width = 1,
          .height = 1,
          .bits = 8,
          .colorsUsed = 16,
          .palette = ByteVector(48, 0),
          .pixelOffset = 16 * 4 + 53},
         "This bitmap has an invalid color map.  Cannot load bitmap "},
        {"2 bits",
         {.bits = 2, .palette = ByteVector(12, 0), .pixels = {0, 0, 0, 0}},
         "This bitmap is a color depth (bits per pixel) that we do not support.  Cannot load "
         "bitmap "},
        {"RLE8 at 4 bits",
         {.bits = 4, .compression = 1, .palette = ByteVector(48, 0), .pixels = {0, 1}},
         "This compression mode is not supported.  Cannot load bitmap "},
        {"run past the row",
         with(rle8,
              [](BmpLayout& s) {
                  // A run of 5 in a row of 4 pixels, followed by a proper end mark, so the run's
                  // length is the one thing wrong.
                  s.pixels = {5, 1, 0, 1};
              }),
         unrecognized},
        {"absolute run past the row",
         with(rle8, [](BmpLayout& s) { s.pixels = {0, 5, 1, 2, 3, 4, 5, 0}; }), unrecognized},
        {"end after an escape",
         with(rle8,
              [](BmpLayout& s) {
                  // A complete run of 2, then the first byte of an escape with nothing after it.
                  s.pixels = {2, 1, 0};
              }),
         uncompressing},
        {"end inside a run", with(rle8, [](BmpLayout& s) { s.pixels = {2}; }), uncompressing},
        {"end inside an absolute run",
         with(rle8,
              [](BmpLayout& s) {
                  // Announces three copied pixels and supplies two.
                  s.pixels = {0, 3, 1, 2};
              }),
         uncompressing},
        {"compressed and top-down",
         with(rle8,
              [](BmpLayout& s) {
                  // The data is a valid, empty bitmap, so the refusal rests on the negative height
                  // together with compression.
                  s.height = -1;
                  s.pixels = {0, 1};
              }),
         unrecognized},
        {"width 0", {.width = 0, .pixels = {0, 0, 0, 0}}, unrecognized},
        {"negative width", {.width = -3, .pixels = {0, 0, 0, 0}}, unrecognized},
        {"rows past 32 bits", {.width = 0x10000000, .height = 16}, unrecognized},
        {"image past 32 bits",
         {.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .bits = 32},
         unrecognized},
        {"the most negative height", {.width = 1, .height = INT32_MIN}, unrecognized},
        {"file ends inside a row", {.width = 4, .height = 2, .pixels = ByteVector(20, 0)}, ""},
        {"no compressed data", with(rle8, [](BmpLayout& s) { s.pixels = {}; }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at the success value, the opposite of what is expected below.
        std::int32_t result = 0;
        auto reader = ReadBmp(BmpFile(c.layout), &result);
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(reader->scanLines.empty());  // the image was disposed
        // An empty message means no alert at all. Otherwise exactly one alert must have been
        // shown, with this text.
        if (c.message.empty())
            EXPECT_TRUE(HeadlessAlertTexts().empty());
        else
            EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{c.message});
    }
}

TEST(BmpReader, TallFilesMoveInBandsInEitherRowOrder) {
    // Rows of 1000 bytes: bands of 50 rows stay under 65000 bytes, so 200 rows take four bands.
    constexpr std::int32_t kWidth = 1000, kHeight = 200;
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        ByteVector pixels;
        for (std::int32_t stored = 0; stored < kHeight; ++stored) {
            // Turns the position in the file into the row of the picture. Stored row 0 is row 199
            // in a bottom-up file and row 0 in a top-down one.
            const std::int32_t y = topDown ? stored : kHeight - 1 - stored;
            // The whole row is filled with its own number, so a band put in the wrong place shows
            // up as a wrong value. With 200 rows the numbers fit in a byte without repeating, and
            // 1000 bytes is a multiple of 4, so rows need no padding.
            pixels.insert(pixels.end(), kWidth, static_cast<std::uint8_t>(y));
        }
        std::int32_t result = -1;
        // Just one colour is declared although the indices go up to 199: the test follows the
        // indices, which must reach the device unchanged.
        auto reader = ReadBmp(BmpFile({.width = kWidth,
                                       .height = topDown ? -kHeight : kHeight,
                                       .bits = 8,
                                       .colorsUsed = 1,
                                       .palette = {0, 0, 0},
                                       .pixels = pixels}),
                              &result);
        ASSERT_EQ(result, 0);
        // The last column is compared, so a row also has to be copied through to its end.
        for (std::int32_t y = 0; y < kHeight; ++y)
            ASSERT_EQ(reader->Pixel(kWidth - 1, y), static_cast<std::uint32_t>(y)) << "row " << y;
    }
}
