/*
 * Decides, while bytes arrive in pieces of varying size, whether they can still be nested chunks
 * that keep within the amounts set for them. Take moves position_ through three phases: data
 * walked through a layout, data passed over, and header bytes gathered until EnterChunk judges
 * them. EnterChunk tests the framing against the innermost open container, asks WithinBound about
 * the amounts, and sets how far the following bytes are walked or skipped. A refusal by amount is
 * also noted per thread, outside the check that made it.
 */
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

// Reads tags as well as lengths, so a rule's tag must hold its first character in the top byte:
// "ABCD" is 0x41424344. The casts come before the shifts because a byte promoted to int could be
// shifted into the sign bit.
std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

thread_local ChunkBoundRefusal tLastRefusal;

// Notes the bound that refused a chunk; false, the refusal.
bool Refuse(ChunkBoundRefusal::Kind kind, std::uint32_t tag, std::int64_t most) {
    tLastRefusal = {kind, tag, most};
    return false;
}

// One count for each leaf and each container a rule names.
std::vector<std::int64_t> NoneUsed(const ChunkContainerRule* rule) {
    return std::vector<std::int64_t>(rule ? rule->leaves.size() + rule->containers.size() : 0, 0);
}

}  // namespace

ChunkBoundRefusal LastChunkBoundRefusal() {
    return tLastRefusal;
}

void ClearChunkBoundRefusal() {
    tLastRefusal = {};
}

ChunkFramingCheck::ChunkFramingCheck(std::initializer_list<std::uint32_t> containers,
                                     std::int64_t limit)
    : containers_(containers), limit_(limit) {
    // WithinBound follows a container only while fewer than this many are open, so open_ never
    // outgrows the reserve.
    open_.reserve(kMostOpenContainers);
}

void ChunkFramingCheck::SetPool(std::int64_t most) {
    ReadLimits limits;
    limits.blockBytes = most;
    ownPool_ = ReadBudget(limits);
    // Points back at the check's own budget, in case a shared one was set before.
    pool_ = &ownPool_;
}

// Call this before the first Take: open containers hold pointers into rules_, and their counts are
// laid out by the rule they were opened under.
void ChunkFramingCheck::SetRules(std::vector<ChunkContainerRule> rules, std::int64_t othersMost) {
    rules_ = std::move(rules);
    topUsed_ = NoneUsed(RuleOf(0));
    othersMost_ = othersMost;
    othersUsed_ = 0;
}

const ChunkContainerRule* ChunkFramingCheck::RuleOf(std::uint32_t tag) const {
    const auto found =
        std::find_if(rules_.begin(), rules_.end(),
                     [tag](const ChunkContainerRule& rule) { return rule.tag == tag; });
    return found == rules_.end() ? nullptr : &*found;
}

std::int32_t ChunkFramingCheck::IndexOf(const std::vector<ChunkTagBound>& bounds,
                                        std::uint32_t tag) {
    const auto found = std::find_if(bounds.begin(), bounds.end(),
                                    [tag](const ChunkTagBound& bound) { return bound.tag == tag; });
    return found == bounds.end() ? -1 : static_cast<std::int32_t>(found - bounds.begin());
}

