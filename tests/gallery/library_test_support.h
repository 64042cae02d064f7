// Byte strings of object libraries for the gallery tests and the library fuzz target: items,
// icon records and image records built chunk by chunk, and the check that a kept index matches
// a fresh read of its stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stream_test_support.h"

namespace library_test {

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A counted name as 'NAME' holds it: length byte, text, a zero byte when the length is even.
inline Bytes NameChunk(const std::string& name) {
    Bytes data = Join({Bytes{static_cast<std::uint8_t>(name.size())}, Text(name)});
    if (name.size() % 2 == 0) data.push_back(0);
    return Chunk("NAME", data);
}

inline Bytes VersChunk() {
    return Chunk("VERS", Be32(0x01000000));
}

// An image record of the given header; the colour map is left out when `colours` is 0, and the
// 'DATA' chunk holds `dataBytes` bytes of `fill`.
inline Bytes ImageRecord(std::int32_t width, std::int32_t rows, std::int32_t depth,
                         std::int32_t rowBytes, std::int32_t imageBytes, std::int32_t colours,
                         std::int32_t dataBytes, std::uint8_t fill = 0) {
    Bytes map;
    for (std::int32_t i = 0; i < colours; ++i) {
        const Bytes entry = Be32(i == 0 ? 0xFFFFFF : 0);
        map.insert(map.end(), entry.begin(), entry.end());
    }
    return Join({Be16(width), Be16(rows), Be16(depth), Be16(0), Be32(rowBytes), Be32(imageBytes),
                 colours ? Chunk("CMAP", map) : Bytes{},
                 Chunk("DATA", Bytes(static_cast<std::size_t>(dataBytes), fill))});
}

// The icon and mask records of a 50 by 50 item, as this system writes them.
inline Bytes IconImage(std::uint8_t fill = 0) {
    return ImageRecord(50, 50, 8, 50, 2500, 256, 2500, fill);
}
inline Bytes MaskImage() {
    return ImageRecord(50, 50, 1, 7, 350, 2, 350);
}

// A 'KRIF' chunk: five records (the first the centre 1, 2, 3), a 'CGRP' of `version` and the
// two pictures.
inline Bytes IconChunk(const Bytes& icon, const Bytes& mask, std::int32_t version = 2) {
    Bytes records;
    for (std::int32_t i = 1; i <= 15; ++i) {
        const Bytes word = Be16(i <= 3 ? i : 0);
        records.insert(records.end(), word.begin(), word.end());
    }
    return Chunk("KRIF", Join({records, Chunk("CGRP", Join({Be32(version), Chunk("BMAP", icon),
                                                            Chunk("BMAP", mask)}))}));
}

inline Bytes Item(const std::string& kind, const Bytes& subChunks,
                  const std::string& form = "KCLP") {
    return Chunk("FORM", Join({Text(form), Text(kind), subChunks}));
}

inline Bytes Library(const std::vector<Bytes>& items, const std::string& form = "KCLP") {
    Bytes content = Text(form);
    for (const Bytes& item : items)
        content.insert(content.end(), item.begin(), item.end());
    return Chunk("CAT ", content);
}

}  // namespace library_test
