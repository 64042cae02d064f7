// Off-screen images in chunk streams: the header, the colour map and the rows of both buffer
// kinds, and the PNG storage kind through a depth converter and K_PngFile.  The DIB section's
// colour map and rows go through the device (offscreen_image_win32.cpp).
#include <algorithm>
#include <vector>

#include "core/cursor.h"
#include "core/four_char_code.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/depth_converter.h"
#include "draw/offscreen.h"
#include "draw/png_file.h"

namespace {

// Moves an off-screen image between a buffer and a chunk stream. TransferStream picks the
// arguments for TransferImage, which handles the header and then the colour map and pixel chunks,
// passing pixels to TransferRows or TransferPng by storage kind. Those steps are virtual where the
// buffer kinds differ, so one chunk walk serves both. The stream must already stand inside a chunk
// opened by the caller. PNG data is pumped row by row between a file object and a depth converter,
// with the roles swapped by direction.
constexpr std::uint32_t kColorMapTag = FourCC("CMAP");
constexpr std::uint32_t kDataTag = FourCC("DATA");
constexpr std::int32_t kMaxColorMapEntries = 256;

}  // namespace

// The order of these transfers is the stored layout: four 2-byte values and two 4-byte ones, 16
// bytes in all. After a failure the later fields are left alone.
std::int32_t TransferImageRecordHeader(K_Stream* stream, ImageRecordHeader* header) {
    std::int32_t result = stream->ReadWriteValue(&header->width, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&header->height, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&header->depth, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&header->kind, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&header->rowBytes, kValueBig32);
    if (result == 0) result = stream->ReadWriteValue(&header->imageBytes, kValueBig32);
    return result;
}

std::int32_t EmbeddedPictureKind(const K_Stream* stream) {
    return stream->CompressionKind() != 0 ? kImagePng : kImageRawRows;
}

std::int32_t ReadColorMapEntries(K_Stream* stream, K_Array* fill) {
    // A trailing part of an entry is ignored and the rest is capped: 10 bytes left give 2 entries,
    // 1200 bytes give 256 rather than 300.
    const std::int32_t entries = std::min(stream->ChunkBytesLeft() / 4, kMaxColorMapEntries);
    for (std::int32_t i = 0; i < entries; ++i) {
        if (i % 16 == 0) SetCursorById(kBusyCursorId);
        std::uint32_t value = 0;
        const std::int32_t result = stream->ReadWriteValue(&value, kValueBig32);
        if (result != 0) return result;
        // Each byte lands in the high half of its channel: 0x00FF8040 becomes red 0xFF00, green
        // 0x8000, blue 0x4000. WriteColorMapEntry shifts the same half back down, so the round
        // trip is exact.
        const RgbColor colour{static_cast<std::uint16_t>((value >> 16 & 0xFF) << 8),
                              static_cast<std::uint16_t>((value >> 8 & 0xFF) << 8),
                              static_cast<std::uint16_t>((value & 0xFF) << 8)};
        // A negative result from Append ends the read; the entries added before it stay in `fill`.
        if (fill->Append(&colour) < 0) return kResultFailed;
    }
    return 0;
}

std::int32_t WriteColorMapEntry(K_Stream* stream, const RgbColor& colour) {
    // The low byte of each channel is dropped, so 0x12FF is stored as 0x12.
    std::uint32_t value = static_cast<std::uint32_t>(colour.red >> 8) << 16 |
                          static_cast<std::uint32_t>(colour.green >> 8) << 8 |
                          static_cast<std::uint32_t>(colour.blue >> 8);
    return stream->ReadWriteValue(&value, kValueBig32);
}

std::int32_t K_Offscreen::TransferStream(K_Stream* stream, K_Array* colours, std::int32_t kind,
                                         std::int64_t largestPixels) {
    if (stream->IsWriting())
        return TransferImage(stream, colours, 0, SpanHeight(requestedRect_), 0, kind);
    // This tests only the caller's argument. The zero height and the 1 passed below make
    // TransferImage take size and storage kind from the header, so PNG data is still read through
    // this path.
    if (kind != kImageRawRows) return 1;
    return TransferImage(stream, colours, 0, 0, 1, kImageRawRows, largestPixels);
}

