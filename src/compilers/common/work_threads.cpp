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
// captured messages and whether it is computed.  An item's end is published through its own
// flag, without a lock; the caller's thread is woken only when it sleeps.
class OrderedRun {
public:
    OrderedRun(std::int32_t count, const WorkCompute& compute,
               const std::vector<std::int32_t>* startOrder)
        : compute_(compute),
          startOrder_(startOrder),
          count_(count),
          items_(static_cast<std::size_t>(count)),
          failures_(static_cast<std::size_t>(count)),
          done_(std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(count))) {}

    // Takes the next item and computes it as `thread`; false when none is left to take or the
    // run ends.
    bool ComputeNext(std::int32_t thread) {
        if (abandoned_.load(std::memory_order_relaxed) || CompilerCancelled()) return false;
        const std::int32_t taken = next_.fetch_add(1, std::memory_order_relaxed);
        if (taken >= count_) return false;
        const std::int32_t item =
            startOrder_ ? (*startOrder_)[static_cast<std::size_t>(taken)] : taken;
        // The caller's thread may itself be capturing for an outer run.
        CapturedMessages* outer = CurrentMessageCapture();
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
        if (outer) BeginMessageCapture(outer);
        MarkDone(item);
        return true;
    }

    void Work(std::int32_t thread) {
        while (ComputeNext(thread)) {
        }
        std::lock_guard<std::mutex> guard(lock_);
        --working_;
        changed_.notify_all();
    }

    bool IsDone(std::int32_t item) const {
        return done_[static_cast<std::size_t>(item)].load(std::memory_order_acquire);
    }

    // Waits until the item is computed; false when it never will be (the threads quit first).
    bool WaitFor(std::int32_t item) {
        if (IsDone(item)) return true;
        std::unique_lock<std::mutex> guard(lock_);
        // Sequentially consistent with MarkDone: either the thread that ends the item sees the
        // sleeper, or the sleeper sees the item ended.
        sleeping_.store(true);
        changed_.wait(
            guard, [&] { return done_[static_cast<std::size_t>(item)].load() || working_ == 0; });
        sleeping_.store(false);
        return IsDone(item);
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
    void MarkDone(std::int32_t item) {
        done_[static_cast<std::size_t>(item)].store(true);
        if (sleeping_.load()) {
            std::lock_guard<std::mutex> guard(lock_);
            changed_.notify_all();
        }
    }

    const WorkCompute& compute_;
    const std::vector<std::int32_t>* startOrder_;
    const std::int32_t count_;
    std::vector<CapturedMessages> items_;
    std::vector<std::exception_ptr> failures_;
    std::unique_ptr<std::atomic<bool>[]> done_;
    std::atomic<std::int32_t> next_{0};
    std::atomic<bool> abandoned_{false};
    std::atomic<bool> sleeping_{false};
    std::int32_t working_ = 0;  // threads still taking items, under lock_
    std::mutex lock_;
    std::condition_variable changed_;
};

void RunOnCallerThread(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit) {
    for (std::int32_t item = 0; item < count && !CompilerStopped(); ++item) {
        compute(item, 0);
        commit(item);
    }
}

// The threads the process keeps for runs on ItemThreads::kKeptWithCaller: started as runs need
// them, parked between runs, never ended (the process's end takes them).  One run at a time.
class KeptThreads {
public:
    // Takes the threads for one run; false when another run has them.
    bool Claim() {
        bool expected = false;
        return claimed_.compare_exchange_strong(expected, true);
    }
    void Release() { claimed_.store(false); }

    // Has `helpers` threads work on the run, thread k as number k.  Throws when a thread cannot
    // be started; the run then has none.
    void Start(OrderedRun* run, std::int32_t helpers) {
        std::lock_guard<std::mutex> guard(lock_);
        while (static_cast<std::int32_t>(threads_.size()) < helpers) {
            const std::int32_t number = static_cast<std::int32_t>(threads_.size());
            threads_.emplace_back([this, number, seen = generation_] { Park(number, seen); });
        }
        run_ = run;
        helpers_ = inRun_ = helpers;
        ++generation_;
        wake_.notify_all();
    }

