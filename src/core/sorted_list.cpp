/*
 * Orders elements that hold a K_Object pointer by passing each pair to the comparer method that
 * mode_ selects. The K_ListComparer bodies here answer 0, as does a list without a comparer or
 * with another mode, so such elements count as equal.
 */
#include "core/sorted_list.h"

#include <cstring>

std::int32_t K_ListComparer::CompareChildren(K_Object*, K_Object*) {
    return 0;
}
std::int32_t K_ListComparer::CompareSurfaces(K_Object*, K_Object*) {
    return 0;
}
std::int32_t K_ListComparer::CompareFeatures(K_Object*, K_Object*) {
    return 0;
}

std::int32_t K_SortedList::Init(std::int32_t count, std::int32_t elementSize,
                                std::int32_t growthStep) {
    const std::int32_t result = K_Array::Init(count, elementSize, growthStep);
    // Cleared even when the array's Init fails, so a comparer and mode must be set after Init, not
    // before.
    comparer_ = nullptr;
    mode_ = kCompareNone;
    return result;
}

std::int32_t K_SortedList::Compare(const void* a, const void* b) {
    if (!comparer_) return 0;
    K_Object* first = nullptr;
    K_Object* second = nullptr;
    // The arguments point at the elements, not the objects; each element must begin with the
    // pointer and be at least that large.
    std::memcpy(&first, a, sizeof(first));
    std::memcpy(&second, b, sizeof(second));
    switch (mode_) {
        case kCompareChildren:
            return comparer_->CompareChildren(first, second);
        case kCompareSurfaces:
            return comparer_->CompareSurfaces(first, second);
        case kCompareFeatures:
            return comparer_->CompareFeatures(first, second);
        default:
            return 0;
    }
}
