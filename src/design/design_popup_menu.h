// K_DesignPopupMenu: the design view's pop-up menu, titled "Design": the view items ("Snap to
// Grid", "Zoom In", "Zoom Out"), then "New Layer" and "Delete Layer", then "Group" and
// "Ungroup".  Grouping is enabled by the owner window's selection flags.  Portable.
#pragma once

#include <cstdint>

#include "design/view_popup_menu.h"

enum DesignPopupItem : std::int32_t {
    kDesignItemNewLayer = 5,
    kDesignItemDeleteLayer = 6,
    kDesignItemGroup = 8,
    kDesignItemUngroup = 9,
};

class K_DesignPopupMenu : public K_ViewPopupMenu {
public:
    // Init with the title "Design" and the owner pane, then the nine items; 0 or the first
    // failing result.
    std::int32_t Build(K_Object* ownerPane);
    // 5 a new layer and 6 the current layer deleted, through the owner window's command
    // (kind 3 or 4, code 1003); 8 groups (with Shift ungroups) and 9 ungroups through the
    // window's view; the rest as the view items.
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    // "Group" with two or more objects selected, "Ungroup" with a group selected; then the
    // view items.
    void UpdateItems() override;
};
