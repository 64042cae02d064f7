// The surface editor view's portable rules: the pick mode, what a press drags with each tool, the
// colour pick's side, the extent as each view kind shows it, the selection's clicks and the marks
// under another pane's drag.
#include "editors/surface_view_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"
#include "design/tool_codes.h"
#include "editors/surface_edit_rules.h"
#include "model/editable_feature.h"
#include "model/face_drawing.h"
#include "ui/event_utilities.h"

namespace {

TEST(SurfaceViewRules, TheLockToolWithCtrlPicksLockedFeatures) {
    EXPECT_EQ(SurfacePickMode(kToolLock, kModifierCtrl), kPickLocked);
    EXPECT_EQ(SurfacePickMode(kToolLock, kModifierShift), kPickPlain);
    EXPECT_EQ(SurfacePickMode(kToolSelect, kModifierCtrl), kPickPlain);
    EXPECT_EQ(SurfacePickMode(kToolHide, 0), kPickPlain);
}

TEST(SurfaceViewRules, EachToolDragsItsPartOfAPressedFeature) {
    const struct {
        std::int32_t tool, hitPart, part;
        bool whole;
    } cases[] = {
        {kToolSelect, kFacePartVertex, kFacePartVertex, false},
        {kToolSelect, kFacePartEdge, kFacePartEdge, false},
        {kToolSelect, kFacePartInside, kFacePartInside, true},
        {kToolSelect, 4, kFacePartInside, true},
        {kToolSelect, 0, 0, false},
        {kToolHandle, kFacePartVertex, kFacePartVertex, false},
        {kToolHandle, kFacePartEdge, kFacePartEdge, false},
        {kToolHandle, kFacePartInside, 0, false},
        {kToolResize, kFacePartVertex, kFacePartInside, true},
        {kToolHide, kFacePartVertex, kFacePartInside, false},
        {kToolLock, 0, kFacePartInside, false},
        {kToolPickColour, kFacePartEdge, kFacePartInside, false},
        {kToolLight, 0, kFacePartInside, false},
        {kToolLightingModel, 0, kFacePartInside, false},
        {kToolPolygon, kFacePartInside, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " part " << c.hitPart);
        bool whole = !c.whole;
        EXPECT_EQ(SurfaceDragPart(c.tool, c.hitPart, &whole), c.part);
        EXPECT_EQ(whole, c.whole);
    }
}

TEST(SurfaceViewRules, TheColourPickTakesTheShownSideOrWithCtrlTheOther) {
    EXPECT_EQ(PickedColourSide(kSurfaceInnerView, 0), kSideInner);
    EXPECT_EQ(PickedColourSide(kSurfaceInnerView, kModifierCtrl), kSideOuter);
    EXPECT_EQ(PickedColourSide(kSurfaceOuterView, 0), kSideOuter);
    EXPECT_EQ(PickedColourSide(kSurfaceOuterView, kModifierCtrl), kSideInner);
}

TEST(SurfaceViewRules, TheInnerViewMirrorsTheExtentAcrossTheVerticalAxis) {
    const IntRect bounds{-10, -5, 30, 20};
    EXPECT_EQ(BoundsForView(bounds, kSurfaceOuterView), bounds);
    EXPECT_EQ(BoundsForView(bounds, kSurfaceInnerView), (IntRect{-30, -5, 10, 20}));
    const FixedPoint2 least{-10 * kFixedOne, -4 * kFixedOne};
    const FixedPoint2 most{30 * kFixedOne, 20 * kFixedOne};
    EXPECT_EQ(ExtentCentreForView(least, most, kSurfaceOuterView),
              (FixedPoint2{10 * kFixedOne, 8 * kFixedOne}));
    EXPECT_EQ(ExtentCentreForView(least, most, kSurfaceInnerView),
              (FixedPoint2{-10 * kFixedOne, 8 * kFixedOne}));
}

// Three features and a selection list, freed at the end.
class FeatureSelection : public testing::Test {
protected:
    void SetUp() override {
        selection_ = NewArray(0, kPointerSize, 4);
        for (auto*& feature : features_) {
            feature = new K_EditableFeature;
            feature->Init();
        }
    }
    void TearDown() override {
        for (K_EditableFeature* feature : features_)
            feature->Dispose();
        selection_->Destroy();
    }
    std::vector<K_EditableFeature*> Selected() const {
        std::vector<K_EditableFeature*> list;
        for (std::int32_t i = 0; i < selection_->Count(); ++i)
            list.push_back(static_cast<K_EditableFeature*>(selection_->PointerAt(i)));
        return list;
    }

    K_Array* selection_ = nullptr;
    K_EditableFeature* features_[3] = {};
};

TEST_F(FeatureSelection, AClickSelectsOneAndShiftTogglesAtTheFront) {
    K_EditableFeature* const a = features_[0];
    K_EditableFeature* const b = features_[1];
    K_EditableFeature* const c = features_[2];
    using List = std::vector<K_EditableFeature*>;
    const struct {
        const char* what;
        K_EditableFeature* feature;
        std::int32_t modifiers;
        List after;
    } steps[] = {
        {"a click", a, 0, {a}},
        {"shift adds at the front", b, kModifierShift, {b, a}},
        {"shift adds again", c, kModifierShift, {c, b, a}},
        {"shift takes a selected one out", b, kModifierShift, {c, a}},
        {"shift on nothing keeps all", nullptr, kModifierShift, {c, a}},
        {"a click makes one the only one", a, 0, {a}},
        {"a click on nothing clears", nullptr, 0, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ClickFeatureSelection(selection_, step.feature, step.modifiers);
        EXPECT_EQ(Selected(), step.after);
    }
}

TEST_F(FeatureSelection, ARestoredSelectionLeavesTheSurfaceSelectedOnlyWhenEmpty) {
    ClickFeatureSelection(selection_, features_[2], 0);
    K_Array* saved = NewArray(0, kPointerSize, 4);
    saved->AppendPointer(features_[0]);
    saved->AppendPointer(features_[1]);
    EXPECT_EQ(RestoreFeatureSelection(selection_, saved, 1), 0);
    EXPECT_EQ(Selected(), (std::vector<K_EditableFeature*>{features_[0], features_[1]}));
    saved->SetCount(0);
    EXPECT_EQ(RestoreFeatureSelection(selection_, saved, 1), 1);
    EXPECT_EQ(RestoreFeatureSelection(selection_, nullptr, 0), 0);
    EXPECT_TRUE(Selected().empty());
    saved->Destroy();
}

TEST(SurfaceViewRules, AFeatureUnderADragIsMarkedByItsSelection) {
    EXPECT_EQ(SurfaceHoverMarkOf(false, 0), SurfaceHoverMark::kFramedHandles);
    EXPECT_EQ(SurfaceHoverMarkOf(false, kModifierShift), SurfaceHoverMark::kFramedHandles);
    EXPECT_EQ(SurfaceHoverMarkOf(true, 0), SurfaceHoverMark::kSmallHandles);
    EXPECT_EQ(SurfaceHoverMarkOf(true, kModifierCtrl), SurfaceHoverMark::kSelectionSmallHandles);
}

}  // namespace
