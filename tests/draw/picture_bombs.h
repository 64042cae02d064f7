// Picture bombs for the reader tests and the fuzz seeds: real small BMP, PNG and JPEG files whose
// headers are rewritten to declare another size, so that a few hundred bytes ask for any number
// of pixels.
#pragma once

#include <cstdint>

#include "library_fixtures.h"
#include "picture_fixtures.h"

// A 24-bit BMP (40-byte header) or an 8-bit one (12-byte header, sides cut to 16 bits) that
// declares the size and holds one row of pixels.
inline ByteVector BmpDeclaring(std::int32_t width, std::int32_t height,
                               std::uint32_t headerSize = 40) {
    BmpLayout layout{.headerSize = headerSize, .width = width, .height = height};
    if (headerSize == 12) {
        layout.bits = 8;
        layout.palette = ByteVector(3 * 256, 0);
    }
    layout.pixels = ByteVector(64, 0);
    return BmpFile(layout);
}

namespace picture_bombs {

inline void PutBe(ByteVector& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

}  // namespace picture_bombs

// A 2 x 2 gray PNG of zeros whose header chunk (with its CRC made good) declares the size.
inline ByteVector PngDeclaring(std::uint32_t width, std::uint32_t height) {
    ByteVector file = PngFileBytes({.width = 2,
                                    .height = 2,
                                    .colorType = PNG_COLOR_TYPE_GRAY,
                                    .rows = SolidRows(2, ByteVector(2, 0))});
    // Signature (8), length (4), "IHDR" (4), width, height, ..., then the CRC of type and data.
    picture_bombs::PutBe(file, 16, width, 4);
    picture_bombs::PutBe(file, 20, height, 4);
    picture_bombs::PutBe(file, 29, picture_bombs::Crc32(&file[12], 17), 4);
    return file;
}

// An 8 x 8 gray JPEG whose frame header declares the size (sides cut to 16 bits).
inline ByteVector JpegDeclaring(std::uint32_t width, std::uint32_t height) {
    ByteVector file = JpegFileBytes(8, 8, 1, JCS_GRAYSCALE, SolidRows(8, ByteVector(8, 0x80)));
    for (std::size_t at = 2; at + 9 <= file.size(); ++at) {
        if (file[at] != 0xFF || file[at + 1] != 0xC0) continue;
        // Marker, length (2), precision (1), height (2), width (2).
        picture_bombs::PutBe(file, at + 5, height, 2);
        picture_bombs::PutBe(file, at + 7, width, 2);
        break;
    }
    return file;
}
