// The surface editor view's portable rules: the pick mode, what a press drags with each tool, the
// colour pick's side, the extent as each view kind shows it, the selection's clicks and the marks
// under another pane's drag; on a real surface, the presses, rectangles, probes and texture drops.
#include "editors/surface_view_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "design/info_strips.h"
#include "design/tool_codes.h"
#include "editors/surface_edit_rules.h"
#include "model/attachment.h"
#include "model/edit_target.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "model/object_node.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "transfer_support.h"
#include "ui/event_utilities.h"

namespace {

// It takes the lock tool and Ctrl together. Each of the other rows lacks one of the two and gets
// the plain mode.
TEST(SurfaceViewRules, TheLockToolWithCtrlPicksLockedFeatures) {
    EXPECT_EQ(SurfacePickMode(kToolLock, kModifierCtrl), kPickLocked);
    EXPECT_EQ(SurfacePickMode(kToolLock, kModifierShift), kPickPlain);
    EXPECT_EQ(SurfacePickMode(kToolSelect, kModifierCtrl), kPickPlain);
    EXPECT_EQ(SurfacePickMode(kToolHide, 0), kPickPlain);
}

TEST(SurfaceViewRules, EachToolDragsItsPartOfAPressedFeature) {
    // The select tool drags the vertex or edge that was hit, and any hit inside, part 4 included,
    // moves the feature whole. The handle tool drops the inside case, and resize turns even a
    // vertex into the whole feature. Hide, lock, colour and light tools answer with the inside
    // part whatever was hit, even 0, but never as a whole drag.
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
        // The flag starts as the opposite of what is expected, so a call that left it unwritten
        // would fail in every row, those that expect false included.
        bool whole = !c.whole;
        EXPECT_EQ(SurfaceDragPart(c.tool, c.hitPart, &whole), c.part);
        EXPECT_EQ(whole, c.whole);
    }
}

// Ctrl swaps the side relative to the view, so the same key gives the outer side in one view and
// the inner side in the other.
TEST(SurfaceViewRules, TheColourPickTakesTheShownSideOrWithCtrlTheOther) {
    EXPECT_EQ(PickedColourSide(kSurfaceInnerView, 0), kSideInner);
    EXPECT_EQ(PickedColourSide(kSurfaceInnerView, kModifierCtrl), kSideOuter);
    EXPECT_EQ(PickedColourSide(kSurfaceOuterView, 0), kSideOuter);
    EXPECT_EQ(PickedColourSide(kSurfaceOuterView, kModifierCtrl), kSideInner);
}

TEST(SurfaceViewRules, TheInnerViewMirrorsTheExtentAcrossTheVerticalAxis) {
    // Mirroring negates x and swaps left with right, so that left stays the smaller: -10 to 30
    // becomes -30 to 10. The y values stay as they are.
    const IntRect bounds{-10, -5, 30, 20};
    EXPECT_EQ(BoundsForView(bounds, kSurfaceOuterView), bounds);
    EXPECT_EQ(BoundsForView(bounds, kSurfaceInnerView), (IntRect{-30, -5, 10, 20}));
    // The centre is (-10 + 30) / 2 = 10 across and (-4 + 20) / 2 = 8 up. The inner view only
    // changes the sign of the first.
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
        // The reference to the array's own pointer is what stores the new feature in features_; a
        // plain copy would leave the array null.
        for (auto*& feature : features_) {
            feature = new K_EditableFeature;
            feature->Init();
        }
    }
    // The fixture owns the features and disposes of each one itself. The selection holds bare
    // pointers, whether or not a test left any in it.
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
    // Each step starts from the list the step before it left, so the rows cannot be reordered. For
    // example, shift on b turns {c, b, a} into {c, a}, and the next step relies on that pair.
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
    // A feature outside the saved list is selected first, so the check below shows that restoring
    // replaces the selection and does not add to it.
    ClickFeatureSelection(selection_, features_[2], 0);
    K_Array* saved = NewArray(0, kPointerSize, 4);
    saved->AppendPointer(features_[0]);
    saved->AppendPointer(features_[1]);
    // The surface was saved as selected, yet the answer is 0, since features came back. Once the
    // saved list is empty, the same flag comes back as 1.
    EXPECT_EQ(RestoreFeatureSelection(selection_, saved, 1), 0);
    EXPECT_EQ(Selected(), (std::vector<K_EditableFeature*>{features_[0], features_[1]}));
    saved->SetCount(0);
    EXPECT_EQ(RestoreFeatureSelection(selection_, saved, 1), 1);
    // A null saved list is accepted and leaves nothing selected.
    EXPECT_EQ(RestoreFeatureSelection(selection_, nullptr, 0), 0);
    EXPECT_TRUE(Selected().empty());
    saved->Destroy();
}

