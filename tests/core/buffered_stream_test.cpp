/*
 * Checks a growable list of fixed-size elements and a byte stream with selectable byte order,
 * nested sized blocks and an optional caller-supplied window. The two meet where lists are written
 * to and read from a stream, so the list tests also fix the stored layout. Most streams here keep
 * their bytes in memory, which lets a test compare the stored contents exactly or plant damaged
 * data with SetContents. Expected bytes assume a little-endian machine. Allocation failures are
 * switched on through a setting outside the list and must be switched off again, or later
 * allocations fail too.
 */
#include "core/buffered_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/block_list.h"
#include "core/memory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using Record = std::array<std::uint8_t, 10>;

// The value starts at -999, so a Get that refuses the index without writing shows up as an odd
// number in a comparison, not as uninitialised memory.
std::int32_t At(const K_BlockList& list, std::int32_t index) {
    std::int32_t value = -999;
    list.Get(index, &value);
    return value;
}

// The element size of 4 must match std::int32_t, because Append takes only an untyped pointer and
// copies that many bytes from it.
K_BlockList Numbers(std::initializer_list<std::int32_t> values) {
    K_BlockList list(4);
    for (std::int32_t v : values)
        list.Append(&v);
    return list;
}

std::vector<std::int32_t> Values(const K_BlockList& list) {
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        values.push_back(At(list, i));
    return values;
}

// A byte store whose reads or writes fail with a code of its own.
class FailingStream : public K_MemoryBufferedStream {
public:
    using K_MemoryBufferedStream::K_MemoryBufferedStream;
    // Zero lets the call through to the memory store. Any other value is returned in its place,
    // before a byte is moved, so a test can tell whether Read and Write hand the code on
    // unchanged.
    std::int32_t failReads = 0;
    std::int32_t failWrites = 0;

protected:
    std::int32_t RawRead(void* buffer, std::int32_t n) override {
        return failReads ? failReads : K_MemoryBufferedStream::RawRead(buffer, n);
    }
    std::int32_t RawWrite(const void* buffer, std::int32_t n) override {
        return failWrites ? failWrites : K_MemoryBufferedStream::RawWrite(buffer, n);
    }
};

}  // namespace

// ---- the block list ----------------------------------------------------------------------------

TEST(BlockList, CapacityGrowsInStepsOfSixteen) {
    K_BlockList list(sizeof(Record));
    // Holds a capacity only when it differs from the last one seen. Appends 1, 17 and 33 are the
    // ones that grow the storage, so 40 appends leave just 16, 32 and 48. The steps count
    // elements, not bytes: a Record is 10 bytes long.
    std::vector<std::int32_t> capacities;
    for (std::int32_t i = 0; i < 40; ++i) {
        const Record r{static_cast<std::uint8_t>(i), 0, 0, 0, 0, 0, 0, 0, 0, 0xEE};
        ASSERT_EQ(list.Append(&r), kBlockListOk);
        if (capacities.empty() || capacities.back() != list.Capacity()) {
            capacities.push_back(list.Capacity());
        }
    }
    EXPECT_EQ(capacities, (std::vector<std::int32_t>{16, 32, 48}));
    Record r{};
    // The first and last bytes of the element are both checked, so a copy that used a wrong
    // element size would be noticed.
    ASSERT_EQ(list.Get(39, &r), kBlockListOk);
    EXPECT_EQ(r[0], 39);
    EXPECT_EQ(r[9], 0xEE);
    // Index 40 lies within the capacity of 48 but not within the count of 40. Bounds follow the
    // count, so spare storage can't be reached.
    EXPECT_EQ(list.Get(40, &r), kBlockListBadIndex);
    EXPECT_EQ(list.ElementAt(40), nullptr);
    EXPECT_EQ(list.ElementAt(-1), nullptr);
}