std::int32_t K_Offscreen::TransferImage(K_Stream* stream, K_Array* colours, std::int32_t firstRow,
                                        std::int32_t height, std::int32_t reinitialise,
                                        std::int32_t kind, std::int64_t largestPixels) {
    SetCursorById(kBusyCursorId);
    ImageRecordHeader header;
    if (stream->IsWriting()) {
        header.width = static_cast<std::int16_t>(SpanWidth(requestedRect_));
        header.height = static_cast<std::int16_t>(height);
        header.depth = static_cast<std::int16_t>(requestedDepth_);
        header.kind = static_cast<std::int16_t>(kind);
        // Taken from the padded row width, not the requested width, so the stored rows can hold
        // more pixels than header.width says. Readers rely on rowBytes to step over the padding.
        header.rowBytes = PackedRowBytes(RowWidthPixels(), requestedDepth_);
        header.imageBytes = height * header.rowBytes;
        std::int32_t result = TransferImageRecordHeader(stream, &header);
        // A caller that passes `colours` gets no map in the stream and must supply colours again
        // when reading. EndChunk runs even when the map fails; the error is returned just after.
        if (result == 0 && !colours) {
            result = stream->BeginChunk(kColorMapTag);
            if (result == 0) {
                result = TransferColorMap(stream, nullptr, header.depth);
                stream->EndChunk();
            }
        }
        if (result != 0) return result;
        result = stream->BeginChunk(kDataTag);
        if (result != 0) return result;
        SetCursorById(kBusyCursorId);
        if (kind == kImageRawRows)
            result = TransferRows(stream, colours, header.imageBytes, header.rowBytes, firstRow,
                                  height, kind, header.depth);
        else if (kind == kImagePng)
            result =
                TransferPng(stream, firstRow, height, header.depth, header.width, header.rowBytes);
        else
            result = kResultFailed;
        stream->EndChunk();
        // Asked after the chunk is closed, so a failure the stream has recorded by then turns an
        // apparent success into an error.
        if (result == 0 && stream->Failure() != 0) result = stream->Failure();
        return result;
    }

    std::int32_t result = TransferImageRecordHeader(stream, &header);
    if (result != 0) return result;
    // A zero width or height gets past this test and also skips the size bound below.
    if (header.width < 0 || header.height < 0 || header.rowBytes < 0 || header.depth <= 0)
        return kResultFailed;
    // The stored size is only believed up to the caller's bound.
    if (reinitialise && header.width > 0 && header.height > 0 &&
        !PictureSizeAllowed(header.width, header.height, largestPixels))
        return kResultFailed;
    requestedDepth_ = header.depth;
    // Owned by this call: a second colour map replaces the first, and the last one is destroyed
    // after the loop, once no row transfer needs it.
    K_Array* readMap = nullptr;
    bool dataRead = false;
    // A zero tag ends the walk. Chunks with other tags are skipped by the EndChunk at the bottom,
    // which failing branches also reach. A colour map must precede the pixels to affect them,
    // since they are converted as soon as their chunk is met.
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        SetCursorById(kBusyCursorId);
        if (tag == kColorMapTag) {
            if (readMap) readMap->Destroy();
            readMap = NewArray(0, sizeof(RgbColor), 16);
            result = readMap ? TransferColorMap(stream, readMap, header.depth) : kResultFailed;
        } else if (tag == kDataTag) {
            // The image's own map wins over the caller's. An empty map still counts as a source:
            // above 8 bits TransferColorMap adds nothing, yet the array exists and the pixels can
            // be read.
            K_Array* source = readMap ? readMap : colours;
            dataRead = true;
            if (!source) {
                result = kResultFailed;
            } else if (reinitialise && InitAt(IntRect{0, 0, header.width, header.height},
                                              header.depth, source) != 0) {
                result = kResultFailed;
            } else {
                // After a rebuild the stored height replaces the caller's; otherwise the caller's
                // band of rows stands.
                if (reinitialise) height = header.height;
                if (header.kind == kImageRawRows)
                    result = TransferRows(stream, source, header.imageBytes, header.rowBytes,
                                          firstRow, height, header.kind, header.depth);
                else if (header.kind == kImagePng)
                    result = TransferPng(stream, firstRow, height, header.depth, header.width,
                                         header.rowBytes);
                else
                    result = kResultFailed;
            }
        }
        stream->EndChunk();
    }
    if (readMap) readMap->Destroy();
    // An image without its pixels, or a stream that broke off, is not an image.
    if (result == 0 && (!dataRead || stream->IsDamaged())) result = kResultFailed;
    return result;
}

