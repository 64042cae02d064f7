// RulerScale and its tick list: scales snapped to the tick table, the ticks of a length, value
// conversions and snapping to ticks and guides.
#include "design/ruler_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr Fixed W(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

struct ScaleCase {
    double requested;
    Fixed step;
    std::int32_t spacing;
    bool beeps;
};

TEST(RulerScaleTest, MetricScalesSnapToTheTickTable) {
    const ScaleCase cases[] = {
        {1.0, W(100), 100, false}, {2.0, W(50), 100, false}, {0.5, W(200), 100, false},
        {0.9, W(100), 90, false},  {200.0, W(1), 100, true}, {0.001, W(5000), 100, true},
        {1.3, W(50), 65, false},
    };
    for (const ScaleCase& c : cases) {
        RulerScale ruler;
        EXPECT_EQ(ruler.SetScale(c.requested), c.beeps) << c.requested;
        EXPECT_EQ(ruler.MajorStep(), c.step) << c.requested;
        EXPECT_EQ(ruler.MajorSpacing(), c.spacing) << c.requested;
        EXPECT_EQ(ruler.Scale(), c.spacing / FixedToDouble(c.step)) << c.requested;
    }
    RulerScale ruler;
    ruler.SetScale(0.9);
    EXPECT_EQ(ruler.Scale(), 0.9);
}

// One ruler's scale words handed to another give it the same scale and ticks; a damaged state
// (a zero step) is refused rather than dividing by it later.
TEST(RulerScaleTest, AScaleStateCarriesTheScaleToAnotherRuler) {
    RulerScale source;
    source.SetScale(0.9);
    source.SetLength(400);
    RulerScale target;
    target.SetLength(400);
    target.SetScaleState(source.GetScaleState());
    EXPECT_EQ(target.Scale(), 0.9);
    EXPECT_EQ(target.MajorStep(), W(100));
    EXPECT_EQ(target.MajorSpacing(), 90);
    ASSERT_EQ(target.Ticks()->Count(), source.Ticks()->Count());
    for (std::int32_t i = 0; i < source.Ticks()->Count(); ++i)
        EXPECT_EQ(target.Ticks()->EntryAt(i).pixel, source.Ticks()->EntryAt(i).pixel) << i;

    for (const auto damage : {+[](RulerScaleState* s) { s->majorStep = 0; },
                              +[](RulerScaleState* s) { s->minorStep = -1; },
                              +[](RulerScaleState* s) { s->ticksPerMajor = 0; },
                              +[](RulerScaleState* s) { s->scale = 0.0; }}) {
        RulerScaleState state = RulerScale().GetScaleState();
        damage(&state);
        target.SetScaleState(state);
        EXPECT_EQ(target.Scale(), 0.9);
        EXPECT_EQ(target.MajorSpacing(), 90);
    }
}

TEST(RulerScaleTest, InchRulersTakeTheNextStepWithThePreviousSpacing) {
    RulerScale ruler;
    NumberFormat inches;
    inches.Init();
    inches.SetUnit(kUnitInch);
    ruler.SetNumberFormat(inches);
    ruler.SetScale(100.0);  // step 1 at 100 pixels
    ASSERT_EQ(ruler.MajorSpacing(), 100);
    EXPECT_FALSE(ruler.SetScale(40.0));
    EXPECT_EQ(ruler.MajorStep(), W(6));
    EXPECT_EQ(ruler.MajorSpacing(), 100);
    EXPECT_DOUBLE_EQ(ruler.Scale(), 100.0 / 6.0);

    // 22 pixels for step 1, exactly 130 for step 6 (moves on), 260 for step 12.
    EXPECT_FALSE(ruler.SetScale(130.0 / 6.0));
    EXPECT_EQ(ruler.MajorStep(), W(12));
    EXPECT_EQ(ruler.MajorSpacing(), 100);
}

// The kinds of the ticks from pixel 0 up to (not including) the next major tick.
std::string KindsOfOneMajor(const RulerScale& ruler) {
    const K_TickList* ticks = ruler.Ticks();
    std::string kinds;
    bool started = false;
    for (std::int32_t i = 0; i < ticks->Count(); ++i) {
        const TickEntry& entry = ticks->EntryAt(i);
        if (entry.pixel < 0) continue;
        if (entry.kind == kTickMajor && started) break;
        started = true;
        kinds += "M-m"[entry.kind == kTickMajor ? 0 : (entry.kind == kTickMinor ? 1 : 2)];
    }
    return kinds;
}

