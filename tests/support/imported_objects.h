// Documents of many brushes and entities of a level the program imported, for the tests of large
// reads and of what a read takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "inflation_bombs.h"
#include "stream_test_support.h"

// A document of `count` objects made from the brushes and entities of the level the program
// imported (`level`, a document: walls and a floor as meshes with a texture, alignment and kept
// plane on each face, and entities with their Quake record and kept keys), one after another on
// a grid, each moved to a place of its own.
inline Bytes ImportedObjectsOf(const char* level, std::int32_t count) {
    std::ifstream in(level, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto find = [](const Bytes& bytes, const char* tag, std::size_t from = 0) {
        const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                    tag, tag + 4);
        return static_cast<std::size_t>(at - bytes.begin());
    };
    const auto length = [](const Bytes& bytes, std::size_t at) {
        return static_cast<std::size_t>(bytes[at + 4]) << 24 | bytes[at + 5] << 16 |
               bytes[at + 6] << 8 | bytes[at + 7];
    };
    const std::size_t cmpd = find(file, "CMPD");
    EXPECT_LT(cmpd, file.size());
    if (cmpd >= file.size()) return {};
    Bytes body(std::size_t{1} << 20);
    uLongf bodyLength = static_cast<uLongf>(body.size());
    EXPECT_EQ(uncompress(body.data(), &bodyLength, file.data() + cmpd + 8,
                         static_cast<uLong>(length(file, cmpd))),
              Z_OK);
    body.resize(bodyLength);
    const std::size_t root = find(body, "ROOT");
    const std::size_t firstObject = find(body, "PRSM", root);
    const std::size_t rootEnd = root + 8 + length(body, root);
    std::vector<Bytes> objects;
    for (std::size_t at = firstObject; at < rootEnd; at += 8 + ((length(body, at) + 1) & ~1u))
        objects.emplace_back(body.begin() + static_cast<std::ptrdiff_t>(at),
                             body.begin() + static_cast<std::ptrdiff_t>(at + 8 + length(body, at)));
    Bytes world(body.begin() + static_cast<std::ptrdiff_t>(root + 8),
                body.begin() + static_cast<std::ptrdiff_t>(firstObject));
    for (std::int32_t i = 0; i < count; ++i) {
        Bytes object = objects[static_cast<std::size_t>(i) % objects.size()];
        // The position's first three values, 16.16: a place of its own for each.
        const std::size_t position = find(object, "POSN") + 8;
        const Bytes place = Join({Be32(std::int64_t{600 * (i % 100)} << 16),
                                  Be32(std::int64_t{600 * (i / 100 % 50)} << 16),
                                  Be32(std::int64_t{600 * (i / 5000)} << 16)});
        std::copy(place.begin(), place.end(),
                  object.begin() + static_cast<std::ptrdiff_t>(position));
        if (object.size() & 1) object.push_back(0);
        world.insert(world.end(), object.begin(), object.end());
    }
    const Bytes before(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(root));
    const Bytes part = Chunk(
        "CMPR",
        Join({Chunk("ZLIB", {}), Chunk("CMPD", inflation_bombs::ZlibOfRepeats(
                                                   Join({before, Chunk("ROOT", world)}), 1))}));
    const std::size_t table = find(file, "TXTB");
    const Bytes textures(
        file.begin() + static_cast<std::ptrdiff_t>(table),
        file.begin() + static_cast<std::ptrdiff_t>(table + 8 + length(file, table)));
    return Chunk("MZW ",
                 Join({{'K', 'M', 'D', 'L'}, Chunk("VERS", Be32(0x02000000)), part, textures}));
}
