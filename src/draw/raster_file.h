// K_RasterFile: a picture file read or written row by row, optionally through a buffer of rows
// (the PNG and JPEG files here, the WAD2 texture file of the textures).  Rows of 24 bits hold
// blue, green, red; 8-bit rows hold palette indices.  Portable.
//
// Errors inside the picture libraries never leave a file's operation by a long jump: each
// operation that calls a library sets its own return point, answers -1, and the file is then
// only closed or aborted.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/image_handler.h"
#include "draw/picture_limits.h"
#include "draw/row_stream.h"
#include "math/int_types.h"

class K_DepthConverter;
class K_Stream;

class K_RasterFile : public K_RowStream {
public:
    // Rows in the caller's row bytes (min of the file's and the caller's are copied); the count,
    // or 0 when no rows are left or a row failed.
    std::int32_t ReadRows(std::uint8_t* buffer, std::int32_t count, std::int32_t firstRow,
                          std::int32_t rowBytes) override;
    std::int32_t WriteRows(const std::uint8_t* buffer, std::int32_t count, std::int32_t firstRow,
                           std::int32_t rowBytes) override;
    // 0 or -1; after -1 the file is only aborted.
    virtual std::int32_t OpenRead(K_Stream* stream) = 0;
    virtual std::int32_t OpenWrite(K_Stream* stream, const IntRect& rect, std::int32_t bitsPerPixel,
                                   K_Array* colorTable) = 0;
    // Finishes the file and frees the object: 0, or -1 when finishing failed.
    virtual std::int32_t Close() = 0;
    // Frees the library state and the object without finishing.
    virtual void Abort() = 0;
    // Refills the row buffer from its start.  0, or -1 when no rows are left.
    virtual std::int32_t FillBuffer();
    virtual std::int32_t ReadRawRow(std::uint8_t* row, std::int32_t n) = 0;
    virtual std::int32_t WriteRawRow(const std::uint8_t* row, std::int32_t n) = 0;

    std::int32_t Height() const { return bounds_.bottom - bounds_.top; }
    void GetBounds(IntRect* out) const { *out = bounds_; }
    std::int32_t BitsPerPixel() const { return bitsPerPixel_; }
    K_Array* ColorTable() const { return colorTable_; }
    std::int32_t RowBytes() const { return rowBytes_; }
    // The most pixels a picture read may declare; OpenRead refuses a larger one from the header,
    // with the format's message, before the library decodes or allocates anything.  Set before
    // OpenRead; kLargestPicturePixels unless set.
    void SetLargestPicture(std::int64_t pixels) { largestPixels_ = pixels; }
    // 1: every row read or written steps the progress window.
    void SetProgress(std::int32_t on) { progressOn_ = on; }

protected:
    virtual ~K_RasterFile();
    void StepRowProgress();
    std::uint8_t* BufferData() const;

    std::int32_t progressCount_ = 0;
    std::int32_t progressOn_ = 0;
    K_Stream* stream_ = nullptr;
    IntRect bounds_;
    std::int32_t rowBytes_ = 0;
    std::int32_t rowCount_ = 0;
    std::int32_t bitsPerPixel_ = 0;
    K_Array* colorTable_ = nullptr;
    K_Array* rowBuffer_ = nullptr;
    std::int32_t nextBufferedRow_ = 0;
    std::int32_t bufferedRows_ = 0;
    std::int32_t bufferRowBytes_ = 0;
    std::int32_t bufferCapacity_ = 0;
    std::int32_t rowsRead_ = 0;
    std::int32_t rowsWritten_ = 0;
    std::int32_t rowsDelivered_ = 0;
    std::int32_t mode_ = 0;  // 0 reading, 1 writing
    std::int64_t largestPixels_ = kLargestPicturePixels;
};

// What may still be read from the stream: to the end of its current chunk, or of the stream.
std::int32_t StreamBytesLeft(K_Stream* stream);

// Moves `height` rows of `rowBytes` from one row stream into the other, a band as large as memory
// allows at a time; the first row is counted from `firstRow`.  0, or -1 when a band cannot be
// had or either side delivers or takes fewer rows than asked.
std::int32_t PumpRows(K_RowStream* from, K_RowStream* to, std::int32_t firstRow,
                      std::int32_t height, std::int32_t rowBytes);

// The reader and writer handlers over a raster file kind (K_JpegFile, K_PngFile).
class K_RasterReader : public K_ImageHandler {
public:
    std::int32_t Init(K_Stream* stream);
    // Reads the file into a new image at `depth` bits (-1: the smaller of the file's bits and
    // the screen depth).  0, or -1 with the image disposed.
    std::int32_t Read(std::int32_t depth) override;
    virtual std::int32_t CreateImage(const IntRect& rect, std::int32_t depth);
    virtual void DisposeImage();

protected:
    virtual K_RasterFile* NewFile() = 0;
    K_RasterFile* pictureFile_ = nullptr;
    K_DepthConverter* converter_ = nullptr;
};

class K_RasterWriter : public K_ImageWriter {
public:
    std::int32_t Init(K_Stream* stream, K_Offscreen* image);
    // Writes the image at `depth` bits (8 or 24).  0 or -1.
    std::int32_t WriteAtDepth(std::int32_t depth);

protected:
    virtual K_RasterFile* NewFile() = 0;
    K_RasterFile* pictureFile_ = nullptr;
    K_DepthConverter* converter_ = nullptr;
};