TEST(RulerScaleTest, TicksSpreadOverEachMajorSpacing) {
    RulerScale ruler;
    ruler.SetLength(400);
    std::vector<std::int32_t> majors;
    for (std::int32_t i = 0; i < ruler.Ticks()->Count(); ++i)
        if (ruler.Ticks()->EntryAt(i).kind == kTickMajor)
            majors.push_back(ruler.Ticks()->EntryAt(i).pixel);
    EXPECT_EQ(majors, (std::vector<std::int32_t>{0, 100, 200, 300}));
    EXPECT_EQ(KindsOfOneMajor(ruler), "M---------") << "nine minors, no medium";

    NumberFormat inches;
    inches.Init();
    inches.SetUnit(kUnitInch);
    ruler.SetNumberFormat(inches);
    ruler.SetScale(100.0 / 12.0);  // step 12
    ASSERT_EQ(ruler.MajorStep(), W(12));
    EXPECT_EQ(KindsOfOneMajor(ruler), "M----m----") << "a medium tick at the half";
}

TEST(RulerScaleTest, TicksAndLabelsCountFromWorldZero) {
    RulerScale ruler;
    ruler.SetLength(400);
    EXPECT_EQ(ruler.ScrollToValue(W(37.3)), W(37)) << "majors sit on whole pixels";
    std::int32_t pixel = 63;
    EXPECT_EQ(ruler.SnapValueAtPixel(&pixel), W(100));

    RulerScale vertical;
    vertical.SetOrientation(2);
    vertical.SetLength(400);
    pixel = 100;
    EXPECT_EQ(vertical.SnapValueAtPixel(&pixel), W(-100)) << "values grow upward";
    EXPECT_EQ(vertical.ValueToPixel(W(50), kRulerAbsolute), -50);
}

TEST(RulerScaleTest, PixelsSnapToTheNearerTickOrGuide) {
    RulerScale ruler;
    ruler.SetLength(400);
    ruler.SetSnapping(true);
    struct {
        std::int32_t pixel;
        std::int32_t snappedPixel;
        Fixed value;
    } const cases[] = {{13, 10, W(10)},    {15, 20, W(20)},    {20, 20, W(20)},
                       {-95, -90, W(-90)}, {398, 390, W(390)}, {1000, 390, W(390)}};
    for (const auto& c : cases) {
        std::int32_t pixel = c.pixel;
        EXPECT_EQ(ruler.SnapValueAtPixel(&pixel), c.value) << c.pixel;
        EXPECT_EQ(pixel, c.snappedPixel) << c.pixel;
    }
    ruler.SetGuides({W(43.5)});
    std::int32_t pixel = 43;
    EXPECT_EQ(ruler.SnapValueAtPixel(&pixel), W(43.5));
    EXPECT_EQ(pixel, 44);

    ruler.SetSnapping(false);
    pixel = 13;
    EXPECT_EQ(ruler.SnapValueAtPixel(&pixel), W(13));
    EXPECT_EQ(pixel, 13);
}

TEST(RulerScaleTest, ConversionsSaturateFarFromTheStart) {
    RulerScale ruler;
    ruler.SetScale(2.0);
    EXPECT_EQ(ruler.ValueToPixel(W(30000), kRulerAbsolute), 32767);
    EXPECT_EQ(ruler.ValueToPixel(W(-30000), kRulerAbsolute), -32767);
    EXPECT_EQ(ruler.ValueAtPixel(32767, kRulerDistance), W(16383.5));
    ruler.ScrollToValue(W(30000));
    EXPECT_EQ(ruler.ValueAtPixel(32000, kRulerAbsolute), W(32767));
    EXPECT_LT(ruler.PixelLimit(), 16383) << "the world ends before the ruler's pixels do";
}

// The rulers draw feet counted in tenths with their faces' unit mark; nothing else changes.
TEST(RulerScaleTest, OnlyAFinalTenthsSuffixBecomesTheUnitMark) {
    const struct {
        const char* label;
        const char* drawn;
    } cases[] = {
        {" 25q", " 25\x7f"}, {"-10q", "-10\x7f"}, {" 20m", " 20m"}, {" 2p3", " 2p3"}, {"", ""},
        {"q1", "q1"}};
    for (const auto& c : cases) {
        char text[kFormattedValueSize] = {};
        std::snprintf(text, sizeof text, "%s", c.label);
        MarkRulerUnit(text);
        EXPECT_STREQ(text, c.drawn) << c.label;
    }
}

