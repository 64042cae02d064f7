// The BMP file around the rows: the file header, the information header and the colour table,
// whose sizes are written back once the rows are out.
#include "draw/bmp_writer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "core/alert.h"
#include "core/cursor.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"

namespace {

// Writes a bitmap in two passes over the stream. WriteFrom settles depth and compression, reserves
// the headers and the colour table with zeros, and lets WritePixels fetch and write the rows,
// bottom line first. Only then are the data size and the colours known, so it goes back and fills
// them in. The pixels come through a K_BmpRowSource: NewOffscreenRowSource for an image with a DIB
// section, PixelRowSource for one without. WriteFrom sets the depth, compression and size members
// before WritePixels reads them.
constexpr std::int32_t kFileHeaderBytes = 14;
constexpr std::int32_t kInfoHeaderBytes = 40;

// 0 means that the pixels carry their own colours and no table is written; -1 means a depth the
// file cannot have.
std::int32_t ColourEntries(std::int32_t depth) {
    switch (depth) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        case 16:
        case 24:
        case 32:
            return 0;
        default:
            return -1;
    }
}

// Rounds up to the next depth written, with 24 as the ceiling: 2 gives 4, 5 gives 8, and 16 or 32
// gives 24. Zero and negative values give 1.
std::int32_t FileDepth(std::int32_t asked) {
    if (asked <= 1) return 1;
    if (asked <= 4) return 4;
    if (asked <= 8) return 8;
    return 24;
}

// Little-endian fields into a byte list.
class LittleEndianBytes {
public:
    void Put16(std::int32_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Low half first, so 0x12345678 goes out as 78 56 34 12. The unsigned shift keeps sign bits
    // out of the high half.
    void Put32(std::int32_t v) {
        Put16(v & 0xFFFF);
        Put16(static_cast<std::int32_t>(static_cast<std::uint32_t>(v) >> 16));
    }
    void PutByte(std::uint8_t b) { bytes_.push_back(b); }
    std::int32_t WriteTo(K_Stream* stream) {
        return stream->ReadWriteBytes(bytes_.data(), static_cast<std::int32_t>(bytes_.size()));
    }

private:
    std::vector<std::uint8_t> bytes_;
};

std::int32_t WriteFileHeader(K_Stream* file, std::int32_t fileSize, std::int32_t dataOffset) {
    LittleEndianBytes header;
    header.PutByte('B');
    header.PutByte('M');
    header.Put32(fileSize);
    header.Put16(0);
    header.Put16(0);
    header.Put32(dataOffset);
    return header.WriteTo(file);
}

// The pixels of an image without a device bitmap (a memory off-screen), one by one, at 24 bits
// only.
class PixelRowSource : public K_BmpRowSource {
public:
    // The bounds are copied once, so the image must keep its size while this source is in use. The
    // image is not owned.
    explicit PixelRowSource(K_Offscreen* image) : image_(image) { image_->GetBounds(&bounds_); }
    IntRect Bounds() override { return bounds_; }
    std::int32_t BitmapWidth() override { return bounds_.right - bounds_.left; }
    std::int32_t BitmapHeight() override { return bounds_.bottom - bounds_.top; }
    std::int32_t Begin() override { return 0; }
    void End() override {}
    std::int32_t FetchRow(std::int32_t line, std::int32_t depth, std::uint8_t* row,
                          std::uint8_t*) override {
        // Zero lines is a failure to WritePixels, so a memory image asked for at 8 bits ends with
        // the fetch message.
        if (depth != 24) return 0;
        const std::int32_t y = bounds_.bottom - 1 - line;
        for (std::int32_t x = 0; x < BitmapWidth(); ++x) {
            // The shift by 8 keeps a channel's high byte, 0x8000 becoming 0x80. The row's padding
            // is not touched and keeps the zeros WritePixels put there.
            const RgbColor colour = image_->GetPixel(bounds_.left + x, y);
            *row++ = static_cast<std::uint8_t>(colour.blue >> 8);
            *row++ = static_cast<std::uint8_t>(colour.green >> 8);
            *row++ = static_cast<std::uint8_t>(colour.red >> 8);
        }
        return 1;
    }

private:
    K_Offscreen* image_;
    IntRect bounds_;
};

}  // namespace

