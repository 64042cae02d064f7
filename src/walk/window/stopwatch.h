// Stopwatch: measures the walk view's frame times in milliseconds of the tick count, less what
// reading the clock itself costs.  A diagnostic that nothing in the program starts; the timing
// window (timing_window.h) shows what it measures.  Portable.
#pragma once

#include <cstdint>

class Stopwatch {
public:
    // The clock read: milliseconds, as TickCount.  Tests script it.
    using TickSource = std::uint32_t (*)();
    explicit Stopwatch(TickSource source = nullptr);

    // Start and stop at the current tick (read twice); what lies between the two readings is the
    // overhead taken off every measure.
    void Init();
    // A new measure begins now.
    void Start();
    // The measure ends now.
    void Stop();
    // Stop - start - overhead while both ticks are set (not 0), else 0.
    std::int32_t Elapsed() const;
    std::int32_t Overhead() const { return overhead_; }

private:
    std::uint32_t Now() const;

    TickSource source_ = nullptr;
    std::int32_t overhead_ = 0;
    std::uint32_t start_ = 0;
    std::uint32_t stop_ = 0;
};
