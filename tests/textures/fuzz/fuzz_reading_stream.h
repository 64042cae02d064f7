// The memory stream that holds a fuzz input for a reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/stream.h"

// A memory stream holding the bytes, at their start and set for reading.
inline K_Stream* NewReadingStream(const std::uint8_t* data, std::size_t size) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (size > 0)
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    return stream;
}
