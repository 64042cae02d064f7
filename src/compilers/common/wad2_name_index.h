// Wad2NameIndex: the names of a WAD2 directory looked up by a binary search over the names
// sorted once, so that what a lookup costs follows from the number of names alone: a hash of
// them is a cost the file chooses (names made to share one bucket turn every lookup into a walk
// of them all), a search of sorted names is not.  Portable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::int32_t kWad2NameLength = 16;

class Wad2NameIndex {
public:
    using Key = std::array<char, kWad2NameLength>;
    // The key of a name: its first 16 characters up to a zero, the rest zero; upper-cased when
    // `ignoreCase`, as NormaliseWad2Name does.
    static Key KeyOf(const char* name, bool ignoreCase);

    void Clear();
    void Reserve(std::size_t count) { entries_.reserve(count); }
    // Keeps `place` for the key, unless a lesser place is kept for it (the first entry of a
    // directory added in order).  The names are sorted when next looked up.
    void Add(const Key& key, std::int32_t place);
    // The place kept for the key, or -1.  The first lookup after names were added sorts them:
    // n log n comparisons once, then log n a lookup, whatever the names.  Not to be asked from
    // two threads before the first lookup.
    std::int32_t Find(const Key& key) const;

    // The names compared so far by every index, in sorting and in lookups: what the index
    // costs, for tests that count steps.  Counted only in the tests' executables
    // (mw_compilers_step_counts), never in the program or the compilers.
    static std::int64_t Steps();

private:
    struct Entry {
        Key key;
        std::int32_t place;
    };
    void Sort() const;

    // Sorted by key and one for each key up to sorted_; added since after it.
    mutable std::vector<Entry> entries_;
    mutable std::size_t sorted_ = 0;
};
