// vis_bench [RUNS]: compiles the levels of rooms joined by doorways (RoomsMap) of about 500,
// 1000, 2000 and 4000 brushes and runs vis on each in this process RUNS times (3 when not given)
// on one thread and on one thread per core, printing the best seconds of each, the speed-up, the
// growth from the smallest level, the leafs and the portals.  A vis that refuses, fails or
// writes no visibility, or threads whose visibility is not one thread's, end the bench with
// status 1.  A benchmark, not a test: run it through the bench_vis target (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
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

// The best seconds of `runs` vises of a fresh copy of `compiled`, with the visibility lump
// written; negative when one failed or wrote no visibility.
double BestVis(const std::string& compiled, const std::string& bsp, int runs,
               std::vector<std::uint8_t>* visibility) {
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        // Removed first: the Windows C++ runtime refuses to copy over an existing file.
        std::filesystem::remove(bsp);
        std::filesystem::copy_file(compiled, bsp);
        gCompilerPrintHook = Silent;
        auto start = std::chrono::steady_clock::now();
        const int status = VisMain(bsp.c_str());
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (status != 0 || LoadBSPFile(bsp.c_str()) != 0 || gBsp.visDataSize == 0) return -1;
        best = std::min(best, elapsed.count());
        visibility->assign(gBsp.visData, gBsp.visData + gBsp.visDataSize);
    }
    return best;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const int runs = argumentCount > 1 ? std::max(1, std::atoi(arguments[1])) : 3;
    const std::string folder = "vis_bench_maps";
    if (!PrepareBenchFolder(folder)) return 1;
    int failures = 0;
    double smallest = 0;
    const std::int32_t cores = CoreCount();
    for (int brushes : {500, 1000, 2000, 4000}) {
        const std::string base = folder + "/rooms_" + std::to_string(brushes);
        CompileBenchLevel(folder, base, RoomsMap(brushes));
        int leafs = 0, portals = 0;
        PortalCounts(base + ".prt", &leafs, &portals);
        SetWorkThreadCount(1);
        std::vector<std::uint8_t> oneRows, allRows;
        const double one = BestVis(base + ".compiled", base + ".bsp", runs, &oneRows);
        SetWorkThreadCount(0);
        const double all = BestVis(base + ".compiled", base + ".bsp", runs, &allRows);
        // The threads must give the one thread's bytes.
        if (one < 0 || all < 0 || oneRows != allRows) {
            std::printf("vis of the rooms of %4i brushes FAILED (%i leafs, %i portals)\n", brushes,
                        leafs, portals);
            ++failures;
            continue;
        }
        if (smallest == 0) smallest = one;
        std::printf(
            "vis of the rooms of %4i brushes: 1 thread %.3f s, %i threads %.3f s (%.2fx); %.1fx "
            "the smallest on 1 thread; %i leafs, %i portals\n",
            brushes, one, cores, all, one / all, one / smallest, leafs, portals);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failures ? 1 : 0;
}
