// qbsp_bench [RUNS]: compiles the fixture grids of 500, 2000 and 4000 brushes (the largest
// round size under the map's table of 4096 brushes) in this process, RUNS times each (3 when not
// given), and prints the seconds per run with the table sizes that drive them.  A benchmark, not a
// test: run it through the bench_qbsp target (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/qbsp/qbsp_main.h"
#include "fixtures/compiler_fixtures.h"

namespace {

void Silent(const char*) {}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const int runs = argumentCount > 1 ? std::max(1, std::atoi(arguments[1])) : 3;
    const std::string folder = "qbsp_bench_maps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<std::uint8_t> wad = FixtureWad();
    if (!WriteFile(folder + "/fixtures.wad", std::string(wad.begin(), wad.end()))) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    for (int brushes : {500, 2000, 4000}) {
        const std::string map = folder + "/grid_" + std::to_string(brushes) + ".map";
        WriteFile(map, GridMap(brushes));
        std::vector<double> seconds;
        for (int run = 0; run < runs; ++run) {
            auto start = std::chrono::steady_clock::now();
            QbspMain(map.c_str(), (folder + "/fixtures.wad").c_str(), Silent, nullptr);
            std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            seconds.push_back(elapsed.count());
        }
        double total = 0;
        for (double s : seconds)
            total += s;
        std::printf(
            "grid of %4i brushes: %.3f s per run (best %.3f s, %i runs); "
            "%i faces, %i edges, %i nodes, %i leafs, %i clip nodes\n",
            brushes, total / runs, *std::min_element(seconds.begin(), seconds.end()), runs,
            gBsp.numFaces, gBsp.numEdges, gBsp.numNodes, gBsp.numLeafs, gBsp.numClipNodes);
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
