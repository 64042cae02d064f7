// The editor window's ruler rules: unit formats, axes and mirroring by view, guides by axis and
// the rotate tool's snapped angles.
#include "design/editor_window_rulers.h"

#include <gtest/gtest.h>

#include <string>

#include "core/array.h"
#include "model/ruler_record.h"

namespace {

std::string Formatted(const NumberFormat& format, Fixed value) {
    char text[kFormattedValueSize];
    format.FormatValue(value, text);
    return text;
}

TEST(EditorWindowRulersTest, TheRulerUnitIndexPicksUnitAndPrefix) {
    struct Case {
        std::int32_t index;
        const char* oneAndAHalf;
    } const cases[] = {
        {0, " 1.5ft"},    {5, " 1.5mm"},  {6, " 1.5cm"}, {7, " 1.5m"},  {8, " 1.5km"},
        {11, " 1.5\x8F"}, {12, " 1.5pc"}, {13, " 1.5m"}, {-1, " 1.5m"},
    };
    for (const Case& c : cases) {
        const NumberFormat format = RulerFormatForUnit(c.index, "ft", false, 1.0);
        EXPECT_EQ(Formatted(format, 0x18000), c.oneAndAHalf) << c.index;
    }
    const NumberFormat inches = RulerFormatForUnit(1, "", true, 1.0);
    EXPECT_EQ(inches.Unit(), kUnitInch);
    EXPECT_EQ(Formatted(inches, 30 * kFixedOne), " 25q");
    EXPECT_EQ(Formatted(RulerFormatForUnit(7, "", false, 2.0), 3 * kFixedOne), " 6m");
}

TEST(EditorWindowRulersTest, AxesAndMirroringFollowTheView) {
    EXPECT_EQ(RulerAxesForDepth(1).horizontal, 2);  // Right, Left
    EXPECT_EQ(RulerAxesForDepth(1).vertical, 3);
    EXPECT_EQ(RulerAxesForDepth(2).horizontal, 1);  // Front, Back
    EXPECT_EQ(RulerAxesForDepth(2).vertical, 3);
    EXPECT_EQ(RulerAxesForDepth(3).horizontal, 1);  // Top, Bottom, the sides
    EXPECT_EQ(RulerAxesForDepth(3).vertical, 2);
    for (std::int32_t kind = 1; kind <= 8; ++kind)
        EXPECT_EQ(HorizontalFlipMode(kind),
                  kind == 2 || kind == 4 || kind == 6 || kind == 7 ? 8 : 4)
            << kind;
}

TEST(EditorWindowRulersTest, GuidesOfTheThirdAxisShowOnNeitherRuler) {
    K_Array* guides = NewArray(0, kPointerSize, 4);
    const std::int32_t axes[] = {1, 3, 2, 1};
    for (std::int32_t i = 0; i < 4; ++i) {
        RulerRecord* guide = RulerRecord::New();
        guide->Init();
        guide->SetAxis(static_cast<std::uint8_t>(axes[i]));
        guide->SetOriginH((i + 1) * kFixedOne);
        guides->AppendPointer(guide);
    }
    EXPECT_EQ(GuidePositionsOnAxis(guides, 1), (std::vector<Fixed>{kFixedOne, 4 * kFixedOne}));
    EXPECT_EQ(GuidePositionsOnAxis(guides, 2), (std::vector<Fixed>{3 * kFixedOne}));
    EXPECT_TRUE(GuidePositionsOnAxis(nullptr, 1).empty());
    for (std::int32_t i = 0; i < guides->Count(); ++i)
        static_cast<RulerRecord*>(guides->PointerAt(i))->Free();
    guides->Destroy();
}

TEST(EditorWindowRulersTest, RotationSnapsToFiveDegrees) {
    struct Case {
        Fixed angle;
        Fixed snapped;
    } const cases[] = {
        {357 * kFixedOne, 355 * kFixedOne},
        {358 * kFixedOne, 0},
        {2 * kFixedOne, 0},
        {3 * kFixedOne + 0x4000, 5 * kFixedOne + 0x4000},  // the fraction stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapRotationAngle(c.angle), c.snapped) << c.angle;
}

}  // namespace
