// The frame the benchmarks over imported levels of boxes share: a level read into a fresh
// document as the .MAP import reads it, and the run over their sizes.
#pragma once

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>

#include "app/document.h"
#include "core/progress.h"
#include "quake/map_import.h"
#include "textures/texture_manager.h"

// A fresh document holding the level `text` imported, its texture list the one being read (until
// EndImportedLevel); null when the document cannot be made.  *read says whether the import read
// the whole map.
inline K_Document* ImportedLevel(const std::string& text, bool* read) {
    auto* document = new K_Document;
    if (document->Init() != 0) return nullptr;
    gTextureManager->BeginDocument(nullptr, document->TextureList(0));
    QuakeMapReader reader(document);
    *read = reader.Read(text.data(), text.size()) == 0;
    return document;
}

// The processor seconds that `run` takes.
template <typename Run>
double ProcessorSeconds(const Run& run) {
    const std::clock_t start = std::clock();
    run();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

inline void EndImportedLevel(K_Document* document) {
    gTextureManager->EndDocument(nullptr);
    document->Destroy();
}

// Runs `measure` (a callable taking a number of boxes, true when it ran) for each of `sizes`, or
// only for the size the program's argument names, with the texture manager and the progress
// window about them; the program's exit status.
template <typename Measure>
int RunBoxLevels(int argc, char** argv, std::initializer_list<int> sizes, const Measure& measure) {
    const int only = argc > 1 ? std::atoi(argv[1]) : 0;
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    OpenProgress();
    bool ok = true;
    for (const int boxes : sizes) {
        if (only == 0 || only == boxes) ok = measure(boxes) && ok;
    }
    CloseProgress();
    gTextureManager->Dispose();
    gTextureManager = nullptr;
    return ok ? 0 : 1;
}
