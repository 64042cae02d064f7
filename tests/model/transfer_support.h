// Helpers of the chunk-transfer tests: byte strings of big-endian values and chunks, memory
// streams over them, the chunk list of a byte string, and a document with layers whose scene
// is made of document objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/document.h"
#include "core/stream.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model_test_support.h"
#include "textures/texture_record.h"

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

// The 'POSN' payload of the identity placement.
inline Bytes IdentityPosition() {
    return Join({Zeros(36), Be32(0x10000), Be32(0x10000), Be32(0x10000)});
}

// A 'POLY' payload: a flat prism along z from 0 to 1 on the first `points` corners of a square,
// declaring `count` points.
inline Bytes SquarePoly(std::int32_t points, std::int32_t count) {
    const std::int32_t corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    Bytes payload =
        Join({Be16(1), {3, 1}, Be16(1), Be32(0x10000), Be32(0), Zeros(16), Be16(count)});
    for (std::int32_t k = 0; k < points; ++k)
        payload =
            Join({payload, Be32(corners[k % 4][0] * 0x10000), Be32(corners[k % 4][1] * 0x10000)});
    return payload;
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

// The texture numbering of one transfer, with the document's texture list that readers fill;
// the records the readers made are freed with it.
struct TextureTransfer {
    TextureTransfer() {
        list = NewArray(0, kPointerSize, 4);
        gTextureManager->BeginTransfer(list);
    }
    ~TextureTransfer() {
        gTextureManager->EndTransfer();
        for (std::int32_t i = 0; i < list->Count(); ++i)
            static_cast<TextureRecord*>(list->PointerAt(i))->Free();
        list->Destroy();
    }
    TextureTransfer(const TextureTransfer&) = delete;
    TextureTransfer& operator=(const TextureTransfer&) = delete;
    K_Array* list = nullptr;
};

// A document with five layers (numbered 0 to 4) whose scene is made of document objects.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        for (std::int32_t i = 0; i < 5; ++i) {
            auto* layer = new K_Layer;
            layer->Init(("layer " + std::to_string(i)).c_str());
            document_->AddLayer(layer);
        }
    }
    void TearDown() override { document_->Destroy(); }

    K_ObjectNode* World() const { return static_cast<K_ObjectNode*>(document_->World()); }
    K_Layer* Layer(std::int32_t number) const { return document_->LayerAt(number); }
    K_ObjectNode* NewNode() const {
        K_ModelObject* object = document_->Holder()->NewModelObject();
        object->Init(document_->Holder());
        return static_cast<K_ObjectNode*>(object);
    }
    K_ObjectNode* NewBoxNode(double half, double low, double high) const {
        K_ObjectNode* box = NewNode();
        K_Array* outline = MakeSquare(half);
        box->InitPrism(3, 1, outline, Units(high), Units(low));
        outline->Destroy();
        box->SetLayer(Layer(0), 0);
        return box;
    }

    ShadingTables tables_;
    K_Document* document_ = nullptr;
};
