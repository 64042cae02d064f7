// Without a display a library item cell draws nothing and prompts for nothing; its selection
// is still kept.
#include "gallery/library_item_cell.h"

void K_LibraryItemCell::Draw() {}

void K_LibraryItemCell::SetHighlighted(std::int32_t on) {
    SetSelectedFlag(on);
}

std::int32_t K_LibraryItemCell::PromptName() {
    return 0;
}
