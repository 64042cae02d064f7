/*
 * Turns a wanted scale into a whole-pixel tick spacing, lays out ticks and guides in one list, and
 * derives values, pixels, labels and scroll units from the result. A scale change runs through the
 * table choice, then the alignment of the start value, then a full rebuild of the list; a new
 * length or guide set goes straight to the rebuild. The alignment reads the steps and scale words,
 * and the rebuild reads the aligned start and phase, so this order must hold. Snapping finds a
 * tick's value by counting entries from the first major value, so the list and that value must be
 * built together.
 */
#include "design/ruler_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "math/length_text.h"

namespace {

constexpr std::int64_t kLargestValue = 32767LL * 65536;
constexpr std::int64_t kSaturationWhole = 16383;

// A 16.16 result held in 64 bits, saturated at plus or minus 32767.0 when it leaves 32 bits.
Fixed Saturate(std::int64_t value) {
    if (value > INT32_MAX || value < INT32_MIN) return value > 0 ? kLargestValue : -kLargestValue;
    return static_cast<Fixed>(value);
}

std::int32_t ClampPixel(std::int64_t pixel) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pixel, -32767, 32767));
}

// Floor division of 64-bit values by a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Integer division truncates toward zero, so a negative inexact quotient needs one step down:
    // -7 / 2 gives -3, corrected to -4.
    std::int64_t q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

}  // namespace

RulerScale::RulerScale() {
    format_.Init();
    // The list must exist before SetScale, which ends in BuildTicks and writes into it.
    ticks_ = new K_TickList;
    ticks_->InitList();
    SetScale(1.0);
}

RulerScale::~RulerScale() {
    if (ticks_) ticks_->Destroy();
}

void RulerScale::SetOrientation(std::int32_t orientation) {
    orientation_ = orientation;
    AlignAndRebuild(start_, true);
}

void RulerScale::SetFlipMode(std::int32_t mode) {
    flipMode_ = mode;
    AlignAndRebuild(start_, true);
}

void RulerScale::SetLength(std::int32_t pixels) {
    length_ = std::max(0, pixels);
    BuildTicks();
}

bool RulerScale::SetNumberFormat(const NumberFormat& format) {
    format_.Copy(format);
    return SetScale(scale_);
}

void RulerScale::SetGuides(const std::vector<Fixed>& positions) {
    guides_ = positions;
    BuildTicks();
}

void RulerScale::SetShowsGuides(bool shows) {
    showsGuides_ = shows;
    BuildTicks();
}

bool RulerScale::SetScale(double requested) {
    // The negated comparison also catches NaN. A refused request returns false, just as a request
    // within the table does.
    if (!(requested > 0.0) || !std::isfinite(requested)) return false;
    std::int32_t count = 0;
    const TickRow* rows = TickRowsForUnit(format_.Unit(), &count);
    const std::int64_t scale = std::min<double>(requested, 32767.0) * 65536.0;
    // These defaults stand when no row matches below: the last row at the least spacing. A row
    // giving exactly 50 or 130 pixels passes none of the tests, so the search moves on to the next
    // one.
    std::int32_t chosen = count - 1;
    std::int32_t spacing = kLeastMajorSpacing;
    bool beyondTable = false;
    for (std::int32_t i = 0; i < count; ++i) {
        // Pixels of this row's step, rounded half up.
        const std::int64_t pixels = (scale * rows[i].step + (std::int64_t{1} << 31)) >> 32;
        const bool last = i == count - 1;
        if ((i == 0 && pixels > kMostMajorSpacing) || (last && pixels < kLeastMajorSpacing)) {
            beyondTable = true;
            chosen = i;
            spacing = majorSpacing_;
            break;
        }
        if (pixels > kLeastMajorSpacing && pixels < kMostMajorSpacing) {
            chosen = i;
            spacing = static_cast<std::int32_t>(pixels);
            break;
        }
        if (pixels > kMostMajorSpacing) {  // the row before was too small: keep the spacing
            chosen = i;
            spacing = majorSpacing_;
            break;
        }
    }
    const TickRow& row = rows[chosen];
    majorStep_ = row.step;
    ticksPerMajor_ = row.ticksPerMajor;
    mediumInterval_ = row.mediumInterval;
    majorSpacing_ = spacing;
    minorStep_ = majorStep_ / ticksPerMajor_;
    // The scale is recomputed from the rounded spacing, so it can differ from the request: 0.333
    // with a step of 200 gives 66.6, rounded to 67 pixels, and a scale of 0.335. This keeps major
    // ticks a whole number of pixels apart.
    scale_ = spacing / FixedToDouble(majorStep_);
    scaleFixed_ = DoubleToFixed(scale_);
    // The pixel step keeps up to ten more bits, so that values at far pixels stay exact.
    double perPixel = 1.0 / scale_;
    pixelShift_ = 0;
    // Doubling stops at 512 or after ten shifts, which keeps the step below 1024 unless it began
    // at 512 or more. At scale 1.0 the step becomes 512.0 with a shift of 9, and ValueAtPixel
    // shifts the product back by the same amount.
    while (perPixel < 512.0 && pixelShift_ < 10) {
        perPixel *= 2.0;
        ++pixelShift_;
    }
    pixelStep_ = DoubleToFixed(perPixel);
    AlignAndRebuild(start_, true);
    return beyondTable;
}

