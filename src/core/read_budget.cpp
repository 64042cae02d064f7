/*
 * Charges what one read takes against its limits and remembers the first limit passed, so that an
 * alert can name it later. The Take methods go through Hold, which adds an amount or has Spend
 * mark the budget spent, and nothing clears that mark. ReadBudgetScope ties a budget to a stream,
 * runs a meter where memory is bounded, and leaves the outcome in two thread variables as it ends.
 * PastBoundText reads those, so it belongs after the scope, on the same thread and before another
 * scope installs a budget.
 */
#include "core/read_budget.h"

#include <cstdio>

#include "core/stream.h"

namespace {

// Written only where a scope ends past its memory share; a later read that holds leaves the old
// figures here.
thread_local MemoryRefusal tLastRefusal;
thread_local ShareRefusal tLastShareRefusal;

// What the document passed, after "is past the bound of one document: ", for each share.
std::string ShareText(const ShareRefusal& refusal) {
    const std::string most = ReadSizeText(refusal.most);
    char text[160];
    switch (refusal.share) {
        case ReadShare::kInflated:
            std::snprintf(text, sizeof text,
                          "its compressed parts inflate to more than the %s one document may "
                          "inflate.",
                          most.c_str());
            break;
        case ReadShare::kBlocks:
            std::snprintf(text, sizeof text,
                          "the names, data and anchors of its objects take more than the %s one "
                          "document may keep of them.",
                          most.c_str());
            break;
        case ReadShare::kAttachments:
            std::snprintf(text, sizeof text,
                          "the attachment lists of its objects take more than the %s one document "
                          "may keep of them.",
                          most.c_str());
            break;
        case ReadShare::kObjects:
            std::snprintf(text, sizeof text,
                          "it holds more objects than the %lld one document may hold.",
                          static_cast<long long>(refusal.most));
            break;
        case ReadShare::kPartDepth:
            std::snprintf(text, sizeof text,
                          "its compressed parts lie more than %lld deep, one inside another, the "
                          "most one document may nest.",
                          static_cast<long long>(refusal.most));
            break;
        case ReadShare::kCost:
        case ReadShare::kMemory:
        case ReadShare::kNone:
            std::snprintf(text, sizeof text,
                          "reading it takes more than the %s of memory one document may take.",
                          most.c_str());
            break;
    }
    return text;
}

}  // namespace

MemoryRefusal LastMemoryRefusal() {
    return tLastRefusal;
}

ShareRefusal LastShareRefusal() {
    return tLastShareRefusal;
}

std::string ReadSizeText(std::int64_t bytes) {
    constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;
    char text[48];
    // A larger unit is used only where it divides evenly, so the text is exact: 1572864 bytes
    // comes out as 1536 KB, and 1025 stays 1025 bytes. The lower bounds keep 0 from reading as 0
    // MB.
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) {
        std::snprintf(text, sizeof text, "%lld MB", static_cast<long long>(bytes >> 20));
    } else if (bytes >= 1024 && bytes % 1024 == 0) {
        std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>(bytes >> 10));
    } else {
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
    }
    return text;
}

// `size` is the whole room in `text`, terminator included, and must not be negative, as the cast
// would make it huge; a long name cuts the message short.
void PastBoundText(const char* name, char* text, std::int32_t size) {
    ShareRefusal refusal = LastShareRefusal();
    // A read the memory share stopped names the meter's bound.
    if (refusal.share == ReadShare::kNone || refusal.share == ReadShare::kMemory)
        refusal = {ReadShare::kMemory, LastMemoryRefusal().mostBytes};
    // The read stopped at the bound, before it had all of the document: only the bound is known.
    std::snprintf(text, static_cast<std::size_t>(size),
                  "\"%s\" is past the bound of one document: %s", name, ShareText(refusal).c_str());
}

void ReadBudget::Spend(ReadShare share) {
    if (!spent_ && passed_ == ReadShare::kNone) passed_ = share;
    spent_ = true;
}

bool ReadBudget::Hold(std::int64_t* used, std::int64_t more, std::int64_t most, ReadShare share) {
    // The meter can pass between two charges, when a block is taken. Recording that first keeps a
    // later share from being named as the one that ended the read.
    if (IsSpent()) Spend(ReadShare::kMemory);
    if (spent_ || more <= 0) return !spent_;
    // The sum is made only within the share, so that it cannot wrap round.
    if (more > most - *used) {
        // The refused amount is not added: with 90 of 100 used, 20 more is refused and the count
        // stays 90, while 10 more would fill the share exactly and be held.
        Spend(share);
        return false;
    }
    *used += more;
    return true;
}

