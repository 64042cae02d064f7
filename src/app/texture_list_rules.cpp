/*
 * Keeps a row list of texture cells and its selection in step while cells are inserted, removed,
 * pressed and dropped. The functions hold no state of their own: rows and selection live in the
 * K_ItemRows passed in. InsertTextureCell leaves nothing selected, so its caller follows it with
 * SelectTextureCell. Points from presses and drops become row indexes through the grid functions,
 * where a negative index means no target.
 */
#include "app/texture_list_rules.h"

#include <cstring>

#include "app/texture_grid.h"
#include "core/array.h"

std::int32_t K_TextureCell::Height() {
    return kTextureGridRowHeight;
}

// Must run before SetContext and SetTexture, as in Fill, because it clears both. The zeroed buffer
// and the copy of one byte less than its size keep the name terminated.
void K_TextureCell::SetName(const char* name) {
    std::memset(name_, 0, sizeof name_);
    if (name) std::strncpy(name_, name, sizeof name_ - 1);
    context_ = nullptr;
    texture_ = nullptr;
}

void K_TextureCell::Fill(const char* name, K_Controller* context, TextureRecord* texture) {
    SetName(name);
    SetContext(context);
    SetSelectedFlag(1);
    SetTexture(texture);
}

K_TextureCell* TextureCellAt(const K_ItemRows& rows, std::int32_t index) {
    return static_cast<K_TextureCell*>(rows.CellAt(index));
}

K_TextureCell* SelectedTextureCell(const K_ItemRows& rows) {
    return static_cast<K_TextureCell*>(rows.GetSelectedCell());
}

TextureRecord* SelectedCellTexture(const K_ItemRows& rows) {
    const K_TextureCell* cell = SelectedTextureCell(rows);
    return cell ? cell->GetTexture() : nullptr;
}

std::int32_t TextureCellIndex(const K_ItemRows& rows, const TextureRecord* texture) {
    for (std::int32_t i = 0; i < rows.RowCount(); ++i)
        if (TextureCellAt(rows, i)->GetTexture() == texture) return i;
    return -1;
}

std::int32_t TextureCellAddIndex(const K_ItemRows& rows, const TextureRecord* texture) {
    if (!texture || !TextureNameGetsCell(texture->Name())) return -1;
    return rows.GetSelectedCell() ? rows.SelectedIndex() + 1 : 0;
}

void SetTextureCellsContext(const K_ItemRows& rows, K_Controller* context) {
    for (std::int32_t i = 0; i < rows.RowCount(); ++i)
        TextureCellAt(rows, i)->SetContext(context);
}

bool RemoveTextureCells(K_ItemRows& rows, const void* texture) {
    K_Array* cells = rows.Cells();
    // A null texture is refused here because it would match the cells that have no texture.
    if (!texture || !cells) return false;
    const K_ListCell* selected = rows.GetSelectedCell();
    const bool hadSelection = selected != nullptr;
    std::int32_t place = rows.SelectedIndex();
    bool removed = false;
    // Runs from the last row down, so a deletion shifts only rows already visited. With row 3
    // selected and rows 1 and 3 matching, place stays 3 at row 3 and drops to 2 at row 1, where
    // the row after the removed selection now stands.
    for (std::int32_t i = rows.RowCount(); i-- > 0;) {
        K_TextureCell* cell = TextureCellAt(rows, i);
        if (!cell || cell->GetTexture() != texture) continue;
        if (cell == selected) selected = nullptr;
        if (i < place) --place;
        cells->Delete(i);
        cell->Free();
        removed = true;
    }
    if (!removed) return false;
    // A selected cell that survived is looked up again by pointer, since its index may have
    // changed.
    for (std::int32_t i = 0; selected && i < rows.RowCount(); ++i)
        if (rows.CellAt(i) == selected) place = i;
    rows.SelectIndex(hadSelection ? place : -1);
    return true;
}

std::int32_t InsertTextureCell(K_ItemRows& rows, std::int32_t index, K_TextureCell* cell) {
    if (K_ListCell* selected = rows.GetSelectedCell()) selected->SetSelectedFlag(0);
    if (!cell) return -1;
    if (index < 0) index = 0;
    if (index > rows.RowCount()) index = rows.RowCount();
    // The list owns the cell only once it is inserted; a refused one is freed here, so the caller
    // must not use it after -1.
    if (rows.InsertCell(index, cell) < 0) {
        cell->Free();
        return -1;
    }
    rows.SelectIndex(-1);
    return index;
}

TextureCellSelection SelectTextureCell(K_ItemRows& rows, std::int32_t index, bool infoShowsCell) {
    const K_ListCell* before = rows.GetSelectedCell();
    TextureCellSelection selection;
    selection.index = rows.SelectIndex(index);
    // Compares cells, not indexes: another cell may now stand at the same index. After
    // InsertTextureCell there is no selected cell, so selecting the new one always tells.
    selection.tell = rows.GetSelectedCell() != before || !infoShowsCell;
    return selection;
}

std::int32_t SelectTextureCellAt(K_ItemRows& rows, std::int32_t h, std::int32_t v,
                                 std::int32_t firstRow, std::int32_t columnWidth) {
    const std::int32_t index = TextureGridCellAt(h, v, firstRow, columnWidth, rows.RowCount());
    // A miss must not reach SelectIndex, where -1 clears the selection.
    if (index >= 0) rows.SelectIndex(index);
    return index;
}

std::int32_t PressTextureCell(K_ItemRows& rows, std::int32_t h, std::int32_t v,
                              std::int32_t firstRow, std::int32_t columnWidth) {
    const std::int32_t before = rows.SelectedIndex();
    K_ListCell* old = rows.GetSelectedCell();
    const std::int32_t now = SelectTextureCellAt(rows, h, v, firstRow, columnWidth);
    // A miss with row 2 selected gives now -1 and before 2: the old cell loses its highlight here
    // and gets it back on the next line, as it is still selected.
    if (now != before && old) old->SetHighlighted(0);
    if (K_ListCell* selected = rows.GetSelectedCell()) selected->SetHighlighted(1);
    return before;
}

bool MoveDroppedTextureCell(K_ItemRows& rows, std::int32_t h, std::int32_t v, std::int32_t firstRow,
                            std::int32_t columnWidth) {
    const std::int32_t from = rows.SelectedIndex();
    const std::int32_t to =
        TextureGridMoveTarget(from, h, v, firstRow, columnWidth, rows.RowCount());
    if (to < 0) return false;
    rows.MoveCell(from, to);
    rows.SelectIndex(to);
    return true;
}
