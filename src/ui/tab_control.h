// K_TabControl: a row of folder tabs drawn as a control inside a dialog's pane; the dialogs
// that switch pages with it replace SelectIndex to react to the choice.  Ids come from the
// caller.  Portable logic; the drawing and the owner's redraw are Win32 (tab_control_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/control.h"
#include "ui/tab_row.h"

class K_TabControl : public K_Control {
public:
    // The control's defaults, no tabs, current index 0.
    void Init() override;
    // Frees the tab array, then the control.
    void Free() override;
    // The row in the tab look: the current tab last, over its neighbours (Win32).
    void Draw() override;
    // A press inside the row (not on its top or bottom edge) selects the tab under it through
    // SelectIndex; 1 for a press inside, else 0.
    std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

    // Appends a tab (its name cut after 50 characters) and redraws the owner; the id.
    virtual std::int32_t AddTab(const char* name, std::int32_t id);
    // 0 for an index outside the tabs; 1 when it is current already; otherwise it becomes
    // current, the owner is redrawn, 1.
    virtual std::int32_t SelectIndex(std::int32_t index);

    // Makes the tab of that id current without redrawing; nothing for an unknown id.
    void SelectById(std::int32_t id);
    // Copies the current tab out; false (out untouched) without one.
    bool GetCurrentTab(TabItemRecord* out) const;
    // Lays the row out in the control's bounds with the given text sizes (drawing does this
    // with the port's font).
    void LayoutRow(const TabTextMeasure& measure);

    std::int32_t TabCount() const { return tabCount_; }
    std::int32_t CurrentIndex() const { return current_; }
    std::int32_t Slant() const { return slant_; }
    const K_Array* Tabs() const { return tabs_; }

protected:
    // The owning pane draws the control again (Win32; nothing without a display).
    void RedrawOwner();

    K_Array* tabs_ = nullptr;
    std::int32_t tabCount_ = 0;
    std::int32_t current_ = 0;
    std::int32_t slant_ = 0;
};
