// WalkContactList: a walk node's contacts with its touching neighbours, in the order they were
// made.  Each object added beside many others gives every one of them a contact, so a crowded
// node gains its contacts one at a time by the thousand: past its first block, the list keeps
// them in blocks of a fixed size and never moves the ones it holds, where a single growing block
// would be copied and cleared again and again.  The first block starts small and doubles up to
// that size, as most nodes touch only a few others.
#pragma once

#include <cstdint>

struct WalkNode;

// A contact with a touching node; the normal points from this node to the other.
struct WalkContact {
    WalkNode* other = nullptr;
    std::int16_t point[3] = {};
    std::int16_t normal[3] = {};
};

class WalkContactList {
public:
    WalkContactList() = default;
    WalkContactList(const WalkContactList&) = delete;
    WalkContactList& operator=(const WalkContactList&) = delete;
    ~WalkContactList();

    std::int32_t Count() const { return count_; }
    // The contact at `index`, or null outside the list.
    WalkContact* ElementAt(std::int32_t index) const;
    // Adds a contact after the last; 0, or -3 without memory.
    std::int32_t Append(const WalkContact& contact);
    // Removes the contact at `index`, the later ones moving down; nothing outside the list.
    void Delete(std::int32_t index);
    // Forgets every contact; the blocks stay for the next ones.
    void Clear() { count_ = 0; }

private:
    static constexpr std::int32_t kBlockShift = 8;
    static constexpr std::int32_t kBlockSize = 1 << kBlockShift;
    static constexpr std::int32_t kFirstBlockStart = 4;

    WalkContact* Slot(std::int32_t index) const {
        return blocks_[index >> kBlockShift] + (index & (kBlockSize - 1));
    }
    // Makes sure a block holds the slot `count_`; false without memory.
    bool MakeRoom();
    bool GrowFirstBlock();

    WalkContact** blocks_ = nullptr;  // blockCount_ blocks of kBlockSize, owned
    std::int32_t blockCount_ = 0;
    std::int32_t tableSize_ = 0;      // slots of blocks_
    std::int32_t firstCapacity_ = 0;  // contacts the first block holds, kBlockSize at most
    std::int32_t count_ = 0;
};
