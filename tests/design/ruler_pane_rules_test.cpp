// The ruler pane's rules: flags and thickness, the ticks drawn with their labels, the places of
// the labels, end box and axis letter, the mark shapes, press targets, drag offsets and guide
// edits, the info palette's fields and the depth ruler's step.
#include "design/ruler_pane_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"
#include "design/ruler_mark.h"
#include "design/ruler_scale.h"
#include "design/tick_list.h"
#include "model/ruler_record.h"

namespace {

// Negating this value does not fit in a signed 32-bit number, so it is the input that shows
// whether a negation saturates. The largest value below, 0x7FFFFFFF, can be negated without loss.
constexpr Fixed kMostNegative = static_cast<Fixed>(0x80000000u);
constexpr Fixed kMostPositive = 0x7FFFFFFF;

// The edges are compared as they stand, with no normalising, so a rectangle whose top exceeds its
// bottom still has to match exactly. The depth bounds rely on this: they come out with top 32 and
// bottom -128.
bool SameRect(const IntRect& a, const IntRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The mode decides which half of the flags the value may touch. Setting replaces the features and
// adding joins them to the old ones, both leaving snapping as it was. The snap mode reads the
// value as a yes or no, so 5 means true, and keeps the features. Mode 3 changes neither half, even
// with 0xFF.
TEST(RulerPaneRules, FlagsSetAddAndSnapByMode) {
    struct Case {
        RulerFlags before;
        std::int32_t value, mode;
        std::uint8_t features;
        bool snaps;
    };
    for (const Case& c : {
             Case{{kRulerTicks, false}, kRulerGuides, kRulerSetFeatures, kRulerGuides, false},
             Case{{kRulerTicks, true},
                  kRulerGuides,
                  kRulerAddFeatures,
                  kRulerTicks | kRulerGuides,
                  true},
             Case{{kRulerTicks, false}, 5, kRulerSnapFlag, kRulerTicks, true},
             Case{{kRulerTicks, true}, 0, kRulerSnapFlag, kRulerTicks, false},
             Case{{kRulerMarkBand, true}, 0xFF, 3, kRulerMarkBand, true},
         }) {
        const RulerFlags after = ApplyRulerFlags(c.before, c.value, c.mode);
        EXPECT_EQ(after.features, c.features) << c.mode;
        EXPECT_EQ(after.snaps, c.snaps) << c.mode;
    }
}

// The ticks need 12 pixels and the mark band 7, and the two add up to 19; guides take no room of
// their own. The inset is one more than the band, 8, and is 0 without a band whether or not there
// are ticks.
TEST(RulerPaneRules, ThicknessAndFrameFollowTheTicksAndTheMarkBand) {
    struct Case {
        std::uint8_t features;
        std::int32_t thickness, inset;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{kRulerTicks, 12, 0}, Case{kRulerMarkBand, 7, 8},
                          Case{kRulerTicks | kRulerMarkBand | kRulerGuides, 19, 8}}) {
        EXPECT_EQ(RulerThickness(c.features), c.thickness) << int{c.features};
        EXPECT_EQ(RulerBandInset(c.features), c.inset) << int{c.features};
    }
    // The frame becomes the thickness plus 2 across, and its start moves along by the same amount.
    // Thickness 19 gives 21: the bottom goes to 0 + 21 and the left edge to 21. For the vertical
    // ruler 12 gives 14, so the right edge is 3 + 14 = 17 and the top is 14.
    IntRect top{0, 0, 300, 40};
    FitRulerFrame(&top, false, 19);
    EXPECT_TRUE(SameRect(top, IntRect{21, 0, 300, 21}));
    IntRect left{3, 0, 40, 200};
    FitRulerFrame(&left, true, 12);
    EXPECT_TRUE(SameRect(left, IntRect{3, 14, 17, 200}));
}

// The stroke length follows the kind of tick: 2 for a minor, 5 for a medium and 12 for a major. A
// guide entry yields no stroke, and strokes that are not major carry -1 as their index. The index
// has to count majors that lie before the ruler, or the labels would shift as the ruler scrolls.
TEST(RulerPaneRules, TicksBeforeTheEndAreDrawnAndMajorsCountFromTheFirst) {
    auto* list = new K_TickList;
    ASSERT_EQ(list->InitList(), 0);
    K_TickList& ticks = *list;
    ticks.AddEntry(kTickMajor, -4);  // before the ruler: counted, not drawn
    ticks.AddEntry(kTickMinor, 0);
    ticks.AddEntry(kTickGuide, 3);
    ticks.AddEntry(kTickMedium, 5);
    ticks.AddEntry(kTickMajor, 10);
    ticks.AddEntry(kTickMajor, 20);  // at the end: not drawn
    const std::vector<RulerTickStroke> strokes = RulerTickStrokes(ticks, 20);
    // The size is asserted first because the loop below indexes three strokes without a check of
    // its own.
    ASSERT_EQ(strokes.size(), 3u);
    // The major at 10 is the second in the list, after the one at -4, so it carries 2 although it
    // is the first major drawn.
    const RulerTickStroke expected[] = {{0, 2, -1}, {5, 5, -1}, {10, 12, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(strokes[i].pixel, expected[i].pixel) << i;
        EXPECT_EQ(strokes[i].length, expected[i].length) << i;
        EXPECT_EQ(strokes[i].majorIndex, expected[i].majorIndex) << i;
    }
    // The end is exclusive, so with an end of 0 even the tick at pixel 0 is left out.
    EXPECT_TRUE(RulerTickStrokes(ticks, 0).empty());
    list->Destroy();
}

// A horizontal label starts 11 pixels before its tick: 10 + 50 - 11 = 49. Upright characters begin
// 13 pixels before it, 20 + 50 - 13 = 57, and climb 6 pixels a character, so the third stands at
// 57 - 12 = 45.
TEST(RulerPaneRules, LabelsSitBesideTheirTicks) {
    const IntRect area{10, 20, 200, 40};
    struct Case {
        std::int32_t thickness, inset;
        IntPoint horizontal, firstChar, thirdChar;
    };
    // Thickness less inset sets the distance from the outer edge. Results of 11 and 12 leave the
    // label right at the edge, while 30 - 8 = 22 pushes it 9 pixels in, to 29 across a horizontal
    // ruler and to 19 across a vertical one.
    for (const Case& c : {
             Case{19, 8, {49, 20}, {10, 57}, {10, 45}},
             Case{12, 0, {49, 20}, {10, 57}, {10, 45}},
             Case{30, 8, {49, 29}, {19, 57}, {19, 45}},
         }) {
        const IntPoint h = HorizontalLabelAt(area, 50, c.thickness, c.inset);
        EXPECT_EQ(h.h, c.horizontal.h) << c.thickness;
        EXPECT_EQ(h.v, c.horizontal.v) << c.thickness;
        const IntPoint first = VerticalLabelCharAt(area, 50, c.thickness, c.inset, 0);
        const IntPoint third = VerticalLabelCharAt(area, 50, c.thickness, c.inset, 2);
        EXPECT_EQ(first.h, c.firstChar.h) << c.thickness;
        EXPECT_EQ(first.v, c.firstChar.v) << c.thickness;
        EXPECT_EQ(third.h, c.thirdChar.h) << c.thickness;
        EXPECT_EQ(third.v, c.thirdChar.v) << c.thickness;
    }
}

// Erasing depends on the old state alone, since there is something to remove just when the
// indicator was shown. A move from shown to shown therefore erases at the old place and draws at
// the new one. State 0 is neither shown nor hidden: both requests leave it at 0 and draw nothing.
TEST(RulerPaneRules, ThePointerIndicatorIsErasedAndDrawnByItsState) {
    struct Case {
        std::int32_t state, mode;
        bool erases, draws;
        std::int32_t after;
    };
    for (const Case& c : {
             Case{kIndicatorShown, kIndicatorShown, true, true, kIndicatorShown},
             Case{kIndicatorShown, kIndicatorHidden, true, false, kIndicatorHidden},
             Case{kIndicatorHidden, kIndicatorShown, false, true, kIndicatorShown},
             Case{kIndicatorHidden, kIndicatorHidden, false, false, kIndicatorHidden},
             Case{0, kIndicatorShown, false, false, 0},
             Case{0, kIndicatorHidden, false, false, 0},
         }) {
        const IndicatorStep step = IndicatorStepFor(c.state, c.mode);
        EXPECT_EQ(step.eraseOld, c.erases) << c.state << ' ' << c.mode;
        EXPECT_EQ(step.drawNew, c.draws) << c.state << ' ' << c.mode;
        EXPECT_EQ(step.state, c.after) << c.state << ' ' << c.mode;
    }
}

// The box takes the last 15 pixels of the drawn length, not of the area. With a length of 100 it
// covers pixels 85 to 99, and the area's right edge at 400 plays no part.
TEST(RulerPaneRules, TheEndBoxClosesTheDrawnRulerWithItsAxisLetter) {
    struct Case {
        std::int32_t pixel;
        bool in;
    };
    for (const Case& c : {Case{84, false}, Case{85, true}, Case{99, true}, Case{100, false}})
        EXPECT_EQ(InRulerEndBox(c.pixel, 100), c.in) << c.pixel;
    // Pixels along the ruler are relative to the area's corner, so the box runs from 5 + 85 = 90
    // to 5 + 100 = 105, and is 20 deep from the top at 7. Upright, the same sums are made from the
    // top: 92 to 107.
    const IntRect area{5, 7, 400, 40};
    const IntRect across = RulerEndBox(area, 100, false, 20);
    EXPECT_TRUE(SameRect(across, IntRect{90, 7, 105, 27}));
    const IntRect down = RulerEndBox(area, 100, true, 20);
    EXPECT_TRUE(SameRect(down, IntRect{5, 92, 25, 107}));
    // The letter's offset from the box's corner differs by direction: 5 right and 1 down on a
    // horizontal ruler, 4 right and 2 down on a vertical one.
    EXPECT_EQ(RulerAxisLetterAt(across, false).h, 95);
    EXPECT_EQ(RulerAxisLetterAt(across, false).v, 8);
    EXPECT_EQ(RulerAxisLetterAt(down, true).h, 9);
    EXPECT_EQ(RulerAxisLetterAt(down, true).v, 94);
    EXPECT_EQ(RulerAxisLetter(1), 'X');
    EXPECT_EQ(RulerAxisLetter(3), 'Z');
    // An axis number below 1 or above 3 yields the null character rather than a letter.
    EXPECT_EQ(RulerAxisLetter(0), '\0');
    EXPECT_EQ(RulerAxisLetter(4), '\0');
}

TEST(RulerPaneRules, MarkShapesAreLinesAcrossTheBand) {
    const IntRect area{10, 20, 300, 40};
    // A span holds its start and end along the ruler, then its start and end across it. The
    // vertical case swaps the two pairs: 5 to 9 is added to the left edge in the first rectangle
    // and to the top in the second.
    EXPECT_TRUE(SameRect(RulerBandRect(area, false, {5, 9, 1, 3}), IntRect{15, 21, 19, 23}));
    EXPECT_TRUE(SameRect(RulerBandRect(area, true, {5, 9, 1, 3}), IntRect{11, 25, 13, 29}));

    // A diamond of size 3: widths 1, 3, 5, 3, 1, one pixel further out each.
    const std::vector<RulerBandSpan> diamond = DiamondSpans(50, 19, 3);
    ASSERT_EQ(diamond.size(), 5u);
    const std::int32_t widths[] = {1, 3, 5, 3, 1};
    for (std::size_t i = 0; i < diamond.size(); ++i) {
        EXPECT_EQ(diamond[i].to - diamond[i].from, widths[i]) << i;
        // The widths are odd, so integer division puts the middle pixel on 50: width 5 starts at
        // 48 and ends before 53. The ends are exclusive.
        EXPECT_EQ(diamond[i].from, 50 - widths[i] / 2) << i;
        EXPECT_EQ(diamond[i].acrossFrom, 19 - static_cast<std::int32_t>(i) - 1) << i;
        EXPECT_EQ(diamond[i].acrossTo - diamond[i].acrossFrom, 1) << i;
    }
    // The origin mark: widths 1, 1, 3, 3, 5, 5, 7, 7 from one pixel inside the edge outward.
    const std::vector<RulerBandSpan> origin = OriginMarkSpans(50, 19);
    ASSERT_EQ(origin.size(), 8u);
    for (std::size_t i = 0; i < origin.size(); ++i) {
        // Integer division by 2 makes neighbouring rows share a width: rows 0 and 1 give 1, and
        // rows 6 and 7 give 7.
        EXPECT_EQ(origin[i].to - origin[i].from, 2 * static_cast<std::int32_t>(i / 2) + 1) << i;
        EXPECT_EQ(origin[i].acrossFrom, 19 - static_cast<std::int32_t>(i) - 1) << i;
    }
    // The bar is 7 pixels deep and ends at the edge given, 19, so it starts at 12. Its middle row
    // is 15, which the arrowheads below are centred on.
    const RulerBandSpan bar = RangeBarSpan(30, 70, 19);
    EXPECT_EQ(bar.acrossFrom, 12);
    EXPECT_EQ(bar.acrossTo, 19);
    // Arrowheads 8, 6, 4, 2 long, centred on the bar's middle, outward from each end.
    const std::vector<RulerBandSpan> arrows = RangeArrowSpans(30, 70, 19);
    ASSERT_EQ(arrows.size(), 8u);
    // The spans come in pairs, the low end's before the high end's, which is why the index is
    // doubled. At step 0 the pair covers 11 to 19 across, at pixels 30 and 70; at step 3 it has
    // shrunk to 14 to 16, at pixels 27 and 73.
    for (std::int32_t i = 0; i < 4; ++i) {
        const RulerBandSpan& low = arrows[2 * i];
        const RulerBandSpan& high = arrows[2 * i + 1];
        EXPECT_EQ(low.from, 30 - i);
        EXPECT_EQ(high.from, 70 + i);
        EXPECT_EQ(low.acrossTo - low.acrossFrom, 8 - 2 * i);
        EXPECT_EQ(low.acrossFrom, 15 - (8 - 2 * i) / 2);
        EXPECT_EQ(high.acrossFrom, low.acrossFrom);
    }
}

// The end box is decided first. There, control takes the origin if that mark is enabled and
// present; otherwise a new guide is offered if guides are enabled. Outside the box the press must
// fall in an enabled band, where control takes the whole range if that is enabled and present, and
// any other press looks for a mark at its place.
TEST(RulerPaneRules, APressTakesTheMarkItsPlaceAndKeysOffer) {
    // This has to be a constant expression: masking it with a complement below gives an int, and
    // braces accept the narrowing back to eight bits just for constants that fit.
    constexpr std::uint8_t kAll =
        kRulerTicks | kRulerMarkBand | kRulerGuides | kRulerOriginMark | kRulerRangeMark;
    struct Case {
        std::uint8_t features;
        bool endBox, band, ctrl, origin, range;
        RulerPressTarget target;
    };
    for (const Case& c : {
             Case{kAll, true, false, true, true, true, kPressOrigin},
             Case{kAll, true, true, false, true, true, kPressNewGuide},
             Case{kAll, true, false, true, false, true, kPressNewGuide},
             Case{kRulerOriginMark, true, false, false, true, true, kPressNothing},
             Case{kRulerTicks, true, false, true, true, true, kPressNothing},
             Case{kAll, false, true, true, true, true, kPressWholeRange},
             Case{kAll, false, true, true, true, false, kPressMarkAt},
             Case{kAll, false, true, false, true, true, kPressMarkAt},
             Case{kAll & ~kRulerRangeMark, false, true, true, true, true, kPressMarkAt},
             Case{kAll & ~kRulerMarkBand, false, true, true, true, true, kPressNothing},
             Case{kAll, false, false, true, true, true, kPressNothing},
         }) {
        EXPECT_EQ(RulerPressTargetFor(c.features, c.endBox, c.band, c.ctrl, c.origin, c.range),
                  c.target)
            << int{c.features} << c.endBox << c.band << c.ctrl << c.origin << c.range;
    }
}

// Results saturate instead of wrapping. The lower clamp is the negative of the largest value, not
// the most negative one, so a clamped offset can still be negated when the axis is flipped.
TEST(RulerPaneRules, DragOffsetsAndMiddlesStayInRange) {
    EXPECT_EQ(NegatedFixed(5), -5);
    EXPECT_EQ(NegatedFixed(kMostNegative), kMostPositive);
    EXPECT_EQ(ClampedFixed(std::int64_t{1} << 40), kMostPositive);
    EXPECT_EQ(ClampedFixed(-(std::int64_t{1} << 40)), -kMostPositive);
    struct Case {
        Fixed value, reference;
        bool flipped;
        Fixed offset;
    };
    // The difference between the extremes needs more than 32 bits, so it must be taken wide and
    // clamped. In the last case the value less the reference is about twice the lower limit, is
    // clamped to it, and flips to the upper one.
    for (const Case& c : {
             Case{0x30000, 0x10000, false, 0x20000},
             Case{0x30000, 0x10000, true, -0x20000},
             Case{kMostPositive, -kMostPositive, false, kMostPositive},
             Case{-kMostPositive, kMostPositive, false, -kMostPositive},
             Case{-kMostPositive, kMostPositive, true, kMostPositive},
         })
        EXPECT_EQ(MarkDragOffset(c.value, c.reference, c.flipped), c.offset) << c.value;
    EXPECT_EQ(MiddleValue(0x10000, 0x30000), 0x20000);
    EXPECT_EQ(MiddleValue(0x30000, 0x10000), 0x20000);
    EXPECT_EQ(MiddleValue(-3, 0), -2);  // toward the smaller
    // The distance between these two does not fit in 32 bits, so adding half of it to the first
    // would overflow. Half of their sum, -1, rounds down to -1.
    EXPECT_EQ(MiddleValue(kMostNegative, kMostPositive), -1);
}

// Builds a record for a mark on no particular axis. The second value matters for a range, where it
// is the far end. The caller owns the record and has to free it.
RulerRecord* MarkRecord(std::int32_t kind, Fixed first, Fixed second = 0) {
    RulerRecord* record = RulerRecord::New();
    record->Init();
    record->SetKind(kind);
    record->SetOriginH(first);
    record->SetOriginV(second);
    return record;
}

// The guide and the origin share position 10, and the range starts near enough, at 8, for the same
// press to take its first end. Removing one feature at a time therefore uncovers the next mark in
// the order of search.
TEST(RulerPaneRules, APressFindsGuidesBeforeTheOriginBeforeTheRange) {
    RulerScale scale;
    RulerRecord* guideRecord = MarkRecord(kRulerMarkGuide, 10 * kFixedOne);
    RulerRecord* originRecord = MarkRecord(kRulerMarkOrigin, 10 * kFixedOne);
    RulerRecord* rangeRecord = MarkRecord(kRulerMarkRange, 8 * kFixedOne, 40 * kFixedOne);
    K_RulerMark guide(guideRecord), origin(originRecord), range(rangeRecord);
    const std::vector<K_RulerMark*> guides{&guide};
    const std::int32_t atTen = scale.ValueToPixel(10 * kFixedOne, kRulerAbsolute);
    // Position 25 is far from both ends of the range, 8 and 40, so a press there takes the range
    // as a whole; 60 lies past its end.
    const std::int32_t inside = scale.ValueToPixel(25 * kFixedOne, kRulerAbsolute);
    const std::int32_t beyond = scale.ValueToPixel(60 * kFixedOne, kRulerAbsolute);
    constexpr std::uint8_t kMarks = kRulerGuides | kRulerOriginMark | kRulerRangeMark;
    struct Case {
        std::uint8_t features;
        std::int32_t pixel;
        K_RulerMark* found;
        std::int32_t part;
    };
    for (const Case& c : {
             Case{kMarks, atTen, &guide, kMarkHitFirst},
             Case{kRulerOriginMark | kRulerRangeMark, atTen, &origin, kMarkHitFirst},
             Case{kRulerRangeMark, atTen, &range, kMarkHitFirst},
             Case{kMarks, inside, &range, kMarkHitWhole},
             Case{kRulerGuides | kRulerOriginMark, inside, nullptr, 0},
             Case{kMarks, beyond, nullptr, 0},
             Case{kRulerTicks, atTen, nullptr, 0},
         }) {
        // The search leaves the part it hit on the mark itself, so the marks are cleared first or
        // one case's result would show up in the next.
        for (K_RulerMark* mark : {&guide, &origin, &range})
            mark->SetHitPart(0);
        K_RulerMark* found = FindRulerMark(c.features, guides, &origin, &range, scale, c.pixel);
        EXPECT_EQ(found, c.found) << int{c.features} << ' ' << c.pixel;
        EXPECT_EQ(found ? found->HitPart() : 0, c.part) << int{c.features} << ' ' << c.pixel;
    }
    // An absent origin or range is a valid input even while its feature is on; it is passed over.
    EXPECT_EQ(FindRulerMark(kMarks, {}, nullptr, nullptr, scale, atTen), nullptr);
    for (RulerRecord* record : {guideRecord, originRecord, rangeRecord})
        record->Free();
}

// The order is also the layering, since what is drawn later covers what came before. A mark
// without a record is left out. A dragged mark that is not in the list goes last, and appears even
// when guides are switched off, as long as another mark feature is on.
TEST(RulerPaneRules, MarksDrawRangeOriginGuidesThenANewGuideOnItsWayOut) {
    RulerScale scale;
    RulerRecord* records[] = {
        MarkRecord(kRulerMarkRange, 8 * kFixedOne, 40 * kFixedOne), MarkRecord(kRulerMarkOrigin, 0),
        MarkRecord(kRulerMarkGuide, 10 * kFixedOne), MarkRecord(kRulerMarkGuide, 20 * kFixedOne)};
    K_RulerMark range(records[0]), origin(records[1]), guide(records[2]), fresh(records[3]);
    K_RulerMark recordless(nullptr);
    const std::vector<K_RulerMark*> guides{&guide, &recordless};
    constexpr std::uint8_t kMarks = kRulerGuides | kRulerOriginMark | kRulerRangeMark;
    using Marks = std::vector<K_RulerMark*>;
    struct Case {
        std::uint8_t features;
        K_RulerMark* dragged;
        Marks drawn;
    };
    for (const Case& c : {
             Case{kMarks, nullptr, Marks{&range, &origin, &guide}},
             Case{kMarks, &fresh, Marks{&range, &origin, &guide, &fresh}},
             Case{kMarks, &guide, Marks{&range, &origin, &guide}},  // listed: drawn once
             Case{kRulerOriginMark, &fresh, Marks{&origin, &fresh}},
             Case{kRulerTicks, &guide, Marks{}},
         })
        EXPECT_EQ(RulerMarksToDraw(c.features, &range, &origin, guides, c.dragged), c.drawn)
            << int{c.features};
    EXPECT_EQ(RulerMarksToDraw(kMarks, nullptr, nullptr, {}, nullptr), Marks{});

    const std::int32_t ten = scale.ValueToPixel(10 * kFixedOne, kRulerAbsolute);
    // With the flag false, the pixel passed last is ignored and the mark stays at its value. With
    // it true, the mark is drawn at that pixel, 30 further on, although the value passed is still
    // 10.
    const MarkPixels still = MarkPixelsToDraw(&guide, scale, false, 10 * kFixedOne, ten + 30);
    EXPECT_EQ(still.first, ten);
    const MarkPixels moved = MarkPixelsToDraw(&guide, scale, true, 10 * kFixedOne, ten + 30);
    EXPECT_EQ(moved.first, ten + 30);
    for (RulerRecord* record : records)
        record->Free();
}

// An unlisted guide is added wherever it is released, even in the end box. A listed one is removed
// when it is dropped there and kept elsewhere. Other marks leave the list alone.
TEST(RulerPaneRules, OnlyGuidesEditTheGuideList) {
    struct Case {
        bool guide, listed, inEndBox;
        GuideListEdit edit;
    };
    for (const Case& c : {
             Case{true, false, false, kGuideListAdd},
             Case{true, false, true, kGuideListAdd},
             Case{true, true, true, kGuideListRemove},
             Case{true, true, false, kGuideListKeep},
             Case{false, false, true, kGuideListKeep},
         })
        EXPECT_EQ(GuideListEditFor(c.guide, c.listed, c.inEndBox), c.edit)
            << c.guide << c.listed << c.inEndBox;
}

// The field numbers are compared in order, so a layout with the right fields in another sequence
// fails.
TEST(RulerPaneRules, TheInfoPaletteShowsTheRulersValue) {
    using Fields = std::vector<std::int16_t>;
    EXPECT_EQ(RulerInfoLayout(true, true, true), (Fields{1, 3}));
    EXPECT_EQ(RulerInfoLayout(true, false, false), (Fields{0, 2}));
    EXPECT_EQ(RulerInfoLayout(false, false, true), (Fields{0, 1, 18, 19}));
    EXPECT_EQ(RulerInfoLayout(false, true, false), (Fields{0, 1}));
    // The value goes into both the current point and the anchor, on the coordinate the ruler
    // measures, and the other current coordinate stays 0. A vertical ruler uses y in place of x.
    const InfoRecord across = RulerValueInfo(0x50000, false);
    EXPECT_EQ(across.current.x, 0x50000);
    EXPECT_EQ(across.current.y, 0);
    EXPECT_EQ(across.anchor.x, 0x50000);
    const InfoRecord down = RulerValueInfo(0x50000, true);
    EXPECT_EQ(down.current.x, 0);
    EXPECT_EQ(down.current.y, 0x50000);
    EXPECT_EQ(down.anchor.y, 0x50000);
}

TEST(RulerPaneRules, TheDepthRulerStepsTowardThePointerAndWidensItsExtent) {
    // The start is the middle value less the second argument: 0 - 100 gives -100. In the next line
    // the subtraction would pass the lower limit, so it stops there.
    EXPECT_EQ(CentredStart(0, 0x640000), -0x640000);
    EXPECT_EQ(CentredStart(-kMostPositive, 0x10000), -kMostPositive);
    struct Case {
        bool vertical;
        std::int32_t along;
        Fixed start;
    };
    // Values grow upward on a vertical ruler: above it (negative pixels) is toward larger.
    for (const Case& c : {Case{true, -5, 0x50000}, Case{true, 300, -0x50000},
                          Case{false, -5, -0x50000}, Case{false, 300, 0x50000}})
        EXPECT_EQ(DepthRulerStepStart(0, 0x50000, c.vertical, c.along), c.start)
            << c.vertical << c.along;
    // A start already at the upper limit stays put; adding the step without a clamp would wrap it
    // to a large negative value.
    EXPECT_EQ(DepthRulerStepStart(kMostPositive, 0x50000, true, -5), kMostPositive);

    // The calls build on one another, so their order matters. The extent grows and does not
    // shrink. A vertical value is negated before it is compared, which is why 30 moves the top
    // from -20 to -30 and leaves the bottom at 20.
    IntRect extent{-10, -20, 10, 20};
    WidenRulerExtent(&extent, 0x1E8000, false);  // 30.5 rounds to 31
    EXPECT_TRUE(SameRect(extent, IntRect{-10, -20, 31, 20}));
    WidenRulerExtent(&extent, 0x1E0000, true);  // 30, negated
    EXPECT_TRUE(SameRect(extent, IntRect{-10, -30, 31, 20}));
    WidenRulerExtent(&extent, 0, true);  // inside: unchanged
    EXPECT_TRUE(SameRect(extent, IntRect{-10, -30, 31, 20}));
    // The design box's depth extent with its vertical coordinates negated.
    EXPECT_TRUE(SameRect(DepthRulerBounds(IntRect{-64, -32, 64, 128}), IntRect{-64, 32, 64, -128}));
}

bool SamePoint(const IntPoint& a, const IntPoint& b) {
    return a.h == b.h && a.v == b.v;
}

// Both ends are checked in order, so a line drawn the other way round fails even if it covers the
// same pixels.
TEST(RulerPaneRules, LinesRunAlongOrAcrossTheRulerFromItsCorner) {
    const IntRect area{10, 20, 310, 41};
    struct Case {
        bool vertical;
        RulerLine frame, tick, indicator;
    };
    // Thickness 19, band inset 8: the frame line 12 from the outer edge, ticks from 11 outward.
    for (const Case& c : {
             Case{false, {{10, 32}, {210, 32}}, {{110, 31}, {110, 18}}, {{60, 31}, {60, 20}}},
             Case{true, {{22, 20}, {22, 220}}, {{21, 120}, {8, 120}}, {{21, 70}, {10, 70}}},
         }) {
        // The frame line lies at 19 - 8 + 1 = 12 from the outer edge, giving 20 + 12 = 32 across,
        // and runs 200 pixels from the area's corner.
        const RulerLine frame = RulerFrameLine(area, c.vertical, 19, 8, 200);
        // The far end is one more than the stroke's length away: 31 - 13 = 18, which is beyond the
        // area's edge at 20. The indicator instead stops exactly at that edge.
        const RulerLine tick = RulerTickLine(area, c.vertical, 11, RulerTickStroke{100, 12, 0});
        const RulerLine indicator = RulerIndicatorLine(area, c.vertical, 11, 50);
        for (const auto& [got, want] : {std::pair{frame, c.frame}, std::pair{tick, c.tick},
                                        std::pair{indicator, c.indicator}}) {
            EXPECT_TRUE(SamePoint(got.from, want.from))
                << c.vertical << " " << got.from.h << "," << got.from.v;
            EXPECT_TRUE(SamePoint(got.to, want.to))
                << c.vertical << " " << got.to.h << "," << got.to.v;
        }
    }
    // The grey part past the world's last pixel, none when the world reaches the end.
    IntRect past{};
    // A false result means there is nothing to fill, so the rectangle is read just after a true
    // one. With a limit of 250 and a length of 300 it spans 10 + 250 = 260 to 10 + 300 = 310.
    EXPECT_FALSE(RulerPastLimit(area, false, 300, 300, &past));
    ASSERT_TRUE(RulerPastLimit(area, false, 250, 300, &past));
    EXPECT_TRUE(SameRect(past, IntRect{260, 20, 310, 41}));
    ASSERT_TRUE(RulerPastLimit(area, true, 5, 21, &past));
    EXPECT_TRUE(SameRect(past, IntRect{10, 25, 310, 41}));
}

// The tests apply in order. A drag wins even outside the ruler, then a pointer inside or a held
// button shows the indicator. After that, an editor window resets the indicators if this one is
// shown, and what remains hides it.
TEST(RulerPaneRules, AMouseMoveTracksADragOrTheIndicator) {
    struct Case {
        bool dragging, inside, held, editorWindow;
        std::int32_t state;
        RulerMoveAction action;
    };
    for (const Case& c : {
             Case{true, false, false, true, kIndicatorShown, kMoveTracksDrag},
             Case{false, true, false, true, kIndicatorShown, kMoveShowsIndicator},
             // Leaving with the button held keeps the indicator following.
             Case{false, false, true, true, kIndicatorShown, kMoveShowsIndicator},
             // The window resets the indicators only while this one is shown.
             Case{false, false, false, true, kIndicatorShown, kMoveWindowResets},
             Case{false, false, false, true, kIndicatorHidden, kMoveHidesIndicator},
             Case{false, false, false, false, kIndicatorShown, kMoveHidesIndicator},
         })
        EXPECT_EQ(RulerMoveActionFor(c.dragging, c.inside, c.held, c.editorWindow, c.state),
                  c.action)
            << c.dragging << c.inside << c.held << c.editorWindow << c.state;
}

// Entries for another axis and null entries are skipped, so three list entries yield one mark. The
// positions run parallel to the marks. A null list is accepted and gives no marks.
TEST(RulerPaneRules, GuideMarksComeFromTheListsRecordsOnTheAxis) {
    RulerRecord* onAxis = NewRulerMarkRecord(kRulerMarkGuide, 2);
    RulerRecord* otherAxis = NewRulerMarkRecord(kRulerMarkGuide, 1);
    ASSERT_TRUE(onAxis && otherAxis);
    EXPECT_EQ(onAxis->Kind(), kRulerMarkGuide);
    EXPECT_EQ(onAxis->Axis(), 2);
    onAxis->SetOriginH(0x30000);
    K_Array* list = NewArray(0, kPointerSize, 4);
    ASSERT_NE(list, nullptr);
    list->AppendPointer(otherAxis);
    list->AppendPointer(nullptr);
    list->AppendPointer(onAxis);
    RulerScale scale;
    scale.SetScale(1.0);
    std::vector<Fixed> positions;
    std::vector<K_RulerMark*> marks = GuideMarksOnAxis(list, 2, scale, &positions);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->Record(), onAxis);
    EXPECT_EQ(positions, (std::vector<Fixed>{0x30000}));
    EXPECT_TRUE(GuideMarksOnAxis(nullptr, 2, scale, &positions).empty());

    // Colours: guides and a later range keep theirs; the origin's is its record's.
    RulerRecord* origin = NewRulerMarkRecord(kRulerMarkOrigin, 2);
    ASSERT_NE(origin, nullptr);
    RulerMarkColours kept;
    const RgbColor red{0xFFFF, 0, 0};
    const RgbColor line{1, 2, 3};
    // Setting the guide colour writes it to the guide's record and also to the kept colours, which
    // is where the query two lines down finds it.
    SetRulerMarkColour(&kept, marks, origin, nullptr, red, kRulerMarkGuide);
    EXPECT_EQ(onAxis->Colour().red, 0xFFFF);
    EXPECT_EQ(RulerMarkColourOf(kept, origin, nullptr, line, kRulerMarkGuide).red, 0xFFFF);
    // There is no range record to write to here, so the colour lives in the kept set until a range
    // exists.
    SetRulerMarkColour(&kept, marks, origin, nullptr, red, kRulerMarkRange);
    EXPECT_EQ(RulerMarkColourOf(kept, origin, nullptr, line, kRulerMarkRange).red, 0xFFFF);
    // The origin's record still has red 0. The fallback colour has red 1, so 0 proves the answer
    // came from the record and that setting the range left it alone.
    EXPECT_EQ(RulerMarkColourOf(kept, origin, nullptr, line, kRulerMarkOrigin).red, 0);
    SetRulerMarkColour(&kept, marks, origin, nullptr, red, kRulerMarkOrigin);
    EXPECT_EQ(origin->Colour().red, 0xFFFF);
    // Without an origin record the query falls back to the line colour, whose blue is 3, because
    // the origin's colour is not kept apart from its record.
    EXPECT_EQ(RulerMarkColourOf(kept, nullptr, nullptr, line, kRulerMarkOrigin).blue, 3);
    // The caller owns the returned marks and deletes them while the records they point to are
    // still alive. Destroying the list does not release its records, so they are freed one by one
    // afterwards.
    for (K_RulerMark* mark : marks)
        delete mark;
    list->Destroy();
    for (RulerRecord* record : {onAxis, otherAxis, origin})
        record->Free();
}

}  // namespace
