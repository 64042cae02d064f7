// PNG pictures over libpng: K_PngFile reads gray, RGB and palette images (no transparency; 16-bit
// channels stripped; rows as blue-green-red or palette indices) and writes 8-bit palette or
// 24-bit RGB images; K_PngReader and K_PngWriter move them into and out of off-screen images.
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/raster_file.h"

class K_PngFile : public K_RasterFile {
public:
    std::int32_t OpenRead(K_Stream* stream) override;
    // Bits 8 (palette: a colour table is required) or 24.
    std::int32_t OpenWrite(K_Stream* stream, const IntRect& rect, std::int32_t bitsPerPixel,
                           K_Array* colorTable) override;
    std::int32_t Close() override;
    void Abort() override;
    // Interlaced files are decoded whole on the first fill.
    std::int32_t FillBuffer() override;
    std::int32_t ReadRawRow(std::uint8_t* row, std::int32_t n) override;
    std::int32_t WriteRawRow(const std::uint8_t* row, std::int32_t n) override;
    std::int32_t IsInterlaced() const { return interlaced_; }
    // A warning of the library: shown unless this file showed the same text already.
    void ShowWarning(const char* text);

private:
    ~K_PngFile() override;
    std::int32_t SetUpReading();
    std::int32_t Refuse(const char* text);
    void ReleaseLibrary();

    void* png_ = nullptr;   // png_struct
    void* info_ = nullptr;  // png_info
    std::uint8_t* row_ = nullptr;
    std::uint8_t** rowPointers_ = nullptr;  // interlaced: every row of the row buffer
    std::int32_t interlaced_ = 0;
    bool failed_ = false;  // a library error: the library state is only destroyed
    std::vector<std::string> warningsShown_;
};

K_PngFile* NewPngFile();

// True when the bytes start with the PNG signature.
bool HasPngSignature(const std::uint8_t* bytes, std::int32_t n);

class K_PngReader : public K_RasterReader {
protected:
    K_RasterFile* NewFile() override;
};

class K_PngWriter : public K_RasterWriter {
public:
    // `depth`: -1 the image's own (8 up to 16 bits, 24 above), 8 or 16 for 8, 24 for 24; any
    // other depth gives -1 at once.
    std::int32_t Write(std::int32_t depth);
    // At the image's own depth.
    std::int32_t Write() override { return Write(-1); }

protected:
    K_RasterFile* NewFile() override;
};

inline constexpr const char* kPngNotPngText = "This file is not a png image.";
inline constexpr const char* kPngNoPaletteText = "Png palette is corrupt or missing.";
inline constexpr const char* kPngAlphaText = "Png images with transparency are not supported.";
inline constexpr const char* kPngDepthText = "Unsupported png image depth.";
inline constexpr const char* kPngTooLargeText = "Png image is too large to load.";
inline constexpr const char* kPngReadErrorText = "Error reading PNG data.";
inline constexpr const char* kPngWriteErrorText = "Error writing PNG data.";
