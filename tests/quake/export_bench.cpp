// export_bench: how long Quake Export takes for 8,000, 16,000 and 32,000 separate boxes in one
// container (the world): the writer orders a container's children, which must not cost the
// square of their number.  Each level is imported once, then exported into memory until a
// second has passed.  A benchmark, not a test: run it through the bench_quake_export target
// (scripts/bench), or give the program a number of boxes to run only that level.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/document.h"
#include "app/settings.h"
#include "box_level_bench.h"
#include "core/stream.h"
#include "fixtures/compiler_fixtures.h"
#include "model/object_node.h"
#include "quake/map_writer.h"
#include "separate_boxes_map.h"

namespace {

// The export command's order of calls, into memory; the bytes written, or -1.
long ExportOnce(K_Document* document) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    K_MapWriter writer;
    writer.Reset();
    writer.SetViewpoint({-64 * kFixedOne, -64 * kFixedOne, 24 * kFixedOne}, {0, 0, 0});
    writer.SetOptions(document->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport));
    writer.Begin(stream, 1, 2.54);
    auto* world = static_cast<K_ObjectNode*>(document->World());
    writer.WriteWorldspawn(world);
    writer.SetLayers(nullptr);
    world->ExportTo(&writer);
    writer.CloseEntity();
    writer.SetPass(1);
    world->ExportTo(&writer);
    const long length = writer.End() == 0 ? stream->Length() : -1;
    stream->Destroy();
    return length;
}

bool Measure(int boxes) {
    bool read = false;
    K_Document* document = ImportedLevel(SeparateBoxesMap(boxes), &read);
    if (!document) return false;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::clock_t processorStart = std::clock();
    int runs = 0;
    long bytes = 0;
    do {
        bytes = read ? ExportOnce(document) : -1;
        ++runs;
    } while (bytes >= 0 && Clock::now() - start < std::chrono::seconds(1));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / runs;
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    EndImportedLevel(document);
    if (bytes < 0) return false;
    std::printf("%6d boxes %10ld bytes %9.1f ms per export (%9.1f ms processor) %9.2f us/box\n",
                boxes, bytes, seconds * 1000, processor * 1000 / runs, seconds * 1e6 / boxes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return RunBoxLevels(argc, argv, {8000, 16000, 32000}, Measure);
}
