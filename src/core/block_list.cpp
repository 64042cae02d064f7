/*
 * Wraps a K_Array, created when storage is first needed, as a copyable list of fixed-size
 * elements, and turns the array's results into the list's own codes. Insertions and larger counts
 * go through MakeRoom, which opens a gap for the caller to fill. Copying and reading build a
 * complete temporary list and then swap it in, so a failure on the way leaves the contents alone.
 * Cursors hold just a list pointer, a direction and an index, which they check against the list's
 * present count.
 */
#include "core/block_list.h"

#include <cstring>

#include "core/buffered_stream.h"
#include "core/memory.h"

namespace {

// The array's results in the list's terms.
std::int32_t FromArray(std::int32_t result) {
    // Any non-negative result becomes plain success, so an index can't be passed through here.
    // Failures other than lack of memory, a locked array included, become the bad-index code.
    if (result >= 0) return kBlockListOk;
    return result == kArrayNoMemory ? kBlockListNoMemory : kBlockListBadIndex;
}

}  // namespace

K_BlockList::K_BlockList(std::int32_t elementSize)
    : elementSize_(elementSize < 1 ? 1 : elementSize) {}

K_BlockList::K_BlockList(const K_BlockList& other) : elementSize_(other.elementSize_) {
    // A constructor can't return a result: if the copy fails, the list stays empty with the
    // other's element size.
    CopyFrom(other);
}

K_BlockList& K_BlockList::operator=(const K_BlockList& other) {
    if (this != &other && CopyFrom(other) != kBlockListOk) {
        // After a failed copy the list becomes empty instead of keeping its old elements. The swap
        // hands the old array to `empty`, whose destructor releases it.
        K_BlockList empty(other.elementSize_);
        SwapContents(&empty);
    }
    return *this;
}

K_BlockList::~K_BlockList() {
    if (array_) array_->Destroy();
}

K_Array* K_BlockList::Storage() {
    // After a failure array_ stays null, so the next call tries again.
    if (!array_) array_ = NewArray(0, elementSize_, kBlockListGrowth);
    return array_;
}

// Checks nothing: array_ must exist. An index equal to the count gives the address just past the
// elements, which MakeRoom uses when appending.
std::uint8_t* K_BlockList::At(std::int32_t index) const {
    return static_cast<std::uint8_t*>(array_->Data()) +
           static_cast<std::size_t>(index) * elementSize_;
}

std::int32_t K_BlockList::CopyFrom(const K_BlockList& other) {
    if (this == &other) return kBlockListOk;
    K_BlockList copy(other.elementSize_);
    if (other.Count() > 0) {
        if (!copy.Storage() || other.array_->CopyTo(copy.array_) != kArrayOk) {
            return kBlockListNoMemory;
        }
    }
    // The old array passes to `copy` and is destroyed with it on return. The element size changes
    // hands too.
    SwapContents(&copy);
    return kBlockListOk;
}

void K_BlockList::SwapContents(K_BlockList* other) {
    std::swap(array_, other->array_);
    std::swap(elementSize_, other->elementSize_);
}

std::int32_t K_BlockList::Get(std::int32_t index, void* destination) const {
    return array_ ? FromArray(array_->Get(index, destination)) : kBlockListBadIndex;
}

std::int32_t K_BlockList::Set(std::int32_t index, const void* element) {
    void* at = ElementAt(index);
    if (!at) return kBlockListBadIndex;
    std::memmove(at, element, elementSize_);  // the element may be one of the list's own
    return kBlockListOk;
}

std::int32_t K_BlockList::Insert(std::int32_t index, const void* element) {
    if (index < 0 || index > Count()) return kBlockListBadIndex;
    // The element may lie inside this list: keep a copy before the storage moves.
    std::uint8_t local[64];
    // Elements of up to 64 bytes are copied on the stack, which spares a heap allocation for each
    // insertion.
    std::uint8_t* copy =
        elementSize_ <= 64 ? local : static_cast<std::uint8_t*>(AllocateZeroed(elementSize_));
    if (!copy) return kBlockListNoMemory;
    std::memcpy(copy, element, elementSize_);
    const std::int32_t result = MakeRoom(index, 1);
    if (result == kBlockListOk) std::memcpy(At(index), copy, elementSize_);
    if (copy != local) FreeBlock(copy);
    return result;
}

