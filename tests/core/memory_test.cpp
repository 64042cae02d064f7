#include "core/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool AllBytesAre(const std::uint8_t* bytes, std::size_t count, std::uint8_t value) {
    for (std::size_t k = 0; k < count; ++k)
        if (bytes[k] != value) return false;
    return true;
}

TEST(MemoryTest, TheWindowsBuildsAllocateFromMimalloc) {
#ifdef _WIN32
    EXPECT_STREQ(AllocatorName(), "mimalloc");
#else
    EXPECT_STREQ(AllocatorName(), "system");
#endif
}

// Blocks grow and shrink many times over, keeping their bytes and zero-filling what they gain,
// and every block is released by the allocator that made it.
TEST(MemoryTest, BlocksKeepTheirBytesThroughResizesAndReleasesInALongLoop) {
    std::vector<std::pair<std::uint8_t*, std::size_t>> live;
    for (int round = 0; round < 20000; ++round) {
        const std::size_t first = 16 + round % 200;
        auto* block = static_cast<std::uint8_t*>(AllocateZeroed(first));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(AllBytesAre(block, first, 0));
        const auto mark = static_cast<std::uint8_t>(round);
        std::memset(block, mark, first);

        const std::size_t grown = first * 3 + round % 7;
        block = static_cast<std::uint8_t*>(ResizeBlock(block, first, grown));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(AllBytesAre(block, first, mark)) << "round " << round;
        ASSERT_TRUE(AllBytesAre(block + first, grown - first, 0)) << "round " << round;

        const std::size_t shrunk = first / 2;
        block = static_cast<std::uint8_t*>(ResizeBlock(block, grown, shrunk));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(AllBytesAre(block, shrunk, mark)) << "round " << round;

        // Keep some blocks alive for a while so that releases come in a mixed order.
        live.emplace_back(block, shrunk);
        if (round % 3 == 0) {
            const std::size_t victim = static_cast<std::size_t>(round) % live.size();
            FreeBlock(live[victim].first);
            live[victim] = live.back();
            live.pop_back();
        }
    }
    for (auto& [block, bytes] : live) {
        EXPECT_NE(bytes, 0u);
        FreeBlock(block);
    }
}

TEST(MemoryTest, AFailedResizeLeavesTheBlockWithItsOwner) {
    auto* block = static_cast<std::uint8_t*>(AllocateZeroed(8));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 8);
    SetAllocationFailureAfter(0);
    EXPECT_EQ(ResizeBlock(block, 8, 4096), nullptr);
    SetAllocationFailureAfter(-1);
    EXPECT_TRUE(AllBytesAre(block, 8, 0x5A));
    // A null block is allocated afresh, zero-filled.
    auto* fresh = static_cast<std::uint8_t*>(ResizeBlock(nullptr, 0, 32));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(AllBytesAre(fresh, 32, 0));
    FreeBlock(fresh);
    FreeBlock(block);
}

// Every form of the global operator new and delete meets its partner, aligned ones included;
// in the Windows builds these are the allocator's.
TEST(MemoryTest, EveryFormOfNewAndDeletePairsUp) {
    struct alignas(64) Wide {
        std::uint8_t bytes[64];
    };
    for (int round = 0; round < 1000; ++round) {
        auto wide = std::make_unique<Wide>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
        auto wides = std::make_unique<Wide[]>(3);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wides.get()) % 64, 0u);
        Wide* quiet = new (std::nothrow) Wide;
        ASSERT_NE(quiet, nullptr);
        delete quiet;
        int* numbers = new (std::nothrow) int[17];
        ASSERT_NE(numbers, nullptr);
        delete[] numbers;
        std::string text(100 + round % 50, 'x');
        text += text;
        EXPECT_EQ(text.size() % 2, 0u);
    }
}

#ifdef _WIN32
// The Windows builds' own operator new keeps the C++ rule (the sanitizers' one reports instead).
TEST(MemoryTest, AnImpossibleNewThrowsAndANothrowOneAnswersNull) {
    const std::size_t huge = SIZE_MAX / 2;
    // Held in a volatile so that the optimiser cannot drop the unused allocation.
    EXPECT_THROW(
        {
            void* volatile block = ::operator new(huge);
            ::operator delete(block);
        },
        std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
}
#endif

}  // namespace
