/*
 * Exercises K_Array, a growable block of equal-sized elements, and K_CycleList, a list of object
 * pointers with a current position that wraps. Most tests build an array through MakeArray, change
 * it, and compare its whole content through Ints. Along the way they pin down the growth rule, the
 * result codes, and what a refused call leaves behind. Two kinds of state make calls fail on
 * purpose: an array's own lock, and a process-wide allocation limit that AllocationFailure sets
 * and lifts again.
 */
#include "core/array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "core/memory.h"

namespace {

// Arrays made with new are ended by Destroy, with no delete after it, so unique_ptr needs this in
// place of its default deleter.
struct ArrayDeleter {
    void operator()(K_Array* array) const { array->Destroy(); }
};
using ArrayPtr = std::unique_ptr<K_Array, ArrayDeleter>;

// Takes the element count, the element size in bytes and the growth step. The result of Init is
// not checked, so call this outside the scope of an AllocationFailure.
ArrayPtr MakeArray(std::int32_t count, std::int32_t size, std::int32_t step) {
    auto* array = new K_Array;
    array->Init(count, size, step);
    return ArrayPtr(array);
}

// Only for arrays of 4-byte elements: Get copies a whole element into each 32-bit slot, and a
// larger one would run past it.
std::vector<std::int32_t> Ints(const K_Array& array) {
    std::vector<std::int32_t> values(array.Count());
    for (std::int32_t i = 0; i < array.Count(); ++i)
        array.Get(i, &values[i]);
    return values;
}

// Orders 32-bit integers ascending.
class IntArray : public K_Array {
public:
    // The values are compared rather than subtracted, because a difference such as INT_MIN - 1
    // would overflow.
    std::int32_t Compare(const void* a, const void* b) override {
        std::int32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x > y ? 1 : (x < y ? -1 : 0);
    }
};

// Lets `successes` allocations through and fails the ones after them, so 0 fails the very next.
// The setting is global; the destructor lifts it with -1 even when a failed ASSERT leaves the
// scope early.
class AllocationFailure {
public:
    explicit AllocationFailure(std::int32_t successes) { SetAllocationFailureAfter(successes); }
    ~AllocationFailure() { SetAllocationFailureAfter(-1); }
};

}  // namespace

// Five elements in steps of four need two steps, so 8. An empty array still gets one step, and a
// step of 0 gives room for one element. The elements are 3 bytes long, so a byte count cannot pass
// for an element count.
TEST(Array, InitRoundsCapacityToWholeGrowthSteps) {
    struct Case {
        std::int32_t count, step, capacity;
    };
    for (const Case c :
         {Case{0, 0, 1}, Case{0, 4, 4}, Case{5, 4, 8}, Case{8, 4, 8}, Case{1, 4096, 4096}}) {
        auto array = MakeArray(c.count, 3, c.step);
        EXPECT_EQ(array->Capacity(), c.capacity) << c.count << "/" << c.step;
        EXPECT_EQ(array->Count(), c.count);
        EXPECT_EQ(array->UsedBytes(), c.count * 3);
        for (std::int32_t i = 0; i < c.count * 3; ++i) {
            EXPECT_EQ(static_cast<std::uint8_t*>(array->Data())[i], 0);
        }
    }
}

// Append answers with the new element's index, here 8. Half of the block is 4, the same as the
// step, so the growth is 8 + 4 = 12.
TEST(Array, AppendToAFullArrayGrowsByExactlyOneStep) {
    auto array = MakeArray(8, 4, 4);
    const std::int32_t value = 77;
    EXPECT_EQ(array->Append(&value), 8);
    EXPECT_EQ(array->Capacity(), 12);
    EXPECT_EQ(array->Count(), 9);
    EXPECT_EQ(Ints(*array)[8], 77);
}

