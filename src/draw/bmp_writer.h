// Windows BMP files from an off-screen's pixels: K_BmpWriter writes the file headers, the colour
// table and the rows (plain, or run-length encoded as RLE8 and RLE4) of an image at 1, 4, 8 or 24
// bits per pixel.  The pixels come one scan line at a time from a row source, which for an
// off-screen is the device's GetDIBits (bmp_writer_win32.cpp; without a display every fetch
// fails).  The file layout and the row encoders are portable.
#pragma once

#include <cstdint>

#include "draw/image_handler.h"
#include "math/int_types.h"

// Scan lines of an image at a depth the caller asks for, bottom line first, with the colour
// table the device gives for that depth.
class K_BmpRowSource {
public:
    virtual ~K_BmpRowSource() = default;
    // The image's bounds: the size the file describes.
    virtual IntRect Bounds() = 0;
    // The pixel width and height of the bitmap behind the image (its rows may be wider than the
    // bounds).
    virtual std::int32_t BitmapWidth() = 0;
    virtual std::int32_t BitmapHeight() = 0;
    // Before the first and after the last fetch.
    virtual std::int32_t Begin() = 0;
    virtual void End() = 0;
    // Scan line `line` (0 the bottom row) at `depth` bits, BitmapWidth() pixels wide, into `row`;
    // for depths up to 8 the 1 << depth colour entries (blue, green, red, 0) into `colours`.
    // The number of lines fetched: below 1 is a failure.
    virtual std::int32_t FetchRow(std::int32_t line, std::int32_t depth, std::uint8_t* row,
                                  std::uint8_t* colours) = 0;
};

// The scan lines of an off-screen through the device; the caller frees it with delete.
K_BmpRowSource* NewOffscreenRowSource(K_Offscreen* image);

// Compression kinds of the information header.
inline constexpr std::int32_t kBmpNoCompression = 0;
inline constexpr std::int32_t kBmpRle8 = 1;
inline constexpr std::int32_t kBmpRle4 = 2;

// Bytes of a row of `width` pixels at `depth` bits, padded to four bytes.
std::int32_t BmpRowBytes(std::int32_t depth, std::int32_t width);
// The most bytes the row encoders write for a row of `width` pixels (the end code not counted):
// an encoder's output buffer holds at least this many.
std::int32_t Rle8RowCapacity(std::int32_t width);
std::int32_t Rle4RowCapacity(std::int32_t width);
// Run-length encodes one row of `width` pixels (RLE8: a byte each; RLE4: two to a byte, the first
// in the high nibble) into `out`, without an end-of-line code.  The number of bytes written; 0
// only for an empty row.
std::int32_t EncodeRle8Row(const std::uint8_t* pixels, std::int32_t width, std::uint8_t* out);
std::int32_t EncodeRle4Row(const std::uint8_t* pixels, std::int32_t width, std::uint8_t* out);

class K_BmpWriter : public K_ImageWriter {
public:
    void Init(K_Stream* file, K_Offscreen* image);
    // Writes the image at the file's position: depth asked up to 1 → 1, up to 4 → 4, up to 8 → 8,
    // else 24; grey (1 bit never) and compression (RLE4 at 4 bits, RLE8 at 8, else none) when
    // asked.  An image without a device bitmap (a memory off-screen) is read pixel by pixel and
    // only at 24 bits.  0, or -1 after an alert.
    std::int32_t Write(std::int32_t depthAsked, std::int32_t greyAsked, std::int32_t compressAsked);
    // 24 bits, colour, uncompressed.
    std::int32_t Write() override { return Write(24, 0, 0); }
    // Write with the pixels from `source` instead of the image's device.
    std::int32_t WriteFrom(K_BmpRowSource* source, std::int32_t depthAsked, std::int32_t greyAsked,
                           std::int32_t compressAsked);

    void SetImage(K_Offscreen* image) { image_ = image; }
    K_Offscreen* GetImage() const { return image_; }
    void SetDepth(std::int32_t depth) { depth_ = depth; }
    std::int32_t GetDepth() const { return depth_; }
    // Stores RLE8 only at 8 bits and RLE4 only at 4 bits; any other kind as none.
    void SetCompression(std::int32_t kind);
    std::int32_t GetCompression() const { return compression_; }

private:
    std::int32_t WritePixels(K_BmpRowSource* source, std::int32_t bitmapWidth,
                             std::int32_t bitmapHeight, std::uint8_t* colours);
    void Fail(const char* text);

    std::int32_t compression_ = 0;
    std::int32_t depth_ = 0;
    std::int32_t grey_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

inline constexpr const char* kBmpDepthText =
    "Cannot write in this color depth (bits per pixel).  Cannot write bitmap %s";
inline constexpr const char* kBmpFetchText =
    "Cannot interrogate the driver for bitmap data.  Cannot write bitmap %s";
inline constexpr const char* kBmpCompressText =
    "An error occurred while compressing data.  Cannot write bitmap %s";
