// Work functions and the worker pool of the map compilers.
#include "compilers/common/work_threads.h"

#include <mutex>
#include <thread>
#include <vector>

#include "compilers/common/compiler_report.h"

std::int32_t gWorkThreadCount = 1;

namespace {

std::mutex gWorkLock;
std::int32_t gWorkNext = 0;
std::int32_t gWorkCount = 0;
std::int32_t gLastTenth = -1;
bool gShowProgress = false;

}  // namespace

void InitWorkThreads() {}

void RunWorkFunction(WorkFunction function) {
    function(0);
}

void RunOnWorkerThreads(std::int32_t workCount, bool showProgress, WorkFunction function) {
    {
        std::lock_guard<std::mutex> guard(gWorkLock);
        gWorkNext = 0;
        gWorkCount = workCount;
        gLastTenth = -1;
        gShowProgress = showProgress;
    }
    std::vector<std::thread> threads;
    for (std::int32_t k = 0; k < gWorkThreadCount; ++k)
        threads.emplace_back(function, k);
    for (std::thread& thread : threads)
        thread.join();
    if (showProgress) ConsolePrint("\n");
}

std::int32_t TakeNextWorkItem() {
    std::lock_guard<std::mutex> guard(gWorkLock);
    if (gWorkNext >= gWorkCount) return -1;
    std::int32_t tenth = static_cast<std::int32_t>(10LL * gWorkNext / gWorkCount);
    if (gShowProgress && tenth != gLastTenth) {
        gLastTenth = tenth;
        ConsolePrint("%i...", tenth);
    }
    return gWorkNext++;
}
