#include "core/chunk_framing_check.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int32_t kHeaderBytes = 8;
// Containers deeper than this are passed over like other chunks, which bounds what the check
// keeps whatever the nesting.
constexpr std::size_t kMostOpenContainers = 64;

bool IsTagCharacter(std::uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

ChunkFramingCheck::ChunkFramingCheck(std::initializer_list<std::uint32_t> containers,
                                     std::int64_t limit)
    : containers_(containers), limit_(limit) {
    open_.reserve(kMostOpenContainers);
}

bool ChunkFramingCheck::IsContainer(std::uint32_t tag) const {
    return std::find(containers_.begin(), containers_.end(), tag) != containers_.end();
}

void ChunkFramingCheck::SetTopLevelBounds(std::vector<ChunkTagBound> bounds,
                                          std::int64_t othersMost) {
    bounds_ = std::move(bounds);
    boundUsed_.assign(bounds_.size(), 0);
    othersMost_ = othersMost;
    othersUsed_ = 0;
}

bool ChunkFramingCheck::WithinTopLevelBound(std::uint32_t tag, std::int64_t length) {
    if (IsContainer(tag)) {
        sawKnown_ = true;
        return true;
    }
    if (othersMost_ < 0) return true;
    for (std::size_t i = 0; i < bounds_.size(); ++i) {
        if (bounds_[i].tag != tag) continue;
        sawKnown_ = true;
        boundUsed_[i] += length;
        return boundUsed_[i] <= bounds_[i].most;
    }
    othersUsed_ += length;
    return othersUsed_ <= othersMost_;
}

bool ChunkFramingCheck::Take(const std::uint8_t* bytes, std::int64_t n) {
    std::int64_t i = 0;
    while (!failed_ && i < n) {
        if (position_ < skipTo_) {
            const std::int64_t step = std::min(n - i, skipTo_ - position_);
            i += step;
            position_ += step;
            continue;
        }
        LeaveEndedContainers();
        if (position_ < skipTo_) continue;  // a container's pad byte
        if (headerBytes_ == 0) {
            // A header cut by its container's end (or by the most the stream may hold).
            const std::int64_t enclosingEnd = open_.empty() ? limit_ : open_.back().dataEnd;
            if (enclosingEnd - position_ < kHeaderBytes) {
                failed_ = true;
                break;
            }
        }
        header_[headerBytes_++] = bytes[i++];
        ++position_;
        if (headerBytes_ == kHeaderBytes) {
            headerBytes_ = 0;
            failed_ = !EnterChunk();
        }
    }
    return !failed_;
}

bool ChunkFramingCheck::EnterChunk() {
    if (!std::all_of(header_, header_ + 4, IsTagCharacter)) return false;
    const auto length = static_cast<std::int32_t>(BigEndian32(header_ + 4));
    if (length < 0) return false;
    const std::int64_t dataEnd = position_ + length;
    const std::int64_t paddedEnd = dataEnd + (length & 1);
    const std::int64_t enclosingEnd = open_.empty() ? limit_ : open_.back().dataEnd;
    if (paddedEnd > enclosingEnd) return false;
    if (open_.empty() && !WithinTopLevelBound(BigEndian32(header_), length)) return false;
    if (open_.size() < kMostOpenContainers && IsContainer(BigEndian32(header_)))
        open_.push_back({dataEnd, paddedEnd});
    else
        skipTo_ = paddedEnd;
    return true;
}

void ChunkFramingCheck::LeaveEndedContainers() {
    while (!open_.empty() && position_ >= open_.back().dataEnd) {
        skipTo_ = open_.back().paddedEnd;
        open_.pop_back();
        if (position_ < skipTo_) return;
    }
}
