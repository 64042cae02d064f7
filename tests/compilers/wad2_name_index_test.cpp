// The names of a WAD2 directory: which entry a name finds, and what finding it costs whatever
// the names are.
#include "compilers/common/wad2_name_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Key = Wad2NameIndex::Key;

Key KeyOf(const std::string& name, bool ignoreCase = false) {
    return Wad2NameIndex::KeyOf(name.c_str(), ignoreCase);
}

// A key's first place, case rules and duplicates: each name keeps its first entry, a name is
// cut at 16 characters, and a name added after a look-up is found too.
TEST(Wad2NameIndex, EachNameFindsItsFirstEntry) {
    Wad2NameIndex index;
    const char* names[] = {"stone1", "STONE1", "stone1", "abcdefghijklmnop", "+0lava", "", "b"};
    for (std::int32_t k = 0; k < 7; ++k)
        index.Add(KeyOf(names[k]), k);
    struct Case {
        std::string name;
        bool ignoreCase;
        std::int32_t place;
    } cases[] = {
        {"stone1", false, 0},
        {"STONE1", false, 1},
        {"Stone1", false, -1},
        {"Stone1", true, 1},  // upper-cased, it is the spelling added second
        {"abcdefghijklmnop", false, 3},
        {"abcdefghijklmnopq", false, 3},  // cut at 16 characters
        {"abcdefghijklmno", false, -1},
        {"+0lava", false, 4},
        {"", false, 5},
        {"a", false, -1},
        {"c", false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.Find(KeyOf(c.name, c.ignoreCase)), c.place) << c.name;
    index.Add(KeyOf("a"), 9);
    index.Add(KeyOf("b"), 10);
    EXPECT_EQ(index.Find(KeyOf("a")), 9);
    EXPECT_EQ(index.Find(KeyOf("b")), 6);
    index.Clear();
    EXPECT_EQ(index.Find(KeyOf("stone1")), -1);
}

// 64-bit FNV-1a over the 16 bytes of a name, folded to its low half, as a hashed index of the
// names would take it.
std::uint64_t FoldedFnv1a(const Key& key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash ^ (hash >> 32);
}

// `count` names of six characters [A-Z0-9] whose folded FNV-1a hash is 0 modulo `buckets`: in a
// table of that many buckets they would all fall in one.
std::vector<std::string> CollidingNames(std::int32_t count, std::uint64_t buckets) {
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<std::string> names;
    std::string name = "AAAAAA";
    for (std::int64_t n = 0; static_cast<std::int32_t>(names.size()) < count; ++n) {
        std::int64_t rest = n;
        for (char& c : name) {
            c = letters[rest % 36];
            rest /= 36;
        }
        if (FoldedFnv1a(KeyOf(name)) % buckets == 0) names.push_back(name);
    }
    return names;
}

// The names compared to add every name and find each of them and as many absent ones.
std::int64_t ComparisonsToIndex(const std::vector<std::string>& names) {
    const std::int64_t before = Wad2NameIndex::Steps();
    Wad2NameIndex index;
    index.Reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        index.Add(KeyOf(names[k]), static_cast<std::int32_t>(k));
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(index.Find(KeyOf(names[k])), static_cast<std::int32_t>(k)) << names[k];
        EXPECT_EQ(index.Find(KeyOf(names[k] + "x")), -1) << names[k];
    }
    return Wad2NameIndex::Steps() - before;
}

// Names chosen so that a hash of them lands in one bucket cost what any names cost: a sort and a
// binary search a look-up, some n log n names compared in all, never a walk of every name
// before them (n * n / 2, 500,000 here).
TEST(Wad2NameIndex, NamesChosenToCollideCostWhatAnyNamesCost) {
    constexpr std::int32_t kCount = 1000;
    constexpr std::uint64_t kBuckets = 1031;  // the buckets a hashed table reserves for 1,000
    const std::vector<std::string> colliding = CollidingNames(kCount, kBuckets);
    std::vector<std::string> plain;
    for (std::int32_t k = 0; k < kCount; ++k)
        plain.push_back("t" + std::to_string(k));
    const double log2Count = std::log2(kCount);
    const auto bound = static_cast<std::int64_t>(5 * kCount * log2Count);
    const std::int64_t collidingCost = ComparisonsToIndex(colliding);
    const std::int64_t plainCost = ComparisonsToIndex(plain);
    // The count sees every name compared: the look-ups' binary searches alone compare some
    // log n names each.
    EXPECT_GE(plainCost, static_cast<std::int64_t>(kCount * log2Count));
    EXPECT_GE(collidingCost, static_cast<std::int64_t>(kCount * log2Count));
    EXPECT_LE(collidingCost, bound);
    EXPECT_LE(plainCost, bound);
    EXPECT_LE(collidingCost, plainCost * 5 / 4);
}

}  // namespace
