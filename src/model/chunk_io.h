// Steps shared by the chunk transfers of objects, surfaces and surface features: whole chunks,
// byte blocks, anchors, attachment lists, texture numbers and their chunks, the Quake alignment,
// checked counts and the progress reports.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/result.h"
#include "core/stream.h"
#include "model/chunk_tags.h"
#include "textures/texture_manager.h"

class K_AttachmentList;
class TextureRecord;
struct QuakeAlignment;
struct SourcePlane;

// Writes one chunk of `tag` whose payload `write` (a callable returning a result) transfers.
// The payload's result, or the chunk header's.
template <typename Payload>
std::int32_t WriteChunk(K_Stream* stream, std::uint32_t tag, const Payload& write) {
    std::int32_t result = stream->BeginChunk(tag);
    if (result != 0) return result;
    result = write();
    stream->EndChunk();
    return result;
}

// Enters the next chunk of the enclosing one and gives its tag; false at the end (or on a
// damaged stream).  A chunk whose tag is 0 is a chunk like any other.  The caller ends the chunk
// (K_Stream::EndChunk), which skips what it did not read.
bool NextChunk(K_Stream* stream, std::uint32_t* tag);

// Enters each chunk of the enclosing one in turn and hands its tag to `handle` (a callable
// returning a result), ending the chunk after it, until the end or a non-zero result.  The
// result, or -1 when the stream turned out damaged.
template <typename Handler>
std::int32_t ReadEachChunk(K_Stream* stream, const Handler& handle) {
    std::int32_t result = 0;
    std::uint32_t tag = 0;
    while (result == 0 && NextChunk(stream, &tag)) {
        result = handle(tag);
        stream->EndChunk();
    }
    return result != 0 ? result : (stream->IsDamaged() ? kStreamFailed : 0);
}

// A chunk of `tag` holding the bytes of `block` (nothing when the block is null).
std::int32_t WriteBlockChunk(K_Stream* stream, std::uint32_t tag, const K_Array* block);
// Replaces *block by a new byte array holding the rest of the chunk (BytesLeft).  0, the stream's
// result, or -4 without memory.
std::int32_t ReadBlockChunk(K_Stream* stream, K_Array** block);
// The rest of the chunk as a zero-terminated text in a new byte array (the caller destroys it);
// null without memory.  A zero byte within the chunk ends the text there.
K_Array* ReadChunkText(K_Stream* stream, std::int32_t* result);

// Reads the rest of the chunk as an anchor text and hands it to `set` (a callable taking the
// zero-terminated text).  0, the stream's result, or -4 without memory.
template <typename Set>
std::int32_t ReadAnchorChunk(K_Stream* stream, const Set& set) {
    std::int32_t result = 0;
    K_Array* text = ReadChunkText(stream, &result);
    if (!text) return result;
    set(static_cast<const char*>(text->Data()));
    text->Destroy();
    return result;
}

// Replaces *list by a fresh list named with the empty text and reads a list payload into it.
std::int32_t ReadAttachmentChunk(K_Stream* stream, K_AttachmentList** list);

// A chunk of `tag` holding the texture's transfer number (-2 for none).
std::int32_t WriteTextureNumberChunk(K_Stream* stream, std::uint32_t tag, TextureRecord* texture);
// Reads a transfer number and gives its texture record in the document being read (null for
// -2, or when no texture table is being read).
std::int32_t ReadTextureNumber(K_Stream* stream, TextureRecord** texture);

// A chunk without payload.
inline std::int32_t WriteEmptyChunk(K_Stream* stream, std::uint32_t tag) {
    return WriteChunk(stream, tag, [] { return 0; });
}

// Reads the texture-number chunks ('TXID', 'TXOD') of the chunk being read, handing each tag and
// its texture to `take`; other chunks ('TATR' among them) are skipped.
template <typename Take>
std::int32_t ReadTextureChunks(K_Stream* stream, const Take& take) {
    return ReadEachChunk(stream, [&](std::uint32_t tag) {
        if (tag != kTagInnerTexture && tag != kTagOuterTexture) return 0;
        TextureRecord* texture = nullptr;
        const std::int32_t result = ReadTextureNumber(stream, &texture);
        if (result == 0) take(tag, texture);
        return result;
    });
}

// The 'MZWD' payload: x offset, y offset and rotation as 16-bit values (the low halves of the
// fields; reading sign-extends them), then the x and y scales as doubles (one that is not finite
// reads as 1).
std::int32_t ReadWriteQuakeAlignment(K_Stream* stream, QuakeAlignment* alignment);
// A face's source plane: its nine coordinates, big-endian doubles.
std::int32_t ReadWriteSourcePlane(K_Stream* stream, SourcePlane* plane);

// What is left to read of the chunk being read, or of the stream outside any chunk.
std::int32_t BytesLeft(K_Stream* stream);

// A 16-bit count of items of `itemSize` bytes.  Reading refuses (-1) a negative count and one
// whose items cannot fit in what is left of the chunk.
std::int32_t ReadWriteCount(K_Stream* stream, std::int16_t* count, std::int32_t itemSize);

// A 16-bit count written as the smaller of `count` and 32767.
std::int16_t ClampedCount(std::int32_t count);

// Whether a result means that reading must stop altogether (cancelled, out of memory, or the
// stream itself failed) rather than only the object whose payload was damaged.
bool IsFatalReadResult(const K_Stream* stream, std::int32_t result);

// gSuppressReadProgress (textures/texture_manager.h) switches the readers' progress reports
// off while the galleries build their icons.

// Progress of a reader: unless the galleries suppress it, reports the stream's position and
// steps the window.  -2 when the user cancelled, else 0.
std::int32_t ReportReadProgress(const K_Stream* stream);
// Progress of a writer: one more object done.  -2 when the user cancelled, else 0.
std::int32_t ReportWriteProgress();
