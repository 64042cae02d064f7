// light_bench [RUNS]: compiles the levels of rooms (RoomsMap, a light in every room) of about
// 500, 1000, 2000 and 4000 brushes, then lights each in this process RUNS times (3 when not
// given) on one thread and on one thread per core, printing the best seconds of each, the
// speed-up and the growth from the smallest level.  A light that stops ends the bench with status
// 1.  A benchmark, not a test: run it through the bench_light target (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/light/light_main.h"
#include "compilers/qbsp/qbsp_main.h"
#include "fixtures/compiler_fixtures.h"

namespace {

void Silent(const char*) {}

// The best of `runs` lights of a fresh copy of `compiled`; negative when one stopped.
double BestLight(const std::string& compiled, const std::string& bsp, int runs) {
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        // Removed first: the Windows C++ runtime refuses to copy over an existing file.
        std::filesystem::remove(bsp);
        std::filesystem::copy_file(compiled, bsp);
        auto start = std::chrono::steady_clock::now();
        LightMain(bsp.c_str(), Silent, nullptr);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (CompilerStopped()) return -1;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const int runs = argumentCount > 1 ? std::max(1, std::atoi(arguments[1])) : 3;
    const std::string folder = "light_bench_maps";
    if (!PrepareBenchFolder(folder)) return 1;
    int failures = 0;
    double smallest = 0;
    const std::int32_t cores = CoreCount();
    for (int brushes : {500, 1000, 2000, 4000}) {
        const std::string base = folder + "/rooms_" + std::to_string(brushes);
        int rooms = 0;
        CompileBenchLevel(folder, base, RoomsMap(brushes, &rooms));
        SetWorkThreadCount(1);
        const double one = BestLight(base + ".compiled", base + ".bsp", runs);
        SetWorkThreadCount(0);
        const double all = BestLight(base + ".compiled", base + ".bsp", runs);
        LoadBSPFile((base + ".bsp").c_str());
        if (one < 0 || all < 0 || gBsp.lightDataSize == 0) {
            std::printf("light of the rooms of %4i brushes FAILED\n", brushes);
            ++failures;
            continue;
        }
        if (smallest == 0) smallest = one;
        std::printf(
            "light of the rooms of %4i brushes (%i lights): 1 thread %.3f s, %i threads %.3f s "
            "(%.2fx); %.1fx the smallest on 1 thread; %i faces, lightdatasize %i\n",
            brushes, rooms, one, cores, all, one / all, one / smallest, gBsp.numFaces,
            gBsp.lightDataSize);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failures ? 1 : 0;
}