// The first argument says whether the feature is selected. An unselected one gets the same mark
// with Shift as without it; for a selected one, Ctrl widens the mark to the whole selection.
TEST(SurfaceViewRules, AFeatureUnderADragIsMarkedByItsSelection) {
    EXPECT_EQ(SurfaceHoverMarkOf(false, 0), SurfaceHoverMark::kFramedHandles);
    EXPECT_EQ(SurfaceHoverMarkOf(false, kModifierShift), SurfaceHoverMark::kFramedHandles);
    EXPECT_EQ(SurfaceHoverMarkOf(true, 0), SurfaceHoverMark::kSmallHandles);
    EXPECT_EQ(SurfaceHoverMarkOf(true, kModifierCtrl), SurfaceHoverMark::kSelectionSmallHandles);
}

constexpr std::uint16_t kOpaque = 0xF000;  // the opacity of a colour that hides what is behind

// The top of a box 80 units wide, seen from outside at one pixel a unit (pixel x, -y), with
// two features on it, A from (0, 0) to (10, 10) and B from (20, 20) to (30, 30); the face
// covers (0, 0) to (80, 80) in the surface's plane.
class SurfaceOnView : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        K_ObjectNode* box = NewBoxNode(40, 0, 10);
        World()->AddChild(box);
        // The top is found by its upward world normal and not by a fixed index, so the fixture
        // does not depend on the order of the box's faces.
        for (std::int32_t i = 0; i < box->PolygonCount(); ++i)
            if (box->GetFace(i)->WorldNormal()[2] > 0)
                surface_ = static_cast<K_EditableSurface*>(box->GetSurface(i));
        ASSERT_NE(surface_, nullptr);
        a_ = Square(0, 10, RgbColor{10, 20, 30});
        b_ = Square(20, 30, RgbColor{40, 50, 60});
        // The two sides and the two features all have different colours, so a colour that a test
        // picks tells exactly where it came from.
        surface_->SetColour(RgbColor{1, 1, 1}, kOpaque, kSideInner);
        surface_->SetColour(RgbColor{2, 2, 2}, kOpaque, kSideOuter);
        view_.Init();
        view_.SetKind(kSurfaceOuterView);
        // The drawing is made for view_, so the view's kind is set before this. The test functions
        // take pixels of this view, and TearDown detaches the drawing again.
        ASSERT_EQ(surface_->AttachDrawing(&view_), 0);
        selection_ = NewArray(0, kPointerSize, 4);
        dragged_ = NewArray(0, kPointerSize, 4);
    }
    // The drawing is detached while the surface still exists, because the surface goes with the
    // document in DocumentTest::TearDown.
    void TearDown() override {
        surface_->DetachDrawing();
        selection_->Destroy();
        dragged_->Destroy();
        DocumentTest::TearDown();
    }
    // The offset given to InitFromPoints is zero, so low and high are coordinates in the surface's
    // own plane. The feature is added to the outer side only, the one that view_ shows.
    K_EditableFeature* Square(double low, double high, RgbColor colour) {
        auto* feature = static_cast<K_EditableFeature*>(surface_->NewFeature());
        feature->Init();
        K_Array* outline = MakeOutline({{low, low}, {low, high}, {high, high}, {high, low}});
        feature->InitFromPoints(outline, 0, 0);
        outline->Destroy();
        feature->StoreColour(colour, kOpaque);
        EXPECT_EQ(surface_->AddFeature(feature, kSideOuter), 0);
        return feature;
    }
    // The plane's y grows upward and the pixel's downward, so the plane point (5, 5) is the pixel
    // (5, -5), and A covers pixels from (0, -10) to (10, 0).
    static IntPoint Pixel(std::int32_t x, std::int32_t y) { return IntPoint{x, -y}; }
    // The surface's selected state is fed from each press into the next, as selection_ is, so a
    // run of presses acts on one continuing state.
    SurfacePress Press(std::int32_t x, std::int32_t y, std::int32_t tool, std::int32_t modifiers) {
        const SurfacePress press = PressSurface(surface_, selection_, Pixel(x, y), FixedPoint2{},
                                                tool, modifiers, surfaceSelected_);
        surfaceSelected_ = press.surfaceSelected;
        return press;
    }
    std::vector<K_EditableFeature*> List(const K_Array* list) const {
        std::vector<K_EditableFeature*> features;
        for (std::int32_t i = 0; i < list->Count(); ++i)
            features.push_back(static_cast<K_EditableFeature*>(list->PointerAt(i)));
        return features;
    }

    ViewRecord view_;
    K_EditableSurface* surface_ = nullptr;
    K_EditableFeature* a_ = nullptr;
    K_EditableFeature* b_ = nullptr;
    K_Array* selection_ = nullptr;
    K_Array* dragged_ = nullptr;
    std::int32_t surfaceSelected_ = 0;
};

