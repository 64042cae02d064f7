// Helpers of the texture tests: WAD2 files built in memory and streams over bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compilers/common/wad2_file.h"
#include "core/stream.h"

using WadBytes = std::vector<std::uint8_t>;

// A reading memory stream holding the bytes; the caller destroys it.
inline K_Stream* StreamOver(const WadBytes& bytes) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (!bytes.empty())
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    return stream;
}

// A texture of `width` x `height` whose pixel at (x, y) is (x + y) % 200.
inline MipTextureImage TestMipTexture(const std::string& name, std::int32_t width,
                                      std::int32_t height) {
    MipTextureImage texture;
    texture.name = name;
    texture.width = width;
    texture.height = height;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            texture.pixels.push_back(static_cast<std::uint8_t>((x + y) % 200));
    return texture;
}

inline void PutLittleLong(WadBytes& bytes, std::size_t at, std::int32_t value) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * k));
}

inline std::int32_t LittleLongAt(const WadBytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | bytes[at + k];
    return static_cast<std::int32_t>(value);
}

// Where directory entry `k` of a WAD2 file lies.
inline std::size_t DirectoryEntryAt(const WadBytes& bytes, std::int32_t k) {
    return static_cast<std::size_t>(LittleLongAt(bytes, 8)) + 32u * static_cast<std::size_t>(k);
}
