// BMP files written from real off-screens under Wine, each with the pixels GetDIBits gives for
// it at the file's depth, into bmp_readback/: bmp_writer_readback.py reads the files back with
// an independent reader and compares.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/stream.h"
#include "draw/bmp_writer.h"
#include "draw/offscreen.h"
#include "drawing_layer_suite.h"

namespace {

// Off-screens are released with Dispose and not delete, so the smart pointer needs its own
// deleter.
struct Disposer {
    void operator()(K_Offscreen* buffer) const { buffer->Dispose(); }
};
using Buffer = std::unique_ptr<K_Offscreen, Disposer>;

// The sixteen colours every screen depth shows as themselves.
constexpr std::uint8_t kColours[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// Widens 8-bit components to 16 bits by repeating the byte: 255 * 257 is 65535 and 128 * 257 is
// 32896. The index wraps at 16.
RgbColor Colour(int i) {
    const auto& c = kColours[i % 16];
    return RgbColor{static_cast<std::uint16_t>(c[0] * 257), static_cast<std::uint16_t>(c[1] * 257),
                    static_cast<std::uint16_t>(c[2] * 257)};
}

// The image's pixels at `depth` as GetDIBits gives them, top row first, as RRGGBB texts.
std::string ExpectedPixels(K_Offscreen* image, std::int32_t width, std::int32_t height,
                           std::int32_t depth) {
    // BITMAPINFO declares room for a single colour, while GetDIBits writes a colour table of up to
    // 256 entries at 8 bits, so the header is followed by a full table here.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    // The bitmap may be wider than the image asked for. Rows are measured by the bitmap's width,
    // and the text below stops at the image's.
    const std::int32_t bitmapWidth = image->PixelMap().width;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = bitmapWidth;
    // A positive height asks for bottom-up rows, which is why the loop below counts y down to
    // print the top row first.
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(depth);
    info.header.biCompression = BI_RGB;
    const std::int32_t rowBytes = BmpRowBytes(depth, bitmapWidth);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rowBytes * height));
    HDC dc = static_cast<HDC>(image->GetDC(nullptr));
    // GetDIBits requires that the bitmap is not selected into a device context. The one it
    // replaced is put in its place for the call, and the off-screen's own is selected again
    // afterwards.
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(image->ReplacedBitmap()));
    const int lines =
        GetDIBits(dc, static_cast<HBITMAP>(image->DibSection()), 0, static_cast<UINT>(height),
                  bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    SelectObject(dc, previous);
    // GetDIBits returns the number of scan lines copied; fewer than the height would leave zero
    // rows in the expected text.
    EXPECT_EQ(lines, height);
    std::string text = std::to_string(width) + " " + std::to_string(height) + "\n";
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = bits.data() + static_cast<std::ptrdiff_t>(y) * rowBytes;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t b, g, r;
            if (depth == 24) {
                b = row[3 * x];
                g = row[3 * x + 1];
                r = row[3 * x + 2];
            } else {
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12,
                // which is byte 1 with a shift of 8 - 4 - 4 = 0, the low half. At 1 bit, x = 0 is
                // shifted down by 7.
                const std::int32_t bit = x * depth;
                const std::int32_t index =
                    row[bit / 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1);
                b = info.colours[index].rgbBlue;
                g = info.colours[index].rgbGreen;
                r = info.colours[index].rgbRed;
            }
            // Six hex digits and the terminator take 7 bytes.
            char pixel[8];
            std::snprintf(pixel, sizeof pixel, "%02X%02X%02X", r, g, b);
            text += pixel;
            text += x + 1 < width ? " " : "\n";
        }
    }
    return text;
}

void WriteFile(const std::string& path, const void* bytes, std::size_t n) {
    // Binary mode matters on Windows, where text mode would turn each 0x0A byte of the image into
    // two bytes.
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

class BmpWriterDisplay : public DrawingLayerSuite {
protected:
    void SetUp() override { std::filesystem::create_directories(kFolder); }

    // Writes the image as NAME.bmp and what GetDIBits gives as NAME.expect.
    void WriteCase(const std::string& name, K_Offscreen* image, std::int32_t width,
                   std::int32_t height, std::int32_t depth, std::int32_t compress) {
        // The bytes belong to the memory stream, so they are saved before it is destroyed. The
        // writer is freed earlier, once Write is done with the stream.
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        auto* writer = new K_BmpWriter;
        writer->Init(stream, image);
        EXPECT_EQ(writer->Write(depth, 0, compress), 0) << name;
        writer->Free();
        WriteFile(kFolder + name + ".bmp", stream->Bytes(),
                  static_cast<std::size_t>(stream->Length()));
        stream->Destroy();
        const std::string expected = ExpectedPixels(image, width, height, depth);
        WriteFile(kFolder + name + ".expect", expected.data(), expected.size());
    }

    // Without a generator the image has runs of three equal pixels, moved on by one colour per
    // row: row 0 begins 0, 0, 0, 1 and row 1 begins 1, 1, 1, 2. With one, each pixel is drawn
    // separately, so runs are mostly short and irregular.
    Buffer Pattern(std::int32_t width, std::int32_t height, std::mt19937* random) {
        Buffer image(NewOffscreen());
        EXPECT_EQ(image->Init(IntRect{0, 0, width, height}, -1, &kWhiteColor), 0);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                image->SetPixel(
                    x, y, Colour(random ? static_cast<int>((*random)() % 16) : (x / 3 + y) % 16));
        return image;
    }

    // The trailing slash is needed, because file names are appended to it directly.
    const std::string kFolder = "bmp_readback/";
};

}  // namespace

TEST_F(BmpWriterDisplay, WritesOffscreensAtEveryDepthPlainAndCompressed) {
    // A width of 64 fills whole 4-byte units at each of the four depths, while 37 needs padding at
    // each: at 8 bits 37 bytes become 40, at 24 bits 111 become 112.
    for (auto [width, height] : {std::pair{37, 5}, std::pair{64, 3}}) {
        Buffer image = Pattern(width, height, nullptr);
        for (std::int32_t depth : {1, 4, 8, 24})
            for (std::int32_t compress : {0, 1})
                WriteCase("pattern_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
                              std::to_string(depth) + (compress ? "_rle" : ""),
                          image.get(), width, height, depth, compress);
    }
}

TEST_F(BmpWriterDisplay, WritesRandomRowsRunLengthEncoded) {
    // The fixed seed gives the same images on every run, so a file that differs can be produced
    // again. The generator is shared by the widths, so their order is part of what fixes the
    // pixels.
    std::mt19937 random(47);
    // Forty consecutive widths take the encoder through odd and even row lengths, where the
    // padding of copied pixels and the half-filled last byte at 4 bits differ. Both depths are
    // written from the same image.
    for (std::int32_t width = 1; width <= 40; ++width) {
        Buffer image = Pattern(width, 2, &random);
        for (std::int32_t depth : {4, 8})
            WriteCase("random_" + std::to_string(width) + "_" + std::to_string(depth), image.get(),
                      width, 2, depth, 1);
    }
}
