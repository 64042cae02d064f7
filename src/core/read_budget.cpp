#include "core/read_budget.h"

#include "core/stream.h"

bool ReadBudget::Hold(std::int64_t* used, std::int64_t more, std::int64_t most) {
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
    return Hold(&costBytes_, bytes, limits_.costBytes);
}

bool ReadBudget::EnterPart() {
    if (spent_) return false;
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
}

ReadBudgetScope::~ReadBudgetScope() {
    if (installed_) stream_->SetBudget(nullptr);
}

ReadBudget* ReadBudgetScope::Budget() const {
    return stream_ ? stream_->Budget() : nullptr;
}
