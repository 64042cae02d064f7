#include "core/block_list.h"

#include <cstring>

#include "core/buffered_stream.h"
#include "core/memory.h"

K_BlockList::K_BlockList(std::int32_t elementSize)
    : elementSize_(elementSize < 1 ? 1 : elementSize) {}

K_BlockList::K_BlockList(const K_BlockList& other) : elementSize_(other.elementSize_) {
    CopyFrom(other);
}

K_BlockList& K_BlockList::operator=(const K_BlockList& other) {
    if (this != &other && CopyFrom(other) != kBlockListOk) {
        FreeBlock(storage_);
        storage_ = nullptr;
        capacity_ = 0;
        count_ = 0;
        elementSize_ = other.elementSize_;
    }
    return *this;
}

K_BlockList::~K_BlockList() {
    FreeBlock(storage_);
}

std::int32_t K_BlockList::CopyFrom(const K_BlockList& other) {
    if (this == &other) return kBlockListOk;
    K_BlockList copy(other.elementSize_);
    if (copy.SetCount(other.count_, false) != kBlockListOk) return kBlockListNoMemory;
    if (other.count_ > 0) {
        std::memcpy(copy.storage_, other.storage_,
                    static_cast<std::size_t>(other.count_) * other.elementSize_);
    }
    SwapContents(&copy);
    return kBlockListOk;
}

void K_BlockList::SwapContents(K_BlockList* other) {
    std::swap(storage_, other->storage_);
    std::swap(capacity_, other->capacity_);
    std::swap(elementSize_, other->elementSize_);
    std::swap(count_, other->count_);
}

std::uint8_t* K_BlockList::At(std::int32_t index) const {
    return storage_ + static_cast<std::size_t>(index) * elementSize_;
}

void* K_BlockList::ElementAt(std::int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    return At(index);
}

std::int32_t K_BlockList::Get(std::int32_t index, void* destination) const {
    const void* element = ElementAt(index);
    if (!element) return kBlockListBadIndex;
    std::memcpy(destination, element, elementSize_);
    return kBlockListOk;
}

std::int32_t K_BlockList::Set(std::int32_t index, const void* element) {
    void* at = ElementAt(index);
    if (!at) return kBlockListBadIndex;
    std::memmove(at, element, elementSize_);
    return kBlockListOk;
}

std::int32_t K_BlockList::Insert(std::int32_t index, const void* element) {
    if (index < 0 || index > count_) return kBlockListBadIndex;
    // The element may lie inside this list: keep a copy before the storage moves.
    std::uint8_t local[64];
    std::uint8_t* copy =
        elementSize_ <= 64 ? local : static_cast<std::uint8_t*>(AllocateZeroed(elementSize_));
    if (!copy) return kBlockListNoMemory;
    std::memcpy(copy, element, elementSize_);
    std::int32_t result = MakeRoom(index, 1);
    if (result == kBlockListOk) std::memcpy(At(index), copy, elementSize_);
    if (copy != local) FreeBlock(copy);
    return result;
}

std::int32_t K_BlockList::Append(const void* element) {
    return Insert(count_, element);
}

std::int32_t K_BlockList::Remove(std::int32_t index) {
    if (index < 0 || index >= count_) return kBlockListBadIndex;
    std::memmove(At(index), At(index + 1),
                 static_cast<std::size_t>(count_ - index - 1) * elementSize_);
    --count_;
    return kBlockListOk;
}

std::int32_t K_BlockList::Find(const void* element) const {
    for (std::int32_t i = 0; i < count_; ++i) {
        if (std::memcmp(At(i), element, elementSize_) == 0) return i;
    }
    return kBlockListBadIndex;
}

std::int32_t K_BlockList::RemoveFirstMatch(const void* element) {
    const std::int32_t index = Find(element);
    return index < 0 ? kBlockListBadIndex : Remove(index);
}

std::int32_t K_BlockList::TakeFirst(void* destination) {
    if (count_ == 0) return kBlockListBadIndex;
    Get(0, destination);
    return Remove(0);
}

