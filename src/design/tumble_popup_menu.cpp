/*
 * Builds the tumble view's pop-up menu behind the shared view items and routes each choice: slice
 * and anchor go to the actions object, unlisted numbers to the base menu.
 */
#include "design/tumble_popup_menu.h"

void K_TumblePopupMenu::Build() {
    Init("Tumble", nullptr);
    AddViewItems();
    SetTitleMnemonicKey('T');
    AppendSeparator();
    // Separators take numbers too, so the shared items must end at 3 for this to be item 5 and the
    // anchor item 7.
    AppendItem("Reverse Slice");
    SetItemCommandChar(kTumbleItemReverseSlice, 'R');
    SetItemShortcut(kTumbleItemReverseSlice, ',');
    AppendSeparator();
    AppendItem("Anchor URL...");
    AppendItem("Sound...");
    AppendItem("Text...");
}

void K_TumblePopupMenu::UpdateItems() {
    K_ViewPopupMenu::UpdateItems();
    // Without an actions object the item is disabled.
    EnableItem(kTumbleItemReverseSlice, actions_ && actions_->HasCurrentSlice() != 0);
    for (std::int32_t item : {kTumbleItemAnchorUrl, kTumbleItemSound, kTumbleItemText})
        EnableItem(item, true);
}

void K_TumblePopupMenu::HandleChoice(std::int32_t item, std::int32_t modifiers) {
    switch (item) {
        case kTumbleItemReverseSlice:
            if (actions_) actions_->ReverseSlice();
            return;
        case kTumbleItemAnchorUrl:
            if (actions_) actions_->EditObjectAnchor();
            return;
        case kTumbleItemSound:
        case kTumbleItemText:
            return;
        default:
            K_ViewPopupMenu::HandleChoice(item, modifiers);
            return;
    }
}
