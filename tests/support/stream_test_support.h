// Helpers of the tests that transfer through streams: byte strings of big-endian values and
// chunks, memory streams written and read over them, and the chunk list of a byte string.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/stream.h"

using Bytes = std::vector<std::uint8_t>;

inline Bytes Be16(std::int32_t value) {
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline Bytes Be32(std::int64_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// The concatenation of the parts.
inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A chunk: tag, length, payload and a pad byte when the length is odd.
inline Bytes Chunk(const std::string& tag, const Bytes& payload) {
    Bytes out(tag.begin(), tag.begin() + 4);
    const Bytes length = Be32(static_cast<std::int64_t>(payload.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() & 1) out.push_back(0);
    return out;
}

inline Bytes Zeros(std::size_t n) {
    return Bytes(n, 0);
}

// The bytes that `write` puts into a new writing memory stream; its result in *result.
inline Bytes WriteBytes(const std::function<std::int32_t(K_Stream*)>& write,
                        std::int32_t* result = nullptr) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    const std::int32_t written = write(stream);
    if (result) *result = written;
    Bytes out(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return out;
}

// Hands `read` a reading memory stream over the bytes; returns its result.
inline std::int32_t ReadBytes(const Bytes& bytes,
                              const std::function<std::int32_t(K_Stream*)>& read) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (!bytes.empty())
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    const std::int32_t result = read(stream);
    stream->Destroy();
    return result;
}

// One chunk of a byte string: its tag and payload.
struct ChunkView {
    std::string tag;
    Bytes payload;
};

// The chunks lying one after another in the bytes (not looking inside them).
inline std::vector<ChunkView> ChunksOf(const Bytes& bytes) {
    std::vector<ChunkView> chunks;
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const std::size_t length = (std::size_t{bytes[at + 4]} << 24) |
                                   (std::size_t{bytes[at + 5]} << 16) |
                                   (std::size_t{bytes[at + 6]} << 8) | bytes[at + 7];
        if (at + 8 + length > bytes.size()) break;
        chunks.push_back({std::string(bytes.begin() + at, bytes.begin() + at + 4),
                          Bytes(bytes.begin() + at + 8, bytes.begin() + at + 8 + length)});
        at += 8 + length + (length & 1);
    }
    return chunks;
}

inline std::vector<std::string> TagsOf(const Bytes& bytes) {
    std::vector<std::string> tags;
    for (const ChunkView& chunk : ChunksOf(bytes))
        tags.push_back(chunk.tag);
    return tags;
}

// The payload of the first chunk of that tag, or an empty string.
inline Bytes PayloadOf(const Bytes& bytes, const std::string& tag) {
    for (const ChunkView& chunk : ChunksOf(bytes)) {
        if (chunk.tag == tag) return chunk.payload;
    }
    return {};
}

// The bytes that an object writes of itself through its ReadWrite, which must succeed.
template <typename Object>
Bytes WrittenBytes(Object* object) {
    std::int32_t result = -1;
    Bytes bytes =
        WriteBytes([object](K_Stream* stream) { return object->ReadWrite(stream); }, &result);
    EXPECT_EQ(result, 0);
    return bytes;
}

// Reads the object back from the bytes through its ReadWrite; its result.
template <typename Object>
std::int32_t ReadBack(Object* object, const Bytes& bytes) {
    return ReadBytes(bytes, [object](K_Stream* stream) { return object->ReadWrite(stream); });
}
