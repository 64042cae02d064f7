/*
 * Keeps a row of tabs and the index of the current one, leaving the records and their geometry to
 * the tab row functions. MouseDown finds the tab with the spans and slant of the last LayoutRow,
 * so a layout has to come before a press can hit the right tab.
 */
#include "ui/tab_control.h"

void K_TabControl::Init() {
    K_Control::Init();
    tabs_ = NewTabArray(2);
    tabCount_ = 0;
    current_ = 0;
    slant_ = 0;
}

void K_TabControl::Free() {
    if (tabs_) tabs_->Destroy();
    tabs_ = nullptr;
    K_Control::Free();
}

std::int32_t K_TabControl::MouseDown(std::int32_t h, std::int32_t v, std::int32_t) {
    if (v <= bounds_.top || v >= bounds_.bottom) return 0;
    const std::int32_t index = TabIndexAt(tabs_, h, bounds_.left, slant_);
    // Goes through the virtual SelectIndex, so that a dialog's replacement sees the choice.
    if (index >= 0) SelectIndex(index);
    return 1;
}

std::int32_t K_TabControl::AddTab(const char* name, std::int32_t id) {
    // The id comes back even when nothing was appended; only the tab count shows the difference.
    if (!tabs_ || AppendTabRecord(tabs_, name, id) != 0) return id;
    ++tabCount_;
    RedrawOwner();
    return id;
}

std::int32_t K_TabControl::SelectIndex(std::int32_t index) {
    if (index < 0 || index >= tabCount_) return 0;
    if (index == current_) return 1;
    current_ = index;
    RedrawOwner();
    return 1;
}

void K_TabControl::SelectById(std::int32_t id) {
    const std::int32_t index = TabIndexOfId(tabs_, id);
    if (index >= 0) current_ = index;
}

bool K_TabControl::GetCurrentTab(TabItemRecord* out) const {
    const TabItemRecord* tab = TabRecordAt(tabs_, current_);
    if (!tab) return false;
    *out = *tab;
    return true;
}

void K_TabControl::LayoutRow(const TabTextMeasure& measure) {
    slant_ = TabControlSlant(bounds_.bottom - bounds_.top);
    LayoutTabRow(tabs_, slant_, measure);
}
