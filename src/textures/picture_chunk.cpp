/*
 * Writes an 8-bit picture to a stream as a record and reads it back. A record is a fixed
 * big-endian header, a CMAP chunk of 256 colours and a DATA chunk of raw rows, one byte a pixel.
 * Both directions share the transfer helpers, and a failed step stops the transfers after it. The
 * reader translates each pixel through the record's own colours to the nearest colour cube index,
 * so the colour map has to come before the data.
 */
#include "textures/picture_chunk.h"

#include <cstring>
#include <vector>

#include "core/four_char_code.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"
#include "textures/texture_item.h"

namespace {

constexpr std::uint32_t kTagColourMap = FourCC("CMAP");
constexpr std::uint32_t kTagData = FourCC("DATA");
constexpr std::int32_t kLargestPictureSide = 0x4000;

std::int32_t Transfer16(K_Stream* stream, std::uint16_t* value) {
    return stream->ReadWriteValue(value, kValueBig16);
}

std::int32_t Transfer32(K_Stream* stream, std::int32_t* value) {
    return stream->ReadWriteValue(value, kValueBig32);
}

}  // namespace

std::int32_t WritePictureRecord(K_Stream* stream, K_Offscreen* picture, std::int32_t) {
    IntRect bounds;
    picture->GetBounds(&bounds);
    std::uint16_t width = static_cast<std::uint16_t>(SpanWidth(bounds));
    std::uint16_t rows = static_cast<std::uint16_t>(SpanHeight(bounds));
    std::uint16_t depth = 8;
    std::uint16_t kind = 0;  // raw rows
    std::int32_t rowBytes = width;
    std::int32_t imageBytes = rowBytes * rows;
    std::int32_t result = Transfer16(stream, &width);
    if (result == 0) result = Transfer16(stream, &rows);
    if (result == 0) result = Transfer16(stream, &depth);
    if (result == 0) result = Transfer16(stream, &kind);
    if (result == 0) result = Transfer32(stream, &rowBytes);
    if (result == 0) result = Transfer32(stream, &imageBytes);
    if (result == 0) result = stream->BeginChunk(kTagColourMap);
    for (std::int32_t k = 0; result == 0 && k < 256; ++k) {
        RgbColor colour;
        GetAppColorEntry(&colour, k);
        // Keeps the high byte of each 16-bit component, packed as 0x00RRGGBB: red 0xFFFF, green
        // 0x8000, blue 0 gives 0xFF8000.
        std::int32_t value = (colour.red >> 8) << 16 | (colour.green >> 8) << 8 | colour.blue >> 8;
        result = Transfer32(stream, &value);
    }
    stream->EndChunk();
    if (result == 0) result = stream->BeginChunk(kTagData);
    std::uint8_t** rowTable = picture->GetRowTable();
    for (std::int32_t y = 0; result == 0 && y < rows; ++y) {
        if (rowTable) {
            result = stream->ReadWriteBytes(rowTable[y], rowBytes);
        } else {
            // Without a row table the row is built pixel by pixel, each colour turned into its
            // nearest cube index, so that it matches the colour map written above.
            std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
            for (std::int32_t x = 0; x < rowBytes; ++x)
                row[x] = static_cast<std::uint8_t>(NearestCubeIndex(picture->GetPixel(x, y)));
            result = stream->ReadWriteBytes(row.data(), rowBytes);
        }
    }
    stream->EndChunk();
    return result;
}

std::int32_t ReadPictureRecord(K_Stream* stream, K_Offscreen** picture) {
    *picture = nullptr;
    std::uint16_t width = 0, rows = 0, depth = 0, kind = 0;
    std::int32_t rowBytes = 0, imageBytes = 0;
    std::int32_t result = Transfer16(stream, &width);
    if (result == 0) result = Transfer16(stream, &rows);
    if (result == 0) result = Transfer16(stream, &depth);
    if (result == 0) result = Transfer16(stream, &kind);
    if (result == 0) result = Transfer32(stream, &rowBytes);
    if (result == 0) result = Transfer32(stream, &imageBytes);
    if (result != 0) return result;
    // These checks come before any allocation. The side limit also keeps the product in range:
    // rowBytes equals width by the time it is multiplied, so the largest value is 0x4000 * 0x4000
    // = 2^28.
    if (kind != 0 || depth != 8 || width == 0 || rows == 0 || width > kLargestPictureSide ||
        rows > kLargestPictureSide || rowBytes != width || imageBytes != rowBytes * rows)
        return kResultFailed;
    std::uint8_t cube[256];
    bool haveMap = false;
    bool haveData = false;
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    if (!image) return kTextureNoMemory;
    if (image->Init(IntRect{0, 0, width, rows}, 8) != 0) {
        image->Dispose();
        return kTextureNoMemory;
    }
    // A zero tag ends the record; a failed transfer ends the loop before another tag is read.
    for (std::uint32_t tag; result == 0 && (tag = stream->ReadChunkTag()) != 0;) {
        if (tag == kTagColourMap) {
            for (std::int32_t k = 0; result == 0 && k < 256; ++k) {
                std::int32_t value = 0;
                result = Transfer32(stream, &value);
                // Undoes the writer's packing with the low bytes left 0: 0xFF8000 gives red
                // 0xFF00, green 0x8000, blue 0.
                const RgbColor colour{static_cast<std::uint16_t>((value >> 8) & 0xFF00),
                                      static_cast<std::uint16_t>(value & 0xFF00),
                                      static_cast<std::uint16_t>((value << 8) & 0xFF00)};
                cube[k] = static_cast<std::uint8_t>(NearestCubeIndex(colour));
            }
            haveMap = result == 0;
        } else if (tag == kTagData && haveMap) {
            std::uint8_t** rowTable = image->GetRowTable();
            for (std::int32_t y = 0; result == 0 && y < rows; ++y) {
                result = stream->ReadWriteBytes(rowTable[y], rowBytes);
                // Translates the row in place from the file's indices to cube indices.
                for (std::int32_t x = 0; x < rowBytes; ++x)
                    rowTable[y][x] = cube[rowTable[y][x]];
            }
            haveData = result == 0;
        }
        // Runs for unknown tags too, whose contents were not read.
        stream->EndChunk();
    }
    // A record that ends without pixel data counts as damaged, even if its header and colours were
    // sound.
    if (result == 0 && !haveData) result = kResultFailed;
    if (result != 0) {
        // The image belongs to this function until it succeeds; on failure the caller's pointer
        // stays null.
        image->Dispose();
        return result;
    }
    *picture = image;
    return 0;
}