void RulerScale::CopyScaleFrom(const RulerScale& other) {
    if (&other == this) return;
    // The format is copied directly because SetNumberFormat would first snap this ruler's own
    // scale to the table. The start value, orientation and guides stay this ruler's own.
    format_.Copy(other.format_);
    SetScaleState(other.GetScaleState());
}

RulerScaleState RulerScale::GetScaleState() const {
    return RulerScaleState{scale_,     scaleFixed_, pixelStep_,     pixelShift_,    majorSpacing_,
                           minorStep_, majorStep_,  ticksPerMajor_, mediumInterval_};
}

void RulerScale::SetScaleState(const RulerScaleState& state) {
    // A damaged state would divide by zero when the ticks are laid out.
    if (state.majorStep <= 0 || state.minorStep <= 0 || state.majorSpacing <= 0 ||
        state.ticksPerMajor <= 0 || state.mediumInterval <= 0 || !(state.scale > 0.0))
        return;
    // The words are taken together without recomputing any, so scaleFixed, pixelStep and
    // pixelShift must already agree with scale.
    majorStep_ = state.majorStep;
    ticksPerMajor_ = state.ticksPerMajor;
    mediumInterval_ = state.mediumInterval;
    majorSpacing_ = state.majorSpacing;
    minorStep_ = state.minorStep;
    scale_ = state.scale;
    scaleFixed_ = state.scaleFixed;
    pixelStep_ = state.pixelStep;
    pixelShift_ = state.pixelShift;
    AlignAndRebuild(start_, true);
}

Fixed RulerScale::ScrollToValue(Fixed value) {
    AlignAndRebuild(value, false);
    return start_;
}

// Moves the start so that the major tick at or below `value` falls on a whole pixel. With a step
// of 100.0 at scale 1.0, 250.3 leaves a remainder of 50.3 and a horizontal phase of -50; the start
// becomes 200 + 50 = 250.0. `force` is for changes of scale, orientation or flip mode, which make
// the ticks stale even when start and phase come out the same.
void RulerScale::AlignAndRebuild(Fixed value, bool force) {
    std::int64_t remainder = (static_cast<std::int64_t>(value) - origin_) % majorStep_;
    // The % operator takes the sign of its left side; this brings the remainder into 0 up to
    // majorStep_, so the major tick found is never above the value.
    if (remainder < 0) remainder += majorStep_;
    const std::int32_t phase = ValueToPixel(static_cast<Fixed>(-remainder), kRulerDistance);
    const Fixed aligned = Saturate(value - remainder -
                                   static_cast<std::int64_t>(ValueAtPixel(phase, kRulerDistance)));
    if (!force && value == start_ && aligned == start_ && phase == phase_) return;
    start_ = aligned;
    phase_ = phase;
    BuildTicks();
}

Fixed RulerScale::Placed(Fixed value) const {
    return flipMode_ == kRulerFlipNegated ? Saturate(-static_cast<std::int64_t>(value)) : value;
}

