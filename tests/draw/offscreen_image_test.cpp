// Off-screen images in chunk streams from and into memory buffers: the header and chunks
// written, raw rows and the PNG kind read back, and the reading edge cases.
#include <gtest/gtest.h>

#include <vector>

#include "core/four_char_code.h"
#include "core/stream.h"
#include "draw/color_cube.h"
#include "draw/png_file.h"
#include "draw_test_support.h"
#include "library_fixtures.h"
#include "raster_file_support.h"

namespace {

// Writes memory buffers as picture chunks, reads such chunks back and compares pixels, sizes and
// results. WritePicture returns the bare data of a 'TXPD' chunk, and ReadPicture wraps such data
// in a chunk again, so data put together by PictureData takes the same path as written data. The
// layout is a 16-byte header followed by sub-chunks, a colour map in 'CMAP' and the rows in
// 'DATA', which FindChunk locates for the tests that look at the bytes themselves.
constexpr std::uint32_t kPictureTag = FourCC("TXPD");

// The buffer written inside a 'TXPD' chunk, in the kind of an embedded texture picture on a
// stream with that compression kind: the chunk's data.
ByteVector WritePicture(K_Offscreen* buffer, std::int32_t compression) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    // Set before EmbeddedPictureKind, which picks the image kind from the stream: 0 gives raw rows
    // and 1 gives PNG in these tests.
    stream->SetCompressionKind(compression);
    EXPECT_EQ(stream->BeginChunk(kPictureTag), 0);
    EXPECT_EQ(buffer->TransferStream(stream, nullptr, EmbeddedPictureKind(stream)), 0);
    stream->EndChunk();
    // Skips the tag and length of the outer chunk, 4 bytes each, and copies the rest before the
    // stream is destroyed.
    const ByteVector bytes(stream->Bytes() + 8, stream->Bytes() + stream->Length());
    stream->Destroy();
    return bytes;
}

// Reads chunk data written by WritePicture (or made by hand) into a new memory buffer.
std::int32_t ReadPicture(const ByteVector& data, MemoryBuffer* out, std::int32_t kind = 0) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->BeginChunk(kPictureTag);
    // ReadWriteBytes takes a pointer it could also read into, so it gets a copy of the const data.
    ByteVector copy = data;
    if (!copy.empty()) stream->ReadWriteBytes(copy.data(), static_cast<std::int32_t>(copy.size()));
    stream->EndChunk();
    // One stream serves both ways: after writing it is turned to reading and put back at the
    // start.
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    // The tag has to be consumed first, as TransferStream starts at the chunk's data.
    EXPECT_EQ(stream->ReadChunkTag(), kPictureTag);
    out->reset(NewMemoryOffscreen());
    (*out)->Init(IntRect{0, 0, 1, 1}, 8);
    // The buffer is only 1 by 1 up to here; a successful read gives it the size in the header.
    const std::int32_t result = (*out)->TransferStream(stream, nullptr, kind);
    stream->EndChunk();
    stream->Destroy();
    return result;
}

std::uint32_t Be32At(const ByteVector& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
           bytes[at + 3];
}

// The offset of a sub-chunk's tag after the 16-byte header, or -1.
std::ptrdiff_t FindChunk(const ByteVector& data, const char (&tag)[5]) {
    // The header is four 16-bit values and two 32-bit ones, 8 + 8 bytes. The bound leaves room for
    // a tag and a length, so both can be read.
    for (std::size_t at = 16; at + 8 <= data.size();) {
        if (Be32At(data, at) == FourCC(tag)) return static_cast<std::ptrdiff_t>(at);
        // The stored length leaves out the padding, so it is rounded up to even: 3 bytes of data
        // take 8 + 4, while 1024 take 8 + 1024.
        at += 8 + ((Be32At(data, at + 4) + 1) & ~1u);
    }
    return -1;
}

