// ChunkFramingCheck: follows the chunk framing of a stream's bytes as they arrive, so that a body
// being inflated is refused at its first impossible chunk header instead of once all of it is
// in memory.
//
// The bytes are a run of chunks (a four-character tag, a big-endian length, the data and a pad
// byte for an odd length, as K_Stream writes them).  The data of the container tags given is
// itself a run of chunks that fills it exactly, and is followed inside (to a depth of 64); other
// chunks' data is passed over.  A header is impossible when its tag is not four printable
// characters (a run of zeros is no chunk), when its length is negative, or when its chunk runs past
// its container or past the most the whole stream may hold.
//
// The chunks may also be bounded by what the reader takes from them, at every depth, so that no
// well-formed header can make the whole body inflate.  Each kind of container (and the stream
// outside any container) names the tags its reader takes: the chunks of one such tag within one
// container hold together at most what the reader can use of that tag (a tag read once is bounded
// once, however often it comes), a chunk whose length follows from its own counts holds no more
// than they need (ChunkLayout), and a container holds at most so many chunks of a container tag.
// The chunks of every tag that the reader does not take where they stand, at any depth, share a
// small allowance; the chunks of the bounds given a pool (blocks the reader keeps a copy of,
// wherever they stand) share it: the whole stream's own, or that share of the read's budget,
// which every stream of one read (every compressed part of a document) then draws on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/chunk_layout.h"
#include "core/read_budget.h"

// The pools a leaf's chunks may count against besides their own bound: the blocks the reader
// keeps whole, or the attachment lists it keeps (each a share of the read's budget).
enum class ChunkPool : std::uint8_t { kNone, kBlocks, kAttachments };

// What the chunks of one tag may hold within one container (outside any container: in the whole
// stream).  For a leaf chunk, the bytes of its chunks together, each one also bounded by `layout`
// when one is given; for a container, how many of them there may be.  A pooled leaf also counts
// against its pool (SetPool).
struct ChunkTagBound {
    std::uint32_t tag = 0;
    std::int64_t most = 0;
    const ChunkLayout* layout = nullptr;
    ChunkPool pool = ChunkPool::kNone;
};

// What a container holds: `lead` bytes (an index) and then chunks, the leaves and the containers
// its reader takes.  The rule with tag 0 is that of the stream outside any container.
struct ChunkContainerRule {
    std::uint32_t tag = 0;
    std::int32_t lead = 0;
    std::vector<ChunkTagBound> leaves;
    std::vector<ChunkTagBound> containers;
};

// What the last bound a check refused on this thread was, so that a read refused at it can say
// why: the chunks of `tag` past the bytes their container may hold of them (or, for `count`, past
// the number of such containers), or past the share of the pool or the allowance of chunks the
// reader does not take.  Framing that cannot be chunks at all records nothing.
struct ChunkBoundRefusal {
    enum class Kind : std::uint8_t { kNone, kBytes, kCount, kBlockPool, kAttachmentPool, kOthers };
    Kind kind = Kind::kNone;
    std::uint32_t tag = 0;
    std::int64_t most = 0;
};
ChunkBoundRefusal LastChunkBoundRefusal();
// Forgets the last refusal: a reader clears it before a read it will explain.
void ClearChunkBoundRefusal();

class ChunkFramingCheck {
public:
    // `containers`: the tags whose data is nothing but chunks, followed wherever they stand while
    // no rules are set.  `limit`: the most bytes the whole stream may hold.
    ChunkFramingCheck(std::initializer_list<std::uint32_t> containers, std::int64_t limit);
    ChunkFramingCheck(const ChunkFramingCheck&) = delete;
    ChunkFramingCheck& operator=(const ChunkFramingCheck&) = delete;

    void SetLimit(std::int64_t limit) { limit_ = limit; }
    // Bounds the chunks by what the reader takes of them: the containers followed are those the
    // rules name where they stand, and the chunks of every tag that no rule names where they
    // stand share `othersMost`.  The rules are kept by the check.
    void SetRules(std::vector<ChunkContainerRule> rules, std::int64_t othersMost);
    // The chunks of every leaf of the block pool, wherever they stand, hold together at most
    // `most` (the attachment pool is then unbounded).
    void SetPool(std::int64_t most);
    // ... or, with those of every other stream of the read, the budget's block and attachment
    // shares.  The budget is not owned and outlives the check.
    void SetPool(ReadBudget* budget) { pool_ = budget; }
    // A leaf chunk stood where the rules name its tag: a body of nothing else (containers holding
    // nothing the reader takes) is nothing the reader can take.
    bool SawKnownChunk() const { return sawKnown_; }
    // Takes the stream's next `n` bytes; false once the bytes so far cannot be such chunks (and
    // from then on).
    bool Take(const std::uint8_t* bytes, std::int64_t n);
    // The bytes taken so far.
    std::int64_t Position() const { return position_; }

private:
    struct OpenContainer {
        std::int64_t dataEnd;
        std::int64_t paddedEnd;
        const ChunkContainerRule* rule;  // null while no rules are set
        std::vector<std::int64_t> used;  // by its rule's leaves, then its containers
    };

    // Checks the header just completed and enters its chunk.
    bool EnterChunk();
    // Leaves every container whose data ends at the position.
    void LeaveEndedContainers();
    // Counts a chunk against its bound where it stands; false past it.  `*followed`: the chunk is
    // a container whose chunks are followed, under `*rule`.  `*layout`: the layout bounding it.
    bool WithinBound(std::uint32_t tag, std::int64_t length, bool* followed,
                     const ChunkContainerRule** rule, const ChunkLayout** layout);
    const ChunkContainerRule* RuleOf(std::uint32_t tag) const;
    // The position of `tag` in `bounds`, or -1.
    static std::int32_t IndexOf(const std::vector<ChunkTagBound>& bounds, std::uint32_t tag);

    std::vector<std::uint32_t> containers_;
    std::vector<ChunkContainerRule> rules_;
    std::vector<std::int64_t> topUsed_;  // what the top level's chunks hold so far, by rule
    std::int64_t othersMost_ = -1;       // -1: no chunk is bounded by tag
    std::int64_t othersUsed_ = 0;
    ReadBudget ownPool_{ReadLimits{}};
    ReadBudget* pool_ = &ownPool_;
    bool sawKnown_ = false;
    std::vector<OpenContainer> open_;
    ChunkLayoutWalk walk_;
    std::int64_t walkTo_ = 0;  // the end of the data being walked through its layout
    std::int64_t limit_ = 0;
    std::int64_t position_ = 0;
    std::int64_t skipTo_ = 0;  // the end of the data being passed over
    std::uint8_t header_[8] = {};
    std::int32_t headerBytes_ = 0;
    bool failed_ = false;
};
