// Pictures on real GDI under Wine: BMP, PNG and JPEG files read into off-screen buffers, images
// written from and read into DIB sections through chunk streams, and the writers.  scripts/test
// runs these again on 16- and 8-bit screens: colours are compared within a screen's rounding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/four_char_code.h"
#include "core/stream.h"
#include "draw/bmp_reader.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/png_file.h"
#include "draw/port_win32.h"
#include "drawing_layer_suite.h"
#include "library_fixtures.h"
#include "raster_file_support.h"

namespace {

// Sends small images through the picture readers, the writers and the buffers' own stream format,
// then compares pixels with the colours put in. One pattern, made by TopDownBgrRows, feeds the BMP
// and PNG files and is checked by ExpectTopDownPattern after ReadWith has run the reader. Buffers
// are owned by a smart pointer that ends them with Dispose, while streams, readers and writers are
// released by hand. A memory stream that was written has to be turned to reading and set back to
// its start before it is read.
struct Disposer {
    void operator()(K_Offscreen* buffer) const { buffer->Dispose(); }
};
using Buffer = std::unique_ptr<K_Offscreen, Disposer>;

constexpr RgbColor kRed{0xFFFF, 0, 0};
constexpr RgbColor kBlue{0, 0, 0xFFFF};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kSlate{0x3333, 0x6666, 0x9999};

// Components are compared by their high bytes. A screen that keeps 5 bits of a component turns
// 0x33 (51) into 48, for example, which is well within the 12 allowed.
void ExpectColour(const RgbColor& got, const RgbColor& want, const char* where) {
    EXPECT_NEAR(got.red >> 8, want.red >> 8, 12) << where;
    EXPECT_NEAR(got.green >> 8, want.green >> 8, 12) << where;
    EXPECT_NEAR(got.blue >> 8, want.blue >> 8, 12) << where;
}

// The image a reader made, taken over.
Buffer ReadWith(K_ImageHandler* reader, K_Stream* stream, std::int32_t depth) {
    const std::int32_t result = reader->Read(depth);
    EXPECT_EQ(result, 0);
    // The image is fetched before Free ends the reader, and the Buffer returned becomes its owner.
    // A failed read gives a null Buffer, so callers have to test it before use.
    Buffer image(result == 0 ? reader->Image() : nullptr);
    reader->Free();
    // The stream goes last because the reader was set up on it; the caller must not use either one
    // afterwards.
    stream->Destroy();
    return image;
}

class Pictures : public DrawingLayerSuite {};

// Slate on the top row, red below, a blue last column.
std::vector<ByteVector> TopDownBgrRows(int width, int height) {
    std::vector<ByteVector> rows;
    for (int y = 0; y < height; ++y) {
        ByteVector row;
        for (int x = 0; x < width; ++x) {
            // Blue is tested before the top row, so the top right pixel is blue and not slate. The
            // bytes go in as blue, green, red.
            if (x == width - 1)
                row.insert(row.end(), {0xFF, 0, 0});
            else if (y == 0)
                row.insert(row.end(), {0x99, 0x66, 0x33});
            else
                row.insert(row.end(), {0, 0, 0xFF});
        }
        rows.push_back(row);
    }
    return rows;
}

// Needs at least two columns and two rows. The three points tell the usual mistakes apart: an
// upside-down image has red at the top left, a mirrored one has blue there, and swapped red and
// blue turn slate into 0x99, 0x66, 0x33. A null image ends this helper but not the test that
// called it.
void ExpectTopDownPattern(K_Offscreen* image, int width, int height) {
    ASSERT_NE(image, nullptr);
    IntRect bounds;
    image->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, width, height}));
    ExpectColour(image->GetPixel(0, 0), kSlate, "top left");
    ExpectColour(image->GetPixel(1, height - 1), kRed, "lower left");
    ExpectColour(image->GetPixel(width - 1, 0), kBlue, "last column");
}

}  // namespace