// Hand-made chunk data: a header and sub-chunks.
struct Chunk {
    // Four characters are written, without the terminator.
    const char* tag;
    ByteVector data;
};
// Writes what it is given without checking it, so a case can declare a size its data does not
// have. The last header field is rowBytes times height: width 3, height 2 and rowBytes 4 give 8.
// Numbers are stored high byte first.
ByteVector PictureData(std::int16_t width, std::int16_t height, std::int16_t depth,
                       std::int16_t kind, std::int32_t rowBytes, std::vector<Chunk> chunks) {
    ByteVector out;
    for (std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            static_cast<std::uint32_t>(depth), static_cast<std::uint32_t>(kind)})
        out.insert(out.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    for (std::uint32_t v :
         {static_cast<std::uint32_t>(rowBytes), static_cast<std::uint32_t>(rowBytes * height)})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    for (const Chunk& chunk : chunks) {
        out.insert(out.end(), chunk.tag, chunk.tag + 4);
        const auto n = static_cast<std::uint32_t>(chunk.data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(n >> shift));
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        // Odd data gets a padding byte that its length does not count: the 3 bytes of 'JUNK' are
        // stored with length 3 and take 4.
        if (n & 1) out.push_back(0);
    }
    return out;
}

// An entry is one 32-bit value with red above green above blue: 0x00FF0000 becomes the bytes 0,
// 255, 0, 0.
ByteVector ColorMap(std::initializer_list<std::uint32_t> entries) {
    ByteVector out;
    for (std::uint32_t v : entries)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    return out;
}

}  // namespace

TEST(OffscreenImage, MemoryBufferWritesHeaderCubeMapAndRawRows) {
    auto buffer = MakeBuffer(10, 5);
    buffer->GetRowTable()[0][0] = 215;
    // The last pixel of the last row, so that a flipped or shortened image would show up.
    buffer->GetRowTable()[4][9] = 43;
    // Rows of 10 pixels are stored in 12 bytes, and 12 x 5 gives the 60 at the header's end.
    const ByteVector data = WritePicture(buffer.get(), 0);
    EXPECT_EQ(ByteVector(data.begin(), data.begin() + 16),
              (ByteVector{0, 10, 0, 5, 0, 8, 0, 0, 0, 0, 0, 12, 0, 0, 0, 60}));
    const std::ptrdiff_t map = FindChunk(data, "CMAP");
    ASSERT_EQ(map, 16);
    // 256 entries of 4 bytes. The entries start at 24, behind the header, the tag and the length.
    EXPECT_EQ(Be32At(data, 20), 1024u);
    EXPECT_EQ(Be32At(data, 24), 0x00FFFFFFu);           // entry 0 white
    EXPECT_EQ(Be32At(data, 24 + 4 * 215), 0u);          // entry 215 black
    EXPECT_EQ(Be32At(data, 24 + 4 * 43), 0x00CCCCCCu);  // 1 x 36 + 1 x 6 + 1
    EXPECT_EQ(Be32At(data, 24 + 4 * 255), 0u);          // past the cube: black
    const std::ptrdiff_t rows = FindChunk(data, "DATA");
    // Checked before use as an offset, since FindChunk's -1 would turn into a huge index.
    ASSERT_GT(rows, 0);
    EXPECT_EQ(Be32At(data, static_cast<std::size_t>(rows) + 4), 60u);
    EXPECT_EQ(data[static_cast<std::size_t>(rows) + 8], 215);  // the top row first

    MemoryBuffer back;
    ASSERT_EQ(ReadPicture(data, &back), 0);
    // Shows that the header's 10 by 5 replaced the size ReadPicture began with.
    IntRect bounds;
    back->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 10, 5}));
    EXPECT_EQ(back->GetRowTable()[0][0], 215);
    EXPECT_EQ(back->GetRowTable()[4][9], 43);
}

