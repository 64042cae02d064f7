// What the fuzz entries over documents make once and keep between inputs: settings loaded as the
// program loads them and new documents.  Making either fails only when something is broken, so a
// failure aborts the run.
#pragma once

#include <cstdlib>

#include "../../textures/fuzz/fuzz_reading_stream.h"
#include "app/document.h"
#include "app/settings.h"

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
