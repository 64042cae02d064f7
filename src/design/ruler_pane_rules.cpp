/*
 * Computes a ruler's geometry and makes its decisions, leaving the painting and the acting on them
 * to callers. The feature bits give a thickness and a band inset, and these place the frame line,
 * ticks and labels. For marks, the path runs from records to K_RulerMark objects, then to the
 * pixels they show at, then to spans along and across the ruler, which RulerBandRect turns into
 * pane rectangles. Presses, pointer moves and drops come in as plain conditions and go out as an
 * action or target. No state is kept between calls, though the marks and records passed in can be
 * updated.
 */
#include "design/ruler_pane_rules.h"

#include <algorithm>
#include <cstdlib>

#include <new>

#include "core/array.h"
#include "design/ruler_mark.h"
#include "design/ruler_scale.h"
#include "design/tick_list.h"
#include "model/ruler_record.h"

namespace {

// One more than the 7 pixels the band adds in RulerThickness, so the frame line lies at 19 - 8 + 1
// = 12 with band and ticks, and at 12 - 0 + 1 = 13 with ticks alone.
constexpr std::int32_t kBandDepth = 8;  // how far the mark band moves the ticks outward
constexpr std::int32_t kLabelHeight = 9;
constexpr std::int32_t kCellHeight = 6;
constexpr std::int32_t kFixedLimit = 0x7FFFFFFF;
constexpr std::int32_t kIndicatorLength = 11;

}  // namespace

// The lowest 32-bit value has no positive counterpart and plain negation would overflow, so it
// becomes the highest value instead.
Fixed NegatedFixed(Fixed value) {
    return value == static_cast<Fixed>(0x80000000u) ? kFixedLimit : -value;
}

// The lower bound is -0x7FFFFFFF, not the lowest 32-bit value, so a clamped result can be negated
// without loss. Callers must do their sum in 64 bits before passing it in.
Fixed ClampedFixed(std::int64_t value) {
    return static_cast<Fixed>(std::clamp<std::int64_t>(value, -kFixedLimit, kFixedLimit));
}

// The snap flag is kept apart from the feature bits: setting or adding features leaves it alone,
// and the snap mode leaves the features alone. A mode that matches none of the three returns the
// flags unchanged.
RulerFlags ApplyRulerFlags(RulerFlags flags, std::int32_t value, std::int32_t mode) {
    if (mode == kRulerSetFeatures) flags.features = static_cast<std::uint8_t>(value);
    if (mode == kRulerAddFeatures)
        flags.features = static_cast<std::uint8_t>(flags.features | value);
    if (mode == kRulerSnapFlag) flags.snaps = value != 0;
    return flags;
}

std::int32_t RulerThickness(std::uint8_t features) {
    return ((features & kRulerMarkBand) ? 7 : 0) + ((features & kRulerTicks) ? 12 : 0);
}

std::int32_t RulerBandInset(std::uint8_t features) {
    return (features & kRulerMarkBand) ? kBandDepth : 0;
}

// Moves only two edges, so the other two must already hold the window's. With thickness 19 the
// reach is 21: a vertical ruler is 21 wide and starts at 21 down, a horizontal one is 21 high and
// starts at 21 across, which keeps the corner between them free.
void FitRulerFrame(IntRect* rect, bool vertical, std::int32_t thickness) {
    const std::int32_t reach = thickness + 2;
    if (vertical) {
        rect->top = reach;
        rect->right = rect->left + reach;
    } else {
        rect->left = reach;
        rect->bottom = rect->top + reach;
    }
}

std::int32_t RulerTickLength(std::int16_t kind) {
    switch (kind) {
        case kTickMajor:
            return 12;
        case kTickMedium:
            return 5;
        default:
            return 2;
    }
}

std::vector<RulerTickStroke> RulerTickStrokes(const K_TickList& ticks, std::int32_t end) {
    std::vector<RulerTickStroke> strokes;
    std::int32_t majors = 0;
    for (std::int32_t i = 0; i < ticks.Count(); ++i) {
        const TickEntry& tick = ticks.EntryAt(i);
        if (tick.kind == kTickGuide) continue;
        // Majors are counted before the visibility test below, so the number depends on the place
        // in the tick list and not on what is in sight. With majors at pixels -20 and 80, the one
        // at 80 still gets number 2. Numbers start at 1, and other ticks carry -1.
        if (tick.kind == kTickMajor) ++majors;
        if (tick.pixel < 0 || tick.pixel >= end) continue;
        strokes.push_back(RulerTickStroke{tick.pixel, RulerTickLength(tick.kind),
                                          tick.kind == kTickMajor ? majors : -1});
    }
    return strokes;
}

