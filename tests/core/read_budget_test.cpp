#include "core/read_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "core/memory.h"
#include "core/stream.h"

// Each share holds exactly its limit; the first count past it is refused and spends the whole
// budget, so that every other share is refused from then on.  The budget names the share passed
// first, and its limit.
TEST(ReadBudget, EachShareHoldsItsLimitAndTheFirstCountPastItSpendsTheBudget) {
    ReadLimits limits;
    limits.inflatedBytes = 100;
    limits.blockBytes = 10;
    limits.objects = 3;
    limits.costBytes = 1000;
    limits.partDepth = 2;
    const struct {
        const char* what;
        std::function<bool(ReadBudget&)> take;
        std::int32_t held;  // how many takes hold before one is refused
        ReadShare share;
        std::int64_t most;
    } cases[] = {
        {"inflated bytes, 25 at a time", [](ReadBudget& b) { return b.TakeInflatedBytes(25); }, 4,
         ReadShare::kInflated, 100},
        {"block bytes, 5 at a time", [](ReadBudget& b) { return b.TakeBlockBytes(5); }, 2,
         ReadShare::kBlocks, 10},
        {"objects", [](ReadBudget& b) { return b.TakeObject(); }, 3, ReadShare::kObjects, 3},
        {"cost, 300 bytes at a time", [](ReadBudget& b) { return b.TakeCost(300); }, 3,
         ReadShare::kCost, 1000},
        {"parts one inside another", [](ReadBudget& b) { return b.EnterPart(); }, 2,
         ReadShare::kPartDepth, 2},
        // A count near the largest number cannot wrap round to a small one.
        {"bytes by the largest count", [](ReadBudget& b) { return b.TakeInflatedBytes(INT64_MAX); },
         0, ReadShare::kInflated, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadBudget budget(limits);
        for (std::int32_t k = 0; k < c.held; ++k)
            EXPECT_TRUE(c.take(budget));
        EXPECT_FALSE(budget.IsSpent());
        EXPECT_EQ(budget.PassedShare(), ReadShare::kNone);
        EXPECT_FALSE(c.take(budget));
        EXPECT_TRUE(budget.IsSpent());
        EXPECT_FALSE(budget.TakeInflatedBytes(0));
        EXPECT_FALSE(budget.TakeObject());
        EXPECT_EQ(budget.PassedShare(), c.share);
        EXPECT_EQ(budget.MostOf(c.share), c.most);
    }
}

// Parts one after another each leave the depth they took; only nesting counts.
TEST(ReadBudget, PartsOneAfterAnotherDoNotNest) {
    ReadLimits limits;
    limits.partDepth = 1;
    ReadBudget budget(limits);
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(budget.EnterPart());
        budget.LeavePart();
    }
    EXPECT_TRUE(budget.EnterPart());
    EXPECT_FALSE(budget.EnterPart());
}

// A scope gives a stream its budget for the read and takes it away after; a read inside a read
// keeps the outer budget.
TEST(ReadBudget, AScopeGivesTheStreamItsBudgetOnlyForTheRead) {
    K_Stream* stream = NewMemoryStream(kStreamReading);
    ReadBudget outer{ReadLimits{}};
    ReadBudget inner{ReadLimits{}};
    {
        const ReadBudgetScope outerScope(stream, &outer);
        EXPECT_EQ(stream->Budget(), &outer);
        {
            const ReadBudgetScope innerScope(stream, &inner);
            EXPECT_EQ(innerScope.Budget(), &outer);
        }
        EXPECT_EQ(stream->Budget(), &outer);
    }
    EXPECT_EQ(stream->Budget(), nullptr);
    stream->Destroy();
}