bool ReadBudget::TakeInflatedBytes(std::int64_t bytes) {
    return Hold(&inflatedBytes_, bytes, limits_.inflatedBytes, ReadShare::kInflated);
}

bool ReadBudget::TakeBlockBytes(std::int64_t bytes) {
    return Hold(&blockBytes_, bytes, limits_.blockBytes, ReadShare::kBlocks);
}

bool ReadBudget::TakeAttachmentBytes(std::int64_t bytes) {
    return Hold(&attachmentBytes_, bytes, limits_.attachmentBytes, ReadShare::kAttachments);
}

bool ReadBudget::TakeObject() {
    return Hold(&objects_, 1, limits_.objects, ReadShare::kObjects);
}

bool ReadBudget::TakeCost(std::int64_t bytes) {
    if (!Hold(&costBytes_, bytes, limits_.costBytes, ReadShare::kCost)) return false;
    // Admits asks whether the bytes would fit and adds nothing to the meter, so the memory is not
    // counted twice when the blocks are taken. A refusal here leaves the cost in costBytes_.
    if (meter_.running && !meter_.running->Admits(bytes)) Spend(ReadShare::kMemory);
    return !spent_;
}

ReadShare ReadBudget::PassedShare() const {
    if (passed_ != ReadShare::kNone) return passed_;
    return IsSpent() || IsPastMemory() ? ReadShare::kMemory : ReadShare::kNone;
}

std::int64_t ReadBudget::MostOf(ReadShare share) const {
    switch (share) {
        case ReadShare::kInflated:
            return limits_.inflatedBytes;
        case ReadShare::kBlocks:
            return limits_.blockBytes;
        case ReadShare::kAttachments:
            return limits_.attachmentBytes;
        case ReadShare::kObjects:
            return limits_.objects;
        case ReadShare::kCost:
            return limits_.costBytes;
        case ReadShare::kMemory:
            return limits_.memoryBytes;
        case ReadShare::kPartDepth:
            return limits_.partDepth;
        case ReadShare::kNone:
            break;
    }
    return 0;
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
        // IsSpent can no longer ask this meter once it is unlinked, so its refusal is turned into
        // the budget's own mark.
        if (meter_.running->IsPassed()) Spend(ReadShare::kMemory);
    }
    meter_.running = meter;
}

bool ReadBudget::EnterPart() {
    if (IsSpent()) return false;
    // With a partDepth of 3, three parts may be open and the fourth is refused before it is
    // counted, which is why it needs no LeavePart.
    if (openParts_ >= limits_.partDepth) {
        Spend(ReadShare::kPartDepth);
        return false;
    }
    ++openParts_;
    return true;
}

void ReadBudget::LeavePart() {
    if (openParts_ > 0) --openParts_;
}

ReadBudgetScope::ReadBudgetScope(K_Stream* stream, ReadBudget* budget) : stream_(stream) {
    // installed_ stays false here, which makes the destructor leave the outer read's budget and
    // records alone.
    if (!stream_ || stream_->Budget()) return;
    stream_->SetBudget(budget);
    installed_ = true;
    // A new read: what refused an earlier one says nothing of it.
    tLastShareRefusal = {};
    if (!budget || budget->Limits().memoryBytes == INT64_MAX) return;
    // The budget and the thread's tally both keep this meter's address, so it lives inside the
    // scope, which cannot be copied. The scope must end on the thread that made it, innermost
    // first.
    meter_.emplace(budget->Limits().memoryBytes);
    metered_ = budget;
    metered_->SetMeter(&*meter_);
    meter_->Start();
}

ReadBudgetScope::~ReadBudgetScope() {
    if (!installed_) return;
    if (meter_) {
        // The order matters: Stop settles the figures, SetMeter copies them into the budget, and
        // IsPastMemory then answers from the copy.
        meter_->Stop();
        metered_->SetMeter(nullptr);
        if (metered_->IsPastMemory())
            tLastRefusal = {metered_->MemoryRefusedAtBytes(), meter_->MostBytes()};
    }
    if (const ReadBudget* budget = stream_->Budget(); budget && budget->IsSpent()) {
        const ReadShare share = budget->PassedShare();
        tLastShareRefusal = {share, share == ReadShare::kMemory && meter_ ? meter_->MostBytes()
                                                                          : budget->MostOf(share)};
    }
    stream_->SetBudget(nullptr);
}

ReadBudget* ReadBudgetScope::Budget() const {
    return stream_ ? stream_->Budget() : nullptr;
}
