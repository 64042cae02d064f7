// The row of folder tabs that tab strips (ui/tab_strip.h) and tab controls (ui/tab_control.h)
// draw: TabItemRecord (one tab, kept by value in a K_Array of 68-byte elements), the
// process-wide tab id counter, and the row's layout and hit test.  Adjacent tabs overlap by one
// slant, so in an overlap the later tab is the one under the pointer.  Portable.
#pragma once

#include <cstdint>
#include <functional>

#include "core/array.h"
#include "math/int_types.h"

inline constexpr std::int32_t kTabNameLength = 50;
inline constexpr std::int32_t kTabRecordSize = 68;

struct TabItemRecord {
    char name[kTabNameLength + 2] = {};  // at most 50 characters; two zero bytes end a full one
    std::int32_t id = 0;
    // Recomputed at every layout: the tab's span from the row's left edge and its text height.
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t textHeight = 0;
};
static_assert(sizeof(TabItemRecord) == kTabRecordSize);

// The counter behind NextTabId: 0 at start, one up per id handed out.
extern std::int32_t gNextTabId;
std::int32_t NextTabId();

// An empty array of tab records; null without memory.
K_Array* NewTabArray(std::int32_t growthStep);
// A record of the name (cut after 50 characters) and id, appended, or inserted before
// `position` when that lies inside the row.  0, or a negative array result.
std::int32_t AppendTabRecord(K_Array* tabs, const char* name, std::int32_t id);
std::int32_t InsertTabRecord(K_Array* tabs, const char* name, std::int32_t position,
                             std::int32_t id);
TabItemRecord* TabRecordAt(const K_Array* tabs, std::int32_t index);
// The index of the tab with that id, -1 when none carries it.
std::int32_t TabIndexOfId(const K_Array* tabs, std::int32_t id);

// The slant (horizontal run of a tab's sloping side) of a strip and of a tab control of that
// height.
inline std::int32_t TabStripSlant(std::int32_t height) {
    return (height - 2) / 2;
}
inline std::int32_t TabControlSlant(std::int32_t height) {
    return height / 2;
}

struct TabTextSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
using TabTextMeasure = std::function<TabTextSize(const char* name)>;

// Lays the row out from x 0: each tab is its name's width + 10 plus two slants wide and starts
// one slant plus that width after the one before.
void LayoutTabRow(K_Array* tabs, std::int32_t slant, const TabTextMeasure& measure);
// A tab's place in a row over `frame`: its span from the frame's left, from two pixels below the
// frame's top to its bottom.
IntRect TabRectIn(const IntRect& frame, const TabItemRecord& tab);
// Where a tab's name is drawn in the tab's place: past the sloping side and 5 pixels, centred
// down by the text's height.
IntRect TabTextRect(const IntRect& tab, std::int32_t slant, std::int32_t textHeight);
// Whether a press at v lies in a strip's row: strictly between its top and bottom.
inline bool TabRowHolds(std::int32_t v, std::int32_t top, std::int32_t bottom) {
    return v > top && v < bottom;
}

// The current index once a tab is inserted before `position` into a row of `count` tabs: one
// further when the insert lands at or before it, so that the current tab stays the same tab.
std::int32_t TabCurrentAfterInsert(std::int32_t position, std::int32_t count, std::int32_t current);
// The id that is current once the tab `removedId` goes: the current one unless that is the one
// removed, else the first other tab's, -1 when no other tab is left.
std::int32_t TabCurrentAfterRemoval(const K_Array* tabs, std::int32_t removedId,
                                    std::int32_t currentId);

// The tab under h (row starting at rowLeft): the last one in row order with
// rowLeft + left + slant / 2 < h < rowLeft + right; -1 when none.
std::int32_t TabIndexAt(const K_Array* tabs, std::int32_t h, std::int32_t rowLeft,
                        std::int32_t slant);
