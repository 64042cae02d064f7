// K_BlockList: a vector of fixed-size records whose capacity grows in steps of 16 elements, with
// forward and backward cursors and its own transfer through a K_BufferedStream.  The buffered
// stream keeps its enclosing blocks on one.  The elements live in a K_Array; this class gives
// them value semantics and the result codes below.
//
// Results: 0 ok, -1 bad index or not found, -2 out of memory (the list is then unchanged), -3 a
// change through a backward cursor.  Transfers add -101 for a short read or write and -102 for a
// stored list this list cannot take (another version word, another element size, or a count
// whose bytes do not fit).
#pragma once

#include <cstdint>

#include "core/array.h"

class K_BufferedStream;
class K_BlockCursor;

enum BlockListResult : std::int32_t {
    kBlockListOk = 0,
    kBlockListBadIndex = -1,
    kBlockListNoMemory = -2,
    kBlockListBackwardCursor = -3,
    kBlockListShortTransfer = -101,
    kBlockListBadFormat = -102,
};

inline constexpr std::int32_t kBlockListGrowth = 16;

class K_BlockList {
public:
    // An empty list of elements of `elementSize` bytes (at least 1).
    explicit K_BlockList(std::int32_t elementSize);
    // Copies take the element size and all elements; when memory runs out the copy is empty.
    K_BlockList(const K_BlockList& other);
    K_BlockList& operator=(const K_BlockList& other);
    ~K_BlockList();

    // Makes this list a copy of other; -2 leaves it unchanged.
    std::int32_t CopyFrom(const K_BlockList& other);
    void SwapContents(K_BlockList* other);

    std::int32_t Count() const { return array_ ? array_->Count() : 0; }
    std::int32_t ElementSize() const { return elementSize_; }
    std::int32_t Capacity() const { return array_ ? array_->Capacity() : 0; }
    // The element's bytes, or null for an index outside the list; valid until the next change.
    void* ElementAt(std::int32_t index) const {
        return array_ ? array_->ElementAt(index) : nullptr;
    }

    std::int32_t Get(std::int32_t index, void* destination) const;
    std::int32_t Set(std::int32_t index, const void* element);
    // Inserts before `index` (0 .. count).
    std::int32_t Insert(std::int32_t index, const void* element);
    std::int32_t Append(const void* element);
    // Removes the element; the ones after it move down.
    std::int32_t Remove(std::int32_t index);
    // The index of the first element whose bytes equal `element`, or -1.
    std::int32_t Find(const void* element) const;
    std::int32_t RemoveFirstMatch(const void* element);
    // Copy the first or last element out and remove it; -1 when empty.
    std::int32_t TakeFirst(void* destination);
    std::int32_t TakeLast(void* destination);
    // Grows (zero-filling the new elements when asked) or shrinks the list.
    std::int32_t SetCount(std::int32_t count, bool zeroNew);
    // Opens a gap of n elements before `index` (the count grows by n; the gap's bytes are
    // unspecified).  When it must grow, capacity becomes a multiple of 16 of at least count + n.
    std::int32_t MakeRoom(std::int32_t index, std::int32_t n);

    K_BlockCursor ForwardCursor();
    K_BlockCursor BackwardCursor();

    // The value 1, the element size and the count as 4-byte items, then the elements: item by
    // item (each reversed when the stream swaps) when swapPerElement is set, else as raw bytes.
    std::int32_t WriteTo(K_BufferedStream* stream, bool swapPerElement) const;
    // Reads what WriteTo wrote and replaces the elements; on any failure the list is unchanged.
    // A count of more elements than the stream still holds is a short read (-101) and nothing
    // is allocated; when the elements cannot be stored they are skipped and the result is -2.
    std::int32_t ReadFrom(K_BufferedStream* stream, bool swapPerElement);

private:
    // The array, made on first use; null when there is no memory for it.
    K_Array* Storage();
    std::uint8_t* At(std::int32_t index) const;

    K_Array* array_ = nullptr;  // owned
    std::int32_t elementSize_ = 1;
};

// A position in a K_BlockList that steps through it forwards or backwards.  It keeps an index,
// so it stays valid while the list changes.  Changes through a backward cursor are refused.
class K_BlockCursor {
public:
    enum Direction : std::int32_t { kForward = 0, kBackward = 1 };

    K_BlockCursor(K_BlockList* list, Direction direction);

    // Moves to `index`; -1 when it lies outside the list.
    std::int32_t SetIndex(std::int32_t index);
    // The current index, or -1 when the cursor stands outside the list.
    std::int32_t CurrentIndex() const;
    // One step in the cursor's direction; false once it has left the list.
    bool Next();

    std::int32_t Get(void* destination) const;
    void* ElementPointer() const;
    // Forward cursors only (-3 otherwise): insert before, remove or overwrite the current element.
    std::int32_t Insert(const void* element);
    std::int32_t Remove();
    std::int32_t Set(const void* element);

private:
    K_BlockList* list_;
    Direction direction_;
    std::int32_t index_;
};