namespace {

// A point `along` and `across` the ruler, in the pane's coordinates.
IntPoint RulerPoint(const IntRect& area, bool vertical, std::int32_t along, std::int32_t across) {
    return vertical ? IntPoint{area.left + across, area.top + along}
                    : IntPoint{area.left + along, area.top + across};
}

RulerLine AcrossLine(const IntRect& area, bool vertical, std::int32_t pixel, std::int32_t from,
                     std::int32_t to) {
    return RulerLine{RulerPoint(area, vertical, pixel, from),
                     RulerPoint(area, vertical, pixel, to)};
}

}  // namespace

RulerLine RulerFrameLine(const IntRect& area, bool vertical, std::int32_t thickness,
                         std::int32_t bandInset, std::int32_t end) {
    const std::int32_t line = thickness - bandInset + 1;
    return RulerLine{RulerPoint(area, vertical, 0, line), RulerPoint(area, vertical, end, line)};
}

RulerLine RulerTickLine(const IntRect& area, bool vertical, std::int32_t base,
                        const RulerTickStroke& tick) {
    // The far point lies one beyond the tick's length: a major tick of 12 runs from base to base -
    // 13, toward the outer edge.
    return AcrossLine(area, vertical, tick.pixel, base, base - tick.length - 1);
}

RulerLine RulerIndicatorLine(const IntRect& area, bool vertical, std::int32_t base,
                             std::int32_t pixel) {
    return AcrossLine(area, vertical, pixel, base, base - kIndicatorLength);
}

// The rectangle is written only when the result is true; a limit at or past the ruler's length
// leaves the caller's value as it was.
bool RulerPastLimit(const IntRect& area, bool vertical, std::int32_t limit, std::int32_t length,
                    IntRect* rect) {
    if (limit >= length) return false;
    *rect = vertical ? IntRect{area.left, area.top + limit, area.right, area.bottom}
                     : IntRect{area.left + limit, area.top, area.right, area.bottom};
    return true;
}

IntPoint HorizontalLabelAt(const IntRect& area, std::int32_t pixel, std::int32_t thickness,
                           std::int32_t bandInset) {
    // Text is placed by its top: the 9-pixel box ends T - 12 from the outer edge, but never
    // starts outside the ruler, where its digits' top rows would be lost.
    const std::int32_t bottom = area.top + thickness - (bandInset ? 12 : 4);
    // The clamp decides in both usual cases: thickness 19 with the band gives bottom 7 and top -2,
    // and ticks alone give 12 - 4 = 8 and top -1, so both labels start at area.top.
    return IntPoint{area.left + pixel - 11, std::max(area.top, bottom - kLabelHeight)};
}

IntPoint VerticalLabelCharAt(const IntRect& area, std::int32_t pixel, std::int32_t thickness,
                             std::int32_t bandInset, std::int32_t index) {
    // Character by character upward, each in a 6-pixel cell, from 7 pixels past the tick.
    const std::int32_t across = area.left + thickness - 21 + (bandInset ? 0 : 8);
    // Index 0 is the first character and lies nearest the tick, its top at pixel - 13; index 1 is
    // at pixel - 19. Across, 19 - 21 = -2 with the band and 12 - 21 + 8 = -1 without are both held
    // at the ruler's left edge.
    return IntPoint{std::max(area.left, across), area.top + pixel - 7 - kCellHeight * (index + 1)};
}

RulerMoveAction RulerMoveActionFor(bool dragging, bool inside, bool buttonHeld, bool editorWindow,
                                   std::int32_t indicatorState) {
    // Tested first, so a drag keeps tracking after the pointer has left the ruler.
    if (dragging) return kMoveTracksDrag;
    if (inside || buttonHeld) return kMoveShowsIndicator;
    return editorWindow && indicatorState == kIndicatorShown ? kMoveWindowResets
                                                             : kMoveHidesIndicator;
}

// Moving a shown indicator passes through hidden: the old one is erased, then the new one drawn,
// and the state ends as shown. Any other mode ends a shown indicator as hidden. A state that is
// neither shown nor hidden stays as it is and draws nothing.
IndicatorStep IndicatorStepFor(std::int32_t state, std::int32_t mode) {
    IndicatorStep step;
    step.eraseOld = state == kIndicatorShown;
    step.state = step.eraseOld ? kIndicatorHidden : state;
    step.drawNew = mode == kIndicatorShown && step.state == kIndicatorHidden;
    if (step.drawNew) step.state = kIndicatorShown;
    return step;
}

