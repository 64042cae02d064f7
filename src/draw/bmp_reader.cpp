// The BMP reader: headers, colour maps, uncompressed rows and the RLE8 and RLE4 decoders.
#include "draw/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/alert.h"
#include "core/cursor.h"
#include "core/memory.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "draw/row_stream.h"

namespace {

constexpr std::int32_t kBandLimitBytes = 65000;

bool ReadBytes(K_Stream* file, void* buffer, std::int32_t n) {
    return file->ReadWriteBytes(buffer, n) == kStreamOk;
}

// Built byte by byte, so neither the machine's byte order nor the alignment matters: 0x42, 0x4D
// gives 0x4D42.
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted as a signed int
    // would reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Whether the depth and compression are a combination the reader decodes.
bool DepthSupported(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool CompressionAllowed(std::uint32_t bits, std::uint32_t compression) {
    // Compression 1 is RLE8 and goes only with 8 bits, 2 is RLE4 and goes only with 4. Others are
    // refused, bit fields (3) among them.
    return compression == 0 || (bits == 8 && compression == 1) || (bits == 4 && compression == 2);
}

// The compressed bytes as one continuous sequence, read a block at a time as far as the file
// goes, so that a code may straddle two blocks.
class BlockInput {
public:
    BlockInput(K_Stream* file, std::int32_t blockBytes, std::int32_t end)
        : file_(file), blockBytes_(blockBytes), end_(end) {}
    // Must succeed before the first Fill or Next, which write to and read from the block.
    bool Allocate() {
        block_ = static_cast<std::uint8_t*>(AllocateZeroed(static_cast<std::size_t>(blockBytes_)));
        return block_ != nullptr;
    }
    ~BlockInput() { FreeBlock(block_); }
    BlockInput(const BlockInput&) = delete;
    BlockInput& operator=(const BlockInput&) = delete;

    // Reads the next block; false when the file has no more bytes.
    bool Fill() {
        const std::int32_t left = end_ - file_->Position();
        // The last block is cut to what remains: with blocks of 100 bytes and 30 left, 30 are
        // read. At the end n is 0 and the call fails.
        const std::int32_t n = std::min(blockBytes_, left);
        if (n <= 0 || !ReadBytes(file_, block_, n)) return false;
        size_ = n;
        next_ = 0;
        return true;
    }
    bool Next(std::uint8_t* byte) {
        // Refills only when the block is used up. A failed refill leaves next_ at size_, so a
        // further call tries again instead of returning old bytes.
        if (next_ >= size_ && !Fill()) return false;
        *byte = block_[next_++];
        return true;
    }

private:
    K_Stream* file_;
    std::int32_t blockBytes_;
    std::int32_t end_;
    std::uint8_t* block_ = nullptr;
    std::int32_t size_ = 0;
    std::int32_t next_ = 0;
};

// How a row stopped: kLine goes on to the next row, kBitmap ends the picture after this one,
// kFormatError is a run past the row's end, and kCutError is data that ran out inside a code.
enum class RowEnd { kLine, kBitmap, kFormatError, kCutError };

void PutNibble(std::uint8_t* row, std::int32_t x, std::uint8_t value) {
    // The even pixel of a pair sits in the high half: x = 5 changes the low half of byte 2 and
    // leaves pixel 4 alone.
    std::uint8_t& byte = row[x / 2];
    byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (value & 0xF))
                   : static_cast<std::uint8_t>((byte & 0x0F) | (value << 4));
}

// Decodes one row of RLE8 or RLE4 into `row` (padded row bytes long).  Pixels the row does not
// reach keep what they held.
RowEnd DecodeRow(BlockInput& in, std::uint8_t* row, std::int32_t rowBytes, bool rle4) {
    // The limit counts pixels of the padded row: 5 pixels at 4 bits take 4 bytes, so x may reach
    // 8. A run may spill into the padding but not past the buffer.
    const std::int32_t limit = rle4 ? rowBytes * 2 : rowBytes;
    std::int32_t x = 0;
    for (;;) {
        std::uint8_t count = 0;
        // Data that ends between codes ends the bitmap.
        if (!in.Next(&count)) return RowEnd::kBitmap;
        // An encoded run repeats one byte. In RLE4 its two halves alternate: count 5 with value
        // 0x12 gives 1, 2, 1, 2, 1.
        if (count != 0) {
            std::uint8_t value = 0;
            if (!in.Next(&value)) return RowEnd::kCutError;
            // Tested before the first pixel is written, since the loop itself does not check x.
            if (x + count > limit) return RowEnd::kFormatError;
            for (std::int32_t i = 0; i < count; ++i, ++x) {
                if (rle4)
                    PutNibble(row, x, (i & 1) ? value & 0xF : value >> 4);
                else
                    row[x] = value;
            }
            continue;
        }
        std::uint8_t escape = 0;
        if (!in.Next(&escape)) return RowEnd::kCutError;
        if (escape == 0) return RowEnd::kLine;
        if (escape == 1) return RowEnd::kBitmap;
        // Takes bytes that must be consumed but are not used, a delta's two offsets and the pad
        // after an absolute run, so that the next read starts on a code.
        std::uint8_t skipped = 0;
        if (escape == 2) {
            // A delta ends its row without moving.
            if (!in.Next(&skipped) || !in.Next(&skipped)) return RowEnd::kCutError;
            return RowEnd::kLine;
        }
        // From here the escape is itself a pixel count, 3 to 255, with the pixels following
        // literally.
        if (x + escape > limit) return RowEnd::kFormatError;
        // RLE4 packs two pixels to a byte, rounded up: 5 pixels take 3 bytes, and a pad byte
        // follows them.
        const std::int32_t bytes = rle4 ? (escape + 1) / 2 : escape;
        for (std::int32_t i = 0; i < bytes; ++i) {
            std::uint8_t value = 0;
            if (!in.Next(&value)) return RowEnd::kCutError;
            if (!rle4) {
                row[x++] = value;
                continue;
            }
            PutNibble(row, x++, value >> 4);
            // With an odd count the last low half is filler: for 5 pixels, i = 2 gives 5 < 5, so
            // it is dropped.
            if (2 * i + 1 < escape) PutNibble(row, x++, value & 0xF);
        }
        // Absolute runs end on a 16-bit boundary.
        if ((bytes & 1) && !in.Next(&skipped)) return RowEnd::kCutError;
    }
}

}  // namespace

