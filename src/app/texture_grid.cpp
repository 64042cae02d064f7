/*
 * Computes the layout, hit testing and scrolling of a four-column grid, keeping no state: the
 * caller passes in the first visible row and the column width each time. Cells are numbered row by
 * row, and a row becomes a pane coordinate by subtracting the first visible row. A drawing takes
 * its row range from TextureGridShownRows, gives it to TextureGridCellPlace, and can turn the
 * resulting left and bottom into a rectangle with TextureGridSwatchRect. TextureGridCellAt goes
 * the other way, from point to index.
 */
#include "app/texture_grid.h"

#include <algorithm>
#include <cstring>

#include "draw/item_rows.h"

std::int32_t TextureGridColumnWidth(std::int32_t frameWidth) {
    // A frame width of 203 gives 187 / 4 = 46; the 3 pixels left over are why the fourth column
    // runs to the pane's edge instead of using this width.
    return (frameWidth - kTextureGridBarWidth) / kTextureGridColumns;
}

std::int32_t TextureGridRowCount(std::int32_t cells) {
    if (cells <= 0) return 0;
    // Rounds up: 9 cells give (9 + 3) / 4 = 3 rows.
    return (cells + kTextureGridColumns - 1) / kTextureGridColumns;
}

IntRect TextureGridCellRect(std::int32_t index, std::int32_t firstRow, std::int32_t columnWidth,
                            std::int32_t paneRight) {
    const std::int32_t row = index / kTextureGridColumns;
    const std::int32_t column = index % kTextureGridColumns;
    IntRect rect;
    // Only rows above the first visible one are marked; a row below the pane gets ordinary
    // coordinates past its bottom.
    if (row < firstRow) {
        rect.top = rect.bottom = kRowNotShown;
    } else {
        rect.top = kTextureGridRowHeight * (row - firstRow);
        rect.bottom = rect.top + kTextureGridRowHeight;
    }
    rect.left = column * columnWidth;
    rect.right = column == kTextureGridColumns - 1 ? paneRight - 1 : rect.left + columnWidth;
    return rect;
}

IntRect TextureGridIconBox(const IntRect& cell, std::int32_t columnWidth) {
    IntRect box;
    // Centred by the common column width, not the cell's own, so icons in the wider fourth column
    // keep the same spacing. A width of 46 leaves 7 pixels on the left.
    box.left = cell.left + ((columnWidth - kTextureCellIconSide) >> 1);
    box.right = box.left + kTextureCellIconSide;
    // 37 is the icon's 32 plus the 5 below it, which in a 42-pixel row leaves 5 above as well.
    box.top = cell.bottom - 37;
    box.bottom = cell.bottom - 5;
    return box;
}

std::int32_t TextureGridCellAt(std::int32_t h, std::int32_t v, std::int32_t firstRow,
                               std::int32_t columnWidth, std::int32_t cells) {
    if (cells <= 0) return -1;
    const std::int32_t rows = TextureGridRowCount(cells);
    // With 10 cells (3 rows), firstRow 2 and width 46, the point (150, 100) gives row 2 + 2 = 4,
    // clamped to 2, and column 3; index 11 is then clamped to 9. The early return keeps the upper
    // bounds from falling below 0.
    const std::int32_t row = std::clamp(v / kTextureGridRowHeight + firstRow, 0, rows - 1);
    const std::int32_t column =
        std::clamp(columnWidth > 0 ? h / columnWidth : 0, 0, kTextureGridColumns - 1);
    return std::clamp(kTextureGridColumns * row + column, 0, cells - 1);
}

bool TextureNameGetsCell(const char* name) {
    const std::size_t length = name ? std::strlen(name) : 0;
    // A bare ".bmp" is still listed, and so is "a.Bmp"; "a.bmp" is not. A null name counts as
    // length 0 and is listed.
    if (length <= 4) return true;
    const char* end = name + length - 4;
    return std::strcmp(end, ".bmp") != 0 && std::strcmp(end, ".BMP") != 0;
}

IntRect TextureGridSwatchRect(std::int32_t left, std::int32_t bottom, std::int32_t columnWidth,
                              std::int32_t contentRight) {
    // Without the width test, a width of 0 would make every cell with left 0 pass for the fourth
    // column.
    const bool lastColumn = columnWidth > 0 && left >= columnWidth * (kTextureGridColumns - 1);
    return IntRect{left, bottom - kTextureGridRowHeight,
                   lastColumn ? contentRight - 1 : left + columnWidth, bottom};
}

std::int32_t TextureGridScrollMaximum(std::int32_t rows, std::int32_t contentHeight) {
    return std::max(rows - contentHeight / kTextureGridRowHeight, 0);
}

TextureGridShown TextureGridShownRows(std::int32_t first, std::int32_t contentHeight,
                                      std::int32_t rows) {
    TextureGridShown shown;
    shown.first = std::max(first, 0);
    // Rounds to nearest where the scroll maximum rounds down: 110 pixels show 3 rows here but
    // count as 2 there, so a partly visible last row is drawn.
    const auto fit =
        static_cast<std::int32_t>(contentHeight / static_cast<double>(kTextureGridRowHeight) + 0.5);
    // If first lies past the rows, last ends up below first and TextureGridCellPlace hides every
    // cell.
    shown.last = std::min(shown.first + fit, rows);
    return shown;
}

void TextureGridCellPlace(std::int32_t index, const TextureGridShown& shown,
                          std::int32_t columnWidth, std::int32_t* left, std::int32_t* bottom) {
    const std::int32_t row = index / kTextureGridColumns;
    *left = (index % kTextureGridColumns) * columnWidth;
    *bottom = row < shown.first || row >= shown.last
                  ? kRowNotShown
                  : kTextureGridRowHeight * (row - shown.first + 1);
}

TextureGridScroll TextureGridScrollTo(const IntRect& content, std::int32_t firstRow,
                                      std::int32_t v) {
    TextureGridScroll scroll;
    const std::int32_t lastShown =
        firstRow + (content.bottom - content.top) / kTextureGridRowHeight;
    // From row 2 to row 5 the amount is 42 * -3 = -126: the contents move up and the bottom 126
    // pixels are uncovered. An amount of 0 takes the else branch and leaves an empty strip.
    scroll.amount = kTextureGridRowHeight * (firstRow - v);
    scroll.uncovered = content;
    if (scroll.amount > 0)
        scroll.uncovered.bottom = scroll.uncovered.top + scroll.amount;
    else
        scroll.uncovered.top = scroll.uncovered.bottom + scroll.amount;
    scroll.full = v > lastShown;
    return scroll;
}

TextureListPress TextureListPressOf(std::int32_t modifiers, bool disabled, bool hasContext,
                                    std::int32_t cells) {
    // Tested before the cell count, so a double click on an empty list can still send its notice.
    if (modifiers & kListDoubleClick)
        return !disabled && hasContext ? TextureListPress::kDoubleClickNotice
                                       : TextureListPress::kNothing;
    if (cells == 0) return TextureListPress::kNothing;
    return modifiers & kListControlKey ? TextureListPress::kSelect
                                       : TextureListPress::kSelectAndDrag;
}

std::int32_t TextureGridMoveTarget(std::int32_t from, std::int32_t h, std::int32_t v,
                                   std::int32_t firstRow, std::int32_t columnWidth,
                                   std::int32_t cells) {
    // Points outside the grid are clamped to a cell, so a release there still moves the dragged
    // one; -1 comes back only without cells.
    const std::int32_t to = TextureGridCellAt(h, v, firstRow, columnWidth, cells);
    return from < 0 || to < 0 || to == from ? -1 : to;
}
