// The text list of a gallery's items, and what the icon grid shares with it.
#include "gallery/gallery_list_pane.h"

#include <new>

#include "core/ticks.h"
#include "gallery/gallery_cells.h"
#include "gallery/gallery_item_menu.h"
#include "ui/event_utilities.h"

void K_GalleryListPane::Init(std::int32_t creationFlags) {
    ownerWindow_ = nullptr;
    pressedItem_ = -1;
    pressPhase_ = 0;
    K_ItemListPane::Init(creationFlags);
}

void K_GalleryListPane::SetOwnerWindow(K_GalleryPaneOwner* window) {
    ownerWindow_ = window;
}

void K_GalleryListPane::SetLibrary(K_LibraryFile* library) {
    // The new cell gets this pane as its grid host before it joins rows_, since it turns to that
    // host for its geometry and index. A failed allocation returns null.
    FillGalleryCells(&rows_, library, [this]() -> K_GalleryItem* {
        auto* cell = new (std::nothrow) K_GalleryItem;
        if (!cell) return nullptr;
        cell->Init();
        cell->SetGridHost(this);
        return cell;
    });
}

void K_GalleryListPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    // Without an owner the caller's rectangle is left as it came.
    if (ownerWindow_) *rect = ownerWindow_->PaneRect(kGalleryListPart);
}

void K_GalleryListPane::NotePress(std::int32_t phase) {
    pressTime_ = SixteenthTicks();
    pressPhase_ = phase;
}

void K_GalleryListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    NotePress(1);
    K_ItemListPane::MouseDown(h, v, modifiers);
    // Read after the base has handled the press, so this is the row just selected; with no cells
    // it is -1 and the release opens nothing.
    pressedItem_ = CellCount() > 0 ? SelectedIndex() : -1;
}

void K_GalleryListPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                  std::int32_t inside) {
    const bool buttonDown = (modifiers & kModifierButton) != 0;
    if (GalleryHoldOpensMenu(buttonDown, pressPhase_, pressedItem_, SelectedIndex(),
                             SixteenthTicks() - pressTime_)) {
        // Cleared before the menu runs: phase 0 makes GalleryHoldOpensMenu false, so further moves
        // of the same press cannot open the menu again.
        pressPhase_ = 0;
        RunItemMenu(h, v, true);
        return;
    }
    K_ItemListPane::MouseMove(h, v, modifiers, inside);
}

void K_GalleryListPane::MouseUp(std::int32_t, std::int32_t, std::int32_t) {
    pressPhase_ = 0;
    // pressedItem_ only decides whether anything opens; the item opened is the one selected at
    // release. The grid inherits this method and cancels the opening by setting pressedItem_ to -1
    // in its MouseMove.
    if (pressedItem_ != -1 && CellCount() > 0 && ownerWindow_)
        ownerWindow_->OpenLibraryItem(SelectedIndex());
    pressedItem_ = -1;
}

std::int32_t K_GalleryListPane::KeyDown(std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t K_GalleryListPane::HandleCommand(std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t K_GalleryListPane::RemoveSelectedItem() {
    if (CellCount() == 0) return 0;
    // The result 1 says that there were cells, not that one was removed.
    if (GetSelectedCell()) {
        rows_.RemoveSelectedCell();
        Relayout();
    }
    return 1;
}

void K_GalleryListPane::DefaultItemName(char* buffer, std::size_t size) const {
    DefaultGalleryItemName(buffer, size, CellCount());
}

GalleryGrid K_GalleryListPane::Grid() const {
    // Describes the list as a grid of one column as wide as the content, its first row taken from
    // the scroll position.
    return GalleryGrid{1, content_.right - content_.left, VerticalScrollPos(), content_.right};
}

std::int32_t K_GalleryListPane::IndexOf(const K_ListCell* cell) const {
    return GalleryCellIndex(rows_, cell);
}

void K_GalleryListPane::RunItemMenu(std::int32_t h, std::int32_t v, bool renameOnly) {
    auto* cell = dynamic_cast<K_GalleryItem*>(GetSelectedCell());
    if (!cell) return;
    auto* menu = new (std::nothrow) K_GalleryItemMenu;
    if (!menu) return;
    // Without an owner the menu is built read-only and with no command target.
    const bool readOnly = !ownerWindow_ || ownerWindow_->LibraryReadOnly();
    K_Controller* target = ownerWindow_ ? ownerWindow_->CommandTarget() : nullptr;
    const std::int32_t built = renameOnly ? menu->BuildRenameOnly(cell, target, readOnly)
                                          : menu->Build(cell, target, readOnly);
    // A menu whose build fails is not shown, but it is still disposed of below.
    if (built == 0) {
        const std::int32_t choice = menu->PopUpAt(this, h + 5, v, 0);
        if (choice > 0) menu->HandleChoice(choice, 0);
    }
    menu->Dispose();
}