void K_BmpWriter::Init(K_Stream* file, K_Offscreen* image) {
    InitForWrite(file, image);
    horizontalResolution_ = verticalResolution_ = 72;
    horizontalScale_ = verticalScale_ = 1;
}

// Checked against the current depth_, so SetDepth has to come first. WriteFrom replaces both
// values from its own arguments.
void K_BmpWriter::SetCompression(std::int32_t kind) {
    if (depth_ == 8 && kind == kBmpRle8)
        compression_ = kBmpRle8;
    else if (depth_ == 4 && kind == kBmpRle4)
        compression_ = kBmpRle4;
    else
        compression_ = kBmpNoCompression;
}

void K_BmpWriter::Fail(const char* text) {
    ShowBitmapLoadError(file_, text);
}

std::int32_t K_BmpWriter::Write(std::int32_t depthAsked, std::int32_t greyAsked,
                                std::int32_t compressAsked) {
    if (!image_) return kResultFailed;
    std::unique_ptr<K_BmpRowSource> source(image_->DibSection() ? NewOffscreenRowSource(image_)
                                                                : new PixelRowSource(image_));
    return WriteFrom(source.get(), depthAsked, greyAsked, compressAsked);
}

std::int32_t K_BmpWriter::WriteFrom(K_BmpRowSource* source, std::int32_t depthAsked,
                                    std::int32_t greyAsked, std::int32_t compressAsked) {
    // The bitmap may begin anywhere in the stream; later seeks and sizes are counted from here.
    const std::int32_t start = file_->Position();
    depth_ = FileDepth(depthAsked);
    grey_ = greyAsked != 0 && depthAsked > 1 ? 1 : 0;
    compression_ = kBmpNoCompression;
    if (compressAsked != 0 && depth_ == 4) compression_ = kBmpRle4;
    if (compressAsked != 0 && depth_ == 8) compression_ = kBmpRle8;

    const std::int32_t entries = ColourEntries(depth_);
    if (entries < 0) {
        Fail(kBmpDepthText);
        return kResultFailed;
    }
    const IntRect bounds = source->Bounds();
    width_ = bounds.right - bounds.left;
    height_ = bounds.bottom - bounds.top;
    std::vector<std::uint8_t> colours;
    try {
        colours.assign(static_cast<std::size_t>(4 * 256), 0);
    } catch (const std::bad_alloc&) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    // 54 at 24 bits, 118 at 4 bits and 1078 at 8 bits.
    const std::int32_t dataOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * entries;

    // Placeholders, completed once the rows are out.
    std::int32_t result = WriteFileHeader(file_, 0, 0);
    LittleEndianBytes info;
    info.Put32(kInfoHeaderBytes);
    info.Put32(width_);
    info.Put32(height_);
    info.Put16(1);
    info.Put16(depth_);
    info.Put32(compression_);
    // The image size, two resolutions and two colour counts. The second pass fills in only the
    // image size; the others stay 0, and a colours-used count of 0 stands for the full table of
    // the depth.
    for (std::int32_t i = 0; i < 5; ++i)
        info.Put32(0);
    for (std::int32_t i = 0; i < entries; ++i)
        info.Put32(0);
    if (result == 0) result = info.WriteTo(file_);
    if (result != 0) return kResultFailed;

    // FetchRow fills `colours` along with the rows, so the table cannot be written before this
    // returns. After a failure the zero placeholders stay in the file.
    result = WritePixels(source, source->BitmapWidth(), source->BitmapHeight(), colours.data());
    if (result != 0) return result;

    std::int32_t end = file_->Position();
    result = file_->SetPosition(start);
    if (result == 0) result = WriteFileHeader(file_, end - start, dataOffset);
    LittleEndianBytes sizes;
    sizes.Put32(kInfoHeaderBytes);
    sizes.Put32(width_);
    sizes.Put32(height_);
    sizes.Put16(1);
    sizes.Put16(depth_);
    sizes.Put32(compression_);
    // This pass stops after the image size, 24 bytes into the information header; the remaining 16
    // bytes keep their zeros.
    sizes.Put32(end - (start + dataOffset));
    if (result == 0) result = sizes.WriteTo(file_);
    // The table ends where the pixel data begins, so this is start + 54 at each depth that has a
    // table.
    if (result == 0 && entries > 0) result = file_->SetPosition(start + dataOffset - 4 * entries);
    if (result == 0 && entries > 0) {
        LittleEndianBytes table;
        for (std::int32_t i = 0; i < entries; ++i) {
            const std::uint8_t* entry = &colours[static_cast<std::size_t>(4 * i)];
            if (grey_ != 0) {
                // Plain average of the three channels: 30, 60 and 120 give 70. Only the table
                // turns grey; the indices in the rows stay as they are.
                const auto v = static_cast<std::uint8_t>((entry[0] + entry[1] + entry[2]) / 3);
                for (int c = 0; c < 3; ++c)
                    table.PutByte(v);
            } else {
                for (int c = 0; c < 3; ++c)
                    table.PutByte(entry[c]);
            }
            table.PutByte(0);
        }
        result = table.WriteTo(file_);
    }
    // Leaves the stream just past the bitmap, as if it had been written in one pass.
    if (result == 0) result = file_->SetPosition(end);
    return result == 0 ? kResultOk : kResultFailed;
}

