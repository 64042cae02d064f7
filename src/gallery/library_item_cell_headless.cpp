// Without a display the gallery's cells draw nothing and prompts for nothing; its selection
// is still kept.
#include "gallery/library_item_cell.h"

void K_GalleryItem::Draw() {}

void K_GalleryItem::SetHighlighted(std::int32_t on) {
    SetSelectedFlag(on);
}

void K_LibraryItemCell::Draw() {}

void K_LibraryItemCell::SetHighlighted(std::int32_t on) {
    SetSelectedFlag(on);
}

std::int32_t K_LibraryItemCell::PromptName() {
    return 0;
}
