#include "app/texture_grid.h"

#include <algorithm>
#include <cstring>

#include "draw/item_rows.h"

std::int32_t TextureGridColumnWidth(std::int32_t frameWidth) {
    return (frameWidth - kTextureGridBarWidth) / kTextureGridColumns;
}

std::int32_t TextureGridRowCount(std::int32_t cells) {
    if (cells <= 0) return 0;
    return (cells + kTextureGridColumns - 1) / kTextureGridColumns;
}

IntRect TextureGridCellRect(std::int32_t index, std::int32_t firstRow, std::int32_t columnWidth,
                            std::int32_t paneRight) {
    const std::int32_t row = index / kTextureGridColumns;
    const std::int32_t column = index % kTextureGridColumns;
    IntRect rect;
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
    box.left = cell.left + ((columnWidth - kTextureCellIconSide) >> 1);
    box.right = box.left + kTextureCellIconSide;
    box.top = cell.bottom - 37;
    box.bottom = cell.bottom - 5;
    return box;
}

std::int32_t TextureGridCellAt(std::int32_t h, std::int32_t v, std::int32_t firstRow,
                               std::int32_t columnWidth, std::int32_t cells) {
    if (cells <= 0) return -1;
    const std::int32_t rows = TextureGridRowCount(cells);
    const std::int32_t row = std::clamp(v / kTextureGridRowHeight + firstRow, 0, rows - 1);
    const std::int32_t column =
        std::clamp(columnWidth > 0 ? h / columnWidth : 0, 0, kTextureGridColumns - 1);
    return std::clamp(kTextureGridColumns * row + column, 0, cells - 1);
}

bool TextureNameGetsCell(const char* name) {
    const std::size_t length = name ? std::strlen(name) : 0;
    if (length <= 4) return true;
    const char* end = name + length - 4;
    return std::strcmp(end, ".bmp") != 0 && std::strcmp(end, ".BMP") != 0;
}
