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
// The chunks may also be bounded by tag, at every depth, so that one well-formed header cannot make
// the whole body inflate: outside any container the chunks of a tag the reader knows hold together
// at most what that tag can hold, inside a container each chunk of a known tag holds at most what
// its tag can, and the chunks of every tag the reader does not know, wherever they stand, share a
// small allowance.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// The most data the chunks of one tag may hold: together outside any container, each one inside.
struct ChunkTagBound {
    std::uint32_t tag = 0;
    std::int64_t most = 0;
};

class ChunkFramingCheck {
public:
    // `containers`: the tags whose data is nothing but chunks.  `limit`: the most bytes the whole
    // stream may hold.
    ChunkFramingCheck(std::initializer_list<std::uint32_t> containers, std::int64_t limit);

    void SetLimit(std::int64_t limit) { limit_ = limit; }
    // Bounds the chunks by tag: those outside any container by `topLevel`, those inside one by
    // `inner`, containers by the stream's limit alone, and the chunks of every other tag, at any
    // depth, together by `othersMost`.
    void SetBounds(std::vector<ChunkTagBound> topLevel, std::vector<ChunkTagBound> inner,
                   std::int64_t othersMost);
    // A chunk that is no container had a tag listed in the bounds of its depth: a body of nothing
    // else (containers holding nothing known) is nothing the reader can take.
    bool SawKnownChunk() const { return sawKnown_; }
    // Takes the stream's next `n` bytes; false once the bytes so far cannot be such chunks (and
    // from then on).
    bool Take(const std::uint8_t* bytes, std::int64_t n);
    // The bytes taken so far.
    std::int64_t Position() const { return position_; }

private:
    bool IsContainer(std::uint32_t tag) const;
    // Checks the header just completed and enters its chunk.
    bool EnterChunk();
    // Leaves every container whose data ends at the position.
    void LeaveEndedContainers();
    // Counts a chunk against its tag's bound at its depth (`followed`: a container whose
    // chunks are followed): false past it.
    bool WithinBound(std::uint32_t tag, std::int64_t length, bool followed);
    // The bound of `tag` in `bounds`, or null.
    static const ChunkTagBound* BoundOf(const std::vector<ChunkTagBound>& bounds,
                                        std::uint32_t tag);

    struct OpenContainer {
        std::int64_t dataEnd;
        std::int64_t paddedEnd;
    };

    std::vector<std::uint32_t> containers_;
    std::vector<ChunkTagBound> topBounds_;
    std::vector<std::int64_t> topBoundUsed_;  // what each top-level tag's chunks hold so far
    std::vector<ChunkTagBound> innerBounds_;
    std::int64_t othersMost_ = -1;  // -1: no chunk is bounded by tag
    std::int64_t othersUsed_ = 0;
    bool sawKnown_ = false;
    std::vector<OpenContainer> open_;
    std::int64_t limit_ = 0;
    std::int64_t position_ = 0;
    std::int64_t skipTo_ = 0;  // the end of the data being passed over
    std::uint8_t header_[8] = {};
    std::int32_t headerBytes_ = 0;
    bool failed_ = false;
};