// The start is inside and `end` is outside, the same stretch RulerEndBox returns, so the two must
// change together.
bool InRulerEndBox(std::int32_t pixel, std::int32_t end) {
    return pixel >= end - kRulerEndBoxLength && pixel < end;
}

IntRect RulerEndBox(const IntRect& area, std::int32_t end, bool vertical, std::int32_t reach) {
    if (vertical)
        return IntRect{area.left, area.top + end - kRulerEndBoxLength, area.left + reach,
                       area.top + end};
    return IntRect{area.left + end - kRulerEndBoxLength, area.top, area.left + end,
                   area.top + reach};
}

IntPoint RulerAxisLetterAt(const IntRect& box, bool vertical) {
    // Placed by its bottom-left corner, less the 9-pixel glyph height.
    return vertical ? IntPoint{box.left + 4, box.top + 11 - kLabelHeight}
                    : IntPoint{box.left + 5, box.top + 10 - kLabelHeight};
}

char RulerAxisLetter(std::int32_t axis) {
    return axis >= 1 && axis <= 3 ? "XYZ"[axis - 1] : '\0';
}

IntRect RulerBandRect(const IntRect& area, bool vertical, const RulerBandSpan& span) {
    if (vertical)
        return IntRect{area.left + span.acrossFrom, area.top + span.from, area.left + span.acrossTo,
                       area.top + span.to};
    return IntRect{area.left + span.from, area.top + span.acrossFrom, area.left + span.to,
                   area.top + span.acrossTo};
}

namespace {

// A line `width` wide centred on a pixel, `away` from the edge.
RulerBandSpan CentredLine(std::int32_t pixel, std::int32_t width, std::int32_t edge,
                          std::int32_t away) {
    // Spans end one past their last pixel, so an odd width centres exactly: width 7 at pixel 50
    // covers 47 up to, but not including, 54.
    const std::int32_t from = pixel - width / 2;
    return RulerBandSpan{from, from + width, edge - away, edge - away + 1};
}

}  // namespace

// Rows go from the edge inward, widening and then narrowing: size 4 gives widths 1, 3, 5, 7, 5, 3,
// 1 at distances 1 to 7. A size of 0 gives no spans.
std::vector<RulerBandSpan> DiamondSpans(std::int32_t pixel, std::int32_t edge, std::int32_t size) {
    std::vector<RulerBandSpan> spans;
    for (std::int32_t i = 0; i < 2 * size - 1; ++i) {
        const std::int32_t width = 2 * (size - std::abs(size - 1 - i)) - 1;
        spans.push_back(CentredLine(pixel, width, edge, i + 1));
    }
    return spans;
}

// A stepped triangle with its point at the edge: each width is used for two rows, giving 1, 1, 3,
// 3, 5, 5, 7, 7 at distances 1 to 8.
std::vector<RulerBandSpan> OriginMarkSpans(std::int32_t pixel, std::int32_t edge) {
    std::vector<RulerBandSpan> spans;
    for (std::int32_t i = 0; i < 4; ++i) {
        spans.push_back(CentredLine(pixel, 2 * i + 1, edge, 2 * i + 1));
        spans.push_back(CentredLine(pixel, 2 * i + 1, edge, 2 * i + 2));
    }
    return spans;
}

// The bar stops just before `high`, the column where RangeArrowSpans starts its upper arrowhead.
// When both ends are equal the bar is empty and the arrowheads alone mark the place.
RulerBandSpan RangeBarSpan(std::int32_t low, std::int32_t high, std::int32_t edge) {
    return RulerBandSpan{low, high, edge - kRulerMarkBandDepth, edge};
}

std::vector<RulerBandSpan> RangeArrowSpans(std::int32_t low, std::int32_t high, std::int32_t edge) {
    std::vector<RulerBandSpan> spans;
    const std::int32_t middle = edge - (kRulerMarkBandDepth + 1) / 2;
    for (std::int32_t i = 0; i < 4; ++i) {
        // Columns shrink by 8, 6, 4, 2 as they step outward from each end, so the heads point away
        // from the range and reach 3 pixels beyond it.
        const std::int32_t length = 8 - 2 * i;
        const std::int32_t top = middle - length / 2;
        spans.push_back(RulerBandSpan{low - i, low - i + 1, top, top + length});
        spans.push_back(RulerBandSpan{high + i, high + i + 1, top, top + length});
    }
    return spans;
}

