// The design view's pop-up menu.
#include "design/design_popup_menu.h"

#include "design/edit_view_selection.h"
#include "design/editor_window.h"
#include "ui/event_utilities.h"

namespace {

// Layer commands borrow these notice kinds; kCodeLayers, sent alongside, marks them as being about
// layers.
constexpr std::int32_t kNewLayerKind = kNoticeComing;
constexpr std::int32_t kDeleteLayerKind = kNoticeRemoval;

}  // namespace

std::int32_t K_DesignPopupMenu::Build(K_Object* ownerPane) {
    std::int32_t result = Init("Design", ownerPane);
    if (result != 0) return result;
    AddViewItems();
    // Row order fixes the item numbers used below: after the three view items the separator is 4,
    // New Layer 5, Delete Layer 6, the next separator 7, Group 8 and Ungroup 9. Moving a row means
    // changing DesignPopupItem too.
    const MenuItemRow rows[] = {
        {nullptr, 0, 0, 0}, {"New Layer", 0, 0, 'N'}, {"Delete Layer", 0, 0, 'D'},
        {nullptr, 0, 0, 0}, {"Group", 'G', 0, 'G'},   {"Ungroup", kShortcutShift | 'G', 0, 'U'},
    };
    return AppendMenuItems(this, rows);
}

void K_DesignPopupMenu::UpdateItems() {
    K_EditorWindow* window = OwnerWindow();
    // Without a window the flags are 0, so Group and Ungroup are both disabled.
    const std::int32_t flags = window ? window->SelectionFlags() : 0;
    EnableItem(kDesignItemGroup, (flags & kSelectionSeveral) != 0);
    EnableItem(kDesignItemUngroup, (flags & kSelectionGroup) != 0);
    K_ViewPopupMenu::UpdateItems();
}

void K_DesignPopupMenu::HandleChoice(std::int32_t item, std::int32_t modifiers) {
    K_EditorWindow* window = OwnerWindow();
    switch (item) {
        case kDesignItemNewLayer:
            if (window) window->ReceiveCommand(nullptr, kNewLayerKind, kCodeLayers, 0);
            return;
        case kDesignItemDeleteLayer:
            if (window) window->ReceiveCommand(nullptr, kDeleteLayerKind, kCodeLayers, 0);
            return;
        case kDesignItemGroup:
            // Shift reverses the choice, matching Ungroup's Shift+G shortcut: GroupInView takes 1
            // to group and 0 to ungroup.
            if (window) window->GroupInView((modifiers & kModifierShift) ? 0 : 1);
            return;
        case kDesignItemUngroup:
            if (window) window->GroupInView(0);
            return;
        default:
            K_ViewPopupMenu::HandleChoice(item, modifiers);
            return;
    }
}