TEST(OffscreenImage, PngKindHoldsTheTopRowFirstAndReadsBackTheSameIndices) {
    auto buffer = MakeBuffer(64, 64);
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            buffer->GetRowTable()[y][x] = static_cast<std::uint8_t>((y * 64 + x) % kCubeColorCount);
    const ByteVector data = WritePicture(buffer.get(), 1);
    // Bytes 6 and 7 of the header are the kind, 2 for PNG.
    EXPECT_EQ(ByteVector(data.begin() + 6, data.begin() + 8), (ByteVector{0, 2}));
    const std::ptrdiff_t at = FindChunk(data, "DATA");
    ASSERT_GT(at, 0);
    // Cut to the length stored for the sub-chunk, which keeps a padding byte out of the PNG.
    const ByteVector png(data.begin() + at + 8,
                         data.begin() + at + 8 + Be32At(data, static_cast<std::size_t>(at) + 4));
    EXPECT_EQ(ByteVector(png.begin(), png.begin() + 4), (ByteVector{0x89, 0x50, 0x4E, 0x47}));
    // Read by the PNG reader on its own, which shows that the sub-chunk holds a complete file with
    // its own palette.
    const DecodedPicture picture = DecodePicture(NewPngFile(), png);
    ASSERT_EQ(picture.result, 0);
    EXPECT_EQ(picture.bits, 8);
    ASSERT_EQ(picture.rows.size(), 64u);
    // Row 0 holds the indices 0 to 63, so column x must show cube colour x. Going through the
    // palette compares colours, not the numbers the file gave them.
    for (std::size_t x = 0; x < 64; ++x) {
        RgbColor cube;
        GetAppColorEntry(&cube, static_cast<std::int32_t>(x));
        const RgbColor stored = picture.colours.at(picture.rows[0][x]);
        // A PNG palette has 8 bits a channel, so only the high byte of each 16-bit channel can be
        // compared.
        EXPECT_EQ(stored.red >> 8, cube.red >> 8) << "column " << x;
        EXPECT_EQ(stored.blue >> 8, cube.blue >> 8) << "column " << x;
    }

    MemoryBuffer back;
    // The indices must survive as well as the colours, over all 64 rows; the pattern wraps from
    // 215 to 0 within row 3, at column 24.
    ASSERT_EQ(ReadPicture(data, &back), 0);
    for (std::int32_t y = 0; y < 64; ++y)
        ASSERT_EQ(
            std::vector<std::uint8_t>(back->GetRowTable()[y], back->GetRowTable()[y] + 64),
            std::vector<std::uint8_t>(buffer->GetRowTable()[y], buffer->GetRowTable()[y] + 64))
            << "row " << y;
}

