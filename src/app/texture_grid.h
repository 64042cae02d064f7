// The arithmetic of the Textures bar's list: its cells of 32 x 32 texture icons, four to a row
// of 42 pixels, which texture gets a cell at all, which cell a point picks, which rows a drawing
// lays out, how a scroll moves them, and what a press or a release does.  Portable, so
// that the pane's geometry is tested without a display (the pane: texture_list_pane.h).
#pragma once

#include <cstdint>

#include "math/int_types.h"

inline constexpr std::int32_t kTextureGridColumns = 4;
inline constexpr std::int32_t kTextureGridRowHeight = 42;
inline constexpr std::int32_t kTextureCellIconSide = 32;
// The vertical scroll bar, which the columns leave room for.
inline constexpr std::int32_t kTextureGridBarWidth = 16;

// (frame width - 16) / 4.
std::int32_t TextureGridColumnWidth(std::int32_t frameWidth);
// Rows that `cells` cells fill, the last one possibly short.
std::int32_t TextureGridRowCount(std::int32_t cells);
// Cell `index` of a grid whose first visible row is `firstRow`, in pane coordinates: a cell in
// a row above the first visible one has top = bottom = -32000; a cell of the fourth column
// reaches to `paneRight` less one pixel.
IntRect TextureGridCellRect(std::int32_t index, std::int32_t firstRow, std::int32_t columnWidth,
                            std::int32_t paneRight);
// The icon box of a cell: 32 x 32, centred across the column, 5 pixels above the cell's bottom.
IntRect TextureGridIconBox(const IntRect& cell, std::int32_t columnWidth);
// The cell a point picks among `cells` cells: the row under v (clamped to the rows), the column
// under h (at most the fourth), the index clamped to the last cell; -1 without cells.
std::int32_t TextureGridCellAt(std::int32_t h, std::int32_t v, std::int32_t firstRow,
                               std::int32_t columnWidth, std::int32_t cells);
// Whether a texture of that name is listed: not when the name is longer than four characters
// and ends in ".bmp" or ".BMP" (those two spellings only).
bool TextureNameGetsCell(const char* name);

// A laid-out cell's rectangle from its left edge and bottom: one row high, a column wide, or,
// in the fourth column (columns of a positive width), to `contentRight` less one pixel.
IntRect TextureGridSwatchRect(std::int32_t left, std::int32_t bottom, std::int32_t columnWidth,
                              std::int32_t contentRight);
// The vertical scroll maximum: the rows past those that fit wholly in `contentHeight`, at least 0.
std::int32_t TextureGridScrollMaximum(std::int32_t rows, std::int32_t contentHeight);

// The grid rows a drawing from `first` lays out: from `first` (at least 0) to `last`
// (exclusive), as many as fit in `contentHeight` (rounded to the nearest row) and no more than
// `rows`.
struct TextureGridShown {
    std::int32_t first = 0;
    std::int32_t last = 0;
};
TextureGridShown TextureGridShownRows(std::int32_t first, std::int32_t contentHeight,
                                      std::int32_t rows);
// Where a drawing lays cell `index` out: its left edge and its bottom, or kRowNotShown as the
// bottom for a cell outside the shown rows.
void TextureGridCellPlace(std::int32_t index, const TextureGridShown& shown,
                          std::int32_t columnWidth, std::int32_t* left, std::int32_t* bottom);

// A scroll from the first visible row `firstRow` to `v`: the pixels the contents move (positive:
// down), the strip of `content` they uncover, and whether the rows are drawn afresh (`v` past
// the last row shown) rather than only the uncovered ones.
struct TextureGridScroll {
    std::int32_t amount = 0;
    IntRect uncovered;
    bool full = false;
};
TextureGridScroll TextureGridScrollTo(const IntRect& content, std::int32_t firstRow,
                                      std::int32_t v);

// What a press in the list does: a double click sends the double-click notice when the list is
// not marked disabled and has a context, else nothing; any other press on a list with cells
// selects the cell under it, and drags it unless the control key is down.
enum class TextureListPress { kNothing, kDoubleClickNotice, kSelect, kSelectAndDrag };
TextureListPress TextureListPressOf(std::int32_t modifiers, bool disabled, bool hasContext,
                                    std::int32_t cells);

// The index a cell dragged from `from` moves to on a release at (h, v): the cell under the
// release; -1 when nothing moves (no selection, no cell, or the same cell).
std::int32_t TextureGridMoveTarget(std::int32_t from, std::int32_t h, std::int32_t v,
                                   std::int32_t firstRow, std::int32_t columnWidth,
                                   std::int32_t cells);