std::int32_t K_BmpWriter::WritePixels(K_BmpRowSource* source, std::int32_t bitmapWidth,
                                      std::int32_t bitmapHeight, std::uint8_t* colours) {
    // The bitmap can be wider than the bounds. At 24 bits, 8 pixels against 5 make 24 bytes
    // fetched and 16 written, so the buffer takes the larger size.
    const std::int32_t sourceRowBytes = BmpRowBytes(depth_, bitmapWidth);
    const std::int32_t fileRowBytes = BmpRowBytes(depth_, width_);
    std::int32_t encodedCapacity = 0;
    // The two extra bytes hold the end code, which the encoders' capacities leave out.
    if (compression_ == kBmpRle8) encodedCapacity = Rle8RowCapacity(width_) + 2;
    if (compression_ == kBmpRle4) encodedCapacity = Rle4RowCapacity(width_) + 2;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> encoded;
    try {
        // The row fetched is never shorter than the file's row.
        row.assign(static_cast<std::size_t>(std::max(sourceRowBytes, fileRowBytes)) + 4, 0);
        encoded.assign(static_cast<std::size_t>(encodedCapacity), 0);
    } catch (const std::bad_alloc&) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    if (source->Begin() != 0) {
        Fail(kBmpFetchText);
        return kResultFailed;
    }
    std::int32_t result = 0;
    // Errors inside the loop break instead of returning, so that End() still follows a successful
    // Begin().
    for (std::int32_t line = 0; line < bitmapHeight && result == 0; ++line) {
        SetCursorById(kBusyCursorId);
        if (source->FetchRow(line, depth_, row.data(), colours) < 1) {
            Fail(kBmpFetchText);
            result = kResultFailed;
            break;
        }
        if (compression_ == kBmpNoCompression) {
            result = file_->ReadWriteBytes(row.data(), fileRowBytes);
            continue;
        }
        std::int32_t n = compression_ == kBmpRle8
                             ? EncodeRle8Row(row.data(), width_, encoded.data())
                             : EncodeRle4Row(row.data(), width_, encoded.data());
        if (n == 0) {
            Fail(kBmpCompressText);
            result = kResultFailed;
            break;
        }
        // 0 0 ends a line and 0 1 ends the bitmap, so the last line gets only the latter.
        encoded[static_cast<std::size_t>(n++)] = 0;
        encoded[static_cast<std::size_t>(n++)] = line == bitmapHeight - 1 ? 1 : 0;
        result = file_->ReadWriteBytes(encoded.data(), n);
    }
    source->End();
    return result == 0 ? kResultOk : kResultFailed;
}
