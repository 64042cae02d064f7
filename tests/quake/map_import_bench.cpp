// map_import_bench: how long the .MAP import takes for a level of 5,000 entities (brush and point
// entities on a floor of 2,500 brushes), for 5,000 brushes (a grid of box pillars, and a rubble
// of overlapping brushes two in three of which have a sloped face) and for 8,000 and
// 32,000 separate boxes, none touching another (the linking of touching objects must not test
// every pair), the separate boxes also as File > Quake Import reads them with the WAD2 file
// their "wad" key names beside the map, their textures' images found ("apart+wad").  Each map is
// read into fresh documents until a second has passed; each line ends with the process's peak
// memory so far, a map's own when the program is given its name ("apart+wad" runs its two sizes
// smaller first).  A benchmark, not a test: run it through the bench_map_import target
// (scripts/bench), or give the program a map's name to run only that one.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/document.h"
#include "fixtures/compiler_fixtures.h"
#include "peak_memory.h"
#include "quake/map_import.h"
#include "separate_boxes_map.h"
#include "textures/texture_manager.h"

namespace {

// A level of `count` entities besides its worldspawn and player start, on a floor of 50 x 50
// tiles of 64 units: a func_wall of one box on every fourth tile, and lights, shells and
// soldiers standing on the others.
std::string EntitiesMap(int count) {
    std::string floor;
    for (int k = 0; k < 2500; ++k) {
        const int x = (k % 50) * 64, y = (k / 50) * 64;
        floor += BoxBrush(x, y, -16, x + 64, y + 64, 0, "floor");
    }
    static const char* const kPointClasses[] = {"light", "item_shells", "monster_army"};
    std::string entities;
    for (int k = 0; k < count; ++k) {
        const int x = (k % 50) * 64 + 32, y = (k / 50 % 50) * 64 + 32, z = 24 + (k / 2500) * 64;
        if (k % 4 == 0) {
            entities += EntityBlock({{"classname", "func_wall"}},
                                    BoxBrush(x - 8, y - 8, z - 24, x + 8, y + 8, z + 8));
        } else {
            entities += PointEntity(kPointClasses[k % 4 - 1], x, y, z);
        }
    }
    return Worldspawn(floor) + PointEntity("info_player_start", 16, 16, 24) + entities;
}

// One import into a fresh document; the geometric objects it made.  With a folder (ending in a
// separator) the map's WAD2 files are looked for there, as beside an imported map.
int ImportOnce(const std::string& text, const std::string& folder) {
    auto* document = new K_Document;
    if (document->Init() != 0) return -1;
    gTextureManager->BeginDocument(nullptr, document->TextureList(0));
    QuakeMapReader reader(document);
    reader.Read(text.data(), text.size());
    if (folder.empty())
        gTextureManager->EndDocument(nullptr);
    else
        ResolveImportedTextures(document, document->TextureList(0), folder.c_str());
    const int made = reader.Report().counts[kReportGeometricObjects];
    document->Destroy();
    return made;
}

void Measure(const char* name, const std::string& text, const std::string& folder = "") {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::clock_t processorStart = std::clock();
    int runs = 0, made = 0;
    do {
        made = ImportOnce(text, folder);
        ++runs;
    } while (Clock::now() - start < std::chrono::seconds(1));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / runs;
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    const double megabytes = static_cast<double>(text.size()) / (1024 * 1024);
    const std::int64_t peak = PeakMemoryBytes();
    std::printf(
        "%-9s %6d brushes made, %8.1f ms per import (%8.1f ms processor), %8.0f brushes/s, "
        "%6.2f MB, %6.2f s per MB, peak %5.0f MB\n",
        name, made, seconds * 1000, processor * 1000 / runs, made / seconds, megabytes,
        processor / runs / megabytes, peak < 0 ? -1.0 : static_cast<double>(peak) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    // An argument runs only the maps whose name holds it.
    const std::string only = argc > 1 ? argv[1] : "";
    gTextureManager = new TextureManager;
    gTextureManager->Init();
    const auto measure = [&only](const char* name, const auto& make) {
        if (std::string(name).find(only) != std::string::npos) Measure(name, make());
    };
    measure("entities", [] { return EntitiesMap(5000); });
    measure("grid", [] { return GridMap(5000); });
    measure("rubble", [] { return RubbleMap(5000); });
    measure("apart", [] { return SeparateBoxesMap(8000); });
    measure("apart", [] { return SeparateBoxesMap(32000); });
    // The fixture WAD2 file beside the map, as its worldspawn's "wad" key names it.
    const std::string folder =
        (std::filesystem::temp_directory_path() / "map_import_bench").string();
    if (std::string("apart+wad").find(only) != std::string::npos && PrepareBenchFolder(folder)) {
        Measure("apart+wad", SeparateBoxesMap(8000), folder + "/");
        Measure("apart+wad", SeparateBoxesMap(32000), folder + "/");
    }
    gTextureManager->Dispose();
    gTextureManager = nullptr;
    return 0;
}
