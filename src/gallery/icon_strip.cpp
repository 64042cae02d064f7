/*
 * Stacks equal picture cells in one bitmap and runs the shared strips that galleries load their
 * pictures into. Adding a cell first grows a full strip, then copies or reads into the next free
 * cell, and only then moves that cell down by one. Growth replaces the bitmap, so a pointer taken
 * from Bitmap() earlier may be stale, while cell rectangles stay valid. The strips are made once;
 * each gallery load is then enclosed by BeginLoadingGalleryStrips and EndLoadingGalleryStrips.
 */
#include "gallery/icon_strip.h"

#include <initializer_list>
#include <new>

#include "core/stream.h"
#include "draw/offscreen.h"
#include "gallery/icon_image.h"

K_IconStrip* gIconStrip2D = nullptr;
K_IconStrip* gMaskStrip2D = nullptr;
K_IconStrip* gIconStrip3D = nullptr;
K_IconStrip* gMaskStrip3D = nullptr;
K_IconStrip* gCurrentIconStrip = nullptr;
K_IconStrip* gCurrentMaskStrip = nullptr;

namespace {

constexpr std::int32_t kStartCells = 20;
constexpr std::uint32_t kCopyRop = 0x00CC0020;  // SRCCOPY

IntRect CellBand(std::int32_t index, const IntRect& cell) {
    const std::int32_t h = SpanHeight(cell);
    // With cells 50 high, cell 2 covers rows 100 to 150, the lower edge excluded.
    return IntRect{0, index * h, SpanWidth(cell), (index + 1) * h};
}

void MakeStrip(K_IconStrip** strip, std::int32_t depth) {
    if (*strip) return;
    *strip = K_IconStrip::New();
    // When Init gets no bitmap the strip object still stays, and adding a cell to it answers
    // kIconStripNoBitmap.
    if (*strip) (*strip)->Init(kStartCells, depth, IntRect{0, 0, kIconSize, kIconSize});
}

void FreeStrip(K_IconStrip** strip) {
    if (*strip) (*strip)->Free();
    *strip = nullptr;
}

}  // namespace

K_IconStrip* K_IconStrip::New() {
    return new (std::nothrow) K_IconStrip();
}

std::int32_t K_IconStrip::Init(std::int32_t capacity, std::int32_t depth, const IntRect& cell) {
    count_ = 0;
    // Only the size of the given rectangle is kept. The origin moves to 0, which CellBand and
    // IsUsedCell build on.
    cell_ = IntRect{0, 0, SpanWidth(cell), SpanHeight(cell)};
    depth_ = depth;
    if (bitmap_) bitmap_->Dispose();
    bitmap_ =
        capacity > 0
            ? MakeIconBitmap(IntRect{0, 0, SpanWidth(cell_), capacity * SpanHeight(cell_)}, depth)
            : nullptr;
    if (!bitmap_) {
        capacity_ = 0;
        return -1;
    }
    capacity_ = capacity;
    nextCell_ = CellBand(0, cell_);
    return 0;
}

void K_IconStrip::Free() {
    if (bitmap_) bitmap_->Dispose();
    delete this;
}

std::int32_t K_IconStrip::UsedCells() const {
    const std::int32_t h = SpanHeight(cell_);
    // Taken from the next cell's position, not from count_: after three additions and one removal
    // the count is 2, but 150 / 50 = 3 cells are used.
    return h > 0 ? nextCell_.top / h : 0;
}

// The bitmap is replaced by a new one holding the used cells; when the new one cannot be made
// the strip keeps its old bitmap, so no cell is lost and nothing is drawn outside it.
std::int32_t K_IconStrip::Resize(std::int32_t capacity, std::int32_t depth, const IntRect& cell) {
    // `cell` matters only here; a strip that has a bitmap keeps its cell size.
    if (!bitmap_) return Init(capacity, depth, cell);
    const std::int32_t used = UsedCells();
    // A request for 5 cells with 12 in use is raised to 12, so no used cell is cut off.
    if (capacity < used) capacity = used;
    if (capacity == capacity_) return 0;
    const std::int32_t h = SpanHeight(cell_);
    K_Offscreen* grown = MakeIconBitmap(IntRect{0, 0, SpanWidth(cell_), capacity * h}, depth);
    if (!grown) return -1;
    if (used > 0) {
        const IntRect area{0, 0, SpanWidth(cell_), used * h};
        grown->CopyBitsIn(bitmap_, area, area);
    }
    // The old bitmap may go only now, since the copy above reads from it.
    bitmap_->Dispose();
    bitmap_ = grown;
    depth_ = depth;
    capacity_ = capacity;
    nextCell_ = CellBand(used, cell_);
    return 0;
}

std::int32_t K_IconStrip::GrowWhenFull() {
    // The count alone is not enough: 20 cells added and one given back leave a count of 19 with
    // the next cell already below a bitmap of 20. The second test makes such a strip grow to 40.
    if (count_ < capacity_ && UsedCells() < capacity_) return 0;
    return Resize(2 * capacity_, depth_, cell_);
}

