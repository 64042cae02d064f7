/*
 * Converts a mark's stored positions to pixels and back up a drag with them. UpdatePixels must run
 * after a change of scale or record, because HitTest and DraggedPixels work from the cached
 * pixels. The part HitTest keeps then decides which end DraggedPixels moves.
 */
#include "design/ruler_mark.h"

#include <cstdlib>

#include "design/ruler_scale.h"
#include "model/ruler_record.h"

std::int32_t K_RulerMark::Kind() const {
    return record_ ? record_->Kind() : 0;
}

Fixed K_RulerMark::RulerValue(std::int32_t part, std::int32_t flipMode) const {
    if (!record_) return 0;
    const Fixed value = part == kMarkHitSecond ? record_->OriginV() : record_->OriginH();
    if (flipMode != kRulerFlipNegated) return value;
    // The lowest Fixed has no positive counterpart, so its negation is held at the largest value.
    return value == static_cast<Fixed>(0x80000000u) ? 0x7FFFFFFF : -value;
}

void K_RulerMark::UpdatePixels(const RulerScale& scale) {
    first_ = scale.ValueToPixel(RulerValue(kMarkHitFirst, scale.FlipMode()), kRulerAbsolute);
    if (Kind() == kRulerMarkRange)
        second_ = scale.ValueToPixel(RulerValue(kMarkHitSecond, scale.FlipMode()), kRulerAbsolute);
}

std::int32_t K_RulerMark::HitTest(std::int32_t pixel) {
    // The first end is tested first and wins where the reaches overlap: with ends at 100 and 106,
    // a press at 104 takes the first.
    if (std::abs(first_ - pixel) < kMarkHitReach) {
        hitPart_ = kMarkHitFirst;
    } else if (Kind() == kRulerMarkRange) {
        const std::int32_t low = first_ < second_ ? first_ : second_;
        const std::int32_t high = first_ < second_ ? second_ : first_;
        if (std::abs(second_ - pixel) < kMarkHitReach)
            hitPart_ = kMarkHitSecond;
        else if (pixel > low && pixel < high)
            hitPart_ = kMarkHitWhole;
    }
    return hitPart_;
}

void K_RulerMark::DraggedPixels(const RulerScale& scale, Fixed reference, std::int32_t d,
                                std::int32_t* first, std::int32_t* second) const {
    *first = first_;
    *second = second_;
    if (Kind() != kRulerMarkRange || hitPart_ == kMarkHitFirst) {
        *first = d;
        return;
    }
    if (hitPart_ == kMarkHitSecond) {
        *second = d;
        return;
    }
    // Each end keeps its own distance from the reference, so the range holds its width. The
    // distance is taken in 64 bits and clamped to fit Fixed.
    const auto moved = [&](std::int32_t part) {
        const std::int64_t distance =
            static_cast<std::int64_t>(RulerValue(part, scale.FlipMode())) - reference;
        const Fixed clamped = static_cast<Fixed>(
            distance > 0x7FFFFFFF ? 0x7FFFFFFF : (distance < -0x7FFFFFFF ? -0x7FFFFFFF : distance));
        return d + scale.ValueToPixel(clamped, kRulerDistance);
    };
    *first = moved(kMarkHitFirst);
    *second = moved(kMarkHitSecond);
}