// Each growth adds the larger of one step and half the capacity, rounded up to whole steps. With
// step 4 that gives 4, 8, 12, and then 12 + 6 = 18 rounded up to 20.
TEST(Array, LongRunsOfAppendsGrowByHalfTheBlockInWholeSteps) {
    for (const std::int32_t step : {1, 4, 64}) {
        auto array = MakeArray(0, 4, step);
        std::vector<std::int32_t> capacities{array->Capacity()};
        for (std::int32_t i = 0; i < 100000; ++i) {
            ASSERT_EQ(array->Append(&i), i);
            if (array->Capacity() == capacities.back()) continue;
            const std::int32_t before = capacities.back();
            capacities.push_back(array->Capacity());
            EXPECT_EQ(array->Capacity() % step, 0) << step;
            // Never less than one step; a block of two steps or more grows by about half.
            EXPECT_GE(array->Capacity(), before + std::max(step, before / 2)) << step;
            EXPECT_LT(array->Capacity(), before + std::max(step, before / 2) + step) << step;
        }
        EXPECT_EQ(capacities[1], 2 * step);  // small arrays still grow one step at a time
        // At step 1, growing by one element at a time would take nearly 100,000 new blocks; fewer
        // than 40 shows that growth keeps pace with the size.
        EXPECT_LT(capacities.size(), 40u) << step;
        EXPECT_EQ(Ints(*array)[99999], 99999);
    }
    // A count set past the capacity gets at least that, in whole steps.
    auto array = MakeArray(0, 4, 4);
    // Growing by half would not reach 1001 from 4, so the requested count decides: 251 steps of 4
    // make 1004.
    ASSERT_EQ(array->SetCount(1001), 0);
    EXPECT_EQ(array->Capacity(), 1004);
}

// Lowering the count to 3 touches neither the block nor its bytes, so raising it to 10 again
// brings back the old values 3 to 9 instead of zeros.
TEST(Array, SetCountGrowsToWholeStepsAndNeverShrinksTheBlock) {
    auto array = MakeArray(0, 4, 4);
    ASSERT_EQ(array->SetCount(10), 0);
    EXPECT_EQ(array->Capacity(), 12);
    for (std::int32_t i = 0; i < 10; ++i)
        array->Set(i, &i);
    ASSERT_EQ(array->SetCount(3), 0);
    EXPECT_EQ(array->Capacity(), 12);
    ASSERT_EQ(array->SetCount(10), 0);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Array, InsertAndDeleteKeepOrderAndCheckIndices) {
    auto array = MakeArray(0, 4, 2);
    for (std::int32_t v : {10, 20, 30})
        array->Append(&v);
    const std::int32_t v = 15;
    EXPECT_EQ(array->Insert(1, &v), 0);
    EXPECT_EQ(array->Insert(array->Count(), &v), 0);  // index == count appends
    EXPECT_EQ(array->Insert(array->Count() + 1, &v), kArrayBadIndex);
    EXPECT_EQ(array->Insert(-1, &v), kArrayBadIndex);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{10, 15, 20, 30, 15}));

    EXPECT_EQ(array->Delete(4), 0);
    // The deleted last element's bytes stay in the block beyond the count.
    std::int32_t beyond;
    // Offset 16 is index 4 at 4 bytes an element, the place just freed by the deletion and still
    // within the block.
    std::memcpy(&beyond, static_cast<std::uint8_t*>(array->Data()) + 16, 4);
    EXPECT_EQ(beyond, 15);
    // Index 4 now equals the count. Insert accepts that index as an append, but for Delete there
    // is no element there.
    EXPECT_EQ(array->Delete(4), kArrayBadIndex);
    EXPECT_EQ(array->Delete(0), 0);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{15, 20, 30}));
    // Both ends of the range are included: 0 to 1 removes 15 and 20.
    EXPECT_EQ(array->DeleteRange(0, 1), 0);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{30}));
}

// The block has room for 4 and holds 3, so one append fits under the lock and the next would need
// a new block. Changes inside the block stay allowed, and the deletion is why the append after
// Unlock answers 3 again.
TEST(Array, ALockedArrayRefusesEverythingThatReplacesItsBlock) {
    auto array = MakeArray(3, 4, 4);
    array->Lock();
    EXPECT_EQ(array->SetCount(1), kArrayLocked);  // even when shrinking
    const std::int32_t v = 5;
    EXPECT_EQ(array->Append(&v), 3);  // spare capacity: no new block needed
    EXPECT_EQ(array->Append(&v), kArrayLocked);
    EXPECT_EQ(array->Count(), 4);
    EXPECT_EQ(array->Set(0, &v), 0);
    EXPECT_EQ(array->Swap(0, 3), 0);
    EXPECT_EQ(array->Delete(1), 0);
    array->Unlock();
    EXPECT_EQ(array->Append(&v), 3);
}

