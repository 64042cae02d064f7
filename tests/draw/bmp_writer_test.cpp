// The BMP writer: its headers, depths, grey table and rows from a scripted row source, and the
// RLE8 and RLE4 row encoders byte for byte and through a decoder.
#include "draw/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/stream.h"
#include "draw/offscreen.h"
#include "ui/alert_headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lines of a constant byte, the line number in the first byte; a colour table whose entry i is
// (30, 60, 91) + i.
class ScriptedRows : public K_BmpRowSource {
public:
    // The image width and the bitmap width are kept apart so that a fetched line can be longer
    // than a written row. The first test asks for 3 pixels out of lines of 32, which shows that
    // the writer cuts the row itself.
    ScriptedRows(std::int32_t width, std::int32_t height, std::int32_t bitmapWidth)
        : width_(width), height_(height), bitmapWidth_(bitmapWidth) {}
    IntRect Bounds() override { return IntRect{0, 0, width_, height_}; }
    std::int32_t BitmapWidth() override { return bitmapWidth_; }
    std::int32_t BitmapHeight() override { return height_; }
    std::int32_t Begin() override { return 0; }
    void End() override { ++ends; }
    // Returns 0 for failLine before anything is recorded, so depths holds the successful fetches
    // alone. Success is 1.
    std::int32_t FetchRow(std::int32_t line, std::int32_t depth, std::uint8_t* row,
                          std::uint8_t* colours) override {
        if (line == failLine) return 0;
        depths.push_back(depth);
        // The fill covers a line of the bitmap's width, not the image's, so bytes past the image's
        // right edge carry the fill value too.
        const std::int32_t n = BmpRowBytes(depth, bitmapWidth_);
        std::memset(row, fill, static_cast<std::size_t>(n));
        // This must come after the memset, which would otherwise wipe out the line number.
        row[0] = static_cast<std::uint8_t>(line);
        // The depth test sits in the loop condition, so at 24 bits the colour table is left alone.
        // At 8 bits the sums wrap in a byte: entry 255 starts with 30 + 255 = 285, stored as 29.
        for (std::int32_t i = 0; depth <= 8 && i < (1 << depth); ++i) {
            colours[4 * i] = static_cast<std::uint8_t>(30 + i);
            colours[4 * i + 1] = static_cast<std::uint8_t>(60 + i);
            colours[4 * i + 2] = static_cast<std::uint8_t>(91 + i);
            colours[4 * i + 3] = 0;
        }
        return 1;
    }
    std::uint8_t fill = 0x11;
    // The default of -1 matches no line, so the fetches succeed unless a test sets it.
    std::int32_t failLine = -1;
    // Counts the End calls, which lets a test check that the source is closed exactly once, after
    // a failure as well.
    std::int32_t ends = 0;
    std::vector<std::int32_t> depths;

private:
    std::int32_t width_, height_, bitmapWidth_;
};

struct Written {
    std::int32_t result;
    Bytes bytes;
};

// Runs the writer over a memory stream and returns its result with a copy of the bytes. The copy
// is made before Destroy, because the pointer from Bytes() belongs to the stream.
Written WriteBmp(ScriptedRows* rows, std::int32_t depth, std::int32_t grey, std::int32_t compress) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    auto* writer = new K_BmpWriter;
    // No image is given here: the rows come from the source passed to WriteFrom.
    writer->Init(stream, nullptr);
    Written out;
    out.result = writer->WriteFrom(rows, depth, grey, compress);
    writer->Free();
    const std::int32_t n = stream->Length();
    out.bytes.assign(stream->Bytes(), stream->Bytes() + n);
    stream->Destroy();
    return out;
}

