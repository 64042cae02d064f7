// The memory figures: the free share of machines larger than 32-bit sums can hold, held to
// 0..100, and the scripted figures.
#include "core/memory_status.h"

#include <gtest/gtest.h>

namespace {

// Typed as 64 bits because 8 GiB is already 2 to the power 33, past what a 32-bit sum holds.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

}  // namespace

TEST(MemoryStatus, FreePercentInSixtyFourBits) {
    struct Case {
        std::uint64_t available, total;
        std::int32_t percent;
    };
    // The share falls just short of the exact one: 6 of 8 GiB gives 74, not 75, and wholly free
    // memory gives 99. Larger ratios stop at 100, and a total of zero still gets an answer.
    const Case cases[] = {
        {6 * kGiB, 8 * kGiB, 74},      {1 * kGiB, 16 * kGiB, 6}, {0, 8 * kGiB, 0},
        {8 * kGiB, 8 * kGiB, 99},      {5000, 100, 100},         {1, 0, 1},
        {300 * kGiB, 100 * kGiB, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeMemoryPercent(c.available, c.total), c.percent) << c.available;
}

TEST(MemoryStatus, ScriptedFiguresAndTheSystemsSums) {
    ScriptMemoryFigures(6 * kGiB, 8 * kGiB);
    EXPECT_EQ(AvailableMemory(), 6 * kGiB);
    EXPECT_EQ(TotalMemory(), 8 * kGiB);
    // Scripted figures replace the system's until cleared, so this must come before the comparison
    // with the platform.
    ClearScriptedMemoryFigures();
    MemoryFigures figures;
    ASSERT_TRUE(PlatformMemoryFigures(&figures));
    EXPECT_EQ(AvailableMemory(), figures.availablePhysical + figures.availablePageFile);
    EXPECT_EQ(TotalMemory(), figures.totalPhysical + figures.totalPageFile);
    EXPECT_EQ(LowMemoryLevel(), 0);
}
