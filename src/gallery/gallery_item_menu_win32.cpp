// The item menu of a gallery cell and what its two choices do.
#include "gallery/gallery_item_menu.h"

#include <cstdio>

#include "app/controller.h"
#include "core/alert.h"
#include "gallery/library_item_cell.h"
#include "ui/dialog.h"

// The name goes into the cell first because the rename command carries no text: the window writes
// the selected item under whatever name its cell holds. The redraw comes last so that it shows the
// new name.
void NameGalleryItem(K_GalleryItem* cell, K_Controller* window, const char* name, bool redraw) {
    cell->SetName(name);
    window->ReceiveCommand(nullptr, kGalleryRenameKind, kGalleryItemCommandCode, 0);
    if (redraw) window->ReceiveCommand(nullptr, kGalleryRedrawKind, kGalleryRedrawCode, 0);
}

std::int32_t K_GalleryItemMenu::BuildRename(K_GalleryItem* cell, K_Controller* window,
                                            bool readOnly) {
    cell_ = cell;
    window_ = window;
    if (const std::int32_t result = Init("Library...", nullptr); result != 0) return result;
    SetItemMnemonicsOn(false);
    // Items are numbered from 1 in the order they are appended, so this one must come first to be
    // kGalleryMenuRename; its text is replaced at once. AppendItem fails with a negative answer,
    // Init with any nonzero one.
    if (const std::int32_t result = AppendItem("Library Item Name"); result < 0) return result;
    SetItemText(kGalleryMenuRename, "Change Name...");
    EnableItem(kGalleryMenuRename, !readOnly);
    return 0;
}

std::int32_t K_GalleryItemMenu::Build(K_GalleryItem* cell, K_Controller* window, bool readOnly) {
    // Set on every build, so one menu object can be built either way in turn.
    redrawAfterRename_ = true;
    if (const std::int32_t result = BuildRename(cell, window, readOnly); result != 0) return result;
    if (const std::int32_t result = AppendItem("Remove Object"); result < 0) return result;
    EnableItem(kGalleryMenuRemove, !readOnly);
    return 0;
}

std::int32_t K_GalleryItemMenu::BuildRenameOnly(K_GalleryItem* cell, K_Controller* window,
                                                bool readOnly) {
    redrawAfterRename_ = false;
    return BuildRename(cell, window, readOnly);
}

void K_GalleryItemMenu::HandleChoice(std::int32_t item, std::int32_t) {
    // The range is checked before ItemAt is asked. After BuildRenameOnly the menu holds one item,
    // so a choice of 2 ends here and cannot reach Remove.
    if (!cell_ || !window_ || item < 1 || item > ItemCount()) return;
    if (!ItemAt(item)->IsEnabled()) return;
    if (item == kGalleryMenuRename) Rename();
    if (item == kGalleryMenuRemove) Remove();
}

void K_GalleryItemMenu::Rename() {
    // The prompt edits this copy, so cancelling leaves the cell's name as it was.
    char name[kGalleryNameCapacity];
    std::snprintf(name, sizeof name, "%s", cell_->Name());
    if (!K_Dialog::RunNamePrompt("Change Name", "Object Name", name, sizeof name, 1)) return;
    NameGalleryItem(cell_, window_, name, redrawAfterRename_);
}

void K_GalleryItemMenu::Remove() {
    // The fixed text takes 35 characters, so the 64 extra leave room for the longest name the
    // prompt's buffer can hold.
    char question[kGalleryNameCapacity + 64];
    std::snprintf(question, sizeof question, "Are you sure you want to delete \"%s\"?",
                  cell_->Name());
    // "Cancel" is the default button: a stray Return keeps the item.
    if (ShowQuestionAlert(question, "Cancel", "Remove", 1) != 1) return;
    // The command names no cell: the window removes its selected item, so cell_ has to be the
    // selected one. The cell goes with its item, so cell_ must not be used after this.
    window_->ReceiveCommand(nullptr, kGalleryRemoveKind, kGalleryItemCommandCode, 0);
}
