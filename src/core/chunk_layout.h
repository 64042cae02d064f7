// ChunkLayout: how a chunk's own counts bound its length, for checking a chunk as it arrives.
//
// A layout is a run of fields read from the start of the chunk's data: fixed bytes, a count
// followed by that many elements of one size, or a count followed by that many repeats of the
// fields after it.  A count is a big-endian 16-bit signed value or a 32-bit unsigned one; a
// negative count ends the layout (a reader takes nothing after it).  The chunk may run the
// layout again, up to a number of times, while it holds more bytes.  Whatever the chunk holds
// past its last run is more than any reader of it can use.  A count may also be bounded, summed
// over its repeats, by a multiple of an earlier count (a mesh's corners by its vertices).
#pragma once

#include <cstdint>
#include <vector>

class ChunkLayout {
public:
    // `bytes` fixed bytes.
    ChunkLayout& Fixed(std::int64_t bytes);
    // A count of `countBytes` (2 or 4) and that many elements of `elementBytes` each.
    ChunkLayout& Counted(std::int32_t countBytes, std::int64_t elementBytes);
    // A count of `countBytes` (2 or 4) and that many repeats of the next `fields` fields.
    ChunkLayout& Each(std::int32_t countBytes, std::int32_t fields);
    // The chunk may hold the whole layout up to `runs` times, one after another.
    ChunkLayout& Runs(std::int32_t runs);
    // The last field's counts, summed over one run, are at most `times` the count of the earlier
    // field `field` (its index in the layout, a count that is not repeated).
    ChunkLayout& SummedAtMost(std::int64_t times, std::int32_t field);

private:
    friend class ChunkLayoutWalk;
    struct Field {
        std::int32_t countBytes = 0;  // 0: fixed bytes
        std::int64_t elementBytes = 0;
        std::int32_t repeated = 0;  // the fields after this one that the count repeats
        std::int32_t boundBy = -1;  // the field whose count, times `times`, bounds this one's sum
        std::int64_t times = 0;
    };
    std::vector<Field> fields_;
    std::int32_t runs_ = 1;
};

// Follows one chunk's data through its layout as the bytes arrive.
class ChunkLayoutWalk {
public:
    // Starts on a chunk of `length` data bytes; false when even that is past the layout.
    bool Begin(const ChunkLayout* layout, std::int64_t length);
    // Takes the chunk's next `n` bytes (at most what it has left); false once the chunk holds
    // more than its layout's last run, which shows as soon as that run ends.
    bool Take(const std::uint8_t* bytes, std::int64_t n);

private:
    // Runs the fields that take no bytes, up to the next one that does; false past the layout.
    bool Settle();
    // The count just read has been completed: what it asks for; false past its bound.
    bool ApplyCount();

    struct Repeat {
        std::int32_t first;  // the index of the first repeated field
        std::int32_t end;    // one past the last
        std::int64_t left;   // the repeats still to run after this one
    };

    const ChunkLayout* layout_ = nullptr;
    std::int64_t left_ = 0;  // the chunk's bytes not yet taken
    std::int32_t field_ = 0;
    std::int32_t run_ = 0;
    std::int64_t skip_ = 0;  // the bytes the current field still holds
    std::uint32_t count_ = 0;
    std::int32_t countBytesRead_ = 0;
    bool inCount_ = false;
    bool ended_ = false;  // a negative count ended the layout
    std::vector<Repeat> repeats_;
    std::vector<std::int64_t> counts_;  // by field: its counts summed over this run
};