// The array is full, so every call in the failing scope needs memory. Afterwards the block's
// address, the capacity and the values must all be unchanged.
TEST(Array, OutOfMemoryLeavesTheArrayAsItWas) {
    auto array = MakeArray(4, 4, 4);
    for (std::int32_t i = 0; i < 4; ++i)
        array->Set(i, &i);
    void* block = array->Data();
    {
        AllocationFailure failing(0);
        const std::int32_t v = 9;
        EXPECT_EQ(array->Append(&v), kArrayNoMemory);
        EXPECT_EQ(array->Insert(0, &v), kArrayNoMemory);
        EXPECT_EQ(array->SetCount(100), kArrayNoMemory);
    }
    EXPECT_EQ(array->Data(), block);
    EXPECT_EQ(array->Capacity(), 4);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{0, 1, 2, 3}));

    // An array whose Init failed must still be usable as an empty one: searching it finds nothing,
    // and Destroy can end it without a block.
    auto* failed = new K_Array;
    {
        AllocationFailure failing(0);
        EXPECT_EQ(failed->Init(5, 4, 4), kArrayNoMemory);
    }
    EXPECT_EQ(failed->Data(), nullptr);
    EXPECT_EQ(failed->Count(), 0);
    EXPECT_EQ(failed->Capacity(), 0);
    const std::int32_t v = 1;
    EXPECT_EQ(failed->FindBytes(&v), kArrayNotFound);
    failed->Destroy();
}

TEST(Array, GetSetFindSwapAndPop) {
    auto array = MakeArray(0, 4, 4);
    for (std::int32_t v : {3, 1, 4, 1})
        array->Append(&v);
    const std::int32_t one = 1, nine = 9;
    // The value 1 is at indexes 1 and 3, and the search gives the first.
    EXPECT_EQ(array->FindBytes(&one), 1);
    EXPECT_EQ(array->FindBytes(&nine), kArrayNotFound);
    std::int32_t out = 0;
    EXPECT_EQ(array->Get(4, &out), kArrayBadIndex);
    EXPECT_EQ(array->ElementAt(4), nullptr);
    EXPECT_EQ(array->Swap(0, 4), kArrayBadIndex);
    EXPECT_EQ(array->Swap(0, 2), 0);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{4, 1, 3, 1}));
    // Pop copies the last element out and returns the pointer it was given; on an empty array it
    // returns null.
    EXPECT_EQ(array->Pop(&out), &out);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(array->Count(), 3);
    array->SetCount(0);
    EXPECT_EQ(array->Pop(&out), nullptr);
}

// The source lies inside the block being changed. Append has to move the full block to a larger
// one without losing 11. Insert then shifts the elements up, which puts 11 into slot 1 where 22
// was, so 22 must be saved before the shift.
TEST(Array, AppendingAnElementOfTheSameArrayWhileItGrows) {
    auto array = MakeArray(0, 4, 2);
    for (std::int32_t v : {11, 22})
        array->Append(&v);
    ASSERT_EQ(array->Count(), array->Capacity());
    EXPECT_EQ(array->Append(array->ElementAt(0)), 2);
    EXPECT_EQ(array->Insert(0, array->ElementAt(1)), 0);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{22, 11, 22, 11}));
}

// Five elements need two exchanges, and the middle one stays in place.
TEST(Array, ReverseReturnsTheNumberOfExchanges) {
    auto array = MakeArray(0, 4, 4);
    for (std::int32_t v : {1, 2, 3, 4, 5})
        array->Append(&v);
    EXPECT_EQ(array->Reverse(), 2);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
}