std::int32_t K_BlockList::Append(const void* element) {
    return Insert(Count(), element);
}

std::int32_t K_BlockList::Remove(std::int32_t index) {
    return array_ ? FromArray(array_->Delete(index)) : kBlockListBadIndex;
}

// Goes around FromArray, which would reduce the index found to plain success.
std::int32_t K_BlockList::Find(const void* element) const {
    if (!array_) return kBlockListBadIndex;
    const std::int32_t index = array_->FindBytes(element);
    return index >= 0 ? index : kBlockListBadIndex;
}

std::int32_t K_BlockList::RemoveFirstMatch(const void* element) {
    const std::int32_t index = Find(element);
    return index < 0 ? kBlockListBadIndex : Remove(index);
}

std::int32_t K_BlockList::TakeFirst(void* destination) {
    if (Get(0, destination) != kBlockListOk) return kBlockListBadIndex;
    // Moves all remaining elements down by one, whereas TakeLast moves none.
    return Remove(0);
}

std::int32_t K_BlockList::TakeLast(void* destination) {
    // For an empty list the index is -1, which Get refuses, so nothing is removed.
    if (Get(Count() - 1, destination) != kBlockListOk) return kBlockListBadIndex;
    return Remove(Count() - 1);
}

std::int32_t K_BlockList::SetCount(std::int32_t count, bool zeroNew) {
    if (count < 0) return kBlockListBadIndex;
    const std::int32_t old = Count();
    // A count below the old one means the list has elements, so array_ exists here.
    if (count <= old) return count == old ? kBlockListOk : FromArray(array_->SetCount(count));
    const std::int32_t result = MakeRoom(old, count - old);
    if (result == kBlockListOk && zeroNew) {
        // The added slots may hold bytes of removed elements, so they are cleared explicitly.
        // Going from 2 to 5 elements of 8 bytes clears 24 bytes from offset 16.
        std::memset(At(old), 0, static_cast<std::size_t>(count - old) * elementSize_);
    }
    return result;
}

// Opens a gap of n elements at `index` and raises the count at once. The gap holds leftover bytes
// until the caller writes it.
std::int32_t K_BlockList::MakeRoom(std::int32_t index, std::int32_t n) {
    const std::int32_t count = Count();
    if (index < 0 || index > count || n < 0) return kBlockListBadIndex;
    if (std::int64_t{count} + n > INT32_MAX) return kBlockListNoMemory;
    if (!Storage()) return kBlockListNoMemory;
    // The array grows to hold count + n in whole growth steps; the tail then moves up.
    const std::int32_t result = array_->SetCount(count + n);
    if (result != kArrayOk) return FromArray(result);
    // The count must be raised first so that the block has room for the tail. With 5 elements, n =
    // 3 and index 2, elements 2 to 4 move to 5 to 7.
    std::memmove(At(index + n), At(index), static_cast<std::size_t>(count - index) * elementSize_);
    return kBlockListOk;
}

K_BlockCursor K_BlockList::ForwardCursor() {
    return K_BlockCursor(this, K_BlockCursor::kForward);
}

K_BlockCursor K_BlockList::BackwardCursor() {
    return K_BlockCursor(this, K_BlockCursor::kBackward);
}

// Writes three 32-bit values, namely the version 1, the element size and the count, and then the
// elements. The flag decides whether the stream gets each element as one item or the data as
// single bytes.
std::int32_t K_BlockList::WriteTo(K_BufferedStream* stream, bool swapPerElement) const {
    const std::int32_t count = Count();
    const std::int32_t header[3] = {1, elementSize_, count};
    if (stream->Write(header, 4, 3) != 3) return kBlockListShortTransfer;
    // An empty list may have no array, and At would use a null pointer.
    if (count == 0) return kBlockListOk;
    const std::uint8_t* elements = At(0);
    const std::int32_t written = swapPerElement ? stream->Write(elements, elementSize_, count)
                                                : stream->Write(elements, 1, count * elementSize_);
    // Write counts items, so ten 8-byte elements must give 10 or 80, depending on the flag.
    const std::int32_t wanted = swapPerElement ? count : count * elementSize_;
    return written == wanted ? kBlockListOk : kBlockListShortTransfer;
}

