// K_IconStrip: a column of equal icon cells in one off-screen bitmap that grows by doubling, and
// the program's four strips (icons and masks of the 2-D and 3-D galleries) with the current
// pair into which a gallery being loaded puts its item pictures.  Portable.
//
// Cell i lies at (0, i x h, w, (i + 1) x h) of the bitmap.  The strip owns its bitmap; the
// items and cells that point into it do not.  "Used" cells are those above the next free cell
// (next cell top / cell height): giving back the last cell lowers the count, not the next cell.
#pragma once

#include <cstdint>

#include "math/int_types.h"

class K_Array;
class K_Drawable;
class K_Offscreen;
class K_Stream;

// Results of the strip's operations besides 0 and the off-screens' and streams' own.
inline constexpr std::int32_t kIconStripNoBitmap = -513;
inline constexpr std::int32_t kIconStripNotACell = -514;

class K_IconStrip {
public:
    // A zero-filled strip on the heap (not set up); null when memory is short.  Free it.
    static K_IconStrip* New();

    // Count 0; cells of the rectangle's size; a white bitmap of `capacity` cells at `depth`.
    // 0; otherwise the off-screen's failure, with no bitmap and capacity 0.
    std::int32_t Init(std::int32_t capacity, std::int32_t depth, const IntRect& cell);
    // Disposes the bitmap and frees the strip.
    void Free();
    // Room for `capacity` cells (never fewer than the used ones), the used cells kept.  Without
    // a bitmap it is Init.  0, or the failure with the strip as it was.
    std::int32_t Resize(std::int32_t capacity, std::int32_t depth, const IntRect& cell);
    // Copies `*rect` of `source` into the next free cell (growing a full strip first) and
    // writes the cell's rectangle back into `*rect`.  0, kIconStripNoBitmap, or a failed
    // growth's result (nothing added).
    std::int32_t AddCell(K_Drawable* source, IntRect* rect, std::uint32_t rop);
    // AddCell with `*rect` of `source` (an off-screen) drawn averaged into the cell, so that a
    // picture of another size is scaled down to the cell's.
    std::int32_t AddCellAveraged(K_Drawable* source, IntRect* rect);
    // Gives back the last cell handed out: the count drops, the next cell stays.  0.
    std::int32_t RemoveLastCell(IntRect* ignored);
    // Count 0; the next icon goes into the first cell again.
    void Clear();
    // Trims the capacity to the used cells rounded up to a multiple of `step` (at least 1 cell,
    // one step more while that is below the count).  0, or the resize's result.
    std::int32_t ShrinkToFit(std::int32_t step);
    // Writing: the used cell `*rect` as an image record (kIconStripNotACell for any other
    // rectangle).  Reading: a record into the next free cell (growing a full strip), whose
    // rectangle `*rect` receives; a refused record (icon_image.h) adds no cell.  `colours`
    // stands in for a record's missing colour map; only raw rows (kind 0) are stored.
    std::int32_t TransferCell(K_Stream* stream, IntRect* rect, const K_Array* colours,
                              std::int32_t kind);

    IntRect NextCellRect() const { return nextCell_; }
    K_Offscreen* Bitmap() const { return bitmap_; }
    IntRect CellRect() const { return cell_; }
    std::int32_t Depth() const { return bitmap_ ? depth_ : 0; }
    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    // Cells above the next free cell.
    std::int32_t UsedCells() const;

private:
    std::int32_t GrowWhenFull();
    // The next free cell after growing a full strip, handed to `copy` (from `*rect` into the
    // cell) and written back into `*rect`.
    template <typename Copy>
    std::int32_t FillNextCell(IntRect* rect, Copy copy);
    bool IsUsedCell(const IntRect& rect) const;

    std::int32_t count_ = 0;
    std::int32_t capacity_ = 0;
    IntRect nextCell_;
    IntRect cell_;
    K_Offscreen* bitmap_ = nullptr;
    std::int32_t depth_ = 0;
};

// The four strips (50 by 50 cells, room for 20) and the current pair (null at start).
extern K_IconStrip* gIconStrip2D;
extern K_IconStrip* gMaskStrip2D;
extern K_IconStrip* gIconStrip3D;
extern K_IconStrip* gMaskStrip3D;
extern K_IconStrip* gCurrentIconStrip;
extern K_IconStrip* gCurrentMaskStrip;

// Makes each of the four strips that does not exist yet; frees each that does (the current
// pair returns to null).
void MakeGalleryIconStrips();
void FreeGalleryIconStrips();
// Before a gallery of the kind is loaded: its two strips cleared and made the current pair.
// After: both trimmed to steps of 20 cells; after a 2-D gallery the pair is none again.
void BeginLoadingGalleryStrips(bool side3d);
void EndLoadingGalleryStrips(bool side3d);
