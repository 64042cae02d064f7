// K_BmpReader: Windows and OS/2 bitmap files ("BM", "IC", "PT"; 12- or 40-byte headers; 1, 4,
// 8, 16, 24 and 32 bits; uncompressed, RLE8 and RLE4) read into a new K_Offscreen.  Parsing and
// decoding are portable; the rows reach the image through the device steps (BeginPixels,
// PutRows, EndPixels), which are Win32 (bmp_reader_win32.cpp) and fail without a display.
#pragma once

#include <cstdint>

#include "draw/image_handler.h"
#include "math/int_types.h"

// The Windows information header (40 bytes, the layout of BITMAPINFOHEADER) and room for 256
// colours (blue, green, red, 0), as the decoded rows are handed to the device.
struct BmpInfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};
static_assert(sizeof(BmpInfoHeader) == 40);

struct BmpHeaderBlock {
    BmpInfoHeader header;
    std::uint8_t colors[256][4] = {};
};

class K_BmpReader : public K_ImageHandler {
public:
    // The file, 72 by 72 dpi, scale 1 by 1.
    std::int32_t Init(K_Stream* file);
    // Reads the file from its current position into a new image at the file's bits per pixel
    // (`depth` is not used).  0, or -1 with the image disposed after the message.
    std::int32_t Read(std::int32_t depth) override;
    // A K_Offscreen of the rectangle at `depth` bits.  0 or -1.
    virtual std::int32_t CreateImage(const IntRect& rect, std::int32_t depth);
    virtual void DisposeImage();
    // Frees the image's DIB section for SetDIBits / puts it back.  0 or -1.
    virtual std::int32_t BeginPixels();
    virtual void EndPixels();
    // `count` rows of the header's format starting at scan line `startScan` (from the bottom).
    // 0, or -1 when fewer lines were set.
    virtual std::int32_t PutRows(std::int32_t startScan, std::int32_t count,
                                 const std::uint8_t* rows, const BmpHeaderBlock* header);
    virtual std::int32_t ImageWidth();
    virtual std::int32_t ImageHeight();

protected:
    std::int32_t ReadHeaders(BmpHeaderBlock* block, std::int32_t* pixelOffset);
    std::int32_t ReadPixels(BmpHeaderBlock* block, std::int32_t start, std::int32_t pixelOffset,
                            bool topDown);
    std::int32_t ReadUncompressed(BmpHeaderBlock* block, std::int32_t rowStart,
                                  std::int32_t paddedRowBytes, std::uint8_t* band,
                                  std::int32_t bandRows, bool topDown);
    std::int32_t ReadCompressed(BmpHeaderBlock* block, std::int32_t paddedRowBytes,
                                std::int32_t packedRowBytes, std::uint8_t* band);

    std::uint32_t compression_ = 0;  // the file's: 0 none, 1 RLE8, 2 RLE4
    std::int32_t inputNibblePhase_ = 0;
    std::int32_t outputNibblePhase_ = 0;
    void* deviceDc_ = nullptr;
    void* previousBitmap_ = nullptr;
};

// Messages of the reader; those that end in "Cannot load bitmap %s" name the file.
inline constexpr const char* kBmpNotRecognizedText =
    "This is not a BMP type we recognize.  Cannot load bitmap %s";
inline constexpr const char* kBmpUnrecognizedText =
    "Unrecognized BMP format.  Cannot load bitmap %s";
inline constexpr const char* kBmpTooLargeText = "This bitmap is too large.  Cannot load bitmap %s";
inline constexpr const char* kBmpBadColorMapText =
    "This bitmap has an invalid color map.  Cannot load bitmap %s";
inline constexpr const char* kBmpDepthText =
    "This bitmap is a color depth (bits per pixel) that we do not support.  Cannot load bitmap %s";
inline constexpr const char* kBmpCompressionText =
    "This compression mode is not supported.  Cannot load bitmap %s";
inline constexpr const char* kBmpUncompressText =
    "An error occurred while uncompressing.  Cannot load bitmap %s";
inline constexpr const char* kBmpDeviceText =
    "An error occurred while getting the bitmap.  You may need to restart Windows, or perhaps use "
    "a different video driver.  Cannot load bitmap %s";
