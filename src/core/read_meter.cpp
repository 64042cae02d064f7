#include "core/read_meter.h"

#include <atomic>

namespace {

std::atomic<std::int32_t> gRunningMeters{0};
// The innermost meter running on this thread; each names the one it runs inside.
thread_local ReadMeter* tInnermost = nullptr;

}  // namespace

ReadMeter::~ReadMeter() {
    if (running_) Stop();
}

void ReadMeter::Start() {
    if (running_) return;
    outer_ = tInnermost;
    tInnermost = this;
    running_ = true;
    gRunningMeters.fetch_add(1, std::memory_order_relaxed);
}

void ReadMeter::Stop() {
    if (!running_ || tInnermost != this) return;
    tInnermost = outer_;
    outer_ = nullptr;
    running_ = false;
    gRunningMeters.fetch_sub(1, std::memory_order_relaxed);
}

bool ReadMeter::Admits(std::int64_t more) {
    if (more > 0 && more > mostBytes_ - heldBytes_) {
        Refuse(more);
        return false;
    }
    return !passed_;
}

void ReadMeter::Refuse(std::int64_t more) {
    if (!passed_) refusedAtBytes_ = heldBytes_ > INT64_MAX - more ? INT64_MAX : heldBytes_ + more;
    passed_ = true;
}

void ReadMeter::Count(std::int64_t bytes) {
    heldBytes_ += bytes;
    if (heldBytes_ > peakBytes_) peakBytes_ = heldBytes_;
    if (heldBytes_ > mostBytes_ && !passed_) {
        refusedAtBytes_ = heldBytes_;
        passed_ = true;
    }
}

bool ReadMeter::AdmitBlock(std::int64_t bytes) {
    bool admitted = true;
    for (ReadMeter* meter = tInnermost; meter; meter = meter->outer_) {
        if (bytes > meter->mostBytes_ - meter->heldBytes_) {
            meter->Refuse(bytes);
            admitted = false;
        }
    }
    return admitted;
}

void ReadMeter::CountBlock(std::int64_t bytes) {
    for (ReadMeter* meter = tInnermost; meter; meter = meter->outer_)
        meter->Count(bytes);
}

bool ReadMeter::AnyRunning() {
    return gRunningMeters.load(std::memory_order_relaxed) != 0;
}

std::int64_t ReadMeter::RoomForOneRead() {
    std::int64_t room = kMostOneReadBytes;
    for (const ReadMeter* meter = tInnermost; meter; meter = meter->outer_) {
        const std::int64_t left = meter->mostBytes_ - meter->heldBytes_;
        if (left < room) room = left < 0 ? 0 : left;
    }
    return room;
}