TEST(BlockList, InsertRemoveFindAndTake) {
    K_BlockList list = Numbers({1, 2, 3});
    const std::int32_t zero = 0, nine = 9;
    EXPECT_EQ(list.Insert(0, &zero), kBlockListOk);
    // The list holds four elements by now, so index 4 is its end and the insert appends. With five
    // elements, index 6 would leave a hole and is refused.
    EXPECT_EQ(list.Insert(4, &nine), kBlockListOk);
    EXPECT_EQ(list.Insert(6, &nine), kBlockListBadIndex);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{0, 1, 2, 3, 9}));
    // Inserting an element of the list itself while the storage grows.
    for (std::int32_t i = 0; i < 12; ++i)
        list.Append(&zero);
    // The source pointer leads into the list's own storage. Opening the gap at 1 shifts the 9 from
    // index 4 to 5 and puts 3 in its old place, so Insert must secure the value before it moves
    // anything; reading the pointer afterwards would store 3.
    EXPECT_EQ(list.Insert(1, list.ElementAt(4)), kBlockListOk);
    EXPECT_EQ(At(list, 1), 9);
    // Cuts the 18 elements back to 6, which drops the zeros appended above and leaves a short list
    // to compare.
    list.SetCount(6, false);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{0, 9, 1, 2, 3, 9}));

    const std::int32_t two = 2, seven = 7;
    // The value 9 stands at indices 1 and 5; the search runs from the front and reports the first.
    EXPECT_EQ(list.Find(&nine), 1);
    EXPECT_EQ(list.Find(&seven), -1);
    EXPECT_EQ(list.RemoveFirstMatch(&two), kBlockListOk);
    EXPECT_EQ(list.RemoveFirstMatch(&seven), kBlockListBadIndex);
    // Removing the 2 left five elements, so index 5 is one past the last. Unlike Insert, Remove
    // has no use for the end position.
    EXPECT_EQ(list.Remove(5), kBlockListBadIndex);
    std::int32_t taken = 0;
    EXPECT_EQ(list.TakeFirst(&taken), kBlockListOk);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(list.TakeLast(&taken), kBlockListOk);
    EXPECT_EQ(taken, 9);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{9, 1, 3}));
    EXPECT_EQ(list.Set(1, &seven), kBlockListOk);
    // Set replaces an existing element only. With three elements, index 3 is refused, though
    // Insert would accept it as an append.
    EXPECT_EQ(list.Set(3, &seven), kBlockListBadIndex);

    K_BlockList empty(4);
    EXPECT_EQ(empty.TakeFirst(&taken), kBlockListBadIndex);
    EXPECT_EQ(empty.TakeLast(&taken), kBlockListBadIndex);
}