// The PNG storage kind.  Writing delivers the converter's rows from the start of the range;
// reading reverses them within the band for a DIB section (scan lines count from the bottom)
// and not for a memory buffer (its rows count from the top).
std::int32_t K_Offscreen::TransferPng(K_Stream* stream, std::int32_t firstRow, std::int32_t height,
                                      std::int32_t depth, std::int32_t storedWidth,
                                      std::int32_t storedRowBytes) {
    const bool memoryRows = dynamic_cast<K_MemoryOffscreen*>(this) != nullptr;
    if (stream->IsWriting()) {
        // PNG rows go out at 8 or 24 bits only: depth 4 is widened to 8, while 16 and 32 become
        // 24. A 1-bit buffer is refused here, before anything is allocated.
        std::int32_t outputDepth = 0;
        if (depth == 4 || depth == 8) outputDepth = 8;
        if (depth == 16 || depth == 24 || depth == 32) outputDepth = 24;
        if (outputDepth == 0) return kResultFailed;
        // Spans the padded row width, so the PNG can be wider than the header's width; the reading
        // half allows for that.
        const IntRect rect{0, firstRow, RowWidthPixels(), firstRow + height};
        K_DepthConverter* converter =
            NewDepthConverter(kConvertRead, &rect, outputDepth, nullptr, kConvertRowRange);
        if (!converter) return kResultFailed;
        // The palette is fetched from the converter, which is therefore kept until the rows have
        // been pumped.
        K_Array* palette = converter->GetColorTable() ? converter->GetColorTable()
                                                      : converter->GetBuiltColorTable();
        K_PngFile* file = NewPngFile();
        if (!file || file->OpenWrite(stream, rect, outputDepth, palette) != 0) {
            if (file) file->Abort();
            converter->Destroy();
            return kResultFailed;
        }
        std::int32_t result = PumpRows(converter, file, firstRow, height, file->RowBytes());
        converter->Destroy();
        // Closing can fail after every row went through, so its result also decides success.
        if (file->Close() != 0) result = kResultFailed;
        return result;
    }
    K_PngFile* file = NewPngFile();
    if (!file || file->OpenRead(stream) != 0) {
        if (file) file->Abort();
        return kResultFailed;
    }
    IntRect bounds;
    file->GetBounds(&bounds);
    // The PNG must hold the rows the header describes: its height, and its width between the
    // image's and the stored row's.
    const std::int32_t storedRowWidth =
        depth > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(storedRowBytes) * 8 / depth)
                  : 0;
    // Example: width 5 with 8 stored row bytes at depth 8 gives a stored row of 8 pixels, so PNG
    // widths 5 to 8 pass. The maximum keeps the range from being empty when the stored row is
    // shorter than the width.
    if (SpanHeight(bounds) != height || SpanWidth(bounds) < storedWidth ||
        SpanWidth(bounds) > std::max(storedWidth, storedRowWidth)) {
        file->Abort();
        return kResultFailed;
    }
    const IntRect rows{0, firstRow, SpanWidth(bounds), firstRow + height};
    const std::int32_t flags = kConvertRowRange | (memoryRows ? 0 : kConvertReverseRows);
    // Depth and colours come from the PNG itself, not the header, because they describe the rows
    // about to be fed in; a 4-bit image, for one, was written as 8-bit rows.
    K_DepthConverter* converter =
        NewDepthConverter(kConvertWrite, &rows, file->BitsPerPixel(), file->ColorTable(), flags);
    if (!converter) {
        file->Abort();
        return kResultFailed;
    }
    std::int32_t result = PumpRows(file, converter, firstRow, height, file->RowBytes());
    // Closed explicitly before Destroy so that a failure while finishing the buffer's rows is
    // reported.
    if (converter->Close() != 0) result = kResultFailed;
    converter->Destroy();
    if (file->Close() != 0) result = kResultFailed;
    return result;
}

K_DepthConverter* K_Offscreen::NewDepthConverter(std::int32_t mode, const IntRect* rect,
                                                 std::int32_t depth, K_Array* table,
                                                 std::int32_t flags) {
    // The leading :: reaches the free function; without it the name would find this member. A
    // converter that does not open is destroyed here, so callers only see null or an opened one.
    K_DepthConverter* converter = ::NewDepthConverter();
    if (!converter) return nullptr;
    const std::int32_t result = mode == kConvertRead
                                    ? converter->OpenForRead(this, rect, depth, table, flags)
                                    : converter->OpenForWrite(this, rect, depth, table, flags);
    if (result == 0) return converter;
    converter->Destroy();
    return nullptr;
}

