/*
 * Carries a band of an off-screen into an image record of a chunk stream and back. Writing sends
 * the header, a colour map unless the caller holds one, then the rows, with each pixel matched to
 * a colour index on the way. Reading compares the header with the band, gathers colours from the
 * caller or the record, and paints the band only once the row bytes have arrived. MakeIconBitmap
 * provides the white off-screens that such bands lie in. EnterChunk drives the loops over nested
 * chunks, and whoever enters a chunk with it must end that chunk.
 */
#include "gallery/icon_image.h"

#include <algorithm>
#include <vector>

#include "core/array.h"
#include "core/four_char_code.h"
#include "core/stream.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"

namespace {

constexpr std::uint32_t kColorMapTag = FourCC("CMAP");
constexpr std::uint32_t kDataTag = FourCC("DATA");
constexpr std::int32_t kMaxColours = 256;
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kBlack{0, 0, 0};

std::int32_t PackedRowBytes(std::int32_t width, std::int32_t depth) {
    // Rounds up to whole bytes: a row of 50 pixels takes (50 + 7) / 8 = 7 bytes at 1 bit and 407 /
    // 8 = 50 bytes at 8 bits.
    return (width * depth + 7) / 8;
}

// Dark pixels are the mask's set bits (colour 1, black); light ones colour 0, white.
bool IsDark(const RgbColor& colour) {
    // Green weighs half, red and blue a quarter each. Grey 0x7FFF sums to 8191 + 16383 + 8191 =
    // 32765 and is dark; grey 0x8080 sums to 32896 and is light.
    return colour.red / 4 + colour.green / 2 + colour.blue / 4 < 0x8000;
}

std::uint32_t ColourValue(const RgbColor& colour) {
    // Keeps the high byte of each 16-bit component: (0xFFFF, 0x8000, 0) becomes 0x00FF8000.
    return static_cast<std::uint32_t>(colour.red >> 8) << 16 |
           static_cast<std::uint32_t>(colour.green >> 8) << 8 |
           static_cast<std::uint32_t>(colour.blue >> 8);
}

RgbColor MapColour(std::int32_t depth, std::int32_t index) {
    if (depth == 1) return index == 0 ? kWhite : kBlack;
    RgbColor colour = kBlack;
    // Indexes past the colour cube stay black, so a map can still be written for the whole range
    // of the depth.
    if (index < kCubeColorCount) GetAppColorEntry(&colour, index);
    return colour;
}

std::int32_t PixelIndex(std::int32_t depth, const RgbColor& colour) {
    return depth == 1 ? (IsDark(colour) ? 1 : 0) : NearestCubeIndex(colour);
}

std::int32_t WriteColourMap(K_Stream* stream, std::int32_t depth) {
    std::int32_t result = stream->BeginChunk(kColorMapTag);
    // 1 << depth entries: 2 for a mask, 256 for an icon.
    for (std::int32_t i = 0; result == 0 && i < (1 << depth); ++i) {
        std::uint32_t value = ColourValue(MapColour(depth, i));
        result = stream->ReadWriteValue(&value, kValueBig32);
    }
    if (result == 0) stream->EndChunk();
    return result;
}

std::int32_t ReadColourMap(K_Stream* stream, std::vector<RgbColor>* map) {
    // The record's own map replaces the caller's colours instead of adding to them.
    map->clear();
    // Four bytes an entry; a remainder and entries past the limit are ignored. A chunk of 1030
    // bytes gives min(257, 256) = 256 colours.
    const std::int32_t entries = std::min(stream->ChunkBytesLeft() / 4, kMaxColours);
    for (std::int32_t i = 0; i < entries; ++i) {
        std::uint32_t value = 0;
        const std::int32_t result = stream->ReadWriteValue(&value, kValueBig32);
        if (result != 0) return result;
        // Multiplying by 0x101 repeats the byte in both halves, 0x80 to 0x8080 and 0xFF to 0xFFFF,
        // so full white comes back as full white.
        map->push_back(RgbColor{static_cast<std::uint16_t>((value >> 16 & 0xFF) * 0x101),
                                static_cast<std::uint16_t>((value >> 8 & 0xFF) * 0x101),
                                static_cast<std::uint16_t>((value & 0xFF) * 0x101)});
    }
    return 0;
}

bool DescribesBand(const ImageRecordHeader& header, const IntRect& band, std::int32_t depth) {
    if (header.width != SpanWidth(band) || header.height != SpanHeight(band)) return false;
    if (header.depth != depth || header.kind != kImageRawRows) return false;
    // Longer rows are accepted, for instance 8 bytes for a mask row that needs 7; StoreRows steps
    // by the record's own row size.
    if (header.rowBytes < PackedRowBytes(header.width, depth)) return false;
    // The product is taken in 64 bits so that a huge row size cannot wrap round and seem to match.
    // A tight 50 by 50 mask has 7 * 50 = 350 bytes.
    return static_cast<std::int64_t>(header.rowBytes) * header.height == header.imageBytes;
}

std::int32_t PixelOf(const std::uint8_t* row, std::int32_t x, std::int32_t depth) {
    if (depth == 8) return row[x];
    // The shift binds tighter than the `&`. Pixel 9 is bit 7 - 1 = 6 of byte 1.
    return row[x / 8] >> (7 - x % 8) & 1;
}

void StoreRows(K_Offscreen* image, const IntRect& band, std::int32_t depth,
               const std::vector<std::uint8_t>& rows, std::int32_t rowBytes,
               const std::vector<RgbColor>& map) {
    image->BeginDrawing();
    for (std::int32_t y = 0; y < SpanHeight(band); ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::int32_t x = 0; x < SpanWidth(band); ++x) {
            const auto index = static_cast<std::size_t>(PixelOf(row, x, depth));
            image->SetPixel(band.left + x, band.top + y, index < map.size() ? map[index] : kBlack);
        }
    }
    image->EndDrawing();
}

}  // namespace

