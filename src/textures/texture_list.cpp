/*
 * Keeps an ordered array of texture record pointers and, beside it, an index that finds records by
 * name or transfer number without walking the array. Insert, Delete and Set change the array first
 * and bring the index in line once that has succeeded; without an index the lookups walk the array
 * instead. Names and transfer numbers are keys of the index, so a change to a filed record's key
 * belongs between Unfile and Refile. Bulk release empties the slots and the index of the departing
 * records before it disposes them.
 */
#include "textures/texture_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/result.h"
#include "textures/texture_item.h"
#include "textures/texture_record.h"

K_TextureList* gTextureList = nullptr;
void (*gTextureTransferEndedHook)(K_Object*, TextureRecord*) = nullptr;
K_TextureList* gGalleryTextureList = nullptr;

// The records of a list filed by name and by transfer number (those of 0 and above: only a
// transfer numbers records, and it looks up none below).  Each record has a place in the list's
// order, later for records that joined later; the records filed under one key stand in that
// order, so that the first of a key is the first the list holds.
class TextureListIndex {
public:
    bool Holds(const TextureRecord* record) const { return order_.contains(record); }
    void Add(TextureRecord* record) {
        // A record already present keeps its place and is not filed twice; a place number is used
        // up only by a real addition.
        if (!order_.try_emplace(record, nextOrder_).second) return;
        ++nextOrder_;
        File(record);
    }
    void Remove(const TextureRecord* record) {
        if (!Holds(record)) return;
        // Must come before the erase, because Unfile reads the record's place from order_.
        Unfile(record);
        order_.erase(record);
    }
    void Clear() {
        order_.clear();
        byName_.clear();
        byNumber_.clear();
    }
    // The record's keys as they stand, dropped or taken up again (its place kept).
    void Unfile(const TextureRecord* record) {
        const auto at = order_.find(record);
        if (at == order_.end()) return;
        const Entry entry{at->second, const_cast<TextureRecord*>(record)};
        // The bucket is found through the name the record has now. If the name had changed
        // already, the old entry would stay behind under the old name.
        Take(byName_, std::string(record->Name()), entry);
        if (record->TransferNumber() >= 0) Take(byNumber_, record->TransferNumber(), entry);
    }
    void File(TextureRecord* record) {
        const auto at = order_.find(record);
        if (at == order_.end()) return;
        // The old place is reused, so a renamed record lands among its namesakes by list order:
        // with places 0 and 2 under the new name, place 1 goes between them. Put does not look for
        // an equal entry, so a filed record needs Unfile first.
        const Entry entry{at->second, record};
        Put(byName_[record->Name()], entry);
        if (record->TransferNumber() >= 0) Put(byNumber_[record->TransferNumber()], entry);
    }
    // The first record of the name other than `except`, or null.
    TextureRecord* FirstNamed(const char* name, const TextureRecord* except) const {
        const auto at = byName_.find(name);
        if (at == byName_.end()) return nullptr;
        for (const Entry& entry : at->second)
            if (entry.second != except) return entry.second;
        return nullptr;
    }
    // The records of the name in list order.
    std::vector<TextureRecord*> Named(const char* name) const {
        std::vector<TextureRecord*> records;
        if (const auto at = byName_.find(name); at != byName_.end())
            for (const Entry& entry : at->second)
                records.push_back(entry.second);
        return records;
    }
    TextureRecord* FirstNumbered(std::int32_t number) const {
        const auto at = byNumber_.find(number);
        return at == byNumber_.end() || at->second.empty() ? nullptr : at->second.front().second;
    }

private:
    using Entry = std::pair<std::uint64_t, TextureRecord*>;
    using Bucket = std::vector<Entry>;
    static bool Earlier(const Entry& a, const Entry& b) { return a.first < b.first; }
    // Keeps the bucket sorted by place; a newly added record has the highest place and goes to the
    // end.
    static void Put(Bucket& bucket, const Entry& entry) {
        bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), entry, Earlier), entry);
    }
    template <typename Key>
    static void Take(std::unordered_map<Key, Bucket>& buckets, const Key& key, const Entry& entry) {
        const auto at = buckets.find(key);
        if (at == buckets.end()) return;
        Bucket& bucket = at->second;
        // Places are unique within the index, so the search lands on the entry itself or on where
        // it would stand; the pointer test covers the second case.
        const auto it = std::lower_bound(bucket.begin(), bucket.end(), entry, Earlier);
        if (it != bucket.end() && it->second == entry.second) bucket.erase(it);
        if (bucket.empty()) buckets.erase(at);
    }

    std::unordered_map<const TextureRecord*, std::uint64_t> order_;
    std::unordered_map<std::string, Bucket> byName_;
    std::unordered_map<std::int32_t, Bucket> byNumber_;
    // Clear does not reset this, since only the relative order counts: three records at places 0
    // to 2 get 3 to 5 after a rebuild.
    std::uint64_t nextOrder_ = 0;
};

