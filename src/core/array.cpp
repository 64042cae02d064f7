/*
 * Keeps fixed-size elements as raw bytes in one heap block and moves them with memmove and memcpy.
 * The count, capacity and used bytes describe that block, and the used bytes stay equal to the
 * count times the element size. When an insertion or a larger count needs more room, GrowFor picks
 * a capacity and Regrow replaces the block, which invalidates earlier element pointers. A lock
 * count makes the growing calls refuse to replace the block while someone holds its address. The
 * sorts order elements through the virtual Compare, and K_CycleList adds a wrapping current index
 * and the freeing of its objects.
 */
#include "core/array.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/stream.h"

namespace {

// Capacity for `count` elements: a whole number of growth steps, and one step when empty.
std::int64_t RoundedCapacity(std::int64_t count, std::int64_t step) {
    if (count <= 0) return step;
    // Rounds up to whole steps: 5 elements with a step of 4 give 4 * ((5 + 3) / 4) = 8.
    return step * ((count + step - 1) / step);
}

// The capacity a block of `capacity` elements grows to: one step more, or half as much again
// once that is more, in whole steps, so that appending one element at a time copies each
// element only a few times however long the array gets.
std::int64_t AmortisedCapacity(std::int64_t capacity, std::int64_t step) {
    // With a step of 4, a block of 8 grows to 12, and one of 12 to 20, since 12 + 6 = 18 is
    // rounded up.
    return RoundedCapacity(capacity + std::max(step, capacity / 2), step);
}

void ExchangeBytes(std::uint8_t* a, std::uint8_t* b, std::int32_t size) {
    for (std::int32_t k = 0; k < size; ++k) {
        const std::uint8_t t = a[k];
        a[k] = b[k];
        b[k] = t;
    }
}

}  // namespace

K_Array* NewArray(std::int32_t count, std::int32_t elementSize, std::int32_t growthStep) {
    K_Array* array = new (std::nothrow) K_Array;
    if (!array) return nullptr;
    // Destroy deletes the object as well, so a failed set-up leaves nothing for the caller to
    // release.
    if (array->Init(count, elementSize, growthStep) != kArrayOk) {
        array->Destroy();
        return nullptr;
    }
    return array;
}

K_Array::~K_Array() {
    FreeBlock(storage_);
}

// The lock keeps the block in place while the stream works on its address. The byte count comes
// from this array, not from the stream.
std::int32_t K_Array::ReadWrite(K_Stream* stream) {
    void* bytes = Lock();
    const std::int32_t result = stream->ReadWriteBytes(bytes, usedBytes_);
    Unlock();
    return result;
}

// May be called again on an array in use: the old block is released, and the count and the locks
// go back to 0. After a failure the array has no storage and a count of 0.
std::int32_t K_Array::Init(std::int32_t count, std::int32_t elementSize, std::int32_t growthStep) {
    FreeBlock(storage_);
    storage_ = nullptr;
    count_ = capacity_ = usedBytes_ = lockCount_ = 0;
    elementSize_ = elementSize;
    growthStep_ = growthStep < 1 ? 1 : growthStep;
    if (count < 0 || elementSize < 1) return kArrayBadIndex;

    const std::int64_t capacity = RoundedCapacity(count, growthStep_);
    // The product is taken in 64 bits. Keeping the whole block within INT32_MAX bytes is what lets
    // usedBytes_ and count * elementSize be 32-bit elsewhere.
    if (capacity * elementSize > INT32_MAX) return kArrayNoMemory;
    storage_ = static_cast<std::uint8_t*>(
        AllocateZeroed(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(elementSize)));
    if (!storage_) return kArrayNoMemory;
    capacity_ = static_cast<std::int32_t>(capacity);
    count_ = count;
    usedBytes_ = count * elementSize;
    return kArrayOk;
}

void K_Array::Destroy() {
    delete this;
}

std::int32_t K_Array::Regrow(std::int32_t newCapacity) {
    const std::int64_t bytes = static_cast<std::int64_t>(newCapacity) * elementSize_;
    if (bytes > INT32_MAX || elementSize_ < 1) return kArrayNoMemory;
    // Only the elements are kept: storage past them comes back zero, also where removed ones lay.
    auto* block = static_cast<std::uint8_t*>(ResizeBlock(
        storage_, static_cast<std::size_t>(usedBytes_), static_cast<std::size_t>(bytes)));
    if (!block) return kArrayNoMemory;
    // The members change only once the new block exists, so the old capacity still stands after a
    // failure.
    storage_ = block;
    capacity_ = newCapacity;
    return kArrayOk;
}