TEST_F(SurfaceOnView, PressesSelectFeaturesOrTheSurfaceAndChooseWhatDrags) {
    using List_ = std::vector<K_EditableFeature*>;
    K_EditableFeature* const a = a_;
    K_EditableFeature* const b = b_;
    // The rows form one sequence on a shared selection. Pressing A while {b, a} is selected counts
    // as no click, which is what lets the pair be dragged together. The face is probed only when
    // no feature is hit and Shift is up, and a probe that misses leaves the surface unselected, as
    // the last row shows.
    const struct {
        const char* what;
        std::int32_t x, y, modifiers;
        K_EditableFeature* hit;
        bool toggledOut, clicked, faceProbed;
        std::int32_t surfaceSelected;
        List_ selection, dragged;
    } steps[] = {
        {"the bare face selects the surface", 60, 60, 0, nullptr, false, true, true, 1, {}, {}},
        {"a feature takes the selection over", 5, 5, 0, a, false, true, false, 0, {a}, {a}},
        {"shift adds another at the front",
         25,
         25,
         kModifierShift,
         b,
         false,
         true,
         false,
         0,
         {b, a},
         {b, a}},
        {"a selected one pressed again drags all",
         5,
         5,
         0,
         a,
         false,
         false,
         false,
         0,
         {b, a},
         {b, a}},
        {"shift takes a selected one out", 5, 5, kModifierShift, a, true, true, false, 0, {b}, {}},
        {"shift on nothing keeps the selection",
         -15,
         -15,
         kModifierShift,
         nullptr,
         false,
         true,
         false,
         0,
         {b},
         {}},
        {"a press off the face clears all", -15, -15, 0, nullptr, false, true, true, 0, {}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const SurfacePress press = Press(step.x, step.y, kToolSelect, step.modifiers);
        EXPECT_EQ(press.hit, step.hit);
        EXPECT_EQ(press.toggledOut, step.toggledOut);
        EXPECT_EQ(press.clicked, step.clicked);
        EXPECT_EQ(press.faceProbed, step.faceProbed);
        EXPECT_EQ(press.surfaceSelected, step.surfaceSelected);
        EXPECT_EQ(List(selection_), step.selection);
        // The list is emptied so that it holds the drag of this step alone.
        dragged_->SetCount(0);
        // The result is nonzero exactly when something is to be dragged. Taking A out with Shift
        // drags nothing, although B is still selected.
        EXPECT_EQ(CollectPressDrag(press, kToolSelect, selection_, dragged_) != 0,
                  !step.dragged.empty());
        EXPECT_EQ(List(dragged_), step.dragged);
    }
}

TEST_F(SurfaceOnView, APressTakesAColourOrOpensTheTumbleEditorByWhatItHit) {
    RgbColor colour;
    SurfacePress press = Press(60, 60, kToolPickColour, 0);
    // The side comes from the view kind and modifiers passed here and not from the press, so one
    // press on the bare face can be asked about both sides: the outer view gives the outer colour,
    // and Ctrl or the inner view gives the inner one.
    ASSERT_TRUE(PressPickedColour(press, surface_, kSurfaceOuterView, 0, &colour));
    EXPECT_EQ(colour, (RgbColor{2, 2, 2}));
    ASSERT_TRUE(PressPickedColour(press, surface_, kSurfaceOuterView, kModifierCtrl, &colour));
    EXPECT_EQ(colour, (RgbColor{1, 1, 1}));
    ASSERT_TRUE(PressPickedColour(press, surface_, kSurfaceInnerView, 0, &colour));
    EXPECT_EQ(colour, (RgbColor{1, 1, 1}));
    EXPECT_TRUE(PressOpensTumbleEditor(press, kToolLight));
    EXPECT_TRUE(PressOpensTumbleEditor(press, kToolLightingModel));
    EXPECT_FALSE(PressOpensTumbleEditor(press, kToolSelect));

    // A hit on B gives B's own colour, and the light tool no longer opens the tumble editor, which
    // takes a press that selected the surface.
    press = Press(25, 25, kToolPickColour, 0);
    ASSERT_TRUE(PressPickedColour(press, surface_, kSurfaceOuterView, 0, &colour));
    EXPECT_EQ(colour, (RgbColor{40, 50, 60}));
    EXPECT_FALSE(PressOpensTumbleEditor(press, kToolLight));

    press = Press(25, 25, kToolPickColour, kModifierShift);  // takes B out
    EXPECT_TRUE(press.toggledOut);
    EXPECT_FALSE(PressPickedColour(press, surface_, kSurfaceOuterView, 0, &colour));
    press = Press(-15, -15, kToolPickColour, 0);  // off the face: nothing selected
    EXPECT_FALSE(PressPickedColour(press, surface_, kSurfaceOuterView, 0, &colour));
    EXPECT_FALSE(PressOpensTumbleEditor(press, kToolLight));
}

TEST_F(SurfaceOnView, SelectAllAndRectanglesLeaveTheSurfaceSelectedOnlyWithoutFeatures) {
    // The last argument chooses between selecting all and clearing. The result is the surface's
    // new selected state: 0 here because there are features to take, and 0 again for the clearing
    // call below.
    EXPECT_EQ(SelectAllOnSurface(surface_, selection_, 1), 0);
    EXPECT_EQ(selection_->Count(), 2);
    EXPECT_EQ(SelectAllOnSurface(surface_, selection_, 0), 0);
    EXPECT_EQ(selection_->Count(), 0);
    EXPECT_EQ(a_->GetHitPart(), 0);

    // These are pixels, so A spans x from 0 to 10 and y from -10 to 0, and the rectangle leaves a
    // margin of 2 around it. B begins at x = 20 and stays outside.
    const IntRect aroundA{-2, -12, 12, 2};
    EXPECT_EQ(SelectInRectOnSurface(surface_, selection_, aroundA, kToolSelect, 0), 0);
    EXPECT_EQ(List(selection_), std::vector<K_EditableFeature*>{a_});
    // With the hide tool the same rectangle answers 1 while A is still in the list, so the result
    // does not mean an empty selection for every tool.
    EXPECT_EQ(SelectInRectOnSurface(surface_, selection_, aroundA, kToolHide, 0), 1);
    EXPECT_EQ(List(selection_), std::vector<K_EditableFeature*>{a_});
    // This covers plane points from 55 to 65 both ways, which is on the face but clear of A and B,
    // so the selection empties and the surface takes its place.
    const IntRect bare{55, -65, 65, -55};
    EXPECT_EQ(SelectInRectOnSurface(surface_, selection_, bare, kToolSelect, 0), 1);
    EXPECT_EQ(selection_->Count(), 0);
    EXPECT_TRUE(RectangleCompletesDrag(kToolHide));
    EXPECT_TRUE(RectangleCompletesDrag(kToolLock));
    EXPECT_FALSE(RectangleCompletesDrag(kToolSelect));

    // Each feature is taken off the surface before it is disposed of, so the surface keeps no
    // pointer to it. The selection is already empty at this point.
    for (K_EditableFeature* feature : {a_, b_}) {
        surface_->RemoveFeature(feature, kSideOuter);
        feature->Dispose();
    }
    // With no features left, selecting all selects the surface itself.
    EXPECT_EQ(SelectAllOnSurface(surface_, selection_, 1), 1);
}

TEST_F(SurfaceOnView, AProbeUnderADragFindsAFeatureOrTheFaceWithoutMarkingAHit) {
    SurfaceHover hover = ProbeSurfaceAt(surface_, Pixel(5, 5));
    EXPECT_EQ(hover.feature, a_);
    EXPECT_EQ(hover.onSurface, 0);
    // The hit part is still 0, so a probe during another pane's drag leaves no trace that later
    // code could take for a press.
    EXPECT_EQ(a_->GetHitPart(), 0);
    hover = ProbeSurfaceAt(surface_, Pixel(60, 60));
    EXPECT_EQ(hover.feature, nullptr);
    EXPECT_EQ(hover.onSurface, 1);
    hover = ProbeSurfaceAt(surface_, Pixel(-15, -15));
    EXPECT_EQ(hover.feature, nullptr);
    EXPECT_EQ(hover.onSurface, 0);
}

TEST_F(SurfaceOnView, ATextureDropGoesToTheClickedFeatureOrTheWholeSelectionItWasIn) {
    using Features = std::vector<K_EditableFeature*>;
    // The before list is the selection ahead of the drop and must be back afterwards. The
    // appliedTo list is what the callback has to find in its place: dropping on B with only A
    // selected puts B there alone, while dropping on B with both selected keeps both.
    const struct {
        const char* what;
        Features before;
        std::int32_t x, y;
        bool applied;
        Features appliedTo;
        std::int32_t surfaceWhenApplied;
    } drops[] = {
        {"an unselected feature alone", {a_}, 25, 25, true, {b_}, 0},
        {"a selected feature with the others", {a_, b_}, 25, 25, true, {a_, b_}, 0},
        {"the bare face to the surface", {}, 60, 60, true, {}, 1},
        {"off the face to nothing", {a_}, -15, -15, false, {}, 0},
    };
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.what);
        selection_->SetCount(0);
        for (K_EditableFeature* feature : drop.before)
            selection_->AppendPointer(feature);
        std::int32_t surfaceSelected = 0;
        bool applied = false;
        // The true result does not mean that the texture was applied, since the drop off the face
        // returns it too. Only the callback tells, which is why it sets a flag of its own.
        ASSERT_TRUE(DropTextureOnSurface(surface_, selection_, Pixel(drop.x, drop.y),
                                         &surfaceSelected, [&] {
                                             applied = true;
                                             EXPECT_EQ(List(selection_), drop.appliedTo);
                                             EXPECT_EQ(surfaceSelected, drop.surfaceWhenApplied);
                                         }));
        EXPECT_EQ(applied, drop.applied);
        // The list and the surface flag are borrowed for the length of the callback, and both are
        // back to their old values by now.
        EXPECT_EQ(List(selection_), drop.before);
        EXPECT_EQ(surfaceSelected, 0);
    }
}

