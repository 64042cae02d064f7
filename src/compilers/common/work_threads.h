// Work functions of the map compilers.  The compilers run on the caller's thread; the worker
// pool exists for a stage that hands out work items one by one.
#pragma once

#include <cstdint>

using WorkFunction = void (*)(std::int32_t threadNumber);

// The number of worker threads RunOnWorkerThreads starts.
extern std::int32_t gWorkThreadCount;

// Nothing to prepare: kept for the compilers' start-up order.
void InitWorkThreads();
// Calls `function` once with thread number 0 on the calling thread.
void RunWorkFunction(WorkFunction function);

// Starts gWorkThreadCount threads on `function` and waits for all of them.  The threads take
// work indices 0 .. workCount - 1 through TakeNextWorkItem; with `showProgress` the tenths
// done are printed on standard output.
void RunOnWorkerThreads(std::int32_t workCount, bool showProgress, WorkFunction function);
// The next work index, or -1 when all are handed out.
std::int32_t TakeNextWorkItem();