// Tries a roomy capacity first and the smallest sufficient one second. With a step of 4 and a full
// block of 20, a request for 21 tries 32 elements, then 24.
std::int32_t K_Array::GrowFor(std::int64_t count) {
    const std::int64_t step = growthStep_ < 1 ? 1 : growthStep_;
    const std::int64_t least = RoundedCapacity(count, step);
    if (least * elementSize_ > INT32_MAX) return kArrayNoMemory;
    const std::int64_t roomy = std::max(least, AmortisedCapacity(capacity_, step));
    // Where the roomy block does not fit, the least one still may.
    if (roomy * elementSize_ <= INT32_MAX && Regrow(static_cast<std::int32_t>(roomy)) == kArrayOk)
        return kArrayOk;
    // When both capacities are equal, the attempt above has already failed with this size.
    return roomy == least ? kArrayNoMemory : Regrow(static_cast<std::int32_t>(least));
}

std::int32_t K_Array::Reserve(std::int32_t count) {
    // Tested before the lock, because a block that is already large enough need not be replaced.
    if (count <= capacity_ && storage_) return kArrayOk;
    if (lockCount_ > 0) return kArrayLocked;
    return GrowFor(count);
}

std::int32_t K_Array::Append(const void* element) {
    const std::int32_t index = count_;
    const std::int32_t result = Insert(index, element);
    // Failure codes are negative, so they can't be mistaken for an index.
    return result == kArrayOk ? index : result;
}

std::int32_t K_Array::Insert(std::int32_t index, const void* element) {
    // An index equal to count_ is allowed and appends.
    if (index < 0 || index > count_) return kArrayBadIndex;
    // An element taken from this array's own block moves (or is freed) before it is copied in.
    if (IsInsideStorage(element)) return InsertCopy(index, element);
    if (count_ >= capacity_ || !storage_) {
        // A locked array still accepts elements while there is spare capacity; only replacing the
        // block is refused.
        if (lockCount_ > 0) return kArrayLocked;
        const std::int32_t result = GrowFor(std::int64_t{count_} + 1);
        if (result != kArrayOk) return result;
    }
    std::uint8_t* at = storage_ + static_cast<std::size_t>(index) * elementSize_;
    // The ranges overlap, hence memmove. Inserting at 2 among five 4-byte elements moves 12 bytes
    // from offset 8 to offset 12.
    std::memmove(at + elementSize_, at, static_cast<std::size_t>(count_ - index) * elementSize_);
    std::memcpy(at, element, elementSize_);
    ++count_;
    usedBytes_ += elementSize_;
    return kArrayOk;
}

// Tests the whole capacity, not just the counted elements. The addresses are compared as integers
// because ordering pointers to unrelated objects has no specified result.
bool K_Array::IsInsideStorage(const void* element) const {
    const auto address = reinterpret_cast<std::uintptr_t>(element);
    const auto start = reinterpret_cast<std::uintptr_t>(storage_);
    return storage_ && address >= start &&
           address < start + static_cast<std::uintptr_t>(capacity_) * elementSize_;
}

std::int32_t K_Array::InsertCopy(std::int32_t index, const void* element) {
    void* copy = AllocateZeroed(static_cast<std::size_t>(elementSize_));
    if (!copy) return kArrayNoMemory;
    std::memcpy(copy, element, elementSize_);
    // The copy lies outside the block, so this second call to Insert takes the direct path and
    // does not come back here.
    const std::int32_t result = Insert(index, copy);
    FreeBlock(copy);
    return result;
}

std::int32_t K_Array::Delete(std::int32_t index) {
    if (index < 0 || index >= count_) return kArrayBadIndex;
    std::uint8_t* at = storage_ + static_cast<std::size_t>(index) * elementSize_;
    // Closes the gap by moving the later elements down; for the last element that is zero bytes.
    // The slot freed at the end keeps its old bytes.
    std::memmove(at, at + elementSize_,
                 static_cast<std::size_t>(count_ - index - 1) * elementSize_);
    --count_;
    usedBytes_ -= elementSize_;
    return kArrayOk;
}

std::int32_t K_Array::Set(std::int32_t index, const void* element) {
    void* at = ElementAt(index);
    if (!at) return kArrayBadIndex;
    // The source may be an element of this same array, even the one being overwritten, so the
    // ranges may overlap.
    std::memmove(at, element, elementSize_);
    return kArrayOk;
}

std::int32_t K_Array::Reverse() {
    // With an odd count the middle element stays: five elements need the exchanges 0-4 and 1-3,
    // and 2 is returned.
    const std::int32_t half = count_ / 2;
    for (std::int32_t i = 0; i < half; ++i)
        Swap(i, count_ - 1 - i);
    return half;
}

