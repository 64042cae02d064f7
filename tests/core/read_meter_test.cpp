#include "core/read_meter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/memory.h"

namespace {

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

}  // namespace

// A meter started inside another counts its own stretch against its own bound; the outer one
// counts every block of both stretches, keeps the inner stretch's peak in its own, and holds its
// bound on once the inner one stops.
TEST(ReadMeter, MetersOneInsideAnotherEachKeepTheirOwnFiguresAndBounds) {
    ReadMeter outer(8 * kMegabyte);
    outer.Start();
    void* kept = AllocateZeroed(2 * kMegabyte);
    ASSERT_NE(kept, nullptr);
    {
        ReadMeter inner(kMegabyte);
        inner.Start();
        void* passing = AllocateZeroed(kMegabyte / 2);
        ASSERT_NE(passing, nullptr);
        FreeBlock(passing);
        EXPECT_LT(inner.HeldBytes(), kMegabyte / 4);
        // Past the inner bound, well within the outer one: refused, and only the inner is passed.
        EXPECT_EQ(AllocateZeroed(2 * kMegabyte), nullptr);
        EXPECT_TRUE(inner.IsPassed());
        EXPECT_FALSE(outer.IsPassed());
        EXPECT_GT(inner.RefusedAtBytes(), kMegabyte);
        EXPECT_GE(inner.PeakBytes(), kMegabyte / 2);
        EXPECT_LT(inner.PeakBytes(), kMegabyte);
        EXPECT_GE(outer.PeakBytes(), 2 * kMegabyte + kMegabyte / 2);
        inner.Stop();
        EXPECT_GE(inner.PeakBytes(), kMegabyte / 2);
    }
    EXPECT_GE(outer.PeakBytes(), 2 * kMegabyte + kMegabyte / 2);
    void* more = AllocateZeroed(4 * kMegabyte);
    EXPECT_NE(more, nullptr);
    EXPECT_FALSE(outer.IsPassed());
    EXPECT_EQ(AllocateZeroed(4 * kMegabyte), nullptr);
    EXPECT_TRUE(outer.IsPassed());
    EXPECT_GT(outer.RefusedAtBytes(), 8 * kMegabyte);
    FreeBlock(more);
    FreeBlock(kept);
    EXPECT_LT(outer.HeldBytes(), kMegabyte / 4);
    outer.Stop();
    // Stopped, it counts nothing more.
    const std::int64_t held = outer.HeldBytes();
    void* after = AllocateZeroed(kMegabyte);
    EXPECT_EQ(outer.HeldBytes(), held);
    FreeBlock(after);
}
