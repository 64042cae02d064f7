// The editor window's ruler rules: unit formats, axes and mirroring by view, guides by axis and
// the rotate tool's snapped angles.
#include "design/editor_window_rulers.h"

#include <gtest/gtest.h>

#include <string>

#include "app/notice_codes.h"
#include "app/settings.h"
#include "core/array.h"
#include "design/ruler_scale.h"
#include "model/ruler_record.h"
#include "model/view_record.h"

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

// The program's first units (inches, promoted): ten feet are labelled as the info bar writes them.
TEST(EditorWindowRulersTest, TheFirstUnitsLabelFeetAndInches) {
    RulerScale ruler;
    ruler.SetNumberFormat(RulerFormatForUnit(1, "", true, 1.0));
    char text[kFormattedValueSize];
    ruler.DrawnLabelText(120 * kFixedOne, 1, text);
    EXPECT_STREQ(text, " 10'0\"");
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

// A view's rulers: its axes and mirroring, a Top view's without a view record.
TEST(EditorWindowRulersTest, TheRulersOfAViewOrOfNoneTakeItsAxesAndMirroring) {
    ViewRecord back;
    back.SetKind(kViewBack);
    ViewRecord right;
    right.SetKind(kViewRight);
    struct Case {
        const ViewRecord* view;
        std::int32_t horizontal, vertical, flip;
    } const cases[] = {{nullptr, 1, 2, 4}, {&back, 1, 3, 8}, {&right, 2, 3, 4}};
    for (const Case& c : cases) {
        const RulerSetup setup = RulerSetupOf(c.view);
        EXPECT_EQ(setup.axes.horizontal, c.horizontal);
        EXPECT_EQ(setup.axes.vertical, c.vertical);
        EXPECT_EQ(setup.horizontalFlip, c.flip);
        EXPECT_EQ(setup.verticalFlip, 4) << "the vertical ruler never mirrors";
    }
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

constexpr RgbColor kOther{0x1200, 0x3400, 0x5600};

// A moved origin keeps its axis's component of the defaults' origin point; a range keeps its
// smaller end as "From" and its larger as "To", whichever way round it was dragged.
TEST(EditorWindowRulersTest, MovedMarksAreKeptInTheDefaults) {
    K_DefaultSettings defaults;
    RulerRecord* record = RulerRecord::New();
    record->Init();
    record->SetAxis(2);
    record->SetOriginH(7 * kFixedOne);
    EXPECT_TRUE(RecordRulerMarkInDefaults(&defaults, kRulerMarkOrigin, *record));
    EXPECT_EQ(defaults.spare, (FixedVector3{0, 7 * kFixedOne, 0}));

    record->SetAxis(1);
    record->SetOriginH(40 * kFixedOne);  // dragged right to left: the second end is smaller
    record->SetOriginV(-10 * kFixedOne);
    EXPECT_TRUE(RecordRulerMarkInDefaults(&defaults, kRulerMarkRange, *record));
    EXPECT_EQ(defaults.depthFrom.x, -10 * kFixedOne);
    EXPECT_EQ(defaults.depthTo.x, 40 * kFixedOne);

    const FixedVector3 from = defaults.depthFrom;
    EXPECT_FALSE(RecordRulerMarkInDefaults(&defaults, kRulerMarkGuide, *record));
    record->SetAxis(0);
    EXPECT_FALSE(RecordRulerMarkInDefaults(&defaults, kRulerMarkRange, *record));
    EXPECT_FALSE(RecordRulerMarkInDefaults(nullptr, kRulerMarkRange, *record));
    EXPECT_EQ(defaults.depthFrom, from);
    record->Free();
}

// Each editor preference changed alone asks for its own redraw: the view for its colours and
// flags, the rulers for theirs, both for the origin colour, a relayout for the ruler features;
// snapping and tracking only change state.
TEST(EditorWindowRulersTest, EachChangedPreferenceAsksForItsRedraw) {
    K_EditorSettings base;
    base.SetDefaults();
    EditorPreferenceState shown;
    ApplyEditorPreferences(base, true, &shown);
    struct Case {
        const char* what;
        void (*change)(K_EditorSettings*);
        bool design;
        std::int32_t mark;
    } const cases[] = {
        {"nothing", [](K_EditorSettings*) {}, true, 0},
        {"background", [](K_EditorSettings* e) { e->background = kOther; }, true, 1},
        {"grid", [](K_EditorSettings* e) { e->grid = kOther; }, true, 1},
        {"ruler", [](K_EditorSettings* e) { e->ruler = kOther; }, true, 2},
        {"depth", [](K_EditorSettings* e) { e->depth = kOther; }, true, 2},
        {"depth, no design window", [](K_EditorSettings* e) { e->depth = kOther; }, false, 0},
        {"guide", [](K_EditorSettings* e) { e->guide = kOther; }, true, 2},
        {"origin", [](K_EditorSettings* e) { e->origin = kOther; }, true, 3},
        {"snap", [](K_EditorSettings* e) { e->aidFlags &= ~kAidSnapToGrid; }, true, 0},
        {"tracking", [](K_EditorSettings* e) { e->trackingMode = 1; }, true, 0},
        {"grid shown", [](K_EditorSettings* e) { e->aidFlags &= ~kAidShowGrid; }, true, 1},
        {"guides shown", [](K_EditorSettings* e) { e->aidFlags |= kAidShowGuides; }, true, 4},
    };
    for (const Case& c : cases) {
        K_EditorSettings editor;
        editor.SetDefaults();
        c.change(&editor);
        EditorPreferenceState state = shown;
        EXPECT_EQ(ApplyEditorPreferences(editor, c.design, &state), c.mark) << c.what;
        EXPECT_EQ(ApplyEditorPreferences(editor, c.design, &state), 0) << c.what << " again";
    }
    EditorPreferenceState state = shown;
    K_EditorSettings editor;
    editor.SetDefaults();
    editor.aidFlags = kAidShowRuler | kAidShowOrigin;
    editor.trackingMode = 1;
    ApplyEditorPreferences(editor, true, &state);
    EXPECT_EQ(state.rulerFeatures, 1 | 8 | 0x22);
    EXPECT_EQ(state.viewFlags, 4);
    EXPECT_FALSE(state.snaps);
    EXPECT_EQ(state.coordinateMode, 1);
}

}  // namespace

namespace {

// After a ruler mark moved: whether the defaults keep it, whether the rulers show it again, and
// the notice the window hears.
TEST(EditorWindowRulersTest, AMovedMarkIsKeptShownAndAnnouncedByItsKind) {
    struct Case {
        std::int32_t kind;
        bool designWindow;
        bool kept, shown;
        std::int32_t notice;
    };
    for (const Case& c : {
             Case{kRulerMarkGuide, true, false, true, kCodeHorizontalMarks},
             Case{kRulerMarkOrigin, true, true, true, kCodeRulerOrigin},
             Case{kRulerMarkOrigin, false, false, true, kCodeRulerOrigin},
             Case{kRulerMarkRange, true, true, false, kCodeDesignBox},
             Case{kRulerMarkRange, false, true, false, kCodeDesignBox},
         }) {
        EXPECT_EQ(RulerMarkKeptInDefaults(c.kind, c.designWindow), c.kept)
            << c.kind << " " << c.designWindow;
        EXPECT_EQ(RulerMarkShowsOnRulers(c.kind), c.shown) << c.kind;
        EXPECT_EQ(RulerMarkNotice(c.kind), c.notice) << c.kind;
    }
}

}  // namespace