void RulerScale::BuildTicks() {
    pixelOffset_ = TruncateToInt32(FixedToDouble(start_) * scale_);
    if (IsVertical()) pixelOffset_ = -pixelOffset_;
    // Stops the ruler where values would pass 32767.0, or -32767.0 on a vertical one, whose offset
    // is negated for this. At scale 1.0 a horizontal start of 30000 leaves 2767 pixels.
    pixelLimit_ = std::min(16383, TruncateToInt32(32767.0 * scale_) - pixelOffset_);
    ticks_->SetCount(0);

    const std::int32_t spacing = std::max(1, majorSpacing_);
    // Brings the starting pixel into -spacing to -1, so the layout begins on a major position just
    // before the ruler: a phase of -50 with spacing 100 starts at -50, a phase of 0 at -100.
    std::int32_t p = ((phase_ % spacing) + spacing) % spacing - spacing;

    // The major tick before the first pixel (above it on a vertical ruler).
    const std::int64_t origin = Placed(origin_);
    std::int64_t major =
        origin + FloorDiv(static_cast<std::int64_t>(start_) - origin, majorStep_) * majorStep_;
    if (major < start_) major += majorStep_;
    // The value must belong to the starting pixel above, strictly before the start value in pixel
    // order. With a step of 100 and a start of 200 that is 300 on a vertical ruler and 100 on a
    // horizontal one.
    if (IsVertical()) {
        if (major <= start_) major += majorStep_;
    } else {
        major -= majorStep_;
    }
    firstMajor_ = Saturate(major);

    const std::int32_t end = std::min(length_, pixelLimit_);
    // Whole-number stepping spreads ticksPerMajor_ ticks over the spacing without drift. For 67
    // pixels and 10 ticks the gaps are 7 or 6 pixels (0, 7, 14, 21, 27 and so on), and the tenth
    // step lands exactly on 67.
    std::int32_t accumulator = 0;
    std::int32_t counter = 0;
    // Starting at the full interval lists the first entry, before pixel 0, as medium; kTickMajor
    // first appears ticksPerMajor_ ticks later. The interval counts the minor ticks between: with
    // 10 ticks per major, 4 makes the fifth tick medium, while 10 yields no medium tick before the
    // next major.
    std::int32_t medium = mediumInterval_;
    for (; p < end; ++p) {
        if (accumulator < 1) {
            std::int16_t kind = kTickMinor;
            if (counter == ticksPerMajor_) {
                kind = kTickMajor;
                counter = 1;
                medium = 0;
            } else {
                ++counter;
                if (medium == mediumInterval_) {
                    kind = kTickMedium;
                    medium = 0;
                } else {
                    ++medium;
                }
            }
            ticks_->AddEntry(kind, p);
            accumulator += spacing;
        }
        accumulator -= ticksPerMajor_;
    }
    if (showsGuides_) {
        for (std::size_t i = 0; i < guides_.size(); ++i)
            ticks_->AddEntry(kTickGuide, ValueToPixel(Placed(guides_[i]), kRulerAbsolute),
                             static_cast<std::int32_t>(i));
    }
    // Guides were appended after the ticks, and SnapValueAtPixel's search relies on ascending
    // pixels.
    ticks_->Sort();
}

std::int32_t RulerScale::ValueToPixel(Fixed value, std::int32_t mode) const {
    std::int64_t distance = value;
    if (mode == kRulerAbsolute) {
        distance -= start_;
        // A distance of 16384.0 or more is not held at the bound but pushed out to 32767.0, so
        // such a value does not convert back to itself.
        if (distance >> 16 > kSaturationWhole) distance = kLargestValue;
        if (distance >> 16 < -kSaturationWhole) distance = -kLargestValue;
    }
    const std::int64_t product = (distance * scaleFixed_) >> 16;
    // Rounding comes before the sign change, so on a vertical ruler 10.5 becomes -11 and -10.5
    // becomes 10.
    const std::int64_t pixel = (product + kFixedHalf) >> 16;
    return ClampPixel(IsVertical() ? -pixel : pixel);
}