TEST_F(SurfaceOnView, AnchorsGoToEverySelectedFeatureButTheTransparentOnes) {
    // A null list is refused even though the surface is given as selected.
    EXPECT_EQ(CanEditSelectionAnchor(nullptr, 1), 0);
    EXPECT_EQ(CanEditSelectionAnchor(selection_, 1), 1);
    EXPECT_EQ(CanEditSelectionAnchor(selection_, 0), 0);
    selection_->AppendPointer(a_);
    EXPECT_EQ(CanEditSelectionAnchor(selection_, 0), 1);
    selection_->AppendPointer(b_);
    // Editing an anchor needs one target, the surface or a single feature, so two selected
    // features are refused.
    EXPECT_EQ(CanEditSelectionAnchor(selection_, 0), 0);

    // This opacity shares no bit with kOpaque (0xF000 & 0x0FFF is 0), which makes B a transparent
    // feature that the anchor passes over.
    b_->StoreColour(RgbColor{}, 0x0FFF);
    const std::vector<char> door{'d', 'o', 'o', 'r', '\0'};
    EXPECT_EQ(AnchorTextOf(a_), std::vector<char>{'\0'});
    // The result says whether any anchor changed: true here because A takes the text, and false
    // for the same text a second time, below.
    EXPECT_TRUE(SetSelectedFeatureAnchors(selection_, door));
    EXPECT_EQ(AnchorTextOf(a_), door);
    EXPECT_EQ(AnchorTextOf(b_), std::vector<char>{'\0'});
    EXPECT_FALSE(SetSelectedFeatureAnchors(selection_, door));
}

