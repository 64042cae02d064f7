// CompareByDepthKey and the depth-ordered pointer list: whole steps of 64, the lopsided answer
// for close keys, and keys from both ends of the 32-bit range.
#include "walk/depth_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

TEST(DepthKeyTest, KeysCompareInStepsOf64WithoutOverflow) {
    struct Case {
        std::int32_t a, b, order;
    };
    const Case cases[] = {
        {0, 63, 0},   // b not smaller and less than 64 away: equal
        {63, 0, -1},  // the same pair the other way round: a still counts as farther
        {0, 64, 1},
        {64, 0, -1},
        {0, 128, 2},
        {-65, 0, 1},
        {0, -65, -2},
        {500, 500, 0},
        // (2^32 - 1) >> 6 and its negative: no wrap through the 32-bit difference.
        {kLowest, kHighest, 67108863},
        {kHighest, kLowest, -67108864},
        {kHighest - 63, kHighest, 0},
        {kLowest, kLowest + 63, 0},
        {kLowest + 63, kLowest, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareByDepthKey(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

// A list of pointers to plain keys.
class KeyList : public K_DepthKeyList {
protected:
    std::int32_t KeyOf(const void* record) const override {
        return *static_cast<const std::int32_t*>(record);
    }
};

TEST(DepthKeyTest, TheListSortsFarthestFirstAcrossTheWholeRange) {
    std::int32_t keys[] = {0, kHighest, -1000, kLowest, 1000, kHighest - 5000};
    auto* list = new (std::nothrow) KeyList;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Init(0, kPointerSize, 4), kArrayOk);
    for (std::int32_t& key : keys)
        list->AppendPointer(&key);
    list->Sort();
    std::vector<std::int32_t> sorted;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        sorted.push_back(*static_cast<const std::int32_t*>(list->PointerAt(i)));
    EXPECT_EQ(sorted,
              (std::vector<std::int32_t>{kHighest, kHighest - 5000, 1000, 0, -1000, kLowest}));
    list->Destroy();
}

}  // namespace
