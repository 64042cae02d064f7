#include "model/tracing_template.h"

#include <cstring>

#include "core/four_char_code.h"
#include "core/result.h"
#include "core/stream.h"

namespace {

constexpr std::uint32_t kTagPosition = FourCC("POSN");
constexpr std::uint32_t kTagFile = FourCC("FILE");

std::int32_t TransferVector(K_Stream* stream, FixedVector3* vector) {
    std::int32_t result = stream->ReadWriteValue(&vector->x, kValueBig32);
    if (result == 0) result = stream->ReadWriteValue(&vector->y, kValueBig32);
    if (result == 0) result = stream->ReadWriteValue(&vector->z, kValueBig32);
    return result;
}

std::int32_t WriteBody(K_Stream* stream, TracingTemplate& tracing) {
    FixedVector3 axis = tracing.Axis();
    FixedVector3 position = tracing.Position();
    Fixed scale = tracing.Scale();
    std::int32_t result = TransferVector(stream, &axis);
    if (result == 0) result = stream->BeginChunk(kTagPosition);
    if (result == 0) {
        result = TransferVector(stream, &position);
        if (result == 0) result = stream->ReadWriteValue(&scale, kValueBig32);
        stream->EndChunk();
    }
    if (result == 0) result = stream->BeginChunk(kTagFile);
    if (result == 0) {
        std::int16_t length = static_cast<std::int16_t>(std::strlen(tracing.File()));
        result = stream->ReadWriteValue(&length, kValueBig16);
        if (result == 0 && length > 0)
            result = stream->ReadWriteBytes(const_cast<char*>(tracing.File()), length);
        stream->EndChunk();
    }
    return result != 0 ? result : stream->Failure();
}

}  // namespace

void TracingTemplate::Init() {
    object_ = nullptr;
    layer_ = nullptr;
    axis_ = {0, 0, kFixedOne};
    scale_ = kFixedOne;
    position_ = {};
    path_[0] = '\0';
}

void TracingTemplate::SetFile(const char* path) {
    if (!path) path = "";
    std::strncpy(path_, path, kMaxPathLength - 1);
    path_[kMaxPathLength - 1] = '\0';
}

std::int32_t TracingTemplate::Transfer(K_Stream* stream) {
    if (stream->IsWriting()) return WriteBody(stream, *this);
    FixedVector3 axis;
    FixedVector3 position;
    Fixed scale = 0;
    char path[kMaxPathLength] = {};
    bool positioned = false;
    bool named = false;
    std::int32_t result = TransferVector(stream, &axis);
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        if (tag == kTagPosition) {
            result = TransferVector(stream, &position);
            if (result == 0) result = stream->ReadWriteValue(&scale, kValueBig32);
            positioned = result == 0;
        } else if (tag == kTagFile) {
            std::int16_t length = 0;
            result = stream->ReadWriteValue(&length, kValueBig16);
            if (result == 0 && (length < 0 || length >= kMaxPathLength)) result = kResultFailed;
            if (result == 0 && length > 0) result = stream->ReadWriteBytes(path, length);
            named = result == 0;
        }
        stream->EndChunk();
    }
    if (result == 0 && (stream->IsDamaged() || !positioned || !named)) result = kResultFailed;
    if (result != 0) return result;
    axis_ = axis;
    position_ = position;
    scale_ = scale;
    SetFile(path);
    return 0;
}