TEST_F(SurfaceOnView, TheStripsDescribeTheFeatureOrTheSurfaceUnderThePoint) {
    a_->SetAnchor("http://a/");
    K_AttachmentList* list = NewAttachmentList("labels");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Add(0x21747874, "Door", 4, "x", 1), 1);  // '!txt'
    // The list is handed over to the surface here, and the test does not free it.
    surface_->TakeAttachments(list);
    surface_->SetAnchor("http://s/");
    const auto text = [](const std::vector<char>& chars) { return std::string(chars.data()); };
    const auto label = [&](const void* item) {
        char buffer[64];
        LabelStripText(surface_, item, buffer, sizeof buffer);
        return std::string(buffer);
    };

    // The value -1 is neither of the kinds expected, so a call that did not write the kind would
    // show.
    std::int32_t kind = -1;
    const void* item = SurfaceItemAt(surface_, Pixel(5, 5), &kind);
    EXPECT_EQ(item, a_);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(text(AnchorStripText(surface_, item)), "http://a/");
    // A feature gets no label text, even though the surface it lies on has one.
    EXPECT_EQ(label(item), "");
    item = SurfaceItemAt(surface_, Pixel(25, 25), &kind);
    EXPECT_EQ(item, b_);
    // B has no anchor of its own, and the surface's is not shown in its stead.
    EXPECT_EQ(text(AnchorStripText(surface_, item)), "");

    item = SurfaceItemAt(surface_, Pixel(60, 60), &kind);
    EXPECT_EQ(item, surface_);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(text(AnchorStripText(surface_, item)), "http://s/");
    EXPECT_EQ(label(item), std::string(kLabelStripLead) + "Door");

    // The kind is set back because the call before left 1 in it, which is also what is expected
    // next. A miss gives the same kind as the surface, so the null item is what tells them apart.
    kind = -1;
    item = SurfaceItemAt(surface_, Pixel(-15, -15), &kind);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(text(AnchorStripText(surface_, item)), "");
    EXPECT_EQ(label(item), "");
}

