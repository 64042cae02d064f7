// The depth order of the walk renderer's sorted lists: lists of pointers to records that carry a
// 32-bit signed depth key (larger is farther), sorted farthest first.  The keys are compared in
// whole units of 64: keys less than 64 apart compare as equal one way round and as -1 the other,
// which the renderer's sorts accept (the order of such close records is whatever the sort
// leaves).  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"

// (key of b - key of a) shifted right arithmetically by 6: negative when a is farther.
inline std::int32_t CompareByDepthKey(std::int32_t keyA, std::int32_t keyB) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(keyB) - keyA) >> 6);
}

// A list of record pointers that K_Array::Sort orders by CompareByDepthKey over KeyOf.
class K_DepthKeyList : public K_Array {
public:
    std::int32_t Compare(const void* a, const void* b) override {
        return CompareByDepthKey(KeyOf(*static_cast<const void* const*>(a)),
                                 KeyOf(*static_cast<const void* const*>(b)));
    }

protected:
    // The depth key of the record an element points to.
    virtual std::int32_t KeyOf(const void* record) const = 0;
};