// Null when no record could be made. The record joins no list here; the caller has to keep it.
RulerRecord* NewRulerMarkRecord(std::int32_t kind, std::int32_t axis) {
    RulerRecord* record = RulerRecord::New();
    if (!record) return nullptr;
    record->Init();
    record->SetKind(kind);
    record->SetAxis(static_cast<std::uint8_t>(axis));
    return record;
}

// The marks are allocated here and pass to the caller, while the records stay with the list.
// `positions` is appended to, not cleared, so it must start empty if its indexes are to match the
// marks.
std::vector<K_RulerMark*> GuideMarksOnAxis(const K_Array* list, std::int32_t axis,
                                           const RulerScale& scale, std::vector<Fixed>* positions) {
    std::vector<K_RulerMark*> marks;
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
        auto* record = static_cast<RulerRecord*>(list->PointerAt(i));
        if (!record || record->Axis() != axis) continue;
        auto* mark = new (std::nothrow) K_RulerMark(record);
        // A mark that could not be allocated is skipped together with its position, which keeps
        // both vectors in step.
        if (!mark) continue;
        mark->UpdatePixels(scale);
        marks.push_back(mark);
        positions->push_back(record->OriginH());
    }
    return marks;
}

// Guide and range colours are also kept for records made later; the origin's is stored only in its
// record, so without one the call has no effect for that kind.
void SetRulerMarkColour(RulerMarkColours* kept, const std::vector<K_RulerMark*>& guides,
                        RulerRecord* origin, RulerRecord* range, const RgbColor& colour,
                        std::int32_t kind) {
    if (kind == kRulerMarkGuide) {
        kept->guide = colour;
        for (K_RulerMark* mark : guides)
            if (mark->Record()) mark->Record()->SetColour(colour);
    }
    if (kind == kRulerMarkOrigin && origin) origin->SetColour(colour);
    if (kind == kRulerMarkRange) {
        kept->range = colour;
        if (range) range->SetColour(colour);
    }
}

RgbColor RulerMarkColourOf(const RulerMarkColours& kept, const RulerRecord* origin,
                           const RulerRecord* range, const RgbColor& line, std::int32_t kind) {
    if (kind == kRulerMarkGuide) return kept.guide;
    // Past this line a missing record means there is no origin or the kind is unknown, and both
    // fall back to the line colour.
    if (kind == kRulerMarkRange && !range) return kept.range;
    const RulerRecord* record = kind == kRulerMarkOrigin  ? origin
                                : kind == kRulerMarkRange ? range
                                                          : nullptr;
    return record ? record->Colour() : line;
}

K_RulerMark* FindRulerMark(std::uint8_t features, const std::vector<K_RulerMark*>& guides,
                           K_RulerMark* origin, K_RulerMark* range, const RulerScale& scale,
                           std::int32_t pixel) {
    // Pixels are refreshed before each test, so a hit is judged at the current scale even if the
    // mark was last placed at another. The search stops at the first hit, leaving later marks'
    // pixels as they were.
    const auto hits = [&](K_RulerMark* mark) {
        mark->UpdatePixels(scale);
        return mark->HitTest(pixel) != 0;
    };
    if (features & kRulerGuides)
        for (K_RulerMark* mark : guides)
            if (hits(mark)) return mark;
    if ((features & kRulerOriginMark) && origin && hits(origin)) return origin;
    if ((features & kRulerRangeMark) && range && hits(range)) return range;
    return nullptr;
}

// Groups come in the reverse of FindRulerMark's order, so when painted in sequence guides cover
// the origin and the origin covers the range, matching which kind a press picks first.
std::vector<K_RulerMark*> RulerMarksToDraw(std::uint8_t features, K_RulerMark* range,
                                           K_RulerMark* origin,
                                           const std::vector<K_RulerMark*>& guides,
                                           K_RulerMark* dragged) {
    std::vector<K_RulerMark*> marks;
    const auto add = [&](K_RulerMark* mark, bool on) {
        if (on && mark && mark->Record()) marks.push_back(mark);
    };
    add(range, (features & kRulerRangeMark) != 0);
    add(origin, (features & kRulerOriginMark) != 0);
    for (K_RulerMark* mark : guides)
        add(mark, (features & kRulerGuides) != 0);
    // Only the guides are searched here, so `dragged` should be a mark not yet listed, such as a
    // new guide; the origin or range mark would be added a second time. It shows even with the
    // guides feature off.
    if (dragged && std::find(guides.begin(), guides.end(), dragged) == guides.end())
        add(dragged, true);
    return marks;
}