Fixed RulerScale::ValueAtPixel(std::int32_t pixel, std::int32_t mode) const {
    const std::int64_t along = IsVertical() ? -static_cast<std::int64_t>(pixel) : pixel;
    std::int64_t value = (along * pixelStep_) >> pixelShift_;
    if (mode == kRulerAbsolute) value += start_;
    return Saturate(value);
}

Fixed RulerScale::TickValue(std::int32_t majors, std::int32_t minors) const {
    const std::int64_t distance = static_cast<std::int64_t>(majors) * majorStep_ +
                                  static_cast<std::int64_t>(minors) * minorStep_;
    // The first major value lies above a vertical ruler's first pixel, so later ticks have smaller
    // values there.
    return Saturate(IsVertical() ? firstMajor_ - distance : firstMajor_ + distance);
}

// `passed` is the number of ticks, guides left out, listed before this entry. With 10 ticks per
// major, 23 means two major and three minor steps. A guide ignores it and uses its own index,
// giving 0 when the index is out of range.
Fixed RulerScale::EntryValue(const TickEntry& entry, std::int32_t passed) const {
    if (entry.kind == kTickGuide) {
        const std::size_t index = static_cast<std::size_t>(entry.guideIndex);
        return index < guides_.size() ? Placed(guides_[index]) : 0;
    }
    const std::int32_t perMajor = std::max(1, ticksPerMajor_);
    return TickValue(passed / perMajor, passed % perMajor);
}

// A tick exactly under the pixel yields its own value even with snapping off. With a step of 100
// over 67 pixels, the minor tick at pixel 7 stands for 10, while the plain conversion there gives
// about 10.45.
Fixed RulerScale::SnapValueAtPixel(std::int32_t* pixel) const {
    std::int32_t q = std::min(*pixel, pixelLimit_);
    const std::int32_t count = ticks_->Count();
    std::int32_t passed = 0;
    std::int32_t found = 0;
    while (found < count && ticks_->EntryAt(found).pixel < q) {
        if (ticks_->EntryAt(found).kind != kTickGuide) ++passed;
        ++found;
    }
    if (found == count) {
        if (count == 0 || !snaps_) return ValueAtPixel(q, kRulerAbsolute);
        // Past the last entry: the last entry.
        const TickEntry& last = ticks_->EntryAt(count - 1);
        // The loop has already counted the last entry if it is a tick, and EntryValue wants only
        // those before it.
        if (last.kind != kTickGuide) --passed;
        *pixel = last.pixel;
        return EntryValue(last, passed);
    }
    const TickEntry& after = ticks_->EntryAt(found);
    if (after.pixel == q) return EntryValue(after, passed);
    if (!snaps_) return ValueAtPixel(q, kRulerAbsolute);
    if (found > 0) {
        const TickEntry& before = ticks_->EntryAt(found - 1);
        if (q - before.pixel < after.pixel - q) {
            *pixel = before.pixel;
            // `before` is included in `passed` when it is a tick, hence the minus one; for a guide
            // the count is not used.
            return EntryValue(before, passed - 1);
        }
    }
    *pixel = after.pixel;
    return EntryValue(after, passed);
}

bool RulerScale::RunsAgainst(std::int32_t viewKind) const {
    return !IsVertical() && (viewKind == 2 || viewKind == 4 || viewKind == 6 || viewKind == 7);
}

void RulerScale::LabelText(Fixed value, std::int32_t viewKind, char* out) const {
    format_.FormatValue(RunsAgainst(viewKind) ? Saturate(-static_cast<std::int64_t>(value)) : value,
                        out);
}

namespace {

std::int64_t InchesPerImperialUnit(std::int32_t unit) {
    switch (unit) {
        case kUnitInch:
            return 1;
        case kUnitFoot:
            return 12;
        case kUnitYard:
            return 36;
        default:
            return 63360;  // the mile
    }
}

}  // namespace