TEST(BlockList, MakeRoomOpensAGapAndSetCountZeroFills) {
    K_BlockList list = Numbers({1, 2, 3, 4});
    // Four elements and a gap of 20 make 24, which rounds up to a capacity of 32. Elements 0 and 1
    // stay, while 2 and 3 move up by 20 to 22 and 23. What the gap itself holds is not checked.
    ASSERT_EQ(list.MakeRoom(2, 20), kBlockListOk);  // grows: copies around the gap
    EXPECT_EQ(list.Count(), 24);
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(At(list, 1), 2);
    EXPECT_EQ(At(list, 22), 3);
    EXPECT_EQ(At(list, 23), 4);
    ASSERT_EQ(list.MakeRoom(0, 1), kBlockListOk);  // in place
    EXPECT_EQ(At(list, 1), 1);
    EXPECT_EQ(list.MakeRoom(26, 1), kBlockListBadIndex);

    K_BlockList zeroed = Numbers({5});
    // Fills the element with a pattern before the count drops to 0, so the zeros found later must
    // come from the fill that SetCount was asked for and not from what the storage held.
    std::memset(zeroed.ElementAt(0), 0xAB, 4);
    zeroed.SetCount(0, false);
    ASSERT_EQ(zeroed.SetCount(3, true), kBlockListOk);
    EXPECT_EQ(Values(zeroed), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(zeroed.SetCount(-1, true), kBlockListBadIndex);
}

TEST(BlockList, OutOfMemoryLeavesTheListUnchanged) {
    K_BlockList list = Numbers({1, 2, 3});
    for (std::int32_t i = 0; i < 13; ++i)
        list.Append(&i);  // full: 16 of 16
    const std::int32_t extra = 99;
    // From here the next allocation fails. The list has 16 of 16 places taken, so one more element
    // already needs new storage. The setting stays in force until -1 is passed below.
    SetAllocationFailureAfter(0);
    EXPECT_EQ(list.Append(&extra), kBlockListNoMemory);
    EXPECT_EQ(list.SetCount(100, true), kBlockListNoMemory);
    K_BlockList copy(4);
    EXPECT_EQ(copy.CopyFrom(list), kBlockListNoMemory);
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(list.Count(), 16);
    EXPECT_EQ(At(list, 0), 1);
    EXPECT_EQ(copy.Count(), 0);
    // The same copy that failed before is used again, which shows that a failed CopyFrom leaves an
    // empty list that still works.
    EXPECT_EQ(copy.CopyFrom(list), kBlockListOk);
    EXPECT_EQ(Values(copy), Values(list));
}

TEST(BlockList, CursorsStepBothWaysAndOnlyForwardOnesChangeTheList) {
    K_BlockList list = Numbers({10, 20, 30});
    K_BlockCursor forward = list.ForwardCursor();
    std::vector<std::int32_t> seen;
    // A new cursor already stands on an element, and Next returns false once it has stepped off
    // the end. The body therefore runs before the step, which is only right for a list that isn't
    // empty.
    do {
        std::int32_t v;
        forward.Get(&v);
        seen.push_back(v);
    } while (forward.Next());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{10, 20, 30}));
    EXPECT_EQ(forward.CurrentIndex(), -1);

    EXPECT_EQ(forward.SetIndex(3), kBlockListBadIndex);
    // The loop left the cursor on no element, with index -1, so it has to be placed again before
    // it can edit.
    ASSERT_EQ(forward.SetIndex(1), kBlockListOk);
    const std::int32_t fifteen = 15, twentyFive = 25;
    EXPECT_EQ(forward.Insert(&fifteen), kBlockListOk);  // before 20
    // After the insert the cursor stays at index 1, which is now the new 15, and 20 has moved to
    // index 2. The first Next below therefore reaches 20, which becomes 25, and the second reaches
    // 30, which is removed.
    EXPECT_EQ(*static_cast<std::int32_t*>(forward.ElementPointer()), 15);
    forward.Next();
    EXPECT_EQ(forward.Set(&twentyFive), kBlockListOk);
    forward.Next();
    EXPECT_EQ(forward.Remove(), kBlockListOk);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{10, 15, 25}));

    K_BlockCursor backward = list.BackwardCursor();
    EXPECT_EQ(backward.CurrentIndex(), 2);
    EXPECT_EQ(backward.Insert(&fifteen), kBlockListBackwardCursor);
    EXPECT_EQ(backward.Remove(), kBlockListBackwardCursor);
    EXPECT_EQ(backward.Set(&fifteen), kBlockListBackwardCursor);
    seen.clear();
    do {
        std::int32_t v;
        backward.Get(&v);
        seen.push_back(v);
    } while (backward.Next());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{25, 15, 10}));
}

TEST(BlockList, TransferThroughABufferedStream) {
    K_BlockList list = Numbers({1, 0x01020304});
    K_MemoryBufferedStream big(kByteOrderBigEndian);
    ASSERT_EQ(list.WriteTo(&big, true), kBlockListOk);
    // Three 32-bit words come first: version 1, element size 4 and count 2. The elements follow,
    // each swapped to the stream's order because the flag is true.
    EXPECT_EQ(big.Contents(), (Bytes{0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 1, 2, 3, 4}));
    K_MemoryBufferedStream raw(kByteOrderBigEndian);
    ASSERT_EQ(list.WriteTo(&raw, false), kBlockListOk);  // elements as they lie in memory
    // Skips the 12 header bytes and compares the elements alone, which here keep the machine's
    // order.
    EXPECT_EQ(Bytes(raw.Contents().begin() + 12, raw.Contents().end()),
              (Bytes{1, 0, 0, 0, 4, 3, 2, 1}));

    K_BlockList back(4);
    big.Seek(0, kSeekFromStart);
    ASSERT_EQ(back.ReadFrom(&big, true), kBlockListOk);
    EXPECT_EQ(Values(back), Values(list));
    raw.Seek(0, kSeekFromStart);
    K_BlockList rawBack = Numbers({7});
    // The flag must match the one used for writing: with true, the bytes 1, 0, 0, 0 would come
    // back as 0x01000000. The 7 already in the list is gone afterwards, so reading replaces the
    // elements and does not append.
    ASSERT_EQ(rawBack.ReadFrom(&raw, false), kBlockListOk);
    EXPECT_EQ(Values(rawBack), Values(list));
}

