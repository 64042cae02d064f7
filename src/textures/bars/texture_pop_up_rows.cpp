// The pop-up texture list's rows and places.
#include "textures/bars/texture_pop_up_rows.h"

#include <algorithm>
#include <utility>

void TexturePopUpRows::SetRows(std::vector<TextureRecord*> held,
                               std::vector<TextureRecord*> gallery) {
    held_ = std::move(held);
    gallery_ = std::move(gallery);
}

std::int32_t TexturePopUpRows::RowCount() const {
    // The 2 counts the "No Texture" row and the separator: 3 held and 5 gallery textures give 10
    // rows, 0 to 9.
    return HeldCount() + static_cast<std::int32_t>(gallery_.size()) + 2;
}

TextureRecord* TexturePopUpRows::RowTexture(std::int32_t row) const {
    if (row >= 1 && row <= HeldCount()) return held_[static_cast<std::size_t>(row - 1)];
    // With 3 held textures, row 5 gives gallery index 0; the separator, row 4, gives -1 and row 0
    // gives -5, so both fall through to null.
    const std::int32_t galleryRow = row - HeldCount() - 2;
    if (galleryRow >= 0 && galleryRow < static_cast<std::int32_t>(gallery_.size()))
        return gallery_[static_cast<std::size_t>(galleryRow)];
    return nullptr;
}

std::int32_t TexturePopUpRows::RowOf(const TextureRecord* texture) const {
    if (!texture) return 0;
    // The search runs upwards, so a texture that is both held and in the gallery answers with its
    // held row.
    for (std::int32_t row = 1; row < RowCount(); ++row)
        if (row != SeparatorRow() && RowTexture(row) == texture) return row;
    return -1;
}

void TexturePopUpRows::Layout(std::int32_t screenHeight, std::int32_t platformId) {
    // A height of 480 gives 468 / 36 = 13, less one: 12 rows before the caps below.
    std::int32_t rows = (screenHeight - 12) / kPopUpRowHeight - 1;
    rows = std::min(rows, RowCount());
    if (platformId != 0) rows = std::min(rows, kPopUpMostRowsOnWin32);
    // A screen too small for one row still shows one: the list must stay usable.
    visibleRows_ = std::max(rows, 1);
    if (firstRow_ + visibleRows_ > RowCount()) firstRow_ = 0;
    // The height has 4 pixels beyond the rows; RowRect uses 2 of them above the first row.
    list_ = IntRect{0, 6, kPopUpRowWidth, visibleRows_ * kPopUpRowHeight + 4 + 6};
    frame_ = IntRect{list_.left, list_.top - 6, list_.right, list_.bottom + 6 + 1};
    upArrow_ = IntRect{frame_.right - 12, frame_.top + 2, frame_.right - 2, frame_.top + 8};
    downArrow_ = IntRect{frame_.right - 12, frame_.bottom - 8, frame_.right - 2, frame_.bottom - 2};
}

IntRect TexturePopUpRows::RowRect(std::int32_t row) const {
    const std::int32_t top = list_.top + kPopUpRowHeight * (row - firstRow_) + 2;
    return IntRect{list_.left, top, list_.left + kPopUpRowWidth, top + kPopUpRowHeight};
}

std::int32_t TexturePopUpRows::HoverRowAt(std::int32_t h, std::int32_t v) const {
    if (h < list_.left || h >= list_.right || v < list_.top || v >= list_.bottom) return -1;
    const std::int32_t row = (v - list_.top) / kPopUpRowHeight + firstRow_;
    // The list's 4 spare pixels can divide to one row past the visible ones: with 10 visible rows,
    // offset 360 gives firstRow_ + 10, which the last test turns away.
    if (row == SeparatorRow() || row >= RowCount() || row >= firstRow_ + visibleRows_) return -1;
    return row;
}

bool TexturePopUpRows::ScrollDown() {
    if (!CanScrollDown()) return false;
    ++firstRow_;
    return true;
}

bool TexturePopUpRows::ScrollUp() {
    if (!CanScrollUp()) return false;
    --firstRow_;
    return true;
}
