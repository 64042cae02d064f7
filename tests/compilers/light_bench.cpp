// light_bench [RUNS]: compiles the fixture grid of 2000 brushes with 100 lights spread over it,
// then lights it in this process RUNS times (3 when not given), printing the seconds per run
// and the light data size.  A benchmark, not a test: run it through the bench_light target
// (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/light/light_main.h"
#include "compilers/qbsp/qbsp_main.h"
#include "fixtures/compiler_fixtures.h"

namespace {

void Silent(const char*) {}

// The grid's room is `side` x `side` (as GridMap builds it); 100 lights over it, 10 x 10, near
// the ceiling.
std::string SpreadLights(int brushes) {
    int side = 1;
    while (side * side < brushes - 6)
        ++side;
    const int size = side * 96 + 64;
    std::string lights;
    for (int k = 0; k < 100; ++k) {
        int x = size * (2 * (k % 10) + 1) / 20;
        int y = size * (2 * (k / 10) + 1) / 20;
        lights += PointEntity("light", x, y, 232);
    }
    return lights;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const int runs = argumentCount > 1 ? std::max(1, std::atoi(arguments[1])) : 3;
    const std::string folder = "light_bench_maps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<std::uint8_t> wad = FixtureWad();
    const int brushes = 2000;
    const std::string map = folder + "/grid_lights.map";
    const std::string bsp = folder + "/grid_lights.bsp";
    const std::string compiled = folder + "/grid_lights.compiled";
    if (!WriteFixtureFile(folder + "/fixtures.wad", std::string(wad.begin(), wad.end())) ||
        !WriteFixtureFile(map, GridMap(brushes) + SpreadLights(brushes))) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    QbspMain(map.c_str(), (folder + "/fixtures.wad").c_str(), Silent, nullptr);
    std::filesystem::copy_file(bsp, compiled, std::filesystem::copy_options::overwrite_existing,
                               error);
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::copy_file(compiled, bsp, std::filesystem::copy_options::overwrite_existing,
                                   error);
        auto start = std::chrono::steady_clock::now();
        LightMain(bsp.c_str(), Silent, nullptr);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        seconds.push_back(elapsed.count());
    }
    double total = 0;
    for (double s : seconds)
        total += s;
    LoadBSPFile(bsp.c_str());
    std::printf(
        "light of the grid of %i brushes with 100 lights: %.3f s per run (best %.3f s, %i runs); "
        "%i faces, lightdatasize %i\n",
        brushes, total / runs, *std::min_element(seconds.begin(), seconds.end()), runs,
        gBsp.numFaces, gBsp.lightDataSize);
    std::filesystem::remove_all(folder, error);
    return 0;
}
