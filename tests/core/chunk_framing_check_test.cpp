#include "core/chunk_framing_check.h"

#include <gtest/gtest.h>

#include <string>

#include "core/four_char_code.h"
#include "stream_test_support.h"

namespace {

// Feeds the bytes in pieces of `piece` bytes; whether all of them passed.
bool Passes(const Bytes& bytes, std::size_t piece, std::int64_t limit = 1 << 20) {
    ChunkFramingCheck check({FourCC("ROOT"), FourCC("PRSM")}, limit);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        if (!check.Take(bytes.data() + at, static_cast<std::int64_t>(n))) return false;
    }
    return true;
}

Bytes Header(const std::string& tag, std::int64_t length) {
    return Join({Bytes(tag.begin(), tag.end()), Be32(length)});
}

}  // namespace

TEST(ChunkFramingCheck, FollowsContainersAndRefusesImpossibleHeaders) {
    const Bytes object = Chunk("PRSM", Join({Chunk("NAME", Bytes(3, 'a')), Chunk("PRSM", {})}));
    const Bytes world = Chunk("ROOT", Join({Chunk("COLR", Bytes(9, 0)), object, object}));
    const struct {
        const char* what;
        Bytes bytes;
        bool passes;
    } cases[] = {
        {"nothing", {}, true},
        {"chunks with pads, nested containers, empty ones and a leaf's zeros",
         Join({Chunk("CPRF", Bytes(5, 0)), world, Chunk("ROOT", {}), Chunk("LAYR", Bytes(8, 0))}),
         true},
        {"a leaf's data is not looked into", Chunk("SURF", Bytes(40, 0xFF)), true},
        {"zeros", Bytes(64, 0), false},
        {"a tag of control characters",
         Join({Header("CP\x01"
                      "F",
                      0)}),
         false},
        {"a negative length", Header("CPRF", 0x80000000), false},
        {"a chunk past the most the body may hold", Header("ROOT", (1 << 20) - 7), false},
        {"a chunk past its container's end",
         Chunk("ROOT", Join({Header("NAME", 4), Bytes(2, 'a')})), false},
        {"a header cut by its container's end",
         Chunk("ROOT", Join({Chunk("NAME", {}), Bytes(4, 'a')})), false},
        {"zeros inside the world", Chunk("ROOT", Bytes(16, 0)), false},
        {"zeros after the world", Join({world, Bytes(16, 0)}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole, and a byte at a time: where the pieces break changes nothing.
        EXPECT_EQ(Passes(c.bytes, 1 << 16), c.passes);
        EXPECT_EQ(Passes(c.bytes, 1), c.passes);
    }
}

// Outside any container each known tag's chunks hold together at most its bound; inside one each
// chunk of a known tag holds at most its tag's bound; the chunks of unknown tags, at any depth,
// hold at most the allowance all told.  Only a known chunk that is no container counts as known.
TEST(ChunkFramingCheck, BoundsTheChunksByTagAtEveryDepth) {
    const Bytes known = Chunk("KPRF", Bytes(24, 0));
    const Bytes colours = Chunk("COLR", Bytes(16, 0));
    const struct {
        const char* what;
        Bytes bytes;
        bool passes;
        bool sawKnown;
    } cases[] = {
        {"a known chunk within its bound", known, true, true},
        {"two known chunks past their bound together", Join({known, known}), false, true},
        {"a header claiming more than its tag holds", Header("KPRF", 100000), false, true},
        {"unknown chunks within the allowance",
         Join({Chunk("ABCD", Bytes(30, 1)), Chunk("WXYZ", {})}), true, false},
        {"unknown chunks past the allowance together",
         Join({Chunk("ABCD", Bytes(30, 1)), Chunk("WXYZ", Bytes(40, 1))}), false, false},
        {"one header claiming the rest", Header("ABCD", 500000), false, false},
        {"inner known chunks each within their bound",
         Chunk("ROOT", Join({colours, Chunk("PRSM", colours)})), true, true},
        {"an inner known chunk past its bound", Chunk("ROOT", Chunk("COLR", Bytes(40, 0))), false,
         true},
        {"a container holding nothing known", Chunk("ROOT", Chunk("PRSM", Chunk("ABCD", {}))), true,
         false},
        {"a top-level tag is unknown inside a container", Chunk("ROOT", known), true, false},
        {"unknown chunks past the allowance across depths",
         Join({Chunk("ABCD", Bytes(30, 1)),
               Chunk("ROOT", Chunk("PRSM", Chunk("WXYZ", Bytes(40, 1))))}),
         false, false},
        {"one inner header claiming the rest",
         Join({Header("ROOT", 500016), Header("PRSM", 500008), Header("ABCD", 500000)}), false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkFramingCheck check({FourCC("ROOT"), FourCC("PRSM")}, 1 << 20);
        check.SetBounds({{FourCC("KPRF"), 40}}, {{FourCC("COLR"), 16}}, 64);
        EXPECT_EQ(check.Take(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size())), c.passes);
        EXPECT_EQ(check.SawKnownChunk(), c.sawKnown);
    }
}