std::int32_t K_BmpReader::Init(K_Stream* file) {
    InitForRead(file);
    inputNibblePhase_ = outputNibblePhase_ = 0;
    return 0;
}

std::int32_t K_BmpReader::CreateImage(const IntRect& rect, std::int32_t depth) {
    K_Offscreen* image = NewOffscreen();
    if (!image) return kResultFailed;
    // Stored before Init, so that when Init fails the image can still be released by DisposeImage,
    // which Read calls on failure.
    image_ = image;
    return image->Init(rect, depth, nullptr) == 0 ? 0 : kResultFailed;
}

void K_BmpReader::DisposeImage() {
    if (image_) image_->Dispose();
    // Cleared so that a second call does nothing and the size queries answer 0.
    image_ = nullptr;
}

std::int32_t K_BmpReader::ImageWidth() {
    IntRect bounds;
    if (!image_) return 0;
    image_->GetBounds(&bounds);
    return SpanWidth(bounds);
}

std::int32_t K_BmpReader::ImageHeight() {
    IntRect bounds;
    if (!image_) return 0;
    image_->GetBounds(&bounds);
    return SpanHeight(bounds);
}

std::int32_t K_BmpReader::Read(std::int32_t) {
    if (!file_) return kResultFailed;
    // Offsets in the headers count from the start of the bitmap, which need not be the start of
    // the stream.
    const std::int32_t start = file_->Position();
    std::uint8_t fileHeader[14];
    if (!ReadBytes(file_, fileHeader, 14)) return kResultFailed;
    const std::uint16_t type = Le16(fileHeader);
    // Le16 puts the first file byte in the low half, so the letters are composed the same way:
    // "BM" is 0x4D42.
    if (type != ('B' | 'M' << 8) && type != ('I' | 'C' << 8) && type != ('P' | 'T' << 8)) {
        ShowBitmapLoadError(file_, kBmpNotRecognizedText);
        return kResultFailed;
    }
    const std::uint32_t pixelOffset = Le32(fileHeader + 10);
    auto* block = static_cast<BmpHeaderBlock*>(AllocateZeroed(sizeof(BmpHeaderBlock)));
    if (!block) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    // Stays failed when the offset is refused, so that each path from here frees the header block
    // below.
    std::int32_t result = kResultFailed;
    if (pixelOffset > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        ShowBitmapLoadError(file_, kBmpUnrecognizedText);
    } else {
        std::int32_t offset = static_cast<std::int32_t>(pixelOffset);
        result = ReadHeaders(block, &offset);
        if (result == 0) {
            // A negative height marks rows stored from the top down. The sign is noted before it
            // is removed: -200 becomes 200 with topDown set.
            const bool topDown = block->header.height < 0;
            // The most negative height has no positive counterpart: it reads as 0 and is refused.
            if (block->header.height == std::numeric_limits<std::int32_t>::min())
                block->header.height = 0;
            block->header.height = topDown ? -block->header.height : block->header.height;
            result = ReadPixels(block, start, offset, topDown);
        }
    }
    FreeBlock(block);
    // A failure after CreateImage would otherwise leave a partly filled image behind.
    if (result != 0) DisposeImage();
    return result;
}