// The mark's own pixels are the starting values; for a dragged mark, DraggedPixels is then handed
// both to write over.
MarkPixels MarkPixelsToDraw(K_RulerMark* mark, const RulerScale& scale, bool dragged,
                            Fixed reference, std::int32_t dragPixel) {
    mark->UpdatePixels(scale);
    MarkPixels pixels{mark->FirstPixel(), mark->SecondPixel()};
    if (dragged) mark->DraggedPixels(scale, reference, dragPixel, &pixels.first, &pixels.second);
    return pixels;
}

// The end box is settled first and needs no mark band. Ctrl there takes the origin if it exists
// and is switched on; otherwise the press falls through to a new guide.
RulerPressTarget RulerPressTargetFor(std::uint8_t features, bool inEndBox, bool inMarkBand,
                                     bool ctrl, bool hasOrigin, bool hasRange) {
    if (inEndBox) {
        if ((features & kRulerOriginMark) && ctrl && hasOrigin) return kPressOrigin;
        if (features & kRulerGuides) return kPressNewGuide;
        return kPressNothing;
    }
    if (!(features & kRulerMarkBand) || !inMarkBand) return kPressNothing;
    if (ctrl && hasRange && (features & kRulerRangeMark)) return kPressWholeRange;
    return kPressMarkAt;
}

Fixed MiddleValue(Fixed a, Fixed b) {
    const Fixed low = std::min(a, b);
    // The difference can exceed 32 bits, so it is taken in 64. Halving drops the remainder toward
    // the lower value: 10 and 15 give 10 + 5 / 2 = 12, in either order.
    return static_cast<Fixed>(low + (static_cast<std::int64_t>(std::max(a, b)) - low) / 2);
}

// The offset is clamped before it is negated. A value of 300 against a reference of 500 gives
// -200, or 200 on a flipped ruler.
Fixed MarkDragOffset(Fixed value, Fixed reference, bool flipped) {
    const Fixed offset = ClampedFixed(static_cast<std::int64_t>(value) - reference);
    return flipped ? NegatedFixed(offset) : offset;
}

// An unlisted guide is added wherever it is dropped; the end box matters only for a guide already
// listed. Marks that are not guides never change the list.
GuideListEdit GuideListEditFor(bool guide, bool listed, bool inEndBox) {
    if (!guide) return kGuideListKeep;
    if (!listed) return kGuideListAdd;
    return inEndBox ? kGuideListRemove : kGuideListKeep;
}

std::vector<std::int16_t> RulerInfoLayout(bool markMoving, bool vertical, bool designWindow) {
    if (markMoving)
        return vertical ? std::vector<std::int16_t>{1, 3} : std::vector<std::int16_t>{0, 2};
    if (designWindow) return {0, 1, 18, 19};
    return {0, 1};
}

InfoRecord RulerValueInfo(Fixed value, bool vertical) {
    InfoRecord info;
    if (vertical)
        info.current.y = value;
    else
        info.current.x = value;
    // Copied after the coordinate is set, so anchor and current agree and the record describes a
    // single point.
    info.anchor = info.current;
    return info;
}

Fixed CentredStart(Fixed value, Fixed half) {
    return ClampedFixed(static_cast<std::int64_t>(value) - half);
}

// Only the sign of `along` is looked at, so this suits a pointer that has already left the ruler.
// From start 100 with quarter 25, leaving a horizontal ruler at -3 gives 75 and past its right end
// 125; a vertical one is the other way round, its values growing upward.
Fixed DepthRulerStepStart(Fixed start, std::int64_t quarter, bool vertical, std::int32_t along) {
    const bool towardSmaller = vertical ? along >= 0 : along < 0;
    return ClampedFixed(static_cast<std::int64_t>(start) + (towardSmaller ? -quarter : quarter));
}

void WidenRulerExtent(IntRect* extent, Fixed start, bool vertical) {
    const std::int32_t whole =
        static_cast<std::int32_t>((static_cast<std::int64_t>(start) + 0x8000) >> 16);
    if (vertical) {
        // Vertical extents hold negated values, so a start of 3 stretches the top to -3. The
        // extent only grows; a start already within it changes nothing.
        extent->top = std::min(extent->top, -whole);
        extent->bottom = std::max(extent->bottom, -whole);
    } else {
        extent->left = std::min(extent->left, whole);
        extent->right = std::max(extent->right, whole);
    }
}

// Edges are negated in place, not swapped: top 50 and bottom -20 become -50 and 20. The result
// runs downward only if the incoming top is the larger value.
IntRect DepthRulerBounds(const IntRect& depth) {
    return IntRect{depth.left, -depth.top, depth.right, -depth.bottom};
}