std::int32_t K_Array::Compare(const void*, const void*) {
    // With all elements equal, Sort makes no exchange and leaves the order as it was, but
    // SortByExchange still exchanges elements.
    return 0;
}

// Refuses any change while locked, even a smaller count. Raising the count within the capacity
// does not clear the added elements, which may show bytes of removed ones.
std::int32_t K_Array::SetCount(std::int32_t count) {
    if (lockCount_ > 0) return kArrayLocked;
    if (count < 0) return kArrayBadIndex;
    if (count > capacity_ || !storage_) {
        const std::int32_t result = GrowFor(count);
        if (result != kArrayOk) return result;
    }
    count_ = count;
    usedBytes_ = count * elementSize_;
    return kArrayOk;
}

std::int32_t K_Array::Get(std::int32_t index, void* destination) const {
    const void* at = ElementAt(index);
    if (!at) return kArrayBadIndex;
    std::memcpy(destination, at, elementSize_);
    return kArrayOk;
}

#if defined(MW_COUNT_STEPS)
namespace {

// The program runs on one thread; the map compilers' threads use no arrays.
std::int64_t gElementVisits = 0;

}  // namespace

std::int64_t ArrayElementVisits() {
    return gElementVisits;
}
#endif

void* K_Array::ElementAt(std::int32_t index) const {
#if defined(MW_COUNT_STEPS)
    // Counted before the range check, so look-ups that fail count too.
    ++gElementVisits;
#endif
    if (index < 0 || index >= count_ || !storage_) return nullptr;
    return storage_ + static_cast<std::size_t>(index) * elementSize_;
}

void* K_Array::PointerAt(std::int32_t index) const {
    void* pointer = nullptr;
    // The size check keeps Get from writing more than a pointer's bytes into the local variable. A
    // null result may mean a bad index, another element size or a stored null.
    if (elementSize_ == kPointerSize) Get(index, &pointer);
    return pointer;
}

// Locks nest, and each needs its own Unlock. The address stays valid against growth, but Insert
// and Delete can still shift elements inside the block. It is null when there is no storage.
void* K_Array::Lock() {
    ++lockCount_;
    return storage_;
}

void K_Array::Unlock() {
    // A surplus Unlock is ignored, so the count can't go negative and cancel a later Lock.
    if (lockCount_ > 0) --lockCount_;
}

std::int32_t K_Array::FindBytes(const void* element) const {
    if (!storage_) return kArrayNotFound;
    for (std::int32_t i = 0; i < count_; ++i) {
        // Compares raw bytes, including any padding, and returns the first match.
        if (std::memcmp(ElementAt(i), element, elementSize_) == 0) return i;
    }
    return kArrayNotFound;
}

std::int32_t K_Array::Swap(std::int32_t i, std::int32_t j) {
    auto* a = static_cast<std::uint8_t*>(ElementAt(i));
    auto* b = static_cast<std::uint8_t*>(ElementAt(j));
    if (!a || !b) return kArrayBadIndex;
    // Exchanging an element with itself succeeds without touching it.
    if (a != b) ExchangeBytes(a, b, elementSize_);
    return kArrayOk;
}

// The target takes over this array's element size and growth step as well as its elements.
std::int32_t K_Array::CopyTo(K_Array* target) const {
    if (target->lockCount_ > 0) return kArrayLocked;
    if (target->elementSize_ != elementSize_ || target->growthStep_ != growthStep_) {
        // Recount the target's capacity in the source's terms, within the block it already has.
        const std::int64_t blockBytes =
            static_cast<std::int64_t>(target->capacity_) * target->elementSize_;
        const std::int64_t stepBytes = static_cast<std::int64_t>(growthStep_) * elementSize_;
        // Rounds down so that the capacity never exceeds the block. A target of 8 elements of 4
        // bytes has 32 bytes; for 6-byte elements in steps of 2 that is 32 / 12 = 2 steps, or 4
        // elements.
        target->capacity_ = static_cast<std::int32_t>(growthStep_ * (blockBytes / stepBytes));
        target->elementSize_ = elementSize_;
        target->growthStep_ = growthStep_;
    }
    const std::int32_t result = target->SetCount(count_);
    if (result != kArrayOk) return result;
    if (usedBytes_ > 0) std::memcpy(target->storage_, storage_, usedBytes_);
    return kArrayOk;
}

std::int32_t K_Array::InsertAll(const K_Array* other, std::int32_t index) {
    void* scratch = AllocateZeroed(static_cast<std::size_t>(other->elementSize_));
    if (!scratch) return kArrayNoMemory;
    // Goes from the last element to the first, always inserting at the same index: for A, B it
    // inserts B and then A before it, which keeps their order.
    for (std::int32_t k = other->count_ - 1; k >= 0; --k) {
        other->Get(k, scratch);
        Insert(index, scratch);
    }
    FreeBlock(scratch);
    return kArrayOk;
}

