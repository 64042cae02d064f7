// The work threads of the map compilers: a stage whose items are independent (light's faces,
// vis's portals) computes them on several threads and commits their results on the caller's
// thread, one item after another in the order of their numbers, so that the files written
// never depend on how the threads were scheduled.
//
// Every item of a run has ended when RunOrderedWork returns, whether the run finished, an item
// stopped it, or the caller cancelled it (RequestCompilerCancel): the threads started for it
// have ended, and the kept threads (ItemThreads::kKeptWithCaller) are parked again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The number of threads the compilers use: `count` (at most kMaxWorkThreads), or one per core
// when `count` is 0 or less.  1 computes every item on the caller's thread.  Kept between runs.
void SetWorkThreadCount(std::int32_t count);
// The number set, resolved to the machine's cores when it asked for them.
std::int32_t WorkThreadCount();
// The machine's cores (1 when the system does not say).
std::int32_t CoreCount();
constexpr std::int32_t kMaxWorkThreads = 64;

// Reads the count of a "-threads N" option: a whole number from 0 (one per core) to
// kMaxWorkThreads.  False for anything else.
bool ParseWorkThreadCount(const char* text, std::int32_t* count);

// The work threads computing items at this moment (0 whenever no stage runs).
std::int32_t RunningWorkThreads();

// Computes one item; `thread` (0 .. WorkThreadCount() - 1) names the thread's own scratch.
using WorkCompute = std::function<void(std::int32_t item, std::int32_t thread)>;
// Stores one computed item's results; on the caller's thread.
using WorkCommit = std::function<void(std::int32_t item)>;

// Runs compute and then commit for the items 0 .. count - 1.  Commits run on the caller's
// thread in the order of the items, each after its compute; the texts a compute prints reach
// the print hook just before its commit, as they would on one thread.  Once the run is stopped
// (an item's CompilerStop, seen when its turn comes; a cancel), no later item is committed and
// the threads take no new items.  On threads started for the run (ItemThreads::kStartedPerRun).
void RunOrderedWork(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit);
// The same, with the threads taking the items in `startOrder` (every item once), so that the
// longest can start first; the commits still follow the items' numbers.
void RunOrderedWork(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit,
                    const std::vector<std::int32_t>& startOrder);

// Which threads compute a run's items.
enum class ItemThreads : std::int32_t {
    // Threads started for the run and ended before it returns, whose thread-local state starts
    // empty; the caller's thread only commits.
    kStartedPerRun,
    // Threads the process keeps, parked between runs, and the caller's thread, which computes
    // the next item to hand out (as thread WorkThreadCount() - 1) whenever the next one to
    // commit is not ready.  For computes that keep no thread-local state: many short items
    // then pay for no thread start (milliseconds under Wine) and seldom sleep or wake (each a
    // round trip to Wine's server).  A run that finds the kept threads busy (a run inside
    // another's compute, or on another thread) starts threads of its own.
    kKeptWithCaller,
};
// The same, on `itemThreads`; `startOrder` may be empty (the items' own order).  Every item has
// ended when it returns.
void RunOrderedWork(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit,
                    const std::vector<std::int32_t>& startOrder, ItemThreads itemThreads);
