/*
 * Stores contacts in a table of blocks, finding each by the high and low bits of its index. Append
 * secures a slot through MakeRoom before it writes or counts, so a failed allocation leaves the
 * contacts as they were. A pointer from ElementAt should not be kept across Append, which may
 * resize the first block, nor across Delete, which shifts later contacts.
 */
#include "walk/walk_contact_list.h"

#include "core/memory.h"
#include "core/result.h"

WalkContactList::~WalkContactList() {
    for (std::int32_t b = 0; b < blockCount_; ++b)
        FreeBlock(blocks_[b]);
    FreeBlock(blocks_);
}

WalkContact* WalkContactList::ElementAt(std::int32_t index) const {
    return index >= 0 && index < count_ ? Slot(index) : nullptr;
}

bool WalkContactList::GrowFirstBlock() {
    const std::int32_t capacity =
        firstCapacity_ < kFirstBlockStart ? kFirstBlockStart : 2 * firstCapacity_;
    void* block = ResizeBlock(blockCount_ > 0 ? blocks_[0] : nullptr,
                              sizeof(WalkContact) * static_cast<std::size_t>(firstCapacity_),
                              sizeof(WalkContact) * static_cast<std::size_t>(capacity));
    if (!block) return false;
    blocks_[0] = static_cast<WalkContact*>(block);
    blockCount_ = 1;
    firstCapacity_ = capacity;
    return true;
}

bool WalkContactList::MakeRoom() {
    // Room left by Clear or Delete is used again. With 256 contacts in one full block, 256 >> 8 is
    // 1, not below blockCount_ 1, so a second block is needed.
    if (count_ < firstCapacity_ || (count_ >= kBlockSize && (count_ >> kBlockShift) < blockCount_))
        return true;
    if (blockCount_ == tableSize_) {
        const std::int32_t size = tableSize_ < 4 ? 4 : 2 * tableSize_;
        void* table =
            ResizeBlock(blocks_, sizeof(WalkContact*) * static_cast<std::size_t>(tableSize_),
                        sizeof(WalkContact*) * static_cast<std::size_t>(size));
        if (!table) return false;
        blocks_ = static_cast<WalkContact**>(table);
        tableSize_ = size;
    }
    if (count_ < kBlockSize) return GrowFirstBlock();
    void* block = AllocateZeroed(sizeof(WalkContact) * kBlockSize);
    if (!block) return false;
    blocks_[blockCount_++] = static_cast<WalkContact*>(block);
    return true;
}

std::int32_t WalkContactList::Append(const WalkContact& contact) {
    if (!MakeRoom()) return kResultNoMemory;
    *Slot(count_++) = contact;
    return 0;
}

void WalkContactList::Delete(std::int32_t index) {
    if (index < 0 || index >= count_) return;
    // Copied one by one, since neighbouring indices such as 255 and 256 lie in separate blocks.
    for (std::int32_t i = index; i + 1 < count_; ++i)
        *Slot(i) = *Slot(i + 1);
    --count_;
}
