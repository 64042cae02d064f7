/*
 * Builds, finds and places the tab records of a row. LayoutTabRow writes each tab's span relative
 * to the row's left edge, and TabIndexAt, TabRectIn and the drawing rely on those spans, so a row
 * needs a new layout after its tabs change. The lookups accept a null array and treat it as an
 * empty row.
 */
#include "ui/tab_row.h"

#include <cstring>

std::int32_t gNextTabId = 0;

std::int32_t NextTabId() {
    return gNextTabId++;
}

namespace {

TabItemRecord MakeRecord(const char* name, std::int32_t id) {
    TabItemRecord record;
    // The record starts zeroed and is longer than the copy limit, so a name cut at 50 characters
    // still ends in a zero.
    if (name) std::strncpy(record.name, name, kTabNameLength);
    record.id = id;
    return record;
}

}  // namespace

K_Array* NewTabArray(std::int32_t growthStep) {
    return NewArray(0, kTabRecordSize, growthStep);
}

std::int32_t AppendTabRecord(K_Array* tabs, const char* name, std::int32_t id) {
    const TabItemRecord record = MakeRecord(name, id);
    const std::int32_t result = tabs->Append(&record);
    // A result of zero or above from the array becomes 0, so callers need only test for non-zero.
    return result < 0 ? result : 0;
}

std::int32_t InsertTabRecord(K_Array* tabs, const char* name, std::int32_t position,
                             std::int32_t id) {
    // A position equal to the count also appends.
    if (position < 0 || position >= tabs->Count()) return AppendTabRecord(tabs, name, id);
    const TabItemRecord record = MakeRecord(name, id);
    return tabs->Insert(position, &record);
}

TabItemRecord* TabRecordAt(const K_Array* tabs, std::int32_t index) {
    if (!tabs || index < 0 || index >= tabs->Count()) return nullptr;
    return static_cast<TabItemRecord*>(tabs->ElementAt(index));
}

std::int32_t TabIndexOfId(const K_Array* tabs, std::int32_t id) {
    for (std::int32_t i = 0; tabs && i < tabs->Count(); ++i)
        if (TabRecordAt(tabs, i)->id == id) return i;
    return -1;
}

void LayoutTabRow(K_Array* tabs, std::int32_t slant, const TabTextMeasure& measure) {
    std::int32_t x = 0;
    for (std::int32_t i = 0; tabs && i < tabs->Count(); ++i) {
        TabItemRecord* tab = TabRecordAt(tabs, i);
        const TabTextSize text = measure(tab->name);
        const std::int32_t width = text.width + 10;
        tab->left = x;
        tab->right = x + 2 * slant + width;
        tab->textHeight = text.height;
        // Leaves out one slant so that neighbours overlap: with slant 10 and names 40 and 30 wide,
        // the tabs span 0 to 70 and 60 to 120.
        x += slant + width;
    }
}

std::int32_t TabIndexAt(const K_Array* tabs, std::int32_t h, std::int32_t rowLeft,
                        std::int32_t slant) {
    std::int32_t found = -1;
    for (std::int32_t i = 0; tabs && i < tabs->Count(); ++i) {
        const TabItemRecord* tab = TabRecordAt(tabs, i);
        // The search goes on after a hit so that the later tab wins. In a row at 0 with slant 10
        // and spans 0 to 70 and 60 to 120, 67 lies in both and gives tab 1, while 64 gives tab 0.
        if (rowLeft + tab->left + slant / 2 < h && h < rowLeft + tab->right) found = i;
    }
    return found;
}

IntRect TabRectIn(const IntRect& frame, const TabItemRecord& tab) {
    return IntRect{frame.left + tab.left, frame.top + 2, frame.left + tab.right, frame.bottom};
}

IntRect TabTextRect(const IntRect& tab, std::int32_t slant, std::int32_t textHeight) {
    IntRect text = tab;
    text.left += slant + 5;
    text.top += (tab.bottom - tab.top - textHeight) / 2;
    return text;
}

std::int32_t TabCurrentAfterInsert(std::int32_t position, std::int32_t count,
                                   std::int32_t current) {
    // With three tabs and index 1 current, an insert at 1 gives 2 and one at 2 leaves 1. A
    // position outside the row appends, which moves nothing.
    return position >= 0 && position < count && position <= current ? current + 1 : current;
}

std::int32_t TabCurrentAfterRemoval(const K_Array* tabs, std::int32_t removedId,
                                    std::int32_t currentId) {
    if (removedId != currentId) return currentId;
    // Skipping the removed id makes the answer the same before and after its record leaves the
    // array.
    for (std::int32_t i = 0; tabs && i < tabs->Count(); ++i)
        if (const TabItemRecord* tab = TabRecordAt(tabs, i); tab->id != removedId) return tab->id;
    return -1;
}
