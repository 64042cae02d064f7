// zlib streams of bodies far larger than themselves, made without deflating the whole body:
// one piece of deflate blocks per distinct part, repeated.  Each piece ends on a full flush, so
// that it refers to nothing before it and any number of them can follow one another.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace inflation_bombs {

using Bytes = std::vector<std::uint8_t>;

// Raw deflate blocks of `data`, ending byte-aligned on a full flush, not the last block.
inline Bytes DeflatedPiece(const Bytes& data) {
    Bytes out(data.size() + data.size() / 100 + 64);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// The deflated piece of `unit`: the last large one asked for is kept, since a table of bombs
// repeats one unit after many heads.
inline Bytes DeflatedUnit(const Bytes& unit) {
    static Bytes lastUnit;
    static Bytes lastPiece;
    if (unit.size() < (64 << 10)) return DeflatedPiece(unit);
    if (unit != lastUnit || lastPiece.empty()) {
        lastUnit = unit;
        lastPiece = DeflatedPiece(unit);
    }
    return lastPiece;
}

// A part of a body: `bytes` repeated `count` times.
struct Part {
    const Bytes* bytes;
    std::int64_t count;
};

// One zlib stream (RFC 1950) of the parts one after another.
inline Bytes ZlibOfParts(const std::vector<Part>& parts) {
    Bytes stream = {0x78, 0xDA};
    uLong adler = adler32(0, nullptr, 0);
    for (const Part& part : parts) {
        if (part.bytes->empty() || part.count < 1) continue;
        const Bytes piece = DeflatedUnit(*part.bytes);
        const uLong partAdler = adler32(adler32(0, nullptr, 0), part.bytes->data(),
                                        static_cast<uInt>(part.bytes->size()));
        for (std::int64_t n = 0; n < part.count; ++n) {
            stream.insert(stream.end(), piece.begin(), piece.end());
            adler = adler32_combine(adler, partAdler, static_cast<z_off_t>(part.bytes->size()));
        }
    }
    // An empty stored block marked last, then the Adler-32 of the whole body.
    stream.insert(stream.end(), {0x01, 0x00, 0x00, 0xFF, 0xFF});
    for (int k = 3; k >= 0; --k)
        stream.push_back(static_cast<std::uint8_t>(adler >> (8 * k)));
    return stream;
}

// One zlib stream of `head`, then `unit` repeated `count` times, then `tail`.
inline Bytes ZlibOfRepeats(const Bytes& unit, std::int64_t count, const Bytes& tail = {},
                           const Bytes& head = {}) {
    return ZlibOfParts({{&head, 1}, {&unit, count}, {&tail, 1}});
}

// `count` zero bytes, in about a thousandth of their size (the most deflate compresses).
inline Bytes ZlibOfZeros(std::int64_t count) {
    constexpr std::int64_t kUnit = 1 << 20;
    return ZlibOfRepeats(Bytes(kUnit, 0), count / kUnit, Bytes(count % kUnit, 0));
}

// `megabytes` of zeros with a pseudo-random non-zero byte every `every` bytes from the first
// on, which compresses about 250:1 for a byte every 1,000: under a ratio of 256.  After `head`
// when one is given.
inline Bytes SparseMegabyte(int every) {
    std::mt19937 random(1);
    Bytes unit(1 << 20, 0);
    for (std::size_t i = 0; i < unit.size(); i += static_cast<std::size_t>(every))
        unit[i] = static_cast<std::uint8_t>(1 + random() % 255);
    return unit;
}

inline Bytes ZlibOfSparseBytes(std::int64_t megabytes, int every, const Bytes& head = {}) {
    return ZlibOfRepeats(SparseMegabyte(every), megabytes, {}, head);
}

}  // namespace inflation_bombs
