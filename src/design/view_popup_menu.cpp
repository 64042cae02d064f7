// The view pop-up menu's shared items.
#include "design/view_popup_menu.h"

#include "app/settings.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"

namespace {

constexpr std::int32_t kViewMenuOrder = 3;
constexpr std::int32_t kMnemonicAfterZoom = 5;  // "Zoom " is five characters
constexpr std::int16_t kEditorSection = 1;

// Null when the window or its settings are missing, so callers need to test only the section.
K_EditorSettings* EditorSectionOf(K_EditorWindow* window) {
    auto* settings = window ? static_cast<K_Settings*>(window->Settings()) : nullptr;
    return settings ? settings->SectionAs<K_EditorSettings>(kEditorSection) : nullptr;
}

}  // namespace

// The shortcuts and mnemonics address items by number, so the menu must be empty beforehand and
// the three appended in the order of ViewPopupItem.
void K_ViewPopupMenu::AddViewItems() {
    AppendItem("Snap to Grid");
    AppendItem("Zoom In");
    AppendItem("Zoom Out");
    SetOrder(kViewMenuOrder);
    SetItemShortcut(kViewItemZoomIn, '=');
    SetItemShortcut(kViewItemZoomOut, '-');
    // Counted from 0, character 5 is the "I" of "Zoom In" and the "O" of "Zoom Out".
    SetItemMnemonic(kViewItemZoomIn, kMnemonicAfterZoom);
    SetItemMnemonic(kViewItemZoomOut, kMnemonicAfterZoom);
}

void K_ViewPopupMenu::UpdateItems() {
    // Without an editor section the check mark stays as it was.
    if (K_EditorSettings* editor = EditorSectionOf(window_))
        CheckItem(kViewItemSnapToGrid, (editor->aidFlags & kAidSnapToGrid) != 0);
}

void K_ViewPopupMenu::HandleChoice(std::int32_t item, std::int32_t modifiers) {
    if (!window_) return;
    switch (item) {
        case kViewItemSnapToGrid: {
            K_EditorSettings* editor = EditorSectionOf(window_);
            if (!editor) return;
            // The flag is flipped in the settings before the window hears of it, so the command
            // finds the new value.
            editor->aidFlags ^= kAidSnapToGrid;
            // The window applies only sections marked modified.
            editor->SetModified(1);
            window_->ReceiveCommand(nullptr, kNoticeEdit, kCodePreferences, 0);
            editor->SetModified(0);
            return;
        }
        case kViewItemZoomIn: {
            const bool shift = (modifiers & kModifierShift) != 0;
            // With Shift held, item 2 sends the same command as item 3.
            window_->ReceiveCommand(nullptr, kCommandKindPalette,
                                    shift ? kToolZoomOutStep : kToolZoomInStep, 0);
            return;
        }
        case kViewItemZoomOut:
            window_->ReceiveCommand(nullptr, kCommandKindPalette, kToolZoomOutStep, 0);
            return;
        default:
            return;
    }
}