TEST(BlockList, DamagedOrForeignListsAreRefused) {
    struct Case {
        Bytes bytes;
        std::int32_t result;
    };
    // The words stand in the order version, element size, count. The bad-format cases are refused
    // for what the header says; the short ones have a header or elements that end early, such as a
    // count of 3 with only 4 bytes behind it.
    const Case cases[] = {
        {{0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0}, kBlockListBadFormat},  // version 2
        {{0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8}, kBlockListBadFormat},
        {{0, 0, 0, 1, 0, 0, 0, 4, 0x7F, 0xFF, 0xFF, 0xFF}, kBlockListBadFormat},  // overflows
        {{0, 0, 0, 1, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF}, kBlockListBadFormat},  // negative
        {{0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1}, kBlockListShortTransfer},
        {{0, 0, 0, 1, 0, 0}, kBlockListShortTransfer},
        {{}, kBlockListShortTransfer},
    };
    for (const Case& c : cases) {
        K_MemoryBufferedStream stream(kByteOrderBigEndian);
        stream.SetContents(c.bytes);
        // The list starts with an element of its own, so the check below shows that a refused read
        // leaves the earlier elements in place.
        K_BlockList list = Numbers({42});
        EXPECT_EQ(list.ReadFrom(&stream, true), c.result);
        EXPECT_EQ(Values(list), (std::vector<std::int32_t>{42}));
    }

    // Elements that cannot be stored are skipped.
    K_MemoryBufferedStream stream(kByteOrderBigEndian);
    // The header's 12 bytes and two elements of 4 end at 20, with one byte more behind them.
    // Stopping at 20 means that whatever follows the list can still be read although the list
    // itself could not be stored.
    stream.SetContents({0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 1, 1, 1, 1, 2, 2, 2, 2, 0xEE});
    K_BlockList list(4);
    SetAllocationFailureAfter(0);
    EXPECT_EQ(list.ReadFrom(&stream, true), kBlockListNoMemory);
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(stream.Position(), 20);
}

// ---- the buffered stream -----------------------------------------------------------------------

