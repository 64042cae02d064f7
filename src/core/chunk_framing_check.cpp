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

void ChunkFramingCheck::SetBounds(std::vector<ChunkTagBound> topLevel,
                                  std::vector<ChunkTagBound> inner, std::int64_t othersMost) {
    topBounds_ = std::move(topLevel);
    topBoundUsed_.assign(topBounds_.size(), 0);
    innerBounds_ = std::move(inner);
    othersMost_ = othersMost;
    othersUsed_ = 0;
}

const ChunkTagBound* ChunkFramingCheck::BoundOf(const std::vector<ChunkTagBound>& bounds,
                                                std::uint32_t tag) {
    const auto found = std::find_if(bounds.begin(), bounds.end(),
                                    [tag](const ChunkTagBound& bound) { return bound.tag == tag; });
    return found == bounds.end() ? nullptr : &*found;
}

bool ChunkFramingCheck::WithinBound(std::uint32_t tag, std::int64_t length, bool followed) {
    if (followed || othersMost_ < 0) return true;
    const bool topLevel = open_.empty();
    if (const ChunkTagBound* bound = BoundOf(topLevel ? topBounds_ : innerBounds_, tag)) {
        sawKnown_ = true;
        if (!topLevel) return length <= bound->most;
        std::int64_t& used = topBoundUsed_[static_cast<std::size_t>(bound - topBounds_.data())];
        used += length;
        return used <= bound->most;
    }
    // Unknown here, or a container deeper than the check follows: passed over whole.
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
    const std::uint32_t tag = BigEndian32(header_);
    const bool followed = open_.size() < kMostOpenContainers && IsContainer(tag);
    if (!WithinBound(tag, length, followed)) return false;
    if (followed)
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
