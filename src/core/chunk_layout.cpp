/*
 * Builds layouts field by field and follows a chunk's bytes through one without storing them. Take
 * consumes bytes, either element data or the digits of a count; ApplyCount turns a finished count
 * into a skip or a repeat; Settle then moves to the next field that needs bytes, or finds that the
 * layout is used up.
 */
#include "core/chunk_layout.h"

#include <algorithm>

ChunkLayout& ChunkLayout::Fixed(std::int64_t bytes) {
    fields_.push_back({0, bytes, 0});
    return *this;
}

ChunkLayout& ChunkLayout::Counted(std::int32_t countBytes, std::int64_t elementBytes) {
    fields_.push_back({countBytes, elementBytes, 0});
    return *this;
}

ChunkLayout& ChunkLayout::Each(std::int32_t countBytes, std::int32_t fields) {
    fields_.push_back({countBytes, 0, fields});
    return *this;
}

ChunkLayout& ChunkLayout::Runs(std::int32_t runs) {
    runs_ = runs;
    return *this;
}

// Alters the field added last, so it must directly follow the call that added that field.
ChunkLayout& ChunkLayout::SummedAtMost(std::int64_t times, std::int32_t field) {
    fields_.back().boundBy = field;
    fields_.back().times = times;
    return *this;
}

bool ChunkLayoutWalk::Begin(const ChunkLayout* layout, std::int64_t length) {
    layout_ = layout;
    left_ = length;
    field_ = 0;
    run_ = 1;
    skip_ = 0;
    inCount_ = false;
    ended_ = false;
    repeats_.clear();
    // The layout is kept by pointer and must outlive the walk.
    counts_.assign(layout->fields_.size(), 0);
    return Settle();
}

bool ChunkLayoutWalk::Take(const std::uint8_t* bytes, std::int64_t n) {
    while (n > 0) {
        if (skip_ > 0) {
            const std::int64_t step = std::min(skip_, n);
            skip_ -= step;
            bytes += step;
            n -= step;
            left_ -= step;
        } else {
            count_ = count_ << 8 | *bytes++;
            --n;
            --left_;
            if (++countBytesRead_ ==
                    layout_->fields_[static_cast<std::size_t>(field_)].countBytes &&
                !ApplyCount())
                return false;
        }
        if (!Settle()) return false;
    }
    return true;
}

// A chunk that ends early, even inside a count, passes: only bytes left over after the layout
// fail.
bool ChunkLayoutWalk::Settle() {
    const auto& fields = layout_->fields_;
    while (left_ > 0) {
        if (ended_) return false;
        if (inCount_ || skip_ > 0) return true;
        // Tested before the end of the layout, since a repeat may close on the last field. After a
        // pop the loop comes back here, so an outer repeat ending at the same field gets its turn.
        if (!repeats_.empty() && field_ == repeats_.back().end) {
            if (repeats_.back().left-- > 0)
                field_ = repeats_.back().first;
            else
                repeats_.pop_back();
            continue;
        }
        if (field_ == static_cast<std::int32_t>(fields.size())) {
            if (run_ >= layout_->runs_) return false;
            ++run_;
            field_ = 0;
            counts_.assign(fields.size(), 0);
            continue;
        }
        const ChunkLayout::Field& field = fields[static_cast<std::size_t>(field_)];
        if (field.countBytes == 0) {
            skip_ = field.elementBytes;
            ++field_;
            continue;
        }
        inCount_ = true;
        count_ = 0;
        countBytesRead_ = 0;
    }
    return true;
}

bool ChunkLayoutWalk::ApplyCount() {
    inCount_ = false;
    const ChunkLayout::Field& field = layout_->fields_[static_cast<std::size_t>(field_)];
    std::int64_t count = count_;
    // Only two-byte counts can be negative: 0xFFFF becomes -1, while four bytes of 0xFF stay
    // 4294967295.
    if (field.countBytes == 2) count = static_cast<std::int16_t>(count_);
    std::int64_t& sum = counts_[static_cast<std::size_t>(field_)];
    sum += std::max<std::int64_t>(count, 0);
    // With times 3 and an earlier count of 4, the sum may reach 12; 13 is refused.
    if (field.boundBy >= 0 && sum > field.times * counts_[static_cast<std::size_t>(field.boundBy)])
        return false;
    ++field_;
    if (count < 0) {
        ended_ = true;
    } else if (field.repeated == 0) {
        skip_ = count * field.elementBytes;
    } else if (count > 0) {
        // The pass about to start is not in `left`: a count of 3 stores 2.
        repeats_.push_back({field_, field_ + field.repeated, count - 1});
    } else {
        field_ += field.repeated;
    }
    return true;
}