TEST_F(Pictures, ReadersGiveTheirPixels) {
    constexpr int kWidth = 6, kHeight = 4;
    const std::vector<ByteVector> bgr = TopDownBgrRows(kWidth, kHeight);

    // BMP: 24 bits, rows bottom first and padded to 4 bytes.
    ByteVector pixels;
    for (int y = kHeight - 1; y >= 0; --y) {
        pixels.insert(pixels.end(), bgr[y].begin(), bgr[y].end());
        // Rounding the whole vector pads just the new row, because the rows before it already end
        // on a multiple of 4: 18 bytes become 20, then 38 become 40.
        pixels.resize((pixels.size() + 3) & ~std::size_t{3});
    }
    K_Stream* stream = StreamOf(BmpFile({.width = kWidth, .height = kHeight, .pixels = pixels}));
    auto* bmp = new K_BmpReader;
    bmp->Init(stream);
    Buffer image = ReadWith(bmp, stream, 8);
    // A trace lasts to the end of its scope, so a failure in a later format lists the names of the
    // earlier ones too; the newest name is the one that counts.
    SCOPED_TRACE("BMP");
    ExpectTopDownPattern(image.get(), kWidth, kHeight);

    // RLE8 over a colour map: a red run and a blue pixel per row.
    const ByteVector palette = {0, 0, 0xFF, 0xFF, 0, 0, 0x99, 0x66, 0x33};
    // Each row is a run of five pixels of index 0 (red) or, on the top row, 2 (slate), then one
    // pixel of index 1 (blue), then 0 0, which ends the line.
    ByteVector rle;
    for (int y = kHeight - 1; y >= 0; --y)
        rle.insert(rle.end(), {static_cast<std::uint8_t>(kWidth - 1),
                               static_cast<std::uint8_t>(y == 0 ? 2 : 0), 1, 1, 0, 0});
    stream = StreamOf(BmpFile({.width = kWidth,
                               .height = kHeight,
                               .bits = 8,
                               .compression = 1,
                               .colorsUsed = 3,
                               .palette = palette,
                               .pixels = rle}));
    bmp = new K_BmpReader;
    bmp->Init(stream);
    image = ReadWith(bmp, stream, 8);
    SCOPED_TRACE("RLE8");
    ExpectTopDownPattern(image.get(), kWidth, kHeight);

    // PNG, as red-green-blue rows, at the screen's depth.
    PngLayout layout{.width = kWidth, .height = kHeight};
    for (const ByteVector& row : bgr) {
        ByteVector rgb = row;
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            std::swap(rgb[i], rgb[i + 2]);
        layout.rows.push_back(rgb);
    }
    stream = StreamOf(PngFileBytes(layout));
    auto* png = new K_PngReader;
    png->Init(stream);
    image = ReadWith(png, stream, -1);
    SCOPED_TRACE("PNG");
    ExpectTopDownPattern(image.get(), kWidth, kHeight);

    // JPEG: a solid colour within its rounding.
    stream = StreamOf(JpegFileBytes(16, 8, 3, JCS_RGB, SolidRows(8, ByteVector(48, 0xFF))));
    auto* jpeg = new K_JpegReader;
    jpeg->Init(stream);
    image = ReadWith(jpeg, stream, 24);
    // Nothing below tests for null, so a failed read has to stop the test here.
    ASSERT_NE(image, nullptr);
    ExpectColour(image->GetPixel(7, 3), kWhite, "JPEG");
}

TEST_F(Pictures, OffscreenImagesTravelThroughChunkStreams) {
    // A 30 x 5 buffer of depth 8: its DIB is 64 pixels wide.
    Buffer buffer(NewOffscreen());
    ASSERT_EQ(buffer->Init(IntRect{0, 0, 30, 5}, 8, &kWhite), 0);
    buffer->SetPixel(0, 0, kRed);
    buffer->SetPixel(29, 4, kBlue);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(buffer->TransferStream(stream, nullptr, kImageRawRows), 0);
    const ByteVector bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    // The numbers are stored high byte first: width 30, height 5, depth 8, and later the padded
    // width 64 and the size of the pixel data, 1 * 256 + 64 = 320, which is 64 * 5.
    EXPECT_EQ(ByteVector(bytes.begin(), bytes.begin() + 16),
              (ByteVector{0, 30, 0, 5, 0, 8, 0, 0, 0, 0, 0, 64, 0, 0, 1, 64}));
    // The colour map's length is 4 * 256 = 1024 bytes, four for each of 256 colours.
    EXPECT_EQ(ByteVector(bytes.begin() + 16, bytes.begin() + 24),
              (ByteVector{'C', 'M', 'A', 'P', 0, 0, 4, 0}));

    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    Buffer back(NewOffscreen());
    // The buffer starts at one pixel, so the bounds checked below can only come from the stream.
    back->Init(IntRect{0, 0, 1, 1}, 8, nullptr);
    ASSERT_EQ(back->TransferStream(stream, nullptr, kImageRawRows), 0);
    stream->Destroy();
    IntRect bounds;
    back->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 30, 5}));
    ExpectColour(back->GetPixel(0, 0), kRed, "top left");
    ExpectColour(back->GetPixel(29, 4), kBlue, "bottom right");
    ExpectColour(back->GetPixel(5, 2), kWhite, "inside");
}

