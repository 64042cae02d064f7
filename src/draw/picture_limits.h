// How large a picture the readers take.  Each reader (BMP, PNG, JPEG, an off-screen image in a
// chunk) looks at the size its header declares and refuses a larger picture before it decodes or
// allocates anything, so that a file of a few hundred bytes never asks for gigabytes.  The bound
// counts pixels rather than sides, so that a long, narrow picture still reads; a use that needs
// less sets its own bound on the reader (the textures theirs).  Portable.
#pragma once

#include <cstdint>

// The bound of a reader whose caller sets none: 16 megapixels (64 MB at 32 bits a pixel).
inline constexpr std::int64_t kLargestPicturePixels = std::int64_t{4096} * 4096;

// True when a picture of that declared size has sides of at least 1 and at most
// `largestPixels` pixels in all.
inline bool PictureSizeAllowed(std::int64_t width, std::int64_t height,
                               std::int64_t largestPixels) {
    return width > 0 && height > 0 && width <= largestPixels && height <= largestPixels / width;
}
