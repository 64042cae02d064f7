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
// builds; while no meter runs, a block costs one test of a flag.  Portable.
#pragma once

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
    bool Admits(std::int64_t more);

    bool IsPassed() const { return passed_; }
    std::int64_t MostBytes() const { return mostBytes_; }
    // What the thread holds of what it took since Start (less what it freed of older blocks).
    std::int64_t HeldBytes() const { return heldBytes_; }
    std::int64_t PeakBytes() const { return peakBytes_; }
    // What the read would have held at the block or size the bound refused (0 while not passed).
    std::int64_t RefusedAtBytes() const { return refusedAtBytes_; }

    // For the allocator (core/allocator.cpp): whether a block of `bytes` may be taken, refusing
    // it (and passing every running meter it would take past its bound) when not; and a block
    // taken (positive) or freed (negative) on this thread.
    static bool AdmitBlock(std::int64_t bytes);
    static void CountBlock(std::int64_t bytes);
    // Whether any meter runs on any thread: the allocator's quick test.
    static bool AnyRunning();
    // What a reader may still take on this thread: kMostOneReadBytes, or less where a running
    // meter has less room left.  Asking passes no meter: a reader that learns from its counts
    // that it would not fit refuses its own part (a file it follows) and the read goes on.
    static std::int64_t RoomForOneRead();

private:
    void Count(std::int64_t bytes);
    void Refuse(std::int64_t more);

    std::int64_t mostBytes_;
    std::int64_t heldBytes_ = 0;
    std::int64_t peakBytes_ = 0;
    std::int64_t refusedAtBytes_ = 0;
    ReadMeter* outer_ = nullptr;
    bool running_ = false;
    bool passed_ = false;
};