// What a read holds is counted where memory is taken, whoever takes it: the memory routines'
// blocks and their resizes, operator new's blocks (a container's storage), less what is freed.
// A block of the memory routines that would pass the bound is refused before it is taken (null,
// the out-of-memory path), while operator new, whose callers do not expect it to fail, is
// counted past the bound and spends the budget.  The figures stay with the budget after the
// read; the thread's last refusal names them.
TEST(ReadBudget, AScopeMetersEveryBlockTheReadTakesAndRefusesThoseAStreamOfMemoryPasses) {
    constexpr std::int64_t kMost = std::int64_t{4} << 20;
    ReadLimits limits;
    limits.memoryBytes = kMost;
    ReadBudget budget(limits);
    K_Stream* stream = NewMemoryStream(kStreamReading);
    void* kept = AllocateZeroed(1 << 20);  // taken before the read: its release counts back
    {
        const ReadBudgetScope scope(stream, &budget);
        void* block = AllocateZeroed(1 << 20);
        ASSERT_NE(block, nullptr);
        EXPECT_GE(budget.MemoryPeakBytes(), 1 << 20);
        block = ResizeBlock(block, 1 << 20, 2 << 20);
        ASSERT_NE(block, nullptr);
        EXPECT_GE(budget.MemoryPeakBytes(), 2 << 20);
        {
            std::vector<std::uint8_t> container(std::size_t{1} << 20);
            EXPECT_GE(budget.MemoryPeakBytes(), 3 << 20);
        }
        FreeBlock(kept);
        kept = nullptr;
        // 2 MB held less the 1 MB freed: another 2.5 MB fits.
        void* fits = AllocateZeroed(5 << 19);
        EXPECT_NE(fits, nullptr);
        FreeBlock(fits);
        EXPECT_FALSE(budget.IsSpent());
        EXPECT_EQ(AllocateZeroed(std::size_t{1} << 30), nullptr);
        EXPECT_TRUE(budget.IsSpent());
        EXPECT_TRUE(budget.IsPastMemory());
        EXPECT_LT(budget.MemoryPeakBytes(), kMost);
        EXPECT_FALSE(budget.TakeObject());
        FreeBlock(block);
    }
    EXPECT_EQ(stream->Budget(), nullptr);
    EXPECT_TRUE(budget.IsSpent());
    EXPECT_GT(budget.MemoryRefusedAtBytes(), std::int64_t{1} << 30);
    EXPECT_EQ(LastMemoryRefusal().mostBytes, kMost);
    EXPECT_EQ(LastMemoryRefusal().refusedAtBytes, budget.MemoryRefusedAtBytes());
    EXPECT_EQ(LastShareRefusal().share, ReadShare::kMemory);
    EXPECT_EQ(LastShareRefusal().most, kMost);
    char text[256];
    PastBoundText("big.mzw", text, sizeof text);
    EXPECT_STREQ(text,
                 "\"big.mzw\" is past the bound of one document: reading it takes more than the 4 "
                 "MB of memory one document may take.");

    // Operator new passes the bound rather than fail; the budget is spent.
    ReadBudget second(limits);
    {
        const ReadBudgetScope scope(stream, &second);
        std::vector<std::uint8_t> container(std::size_t{8} << 20);
        EXPECT_EQ(container.size(), std::size_t{8} << 20);
        EXPECT_TRUE(second.IsSpent());
        EXPECT_FALSE(second.TakeCost(1));
    }
    // A read charged from counts asks the meter first: a cost past the bound stops the read with
    // nothing taken.
    ReadBudget third(limits);
    {
        const ReadBudgetScope scope(stream, &third);
        EXPECT_TRUE(third.TakeCost(kMost / 2));
        EXPECT_FALSE(third.TakeCost(kMost * 2));
        EXPECT_TRUE(third.IsPastMemory());
        EXPECT_LT(third.MemoryPeakBytes(), kMost / 2);
    }
    stream->Destroy();
}

// The meter counts the thread that reads: another thread's blocks meanwhile are its own, and a
// budget without a memory share is not metered.
TEST(ReadBudget, TheMeterCountsOnlyTheReadingThread) {
    ReadLimits limits;
    limits.memoryBytes = std::int64_t{1} << 20;
    ReadBudget budget(limits);
    K_Stream* stream = NewMemoryStream(kStreamReading);
    {
        const ReadBudgetScope scope(stream, &budget);
        std::thread other([] {
            void* block = AllocateZeroed(std::size_t{8} << 20);
            EXPECT_NE(block, nullptr);
            FreeBlock(block);
        });
        other.join();
        EXPECT_FALSE(budget.IsSpent());
    }
    ReadBudget unmetered{ReadLimits{}};
    {
        const ReadBudgetScope scope(stream, &unmetered);
        void* block = AllocateZeroed(std::size_t{8} << 20);
        EXPECT_NE(block, nullptr);
        FreeBlock(block);
        EXPECT_FALSE(unmetered.IsSpent());
        EXPECT_EQ(unmetered.MemoryPeakBytes(), 0);
    }
    stream->Destroy();
}
