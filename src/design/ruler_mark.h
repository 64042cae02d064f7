// K_RulerMark: one mark a ruler shows (a guide, its origin or a range) over its RulerRecord: the
// pixels its positions fall on at the ruler's scale, the part of it a press hits, and where a
// drag puts it.  The record holds the positions in world units; the mark only caches pixels.
// Portable; K_RulerPane draws and drags it.
#pragma once

#include <cstdint>

#include "math/fixed.h"

class RulerScale;
struct RulerRecord;

// Hit parts: the first position, the second (a range's end) and a range's inside.
inline constexpr std::int32_t kMarkHitFirst = 1;
inline constexpr std::int32_t kMarkHitSecond = 2;
inline constexpr std::int32_t kMarkHitWhole = 3;
// How near (exclusive) a press must come to a mark's pixel to take it.
inline constexpr std::int32_t kMarkHitReach = 5;

class K_RulerMark {
public:
    // The mark of `record` (not owned).
    explicit K_RulerMark(RulerRecord* record) : record_(record) {}

    RulerRecord* Record() const { return record_; }
    std::int32_t Kind() const;
    // The pixels of the record's positions on `scale`, the positions negated first in flip
    // mode 8; the second pixel only for a range.
    void UpdatePixels(const RulerScale& scale);
    std::int32_t FirstPixel() const { return first_; }
    std::int32_t SecondPixel() const { return second_; }
    // 1 within 5 pixels of the first pixel, else for a range 2 within 5 of the second or 3
    // strictly between them; 0 for a miss.  The part found is kept for the drag.
    std::int32_t HitTest(std::int32_t pixel);
    std::int32_t HitPart() const { return hitPart_; }
    void SetHitPart(std::int32_t part) { hitPart_ = part; }
    // The ruler value (negated in flip mode 8) of the record's first or second position.
    Fixed RulerValue(std::int32_t part, std::int32_t flipMode) const;
    // The pixels a drag from `reference` to drag pixel `d` shows the mark at: a guide's or
    // origin's pixel at d; a range's hit end at d, or for the whole range both moved by d less
    // the reference's pixel.
    void DraggedPixels(const RulerScale& scale, Fixed reference, std::int32_t d,
                       std::int32_t* first, std::int32_t* second) const;

private:
    RulerRecord* record_;
    std::int32_t first_ = 0;
    std::int32_t second_ = 0;
    std::int32_t hitPart_ = 0;
};
