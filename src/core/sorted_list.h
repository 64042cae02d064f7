// K_SortedList: a K_Array of object pointers whose sort order comes from a comparer object.
//
// The export walk hands a group's children, an object's faces and a surface's features to an
// export writer in the writer's own order: the writer is the comparer, and the compare mode
// picks which of its comparisons orders the list.
#pragma once

#include <cstdint>

#include "core/array.h"

// The comparisons a K_SortedList asks of its comparer; the export writer implements them.  Each
// answers like K_Array::Compare: positive when the first object sorts after the second.
class K_ListComparer : public K_Object {
public:
    virtual std::int32_t CompareChildren(K_Object* first, K_Object* second);
    virtual std::int32_t CompareSurfaces(K_Object* first, K_Object* second);
    virtual std::int32_t CompareFeatures(K_Object* first, K_Object* second);
};

enum SortedListMode : std::int32_t {
    kCompareNone = 0,
    kCompareChildren = 1,
    kCompareSurfaces = 2,
    kCompareFeatures = 3,
};

class K_SortedList : public K_Array {
public:
    // The array's Init, then no comparer and compare mode 0.
    std::int32_t Init(std::int32_t count, std::int32_t elementSize,
                      std::int32_t growthStep) override;
    // The comparer's routine for the mode applied to the two elements' objects; 0 otherwise.
    std::int32_t Compare(const void* a, const void* b) override;

    void SetComparer(K_ListComparer* comparer) { comparer_ = comparer; }
    void SetCompareMode(std::int32_t mode) { mode_ = mode; }

private:
    K_ListComparer* comparer_ = nullptr;  // not owned
    std::int32_t mode_ = kCompareNone;
};