std::int32_t K_BlockList::TakeLast(void* destination) {
    if (count_ == 0) return kBlockListBadIndex;
    Get(count_ - 1, destination);
    return Remove(count_ - 1);
}

std::int32_t K_BlockList::SetCount(std::int32_t count, bool zeroNew) {
    if (count < 0) return kBlockListBadIndex;
    if (count <= count_) {
        count_ = count;
        return kBlockListOk;
    }
    const std::int32_t old = count_;
    const std::int32_t result = MakeRoom(old, count - old);
    if (result == kBlockListOk && zeroNew) {
        std::memset(At(old), 0, static_cast<std::size_t>(count - old) * elementSize_);
    }
    return result;
}

std::int32_t K_BlockList::MakeRoom(std::int32_t index, std::int32_t n) {
    if (index < 0 || index > count_ || n < 0) return kBlockListBadIndex;
    const std::int64_t needed = std::int64_t{count_} + n;
    const std::size_t tail = static_cast<std::size_t>(count_ - index) * elementSize_;
    if (needed > capacity_) {
        const std::int64_t capacity =
            (needed + kBlockListGrowth - 1) / kBlockListGrowth * kBlockListGrowth;
        if (capacity * elementSize_ > INT32_MAX) return kBlockListNoMemory;
        auto* block = static_cast<std::uint8_t*>(
            AllocateZeroed(static_cast<std::size_t>(capacity) * elementSize_));
        if (!block) return kBlockListNoMemory;
        if (storage_) {
            std::memcpy(block, storage_, static_cast<std::size_t>(index) * elementSize_);
            std::memcpy(block + static_cast<std::size_t>(index + n) * elementSize_, At(index),
                        tail);
        }
        FreeBlock(storage_);
        storage_ = block;
        capacity_ = static_cast<std::int32_t>(capacity);
    } else if (tail > 0) {
        std::memmove(At(index + n), At(index), tail);
    }
    count_ = static_cast<std::int32_t>(needed);
    return kBlockListOk;
}

K_BlockCursor K_BlockList::ForwardCursor() {
    return K_BlockCursor(this, K_BlockCursor::kForward);
}

K_BlockCursor K_BlockList::BackwardCursor() {
    return K_BlockCursor(this, K_BlockCursor::kBackward);
}

std::int32_t K_BlockList::WriteTo(K_BufferedStream* stream, bool swapPerElement) const {
    const std::int32_t header[3] = {1, elementSize_, count_};
    if (stream->Write(header, 4, 3) != 3) return kBlockListShortTransfer;
    if (count_ == 0) return kBlockListOk;
    const std::int32_t written = swapPerElement ? stream->Write(storage_, elementSize_, count_)
                                                : stream->Write(storage_, 1, count_ * elementSize_);
    const std::int32_t wanted = swapPerElement ? count_ : count_ * elementSize_;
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
    if (size != elementSize_ || count < 0 || std::int64_t{count} * size > INT32_MAX) {
        return kBlockListBadFormat;
    }
    // A damaged count must not make the list allocate (or skip) more than the stream holds.
    if (count * size > stream->BytesLeft()) return kBlockListShortTransfer;
    K_BlockList read(elementSize_);
    if (read.SetCount(count, false) != kBlockListOk) {
        const std::int32_t skipped = stream->Seek(count * size, kSeekFromCurrent);
        return skipped == 0 ? kBlockListNoMemory : kBlockListShortTransfer;
    }
    if (count > 0) {
        const std::int32_t got = swapPerElement ? stream->Read(read.storage_, size, count)
                                                : stream->Read(read.storage_, 1, count * size);
        if (got != (swapPerElement ? count : count * size)) return kBlockListShortTransfer;
    }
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
    return index_ >= 0 && index_ < list_->Count() ? index_ : -1;
}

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
    return list_->Insert(index_, element);
}

std::int32_t K_BlockCursor::Remove() {
    if (direction_ != kForward) return kBlockListBackwardCursor;
    return list_->Remove(index_);
}

std::int32_t K_BlockCursor::Set(const void* element) {
    if (direction_ != kForward) return kBlockListBackwardCursor;
    return list_->Set(index_, element);
}
