// The record side of the Textures bar's list: K_TextureCell (one cell's name, context and
// texture, which it does not own) and the rules the list keeps over its rows: which cell shows
// a texture, where a new cell goes and which cell is selected after it, when the info pane
// hears of the selection, what a press selects and how a dropped cell moves.  Portable, so the
// list is tested without a display; the pane that draws the cells and feeds them presses is
// texture_list_pane.h, the grid's arithmetic texture_grid.h.
#pragma once

#include <cstdint>

#include "draw/item_rows.h"
#include "textures/texture_record.h"

class K_Controller;

class K_TextureCell : public K_ListCell {
public:
    // A grid row: 42 pixels.
    std::int32_t Height() override;

    // Copies the name (cut to 63 characters); no context, no texture.
    void SetName(const char* name);
    // The name, context and texture of a new cell, which comes selected.
    void Fill(const char* name, K_Controller* context, TextureRecord* texture);
    const char* Name() const { return name_; }
    void SetContext(K_Controller* context) { context_ = context; }
    K_Controller* Context() const { return context_; }
    void SetTexture(TextureRecord* texture) { texture_ = texture; }
    TextureRecord* GetTexture() const { return texture_; }
    void SetLeft(std::int32_t left) { left_ = left; }
    std::int32_t Left() const { return left_; }

private:
    char name_[kTextureNameSize] = {};
    K_Controller* context_ = nullptr;
    TextureRecord* texture_ = nullptr;
    std::int32_t left_ = 0;
};

// The list's cells are texture cells.
K_TextureCell* TextureCellAt(const K_ItemRows& rows, std::int32_t index);
K_TextureCell* SelectedTextureCell(const K_ItemRows& rows);
// The selected cell's texture; null for none and for the "No Texture" cell.
TextureRecord* SelectedCellTexture(const K_ItemRows& rows);
// The index of the first cell showing the texture (null: "No Texture"), or -1.
std::int32_t TextureCellIndex(const K_ItemRows& rows, const TextureRecord* texture);
// Where a texture's cell is added: right after the selected cell (0 without a selection); -1
// for no texture and for a name the list leaves out (TextureNameGetsCell).
std::int32_t TextureCellAddIndex(const K_ItemRows& rows, const TextureRecord* texture);
// Frees every cell that shows the texture (never the "No Texture" cell), as the texture goes.
// The selected cell, when it went, gives its place to the cell now there (or the last); else it
// stays selected.  True when a cell went: the info pane must hear of the selection again.
bool RemoveTextureCells(K_ItemRows& rows, const void* texture);
// Hands the context to every cell.
void SetTextureCellsContext(const K_ItemRows& rows, K_Controller* context);

// Inserts a new cell at `index` (clamped to the cells): the old selection loses its flag first
// (also when there is no cell, out of memory), and the list is left without a selection, for
// the caller to select the new cell.  The index, or -1 when nothing was inserted (a cell that
// could not be is freed).
std::int32_t InsertTextureCell(K_ItemRows& rows, std::int32_t index, K_TextureCell* cell);

// Selects the cell at `index` (clamped to the last; -1 for an empty list).  `tell` says whether
// the info pane hears of it: when the selected cell changed, or when the pane shows no cell.
struct TextureCellSelection {
    std::int32_t index = -1;
    bool tell = false;
};
TextureCellSelection SelectTextureCell(K_ItemRows& rows, std::int32_t index, bool infoShowsCell);
// Selects and answers the cell under the point (-1: none, the selection kept).
std::int32_t SelectTextureCellAt(K_ItemRows& rows, std::int32_t h, std::int32_t v,
                                 std::int32_t firstRow, std::int32_t columnWidth);
// A press on the grid: selects the cell under it, the highlight moving from the old selection
// to the new one.  The index selected before the press.
std::int32_t PressTextureCell(K_ItemRows& rows, std::int32_t h, std::int32_t v,
                              std::int32_t firstRow, std::int32_t columnWidth);
// A release after a drop on the list: the selected cell moves to the cell under (h, v) and stays
// selected.  False when nothing moved.
bool MoveDroppedTextureCell(K_ItemRows& rows, std::int32_t h, std::int32_t v, std::int32_t firstRow,
                            std::int32_t columnWidth);