// The target takes over the source's element size, growth step and count. Its old 32-byte block is
// big enough for the 24 bytes copied, but its capacity has to be counted anew in elements of 8
// bytes.
TEST(Array, CopyToRecountsATargetOfAnotherElementSize) {
    auto source = MakeArray(3, 8, 4);
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::int64_t v = 1000 + i;
        source->Set(i, &v);
    }
    auto target = MakeArray(0, 1, 32);
    ASSERT_EQ(target->Capacity(), 32);
    // Recounted within its 32-byte block: 4 * floor(32 * 1 / (4 * 8)) = 4 elements of 8 bytes.
    ASSERT_EQ(source->CopyTo(target.get()), 0);
    EXPECT_EQ(target->ElementSize(), 8);
    EXPECT_EQ(target->GrowthStep(), 4);
    EXPECT_EQ(target->Capacity(), 4);
    EXPECT_EQ(target->Count(), 3);
    EXPECT_EQ(std::memcmp(target->Data(), source->Data(), 24), 0);

    target->Lock();
    EXPECT_EQ(source->CopyTo(target.get()), kArrayLocked);
    target->Unlock();
}

TEST(Array, InsertAllKeepsTheOtherArraysOrder) {
    auto array = MakeArray(0, 4, 4);
    auto other = MakeArray(0, 4, 4);
    for (std::int32_t v : {1, 5})
        array->Append(&v);
    for (std::int32_t v : {2, 3, 4})
        other->Append(&v);
    EXPECT_EQ(array->InsertAll(other.get(), 1), 0);
    EXPECT_EQ(Ints(*array), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

// The fixed seed repeats the same values in every run. With only 50 different values, 257 elements
// must contain duplicates. Sizes 0 and 1 leave nothing to exchange, and the lock count must be
// back at 0 after either sort.
TEST(Array, BothSortsOrderAscending) {
    std::mt19937 random(7);
    for (std::int32_t size : {0, 1, 2, 3, 10, 257}) {
        for (bool exchange : {false, true}) {
            IntArray array;
            array.Init(0, 4, 8);
            std::vector<std::int32_t> expected;
            for (std::int32_t i = 0; i < size; ++i) {
                const std::int32_t v = static_cast<std::int32_t>(random() % 50);  // duplicates
                array.Append(&v);
                expected.push_back(v);
            }
            exchange ? array.SortByExchange() : array.Sort();
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Ints(array), expected) << size << (exchange ? " exchange" : " quick");
            EXPECT_EQ(array.LockCount(), 0);
        }
    }
}

TEST(Array, SortingEqualElementsTerminates) {
    auto array = MakeArray(0, 4, 4);  // the base Compare answers "equal" for every pair
    for (std::int32_t v : {3, 1, 2})
        array->Append(&v);
    array->Sort();
    array->SortByExchange();
    // With all pairs equal no order is promised, so only the count is checked; the real test is
    // that both sorts return.
    EXPECT_EQ(array->Count(), 3);
}

TEST(CycleList, NextAndPreviousWrapAtBothEnds) {
    auto* list = new K_CycleList;
    ASSERT_EQ(list->Init(), 0);
    EXPECT_EQ(list->Next(), nullptr);
    EXPECT_EQ(list->Previous(), nullptr);
    K_Object* objects[3] = {new K_Object, new K_Object, new K_Object};
    for (K_Object* object : objects)
        list->Add(object);
    EXPECT_EQ(list->ElementSize(), kPointerSize);

    // From index 2 the next is 0, and from there two steps back pass the last object and reach the
    // middle one.
    list->SetCurrentIndex(2);
    EXPECT_EQ(list->Next(), objects[0]);
    EXPECT_EQ(list->Previous(), objects[2]);  // from index 0 back to the last
    EXPECT_EQ(list->Previous(), objects[1]);
    EXPECT_EQ(list->At(3), nullptr);

    // This object lives on the stack and is never added, so Remove must refuse it and DestroyAll
    // must not meet it.
    K_Object stranger;
    EXPECT_EQ(list->Remove(&stranger), kArrayBadIndex);
    EXPECT_EQ(list->Count(), 3);
    list->DestroyAll();  // frees the objects and the list (LeakSanitizer checks)
}
