// The frame-time stopwatch.
#include "walk/window/stopwatch.h"

#include "core/ticks.h"

Stopwatch::Stopwatch(TickSource source) : source_(source) {}

std::uint32_t Stopwatch::Now() const {
    return source_ ? source_() : TickCount();
}

void Stopwatch::Init() {
    overhead_ = 0;
    start_ = Now();
    stop_ = Now();
    // Elapsed still subtracts a zero overhead here, so it returns the raw gap between the
    // readings: ticks 1000 and 1002 give 2, which every later measure then loses.
    overhead_ = Elapsed();
}

void Stopwatch::Start() {
    start_ = Now();
}

void Stopwatch::Stop() {
    stop_ = Now();
}

std::int32_t Stopwatch::Elapsed() const {
    if (start_ == 0 || stop_ == 0) return 0;
    return static_cast<std::int32_t>(stop_ - start_) - overhead_;
}
