// Picture bombs for the reader tests and the fuzz seeds: real small BMP, PNG and JPEG files whose
// headers are rewritten to declare another size, so that a few hundred bytes ask for any number
// of pixels, and a progressive JPEG whose scans repeat, so that a few bytes ask for a pass over
// the whole picture each.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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

// A progressive gray JPEG of `side` x `side` with varied pixels.
inline ByteVector ProgressiveJpeg(std::uint32_t side, int components = 1) {
    std::vector<ByteVector> rows;
    for (std::uint32_t y = 0; y < side; ++y) {
        ByteVector row(side * static_cast<std::uint32_t>(components));
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>((i * 7 + y * 13) & 0xFF);
        rows.push_back(row);
    }
    return JpegFileBytes(side, side, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB, rows,
                         true);
}

// The places of a JPEG's scans: each from its start-of-scan marker to the marker after its
// entropy-coded data.
inline std::vector<std::pair<std::size_t, std::size_t>> JpegScans(const ByteVector& file) {
    std::vector<std::pair<std::size_t, std::size_t>> scans;
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const std::uint8_t marker = file[at + 1];
        if (marker == 0xD9) break;
        std::size_t next = at + 2 + (static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3]);
        if (marker == 0xDA) {
            // Entropy-coded data ends at a marker other than a stuffed zero or a restart.
            while (next + 1 < file.size() && !(file[next] == 0xFF && file[next + 1] != 0 &&
                                               (file[next + 1] < 0xD0 || file[next + 1] > 0xD7)))
                ++next;
            scans.emplace_back(at, next);
        }
        at = next;
    }
    return scans;
}

// A 256 x 256 progressive JPEG of one gray whose first AC scan (its second scan, a few bytes)
// follows itself `repeats` more times.
inline ByteVector JpegRepeatingFirstAcScan(int repeats) {
    ByteVector file =
        JpegFileBytes(256, 256, 1, JCS_GRAYSCALE, SolidRows(256, ByteVector(256, 90)), true);
    const auto [start, end] = JpegScans(file).at(1);
    const ByteVector scan(file.begin() + static_cast<std::ptrdiff_t>(start),
                          file.begin() + static_cast<std::ptrdiff_t>(end));
    ByteVector copies;
    for (int i = 0; i < repeats; ++i)
        copies.insert(copies.end(), scan.begin(), scan.end());
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(end), copies.begin(), copies.end());
    return file;
}