TEST(BufferedStream, ByteOrders) {
    K_MemoryBufferedStream stream(kByteOrderBigEndian);
    EXPECT_TRUE(stream.Swaps());
    // 4 names no byte order. The refusal must leave the earlier order in force, which the next
    // line checks.
    EXPECT_EQ(stream.SetByteOrder(4), kBufferedBadByteOrder);
    EXPECT_EQ(stream.DataByteOrder(), kByteOrderBigEndian);
    const std::uint32_t word = 0x01020304;
    const std::uint16_t half = 0x0A0B;
    EXPECT_EQ(stream.Write(&word, 4, 1), 1);
    EXPECT_EQ(word, 0x01020304u);  // the caller's item is left as it was
    // A change of order applies to later items only; the four bytes already written stay as they
    // are. One stream can therefore hold items in different orders.
    ASSERT_EQ(stream.SetByteOrder(kByteOrderMachine), kBufferedOk);
    EXPECT_FALSE(stream.Swaps());
    EXPECT_EQ(stream.Write(&word, 4, 1), 1);
    ASSERT_EQ(stream.SetByteOrder(kByteOrderLittleEndian), kBufferedOk);
    EXPECT_EQ(stream.Write(&half, 2, 1), 1);
    EXPECT_EQ(stream.Contents(), (Bytes{1, 2, 3, 4, 4, 3, 2, 1, 0x0B, 0x0A}));

    stream.SetByteOrder(kByteOrderBigEndian);
    stream.Seek(0, kSeekFromStart);
    // Both words are read as big-endian. The second was written in machine order as 4, 3, 2, 1, so
    // it comes back as 0x04030201.
    std::uint32_t back[2] = {};
    EXPECT_EQ(stream.Read(back, 4, 2), 2);
    EXPECT_EQ(back[0], 0x01020304u);
    EXPECT_EQ(back[1], 0x04030201u);

    std::uint8_t items[6] = {1, 2, 3, 4, 5, 6};
    // The arguments are the item count and then the item size: two items of three bytes are each
    // reversed. The other way round, the result would be 2, 1, 4, 3, 6, 5.
    SwapItemBytes(items, 2, 3);
    EXPECT_EQ(Bytes(items, items + 6), (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(BufferedStream, ReadsReturnWholeItemsAndStopAtTheEnd) {
    K_MemoryBufferedStream stream;
    stream.SetContents({1, 2, 3, 4, 5, 6, 7});
    std::uint16_t halves[4] = {};
    // Seven bytes hold three whole 2-byte items, so the count returned is below the four asked
    // for.
    EXPECT_EQ(stream.Read(halves, 2, 4), 3);
    EXPECT_EQ(stream.Position(), 6);  // the odd byte is not taken
    EXPECT_EQ(stream.Read(halves, 2, 1), kBufferedNothingRead);
    EXPECT_EQ(stream.Position(), 6);
    // An item size of zero gives the nothing-read code, while a count of zero is a plain success
    // with 0 items.
    EXPECT_EQ(stream.Read(halves, 0, 1), kBufferedNothingRead);
    EXPECT_EQ(stream.Read(halves, 2, 0), 0);

    FailingStream failing;
    failing.SetContents({1, 2, 3, 4});
    failing.failReads = -55;
    EXPECT_EQ(failing.Read(halves, 2, 1), -55);
    failing.failWrites = -66;
    EXPECT_EQ(failing.Write(halves, 2, 1), -66);
}

TEST(BufferedStream, BlocksArePaddedToAnEvenSize) {
    K_MemoryBufferedStream stream(kByteOrderBigEndian);
    ASSERT_EQ(stream.BeginWriteBlock(0x41424344), kBufferedOk);  // 'ABCD'
    const std::uint8_t data[3] = {7, 8, 9};
    EXPECT_EQ(stream.Write(data, 1, 3), 3);
    // The size counts the data alone, without the 8 bytes of tag and size in front.
    EXPECT_EQ(stream.BlockSize(), 3);
    ASSERT_EQ(stream.EndBlock(), kBufferedOk);
    const std::uint32_t after = 0x55555555;
    stream.Write(&after, 4, 1);
    EXPECT_EQ(stream.Contents(),
              (Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 3, 7, 8, 9, 0, 0x55, 0x55, 0x55, 0x55}));

    stream.Seek(0, kSeekFromStart);
    EXPECT_EQ(stream.BeginReadBlock(), 0x41424344u);
    EXPECT_EQ(stream.BlockDepth(), 1);
    std::uint8_t in[8] = {};
    // The limit is the stored size of 3. The pad byte and the 0x55 bytes behind it are in the
    // store but out of reach while the block is open.
    EXPECT_EQ(stream.Read(in, 1, 8), 3);  // never past the block's end
    EXPECT_EQ(stream.Read(in, 1, 1), kBufferedNothingRead);
    EXPECT_EQ(stream.Seek(1, kSeekFromCurrent), kBufferedBadSeek);  // beyond the limit
    // Ending the block also steps over the pad: 8 header bytes, 3 of data and 1 pad give position
    // 12.
    ASSERT_EQ(stream.EndBlock(), kBufferedOk);
    EXPECT_EQ(stream.Position(), 12);
    EXPECT_EQ(stream.EndBlock(), kBufferedNoBlock);
}

TEST(BufferedStream, NestedBlocksAndBlockPositions) {
    K_MemoryBufferedStream stream(kByteOrderBigEndian);
    stream.BeginWriteBlock(1);
    stream.BeginWriteBlock(2);
    const std::uint16_t value = 0x1234;
    stream.Write(&value, 2, 1);
    // Counted from the innermost block's data, which starts at 16 behind two headers, so position
    // 18 in the stream is 2 here.
    EXPECT_EQ(stream.PositionInBlock(), 2);
    stream.EndBlock();
    stream.Write(&value, 2, 1);
    // Jump back inside the block and overwrite: the size stays what was written.
    EXPECT_EQ(stream.SeekInBlock(0, kSeekFromStart), kBufferedOk);
    EXPECT_EQ(stream.SeekInBlock(-1, kSeekFromStart), kBufferedBadSeek);
    EXPECT_EQ(stream.Seek(0, kSeekFromStart), kBufferedBadSeek);  // before the block's start
    stream.EndBlock();
    // The outer size of 12 is made up of the inner header (8), the inner data (2) and the value
    // written after it (2).
    EXPECT_EQ(stream.Contents(),
              (Bytes{0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 2, 0x12, 0x34, 0x12, 0x34}));

    stream.Seek(0, kSeekFromStart);
    EXPECT_EQ(stream.BeginReadBlock(), 1u);
    EXPECT_EQ(stream.BeginReadBlock(), 2u);
    EXPECT_EQ(stream.BlockSize(), 2);
    EXPECT_EQ(stream.SeekInBlock(0, kSeekFromEnd), kBufferedOk);
    EXPECT_EQ(stream.PositionInBlock(), 2);
    stream.EndBlock();
    std::uint16_t read = 0;
    EXPECT_EQ(stream.Read(&read, 2, 1), 1);
    EXPECT_EQ(read, 0x1234);
    stream.EndBlock();
    EXPECT_EQ(stream.Position(), 20);
}

TEST(BufferedStream, DamagedBlockHeadersAreRefused) {
    struct Case {
        Bytes bytes;
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 0}},                                // header cut short
        {{0, 0, 0, 1, 0x80, 0, 0, 0, 1, 2}},                    // negative size
        {{0, 0, 0, 1, 0, 0, 0, 9, 1, 2}},                       // more than the data holds
        {{0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0, 9, 1}},  // inner block passes outer
    };
    for (const Case& c : cases) {
        K_MemoryBufferedStream stream(kByteOrderBigEndian);
        stream.SetContents(c.bytes);
        // Only the last case is longer than 12 bytes. Its outer block is valid and must be opened
        // first, so that the inner header is measured against the outer block's 6 bytes.
        const bool nested = c.bytes.size() > 12;
        if (nested) {
            ASSERT_EQ(stream.BeginReadBlock(), 1u);
        }
        const std::int32_t before = stream.Position();
        // Tag 0 is the sign of refusal. The position and depth must be as before, so that a caller
        // can try the same bytes as something else, as the random walk further down does.
        EXPECT_EQ(stream.BeginReadBlock(), 0u);
        EXPECT_EQ(stream.Position(), before);
        EXPECT_EQ(stream.BlockDepth(), nested ? 1 : 0);
    }
}