// A failed allocation leaves index_ null, which is a working state: the code below tests for it
// and falls back to walking.
K_TextureList::K_TextureList() : index_(new (std::nothrow) TextureListIndex) {}

K_TextureList::~K_TextureList() = default;

std::int32_t K_TextureList::Init() {
    owner_ = nullptr;
    if (index_) index_->Clear();
    return K_Array::Init(0, kPointerSize, 4) == 0 ? 0 : kResultNoMemory;
}

std::int32_t K_TextureList::Insert(std::int32_t index, const void* element) {
    // The element points to a slot holding the record pointer, not to the record. Both it and the
    // end test are read before the insertion, which changes the count.
    TextureRecord* record = element ? *static_cast<TextureRecord* const*>(element) : nullptr;
    const bool atEnd = index == Count();
    const std::int32_t result = K_Array::Insert(index, element);
    // An element copied from the list's own block comes back here once more: filed once.
    if (result != kArrayOk || !index_ || !record || index_->Holds(record)) return result;
    if (atEnd) {
        index_->Add(record);
    } else {
        // Places are handed out in rising order, so none is free between two neighbours; an
        // insertion in the middle renumbers the whole list.
        RebuildIndex();
    }
    return result;
}

std::int32_t K_TextureList::Delete(std::int32_t index) {
    // Read before the deletion, after which the index no longer leads to this record.
    TextureRecord* record = RecordAt(index);
    const std::int32_t result = K_Array::Delete(index);
    if (result == kArrayOk && index_ && record) index_->Remove(record);
    return result;
}

std::int32_t K_TextureList::Set(std::int32_t index, const void* element) {
    TextureRecord* previous = RecordAt(index);
    const std::int32_t result = K_Array::Set(index, element);
    // The new record must take over the old one's position, while Add would place it last, hence
    // the rebuild. Setting the same pointer again costs nothing.
    if (result == kArrayOk && index_ && RecordAt(index) != previous) RebuildIndex();
    return result;
}

void K_TextureList::RebuildIndex() {
    if (!index_) return;
    index_->Clear();
    for (std::int32_t i = 0; i < Count(); ++i)
        if (TextureRecord* record = RecordAt(i)) index_->Add(record);
}

// Searches from the end and takes out one slot, leaving the record itself undisposed and its
// holdCount unchanged. False means it was not in the list.
bool K_TextureList::Remove(TextureRecord* record) {
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        if (RecordAt(i) != record) continue;
        Delete(i);
        return true;
    }
    return false;
}

// Call before changing the name or transfer number, and Refile after it. Both ignore a record that
// the index does not hold.
void K_TextureList::Unfile(const TextureRecord* record) {
    if (index_) index_->Unfile(record);
}

void K_TextureList::Refile(TextureRecord* record) {
    if (index_) index_->File(record);
}

void K_TextureList::Dispose() {
    Destroy();
}

// The arguments point to slots of the array, so each is dereferenced once to reach the record.
std::int32_t K_TextureList::Compare(const void* a, const void* b) {
    const auto* first = *static_cast<TextureRecord* const*>(a);
    const auto* second = *static_cast<TextureRecord* const*>(b);
    return std::strcmp(first->Name(), second->Name());
}