// Leaves are looked up before containers, and whatever matches neither falls through to the shared
// allowance. The amounts are added before they are compared, so a refused chunk stays counted;
// Take accepts nothing after a refusal anyway.
bool ChunkFramingCheck::WithinBound(std::uint32_t tag, std::int64_t length, bool* followed,
                                    const ChunkContainerRule** rule, const ChunkLayout** layout) {
    const bool deeper = open_.size() < kMostOpenContainers;
    if (othersMost_ < 0) {
        *followed =
            deeper && std::find(containers_.begin(), containers_.end(), tag) != containers_.end();
        return true;
    }
    // With no container open the rule of tag 0 applies. A null rule, for a container that has none
    // of its own, sends all the chunks inside it to the shared allowance.
    const ChunkContainerRule* here = open_.empty() ? RuleOf(0) : open_.back().rule;
    std::vector<std::int64_t>& used = open_.empty() ? topUsed_ : open_.back().used;
    if (here) {
        if (const std::int32_t i = IndexOf(here->leaves, tag); i >= 0) {
            const ChunkTagBound& bound = here->leaves[static_cast<std::size_t>(i)];
            sawKnown_ = true;
            *layout = bound.layout;
            used[static_cast<std::size_t>(i)] += length;
            using Kind = ChunkBoundRefusal::Kind;
            // The pool is charged before the leaf's own bound is tested, so when both are exceeded
            // the refusal names the pool.
            if (bound.pool == ChunkPool::kBlocks && !pool_->TakeBlockBytes(length))
                return Refuse(Kind::kBlockPool, tag, pool_->Limits().blockBytes);
            if (bound.pool == ChunkPool::kAttachments && !pool_->TakeAttachmentBytes(length))
                return Refuse(Kind::kAttachmentPool, tag, pool_->Limits().attachmentBytes);
            return used[static_cast<std::size_t>(i)] <= bound.most ||
                   Refuse(Kind::kBytes, tag, bound.most);
        }
        if (const std::int32_t i = IndexOf(here->containers, tag); i >= 0 && deeper) {
            // Container counts sit after the leaf sums in the same vector: with 3 leaves, the
            // second container's count is used[4].
            std::int64_t& count = used[here->leaves.size() + static_cast<std::size_t>(i)];
            const std::int64_t most = here->containers[static_cast<std::size_t>(i)].most;
            if (++count > most) return Refuse(ChunkBoundRefusal::Kind::kCount, tag, most);
            *followed = true;
            *rule = RuleOf(tag);
            return true;
        }
    }
    // Not taken here, or a container deeper than the check follows: passed over whole.
    othersUsed_ += length;
    return othersUsed_ <= othersMost_ || Refuse(ChunkBoundRefusal::Kind::kOthers, tag, othersMost_);
}

bool ChunkFramingCheck::Take(const std::uint8_t* bytes, std::int64_t n) {
    std::int64_t i = 0;
    while (!failed_ && i < n) {
        // This phase comes before the skip because a walked chunk sets both ends. With 5 data
        // bytes starting at position 8, walkTo_ is 13 and skipTo_ is 14, so the layout sees the
        // data and the pad byte is then skipped.
        if (position_ < walkTo_) {
            const std::int64_t step = std::min(n - i, walkTo_ - position_);
            failed_ = !walk_.Take(bytes + i, step);
            i += step;
            position_ += step;
            continue;
        }
        if (position_ < skipTo_) {
            const std::int64_t step = std::min(n - i, skipTo_ - position_);
            i += step;
            position_ += step;
            continue;
        }
        LeaveEndedContainers();
        if (position_ < skipTo_) continue;  // a container's pad byte
        // Tested once per header: if all eight bytes fit at the first one, the rest fit too. At
        // the very end of the stream's limit no room is left, so one more byte fails here.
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
    // A length with its top bit set turns negative here and is refused below. The ends are then
    // added in 64 bits, so a large length cannot wrap round.
    const auto length = static_cast<std::int32_t>(BigEndian32(header_ + 4));
    if (length < 0) return false;
    const std::int64_t dataEnd = position_ + length;
    const std::int64_t paddedEnd = dataEnd + (length & 1);
    const std::int64_t enclosingEnd = open_.empty() ? limit_ : open_.back().dataEnd;
    // The pad byte must fit as well: an odd chunk whose data ends exactly at its container's end
    // is refused.
    if (paddedEnd > enclosingEnd) return false;
    bool followed = false;
    const ChunkContainerRule* rule = nullptr;
    const ChunkLayout* layout = nullptr;
    if (!WithinBound(BigEndian32(header_), length, &followed, &rule, &layout)) return false;
    if (followed) {
        open_.push_back({dataEnd, paddedEnd, rule, NoneUsed(rule)});
        // The lead (a container's index) is passed over; its chunks follow it.
        skipTo_ = position_ + std::min<std::int64_t>(rule ? rule->lead : 0, length);
        return true;
    }
    skipTo_ = paddedEnd;
    if (!layout) return true;
    walkTo_ = dataEnd;
    return walk_.Begin(layout, length);
}

void ChunkFramingCheck::LeaveEndedContainers() {
    // Containers that end at the same position are closed in one pass. A pad byte stops the loop,
    // since it belongs to the enclosing container's data and must be passed before that
    // container's end is tested.
    while (!open_.empty() && position_ >= open_.back().dataEnd) {
        skipTo_ = open_.back().paddedEnd;
        open_.pop_back();
        if (position_ < skipTo_) return;
    }
}