bool EnterChunk(K_Stream* stream, std::uint32_t* tag) {
    const std::int32_t before = stream->Position();
    *tag = stream->ReadChunkTag();
    // A tag of four zero bytes is a chunk too: the header was read whole.
    return *tag != 0 || (!stream->IsDamaged() && stream->Position() == before + 8);
}

K_Offscreen* MakeIconBitmap(const IntRect& rect, std::int32_t depth) {
    if (K_Offscreen* bitmap = NewOffscreen()) {
        // A bitmap that fails to set up is disposed, and the memory off-screen is tried in its
        // place.
        if (bitmap->Init(rect, depth, &kWhite) == 0) return bitmap;
        bitmap->Dispose();
    }
    K_MemoryOffscreen* memory = NewMemoryOffscreen();
    if (!memory) return nullptr;
    if (memory->Init(rect, depth < 0 ? kIconDepth : depth) != 0) {
        memory->Dispose();
        return nullptr;
    }
    // This Init is given no fill colour, unlike the bitmap's above, so the white is painted pixel
    // by pixel.
    for (std::int32_t y = 0; y < SpanHeight(rect); ++y)
        for (std::int32_t x = 0; x < SpanWidth(rect); ++x)
            memory->SetPixel(x, y, kWhite);
    return memory;
}

std::int32_t WriteIconImage(K_Stream* stream, K_Offscreen* image, const IntRect& band,
                            std::int32_t depth, const K_Array* colours) {
    ImageRecordHeader header;
    header.width = static_cast<std::int16_t>(SpanWidth(band));
    header.height = static_cast<std::int16_t>(SpanHeight(band));
    header.depth = static_cast<std::int16_t>(depth);
    header.kind = kImageRawRows;
    header.rowBytes = PackedRowBytes(header.width, depth);
    // Rows are stored without spare bytes, which gives exactly the product that DescribesBand
    // demands on reading.
    header.imageBytes = header.rowBytes * header.height;
    std::int32_t result = TransferImageRecordHeader(stream, &header);
    if (result == 0 && !colours) result = WriteColourMap(stream, depth);
    if (result == 0) result = stream->BeginChunk(kDataTag);
    if (result != 0) return result;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(header.rowBytes));
    image->BeginDrawing();
    for (std::int32_t y = 0; result == 0 && y < header.height; ++y) {
        // The buffer serves each row in turn and the 1-bit branch only sets bits, so without
        // clearing, dark pixels of the row above would show through.
        std::fill(row.begin(), row.end(), 0);
        for (std::int32_t x = 0; x < header.width; ++x) {
            const std::int32_t index =
                PixelIndex(depth, image->GetPixel(band.left + x, band.top + y));
            // At 8 bits the index is the byte itself. At 1 bit pixel 10 sets 0x80 >> 2 = 0x20 in
            // byte 1.
            if (depth == 8)
                row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
            else if (index)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        }
        result = stream->ReadWriteBytes(row.data(), header.rowBytes);
    }
    image->EndDrawing();
    if (result == 0) stream->EndChunk();
    // Also reports a failure that the stream has recorded although no call above returned it.
    return result != 0 ? result : stream->Failure();
}

std::int32_t ReadIconImage(K_Stream* stream, K_Offscreen* image, const IntRect& band,
                           std::int32_t depth, const K_Array* colours) {
    ImageRecordHeader header;
    std::int32_t result = TransferImageRecordHeader(stream, &header);
    if (result != 0) return result;
    // A record that does not fit still has its chunks walked, so that damage in the stream is told
    // apart from a mere refusal.
    const bool usable = image && DescribesBand(header, band, depth);
    std::vector<RgbColor> map;
    if (colours) {
        for (std::int32_t i = 0; i < std::min(colours->Count(), kMaxColours); ++i) {
            RgbColor colour;
            colours->Get(i, &colour);
            map.push_back(colour);
        }
    }
    bool stored = false;
    // Rows are turned into colours as soon as 'DATA' is met, so a 'CMAP' counts only when it comes
    // before it. Once rows are stored, further 'DATA' chunks are passed over.
    while (result == 0) {
        std::uint32_t tag = 0;
        if (!EnterChunk(stream, &tag)) break;
        if (tag == kColorMapTag) {
            result = ReadColourMap(stream, &map);
        } else if (tag == kDataTag && usable && !stored &&
                   stream->ChunkBytesLeft() >= header.imageBytes) {
            // The rows go through a buffer, so a read that breaks off halfway leaves the band
            // untouched.
            std::vector<std::uint8_t> rows(static_cast<std::size_t>(header.imageBytes));
            result = stream->ReadWriteBytes(rows.data(), header.imageBytes);
            if (result == 0) {
                StoreRows(image, band, depth, rows, header.rowBytes, map);
                stored = true;
            }
        }
        stream->EndChunk();
    }
    // EnterChunk answers false both at the end and on damage; this separates the two, and damage
    // outranks a refusal.
    if (result == 0 && stream->IsDamaged()) result = kStreamFailed;
    if (result != 0) return result;
    return stored ? 0 : kIconImageRefused;
}