TEST_F(Pictures, TexturePngComesBackTheRightWayUp) {
    auto memory = std::unique_ptr<K_MemoryOffscreen, Disposer>(NewMemoryOffscreen());
    ASSERT_EQ(memory->Init(IntRect{0, 0, 64, 64}, 8), 0);
    // Only the top row is coloured and the rest keeps index 0, white, so a picture stored upside
    // down would show red at row 63.
    for (std::int32_t x = 0; x < 64; ++x)
        memory->SetPixel(x, 0, kRed);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(memory->TransferStream(stream, nullptr, kImagePng), 0);
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    Buffer picture(NewOffscreen());
    picture->Init(IntRect{0, 0, 1, 1}, 8, nullptr);
    // The kind comes from the header: 0 asks for whatever is stored.
    ASSERT_EQ(picture->TransferStream(stream, nullptr, kImageRawRows), 0);
    stream->Destroy();
    ExpectColour(picture->GetPixel(10, 0), kRed, "top row");
    ExpectColour(picture->GetPixel(10, 63), kWhite, "bottom row");
}

TEST_F(Pictures, WritersStoreTheImageTopRowFirst) {
    Buffer buffer(NewOffscreen());
    // Blue over white, in whole JPEG blocks so that its colours do not blend.
    ASSERT_EQ(buffer->Init(IntRect{0, 0, 16, 16}, -1, &kWhite), 0);
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            buffer->SetPixel(x, y, kBlue);
    for (const std::int32_t depth : {24, 8}) {
        SCOPED_TRACE(depth);
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        auto* writer = new K_PngWriter;
        // The writer borrows the buffer, which is used again for the next depth and for the JPEG,
        // so freeing a writer must leave it alone.
        writer->Init(stream, buffer.get());
        EXPECT_EQ(writer->Write(depth), 0);
        writer->Free();
        // The bytes are copied out because the stream that holds them is destroyed before they are
        // decoded.
        const ByteVector bytes(stream->Bytes(), stream->Bytes() + stream->Length());
        stream->Destroy();
        const DecodedPicture picture = DecodePicture(NewPngFile(), bytes);
        ASSERT_EQ(picture.result, 0);
        ASSERT_EQ(picture.rows.size(), 16u);
        // Decoded 24-bit rows run blue, green, red, so red is byte 2. The shift puts each byte in
        // the high half of its component, the half that ExpectColour compares. At other depths the
        // byte is an index into the decoded colours, and at() throws if it lies outside them.
        RgbColor top = picture.bits == 24
                           ? RgbColor{static_cast<std::uint16_t>(picture.rows[0][2] << 8),
                                      static_cast<std::uint16_t>(picture.rows[0][1] << 8),
                                      static_cast<std::uint16_t>(picture.rows[0][0] << 8)}
                           : picture.colours.at(picture.rows[0][0]);
        ExpectColour(top, kBlue, "top row");
    }
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    auto* jpeg = new K_JpegWriter;
    jpeg->Init(stream, buffer.get());
    EXPECT_EQ(jpeg->Write(), 0);
    jpeg->Free();
    const ByteVector bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    const DecodedPicture picture = DecodePicture(NewJpegFile(), bytes);
    ASSERT_EQ(picture.result, 0);
    // White has a full blue byte as well, so it is the red byte, near 0 in row 0 and near 0xFF in
    // row 15, that tells the two halves apart. The margin is wider than for PNG because JPEG does
    // not keep exact values.
    EXPECT_NEAR(picture.rows[0][0], 0xFF, 24);   // blue
    EXPECT_NEAR(picture.rows[15][2], 0xFF, 24);  // white
    EXPECT_NEAR(picture.rows[0][2], 0, 24);
}
