/*
 * Sorts a pointer list of small test children under different compare modes and reads their names
 * back in the resulting order. One test pins the sequence a child comparison produces; the other
 * shows that the remaining modes, or a missing comparer, leave the input order alone.
 */
#include "core/sorted_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Child : K_Object {
    bool entity = false;  // carries a Quake entity record
    int name = 0;
};

// The export writers' child comparison: 1 when both carry an entity record, else 0.
struct EntityComparer : K_ListComparer {
    std::int32_t CompareChildren(K_Object* a, K_Object* b) override {
        return static_cast<Child*>(a)->entity && static_cast<Child*>(b)->entity ? 1 : 0;
    }
};

std::vector<int> SortedNames(std::vector<Child>& children, K_ListComparer* comparer,
                             std::int32_t mode) {
    K_SortedList list;
    list.Init(0, kPointerSize, 4);
    list.SetComparer(comparer);
    list.SetCompareMode(mode);
    // The list holds pointers into the vector, so the vector must not grow before the names are
    // read.
    for (Child& child : children)
        list.AppendPointer(&child);
    list.Sort();
    std::vector<int> names;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        names.push_back(static_cast<Child*>(list.PointerAt(i))->name);
    }
    return names;
}

}  // namespace

TEST(SortedList, TheChildComparisonGivesTheQuicksortsExactOrder) {
    std::vector<Child> children(5);
    for (int i = 0; i < 5; ++i) {
        children[i].name = i + 1;
        children[i].entity = (i % 2 == 0);  // first, third and fifth
    }
    EntityComparer comparer;
    // The comparer answers 1 for an entity pair whichever comes first, so it defines no true
    // ordering. This sequence follows from the sort's own steps.
    EXPECT_EQ(SortedNames(children, &comparer, kCompareChildren),
              (std::vector<int>{5, 3, 1, 4, 2}));
}

TEST(SortedList, ModesWithoutAnOrderKeepTheInputOrder) {
    std::vector<Child> children(4);
    for (int i = 0; i < 4; ++i) {
        children[i].name = i + 1;
        children[i].entity = true;
    }
    EntityComparer comparer;
    for (std::int32_t mode : {0, 2, 3, 9}) {
        EXPECT_EQ(SortedNames(children, &comparer, mode), (std::vector<int>{1, 2, 3, 4})) << mode;
    }
    EXPECT_EQ(SortedNames(children, nullptr, kCompareChildren), (std::vector<int>{1, 2, 3, 4}));
}
