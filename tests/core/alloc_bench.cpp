// alloc_bench [RUNS]: times the program's allocation routines on the pattern the object model
// and the compilers make: many small zero-filled blocks, allocated and released in a mixed order,
// some resized; and the same through operator new and delete.  Prints seconds per run (best of
// RUNS, 3 when not given).  A benchmark, not a test: run it through the bench_alloc target
// (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/memory.h"

namespace {

constexpr int kBlocks = 5'000'000;
constexpr std::size_t kLive = 4096;

// A fixed pseudo-random sequence, the same in every build.
std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

template <typename Allocate, typename Release>
double TimeMixedBlocks(Allocate allocate, Release release) {
    std::vector<void*> live(kLive, nullptr);
    std::uint32_t state = 2463534242u;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kBlocks; ++k) {
        const std::uint32_t r = NextRandom(state);
        void*& slot = live[r % kLive];
        release(slot);
        slot = allocate(64 + (r >> 16) % 193);
    }
    for (void*& slot : live)
        release(slot);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimeResizes() {
    std::uint32_t state = 88675123u;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kBlocks / 10; ++k) {
        std::size_t bytes = 16;
        void* block = AllocateZeroed(bytes);
        for (int step = 0; step < 5; ++step) {
            const std::size_t next = bytes + 16 + NextRandom(state) % 240;
            block = ResizeBlock(block, bytes, next);
            bytes = next;
        }
        FreeBlock(block);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Measure>
void Report(const char* what, int runs, Measure measure) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run)
        seconds.push_back(measure());
    std::printf("%-44s %.3f s (best of %i)\n", what,
                *std::min_element(seconds.begin(), seconds.end()), runs);
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const int runs = argumentCount > 1 ? std::max(1, std::atoi(arguments[1])) : 3;
    std::printf("allocator: %s\n", AllocatorName());
    Report("5M zero-filled blocks of 64-256 bytes, mixed", runs, [] {
        return TimeMixedBlocks([](std::size_t bytes) { return AllocateZeroed(bytes); },
                               [](void* block) { FreeBlock(block); });
    });
    Report("5M operator new blocks of 64-256 bytes, mixed", runs, [] {
        return TimeMixedBlocks(
            [](std::size_t bytes) { return static_cast<void*>(new char[bytes]); },
            [](void* block) { delete[] static_cast<char*>(block); });
    });
    Report("500k blocks resized five times", runs, TimeResizes);
    return 0;
}
