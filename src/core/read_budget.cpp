#include "core/read_budget.h"

#include <cstdio>

#include "core/stream.h"

namespace {

thread_local MemoryRefusal tLastRefusal;

std::int64_t Megabytes(std::int64_t bytes) {
    return bytes >> 20;
}

}  // namespace

MemoryRefusal LastMemoryRefusal() {
    return tLastRefusal;
}

void PastBoundText(const char* name, char* text, std::int32_t size) {
    const MemoryRefusal refusal = LastMemoryRefusal();
    // The read stopped at the bound, before it had all of the document: only the bound is known.
    std::snprintf(text, static_cast<std::size_t>(size),
                  "\"%s\" is past the bound of one document: reading it takes more than the %lld "
                  "MB of memory one document may take.",
                  name, static_cast<long long>(Megabytes(refusal.mostBytes)));
}

bool ReadBudget::Hold(std::int64_t* used, std::int64_t more, std::int64_t most) {
    if (IsSpent()) spent_ = true;
    if (spent_ || more <= 0) return !spent_;
    // The sum is made only within the share, so that it cannot wrap round.
    if (more > most - *used) {
        spent_ = true;
        return false;
    }
    *used += more;
    return true;
}

bool ReadBudget::TakeInflatedBytes(std::int64_t bytes) {
    return Hold(&inflatedBytes_, bytes, limits_.inflatedBytes);
}

bool ReadBudget::TakeBlockBytes(std::int64_t bytes) {
    return Hold(&blockBytes_, bytes, limits_.blockBytes);
}

bool ReadBudget::TakeAttachmentBytes(std::int64_t bytes) {
    return Hold(&attachmentBytes_, bytes, limits_.attachmentBytes);
}

bool ReadBudget::TakeObject() {
    return Hold(&objects_, 1, limits_.objects);
}

bool ReadBudget::TakeCost(std::int64_t bytes) {
    if (!Hold(&costBytes_, bytes, limits_.costBytes)) return false;
    if (meter_.running && !meter_.running->Admits(bytes)) spent_ = true;
    return !spent_;
}

bool ReadBudget::IsPastMemory() const {
    return (meter_.running && meter_.running->IsPassed()) || memoryRefusedAtBytes_ > 0;
}

std::int64_t ReadBudget::MemoryPeakBytes() const {
    return meter_.running ? meter_.running->PeakBytes() : memoryPeakBytes_;
}

std::int64_t ReadBudget::MemoryRefusedAtBytes() const {
    return meter_.running ? meter_.running->RefusedAtBytes() : memoryRefusedAtBytes_;
}

void ReadBudget::SetMeter(ReadMeter* meter) {
    // What the meter counted stays with the budget once it stops.
    if (meter_.running) {
        memoryPeakBytes_ = meter_.running->PeakBytes();
        memoryRefusedAtBytes_ = meter_.running->RefusedAtBytes();
        if (meter_.running->IsPassed()) spent_ = true;
    }
    meter_.running = meter;
}

bool ReadBudget::EnterPart() {
    if (IsSpent()) return false;
    if (openParts_ >= limits_.partDepth) {
        spent_ = true;
        return false;
    }
    ++openParts_;
    return true;
}

void ReadBudget::LeavePart() {
    if (openParts_ > 0) --openParts_;
}

ReadBudgetScope::ReadBudgetScope(K_Stream* stream, ReadBudget* budget) : stream_(stream) {
    if (!stream_ || stream_->Budget()) return;
    stream_->SetBudget(budget);
    installed_ = true;
    if (!budget || budget->Limits().memoryBytes == INT64_MAX) return;
    meter_.emplace(budget->Limits().memoryBytes);
    metered_ = budget;
    metered_->SetMeter(&*meter_);
    meter_->Start();
}

ReadBudgetScope::~ReadBudgetScope() {
    if (!installed_) return;
    if (meter_) {
        meter_->Stop();
        metered_->SetMeter(nullptr);
        if (metered_->IsPastMemory())
            tLastRefusal = {metered_->MemoryRefusedAtBytes(), meter_->MostBytes()};
    }
    stream_->SetBudget(nullptr);
}

ReadBudget* ReadBudgetScope::Budget() const {
    return stream_ ? stream_->Budget() : nullptr;
}