TEST(BufferedStream, SeeksAndSizes) {
    K_MemoryBufferedStream stream;
    stream.SetContents(Bytes(10, 0));
    EXPECT_EQ(stream.Seek(-2, kSeekFromEnd), kBufferedOk);
    EXPECT_EQ(stream.Position(), 8);
    EXPECT_EQ(stream.Seek(-9, kSeekFromCurrent), kBufferedBadSeek);
    EXPECT_EQ(stream.Seek(3, 7), kBufferedBadSeek);
    EXPECT_EQ(stream.Seek(4, kSeekFromStart), kBufferedOk);
    // With no block open, SetBlockSize acts on the length of the whole stream.
    EXPECT_EQ(stream.SetBlockSize(3), kBufferedBadSize);  // below the position
    EXPECT_EQ(stream.SetBlockSize(6), kBufferedOk);
    EXPECT_EQ(stream.Length(), 6);

    stream.BeginWriteBlock(9);
    EXPECT_EQ(stream.SetBlockSize(20), kBufferedOk);  // the store grows to hold it
    // The block's header takes bytes 4 to 11, so 20 bytes of data end at 32.
    EXPECT_EQ(stream.Length(), 32);
    EXPECT_EQ(stream.BlockSize(), 20);
    stream.EndBlock();
    EXPECT_EQ(stream.Position(), 32);
}

