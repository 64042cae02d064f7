// What the fuzz entries over documents make once and keep between inputs (settings loaded as the
// program loads them, new documents), and the memory stream that holds an input for reading.
// Making either fails only when something is broken, so a failure aborts the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/document.h"
#include "app/settings.h"
#include "core/stream.h"

inline K_Settings* NewLoadedSettings() {
    K_Settings* settings = NewSettings();
    if (!settings) std::abort();
    settings->LoadOrSave(kSettingsLoad);
    return settings;
}

inline K_Document* NewFuzzDocument() {
    auto* document = new K_Document;
    if (document->Init() != 0) std::abort();
    return document;
}

// A memory stream holding the bytes, at their start and set for reading.
inline K_Stream* NewReadingStream(const std::uint8_t* data, std::size_t size) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (size > 0)
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    return stream;
}
