/*
 * Keeps the running meters of a thread as a chain from the innermost outwards, all served by one
 * tally that knows the room left before the nearest bound. The inline counting calls only move
 * that room; the functions here run when a meter starts or stops, when the room falls short, or
 * when a figure is asked for.
 */
#include "core/read_meter.h"

#include <algorithm>

std::atomic<std::int32_t> ReadMeter::gRunningMeters{0};
#if defined(_WIN32)
thread_local constinit ReadMeter::Tally ReadMeter::tTally{};
#else
[[gnu::tls_model("local-exec")]] thread_local constinit ReadMeter::Tally ReadMeter::tTally{};
#endif

// `held` is negative when the thread freed more older blocks than it took: with most 100 and held
// -20 the room is 120. The test comes before the subtraction, since most - held could overflow
// there.
std::int64_t ReadMeter::RoomBeside(std::int64_t most, std::int64_t held) {
    if (held < 0) return most > kNoBound + held ? kNoBound : most - held;
    return std::min(most - held, kNoBound);
}

ReadMeter::~ReadMeter() {
    if (running_) Stop();
}

void ReadMeter::Start() {
    if (running_) return;
    Tally& tally = tTally;
    // The thread's figures start again with its outermost meter.
    if (!tally.innermost) tally = Tally{};
    tally_ = &tally;
    outer_ = tally.innermost;
    tally.innermost = this;
    // A restarted meter goes on from what it held: if the tally holds 500 and the meter stopped at
    // 120, base_ is 380 and Held gives 120 again.
    base_ = tally.Held() - heldBytes_;
    outerPeak_ = tally.Peak();
    running_ = true;
    MeasureLimit(&tally, tally.Held());
    gRunningMeters.fetch_add(1, std::memory_order_relaxed);
}

void ReadMeter::Stop() {
    if (!running_ || tally_->innermost != this) return;
    Tally& tally = *tally_;
    heldBytes_ = Held(tally);
    peakBytes_ = std::max(peakBytes_, tally.Peak() - base_);
    // Start began a new peak for this meter, so the outer ones get back the higher of the
    // stretches before and during it.
    const std::int64_t peak = std::max(outerPeak_, tally.Peak());
    tally.innermost = outer_;
    outer_ = nullptr;
    tally_ = nullptr;
    running_ = false;
    MeasureLimit(&tally, peak);
    gRunningMeters.fetch_sub(1, std::memory_order_relaxed);
}

std::int64_t ReadMeter::PeakBytes() const {
    if (!running_) return peakBytes_;
    // The peaks of the meters started inside this one stand for the stretches before each.
    std::int64_t peak = tally_->Peak();
    for (const ReadMeter* inner = tally_->innermost; inner && inner != this; inner = inner->outer_)
        peak = std::max(peak, inner->outerPeak_);
    return std::max(peakBytes_, peak - base_);
}

bool ReadMeter::AdmitsPastHeadroom(std::int64_t more) {
    if (more > 0 && more > RoomBeside(mostBytes_, HeldBytes())) {
        Refuse(HeldBytes(), more);
        return false;
    }
    return !passed_;
}

void ReadMeter::Refuse(std::int64_t held, std::int64_t more) {
    if (!passed_) refusedAtBytes_ = held > INT64_MAX - more ? INT64_MAX : held + more;
    passed_ = true;
}

void ReadMeter::MeasureLimit(Tally* tally, std::int64_t peak) {
    const std::int64_t held = tally->Held();
    std::int64_t limit = kNoBound;
    // An outer meter with base 0 and bound 100 and an inner one with base 60 and bound 30 reach
    // their bounds at 100 and 90, so the limit is 90.
    for (const ReadMeter* meter = tally->innermost; meter; meter = meter->outer_)
        limit = std::min(limit, meter->base_ + std::min(meter->mostBytes_, kNoBound));
    tally->limit = limit;
    tally->headroom = limit - held;
    tally->lowroom = limit - peak;
}

bool ReadMeter::AdmitPastLimit(std::int64_t bytes) {
    Tally& tally = tTally;
    bool admitted = true;
    // The loop does not end at the first refusal: each meter the block would take past its bound
    // has to be marked passed.
    for (ReadMeter* meter = tally.innermost; meter; meter = meter->outer_) {
        const std::int64_t held = meter->Held(tally);
        if (bytes > RoomBeside(meter->mostBytes_, held)) {
            meter->Refuse(held, bytes);
            admitted = false;
        }
    }
    return admitted;
}

void ReadMeter::CountPastLimit() {
    Tally& tally = tTally;
    for (ReadMeter* meter = tally.innermost; meter; meter = meter->outer_) {
        // The block is already in the tally, so this figure includes it and nothing is added.
        const std::int64_t held = meter->Held(tally);
        if (held > meter->mostBytes_ && !meter->passed_) {
            meter->refusedAtBytes_ = held;
            meter->passed_ = true;
        }
    }
}

std::int64_t ReadMeter::RoomForOneRead() {
    const Tally& tally = tTally;
    std::int64_t room = kMostOneReadBytes;
    for (const ReadMeter* meter = tally.innermost; meter; meter = meter->outer_) {
        const std::int64_t left = meter->mostBytes_ - meter->Held(tally);
        if (left < room) room = left < 0 ? 0 : left;
    }
    return room;
}
