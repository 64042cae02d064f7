// The folder tabs' row: records, ids, layout and hit test, and the tab control's choices.
#include "ui/tab_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/tab_control.h"

namespace {

// Checks the tab row at two levels: the free functions working on an array of tab records, and the
// control that uses such a row to answer presses. A row is filled first, then laid out with a
// measuring function, and hit tests compare against the spans this leaves in the records. Names
// are measured by their length, so the expected pixels can be worked out by hand and need no font.
struct ArrayDestroyer {
    void operator()(K_Array* array) const { array->Destroy(); }
};
using TabArray = std::unique_ptr<K_Array, ArrayDestroyer>;

// Names measured as wide as their length in pixels; 11 pixels high.
TabTextSize WidthByLength(const char* name) {
    return TabTextSize{static_cast<std::int32_t>(std::strlen(name)), 11};
}

// Ids run from 100 in the order of the names, so an id is never equal to its index and a mix-up of
// the two shows.
TabArray Row(const std::vector<const char*>& names) {
    TabArray tabs(NewTabArray(2));
    std::int32_t id = 100;
    for (const char* name : names)
        EXPECT_EQ(AppendTabRecord(tabs.get(), name, id++), 0);
    return tabs;
}

}  // namespace

TEST(TabRow, RecordsHoldFiftyCharactersAndIdsCountUpFromZero) {
    // The counter is shared by the whole process, so this holds only while nothing has drawn an id
    // before.
    EXPECT_EQ(NextTabId(), 0);
    EXPECT_EQ(NextTabId(), 1);
    const std::string sixty(60, 'x');
    TabArray tabs = Row({sixty.c_str(), "B"});
    EXPECT_EQ(tabs->ElementSize(), 68);
    EXPECT_EQ(std::string(TabRecordAt(tabs.get(), 0)->name), std::string(50, 'x'));
    EXPECT_EQ(InsertTabRecord(tabs.get(), "front", 0, 7), 0);
    EXPECT_EQ(InsertTabRecord(tabs.get(), "past", 9, 8), 0);  // past the end: appended
    EXPECT_EQ(TabIndexOfId(tabs.get(), 7), 0);
    EXPECT_EQ(TabIndexOfId(tabs.get(), 8), 3);
    EXPECT_EQ(TabIndexOfId(tabs.get(), 55), -1);
}

TEST(TabRow, LayoutOverlapsNeighboursByOneSlantAndTheLaterTabWinsThere) {
    TabArray tabs = Row({"aaaaaa", "bbbbbbbbbbbb", "cccccc"});
    EXPECT_EQ(TabStripSlant(20), 9);
    EXPECT_EQ(TabControlSlant(19), 9);
    LayoutTabRow(tabs.get(), 9, WidthByLength);
    // A tab is its name's width plus 28, and the next one starts 9 before its end: 6 + 28 = 34,
    // then 34 - 9 = 25 and 25 + 12 + 28 = 65.
    const std::vector<std::pair<std::int32_t, std::int32_t>> spans{{0, 34}, {25, 65}, {56, 90}};
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(TabRecordAt(tabs.get(), i)->left, spans[i].first) << i;
        EXPECT_EQ(TabRecordAt(tabs.get(), i)->right, spans[i].second) << i;
        EXPECT_EQ(TabRecordAt(tabs.get(), i)->textHeight, 11);
    }
    struct Case {
        std::int32_t h, index;
    };
    // Row starting at x 10: a tab begins half a slant inside its left edge.
    for (const Case& c : {Case{14, -1}, Case{15, 0}, Case{39, 0}, Case{40, 1}, Case{43, 1},
                          Case{70, 1}, Case{71, 2}, Case{99, 2}, Case{100, -1}})
        EXPECT_EQ(TabIndexAt(tabs.get(), c.h, 10, 9), c.index) << c.h;
}