// A length the format counts in tenths of a foot is drawn in feet and inches, as the info bar
// writes it: no count of tenths reads as feet.  Other units keep their text.
TEST(RulerScaleTest, TenthsOfAFootAreDrawnInFeetAndInches) {
    const struct {
        std::int32_t unit;
        double value, factor;
        std::int32_t viewKind;
        const char* drawn;
    } cases[] = {
        {kUnitInch, 120, 1, 1, " 10'0\""}, {kUnitInch, 30, 1, 1, " 2'6\""},
        {kUnitInch, 6, 1, 1, " 6\""},      {kUnitInch, -480, 1, 1, "-40'0\""},
        {kUnitInch, 120, 1, 2, "-10'0\""}, {kUnitInch, 60, 2, 1, " 10'0\""},
        {kUnitInch, 0, 1, 1, " 0"},        {kUnitFoot, 5, 1, 1, " 5'0\""},
        {kUnitMile, 5, 1, 1, " 5\x7f"},    {kUnitMetre, 20, 1, 1, " 20m"},
    };
    for (const auto& c : cases) {
        RulerScale ruler;
        NumberFormat format;
        format.Init();
        format.SetUnit(c.unit);
        format.SetStyle(1);
        format.SetFactor(W(c.factor));
        ruler.SetNumberFormat(format);
        char text[kFormattedValueSize];
        ruler.DrawnLabelText(W(c.value), c.viewKind, text);
        EXPECT_STREQ(text, c.drawn) << c.unit << " " << c.value;
    }
}

TEST(RulerScaleTest, LabelsRunAgainstTheWorldAxisInMirroredViews) {
    RulerScale ruler;
    char text[kFormattedValueSize];
    ruler.LabelText(W(20), 2, text);
    EXPECT_STREQ(text, "-20m");
    ruler.LabelText(W(20), 1, text);
    EXPECT_STREQ(text, " 20m");
    ruler.SetOrientation(2);
    ruler.LabelText(W(20), 2, text);
    EXPECT_STREQ(text, " 20m") << "vertical rulers are not mirrored";
}

// The scroll range of 16383 units either way spans the farthest of the content extent and the
// values in sight: E / 16383 world units a scroll unit, positions rounded half up and negated
// on a vertical ruler, E at least 2; the step is a quarter of the visible span.
TEST(RulerScaleTest, ScrollUnitsSpanTheContentAndTheValuesInSight) {
    RulerScale across;
    across.SetScale(1.0);
    across.SetLength(400);
    across.ScrollToValue(0);
    RulerScrollUnits units = ComputeRulerScrollUnits(across, -16383, 16383);
    EXPECT_EQ(units.extent, 16383);
    EXPECT_EQ(units.factor, kFixedOne);
    EXPECT_EQ(units.inverse, kFixedOne);
    EXPECT_EQ(units.step, 100);
    EXPECT_EQ(units.PositionOf(W(100.5)), 101);
    EXPECT_EQ(units.PositionOf(W(-100.25)), -100);
    EXPECT_EQ(units.ValueOf(-3), W(-3));

    // A depth extent of -50 to 30, with values in sight from 1000 on: E reaches 1400.
    across.ScrollToValue(W(1000));
    units = ComputeRulerScrollUnits(across, -50, 30);
    EXPECT_EQ(units.extent, 1400);
    EXPECT_EQ(units.factor, static_cast<Fixed>((std::int64_t{1400} << 16) / 16383));
    EXPECT_EQ(units.PositionOf(W(1400)), 16383);

    // The values in sight from -900 down on a vertical ruler, counted negated.
    RulerScale down;
    down.SetOrientation(2);
    down.SetScale(1.0);
    down.SetLength(200);
    down.ScrollToValue(W(-900));
    units = ComputeRulerScrollUnits(down, -10, 10);
    EXPECT_EQ(units.extent, 1100);
    EXPECT_EQ(units.PositionOf(W(-1100)), 16383);
    EXPECT_LT(units.ValueOf(1), 0);
    EXPECT_EQ(units.step, units.PositionOf(W(-50)));

    RulerScale tiny;
    tiny.SetScale(1.0);
    tiny.SetLength(1);
    tiny.ScrollToValue(0);
    EXPECT_EQ(ComputeRulerScrollUnits(tiny, 0, 0).extent, 2);
}

}  // namespace
