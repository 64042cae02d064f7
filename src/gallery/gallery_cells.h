// The cells of the gallery panes over their rows (draw/item_rows.h): one cell per item of the
// library, in order; a new cell put before the selected one; a cell's row; an item's default
// name.  The panes (gallery_list_pane.h, gallery_pane.h) make the cells and draw them.  Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class K_GalleryItem;
class K_ItemRows;
class K_LibraryFile;
class K_ListCell;

// Makes a cell for a pane, ready but for its item; null without memory.
using GalleryCellMaker = std::function<K_GalleryItem*()>;

// The old rows freed, then a cell from `make` for each item of `library` that has an entry,
// bound to the item and its index, in order.  Stops at the first cell that cannot be made or
// added (that one freed).  No cells without a library.
void FillGalleryCells(K_ItemRows* rows, K_LibraryFile* library, const GalleryCellMaker& make);
// The selected row's flag cleared; then `cell` inserted before the selected row (at 0 without
// one) and selected.  Null for a null cell, or (the cell freed) when it cannot be inserted.
K_GalleryItem* InsertGalleryCell(K_ItemRows* rows, K_GalleryItem* cell);
// The row of `cell`, -1 when it is none of the rows.
std::int32_t GalleryCellIndex(const K_ItemRows& rows, const K_ListCell* cell);
// "Object %i" with `count`, cut to `size`; nothing into an empty buffer.
void DefaultGalleryItemName(char* buffer, std::size_t size, std::int32_t count);