TEST(TabControl, PressesAndSelectionsChooseTabsById) {
    // Notes each index before passing it on, which shows whether a press goes through the virtual
    // SelectIndex.
    struct Recording : K_TabControl {
        std::vector<std::int32_t> chosen;
        std::int32_t SelectIndex(std::int32_t index) override {
            chosen.push_back(index);
            return K_TabControl::SelectIndex(index);
        }
    };
    auto* control = new Recording;
    control->Init();
    control->SetBounds(IntRect{10, 5, 200, 24});
    for (std::int32_t id : {40, 41, 42})
        EXPECT_EQ(control->AddTab(id == 41 ? "bbbbbbbbbbbb" : "aaaaaa", id), id);
    // Presses are matched against the spans set here, so the row must be laid out before the first
    // one.
    control->LayoutRow(WidthByLength);
    EXPECT_EQ(control->Slant(), 9);

    EXPECT_EQ(control->MouseDown(43, 5, 0), 0);   // top edge
    EXPECT_EQ(control->MouseDown(43, 24, 0), 0);  // bottom edge
    EXPECT_EQ(control->MouseDown(43, 6, 0), 1);   // the overlap of tabs 0 and 1
    EXPECT_EQ(control->MouseDown(5, 6, 0), 1);    // left of every tab: taken, nothing chosen
    EXPECT_EQ(control->chosen, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(control->CurrentIndex(), 1);

    // Choosing the current tab again succeeds; an index past the last tab answers 0 and changes
    // nothing.
    EXPECT_EQ(control->SelectIndex(1), 1);
    EXPECT_EQ(control->SelectIndex(3), 0);
    EXPECT_EQ(control->CurrentIndex(), 1);
    control->SelectById(42);
    TabItemRecord current;
    ASSERT_TRUE(control->GetCurrentTab(&current));
    EXPECT_EQ(current.id, 42);
    // An unknown id leaves the current tab, index 2, as it was.
    control->SelectById(99);
    EXPECT_EQ(control->CurrentIndex(), 2);
    control->Free();
}

TEST(TabRow, ATabsPlaceAndTextFollowItsSpanAndItsSlant) {
    TabItemRecord tab;
    tab.left = 30;
    tab.right = 90;
    const IntRect place = TabRectIn(IntRect{10, 5, 400, 25}, tab);
    // The span is shifted by the row's left edge, 10 + 30 = 40, and the top lies 2 below the
    // row's.
    EXPECT_EQ(place, (IntRect{40, 7, 100, 25}));
    // The text starts a slant and 5 pixels in, 40 + 9 + 5 = 54, and is centred in the height of
    // 18: 7 + (18 - 11) / 2 = 10.
    EXPECT_EQ(TabTextRect(place, 9, 11), (IntRect{54, 10, 100, 25}));
    EXPECT_EQ(TabTextRect(place, 9, 20), (IntRect{54, 6, 100, 25}));  // taller than the tab
    EXPECT_FALSE(TabRowHolds(5, 5, 25));
    EXPECT_TRUE(TabRowHolds(6, 5, 25));
    EXPECT_TRUE(TabRowHolds(24, 5, 25));
    EXPECT_FALSE(TabRowHolds(25, 5, 25));
}

TEST(TabRow, TheCurrentTabStaysTheSameTabWhenOneIsInsertedOrAnotherRemoved) {
    struct Insert {
        std::int32_t position, count, current, expected;
    };
    // The current index moves up by one only when the new tab lands at or before it in a row that
    // already has tabs.
    const Insert inserts[] = {
        {0, 3, 1, 2},   // before it
        {1, 3, 1, 2},   // at it
        {2, 3, 1, 1},   // after it
        {3, 3, 1, 1},   // appended
        {-1, 3, 1, 1},  // appended too
        {0, 0, 0, 0},   // into an empty row
    };
    for (const Insert& c : inserts)
        EXPECT_EQ(TabCurrentAfterInsert(c.position, c.count, c.current), c.expected) << c.position;

    TabArray tabs = Row({"A", "B", "C"});                          // ids 100, 101, 102
    // Arguments and answer are ids, not indices, and the row still holds the tab that is about to
    // go.
    EXPECT_EQ(TabCurrentAfterRemoval(tabs.get(), 102, 101), 101);  // another tab goes
    EXPECT_EQ(TabCurrentAfterRemoval(tabs.get(), 101, 101), 100);  // the first other tab
    EXPECT_EQ(TabCurrentAfterRemoval(tabs.get(), 100, 100), 101);
    TabArray single = Row({"A"});
    // With no other tab left, or no row at all, the answer is -1.
    EXPECT_EQ(TabCurrentAfterRemoval(single.get(), 100, 100), -1);
    EXPECT_EQ(TabCurrentAfterRemoval(nullptr, 5, 5), -1);
}
