// vis_bench: compiles the fixture grids of 50, 500 and 2000 brushes and runs vis on each in this
// process, printing the seconds, the leafs and the portals (or that vis refused the map).  A
// benchmark, not a test: run it through the bench_vis target (scripts/bench).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/vis/vis_main.h"
#include "fixtures/compiler_fixtures.h"

namespace {

void Silent(const char*) {}

// The first line of the portal file's header that follows "PRT1": the leafs, then the portals.
void PortalCounts(const std::string& path, int* leafs, int* portals) {
    std::ifstream in(path);
    std::string magic;
    *leafs = *portals = 0;
    in >> magic >> *leafs >> *portals;
}

// Keeps the first error-like text vis printed that explains a refusal.
std::string gRefusal;
void KeepRefusal(const char* text) {
    if (gRefusal.empty() && (std::string(text).rfind("LoadPortals", 0) == 0 ||
                             std::string(text).rfind("Leaf with", 0) == 0 ||
                             std::string(text).rfind("LoadBSPFile", 0) == 0))
        gRefusal = text;
}

}  // namespace

int main() {
    const std::string folder = "vis_bench_maps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<std::uint8_t> wad = FixtureWad();
    if (!WriteFixtureFile(folder + "/fixtures.wad", std::string(wad.begin(), wad.end()))) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    for (int brushes : {50, 500, 2000}) {
        const std::string base = folder + "/grid_" + std::to_string(brushes);
        WriteFixtureFile(base + ".map", GridMap(brushes));
        QbspMain((base + ".map").c_str(), (folder + "/fixtures.wad").c_str(), Silent, nullptr);
        int leafs = 0, portals = 0;
        PortalCounts(base + ".prt", &leafs, &portals);
        gRefusal.clear();
        gCompilerPrintHook = KeepRefusal;
        auto start = std::chrono::steady_clock::now();
        int status = VisMain((base + ".bsp").c_str());
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("vis of the grid of %4i brushes: %.3f s; %i leafs, %i portals%s%s\n", brushes,
                    elapsed.count(), leafs, portals, status ? "; refused: " : "",
                    status ? gRefusal.c_str() : "");
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
