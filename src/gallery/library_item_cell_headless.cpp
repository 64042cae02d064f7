// Without a display a library item cell draws nothing; its selection is still kept.
#include "gallery/library_item_cell.h"

void K_LibraryItemCell::Draw() {}

void K_LibraryItemCell::SetHighlighted(std::int32_t on) {
    SetSelectedFlag(on);
}