std::int32_t K_Array::DeleteRange(std::int32_t first, std::int32_t last) {
    // Both ends are included. The index stays at `first` because later elements slide down: for 2
    // to 4, Delete(2) runs three times.
    for (std::int32_t k = first; k <= last; ++k)
        Delete(first);
    return first;
}

void* K_Array::Pop(void* destination) {
    if (usedBytes_ < elementSize_ || count_ < 1) return nullptr;
    --count_;
    usedBytes_ -= elementSize_;
    // The used bytes, already reduced, are the offset of the removed element: with three 4-byte
    // elements they go from 12 to 8.
    std::memcpy(destination, storage_ + usedBytes_, elementSize_);
    return destination;
}

void K_Array::Sort() {
    // Compare gets pointers into the block, so the block must not be replaced during the sort.
    Lock();
    if (count_ > 1) SortRange(0, count_ - 1);
    Unlock();
}

// The program's quicksort.  Callers' comparisons need not be strict weak orders, so the exact
// sequence of comparisons and exchanges matters: the pivot stays on position lo while it runs.
void K_Array::SortRange(std::int32_t lo, std::int32_t hi) {
    const void* pivot = ElementAt(lo);
    if (!pivot) return;
    std::int32_t i = lo + 1;
    std::int32_t j = hi;
    while (j >= i) {
        // Stops at an element that sorts before the pivot, or at lo - 1 when there is none.
        while (j >= lo && Compare(pivot, ElementAt(j)) <= 0)
            --j;
        while (i <= hi && Compare(pivot, ElementAt(i)) > 0)
            ++i;
        if (j > i) {
            Swap(i, j);
            ++i;
            --j;
        }
    }
    if (lo < j) {
        // Position j holds the last element that sorts before the pivot, so this puts the pivot in
        // its final place. For 3 1 4 2, exchanging 4 and 2 gives 3 1 2 4, and this step gives 2 1
        // 3 4.
        Swap(lo, j);
        --j;
        if (lo < j) SortRange(lo, j);
    }
    if (i < hi) SortRange(i, hi);
}

// Ascending exchange sort: carries the largest element found so far up a chain and drops it at
// the end of the unsorted part.
void K_Array::SortByExchange() {
    if (count_ < 2) return;
    Lock();
    std::int32_t last = count_ - 1;
    std::int32_t n = 0;
    while (last > 0) {
        std::int32_t j = n + 1;
        while (j <= last && Compare(ElementAt(j), ElementAt(n)) <= 0)
            ++j;
        if (j == last + 1) {
            // Nothing left in the unsorted part is larger than element n, so it goes to the end.
            // The scan then resumes from the previous link of the chain instead of the start.
            Swap(n, last);
            --last;
            if (n != 0) --n;
        } else {
            // Brings the larger element next to n, so that the chain occupies adjacent positions
            // from 0 to n.
            if (j != n + 1) Swap(n + 1, j);
            ++n;
        }
    }
    Unlock();
}

// ---- K_CycleList -----------------------------------------------------------------------------

std::int32_t K_CycleList::Init() {
    current_ = 0;
    return K_Array::Init(0, kPointerSize, 4);
}

// Removes the first matching entry without freeing the object, and leaves the current index as it
// is.
std::int32_t K_CycleList::Remove(K_Object* object) {
    const std::int32_t index = FindPointer(object);
    if (index < 0) return kArrayBadIndex;
    return Delete(index);
}

K_Object* K_CycleList::At(std::int32_t index) const {
    return static_cast<K_Object*>(PointerAt(index));
}

K_Object* K_CycleList::Next() {
    if (count_ == 0) return nullptr;
    // The index may be out of range after removals or SetCurrentIndex; it then restarts at 0. With
    // three entries and index 0, the first call returns entry 1.
    current_ = (current_ + 1 >= count_ || current_ < 0) ? 0 : current_ + 1;
    return At(current_);
}

K_Object* K_CycleList::Previous() {
    if (count_ == 0) return nullptr;
    current_ = (current_ <= 0 || current_ > count_) ? count_ - 1 : current_ - 1;
    return At(current_);
}

void K_CycleList::DestroyAll() {
    while (count_ > 0) {
        K_Object* object = At(0);
        // The entry leaves the list before its object is freed, so the list never holds a dead
        // pointer during FreeEntry. An object must be listed only once, since each entry is freed.
        Delete(0);
        FreeEntry(object);
    }
    Destroy();
}

// A derived list can override this to release its entries differently.
void K_CycleList::FreeEntry(K_Object* object) {
    delete object;
}
