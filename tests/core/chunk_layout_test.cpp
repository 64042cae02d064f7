#include "core/chunk_layout.h"

#include <gtest/gtest.h>

#include "stream_test_support.h"

namespace {

// Walks `bytes` as one chunk's data, a byte at a time; whether all of it passed.
bool Passes(const ChunkLayout& layout, const Bytes& bytes) {
    ChunkLayoutWalk walk;
    bool passes = walk.Begin(&layout, static_cast<std::int64_t>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size() && passes; ++at)
        passes = walk.Take(bytes.data() + at, 1);
    return passes;
}

}  // namespace

// An attachment list (a 16-bit counted name, then a 32-bit count of a tag and two 32-bit counted
// blocks), which the chunk may hold twice: the data passes while its counts need it.
TEST(ChunkLayout, BoundsAChunkByItsCounts) {
    const ChunkLayout lists =
        ChunkLayout().Counted(2, 1).Each(4, 3).Fixed(4).Counted(4, 1).Counted(4, 1).Runs(2);
    const Bytes empty = Join({Be16(0), Be32(0)});
    const Bytes two = Join({Be16(2), Bytes(2, 'n'), Be32(2), Bytes(4, 't'), Be32(1), Bytes(1, 'k'),
                            Be32(0), Bytes(4, 't'), Be32(0), Be32(3), Bytes(3, 'v')});
    const struct {
        const char* what;
        Bytes bytes;
        bool passes;
    } cases[] = {
        {"nothing", {}, true},
        {"an empty list", empty, true},
        {"a list of two", two, true},
        {"two lists", Join({two, empty}), true},
        {"three lists", Join({empty, empty, empty}), false},
        {"a list cut short", Bytes(two.begin(), two.end() - 2), true},
        {"bytes past a list's last count", Join({two, empty, Bytes(1, 0)}), false},
        {"zeros claiming the rest", Bytes(100, 0), false},
        {"a negative count ends the layout", Join({Be16(-1), Bytes(1, 0)}), false},
        {"a negative count at the end", Be16(-1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Passes(lists, c.bytes), c.passes);
    }
}

// A mesh (vertices, then each polygon's indices) whose polygons name at most twice as many corners
// as it has vertices, all polygons together.
TEST(ChunkLayout, BoundsTheSumOfACountByAnEarlierOne) {
    const ChunkLayout mesh =
        ChunkLayout().Counted(2, 12).Each(2, 1).Counted(2, 2).SummedAtMost(2, 0);
    const auto polygon = [](std::int32_t corners) {
        return Join({Be16(corners), Bytes(static_cast<std::size_t>(corners) * 2, 0)});
    };
    const Bytes twoVertices = Join({Be16(2), Bytes(24, 1)});
    const struct {
        const char* what;
        Bytes bytes;
        bool passes;
    } cases[] = {
        {"as many corners as it may have", Join({twoVertices, Be16(2), polygon(3), polygon(1)}),
         true},
        {"one more, across the polygons", Join({twoVertices, Be16(2), polygon(3), polygon(2)}),
         false},
        {"one polygon claiming the rest", Join({twoVertices, Be16(1), Be16(30000)}), false},
        {"no vertices and empty polygons", Join({Be16(0), Be16(2), polygon(0), polygon(0)}), true},
        {"no vertices and a corner", Join({Be16(0), Be16(1), polygon(1)}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Passes(mesh, c.bytes), c.passes);
    }
}
