// Picture files made byte by byte for the reader tests and the fuzz seeds: BMP files of every
// header and depth with their colour maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/stream.h"

// Fixtures name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using ByteVector = std::vector<std::uint8_t>;

struct BmpLayout {
    std::string type = "BM";
    std::uint32_t headerSize = 40;  // 12 or 40 (others are refused)
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    ByteVector palette;  // blue, green, red per entry (a fourth 0 is added for 40-byte headers)
    ByteVector pixels;   // as stored in the file
    std::int64_t pixelOffset = -1;  // -1: right after the palette
};

inline void PutLe(ByteVector& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline ByteVector BmpFile(const BmpLayout& layout) {
    ByteVector out(layout.type.begin(), layout.type.end());
    const std::size_t entry = layout.headerSize == 12 ? 3 : 4;
    const std::size_t paletteBytes = layout.palette.size() / 3 * entry;
    const auto offset = static_cast<std::uint32_t>(
        layout.pixelOffset >= 0 ? layout.pixelOffset : 14 + layout.headerSize + paletteBytes);
    PutLe(out, static_cast<std::uint32_t>(offset + layout.pixels.size()), 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, layout.headerSize, 4);
    if (layout.headerSize == 12) {
        PutLe(out, static_cast<std::uint32_t>(layout.width), 2);
        PutLe(out, static_cast<std::uint32_t>(layout.height), 2);
        PutLe(out, 1, 2);
        PutLe(out, layout.bits, 2);
    } else {
        PutLe(out, static_cast<std::uint32_t>(layout.width), 4);
        PutLe(out, static_cast<std::uint32_t>(layout.height), 4);
        PutLe(out, 1, 2);
        PutLe(out, layout.bits, 2);
        PutLe(out, layout.compression, 4);
        PutLe(out, static_cast<std::uint32_t>(layout.pixels.size()), 4);
        PutLe(out, 2835, 4);
        PutLe(out, 2835, 4);
        PutLe(out, layout.colorsUsed, 4);
        PutLe(out, 0, 4);
        while (out.size() < 14 + layout.headerSize)
            out.push_back(0);
    }
    for (std::size_t i = 0; i + 2 < layout.palette.size(); i += 3) {
        out.insert(out.end(), layout.palette.begin() + static_cast<std::ptrdiff_t>(i),
                   layout.palette.begin() + static_cast<std::ptrdiff_t>(i + 3));
        if (entry == 4) out.push_back(0);
    }
    while (out.size() < offset)
        out.push_back(0);
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    return out;
}

// A memory stream holding the bytes, ready to be read from its start.
inline K_Stream* StreamOf(const ByteVector& bytes) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (!bytes.empty()) {
        ByteVector copy = bytes;
        stream->ReadWriteBytes(copy.data(), static_cast<std::int32_t>(copy.size()));
    }
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    return stream;
}
