#include "core/chunk_framing_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

namespace {

// The rules: outside any container KPRF and one world; in the world its colours, its name (a
// pooled block) and objects; in an object the same, its mesh (bounded by its counts) and surfaces,
// whose colours follow a 16-bit index.
std::vector<ChunkContainerRule> TestRules() {
    static const ChunkLayout mesh = ChunkLayout().Counted(2, 12).Each(2, 1).Counted(2, 2);
    const ChunkTagBound colours{FourCC("COLR"), 16, nullptr};
    const ChunkTagBound name{FourCC("NAME"), 16, nullptr, ChunkPool::kBlocks};
    const ChunkTagBound objects{FourCC("PRSM"), 1000, nullptr};
    return {{0, 0, {{FourCC("KPRF"), 40, nullptr}}, {{FourCC("ROOT"), 1, nullptr}}},
            {FourCC("ROOT"), 0, {colours, name}, {objects}},
            {FourCC("PRSM"),
             0,
             {colours, name, {FourCC("MESH"), 1 << 20, &mesh}},
             {objects, {FourCC("SURF"), 1000, nullptr}}},
            {FourCC("SURF"), 2, {colours}, {}}};
}

// A mesh of one vertex and one polygon naming it three times.
Bytes MeshData() {
    return Join({Be16(1), Bytes(12, 7), Be16(1), Be16(3), Bytes(6, 0)});
}

}  // namespace

// Outside any container each known tag's chunks hold together at most its bound; inside one the
// chunks of each tag its reader takes hold together at most that tag's bound, a chunk with a
// layout no more than its counts need, and a container at most so many containers of a tag; the
// chunks of tags not taken where they stand, at any depth, hold at most the allowance all told,
// and the pooled chunks, wherever they stand, at most the pool.  Only a taken chunk that is no
// container counts as known.
TEST(ChunkFramingCheck, BoundsTheChunksByWhatTheirReaderTakes) {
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
        {"one tag's chunks in one container past its bound together",
         Chunk("ROOT", Join({Chunk("COLR", Bytes(10, 0)), Chunk("COLR", Bytes(10, 0))})), false,
         true},
        {"a second world", Join({Chunk("ROOT", {}), Chunk("ROOT", {})}), false, false},
        {"a container holding nothing known", Chunk("ROOT", Chunk("PRSM", Chunk("ABCD", {}))), true,
         false},
        {"a top-level tag is unknown inside a container", Chunk("ROOT", known), true, false},
        {"a tag the container's reader does not take", Chunk("ROOT", Chunk("MESH", MeshData())),
         true, false},
        {"a shape as long as its counts", Chunk("ROOT", Chunk("PRSM", Chunk("MESH", MeshData()))),
         true, true},
        {"a shape longer than its counts",
         Chunk("ROOT", Chunk("PRSM", Chunk("MESH", Join({MeshData(), Bytes(2, 0)})))), false, true},
        {"a shape's header claiming the rest",
         Join(
             {Header("ROOT", 500024), Header("PRSM", 500016), Header("MESH", 500008), Bytes(4, 0)}),
         false, true},
        {"a surface's chunks after its index",
         Chunk("ROOT", Chunk("PRSM", Chunk("SURF", Join({Be16(5), colours})))), true, true},
        {"zeros in a surface", Chunk("ROOT", Chunk("PRSM", Chunk("SURF", Bytes(40, 0)))), false,
         false},
        {"unknown chunks past the allowance across depths",
         Join({Chunk("ABCD", Bytes(30, 1)),
               Chunk("ROOT", Chunk("PRSM", Chunk("WXYZ", Bytes(40, 1))))}),
         false, false},
        {"pooled chunks in several containers within the pool together",
         Chunk("ROOT",
               Join({Chunk("NAME", Bytes(10, 'a')), Chunk("PRSM", Chunk("NAME", Bytes(10, 'a')))})),
         true, true},
        {"pooled chunks in several containers past the pool together",
         Chunk("ROOT",
               Join({Chunk("NAME", Bytes(10, 'a')), Chunk("PRSM", Chunk("NAME", Bytes(12, 'a')))})),
         false, true},
        {"one inner header claiming the rest",
         Join({Header("ROOT", 500016), Header("PRSM", 500008), Header("ABCD", 500000)}), false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole, and a byte at a time.
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}}) {
            ChunkFramingCheck check({}, 1 << 20);
            check.SetRules(TestRules(), 64);
            check.SetPool(20);
            bool passes = true;
            for (std::size_t at = 0; at < c.bytes.size() && passes; at += piece)
                passes =
                    check.Take(c.bytes.data() + at,
                               static_cast<std::int64_t>(std::min(piece, c.bytes.size() - at)));
            EXPECT_EQ(passes, c.passes);
            EXPECT_EQ(check.SawKnownChunk(), c.sawKnown);
        }
    }
}

// The checks of one read (one for each compressed part) draw their pooled chunks from the
// read's one budget: two bodies each within the pool are refused together, and the refusal
// spends the budget.
TEST(ChunkFramingCheck, TheChecksOfOneReadShareItsPool) {
    const Bytes body = Chunk("ROOT", Chunk("PRSM", Chunk("NAME", Bytes(12, 'a'))));
    ReadLimits limits;
    limits.blockBytes = 20;
    ReadBudget budget(limits);
    std::vector<bool> passed;
    for (int part = 0; part < 2; ++part) {
        ChunkFramingCheck check({}, 1 << 20);
        check.SetRules(TestRules(), 64);
        check.SetPool(&budget);
        passed.push_back(check.Take(body.data(), static_cast<std::int64_t>(body.size())));
    }
    EXPECT_EQ(passed, (std::vector<bool>{true, false}));
    EXPECT_TRUE(budget.IsSpent());
}
