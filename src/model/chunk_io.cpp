/*
 * Moves the shared parts of the scene's chunks between a K_Stream and memory. Writers wrap a
 * payload with WriteChunk; readers enter chunks through NextChunk, take the payload with the
 * helpers here and leave the skipping of unread bytes to EndChunk. Results are 0 or an error code,
 * and IsFatalReadResult sorts the codes that stop the whole read from those that spoil one
 * payload. Texture references travel as numbers which the global texture manager assigns and
 * resolves.
 */
#include "model/chunk_io.h"

#include <cmath>
#include <cstring>

#include "core/progress.h"
#include "core/toolbox_records.h"
#include "model/attachment.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "textures/texture_record.h"
#include "walk/texture_projection.h"

bool NextChunk(K_Stream* stream, std::uint32_t* tag) {
    const std::int32_t before = stream->Position();
    *tag = stream->ReadChunkTag();
    // A tag of 0 is ambiguous, so the position decides: moving from 100 to 108 means that a whole
    // chunk header was read, any other move that the chunks have ended.
    return *tag != 0 || (!stream->IsDamaged() && stream->Position() == before + 8);
}

std::int16_t ClampedCount(std::int32_t count) {
    // A bare cast would turn 40000 into -25536, a count that ReadWriteCount refuses on reading.
    return static_cast<std::int16_t>(count < INT16_MAX ? count : INT16_MAX);
}

std::int32_t WriteBlockChunk(K_Stream* stream, std::uint32_t tag, const K_Array* block) {
    if (!block) return 0;
    return WriteChunk(stream, tag,
                      [&] { return stream->ReadWriteBytes(block->Data(), block->Count()); });
}

std::int32_t ReadBlockChunk(K_Stream* stream, K_Array** block) {
    // A negative remainder counts as nothing left, which gives an empty block.
    const std::int32_t length = BytesLeft(stream) > 0 ? BytesLeft(stream) : 0;
    K_Array* bytes = NewArray(length, 1, 16);
    if (!bytes) return kArrayNoMemory;
    const std::int32_t result = stream->ReadWriteBytes(bytes->Data(), length);
    if (result != 0) {
        bytes->Destroy();
        return result;
    }
    // The old block goes only once the new bytes are in, so a failed read leaves *block as it was.
    if (*block) (*block)->Destroy();
    *block = bytes;
    return 0;
}

K_Array* ReadChunkText(K_Stream* stream, std::int32_t* result) {
    K_Array* text = nullptr;
    *result = ReadBlockChunk(stream, &text);
    if (*result != 0) return nullptr;
    const std::uint8_t zero = 0;
    if (text->Append(&zero) < 0) {
        text->Destroy();
        *result = kArrayNoMemory;
        return nullptr;
    }
    return text;
}

std::int32_t ReadAttachmentChunk(K_Stream* stream, K_AttachmentList** list) {
    if (!stream) return kStreamFailed;
    // Unlike ReadBlockChunk, this drops the old contents before reading: after a failed read *list
    // holds the new list, with whatever it took.
    if (*list) (*list)->Destroy();
    *list = NewAttachmentList("");
    if (!*list) return kResultNoMemory;
    return (*list)->ReadWrite(stream);
}

std::int32_t WriteTextureNumberChunk(K_Stream* stream, std::uint32_t tag, TextureRecord* texture) {
    std::int32_t number = kNoTextureNumber;
    // The chunk is written even without a texture or manager, and then carries kNoTextureNumber.
    if (texture && gTextureManager) number = gTextureManager->AssignTransferNumber(texture);
    return WriteChunk(stream, tag, [&] { return stream->ReadWriteValue(&number, kValueBig32); });
}

std::int32_t ReadTextureNumber(K_Stream* stream, TextureRecord** texture) {
    std::int32_t number = kNoTextureNumber;
    const std::int32_t result = stream->ReadWriteValue(&number, kValueBig32);
    if (result != 0) return result;
    *texture = gTextureManager ? gTextureManager->GetTextureByNumber(number) : nullptr;
    return 0;
}

std::int32_t ReadWriteQuakeAlignment(K_Stream* stream, QuakeAlignment* alignment) {
    std::int32_t* fields[3] = {&alignment->offsetX, &alignment->offsetY, &alignment->rotation};
    std::int16_t words[3] = {};
    // An offset of -5 is kept as 0xFFFB and reads back as -5, but 40000 reads back as -25536.
    for (std::int32_t k = 0; k < 3; ++k)
        words[k] = static_cast<std::int16_t>(*fields[k] & 0xFFFF);
    double scales[2] = {alignment->scaleX, alignment->scaleY};
    std::int32_t result = 0;
    for (std::int32_t k = 0; k < 3 && result == 0; ++k)
        result = stream->ReadWriteValue(&words[k], kValueBig16);
    for (std::int32_t k = 0; k < 2 && result == 0; ++k)
        result = stream->ReadWriteValue(&scales[k], kValueBig64);
    // The fields are assigned only after all five values have arrived, so a failed read leaves the
    // alignment unchanged.
    if (result != 0 || stream->IsWriting()) return result;
    // Only the low halves travel: negative offsets and rotations come back negative.
    for (std::int32_t k = 0; k < 3; ++k)
        *fields[k] = words[k];
    // A scale that is no number (a damaged file, or one typed before the dialog refused it)
    // would reach the .MAP as "inf" or "nan": it reads as the scale of a new alignment.
    alignment->scaleX = std::isfinite(scales[0]) ? scales[0] : QuakeAlignment{}.scaleX;
    alignment->scaleY = std::isfinite(scales[1]) ? scales[1] : QuakeAlignment{}.scaleY;
    return 0;
}

std::int32_t ReadWriteSourcePlane(K_Stream* stream, SourcePlane* plane) {
    for (auto& point : plane->points)
        for (double& coordinate : point) {
            const std::int32_t result = stream->ReadWriteValue(&coordinate, kValueBig64);
            // Coordinates are read in place, so a failure midway leaves the earlier ones already
            // replaced.
            if (result != 0) return result;
        }
    return 0;
}

std::int32_t BytesLeft(K_Stream* stream) {
    if (stream->ChunkLength() == -1) return stream->Length() - stream->Position();
    return stream->ChunkBytesLeft();
}

std::int32_t ReadWriteCount(K_Stream* stream, std::int16_t* count, std::int32_t itemSize) {
    const std::int32_t result = stream->ReadWriteValue(count, kValueBig16);
    if (result != 0 || stream->IsWriting()) return result;
    // The product is taken in 64 bits so that it cannot overflow: 1000 items of 24 bytes need
    // 24000 bytes left. A refused count still stands in *count.
    if (*count < 0 || static_cast<std::int64_t>(*count) * itemSize > BytesLeft(stream))
        return kStreamFailed;
    return 0;
}

bool IsFatalReadResult(const K_Stream* stream, std::int32_t result) {
    // Both memory codes occur: ReadBlockChunk returns the array's, ReadAttachmentChunk the general
    // one. A refused count on an undamaged stream is not fatal.
    return result == kResultCancelled || result == kResultNoMemory || result == kArrayNoMemory ||
           stream->IsDamaged();
}

std::int32_t ReportReadProgress(const K_Stream* stream) {
    if (gSuppressReadProgress) return 0;
    SetProgressValue(stream->Position());
    return StepProgress(0) != 0 ? kResultCancelled : 0;
}

std::int32_t ReportWriteProgress() {
    SetProgressValue(GetProgressValue() + 1);
    return StepProgress(0) != 0 ? kResultCancelled : 0;
}