// The header and colour map as one information header; sizes and combinations checked.
std::int32_t K_BmpReader::ReadHeaders(BmpHeaderBlock* block, std::int32_t* pixelOffset) {
    BmpInfoHeader& header = block->header;
    std::uint8_t bytes[40];
    // The size field comes first and counts itself, so 8 more bytes complete a 12-byte header and
    // 36 a 40-byte one.
    if (!ReadBytes(file_, bytes, 4)) return kResultFailed;
    const std::uint32_t size = Le32(bytes);
    std::int64_t mapEntries = 0;
    std::int32_t entryBytes = 0;
    if (size == 12) {
        if (!ReadBytes(file_, bytes + 4, 8)) return kResultFailed;
        // The short header's 16-bit sizes are read as signed, so a negative height means top-down
        // here too, and a negative width is refused by ReadPixels.
        header.width = static_cast<std::int16_t>(Le16(bytes + 4));
        header.height = static_cast<std::int16_t>(Le16(bytes + 6));
        header.planes = Le16(bytes + 8);
        header.bitCount = Le16(bytes + 10);
        if (header.bitCount <= 8) {
            mapEntries = 1 << header.bitCount;
            entryBytes = 3;
            // The pixels cannot start before the map ends: 14 + 12 header bytes and 3 per colour,
            // so 8 bits need an offset of at least 256 * 3 + 26 = 794.
            if (*pixelOffset < mapEntries * 3 + 26) {
                ShowBitmapLoadError(file_, kBmpBadColorMapText);
                return kResultFailed;
            }
        }
    } else if (size == 40) {
        if (!ReadBytes(file_, bytes + 4, 36)) return kResultFailed;
        header.width = static_cast<std::int32_t>(Le32(bytes + 4));
        header.height = static_cast<std::int32_t>(Le32(bytes + 8));
        header.planes = Le16(bytes + 12);
        header.bitCount = Le16(bytes + 14);
        header.compression = Le32(bytes + 16);
        header.sizeImage = Le32(bytes + 20);
        header.xPelsPerMeter = static_cast<std::int32_t>(Le32(bytes + 24));
        header.yPelsPerMeter = static_cast<std::int32_t>(Le32(bytes + 28));
        header.colorsUsed = Le32(bytes + 32);
        header.colorsImportant = Le32(bytes + 36);
        if (header.bitCount <= 8) {
            // Zero colours used stands for a full map: at 8 bits 256 entries, which need an offset
            // of at least 256 * 4 + 54 = 1078.
            const std::int64_t used = header.colorsUsed ? header.colorsUsed : 1 << header.bitCount;
            if (*pixelOffset < used * 4 + 54) {
                ShowBitmapLoadError(file_, kBmpBadColorMapText);
                return kResultFailed;
            }
            // A header claiming 300 colours at 8 bits must leave room for 300, but only 256 are
            // read; ReadPixels later seeks to the pixels, past the rest.
            mapEntries = std::min<std::int64_t>(used, 1 << header.bitCount);
            entryBytes = 4;
        }
    } else {
        ShowBitmapLoadError(file_, kBmpUnrecognizedText);
        return kResultFailed;
    }
    // Either header leaves here described as the 40-byte kind, so later code handles one layout.
    header.size = 40;
    // The device reads as many colours as the header says: never more than the map holds.
    header.colorsUsed = static_cast<std::uint32_t>(mapEntries);
    header.colorsImportant = std::min(header.colorsImportant, header.colorsUsed);
    // Above 8 bits no map was counted, so the loop does not run.
    for (std::int64_t i = 0; i < mapEntries; ++i) {
        if (!ReadBytes(file_, block->colors[i], entryBytes)) return kResultFailed;
        // A 3-byte entry does not fill the fourth byte, and a 4-byte one may hold anything there.
        block->colors[i][3] = 0;
    }
    return 0;
}

