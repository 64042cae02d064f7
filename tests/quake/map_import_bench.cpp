// map_import_bench: how long the .MAP import takes for 5,000 brushes: a grid of box pillars, and
// a rubble of overlapping brushes two in three of which have a sloped face.  Each map is read
// into fresh documents until a second has passed.  A benchmark, not a test: run it through the
// bench_map_import target (scripts/bench).
#include <chrono>
#include <cstdio>
#include <string>

#include "app/document.h"
#include "fixtures/compiler_fixtures.h"
#include "quake/map_import.h"
#include "textures/texture_manager.h"

namespace {

// One import into a fresh document; the geometric objects it made.
int ImportOnce(const std::string& text) {
    auto* document = new K_Document;
    if (document->Init() != 0) return -1;
    gTextureManager->BeginDocument(nullptr, document->TextureList(0));
    QuakeMapReader reader(document);
    reader.Read(text.data(), text.size());
    gTextureManager->EndDocument(nullptr);
    const int made = reader.Report().counts[kReportGeometricObjects];
    document->Destroy();
    return made;
}

void Measure(const char* name, const std::string& text) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int runs = 0, made = 0;
    do {
        made = ImportOnce(text);
        ++runs;
    } while (Clock::now() - start < std::chrono::seconds(1));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / runs;
    std::printf("%-8s %6d brushes made, %8.1f ms per import, %8.0f brushes/s\n", name, made,
                seconds * 1000, made / seconds);
}

}  // namespace

int main() {
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    Measure("grid", GridMap(5000));
    Measure("rubble", RubbleMap(5000));
    gTextureManager->Dispose();
    gTextureManager = nullptr;
    return 0;
}