// Both routes give the first match in list order; a null `except` excludes nothing.
TextureRecord* K_TextureList::FindByNameExcept(const char* name,
                                               const TextureRecord* except) const {
    if (index_) return index_->FirstNamed(name, except);
    for (std::int32_t i = 0; i < Count(); ++i) {
        TextureRecord* record = RecordAt(i);
        if (record != except && std::strcmp(record->Name(), name) == 0) return record;
    }
    return nullptr;
}

TextureRecord* K_TextureList::FindByNameAndFile(const char* name, const K_Path& path) const {
    std::vector<TextureRecord*> named;
    if (index_) named = index_->Named(name);
    // The loop condition lets this walk run only when there is no index.
    for (std::int32_t i = 0; !index_ && i < Count(); ++i)
        if (std::strcmp(RecordAt(i)->Name(), name) == 0) named.push_back(RecordAt(i));
    for (TextureRecord* record : named) {
        K_Path own;
        record->GetFilePath(&own);
        // Records of one name may come from different files, so the path text decides, compared
        // exactly and with case.
        if (std::strcmp(own.text, path.text) == 0) return record;
    }
    return nullptr;
}

TextureRecord* K_TextureList::FindByTransferNumber(std::int32_t number) const {
    // Negative numbers are not filed in the index, so they are looked for by walking.
    if (index_ && number >= 0) return index_->FirstNumbered(number);
    for (std::int32_t i = 0; i < Count(); ++i)
        if (RecordAt(i)->TransferNumber() == number) return RecordAt(i);
    return nullptr;
}

// Save numbers have no index, so this walks the list each time.
TextureRecord* K_TextureList::FindBySaveNumber(std::int32_t number) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (RecordAt(i)->SaveNumber() == number) return RecordAt(i);
    return nullptr;
}

void K_TextureList::ClearTransferNumbers() {
    for (std::int32_t i = 0; i < Count(); ++i)
        RecordAt(i)->SetTransferNumber(-1);
}

namespace {

std::vector<TextureRecord*> CopyOfRecords(const K_TextureList& list) {
    std::vector<TextureRecord*> records;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        records.push_back(list.RecordAt(i));
    return records;
}

}  // namespace

void K_TextureList::ReleaseAll(std::int32_t holders) {
    // The records let go leave the list in one pass, so that each needs no search of it.
    std::vector<TextureRecord*> released;
    std::vector<TextureRecord*> kept;
    for (TextureRecord* record : CopyOfRecords(*this)) {
        // With holders 2, counts of 3, 2 and 1 become 1, 0 and -1: the first record stays and the
        // other two go.
        record->holdCount -= holders;
        (record->holdCount < 1 ? released : kept).push_back(record);
    }
    if (released.empty()) return;
    auto* slots = static_cast<TextureRecord**>(Data());
    // The kept records are no more than before and stay in order, so they fit the existing block.
    // This bypasses Delete, so the index has to be rebuilt afterwards.
    std::copy(kept.begin(), kept.end(), slots);
    SetCount(static_cast<std::int32_t>(kept.size()));
    RebuildIndex();
    // By now neither the array nor the index holds these records, so a lookup during disposal
    // cannot return one.
    for (TextureRecord* record : released) {
        record->LeaveList();
        record->Dispose();
    }
}

// Considers just the kinds kTexturePict and kTextureEmbedded, and returns image 0 of the first
// such record that is held, or null.
K_Offscreen* K_TextureList::FirstHeldPicture() const {
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TextureRecord* record = RecordAt(i);
        const K_TextureItem* item = record->Item();
        if (item && (item->Kind() == kTexturePict || item->Kind() == kTextureEmbedded) &&
            record->IsHeld())
            return record->GetImage(0);
    }
    return nullptr;
}

// Disposes the records whatever their holdCount. The pointers are copied first, because the list
// is emptied before the first disposal.
void K_TextureList::DisposeAll() {
    const std::vector<TextureRecord*> records = CopyOfRecords(*this);
    SetCount(0);
    if (index_) index_->Clear();
    for (TextureRecord* record : records) {
        record->LeaveList();
        record->Dispose();
    }
}
