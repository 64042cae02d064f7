// JPEG pictures over libjpeg: K_JpegFile reads grayscale and RGB images as blue-green-red rows
// and writes 24-bit images with the library's defaults (quality 75) through 4096-byte buffers
// over a K_Stream; K_JpegReader and K_JpegWriter move them into and out of off-screen images.
// Portable.
#pragma once

#include <cstdint>

#include "draw/raster_file.h"

class K_JpegFile : public K_RasterFile {
public:
    std::int32_t OpenRead(K_Stream* stream) override;
    // Bits must be 24.
    std::int32_t OpenWrite(K_Stream* stream, const IntRect& rect, std::int32_t bitsPerPixel,
                           K_Array* colorTable) override;
    std::int32_t Close() override;
    void Abort() override;
    std::int32_t ReadRawRow(std::uint8_t* row, std::int32_t n) override;
    std::int32_t WriteRawRow(const std::uint8_t* row, std::int32_t n) override;

private:
    ~K_JpegFile() override;
    std::int32_t StartReading();
    std::int32_t StartWriting(const IntRect& rect);
    void ReleaseLibrary();

    std::int32_t libraryRowBytes_ = 0;
    std::int32_t colorSpace_ = 0;  // 1 grayscale, 2 RGB
    void* compress_ = nullptr;     // jpeg_compress_struct
    void* decompress_ = nullptr;   // jpeg_decompress_struct
    void* errors_ = nullptr;       // the library's error manager and the return point
    std::uint8_t* row_ = nullptr;
    bool failed_ = false;
};

K_JpegFile* NewJpegFile();

class K_JpegReader : public K_RasterReader {
protected:
    K_RasterFile* NewFile() override;
};

class K_JpegWriter : public K_RasterWriter {
public:
    // Always 24 bits.
    std::int32_t Write() override;

protected:
    K_RasterFile* NewFile() override;
};

inline constexpr const char* kJpegTooLargeText = "Jpeg image is too large to load.\n";

// The most scans an image may have.  A progressive image has about ten; each scan is a pass over
// the whole picture, so a file of a few kilobytes repeating one scan would otherwise take seconds.
inline constexpr int kMaxJpegScans = 100;
inline constexpr const char* kJpegTooManyScansText = "Jpeg image has too many scans to load.\n";
