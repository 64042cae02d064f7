// IFF LBM pictures of 8 bits per pixel: a reader of PBM (one byte a pixel) and ILBM (bit planes)
// forms and a writer of uncompressed PBM, in the style of the map compilers' support code: whole
// files through their file routines, reports through CompilerError.
//
// The reader trusts no length: every chunk must lie inside the file, a BODY needs a BMHD of the
// same file before it, and a picture that its BODY cannot hold is refused with a report and no
// picture.  Uncompressed PBM rows are taken as padded to even lengths when the BODY holds
// AlignEven(width) x height bytes, and as unpadded (as the writer stores them) when it holds
// width x height: readers of the format disagree about odd rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The BMHD chunk's 20 bytes, numbers in machine order (the transparent colour as stored).
struct LbmBitmapHeader {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t planeCount = 0;
    std::uint8_t masking = 0;      // 1: a mask plane follows the colour planes
    std::uint8_t compression = 0;  // 0 none, 1 byte run
    std::uint8_t pad = 0;
    std::uint16_t transparentColour = 0;
    std::uint8_t xAspect = 0;
    std::uint8_t yAspect = 0;
    std::int16_t pageWidth = 0;
    std::int16_t pageHeight = 0;
};

constexpr std::int32_t kLbmPaletteSize = 768;

struct LbmPicture {
    LbmBitmapHeader header;             // the file's BMHD (zero when it has none)
    std::vector<std::uint8_t> pixels;   // width x height, rows top down; empty without BODY
    std::vector<std::uint8_t> palette;  // 768 bytes of red, green, blue; empty without CMAP
};

// Reads an LBM file.  False after a report (then `picture` holds no pixels and no palette); a
// file without BODY or CMAP reads as true with that part empty.
bool ReadLbmPicture(const char* path, LbmPicture* picture);
// The same over a file's bytes already in memory.
bool ReadLbmPictureFromMemory(const std::uint8_t* data, std::size_t size, LbmPicture* picture);

// Writes `pixels` (width x height bytes) and `palette` (768 bytes) as an uncompressed PBM.
// False after a reported failure (sides outside 1 to 65535, or the file not written).
bool WriteLbmPicture(const char* path, const std::uint8_t* pixels, std::int32_t width,
                     std::int32_t height, const std::uint8_t* palette);

// Byte-run (PackBits) decoding of one row of `width` bytes from [source, sourceEnd).  Returns
// the source position after the row, or null when the row's packets run past `sourceEnd` (the
// caller reports it).  A packet longer than the row reports "Decompression exceeded width!\n"
// and the row stops at `width` bytes.
const std::uint8_t* UnpackLbmRow(const std::uint8_t* source, const std::uint8_t* sourceEnd,
                                 std::uint8_t* destination, std::int32_t width);

// `n` rounded up to an even number.
constexpr std::int32_t AlignEven(std::int32_t n) {
    return (n + 1) & ~1;
}

// The bit-plane conversions for 8, 4, 2 and 1 planes: not written yet.  Each stores the low byte
// of the width in the row's first byte and reports that it is missing.
void MungeBitPlanes8(std::int32_t width, std::uint8_t* destinationRow);
void MungeBitPlanes4(std::int32_t width, std::uint8_t* destinationRow);
void MungeBitPlanes2(std::int32_t width, std::uint8_t* destinationRow);
void MungeBitPlanes1(std::int32_t width, std::uint8_t* destinationRow);
