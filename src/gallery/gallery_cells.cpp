/*
 * Keeps the rows of a gallery pane in step with the library's items: filling them, inserting a
 * cell at the selection, finding a cell's row and naming new items.
 */
#include "gallery/gallery_cells.h"

#include <algorithm>
#include <cstdio>

#include "draw/item_rows.h"
#include "gallery/library_file.h"
#include "gallery/library_item_cell.h"

void FillGalleryCells(K_ItemRows* rows, K_LibraryFile* library, const GalleryCellMaker& make) {
    rows->FreeCells();
    for (std::int32_t i = 0; library && i < library->Count(); ++i) {
        K_LibraryItem* item = library->ItemAt(i);
        // Rows and library indices can differ: with no entry at 1, item 2 lands in row 1 but keeps
        // index 2.
        if (!item) continue;
        K_GalleryItem* cell = make();
        if (!cell) return;
        cell->SetItem(item, i);
        if (rows->AppendCell(cell) < 0) {
            cell->Free();
            return;
        }
    }
}

K_GalleryItem* InsertGalleryCell(K_ItemRows* rows, K_GalleryItem* cell) {
    if (K_ListCell* selected = rows->GetSelectedCell()) selected->SetSelectedFlag(0);
    if (!cell) return nullptr;
    // Without a selection the index is negative and becomes 0. The new cell takes the selected
    // row, so the old one moves down.
    const std::int32_t index = std::max(rows->SelectedIndex(), 0);
    if (rows->InsertCell(index, cell) < 0) {
        cell->Free();
        return nullptr;
    }
    rows->SelectIndex(index);
    cell->SetSelectedFlag(1);
    return cell;
}

std::int32_t GalleryCellIndex(const K_ItemRows& rows, const K_ListCell* cell) {
    for (std::int32_t i = 0; i < rows.RowCount(); ++i)
        if (rows.CellAt(i) == cell) return i;
    return -1;
}

void DefaultGalleryItemName(char* buffer, std::size_t size, std::int32_t count) {
    if (buffer && size > 0) std::snprintf(buffer, size, "Object %i", count);
}
