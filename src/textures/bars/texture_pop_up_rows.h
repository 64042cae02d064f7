// The rows of the texture bar's pop-up list and where they lie: row 0 "No Texture", then the
// held textures, a separator, then the current texture gallery's textures.  Rows are 192 x 36
// pixels; the list shows as many as the screen under the opening point holds.
#pragma once

#include <cstdint>
#include <vector>

#include "math/int_types.h"

class TextureRecord;

inline constexpr std::int32_t kPopUpRowWidth = 192;
inline constexpr std::int32_t kPopUpRowHeight = 36;
inline constexpr std::int32_t kPopUpMostRowsOnWin32 = 10;

class TexturePopUpRows {
public:
    // The held textures (rows 1 to n) and the gallery's (rows from n + 2).
    void SetRows(std::vector<TextureRecord*> held, std::vector<TextureRecord*> gallery);
    std::int32_t HeldCount() const { return static_cast<std::int32_t>(held_.size()); }
    std::int32_t RowCount() const;
    std::int32_t SeparatorRow() const { return HeldCount() + 1; }
    // None for row 0, the separator and rows outside the list.
    TextureRecord* RowTexture(std::int32_t row) const;
    // The row whose texture is the one given (0 for none); -1 when it is in no row.
    std::int32_t RowOf(const TextureRecord* texture) const;

    // Sizes the list for a screen of that height on the platform (id 0 Win32s; others allow at
    // most ten rows), returning the first row to 0 when the list would pass its last row, and
    // lays the list, frame and arrows out.
    void Layout(std::int32_t screenHeight, std::int32_t platformId);
    std::int32_t VisibleRows() const { return visibleRows_; }
    std::int32_t FirstRow() const { return firstRow_; }
    void SetFirstRow(std::int32_t row) { firstRow_ = row; }
    const IntRect& ListRect() const { return list_; }
    const IntRect& FrameRect() const { return frame_; }
    const IntRect& UpArrow() const { return upArrow_; }
    const IntRect& DownArrow() const { return downArrow_; }
    IntRect RowRect(std::int32_t row) const;
    // The row under a point in the list to hover, or -1 (outside, the separator, past the end).
    std::int32_t HoverRowAt(std::int32_t h, std::int32_t v) const;
    // One row down or up while rows remain that way: whether the list scrolled.
    bool ScrollDown();
    bool ScrollUp();
    bool CanScrollDown() const { return firstRow_ + visibleRows_ < RowCount(); }
    bool CanScrollUp() const { return firstRow_ > 0; }

private:
    std::vector<TextureRecord*> held_;
    std::vector<TextureRecord*> gallery_;
    std::int32_t visibleRows_ = 0;
    std::int32_t firstRow_ = 0;
    IntRect list_{};
    IntRect frame_{};
    IntRect upArrow_{};
    IntRect downArrow_{};
};
