// The arithmetic of the Textures bar's list: its cells of 32 x 32 texture icons, four to a row
// of 42 pixels, which texture gets a cell at all, and which cell a point picks.  Portable, so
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
