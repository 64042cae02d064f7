// ReadMeter: the memory one read really holds, counted where the program takes memory.
//
// A read has many readers (objects, shapes, surfaces and their links, lights, templates, the
// texture table, whatever comes next), and an estimate that lists them leaves out the next one.
// So the allocator itself counts: while a meter runs on a thread, every block that thread takes
// through the memory routines (core/memory.h) or the global operator new, and every block it
// frees, moves the meter by the block's size, whoever asked for it.
//
// A block from the memory routines that would take the meter past its bound is refused: null,
// the program's out-of-memory path, which every reader already takes, so that the read ends
// before the block is taken however large it is; so is one from the nothrow forms of operator
// new, whose callers expect null.  The other forms of operator new are never refused (their
// callers do not expect them to fail): the block is counted, a meter it takes past the bound is
// passed, and the read's next check or block stops it.  Part of the allocator library, in both
// builds; while no meter runs, a block costs one test of a flag, and while one runs, a few
// instructions more.  Portable.
#pragma once

#include <atomic>
#include <cstdint>

// What one read may hold at its most: a document's or an item's read, and a file a read follows
// (a WAD2 file's directory), which charges its size against the same bound before it is taken.
inline constexpr std::int64_t kMostOneReadBytes = std::int64_t{512} << 20;

class ReadMeter {
public:
    explicit ReadMeter(std::int64_t mostBytes) : mostBytes_(mostBytes) {}
    ~ReadMeter();
    ReadMeter(const ReadMeter&) = delete;
    ReadMeter& operator=(const ReadMeter&) = delete;

    // Counts the calling thread's blocks from now until Stop (or the meter's end).  Meters run
    // one inside another on a thread, each counting every block; they stop in reverse order.
    void Start();
    void Stop();

    // Whether `more` bytes still fit beside what is held; when not, the meter is passed.  Lets a
    // reader that knows a size from its counts stop before it takes the memory.
    bool Admits(std::int64_t more) {
        // Within the room of every meter on the thread, it is within this one's.
        if (more > 0 && running_ && more <= tally_->headroom) return !passed_;
        return AdmitsPastHeadroom(more);
    }

    bool IsPassed() const { return passed_; }
    std::int64_t MostBytes() const { return mostBytes_; }
    // What the thread holds of what it took since Start (less what it freed of older blocks).
    std::int64_t HeldBytes() const { return running_ ? Held(*tally_) : heldBytes_; }
    std::int64_t PeakBytes() const;
    // What the read would have held at the block or size the bound refused (0 while not passed).
    std::int64_t RefusedAtBytes() const { return refusedAtBytes_; }

    // For the allocator (core/allocator.cpp): whether a meter runs on the calling thread; whether
    // a block of `bytes` may be taken, refusing it (and passing every running meter it would take
    // past its bound) when not; and a block taken or freed on this thread (CountBlock: a change
    // of either sign).  Each costs a few instructions: the thread keeps one tally for all its
    // meters, and a meter is looked at only when a block would take the tally past the nearest
    // bound.
    static bool Metering() {
#if defined(_WIN32)
        // There a thread's own variable is reached through a call: the flag is asked first.
        return AnyRunning() && tTally.innermost;
#else
        return tTally.innermost != nullptr;
#endif
    }
    static bool AdmitBlock(std::int64_t bytes) {
        return FitsHeadroom(bytes) || AdmitPastLimit(bytes);
    }
    // Whether a block of `bytes` fits every running meter, known without looking at them.
    static bool FitsHeadroom(std::int64_t bytes) {
        return bytes <= tTally.headroom;
    }
    static void CountTaken(std::int64_t bytes) {
        if (!CountTakenWithinLimit(bytes)) CountPastLimit();
    }
    // CountTaken in two halves, so that the allocator can make the rare second a tail call: the
    // block counted, false when it took the tally past the nearest bound; then CountPastLimit
    // looks at the meters and passes those it took past theirs.
    static bool CountTakenWithinLimit(std::int64_t bytes) {
        Tally& tally = tTally;
        tally.headroom -= bytes;
        return tally.headroom >= 0;
    }
    static void CountPastLimit();
    static void CountFreed(std::int64_t bytes) {
        Tally& tally = tTally;
        // What is held falls only here: its peak is noted here, not at every block taken.
        if (tally.headroom < tally.lowroom) tally.lowroom = tally.headroom;
        tally.headroom += bytes;
    }
    static void CountBlock(std::int64_t bytes) {
        if (bytes >= 0)
            CountTaken(bytes);
        else
            CountFreed(-bytes);
    }
    // Whether any meter runs on any thread.
    static bool AnyRunning() {
        return gRunningMeters.load(std::memory_order_relaxed) != 0;
    }
    // What a reader may still take on this thread: kMostOneReadBytes, or less where a running
    // meter has less room left.  Asking passes no meter: a reader that learns from its counts
    // that it would not fit refuses its own part (a file it follows) and the read goes on.
    static std::int64_t RoomForOneRead();

private:
    // A bound this far off is no bound: the sums stay clear of their limits.
    static constexpr std::int64_t kNoBound = INT64_MAX / 4;
    // The thread's blocks since its outermost meter started, as what they may still grow by
    // before the nearest bound of its meters is passed (headroom; below 0 once it is), and the
    // least headroom seen where a block was freed since the innermost meter started (lowroom):
    // what they hold is the nearest bound (limit) less the headroom, and their peak the limit
    // less the lower of the two.
    struct Tally {
        std::int64_t headroom = kNoBound;
        std::int64_t lowroom = kNoBound;
        std::int64_t limit = kNoBound;
        ReadMeter* innermost = nullptr;

        std::int64_t Held() const { return limit - headroom; }
        std::int64_t Peak() const { return limit - (lowroom < headroom ? lowroom : headroom); }
    };
#if defined(_WIN32)
    static thread_local constinit Tally tTally;
#else
    // The allocator is linked only into executables, whose own thread variables are reached
    // straight from the thread pointer.
    [[gnu::tls_model("local-exec")]] static thread_local constinit Tally tTally;
#endif
    static std::atomic<std::int32_t> gRunningMeters;

    static bool AdmitPastLimit(std::int64_t bytes);
    // The tally's limit: the nearest bound of the thread's running meters, with what it holds
    // kept and `peak` as its peak.
    static void MeasureLimit(Tally* tally, std::int64_t peak);
    // What more a meter bounded at `most` may take beside `held`, no more than kNoBound.
    static std::int64_t RoomBeside(std::int64_t most, std::int64_t held);
    // What the meter holds while it runs on `tally`'s thread.
    std::int64_t Held(const Tally& tally) const {
        return tally.Held() - base_;
    }
    bool AdmitsPastHeadroom(std::int64_t more);
    void Refuse(std::int64_t held, std::int64_t more);

    std::int64_t mostBytes_;
    std::int64_t heldBytes_ = 0;  // while stopped; while running, the tally's held less base_
    std::int64_t peakBytes_ = 0;  // at the last Stop
    std::int64_t refusedAtBytes_ = 0;
    std::int64_t base_ = 0;       // what the tally held where the meter would hold nothing
    std::int64_t outerPeak_ = 0;  // the tally's peak when the meter started
    Tally* tally_ = nullptr;      // the running meter's thread's tally
    ReadMeter* outer_ = nullptr;
    bool running_ = false;
    bool passed_ = false;
};