// ---- memory buffers -------------------------------------------------------------------------

K_DepthConverter* K_MemoryOffscreen::NewDepthConverter(std::int32_t mode, const IntRect* rect,
                                                       std::int32_t depth, K_Array* table,
                                                       std::int32_t flags) {
    // TransferPng calls this through the virtual, so memory buffers get this converter class
    // without a test there.
    K_OffscreenDepthConverter* converter = NewOffscreenDepthConverter();
    if (!converter) return nullptr;
    const std::int32_t result = mode == kConvertRead
                                    ? converter->OpenForRead(this, rect, depth, table, flags)
                                    : converter->OpenForWrite(this, rect, depth, table, flags);
    if (result == 0) return converter;
    converter->Destroy();
    return nullptr;
}

std::int32_t K_MemoryOffscreen::TransferColorMap(K_Stream* stream, K_Array* fill,
                                                 std::int32_t depth) {
    if (depth > 8) return 0;
    if (!stream->IsWriting()) return fill ? ReadColorMapEntries(stream, fill) : kResultFailed;
    // Depth 8 writes 256 entries, the last 40 of them black; depth 4 writes only the first 16 cube
    // colours.
    for (std::int32_t i = 0; i < (1 << depth); ++i) {
        if (i % 16 == 0) SetCursorById(kBusyCursorId);
        RgbColor colour{0, 0, 0};
        if (i < kCubeColorCount) GetAppColorEntry(&colour, i);
        const std::int32_t result = WriteColorMapEntry(stream, colour);
        if (result != 0) return result;
    }
    return 0;
}

std::int32_t K_MemoryOffscreen::TransferRows(K_Stream* stream, K_Array* colours, std::int32_t,
                                             std::int32_t rowBytes, std::int32_t,
                                             std::int32_t height, std::int32_t,
                                             std::int32_t depth) {
    // The height bound keeps the row table index in range. Rows start at 0 here whatever first row
    // the caller passed.
    if (rowBytes < 0 || height < 0 || height > pixelMap_.height) return kResultFailed;
    std::int32_t result = 0;
    if (stream->IsWriting()) {
        // A longer row would read past the end of the buffer's own row.
        if (rowBytes > pixelMap_.rowBytes) return kResultFailed;
        BeginDrawing();
        for (std::int32_t y = 0; y < height && result == 0; ++y) {
            if (y % 16 == 0) SetCursorById(kBusyCursorId);
            result = stream->ReadWriteBytes(rowTable_[y], rowBytes);
        }
        EndDrawing();
        return result;
    }
    // Memory buffers hold cube indices of 8 bits: other depths are refused.
    if (depth != 8 || !colours || rowBytes > 65535) return kResultFailed;
    std::uint8_t map[256];
    // Filled with black first, so a byte beyond the colour source, such as 200 with 16 entries,
    // still maps to a valid index. Building the map once also limits the nearest-colour search to
    // 256 runs.
    std::fill(std::begin(map), std::end(map), static_cast<std::uint8_t>(kCubeBlackIndex));
    for (std::int32_t i = 0; i < std::min(colours->Count(), 256); ++i) {
        RgbColor colour;
        colours->Get(i, &colour);
        map[i] = static_cast<std::uint8_t>(NearestCubeIndex(colour));
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(rowBytes, 1)));
    // Stored rows may be padded or short. With 8 stored bytes and width 5, all 8 are read but 5
    // are written; with 4 stored bytes the fifth pixel keeps its old value.
    const std::int32_t width = std::min(SpanWidth(bounds_), rowBytes);
    BeginDrawing();
    for (std::int32_t y = 0; y < height && result == 0; ++y) {
        if (y % 16 == 0) SetCursorById(kBusyCursorId);
        // The full stored row is consumed even when fewer pixels are used, or the next row would
        // start at the wrong byte.
        result = stream->ReadWriteBytes(row.data(), rowBytes);
        for (std::int32_t x = 0; result == 0 && x < width; ++x)
            rowTable_[y][x] = map[row[static_cast<std::size_t>(x)]];
    }
    EndDrawing();
    return result;
}
