// The pixels behind a node, kept and put back through a convex clip region's outline.
#include "walk/behind_pixels.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "draw/clip_region.h"
#include "draw/raster_target.h"

namespace {

// Gives the bytes per pixel of the current raster target, or 0 when there is no row table, the map
// is not single-plane or the depth is not one of those listed. Callers take 0 as "cannot be kept".
std::int32_t TargetPixelBytes() {
    const PixelMapDescription& map = gRasterTarget.map;
    if (!gRasterTarget.rowTable || map.planes != 1) return 0;
    switch (map.bitsPerPixel) {
        case 8:
        case 16:
        case 24:
        case 32:
            return map.bitsPerPixel / 8;
        default:
            return 0;
    }
}

// The pixels of one row whose centres lie inside a convex outline of 16.16 points: [first, end).
bool OutlineRow(const IntPoint* points, std::int32_t count, std::int32_t row, std::int32_t* first,
                std::int32_t* end) {
    // Pixel centres lie half a pixel in: row 3 is tested at 3.5, which is 0x38000 in 16.16.
    const std::int64_t centre = (std::int64_t{row} << 16) + 0x8000;
    std::int64_t least = 0;
    std::int64_t most = 0;
    bool crossed = false;
    for (std::int32_t k = 0; k < count; ++k) {
        const IntPoint& a = points[k];
        const IntPoint& b = points[(k + 1) % count];
        // Each edge counts its upper end but not its lower one, so a corner exactly on the centre
        // line is not missed. A level edge never passes, which keeps the division below from
        // dividing by zero.
        if (!((a.v <= centre && centre < b.v) || (b.v <= centre && centre < a.v))) continue;
        const std::int64_t x =
            a.h + (std::int64_t{b.h} - a.h) * (centre - a.v) / (std::int64_t{b.v} - a.v);
        least = crossed ? std::min(least, x) : x;
        most = crossed ? std::max(most, x) : x;
        crossed = true;
    }
    // Both ends round alike, so a centre on the left edge is inside and one on the right edge is
    // outside: 2.5 to 5.5 gives first 2 and end 5, pixels 2 to 4.
    if (!crossed) return false;
    *first = static_cast<std::int32_t>((least + 0x7FFF) >> 16);
    *end = static_cast<std::int32_t>((most + 0x7FFF) >> 16);
    return *first < *end;
}

}  // namespace

bool BehindPixels::TargetKeepable() {
    return TargetPixelBytes() != 0;
}

// The bounds include their last column and row, and are cut to the target before anything is
// copied.
bool BehindPixels::Keep(const PixelBounds& bounds) {
    Forget();
    pixelBytes_ = TargetPixelBytes();
    const PixelBounds kept{std::max(bounds.left, 0), std::max(bounds.top, 0),
                           std::min(bounds.right, gRasterTarget.map.width - 1),
                           std::min(bounds.bottom, gRasterTarget.map.height - 1)};
    if (pixelBytes_ == 0 || kept.left > kept.right || kept.top > kept.bottom) return false;
    // Rows are packed without padding: columns 10 to 13 at 2 bytes take 8 bytes.
    const auto rowBytes = static_cast<std::size_t>(kept.right - kept.left + 1) * pixelBytes_;
    try {
        pixels_.resize(rowBytes * static_cast<std::size_t>(kept.bottom - kept.top + 1));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::int32_t y = kept.top; y <= kept.bottom; ++y)
        std::memcpy(&pixels_[static_cast<std::size_t>(y - kept.top) * rowBytes],
                    gRasterTarget.rowTable[y] + std::size_t{1} * kept.left * pixelBytes_, rowBytes);
    kept_ = kept;
    rows_ = gRasterTarget.rowTable;
    width_ = gRasterTarget.map.width;
    height_ = gRasterTarget.map.height;
    held_ = true;
    return true;
}

// Swapping with an empty vector gives the memory back, which clearing alone need not do.
void BehindPixels::Release() {
    Forget();
    std::vector<std::uint8_t>().swap(pixels_);
}

bool BehindPixels::SameTarget() const {
    return gRasterTarget.rowTable == rows_ && gRasterTarget.map.width == width_ &&
           gRasterTarget.map.height == height_ && TargetPixelBytes() == pixelBytes_;
}

// Every refusal comes before the first copy, so false means the target is untouched. An empty
// region succeeds with nothing to write.
bool BehindPixels::PutBack(const K_ClipRegion* region) const {
    if (!held_ || !region || !region->mode_ || !region->outline_ || !SameTarget()) return false;
    if (region->empty_) return true;
    // The outline lies within its 16.16 box: smallest y, largest y, smallest x, largest x.
    const std::int32_t top = region->box_[0] >> 16;
    const std::int32_t bottom = region->box_[1] >> 16;
    const std::int32_t left = region->box_[2] >> 16;
    const std::int32_t right = region->box_[3] >> 16;
    // The whole box must have been kept; a partial restore is refused.
    if (left < kept_.left || right > kept_.right || top < kept_.top || bottom > kept_.bottom)
        return false;
    const auto* points = static_cast<const IntPoint*>(region->outline_->Data());
    const std::int32_t count = region->outline_->Count();
    const auto rowBytes = static_cast<std::size_t>(kept_.right - kept_.left + 1) * pixelBytes_;
    for (std::int32_t y = top; y <= bottom; ++y) {
        std::int32_t first = 0;
        std::int32_t end = 0;
        if (!OutlineRow(points, count, y, &first, &end)) continue;
        first = std::max(first, kept_.left);
        end = std::min(end, kept_.right + 1);
        if (first >= end) continue;
        // The target is indexed from its own left edge, the store from the kept corner: with kept
        // left 10, first 12 and 2 bytes, offsets 24 and 4.
        std::memcpy(gRasterTarget.rowTable[y] + std::size_t{1} * first * pixelBytes_,
                    &pixels_[static_cast<std::size_t>(y - kept_.top) * rowBytes +
                             std::size_t{1} * (first - kept_.left) * pixelBytes_],
                    std::size_t{1} * (end - first) * pixelBytes_);
    }
    return true;
}
