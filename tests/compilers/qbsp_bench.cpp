// qbsp_bench [RUNS [THREADS [BRUSHES]]]: compiles levels of rooms joined by doorways (RoomsMap) of
// about 500, 1000, 2000 and 4000 brushes (or BRUSHES alone), then the compiler tests' fixture
// levels, in this process, RUNS times each (3 when not given) on one thread and on one per core
// (or on THREADS threads when given). It prints the best seconds of each with the table sizes that
// drive them, the gain of the threads, the growth from the smallest level and each room level's
// .bsp digest. A compile that stops, writes no .bsp or writes other bytes on the threads ends the
// bench with status 1. A benchmark, not a test: run it through bench_qbsp (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cstdint>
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
#include "fixtures/compiler_fixtures.h"

namespace {

// The compile's log, shown when it failed.
std::string gLog;
void KeepLog(const char* text) {
    gLog += text;
}

// The best of `runs` compiles of `base`.map with `threads` threads; `compiled` turns false when
// one stopped or wrote no .bsp.
double BestCompile(const std::string& base, const std::string& wad, int runs, std::int32_t threads,
                   bool* compiled) {
    SetWorkThreadCount(threads);
    double best = 0;
    std::error_code error;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::remove(base + ".bsp", error);
        gLog.clear();
        auto start = std::chrono::steady_clock::now();
        QbspMain((base + ".map").c_str(), wad.c_str(), KeepLog, nullptr);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (run == 0 || elapsed.count() < best) best = elapsed.count();
        *compiled = *compiled && !CompilerStopped() && std::filesystem::exists(base + ".bsp");
    }
    return best;
}

// The end of the last compile's log, shown when it failed.
std::string LogTail() {
    return gLog.substr(gLog.size() - std::min<std::size_t>(gLog.size(), 600));
}

// A digest (64-bit FNV-1a) of the file's bytes, to tell that a change kept the output; 0 when it
// cannot be read.
std::uint64_t FileDigest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::uint64_t digest = 14695981039346656037ull;
    for (char c; in.get(c);)
        digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return digest;
}

// Compiles every fixture level of the compiler tests on one thread and on `threads` (0: one per
// core), best of `runs` each, and prints each level's seconds and the totals; false when one did
// not compile.
bool BenchFixtureLevels(const std::string& folder, int runs, std::int32_t threads) {
    if (!WriteFixtureFiles(folder)) return false;
    const std::int32_t shown = threads ? threads : CoreCount();
    bool compiled = true;
    double oneTotal = 0;
    double allTotal = 0;
    for (const FixtureMap& map : FixtureMaps()) {
        const std::string base = folder + "/" + map.name;
        const double one = BestCompile(base, folder + "/fixtures.wad", runs, 1, &compiled);
        const double all = BestCompile(base, folder + "/fixtures.wad", runs, threads, &compiled);
        oneTotal += one;
        allTotal += all;
        std::printf("  %-16s 1 thread %.3f s, %i threads %.3f s (%.1fx)\n", map.name.c_str(), one,
                    shown, all, one / all);
    }
    std::printf("fixture levels (%zu): 1 thread %.3f s, %i threads %.3f s (%.1fx; best of %i)%s\n",
                FixtureMaps().size(), oneTotal, shown, allTotal, oneTotal / allTotal, runs,
                compiled ? "" : "; COMPILE FAILED");
    return compiled;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const int runs = argumentCount > 1 ? std::max(1, std::atoi(arguments[1])) : 3;
    const std::string folder = "qbsp_bench_maps";
    if (!PrepareBenchFolder(folder)) return 1;
    int failures = 0;
    double smallest = 0;
    const std::int32_t cores = CoreCount();
    const std::int32_t onlyThreads = argumentCount > 2 ? std::max(1, std::atoi(arguments[2])) : 0;
    const int onlyBrushes = argumentCount > 3 ? std::atoi(arguments[3]) : 0;
    for (int brushes : {500, 1000, 2000, 4000}) {
        if (onlyBrushes && brushes != onlyBrushes) continue;
        const std::string base = folder + "/rooms_" + std::to_string(brushes);
        int rooms = 0;
        WriteFixtureFile(base + ".map", RoomsMap(brushes, &rooms));
        const std::string wadPath = folder + "/fixtures.wad";
        bool compiled = true;
        if (onlyThreads) {
            const double best = BestCompile(base, wadPath, runs, onlyThreads, &compiled);
            if (smallest == 0) smallest = best;
            std::printf(
                "rooms of %4i brushes: %i threads %.3f s (best of %i; %.1fx the smallest); bsp "
                "%016llx%s\n",
                brushes, onlyThreads, best, runs, best / smallest,
                static_cast<unsigned long long>(FileDigest(base + ".bsp")),
                compiled ? "" : "; COMPILE FAILED");
            if (!compiled) std::printf("%s\n", LogTail().c_str());
            failures += !compiled;
            continue;
        }
        const double one = BestCompile(base, wadPath, runs, 1, &compiled);
        const std::uint64_t oneDigest = FileDigest(base + ".bsp");
        const double all = BestCompile(base, wadPath, runs, 0, &compiled);
        const std::uint64_t allDigest = FileDigest(base + ".bsp");
        // The threads must write the bytes of one thread.
        compiled = compiled && oneDigest == allDigest;
        if (smallest == 0) smallest = one;
        std::printf(
            "rooms of %4i brushes (%i rooms): 1 thread %.3f s, %i threads %.3f s (%.1fx; best of "
            "%i; 1 thread %.1fx the smallest); %i faces, %i edges, %i nodes, %i leafs, %i clip "
            "nodes; bsp %016llx%s\n",
            brushes, rooms, one, cores, all, one / all, runs, one / smallest, gBsp.numFaces,
            gBsp.numEdges, gBsp.numNodes, gBsp.numLeafs, gBsp.numClipNodes,
            static_cast<unsigned long long>(oneDigest),
            oneDigest == allDigest ? (compiled ? "" : "; COMPILE FAILED")
                                   : "; THREADS WROTE OTHER BYTES");
        if (!compiled) std::printf("%s\n", LogTail().c_str());
        failures += !compiled;
    }
    if (!onlyBrushes) failures += !BenchFixtureLevels(folder, runs, onlyThreads);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failures ? 1 : 0;
}