TEST_F(SurfaceOnView, TheDialogsTargetTheSelectedSurfaceOrOneFeatureAndReturnItsAlignment) {
    // The surface and A start with different alignments, so each target below can be seen to read
    // from its own object.
    surface_->SetQuakeAlignment(QuakeAlignment{1, 2, 3, 1.0, 1.0});
    a_->SetQuakeAlignment(QuakeAlignment{4, 5, 6, 1.0, 1.0});
    // With neither a feature nor the surface selected there is nothing to edit, and the result is
    // null.
    EXPECT_EQ(NewSelectionEditTarget(surface_, selection_, 0, true), nullptr);

    K_EditTarget* target = NewSelectionEditTarget(surface_, selection_, 1, true);
    auto* onSurface = dynamic_cast<K_SurfaceEditTarget*>(target);
    ASSERT_NE(onSurface, nullptr);
    EXPECT_EQ(onSurface->Surface(), surface_);
    EXPECT_EQ(target->GetTextureAlignment(), (QuakeAlignment{1, 2, 3, 1.0, 1.0}));
    target->SetTextureAlignment(QuakeAlignment{7, 8, 9, 2.0, 2.0});
    // Once the target's alignment is set and returned, the surface carries the new values. The
    // target itself is still the caller's to free.
    ReturnTargetAlignment(target);
    EXPECT_EQ(surface_->GetQuakeAlignment(), (QuakeAlignment{7, 8, 9, 2.0, 2.0}));
    target->Free();

    selection_->AppendPointer(a_);
    target = NewSelectionEditTarget(surface_, selection_, 0, false);
    auto* onFeature = dynamic_cast<K_FeatureEditTarget*>(target);
    ASSERT_NE(onFeature, nullptr);
    EXPECT_EQ(onFeature->Feature(), a_);
    target->Free();
    target = NewSelectionEditTarget(surface_, selection_, 0, true);
    EXPECT_EQ(target->GetTextureAlignment(), (QuakeAlignment{4, 5, 6, 1.0, 1.0}));
    target->SetTextureAlignment(QuakeAlignment{});
    ReturnTargetAlignment(target);
    EXPECT_EQ(a_->GetQuakeAlignment(), QuakeAlignment{});
    // The surface keeps what it got from the first target, so returning the feature's alignment
    // touched the feature alone.
    EXPECT_EQ(surface_->GetQuakeAlignment(), (QuakeAlignment{7, 8, 9, 2.0, 2.0}));
    target->Free();

    // A second selected feature makes the target ambiguous, and the result is null again.
    selection_->AppendPointer(b_);
    EXPECT_EQ(NewSelectionEditTarget(surface_, selection_, 0, true), nullptr);
}

}  // namespace