std::int32_t K_BmpReader::ReadPixels(BmpHeaderBlock* block, std::int32_t start,
                                     std::int32_t pixelOffset, bool topDown) {
    BmpInfoHeader& header = block->header;
    if (!DepthSupported(header.bitCount)) {
        ShowBitmapLoadError(file_, kBmpDepthText);
        return kResultFailed;
    }
    // Rows and the whole image must fit 32 bits.
    const std::int64_t paddedRow =
        (static_cast<std::int64_t>(std::max(header.width, 0)) * header.bitCount + 31) / 32 * 4;
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, hence 32 bytes. The 64-bit
    // products cannot wrap, and the row is tested before it is multiplied by the height.
    if (header.width <= 0 || header.height <= 0 || paddedRow > limit ||
        paddedRow * header.height > limit) {
        ShowBitmapLoadError(file_, kBmpUnrecognizedText);
        return kResultFailed;
    }
    if (!PictureSizeAllowed(header.width, header.height, largestPixels_)) {
        ShowBitmapLoadError(file_, kBmpTooLargeText);
        return kResultFailed;
    }
    // Kept apart because the header's field is zeroed below, while the decoder still has to tell
    // RLE8 from RLE4.
    compression_ = header.compression;
    if (!CompressionAllowed(header.bitCount, compression_)) {
        ShowBitmapLoadError(file_, kBmpCompressionText);
        return kResultFailed;
    }
    // Compressed rows are written from the bottom up only, so the combination is refused.
    if (topDown && compression_ != 0) {
        ShowBitmapLoadError(file_, kBmpUnrecognizedText);
        return kResultFailed;
    }
    header.compression = 0;  // the header now describes the decoded rows
    header.sizeImage = 0;
    if (CreateImage(IntRect{0, 0, header.width, header.height}, header.bitCount) != 0) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    const auto paddedRowBytes = static_cast<std::int32_t>(paddedRow);
    const std::int32_t packedRowBytes = PackedRowBytes(header.width, header.bitCount);

    // A band of rows under 65000 bytes (one at least; one for compressed files), cleared once.
    std::int32_t bandRows = compression_ ? 1 : header.height;
    // Halves until the band falls below the limit: 400 rows of 300 bytes are 120000, so 200 rows
    // (60000) are used. A single row is accepted however long it is.
    while (bandRows > 1 && static_cast<std::int64_t>(bandRows) * packedRowBytes >= kBandLimitBytes)
        bandRows /= 2;
    std::uint8_t* band = nullptr;
    // When memory is short the band is halved again; after a failure at one row, bandRows becomes
    // 0 and the loop ends without a band.
    while (bandRows >= 1) {
        band = static_cast<std::uint8_t*>(
            AllocateZeroed(static_cast<std::size_t>(bandRows) * paddedRowBytes));
        if (band) break;
        bandRows /= 2;
    }
    if (!band) return kResultFailed;

    // Skips whatever lies between the colour map and the pixels.
    file_->SetPosition(start + pixelOffset);
    std::int32_t result = kResultFailed;
    if (BeginPixels() != 0) {
        ShowBitmapLoadError(file_, kBmpDeviceText);
    } else {
        result = compression_ ? ReadCompressed(block, paddedRowBytes, packedRowBytes, band)
                              : ReadUncompressed(block, start + pixelOffset, paddedRowBytes, band,
                                                 bandRows, topDown);
        // Pairs with a BeginPixels that succeeded, also when reading the rows failed.
        EndPixels();
    }
    FreeBlock(band);
    return result;
}