TEST(BufferedStream, TheWindowGivesTheSameBytesAsTheStore) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t i = 0; i < 50; ++i)
        values.push_back(i * 0x01010101u);

    K_MemoryBufferedStream direct(kByteOrderBigEndian);
    direct.BeginWriteBlock(7);
    direct.Write(values.data(), 4, 50);
    direct.EndBlock();

    K_MemoryBufferedStream windowed(kByteOrderBigEndian);
    // Seven is no multiple of 4, so items straddle the window's edge and have to be moved in
    // pieces.
    std::uint8_t window[7];
    // The arguments after the window are its size, its count of valid bytes and the stream
    // position of its first byte. Success is 1 and refusal 0, unlike the kBuffered codes.
    ASSERT_EQ(windowed.SetBuffer(window, sizeof window, 0, 0), 1);
    windowed.BeginWriteBlock(7);
    for (std::uint32_t v : values)
        ASSERT_EQ(windowed.WriteItem(&v, 4), kBufferedOk);
    EXPECT_TRUE(windowed.BufferDirty());  // the last bytes are still only in the window
    // The contents can be compared only after this call, which brings the bytes still held in the
    // window into the store.
    windowed.EndBlock();
    EXPECT_EQ(windowed.Contents(), direct.Contents());
    EXPECT_FALSE(windowed.BufferDirty());

    windowed.Seek(0, kSeekFromStart);
    ASSERT_EQ(windowed.BeginReadBlock(), 7u);
    std::vector<std::uint32_t> back(50);
    for (std::uint32_t& v : back)
        ASSERT_EQ(windowed.ReadItem(&v, 4), kBufferedOk);
    EXPECT_EQ(back, values);
    std::uint32_t extra;
    EXPECT_EQ(windowed.ReadItem(&extra, 4), kBufferedNothingRead);
    ASSERT_EQ(windowed.SetBuffer(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(windowed.Buffer(), nullptr);
}

TEST(BufferedStream, InconsistentWindowsAreRefused) {
    K_MemoryBufferedStream stream;
    stream.SetContents(Bytes(20, 0));
    stream.Seek(10, kSeekFromStart);
    std::uint8_t window[8];
    EXPECT_EQ(stream.SetBuffer(window, 8, 9, 4), 0);   // more valid bytes than room
    EXPECT_EQ(stream.SetBuffer(window, 8, 8, 11), 0);  // the position lies before it
    EXPECT_EQ(stream.SetBuffer(window, 8, 4, 4), 0);   // and after its valid bytes
    EXPECT_EQ(stream.SetBuffer(nullptr, 8, 0, 0), 0);
    EXPECT_EQ(stream.Buffer(), nullptr);

    // A window handed in already filled is read from, not from the store.
    std::uint8_t filled[8] = {0, 0, 0, 0, 0, 0, 0xAA, 0xBB};
    // The window's 8 valid bytes stand for positions 4 to 11, so the stream's position 10 falls on
    // index 6, the 0xAA. The store holds only zeros, which makes the source of the byte plain.
    ASSERT_EQ(stream.SetBuffer(filled, 8, 8, 4), 1);
    std::uint8_t two[2];
    EXPECT_EQ(stream.Read(two, 1, 2), 2);
    EXPECT_EQ(two[0], 0xAA);
    EXPECT_EQ(stream.BufferValidLength(), 8);
    EXPECT_EQ(stream.BufferPosition(), 4);
}

TEST(BufferedStream, CopiesKeepPositionAndBlocksButNotTheWindow) {
    K_MemoryBufferedStream stream(kByteOrderBigEndian);
    std::uint8_t window[16];
    stream.SetBuffer(window, 16, 0, 0);
    stream.BeginWriteBlock(3);
    const std::uint8_t byte = 1;
    stream.Write(&byte, 1, 1);
    K_MemoryBufferedStream copy(stream);
    // Eight bytes of block header and one of data; the block is still open when the copy is made.
    EXPECT_EQ(copy.Position(), 9);
    EXPECT_EQ(copy.BlockDepth(), 1);
    EXPECT_TRUE(copy.Swaps());
    EXPECT_EQ(copy.Buffer(), nullptr);
    stream.EndBlock();
}

TEST(BufferedStream, RandomBytesNeverReadPastTheirEnd) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. The generator
    // hands out its top byte because the low bits of such a sequence repeat after short periods.
    std::uint64_t state = 7;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint8_t>(state >> 56);
    };
    for (int round = 0; round < 300; ++round) {
        Bytes bytes(next() % 64);
        // About a quarter of the bytes may have any value and the rest stay below 24, which makes
        // small, believable sizes and counts more frequent than even random bytes would.
        for (std::uint8_t& b : bytes)
            b = next() % 4 == 0 ? next() : next() % 24;
        K_MemoryBufferedStream stream(round % 2 ? kByteOrderBigEndian : kByteOrderLittleEndian);
        stream.SetContents(bytes);
        // Walk the data as nested blocks and lists; every step either moves on or fails.
        for (int step = 0; step < 200 && stream.Position() < static_cast<int>(bytes.size());
             ++step) {
            // A refused block leaves the position alone, so the list reader sees the same bytes.
            // If that fails too, the innermost block is ended, and with none open a single byte is
            // read to move on.
            if (stream.BeginReadBlock() != 0) continue;
            K_BlockList list(4);
            if (list.ReadFrom(&stream, true) == kBlockListOk) continue;
            if (stream.EndBlock() == kBufferedOk) continue;
            std::uint8_t byte;
            if (stream.Read(&byte, 1, 1) != 1) break;
        }
        // The one extra position leaves room for the pad after an odd-sized block that ends with
        // the data: a block of 3 in 11 bytes ends at 12.
        EXPECT_LE(stream.Position(), static_cast<int>(bytes.size()) + 1);
    }
}
