#include "walk/walk_contact_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/result.h"

namespace {

// A contact told apart by its point's first coordinate.
WalkContact Numbered(std::int32_t n) {
    WalkContact contact;
    contact.point[0] = static_cast<std::int16_t>(n);
    contact.normal[2] = 256;
    return contact;
}

std::vector<std::int32_t> Numbers(const WalkContactList& list) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        numbers.push_back(list.ElementAt(i)->point[0]);
    return numbers;
}

}  // namespace

TEST(WalkContactList, KeepsOrderAcrossBlocksThroughDeletesAndClears) {
    // 600 contacts fill two blocks and part of a third; deletes at the start, on both sides of
    // a block's edge and at the end move the later contacts down in order.
    WalkContactList list;
    std::vector<std::int32_t> expected;
    for (std::int32_t n = 0; n < 600; ++n) {
        ASSERT_EQ(list.Append(Numbered(n)), 0);
        expected.push_back(n);
    }
    for (const std::int32_t at : {0, 255, 255, 300, 595}) {
        list.Delete(at);
        expected.erase(expected.begin() + at);
    }
    list.Delete(-1);
    list.Delete(list.Count());
    EXPECT_EQ(Numbers(list), expected);
    EXPECT_EQ(list.ElementAt(list.Count()), nullptr);
    EXPECT_EQ(list.ElementAt(-1), nullptr);
    EXPECT_EQ(list.ElementAt(0)->normal[2], 256);
    // Cleared, it fills again from the start in the blocks it kept.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ElementAt(0), nullptr);
    for (std::int32_t n = 0; n < 300; ++n)
        ASSERT_EQ(list.Append(Numbered(1000 + n)), 0);
    EXPECT_EQ(list.ElementAt(299)->point[0], 1299);
}

TEST(WalkContactList, AFailedBlockLeavesTheListAsItWas) {
    // The first block full at its start size, then the first block full at the block size.
    for (const std::int32_t full : {4, 256}) {
        WalkContactList list;
        for (std::int32_t n = 0; n < full; ++n)
            ASSERT_EQ(list.Append(Numbered(n)), 0);
        SetAllocationFailureAfter(0);  // the next block cannot be had
        EXPECT_EQ(list.Append(Numbered(full)), kResultNoMemory) << full;
        SetAllocationFailureAfter(-1);
        EXPECT_EQ(list.Count(), full);
        EXPECT_EQ(list.ElementAt(full - 1)->point[0], full - 1);
        EXPECT_EQ(list.Append(Numbered(full)), 0);
        EXPECT_EQ(list.ElementAt(full)->point[0], full);
    }
}
