// K_TumblePopupMenu: the tumble view's pop-up menu "Tumble": the views' shared items, then
// "Reverse Slice" (enabled while the window has a current slice), "Anchor URL...", "Sound..."
// and "Text..." (the last two do nothing).  Portable.
#pragma once

#include <cstdint>

#include "design/view_popup_menu.h"

// What the menu's own items ask of the tumble window.
class TumbleMenuActions {
public:
    virtual ~TumbleMenuActions() = default;
    virtual std::int32_t HasCurrentSlice() = 0;
    virtual void ReverseSlice() = 0;
    // Edits the anchor of the edited object.
    virtual void EditObjectAnchor() = 0;
};

enum TumbleMenuItem : std::int32_t {
    kTumbleItemReverseSlice = 5,
    kTumbleItemAnchorUrl = 7,
    kTumbleItemSound = 8,
    kTumbleItemText = 9,
};

class K_TumblePopupMenu : public K_ViewPopupMenu {
public:
    // Titled "Tumble" with the mnemonic 'T', no owner; the nine items.
    void Build();
    void SetActions(TumbleMenuActions* actions) { actions_ = actions; }
    void UpdateItems() override;
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;

private:
    TumbleMenuActions* actions_ = nullptr;
};