template <typename Copy>
std::int32_t K_IconStrip::FillNextCell(IntRect* rect, Copy copy) {
    if (!bitmap_) return kIconStripNoBitmap;
    const std::int32_t grown = GrowWhenFull();
    if (grown != 0) return grown;
    // Must come before `*rect` is overwritten: it holds the source area on entry and the new cell
    // on return.
    copy(*rect, nextCell_);
    *rect = nextCell_;
    nextCell_ = CellBand(UsedCells() + 1, cell_);
    ++count_;
    return 0;
}

std::int32_t K_IconStrip::AddCell(K_Drawable* source, IntRect* rect, std::uint32_t rop) {
    // The lambda looks up bitmap_ when it runs, after any growth, so it draws into the new bitmap.
    return FillNextCell(rect, [&](const IntRect& from, const IntRect& to) {
        if (rop == kCopyRop)
            bitmap_->CopyBitsIn(source, from, to);
        else
            bitmap_->CopyBitsInWithRop(source, from, to, rop);
    });
}

std::int32_t K_IconStrip::AddCellAveraged(K_Drawable* source, IntRect* rect) {
    return FillNextCell(rect, [&](const IntRect& from, const IntRect& to) {
        bitmap_->CopyAveragedFrom(source, from, to);
    });
}

std::int32_t K_IconStrip::RemoveLastCell(IntRect*) {
    if (bitmap_ && count_ > 0) --count_;
    return 0;
}

void K_IconStrip::Clear() {
    count_ = 0;
    nextCell_ = CellBand(0, cell_);
}

std::int32_t K_IconStrip::ShrinkToFit(std::int32_t step) {
    if (step < 1) step = 1;
    // Rounds up to whole steps: 23 used cells at step 20 give 20 * (42 / 20) = 40.
    std::int32_t n = step * ((UsedCells() + step - 1) / step);
    // At least one cell remains, because growth doubles the capacity and could not start from 0.
    if (n < 1) n = 1;
    if (n < count_) n += step;
    if (!bitmap_ || n >= capacity_) return 0;
    return Resize(n, depth_, cell_);
}

bool K_IconStrip::IsUsedCell(const IntRect& rect) const {
    // The last test keeps the next free cell, which holds no picture yet, from passing as a used
    // one.
    return SpanHeight(rect) == SpanHeight(cell_) && rect.left == cell_.left &&
           rect.right == cell_.right && rect.top >= cell_.top && rect.bottom <= nextCell_.top;
}

std::int32_t K_IconStrip::TransferCell(K_Stream* stream, IntRect* rect, const K_Array* colours,
                                       std::int32_t kind) {
    if (stream->IsWriting()) {
        if (!bitmap_ || !IsUsedCell(*rect)) return kIconStripNotACell;
        if (kind != kImageRawRows) return -1;
        return WriteIconImage(stream, bitmap_, *rect, depth_, colours);
    }
    if (!bitmap_) return kIconStripNoBitmap;
    const std::int32_t grown = GrowWhenFull();
    if (grown != 0) return grown;
    *rect = nextCell_;
    // The cell is claimed only after a good read; after a refusal the next picture goes into the
    // same cell.
    const std::int32_t result = ReadIconImage(stream, bitmap_, nextCell_, depth_, colours);
    if (result == 0) {
        nextCell_ = CellBand(UsedCells() + 1, cell_);
        ++count_;
    }
    return result;
}

void MakeGalleryIconStrips() {
    MakeStrip(&gIconStrip2D, kIconDepth);
    MakeStrip(&gMaskStrip2D, kMaskDepth);
    MakeStrip(&gIconStrip3D, kIconDepth);
    MakeStrip(&gMaskStrip3D, kMaskDepth);
}

void FreeGalleryIconStrips() {
    FreeStrip(&gIconStrip2D);
    FreeStrip(&gMaskStrip2D);
    FreeStrip(&gIconStrip3D);
    FreeStrip(&gMaskStrip3D);
    // The current pair only borrows two of the strips just freed, so it must not keep their
    // addresses.
    gCurrentIconStrip = nullptr;
    gCurrentMaskStrip = nullptr;
}

void BeginLoadingGalleryStrips(bool side3d) {
    gCurrentIconStrip = side3d ? gIconStrip3D : gIconStrip2D;
    gCurrentMaskStrip = side3d ? gMaskStrip3D : gMaskStrip2D;
    for (K_IconStrip* strip : {gCurrentIconStrip, gCurrentMaskStrip})
        if (strip) strip->Clear();
}

void EndLoadingGalleryStrips(bool side3d) {
    for (K_IconStrip* strip :
         {side3d ? gIconStrip3D : gIconStrip2D, side3d ? gMaskStrip3D : gMaskStrip2D})
        if (strip) strip->ShrinkToFit(20);
    // After a 3-D gallery the pair stays set, so item pictures read later still go into its
    // strips.
    if (!side3d) gCurrentIconStrip = gCurrentMaskStrip = nullptr;
}