void RulerScale::DrawnLabelText(Fixed value, std::int32_t viewKind, char* out) const {
    LabelText(value, viewKind, out);
    const std::size_t length = std::char_traits<char>::length(out);
    if (length == 0 || out[length - 1] != 'q') return;
    const bool against = RunsAgainst(viewKind);
    // The formatter's own steps (offset, factor, whole units only), then inches.
    const std::int64_t shown = (against ? -static_cast<std::int64_t>(value) : value) -
                               static_cast<std::int64_t>(format_.Offset());
    // Two 16.16 numbers multiplied carry 32 fraction bits; the two divisions remove them and
    // truncate toward zero.
    const std::int64_t units = shown * format_.Factor() / kFixedOne / kFixedOne;
    const std::int64_t inches = units * InchesPerImperialUnit(format_.Unit());
    // Inches must fit a 16.16 value. 2730 feet is 32760 inches and is converted; 2731 feet is
    // 32772 and keeps its count.
    if (inches > 32767 || inches < -32767) {
        MarkRulerUnit(out);  // beyond a length's range: the count with its mark
        return;
    }
    char text[kLengthTextSize];
    FormatLength(text, static_cast<Fixed>(inches * kFixedOne), kLengthFeetInches);
    std::strncpy(out, text, kFormattedValueSize - 1);
    // strncpy writes no terminator when the text fills the space it is given.
    out[kFormattedValueSize - 1] = '\0';
}

void MarkRulerUnit(char* label) {
    const std::size_t length = std::char_traits<char>::length(label);
    if (length > 0 && label[length - 1] == 'q') label[length - 1] = kRulerUnitMark;
}

// ---- scroll units ----------------------------------------------------------------------------

namespace {

constexpr std::int64_t kRulerScrollSpan = 16383;

// Whole units, a half rounding up.
std::int64_t WholeHalfUp(std::int64_t value) {
    return (value + 0x8000) >> 16;
}

Fixed ClampToFixed(std::int64_t value) {
    // The bounds are symmetric, so a clamped value can be negated without overflow.
    return static_cast<Fixed>(std::clamp<std::int64_t>(value, -0x7FFFFFFF, 0x7FFFFFFF));
}

}  // namespace

std::int32_t RulerScrollUnits::PositionOf(Fixed value) const {
    // The product is shifted back to 16.16 first, then rounded to whole units. With an extent of
    // 32766 the inverse is 0.5, and a value of 1000.0 gives position 500.
    const std::int64_t units = WholeHalfUp(static_cast<std::int64_t>(value) * inverse >> 16);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(vertical ? -units : units, -0x7FFFFFFF, 0x7FFFFFFF));
}

Fixed RulerScrollUnits::ValueOf(std::int32_t units) const {
    const std::int64_t along = vertical ? -static_cast<std::int64_t>(units) : units;
    return ClampToFixed(along * factor);
}

RulerScrollUnits ComputeRulerScrollUnits(const RulerScale& scale, std::int32_t nearEdge,
                                         std::int32_t farEdge) {
    RulerScrollUnits units;
    units.vertical = scale.IsVertical();
    const std::int32_t visible = std::min(scale.Length(), scale.PixelLimit());
    std::int64_t start = scale.StartValue();
    std::int64_t end = scale.ValueAtPixel(visible, kRulerAbsolute);
    // Negated, a vertical ruler's values grow with its pixels, as the two edges already do.
    if (units.vertical) {
        start = -start;
        end = -end;
    }
    const std::int64_t farthest = std::max<std::int64_t>(farEdge, WholeHalfUp(end));
    const std::int64_t nearest = std::min<std::int64_t>(nearEdge, WholeHalfUp(start));
    // The scroll range is the same on both sides of zero, so the farther side decides. The lower
    // bound keeps the divisor below off zero, and the upper one keeps the factor within 16.16 and
    // the inverse above zero.
    const std::int64_t extent =
        std::clamp<std::int64_t>(std::max(farthest, -nearest), 2, std::int64_t{1} << 24);
    units.extent = static_cast<std::int32_t>(extent);
    units.factor = static_cast<Fixed>((extent << 16) / kRulerScrollSpan);
    units.inverse = static_cast<Fixed>((kRulerScrollSpan << 16) / extent);
    const std::int64_t quarter = (end - start) / 4;
    // PositionOf reads `inverse` and `vertical`, so both must be set by now. The absolute value
    // drops the sign a vertical ruler adds.
    units.step = std::abs(units.PositionOf(ClampToFixed(quarter)));
    return units;
}
