// The roots of the picture readers and writers.  A reader ties a file (a K_Stream opened by the
// caller) to an off-screen image that it makes at the file's size and fills; the caller takes
// the image over.  A writer writes an existing image into a file.  Portable.
#pragma once

#include <cstdint>

#include "draw/picture_limits.h"

class K_Offscreen;
class K_Stream;

class K_ImageHandler {
public:
    virtual ~K_ImageHandler() = default;
    // Reads the file into a new image; the root reads nothing.  0 or -1.
    virtual std::int32_t Read(std::int32_t depth);

    void InitForRead(K_Stream* file);
    // The image after a successful read; the caller takes it over before freeing the handler.
    K_Offscreen* Image() const { return image_; }
    void SetImage(K_Offscreen* image) { image_ = image; }
    void SetHorizontalResolution(std::int32_t resolution, std::int32_t scale);
    void SetVerticalResolution(std::int32_t resolution, std::int32_t scale);
    // The most pixels a picture may declare; a larger one is refused from its header with the
    // format's own message (draw/picture_limits.h).  kLargestPicturePixels unless set.
    void SetLargestPicture(std::int64_t pixels) { largestPixels_ = pixels; }
    std::int64_t LargestPicture() const { return largestPixels_; }
    // Clears the references (the image stays with whoever took it) and frees the handler.
    void Free();

protected:
    K_Stream* file_ = nullptr;
    K_Offscreen* image_ = nullptr;
    std::int16_t flags_ = 0;
    std::int32_t horizontalResolution_ = 72;
    std::int32_t verticalResolution_ = 72;
    std::int32_t horizontalScale_ = 1;
    std::int32_t verticalScale_ = 1;
    std::int64_t largestPixels_ = kLargestPicturePixels;
};

class K_ImageWriter {
public:
    virtual ~K_ImageWriter() = default;
    // Writes the image into the file; the root writes nothing.  0 or -1.
    virtual std::int32_t Write();

    void InitForWrite(K_Stream* file, K_Offscreen* image);
    K_Offscreen* Image() const { return image_; }
    void Free();

protected:
    K_Stream* file_ = nullptr;
    K_Offscreen* image_ = nullptr;
    std::int16_t flags_ = 0;
    std::int32_t horizontalResolution_ = 72;
    std::int32_t verticalResolution_ = 72;
    std::int32_t horizontalScale_ = 1;
    std::int32_t verticalScale_ = 1;
};

// Shows `text` (which ends in "Cannot load bitmap %s") with the file's name and extension in
// place of %s when `file` is a disk file, else with an empty text.
void ShowBitmapLoadError(K_Stream* file, const char* text);

// The drawing layer's out-of-memory alert text.
inline constexpr const char* kPictureNoMemoryText =
    "There is not enough memory allocated to complete this operation.";
