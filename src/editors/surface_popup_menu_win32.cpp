/*
 * Fills the surface view's pop-up menu from a table and turns a chosen position back into a call
 * on that view. Build has to run first, since it stores the view: without one, the anchor, sound
 * and text items are disabled and choices are ignored. The table's order and the item numbers in
 * the header must agree, because positions are simply counted up while the items are appended.
 */
#include "editors/surface_popup_menu.h"

#include "editors/object_properties_dialog.h"
#include "editors/surface_editor_window.h"
#include "editors/surface_view.h"

namespace {

// Counted from zero, character 8 is the command letter in all four stacking texts: the w of "Move
// Forward", the F of "Move to Front", the k of "Move Back" and the B of "Move to Back". Changing a
// text can break this.
constexpr std::int32_t kStackMnemonic = 8;

// A null text marks a separator; a zero shortcut or mnemonic means that none is set.
struct ItemRow {
    const char* text;
    std::int32_t commandChar;
    std::int32_t shortcut;
    std::int32_t mnemonic;
};

constexpr ItemRow kItems[] = {
    {"Move Forward", 'W', 0, kStackMnemonic},
    {"Move to Front", 'F', 0, kStackMnemonic},
    {"Move Back", 'K', 0, kStackMnemonic},
    {"Move to Back", 'B', 0, kStackMnemonic},
    {nullptr, 0, 0, 0},
    {"Anchor URL...", 'E', 'E', 0},
    {"Sound...", 'Q', 'Q', 0},
    {"Text...", 'T', 'T', 0},
};

}  // namespace

void K_SurfacePopupMenu::Build(K_SurfaceView* view) {
    view_ = view;
    Init("Surface", view);
    SetTitleMnemonicKey('S');
    SetOwner(view ? view->Window() : nullptr);
    AddViewItems();
    AppendSeparator();
    // Counting starts at 5, so the view items and their separator must fill positions 1 to 4.
    std::int32_t position = kSurfaceItemForward;
    for (const ItemRow& row : kItems) {
        if (!row.text) {
            AppendSeparator();
        } else {
            AppendItem(row.text);
            SetItemCommandChar(position, row.commandChar);
            if (row.shortcut) SetItemShortcut(position, row.shortcut);
            if (row.mnemonic) SetItemMnemonic(position, row.mnemonic);
        }
        // Separators use up a position too: the four stacking items take 5 to 8, the separator 9,
        // and "Anchor URL..." lands on 10.
        ++position;
    }
}

void K_SurfacePopupMenu::UpdateItems() {
    K_ViewPopupMenu::UpdateItems();
    // One test governs all three items, and it is false without a view.
    const bool one = view_ && view_->CanEditAnchorUrl();
    for (std::int32_t item : {kSurfaceItemAnchor, kSurfaceItemSound, kSurfaceItemText})
        EnableItem(item, one);
}

void K_SurfacePopupMenu::HandleChoice(std::int32_t item, std::int32_t modifiers) {
    if (!view_) return;
    switch (item) {
        case kSurfaceItemForward:
            view_->MoveInStack(1);
            return;
        case kSurfaceItemFront:
            view_->MoveInStack(32000);
            return;
        case kSurfaceItemBack:
            view_->MoveInStack(-1);
            return;
        case kSurfaceItemToBack:
            view_->MoveInStack(-32000);
            return;
        case kSurfaceItemAnchor:
            // Asked again at the moment of choice, so the prompt does not depend on the item's
            // enabled state.
            if (view_->CanEditAnchorUrl()) view_->EditAnchorUrl();
            return;
        case kSurfaceItemSound:
            view_->EditAttachmentsAt(kSoundPage);
            return;
        case kSurfaceItemText:
            view_->EditAttachmentsAt(kTextPage);
            return;
        default:
            K_ViewPopupMenu::HandleChoice(item, modifiers);
            return;
    }
}