    // Waits until every thread of the run has left it.
    void Finish() {
        std::unique_lock<std::mutex> guard(lock_);
        left_.wait(guard, [&] { return inRun_ == 0; });
        run_ = nullptr;
    }

private:
    void Park(std::int32_t number, std::uint64_t seen) {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            wake_.wait(guard, [&] { return generation_ != seen; });
            seen = generation_;
            if (number >= helpers_) continue;
            OrderedRun* run = run_;
            guard.unlock();
            ++gRunningThreads;
            run->Work(number);
            --gRunningThreads;
            guard.lock();
            if (--inRun_ == 0) left_.notify_all();
        }
    }

    std::atomic<bool> claimed_{false};
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable left_;
    std::vector<std::thread> threads_;
    OrderedRun* run_ = nullptr;
    std::uint64_t generation_ = 0;  // one more for each run started
    std::int32_t helpers_ = 0;      // threads of the current run
    std::int32_t inRun_ = 0;        // of those, the ones that have not left it
};

// Kept for the life of the process: the parked threads wait on it.
KeptThreads& TheKeptThreads() {
    static KeptThreads* kept = new KeptThreads;
    return *kept;
}

// Commits the items in order on the caller's thread, computing items meanwhile when
// `callerComputes` (as thread `callerThread`).  Returns when the run ends or stops.
void CommitInOrder(OrderedRun& run, std::int32_t count, const WorkCommit& commit,
                   bool callerComputes, std::int32_t callerThread) {
    for (std::int32_t item = 0; item < count && !CompilerStopped(); ++item) {
        if (callerComputes) {
            while (!run.IsDone(item) && run.ComputeNext(callerThread)) {
            }
        }
        if (!run.WaitFor(item)) break;
        run.RethrowFailure(item);
        ReplayCapturedMessages(run.TakeMessages(item));
        commit(item);
    }
}

// The run on threads started for it (`callerComputes`: one fewer, the caller's thread computing
// too); they have ended when it returns or throws.
void RunOnStartedThreads(OrderedRun& run, std::int32_t count, std::int32_t threads,
                         const WorkCommit& commit, bool callerComputes) {
    const std::int32_t started = callerComputes ? threads - 1 : threads;
    run.SetWorking(started);
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(started));
    try {
        for (std::int32_t k = 0; k < started; ++k) {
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
        CommitInOrder(run, count, commit, callerComputes, threads - 1);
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

// The run on the kept threads and the caller's; they have left it when it returns or throws.
void RunOnKeptThreads(KeptThreads& kept, OrderedRun& run, std::int32_t count, std::int32_t threads,
                      const WorkCommit& commit) {
    run.SetWorking(threads - 1);
    kept.Start(&run, threads - 1);
    try {
        CommitInOrder(run, count, commit, true, threads - 1);
    } catch (...) {
        run.Abandon();
        kept.Finish();
        throw;
    }
    run.Abandon();
    kept.Finish();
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
    RunOrderedWork(count, compute, commit, startOrder, ItemThreads::kStartedPerRun);
}

void RunOrderedWork(std::int32_t count, const WorkCompute& compute, const WorkCommit& commit,
                    const std::vector<std::int32_t>& startOrder, ItemThreads itemThreads) {
    const std::int32_t threads = std::min(WorkThreadCount(), count);
    if (threads <= 1) {
        RunOnCallerThread(count, compute, commit);
        return;
    }
    const bool ordered = startOrder.size() == static_cast<std::size_t>(count);
    OrderedRun run(count, compute, ordered ? &startOrder : nullptr);
    if (itemThreads == ItemThreads::kStartedPerRun) {
        RunOnStartedThreads(run, count, threads, commit, false);
        return;
    }
    KeptThreads& kept = TheKeptThreads();
    if (!kept.Claim()) {
        RunOnStartedThreads(run, count, threads, commit, true);
        return;
    }
    try {
        RunOnKeptThreads(kept, run, count, threads, commit);
    } catch (...) {
        kept.Release();
        throw;
    }
    kept.Release();
}
