// The work threads of the map compilers.
#include "compilers/common/work_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "compilers/common/compiler_report.h"

namespace {

std::int32_t gRequestedThreads = 0;
std::atomic<std::int32_t> gRunningThreads{0};

// One run of RunOrderedWork with more than one thread: the next item to hand out, each item's
// captured messages and whether it is computed.
class OrderedRun {
public:
    OrderedRun(std::int32_t count, const WorkCompute& compute,
               const std::vector<std::int32_t>* startOrder)
        : compute_(compute),
          startOrder_(startOrder),
          count_(count),
          items_(static_cast<std::size_t>(count)),
          failures_(static_cast<std::size_t>(count)),
          done_(std::make_unique<bool[]>(static_cast<std::size_t>(count))) {}

    void Work(std::int32_t thread) {
        for (;;) {
            if (abandoned_.load() || CompilerCancelled()) break;
            const std::int32_t taken = next_.fetch_add(1);
            if (taken >= count_) break;
            const std::int32_t item =
                startOrder_ ? (*startOrder_)[static_cast<std::size_t>(taken)] : taken;
            CapturedMessages& capture = items_[static_cast<std::size_t>(item)];
            BeginMessageCapture(&capture);
            try {
                compute_(item, thread);
            } catch (...) {
                // Thrown again on the caller's thread when the item's turn comes.
                failures_[static_cast<std::size_t>(item)] = std::current_exception();
                capture.stopped = true;
            }
            EndMessageCapture();
            std::lock_guard<std::mutex> guard(lock_);
            done_[static_cast<std::size_t>(item)] = true;
            changed_.notify_all();
        }
        std::lock_guard<std::mutex> guard(lock_);
        --working_;
        changed_.notify_all();
    }

    // Waits until the item is computed; false when it never will be (the threads quit first).
    bool WaitFor(std::int32_t item) {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard,
                      [&] { return done_[static_cast<std::size_t>(item)] || working_ == 0; });
        return done_[static_cast<std::size_t>(item)];
    }

    // The item's messages, released once replayed.
    CapturedMessages TakeMessages(std::int32_t item) {
        return std::move(items_[static_cast<std::size_t>(item)]);
    }
    // Throws what the item's compute threw.
    void RethrowFailure(std::int32_t item) const {
        if (failures_[static_cast<std::size_t>(item)])
            std::rethrow_exception(failures_[static_cast<std::size_t>(item)]);
    }

    void Abandon() { abandoned_.store(true); }
    void SetWorking(std::int32_t threads) { working_ = threads; }

private:
    const WorkCompute& compute_;
    const std::vector<std::int32_t>* startOrder_;
    const std::int32_t count_;
    std::vector<CapturedMessages> items_;
    std::vector<std::exception_ptr> failures_;
    std::unique_ptr<bool[]> done_;
    std::atomic<std::int32_t> next_{0};
    std::atomic<bool> abandoned_{false};
    std::int32_t working_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
};

void RunOnCallerThread(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit) {
    for (std::int32_t item = 0; item < count && !CompilerStopped(); ++item) {
        compute(item, 0);
        commit(item);
    }
}

}  // namespace

void SetWorkThreadCount(std::int32_t count) {
    gRequestedThreads = std::min(count, kMaxWorkThreads);
}

std::int32_t CoreCount() {
    unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
    // The cores this process may run on, which a container or taskset can make fewer.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return cores == 0 ? 1 : static_cast<std::int32_t>(std::min<unsigned>(cores, kMaxWorkThreads));
}

std::int32_t WorkThreadCount() {
    return gRequestedThreads > 0 ? gRequestedThreads : CoreCount();
}

bool ParseWorkThreadCount(const char* text, std::int32_t* count) {
    if (!text || !*text) return false;
    std::int32_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > kMaxWorkThreads) return false;
    }
    *count = value;
    return true;
}

std::int32_t RunningWorkThreads() {
    return gRunningThreads.load();
}

void RunOrderedWork(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit) {
    RunOrderedWork(count, compute, commit, {});
}

void RunOrderedWork(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit,
                    const std::vector<std::int32_t>& startOrder) {
    const std::int32_t threads = std::min(WorkThreadCount(), count);
    if (threads <= 1) {
        RunOnCallerThread(count, compute, commit);
        return;
    }
    const bool ordered = startOrder.size() == static_cast<std::size_t>(count);
    OrderedRun run(count, compute, ordered ? &startOrder : nullptr);
    run.SetWorking(threads);
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    try {
        for (std::int32_t k = 0; k < threads; ++k) {
            ++gRunningThreads;
            try {
                workers.emplace_back([&run, k] {
                    run.Work(k);
                    --gRunningThreads;
                });
            } catch (...) {
                --gRunningThreads;
                throw;
            }
        }
        for (std::int32_t item = 0; item < count && !CompilerStopped(); ++item) {
            if (!run.WaitFor(item)) break;
            run.RethrowFailure(item);
            ReplayCapturedMessages(run.TakeMessages(item));
            commit(item);
        }
    } catch (...) {
        run.Abandon();
        for (std::thread& worker : workers)
            worker.join();
        throw;
    }
    run.Abandon();
    for (std::thread& worker : workers)
        worker.join();
}