std::int32_t K_BmpReader::ReadUncompressed(BmpHeaderBlock* block, std::int32_t rowStart,
                                           std::int32_t paddedRowBytes, std::uint8_t* band,
                                           std::int32_t bandRows, bool topDown) {
    const std::int32_t height = block->header.height;
    for (std::int32_t done = 0; done < height;) {
        // The last band may be short: 10 rows in bands of 4 go as 4, 4 and 2.
        const std::int32_t n = std::min(bandRows, height - done);
        for (std::int32_t i = 0; i < n; ++i) {
            if (i % 16 == 0) SetCursorById(kBusyCursorId);
            // A band is handed over bottom row first. For a top-down file with n = 4, the first
            // row read goes to slot 3 and the last to slot 0.
            const std::int32_t slot = topDown ? n - 1 - i : i;
            // Top-down files store the top row first: the band is filled from its end.
            if (!ReadBytes(file_, band + static_cast<std::size_t>(slot) * paddedRowBytes,
                           paddedRowBytes))
                return kResultFailed;
            // Set from the row count, so row starts do not depend on where the read left the
            // stream: with rows of 32 bytes from 1078, the fourth begins at 1174.
            file_->SetPosition(rowStart + (done + i + 1) * paddedRowBytes);
        }
        // Scan lines count from the bottom. A top-down picture of 10 rows in bands of 4 goes to
        // scans 6, 2 and 0.
        const std::int32_t scan = topDown ? height - done - n : done;
        if (PutRows(scan, n, band, block) != 0) {
            ShowBitmapLoadError(file_, kBmpDeviceText);
            return kResultFailed;
        }
        done += n;
        SetProgressValue(file_->Position());
        StepProgress(0);
    }
    return 0;
}

std::int32_t K_BmpReader::ReadCompressed(BmpHeaderBlock* block, std::int32_t paddedRowBytes,
                                         std::int32_t packedRowBytes, std::uint8_t* band) {
    const std::int32_t dataStart = file_->Position();
    BlockInput input(file_, std::max(packedRowBytes, 1), file_->Length());
    if (!input.Allocate()) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    // Compressed data that is missing altogether fails here; DecodeRow would take the empty input
    // for a normal end of the bitmap.
    if (!input.Fill()) return kResultFailed;
    const bool rle4 = compression_ == 2;
    for (std::int32_t row = 0; row < block->header.height; ++row) {
        if (row % 16 == 0) SetCursorById(kBusyCursorId);
        inputNibblePhase_ = outputNibblePhase_ = 0;
        // The band is not cleared between rows, so pixels a short row does not reach repeat the
        // row decoded before it, or are 0 in the first.
        const RowEnd end = DecodeRow(input, band, paddedRowBytes, rle4);
        if (end == RowEnd::kFormatError) {
            ShowBitmapLoadError(file_, kBmpUnrecognizedText);
            return kResultFailed;
        }
        if (end == RowEnd::kCutError) {
            ShowBitmapLoadError(file_, kBmpUncompressText);
            return kResultFailed;
        }
        // The file's row order is the scan order, as top-down files never get here compressed.
        if (PutRows(row, 1, band, block) != 0) {
            ShowBitmapLoadError(file_, kBmpDeviceText);
            return kResultFailed;
        }
        SetProgressValue(dataStart);
        StepProgress(0);
        // Tested after PutRows, so the row the end code cut short is still written; the remaining
        // rows are not, and the read counts as a success.
        if (end == RowEnd::kBitmap) break;
    }
    return 0;
}