TEST(OffscreenImage, ReadingEdgeCases) {
    // Index 0 is white and index 1 red, so rows of 1, 0, 1 must read as red, white, red.
    const ByteVector twoColours = ColorMap({0x00FFFFFF, 0x00FF0000});
    ByteVector manyColours;
    for (std::uint32_t i = 0; i < 300; ++i) {
        // The 44 entries past 256 are blue: if they replaced earlier ones, the row 255, 0, 0 would
        // not be all red.
        const ByteVector entry = ColorMap({i < 256 ? 0x00FF0000u : 0x000000FFu});
        manyColours.insert(manyColours.end(), entry.begin(), entry.end());
    }
    // The zero pixels are black in a gray PNG, which is what the accepted case expects. The row
    // count follows the height, as PngFileBytes needs.
    auto smallPng = [](std::uint32_t width, std::uint32_t height) {
        return PngFileBytes({.width = width,
                             .height = height,
                             .colorType = PNG_COLOR_TYPE_GRAY,
                             .rows = std::vector<ByteVector>(height, ByteVector(width, 0))});
    };
    // The buffer holds cube indices, so the map's red is expected as its nearest cube colour.
    const std::uint8_t red = static_cast<std::uint8_t>(NearestCubeIndex(Bytes(0xFF, 0, 0)));
    // Each case gives chunk data and what reading it must answer. Raw rows need their map first,
    // since stored indices are turned into cube indices through it. For PNG data the stored row
    // width counts, not the picture's: with 3 pixels in rows of 4 bytes, a PNG 4 wide is taken and
    // one 8 wide is refused.
    const struct {
        const char* what;
        ByteVector data;
        // The kind passed to the read. Asking for PNG when the header says raw rows answers 1,
        // while 0 also takes a PNG header.
        std::int32_t kind;
        // 0 for a picture that was read, -1 for data that was refused.
        std::int32_t result;
        std::vector<std::uint8_t> firstRow;  // the buffer's first 3 pixels when read
    } cases[] = {
        {"kind 2 asked for",
         PictureData(3, 1, 8, 0, 4, {{"CMAP", twoColours}, {"DATA", {1, 0, 1, 0}}}),
         kImagePng,
         1,
         {}},
        {"rows before the map", PictureData(3, 1, 8, 0, 4, {{"DATA", {1, 0, 1, 0}}}), 0, -1, {}},
        {"unknown chunks skipped",
         PictureData(3, 1, 8, 0, 4,
                     {{"CMAP", twoColours}, {"JUNK", {1, 2, 3}}, {"DATA", {1, 0, 1, 0}}}),
         0,
         0,
         {red, kCubeWhiteIndex, red}},
        {"indices without a colour read black",
         PictureData(3, 1, 8, 0, 4, {{"CMAP", twoColours}, {"DATA", {7, 1, 255, 0}}}),
         0,
         0,
         {kCubeBlackIndex, red, kCubeBlackIndex}},
        {"rows stored wider than the buffer are cut",
         PictureData(3, 2, 8, 0, 6,
                     {{"CMAP", twoColours}, {"DATA", {0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0}}}),
         0,
         0,
         {kCubeWhiteIndex, kCubeWhiteIndex, kCubeWhiteIndex}},
        {"a map of 300 entries keeps 256",
         PictureData(3, 1, 8, 0, 4, {{"CMAP", manyColours}, {"DATA", {255, 0, 0, 0}}}),
         0,
         0,
         {red, red, red}},
        {"4 bits into a memory buffer",
         PictureData(3, 1, 4, 0, 2, {{"CMAP", twoColours}, {"DATA", {0x10, 0}}}),
         0,
         -1,
         {}},
        {"no rows", PictureData(3, 1, 8, 0, 4, {{"CMAP", twoColours}}), 0, -1, {}},
        // 1 GB declared by a few bytes: refused before the buffer is set up again.
        {"a stored size past the bound",
         PictureData(32767, 32767, 8, 0, 0, {{"CMAP", twoColours}, {"DATA", {}}}),
         0,
         -1,
         {}},
        {"PNG of another height",
         PictureData(3, 2, 8, 2, 4, {{"CMAP", twoColours}, {"DATA", smallPng(3, 3)}}),
         0,
         -1,
         {}},
        {"PNG of another width",
         PictureData(3, 2, 8, 2, 4, {{"CMAP", twoColours}, {"DATA", smallPng(8, 2)}}),
         0,
         -1,
         {}},
        {"PNG of the stored row width",
         PictureData(3, 2, 8, 2, 4, {{"CMAP", twoColours}, {"DATA", smallPng(4, 2)}}),
         0,
         0,
         {kCubeBlackIndex, kCubeBlackIndex, kCubeBlackIndex}},
    };
    // A new buffer for each case keeps the pixels of one read from passing for those of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBuffer buffer;
        EXPECT_EQ(ReadPicture(c.data, &buffer, c.kind), c.result);
        // An empty list marks the cases that are not read; those that are have 3 pixels a row, so
        // the range stays inside the row.
        if (!c.firstRow.empty()) {
            EXPECT_EQ(
                std::vector<std::uint8_t>(buffer->GetRowTable()[0], buffer->GetRowTable()[0] + 3),
                c.firstRow);
        }
    }
}