std::int32_t K_BlockList::ReadFrom(K_BufferedStream* stream, bool swapPerElement) {
    std::int32_t version = 0;
    if (stream->Read(&version, 4, 1) != 1) return kBlockListShortTransfer;
    if (version != 1) return kBlockListBadFormat;
    std::int32_t sizeAndCount[2] = {};
    if (stream->Read(sizeAndCount, 4, 2) != 2) return kBlockListShortTransfer;
    const std::int32_t size = sizeAndCount[0];
    const std::int32_t count = sizeAndCount[1];
    // The 64-bit product is checked here so that the 32-bit products below can't overflow.
    if (size != elementSize_ || count < 0 || std::int64_t{count} * size > INT32_MAX) {
        return kBlockListBadFormat;
    }
    // A damaged count must not make the list allocate (or skip) more than the stream holds.
    if (count * size > stream->BytesLeft()) return kBlockListShortTransfer;
    K_BlockList read(elementSize_);
    if (read.SetCount(count, false) != kBlockListOk) {
        // Steps over the elements that could not be stored, so the stream stands at the data after
        // this list.
        const std::int32_t skipped = stream->Seek(count * size, kSeekFromCurrent);
        return skipped == 0 ? kBlockListNoMemory : kBlockListShortTransfer;
    }
    // With a count of 0 the temporary list never created its array, so At must not be called.
    if (count > 0) {
        const std::int32_t got = swapPerElement ? stream->Read(read.At(0), size, count)
                                                : stream->Read(read.At(0), 1, count * size);
        if (got != (swapPerElement ? count : count * size)) return kBlockListShortTransfer;
    }
    // Reached only after a complete read; every earlier return leaves this list's elements as they
    // were.
    SwapContents(&read);
    return kBlockListOk;
}

// ---- cursors -----------------------------------------------------------------------------------

K_BlockCursor::K_BlockCursor(K_BlockList* list, Direction direction)
    : list_(list), direction_(direction), index_(direction == kForward ? 0 : list->Count() - 1) {}

std::int32_t K_BlockCursor::SetIndex(std::int32_t index) {
    if (index < 0 || index >= list_->Count()) return kBlockListBadIndex;
    index_ = index;
    return kBlockListOk;
}

std::int32_t K_BlockCursor::CurrentIndex() const {
    // Checked on each call because the list may have shrunk since the index was set.
    return index_ >= 0 && index_ < list_->Count() ? index_ : -1;
}

// The cursor starts on an element, so a loop handles the current one before calling this. Once
// past the end it stays there and returns false while the list keeps its size.
bool K_BlockCursor::Next() {
    if (CurrentIndex() < 0) return false;
    index_ += direction_ == kForward ? 1 : -1;
    return CurrentIndex() >= 0;
}

std::int32_t K_BlockCursor::Get(void* destination) const {
    return list_->Get(index_, destination);
}

void* K_BlockCursor::ElementPointer() const {
    return list_->ElementAt(index_);
}

std::int32_t K_BlockCursor::Insert(const void* element) {
    if (direction_ != kForward) return kBlockListBackwardCursor;
    // The new element takes the cursor's index, and the former current element follows it. A
    // forward cursor just past the last element appends.
    return list_->Insert(index_, element);
}

std::int32_t K_BlockCursor::Remove() {
    if (direction_ != kForward) return kBlockListBackwardCursor;
    // The following element slides into the cursor's index, so calling Next straight after a
    // removal would skip it.
    return list_->Remove(index_);
}

std::int32_t K_BlockCursor::Set(const void* element) {
    if (direction_ != kForward) return kBlockListBackwardCursor;
    return list_->Set(index_, element);
}
