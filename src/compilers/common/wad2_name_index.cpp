// The names of a WAD2 directory, sorted once and searched.
#include "compilers/common/wad2_name_index.h"

#include <algorithm>
#include <cstring>

#if defined(MW_COUNT_STEPS)
#include <atomic>
#endif

namespace {

#if defined(MW_COUNT_STEPS)
// A compile may look names up on its own thread while the program reads a document.
std::atomic<std::int64_t> gComparisons{0};
#endif

// The order of the keys: their bytes compared as unsigned, each comparison counted for tests.
int CompareKeys(const Wad2NameIndex::Key& a, const Wad2NameIndex::Key& b) {
#if defined(MW_COUNT_STEPS)
    gComparisons.fetch_add(1, std::memory_order_relaxed);
#endif
    return std::memcmp(a.data(), b.data(), a.size());
}

}  // namespace

#if defined(MW_COUNT_STEPS)
std::int64_t Wad2NameIndex::Steps() {
    return gComparisons.load(std::memory_order_relaxed);
}
#endif

Wad2NameIndex::Key Wad2NameIndex::KeyOf(const char* name, bool ignoreCase) {
    Key key{};
    for (std::int32_t k = 0; k < kWad2NameLength && name[k]; ++k) {
        const char c = name[k];
        key[static_cast<std::size_t>(k)] =
            ignoreCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key;
}

void Wad2NameIndex::Clear() {
    entries_.clear();
    sorted_ = 0;
}

void Wad2NameIndex::Add(const Key& key, std::int32_t place) {
    entries_.push_back({key, place});
}

std::int32_t Wad2NameIndex::Find(const Key& key) const {
    if (sorted_ != entries_.size()) Sort();
    const auto at = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const Entry& entry, const Key& wanted) { return CompareKeys(entry.key, wanted) < 0; });
    return at != entries_.end() && CompareKeys(at->key, key) == 0 ? at->place : -1;
}

void Wad2NameIndex::Sort() const {
    // By key, and of one key the least place first, which the one kept for the key then is.
    const auto before = [](const Entry& a, const Entry& b) {
        const int order = CompareKeys(a.key, b.key);
        return order != 0 ? order < 0 : a.place < b.place;
    };
    const auto added = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    std::sort(added, entries_.end(), before);
    std::inplace_merge(entries_.begin(), added, entries_.end(), before);
    const auto kept =
        std::unique(entries_.begin(), entries_.end(),
                    [](const Entry& a, const Entry& b) { return CompareKeys(a.key, b.key) == 0; });
    entries_.erase(kept, entries_.end());
    sorted_ = entries_.size();
}