// Reads a little-endian value; the caller must make sure that four bytes exist at the offset. The
// top byte is made unsigned before its shift, since a byte of 128 or more shifted by 24 does not
// fit a signed int.
std::int32_t Le32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t Le16(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// The RLE decoders of a BMP reader: one row, the end-of-line code not included.
Bytes DecodeRle8(const Bytes& code) {
    // A non-zero count repeats the next byte; a zero is followed by a literal count and that many
    // bytes. For example, 0 3 1 2 3 0 3 4 gives 1 2 3 and then 4 4 4. The codes 0 0 and 0 1 would
    // be read as literals of length 0 and 1, so the input must not contain them.
    Bytes row;
    for (std::size_t i = 0; i < code.size();) {
        const std::uint8_t n = code[i++];
        if (n > 0) {
            row.insert(row.end(), n, code[i++]);
            continue;
        }
        const std::uint8_t k = code[i++];
        row.insert(row.end(), code.begin() + static_cast<std::ptrdiff_t>(i),
                   code.begin() + static_cast<std::ptrdiff_t>(i + k));
        // A literal is padded to an even number of bytes: three pixels are followed by one byte to
        // skip, four by none.
        i += k + (k % 2);
    }
    return row;
}

// Works like DecodeRle8, but counts pixels while the data holds two to a byte. A run alternates
// between the high and the low nibble, so 7 0x12 gives 1 2 1 2 1 2 1.
Bytes DecodeRle4(const Bytes& code) {
    Bytes row;
    for (std::size_t i = 0; i < code.size();) {
        const std::uint8_t n = code[i++];
        if (n > 0) {
            const std::uint8_t pair = code[i++];
            for (int j = 0; j < n; ++j)
                row.push_back(static_cast<std::uint8_t>(j % 2 == 0 ? pair >> 4 : pair & 15));
            continue;
        }
        const std::uint8_t k = code[i++];
        // The byte count rounds up for an odd pixel and is then padded to even. Five pixels take 3
        // bytes and 1 of padding; four take 2 and none.
        const std::size_t bytes = (k + 1u) / 2;
        for (int j = 0; j < k; ++j) {
            const std::uint8_t b = code[i + static_cast<std::size_t>(j / 2)];
            row.push_back(static_cast<std::uint8_t>(j % 2 == 0 ? b >> 4 : b & 15));
        }
        i += bytes + bytes % 2;
    }
    return row;
}

// Packs two pixels to a byte, the first in the high nibble, so values must stay below 16. One zero
// byte follows the packed pixels: 1 2 3 becomes 0x12 0x30 0x00.
Bytes Packed4(const Bytes& pixels) {
    Bytes packed((pixels.size() + 1) / 2 + 1, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        packed[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? pixels[i] << 4 : pixels[i]);
    return packed;
}

Bytes Rle8(const Bytes& pixels) {
    // The encoder is passed no buffer size, so the buffer must be as large as Rle8RowCapacity says
    // before the call. It is then cut down to the length the encoder returns.
    Bytes out(static_cast<std::size_t>(Rle8RowCapacity(static_cast<std::int32_t>(pixels.size()))));
    const std::int32_t n =
        EncodeRle8Row(pixels.data(), static_cast<std::int32_t>(pixels.size()), out.data());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The capacity and the encoder both take the width in pixels, not in packed bytes.
Bytes Rle4(const Bytes& pixels) {
    const Bytes packed = Packed4(pixels);
    Bytes out(static_cast<std::size_t>(Rle4RowCapacity(static_cast<std::int32_t>(pixels.size()))));
    const std::int32_t n =
        EncodeRle4Row(packed.data(), static_cast<std::int32_t>(pixels.size()), out.data());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

TEST(BmpWriter, WritesA24BitImageWithItsHeaders) {
    ScriptedRows rows(3, 2, 32);
    const Written w = WriteBmp(&rows, 24, 0, 0);
    ASSERT_EQ(w.result, 0);
    const Bytes& b = w.bytes;
    // 14 and 40 bytes of headers plus two rows of 12, as 3 pixels of 3 bytes are padded from 9 to
    // 12.
    ASSERT_EQ(b.size(), 78u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), 78);
    EXPECT_EQ(Le32(b, 6), 0);
    EXPECT_EQ(Le32(b, 10), 54);
    EXPECT_EQ(Le32(b, 14), 40);
    EXPECT_EQ(Le32(b, 18), 3);
    EXPECT_EQ(Le32(b, 22), 2);
    EXPECT_EQ(Le16(b, 26), 1);
    EXPECT_EQ(Le16(b, 28), 24);
    EXPECT_EQ(Le32(b, 30), 0);
    EXPECT_EQ(Le32(b, 34), 24);
    for (std::size_t at : {38u, 42u, 46u, 50u})
        EXPECT_EQ(Le32(b, at), 0) << at;
    // Rows of 12 bytes, bottom line first, cut from the wider bitmap's lines.
    EXPECT_EQ(b[54], 0);
    // Offset 65 is the last padding byte of the first row. It keeps the fetched 0x11, so padding
    // is copied from the line rather than cleared.
    EXPECT_EQ(b[65], 0x11);
    // The second row starts at 54 + 12 and carries line number 1.
    EXPECT_EQ(b[66], 1);
    EXPECT_EQ(rows.ends, 1);
}

// A depth the writer does not store becomes another one: 0 gives 1, 2 gives 4, and 16 and 32 give
// 24. Compression takes effect at 8 bits (type 1) and 4 bits (type 2) and is ignored at 1 and 24.
// The grey entry 60 is the average of 30, 60 and 91, rounded down.
TEST(BmpWriter, ChoosesDepthGreyAndCompressionFromWhatIsAsked) {
    struct Case {
        std::int32_t depth, grey, compress;
        std::int32_t fileDepth, compression, tableEntries;
        Bytes firstEntry;  // empty: no table
    };
    const Case cases[] = {
        {0, 1, 0, 1, 0, 2, {30, 60, 91, 0}},  // 1 bit: the table as fetched, even when grey
        {2, 0, 0, 4, 0, 16, {30, 60, 91, 0}},
        {16, 0, 1, 24, 0, 0, {}},
        {32, 0, 0, 24, 0, 0, {}},
        {1, 0, 1, 1, 0, 2, {30, 60, 91, 0}},
        {8, 1, 0, 8, 0, 256, {60, 60, 60, 0}},
        {8, 0, 1, 8, 1, 256, {30, 60, 91, 0}},
        {4, 0, 1, 4, 2, 16, {30, 60, 91, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " grey " << c.grey);
        ScriptedRows rows(5, 2, 32);
        const Written w = WriteBmp(&rows, c.depth, c.grey, c.compress);
        ASSERT_EQ(w.result, 0);
        EXPECT_EQ(Le16(w.bytes, 28), c.fileDepth);
        EXPECT_EQ(Le32(w.bytes, 30), c.compression);
        // The pixel data starts after the table: at 62 with 2 entries, at 1078 with 256, at 54
        // with none.
        EXPECT_EQ(Le32(w.bytes, 10), 54 + 4 * c.tableEntries);
        EXPECT_EQ(Le32(w.bytes, 2), static_cast<std::int32_t>(w.bytes.size()));
        // The image size field counts the bytes actually written after the table, so it follows
        // the compressed length too.
        EXPECT_EQ(Le32(w.bytes, 34),
                  static_cast<std::int32_t>(w.bytes.size()) - 54 - 4 * c.tableEntries);
        // The source is asked for the depth of the file, not for the one requested: a request for
        // 16 fetches at 24.
        EXPECT_EQ(rows.depths.front(), c.fileDepth);
        if (!c.firstEntry.empty()) {
            EXPECT_EQ(Bytes(w.bytes.begin() + 54, w.bytes.begin() + 58), c.firstEntry);
        }
    }
}

TEST(BmpWriter, EndsCompressedRowsWithEndOfLineAndTheLastWithEndOfBitmap) {
    ScriptedRows rows(4, 2, 32);
    rows.fill = 7;
    const Written w = WriteBmp(&rows, 8, 0, 1);
    ASSERT_EQ(w.result, 0);
    // Skips the headers and the table of 256 entries of 4 bytes. In the data that remains, the
    // last row ends in 0 1 in place of 0 0, not after it.
    const Bytes data(w.bytes.begin() + 54 + 1024, w.bytes.end());
    // Line 0: 0 7 7 7; line 1: 1 7 7 7.
    EXPECT_EQ(data, (Bytes{1, 0, 3, 7, 0, 0, 1, 1, 3, 7, 0, 1}));
}

TEST(BmpWriter, AFailedFetchAlertsWithTheFileNameLeftEmptyForAMemoryStream) {
    // Clears alerts left by earlier tests, since the count of one below must come from this write
    // alone.
    ResetHeadlessAlerts();
    ScriptedRows rows(4, 3, 32);
    rows.failLine = 1;
    const Written w = WriteBmp(&rows, 24, 0, 0);
    EXPECT_EQ(w.result, -1);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0],
              "Cannot interrogate the driver for bitmap data.  Cannot write bitmap ");
    EXPECT_EQ(rows.ends, 1);
}

TEST(BmpRowEncoders, WriteTheRunsAndLiteralsOfEachRow) {
    struct Case {
        const char* what;
        bool rle4;
        Bytes pixels;
        Bytes code;
    };
    // Longer than a one-byte count can hold, so the run has to be split into 255 and 45.
    Bytes equal300(300, 9);
    // A literal needs at least three pixels, because 0 1 and 0 2 are escape codes in the format.
    // That is why 7 8 comes out as two runs of one. In the last row, 4 5 4 is an alternating run
    // of three, and the lone 6 fills a high nibble.
    const Case cases[] = {
        {"rle8 mixed",
         false,
         {1, 1, 1, 1, 2, 3, 4, 5, 5, 6, 6, 6, 0, 0, 0, 0},
         {4, 1, 0, 3, 2, 3, 4, 0, 2, 5, 3, 6, 4, 0}},
        {"rle8 literal then run", false, {1, 2, 3, 4, 4, 4}, {0, 3, 1, 2, 3, 0, 3, 4}},
        {"rle8 two singles", false, {7, 8}, {1, 7, 1, 8}},
        {"rle8 300 equal", false, equal300, {255, 9, 45, 9}},
        {"rle4 alternating run", true, {1, 2, 1, 2, 1, 2, 1, 3}, {7, 0x12, 1, 0x30}},
        {"rle4 two runs", true, {1, 1, 1, 1, 1, 2, 2, 2}, {5, 0x11, 3, 0x22}},
        {"rle4 literal", true, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 8, 0x12, 0x34, 0x56, 0x78}},
        {"rle4 literal, run, single",
         true,
         {1, 2, 3, 4, 4, 5, 4, 6},
         {0, 4, 0x12, 0x34, 3, 0x45, 1, 0x60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rle4 ? Rle4(c.pixels) : Rle8(c.pixels), c.code);
    }
}

// Random rows of every width up to 300 (short rows included) decode to exactly their pixels
// and fit the encoders' stated capacity; the worst case of RLE8 (1 2 3 4 4 repeated) too.
TEST(BmpRowEncoders, EveryRowDecodesToItsPixelsWithinTheCapacity) {
    // The fixed seed gives the same rows on each run, so a failing width can be reproduced.
    std::mt19937 random(47);
    for (int width = 1; width <= 300; ++width) {
        // Two values give long runs and sixteen give mostly literals; sixteen is also the most
        // that a 4-bit pixel can hold.
        for (int alphabet : {2, 3, 16}) {
            Bytes pixels(static_cast<std::size_t>(width));
            for (auto& p : pixels)
                p = static_cast<std::uint8_t>(random() % alphabet);
            const Bytes code8 = Rle8(pixels);
            ASSERT_EQ(DecodeRle8(code8), pixels) << "rle8 width " << width;
            ASSERT_LE(static_cast<std::int32_t>(code8.size()), Rle8RowCapacity(width));
            const Bytes code4 = Rle4(pixels);
            ASSERT_EQ(DecodeRle4(code4), pixels) << "rle4 width " << width;
            ASSERT_LE(static_cast<std::int32_t>(code4.size()), Rle4RowCapacity(width));
        }
    }
    Bytes worst;
    for (int i = 0; i < 64; ++i)
        worst.insert(worst.end(), {1, 2, 3, 4, 4});
    const Bytes code = Rle8(worst);
    // Five pixels cost eight bytes: 0 3 1 2 3 and a padding byte, then 2 4. The 320 pixels
    // therefore become 512 bytes.
    EXPECT_EQ(code.size(), worst.size() * 8 / 5);
    EXPECT_GT(code.size(), worst.size());  // more than the one source row the old buffer left
    EXPECT_EQ(DecodeRle8(code), worst);
}

// An image without a device bitmap is written from its pixels, bottom row first.
TEST(BmpWriter, WritesAMemoryOffscreenFromItsPixels) {
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    ASSERT_EQ(image->Init(IntRect{0, 0, 2, 2}, 8), 0);
    const RgbColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, white{0xFFFF, 0xFFFF, 0xFFFF};
    image->SetPixel(0, 0, red);
    image->SetPixel(1, 0, blue);
    image->SetPixel(0, 1, white);
    image->SetPixel(1, 1, red);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    auto* writer = new K_BmpWriter;
    // With an image given to Init, Write needs no row source.
    writer->Init(stream, image);
    EXPECT_EQ(writer->Write(), 0);
    writer->Free();
    const Bytes bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    image->Dispose();
    // Two pixels at 24 bits take 6 bytes and are padded to 8.
    ASSERT_EQ(bytes.size(), 54u + 2 * 8);
    // The bottom row comes first, white then red, with the bytes in blue, green, red order.
    EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.begin() + 60), (Bytes{255, 255, 255, 0, 0, 255}));
    // The top row starts at 54 + 8 = 62 and holds red, then blue.
    EXPECT_EQ(Bytes(bytes.begin() + 62, bytes.begin() + 68), (Bytes{0, 0, 255, 255, 0, 0}));
}
