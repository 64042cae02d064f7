// The surface editor of a real document frame under Wine, opened with ShowEditor on the top cap
// of a box with two features: its sides and edit modes, drags with real mouse messages and the
// undo step each makes, the commands with the internal clipboard, hits, drops and the palettes;
// and the layers palette's commands given while it is in front of a design window.
#include "surface_editor_fixture.h"

#include "app/document_editor.h"
#include "button_pictures.h"
#include "design/ruler_pane.h"
#include "model/layer.h"
#include "model/object_undo_records.h"
#include "ui/palette_pane.h"

namespace {

// ---- sides ----------------------------------------------------------------------------------

TEST_F(SurfaceEditorDisplay, OpensOnTheAskedSideWithEditModeBoth) {
    // Open's result is asserted, not just expected, because view_ and editor_ are used straight
    // after it and the test has to stop when the window did not open.
    ASSERT_NE(Open(kSurfaceOuterView), nullptr);
    EXPECT_EQ(Title(), "Surface:Outside");
    EXPECT_EQ(view_->ViewKind(), kSurfaceOuterView);
    EXPECT_EQ(editor_->EditMode(), kSideBoth);
    EXPECT_EQ(editor_->Surface(), surface_);
}

TEST_F(SurfaceEditorDisplay, OpensOnTheInnerSideWhenAskedForIt) {
    ASSERT_NE(Open(kSurfaceInnerView), nullptr);
    EXPECT_EQ(Title(), "Surface:Inside");
    EXPECT_EQ(view_->ViewKind(), kSurfaceInnerView);
    EXPECT_EQ(editor_->EditMode(), kSideBoth);
}

TEST_F(SurfaceEditorDisplay, SideCommandsSetTheEditModeAndKeepBothSidesFeaturesSelected) {
    // Added before the editor opens and kept on the inner side alone, so that the later change of
    // sides has a feature to drop next to one that is on both sides.
    K_EditableFeature* inner = AddFeature(0, 60, 10, kSideInner);
    ASSERT_NE(Open(), nullptr);
    struct Step {
        std::uint32_t code;
        std::int32_t mode;
        std::int32_t kind;
        const char* title;
    };
    // The rows run one after the other on the same window: 'VINS' takes the view to kind 7, 'BOTH'
    // brings it back to 8, and 'VOUT' then changes only the mode, from 1 to 2, with the view still
    // at 8.
    const Step steps[] = {{C("VINS"), 0, 7, "Surface:Inside"},
                          {C("BOTH"), 1, 8, "Surface:Outside"},
                          {C("VOUT"), 2, 8, "Surface:Outside"}};
    for (const Step& step : steps) {
        // Selected afresh before each command, so a feature lost in one step cannot hide a loss in
        // the next.
        Select({a_, b_});
        EXPECT_EQ(Command(step.code), 1);
        EXPECT_EQ(editor_->EditMode(), step.mode);
        EXPECT_EQ(view_->ViewKind(), step.kind);
        EXPECT_EQ(Title(), step.title);
        EXPECT_EQ(Selected().size(), 2u);
    }
    // 'VOPP' keeps the mode, switches the side and back to the same placement point.
    view_->SetPlacementPoint(FixedPoint2{Units(12), Units(7)});
    Command(C("VINS"));
    Select({a_, inner});
    // Set again after the switch to the inner side, so 'VOPP' starts from x = 12 whatever 'VINS'
    // did to the point.
    view_->SetPlacementPoint(FixedPoint2{Units(12), Units(7)});
    Command(C("VOPP"));
    EXPECT_EQ(view_->ViewKind(), kSurfaceOuterView);
    // The mode is still 0 although the outer side is now shown: the side in view and the side
    // being edited are separate states, and this command changes the first alone.
    EXPECT_EQ(editor_->EditMode(), 0);
    // The inner view is the mirror image in x, so 12 becomes -12 for the same spot on the surface;
    // the second 'VOPP' turns it back to 12 with y still 7.
    EXPECT_EQ(view_->PlacementPoint().x, Units(-12));
    // The inner feature left the selection; the both-sides one stayed.
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
    Command(C("VOPP"));
    EXPECT_EQ(view_->ViewKind(), kSurfaceInnerView);
    EXPECT_EQ(view_->PlacementPoint().x, Units(12));
    EXPECT_EQ(view_->PlacementPoint().y, Units(7));
    // Going back to the side where the inner feature is visible does not select it again; the
    // narrowing of the selection is not reversed.
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
}

TEST_F(SurfaceEditorDisplay, TheInnerSidesContentBoundsMirrorTheOuterOnes) {
    ASSERT_NE(Open(), nullptr);
    IntRect outer;
    view_->GetContentBounds(&outer);
    Command(C("VINS"));
    IntRect inner;
    view_->GetContentBounds(&inner);
    // Mirroring negates x and so swaps the two edges: an outer range of -10 to 30 would become -30
    // to 10. Top and bottom are untouched.
    EXPECT_EQ(inner.left, -outer.right);
    EXPECT_EQ(inner.right, -outer.left);
    EXPECT_EQ(inner.top, outer.top);
    EXPECT_EQ(inner.bottom, outer.bottom);
    // Guards the checks above: with a centred surface, left would equal -right and unmirrored
    // bounds would pass as well.
    EXPECT_NE(outer.left, -outer.right);  // the surface is not centred on the plane's origin
}

// ---- the clipboard ------------------------------------------------------------------------------

TEST_F(SurfaceEditorDisplay, APasteComesBackInCopiedOrderAndUndoTakesItAndGivesItAgain) {
    ASSERT_NE(Open(), nullptr);
    Select({a_, b_});
    // Edit answers 0 when the command was carried out; the tests below also meet a negative answer
    // for a refusal and 1 for a paste that took nothing.
    ASSERT_EQ(Edit(C("COPY")), 0);
    EXPECT_EQ(editor_->CanPaste(gClipboardStream), 1);
    const std::int32_t before = surface_->FeatureList(kSideBoth)->Count();
    ASSERT_EQ(Edit(C("PAST")), 0);
    // A paste leaves the new features selected, which is how the test gets hold of them.
    const std::vector<K_EditableFeature*> pasted = Selected();
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_NE(pasted[0], a_);
    EXPECT_EQ(surface_->FeatureList(kSideBoth)->Count(), before + 2);
    // Copied order: the selection was B, A (Shift inserts at the front).
    EXPECT_EQ(OutlinePoint(pasted[0], 0), OutlinePoint(b_, 0));
    // Placing and inserting the copies belong to one undo step, so the single 'UNDO' below removes
    // both features.
    ASSERT_EQ(ActionsOf(GetUndoStep()), (std::vector<std::int16_t>{ActMove, ActInsert}));

    ASSERT_EQ(Edit(C("UNDO")), 0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(surface_->FeatureList(kSideBoth)->Count(), before);
    // 'UNDO' toggles: given a second time it applies the step again instead of going further back.
    ASSERT_EQ(Edit(C("UNDO")), 0);
    EXPECT_EQ(surface_->FeatureList(kSideBoth)->Count(), before + 2);
    std::vector<K_EditableFeature*> back = Selected();
    // Sorted because the order of the selection after the redo is not part of the promise. The
    // pointers are compared, so the step has to bring back the same objects and not fresh copies.
    std::sort(back.begin(), back.end());
    std::vector<K_EditableFeature*> expected = pasted;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
}

TEST_F(SurfaceEditorDisplay, ASecondDuplicateCarriesTheFirstCopysWholeChangeOnward) {
    ASSERT_NE(Open(), nullptr);
    Fixed stepH = 0;
    Fixed stepV = 0;
    // The first duplicate is set off by the editor's own grid step, so the expected distance is
    // asked for rather than written as a number.
    editor_->GridSteps(&stepH, &stepV);
    Select({a_});
    ASSERT_EQ(Edit(C("DUPL")), 0);
    ASSERT_EQ(Selected().size(), 1u);
    K_EditableFeature* copy = Selected()[0];
    ASSERT_NE(copy, a_);
    const FixedVector3 source = PositionOf(a_);
    EXPECT_EQ(PositionOf(copy).x, source.x + stepH);
    EXPECT_EQ(PositionOf(copy).y, source.y + stepV);

    // The copy is moved, turned by 30 degrees and grown by half, still selected: the next copy
    // stands to it as it stands to its source.
    copy->Translate(Units(30), Units(-10));
    // Read after the move and before the turn and the growth. Both of those are made about this
    // very point, so it stays the copy's position and can serve in the sums below.
    const FixedVector3 at = PositionOf(copy);
    const double turn = 30.0 * 3.14159265358979323846 / 180.0;
    copy->RotateAbout(DoubleToFixed(turn), at.x, at.y);
    copy->ScaleAbout(DoubleToFixed(1.5), DoubleToFixed(1.5), at.x, at.y);
    ASSERT_EQ(Edit(C("DUPL")), 0);
    ASSERT_EQ(Selected().size(), 1u);
    K_EditableFeature* next = Selected()[0];
    ASSERT_NE(next, copy);
    // The second duplicate is one insertion; its turn, scale and place come with the new feature
    // and add no records of their own.
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActInsert});
    EXPECT_EQ(surface_->FeatureListOf(next), surface_->FeatureListOf(a_));
    // The way from source to copy is itself carried through the copy's change: scaled by 1.5, then
    // turned by 30 degrees. An offset of (10, 0) would become (15, 0) and then about (12.99, 7.5),
    // added to the copy's position.
    const double dx = FixedToDouble(at.x - source.x) * 1.5;
    const double dy = FixedToDouble(at.y - source.y) * 1.5;
    const FixedVector3 landed = PositionOf(next);
    // Fixed-point sines and products round, so the results are compared within a hundredth and not
    // exactly.
    const double tolerance = 0.01;
    EXPECT_NEAR(FixedToDouble(landed.x),
                FixedToDouble(at.x) + dx * std::cos(turn) - dy * std::sin(turn), tolerance);
    EXPECT_NEAR(FixedToDouble(landed.y),
                FixedToDouble(at.y) + dx * std::sin(turn) + dy * std::cos(turn), tolerance);
    // The turn adds up, 30 + 30 = 60 degrees, while the scale multiplies, 1.5 * 1.5 = 2.25.
    EXPECT_NEAR(FixedToDouble(next->Placement()->GetRotation2D()), 2 * turn, tolerance);
    EXPECT_NEAR(FixedToDouble(next->Placement()->GetScale2D().x), 2.25, tolerance);
    EXPECT_NEAR(FixedToDouble(next->Placement()->GetScale2D().y), 2.25, tolerance);

    // Another selection starts again at one grid step.
    Select({b_});
    // The change remembered from the earlier copy must not leak into this one: b_ was not the last
    // duplicate made, so its copy gets the plain grid offset with no turn or growth added to the
    // distance.
    ASSERT_EQ(Edit(C("DUPL")), 0);
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(PositionOf(Selected()[0]).x, PositionOf(b_).x + stepH);
    EXPECT_EQ(PositionOf(Selected()[0]).y, PositionOf(b_).y + stepV);
}

TEST_F(SurfaceEditorDisplay, ClearAndCutWithNothingSelectedRefuseAndLeaveTheClipboard) {
    ASSERT_NE(Open(), nullptr);
    Select({a_});
    ASSERT_EQ(Edit(C("COPY")), 0);
    // A snapshot of the bytes, so that a refused command which had already emptied or rewritten
    // the stream would show up as a difference.
    const Bytes copied = ClipboardBytes();
    Select({});
    EXPECT_LT(Edit(C("CLER")), 0);
    EXPECT_LT(Edit(C("CUTT")), 0);
    EXPECT_EQ(ClipboardBytes(), copied);
    // A cut of a selection copies and removes it as one step.
    Select({b_});
    EXPECT_EQ(Edit(C("CUTT")), 0);
    // FeatureListOf answers a negative number for a feature that is in none of the surface's
    // lists, and otherwise the side it belongs to.
    EXPECT_LT(surface_->FeatureListOf(b_), 0);
    EXPECT_NE(ClipboardBytes(), copied);
    Edit(C("UNDO"));
    EXPECT_EQ(surface_->FeatureListOf(b_), kSideBoth);
}

TEST_F(SurfaceEditorDisplay, APasteIntoTheHiddenSideTakesNothingAndKeepsTheSelection) {
    ASSERT_NE(Open(), nullptr);
    Select({a_});
    ASSERT_EQ(Edit(C("COPY")), 0);
    // Set directly on the editor and not through 'VINS', so the outer side stays in view while the
    // edits go to the inner one.
    editor_->SetEditMode(kSideInner);
    Select({b_});
    // The answer 1 differs both from success (0) and from a refusal (negative): the paste ran
    // without taking over the selection, and b_ stays selected.
    EXPECT_EQ(Edit(C("PAST")), 1);
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{b_});
    // Objects on the clipboard are no features.
    gClipboardStream->SetLength(0);
    gClipboardStream->SetPosition(0);
    gClipboardStream->SetDirection(kStreamWriting);
    // The emptied stream gets only the tag for objects, as a big-endian 32-bit value. The
    // direction has to be set to writing first, because ReadWriteValue moves data whichever way
    // the stream is set.
    std::uint32_t marker = kClipboardObjectsTag;
    gClipboardStream->ReadWriteValue(&marker, kValueBig32);
    EXPECT_EQ(editor_->CanPaste(gClipboardStream), 0);
}

// ---- commands ---------------------------------------------------------------------------------

TEST_F(SurfaceEditorDisplay, StackingCommandsClampAtTheEnds) {
    ASSERT_NE(Open(), nullptr);
    const K_Array* list = surface_->FeatureList(kSideBoth);
    Select({b_});
    Command(C("PFRT"));
    // The end of the list is the front of the stack and index 0 its back.
    EXPECT_EQ(surface_->IndexOfFeature(b_), list->Count() - 1);
    Command(C("PBAK"));
    EXPECT_EQ(surface_->IndexOfFeature(b_), 0);
    // Sending the rearmost feature back again must neither wrap it round to the front nor disturb
    // a_ at index 1.
    Command(C("PBAK"));
    EXPECT_EQ(surface_->IndexOfFeature(b_), 0);
    EXPECT_EQ(surface_->IndexOfFeature(a_), 1);
    // Raises by a single place, from 0 to 1, which with two features is also the front.
    Command(C("PPOP"));
    EXPECT_EQ(surface_->IndexOfFeature(b_), 1);
}

TEST_F(SurfaceEditorDisplay, SmoothShadingAFeatureAlertsAndMakesNoStep) {
    ASSERT_NE(Open(), nullptr);
    // Clears earlier steps, so that a surface step found afterwards could only come from the
    // command under test.
    ResetUndoStack();
    Select({a_});
    std::string text;
    // Set up before the command is given, since the alert waits for its button inside that call.
    // The text is read before OK closes the dialog.
    WhenShown alert(ShownDialog, [&](HWND dialog) {
        text = DialogLabelText(dialog);
        PressDialogButton(dialog, "OK");
    });
    Command(C("GOUR"));
    EXPECT_TRUE(alert.Acted());
    EXPECT_EQ(text, kNoSmoothFeatures);
    const K_UndoStep* step = GetUndoStep();
    // No step, or a step of another kind, are both fine; what must not be there is one for
    // surfaces.
    EXPECT_TRUE(!step || step->GetKind() != kUndoKindSurfaces);
}

TEST_F(SurfaceEditorDisplay, SidesGiveAnOvalNewCornersAndLeaveARectangle) {
    K_EditableFeature* oval = AddFeature(0, 60, 10, kSideBoth);
    oval->SetKind(kFeatureRegularPolygon);
    ASSERT_NE(Open(), nullptr);
    Select({a_, oval});
    // Goes to a mixed selection: the regular polygon gets six corners, while the rectangle keeps
    // its four and does not make the command fail.
    view_->SetSidesOrLevels(6, 1);
    EXPECT_EQ(oval->Outline()->Count(), 6);
    EXPECT_EQ(a_->Outline()->Count(), 4);
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActSides});
    // The flag is on as soon as the selection holds an oval, even with a rectangle beside it.
    EXPECT_EQ(editor_->SelectionFlags() & kMenuFlagOval, kMenuFlagOval);
}

// ---- drags ------------------------------------------------------------------------------------

TEST_F(SurfaceEditorDisplay, TheRectangleToolMakesOneStepAndSelectsTheNewFeature) {
    ASSERT_NE(Open(), nullptr);
    Tool(kToolRectangle);
    // The count does double duty: a new feature is appended, so the old count is also its index.
    // With two features already there, the new one is found at index 2.
    const std::int32_t before = surface_->FeatureList(kSideBoth)->Count();
    Drag(PixelOf(-20, 60), PixelOf(20, 40));
    ASSERT_EQ(surface_->FeatureList(kSideBoth)->Count(), before + 1);
    auto* made =
        static_cast<K_EditableFeature*>(surface_->FeatureList(kSideBoth)->PointerAt(before));
    EXPECT_EQ(made->GetKind(), kFeatureRectangle);
    // Geometry and appearance are recorded together in one step, so that one 'UNDO' takes the
    // whole new feature away again.
    EXPECT_EQ(ActionsOf(GetUndoStep()),
              (std::vector<std::int16_t>{ActInsert, ActMove, ActSetRotation, ActColour, ActTexture,
                                         ActOpacity}));
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{made});
    Edit(C("UNDO"));
    EXPECT_LT(surface_->FeatureListOf(made), 0);

    // On the hidden side it is added and not selected.
    editor_->SetEditMode(kSideInner);
    Drag(PixelOf(-20, -40), PixelOf(20, -60));
    // The inner list held nothing before, so a count of 1 proves that the edit mode, and not the
    // side in view, decides where the drag puts the feature.
    ASSERT_EQ(surface_->FeatureList(kSideInner)->Count(), 1);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SurfaceEditorDisplay, ASelectClickThatNeverMovedRecordsNothing) {
    ASSERT_NE(Open(), nullptr);
    Tool(kToolSelect);
    // Reset just before the click, so that any surface step found later must come from it.
    ResetUndoStack();
    Click(CentreOf(a_));
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
    const K_UndoStep* step = GetUndoStep();
    EXPECT_TRUE(!step || step->GetKind() != kUndoKindSurfaces);
}

TEST_F(SurfaceEditorDisplay, ACtrlDragOfARectanglesVertexFreesItAndUndoRestoresBoth) {
    ASSERT_NE(Open(), nullptr);
    Tool(kToolSelect);
    // The feature is selected first, so that the drag starts on a corner of a selected outline.
    Click(CentreOf(a_));
    // Kept before the drag, to be compared with the point after the undo.
    const FixedPoint2 vertex = OutlinePoint(a_, 0);
    const IntPoint corner = VertexOf(a_, 0);
    Drag(corner, IntPoint{corner.h + 10, corner.v - 6}, MK_CONTROL);
    // A rectangle cannot hold a single displaced corner, so its kind is changed before the point
    // is moved. Both records are in one step, and one 'UNDO' brings back the kind and the corner.
    EXPECT_EQ(ActionsOf(GetUndoStep()), (std::vector<std::int16_t>{ActOutlineKind, ActMovePoint}));
    EXPECT_EQ(a_->GetKind(), kFeatureFreePolygon);
    Edit(C("UNDO"));
    EXPECT_EQ(a_->GetKind(), kFeatureRectangle);
    EXPECT_EQ(OutlinePoint(a_, 0), vertex);
}

TEST_F(SurfaceEditorDisplay, OnTheInnerSideADragToTheRightMovesLeftInThePlane) {
    ASSERT_NE(Open(kSurfaceInnerView), nullptr);
    // No snapping: the move is the pointer's own.
    for (K_RulerPane* ruler : {editor_->HorizontalRuler(), editor_->VerticalRuler()})
        ruler->SetFlags(0, kRulerSnapFlag);
    Tool(kToolSelect);
    Click(CentreOf(a_));
    const FixedVector3 before = PositionOf(a_);
    const IntPoint from = CentreOf(a_);
    // The expected distance is measured with the view's own conversion of the two pointer
    // positions, so the test does not depend on the zoom.
    const FixedPoint2 w0 = view_->ScreenToWorld(from.h, from.v, kPanePoint);
    const FixedPoint2 w1 = view_->ScreenToWorld(from.h + 20, from.v, kPanePoint);
    Drag(from, IntPoint{from.h + 20, from.v});
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActMove});
    // ScreenToWorld gives the distance as seen on the screen, and the minus sign is the mirroring
    // of the inner side: if 20 pixels are 5 units, x falls by 5. The comparison is exact, which
    // holds only while nothing snaps.
    EXPECT_EQ(PositionOf(a_).x - before.x, -(w1.x - w0.x));
    EXPECT_EQ(PositionOf(a_).y, before.y);
}

TEST_F(SurfaceEditorDisplay, AScreenRotationOnTheInnerSideTurnsTheOtherWayInThePlane) {
    ASSERT_NE(Open(), nullptr);
    const auto rotate = [&] {
        // The feature is selected under the select tool and the rotate tool is taken afterwards,
        // so both runs start from the same state.
        Tool(kToolSelect);
        Select({a_});
        Tool(kToolRotate);
        const IntPoint c = CentreOf(a_);
        // The points lie near a circle of 40 pixels about the centre, at about 0, 30, 45 and 60
        // degrees. As v grows downwards, the pointer goes clockwise on the screen.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, c.h + 40, c.v);
        Send(WM_MOUSEMOVE, MK_LBUTTON, c.h + 35, c.v + 20);
        Send(WM_MOUSEMOVE, MK_LBUTTON, c.h + 28, c.v + 28);
        Send(WM_MOUSEMOVE, MK_LBUTTON, c.h + 20, c.v + 35);
        Send(WM_LBUTTONUP, 0, c.h + 20, c.v + 35);
        // Read before the undo, which sets the angle back to 0 so that the second run starts where
        // the first one did.
        const Fixed angle = a_->Placement()->GetRotation2D();
        EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActRotateAbout});
        Edit(C("UNDO"));
        EXPECT_EQ(a_->Placement()->GetRotation2D(), 0);
        return angle;
    };
    const Fixed outer = rotate();
    EXPECT_NE(outer, 0);
    Command(C("VINS"));
    const Fixed inner = rotate();
    // The same pointer path has to give the opposite angle in the plane. The allowance is in raw
    // Fixed units and covers rounding.
    EXPECT_NEAR(inner, -outer, 64);
}

TEST_F(SurfaceEditorDisplay, ResizeFactorsFollowTheDragAndShiftTakesTheLarger) {
    ASSERT_NE(Open(), nullptr);
    Tool(kToolSelect);
    Click(CentreOf(a_));
    Tool(kToolResize);
    const IntPoint c = CentreOf(a_);
    // Pressed right of the centre and dragged straight down: x unmoved.
    Drag(IntPoint{c.h + 10, c.v - 10}, IntPoint{c.h + 10, c.v - 20});
    const K_UndoStep* step = GetUndoStep();
    ASSERT_EQ(ActionsOf(step), std::vector<std::int16_t>{ActScaleAbout});
    // The pointer keeps its 10 pixels to the side of the centre, so x stays exactly one, while its
    // height over the centre grows from 10 to 20 pixels and makes y larger.
    EXPECT_EQ(a_->Placement()->GetScale2D().x, kFixedOne);
    EXPECT_GT(a_->Placement()->GetScale2D().y, kFixedOne);
    // Brings the scale back to one, so the Shift drag measures the same movement and does not add
    // to the first.
    Edit(C("UNDO"));
    Drag(IntPoint{c.h + 10, c.v - 10}, IntPoint{c.h + 10, c.v - 20}, MK_SHIFT);
    // With Shift both axes take the larger factor, here that of y, so x grows although the pointer
    // did not move sideways.
    EXPECT_NEAR(a_->Placement()->GetScale2D().x, a_->Placement()->GetScale2D().y, 16);
    EXPECT_GT(a_->Placement()->GetScale2D().x, kFixedOne);
}

TEST_F(SurfaceEditorDisplay, ACtrlArrowMovesOneGridStep) {
    ASSERT_NE(Open(), nullptr);
    Select({a_});
    Fixed stepH = 0;
    Fixed stepV = 0;
    editor_->GridSteps(&stepH, &stepV);
    const FixedVector3 before = PositionOf(a_);
    view_->Nudge(VK_RIGHT, kModifierCtrl);
    EXPECT_EQ(PositionOf(a_).x - before.x, stepH);
    // Without Ctrl the distance is not tied to the grid step, so only the direction is checked: up
    // makes y larger.
    view_->Nudge(VK_UP, 0);
    EXPECT_GT(PositionOf(a_).y, before.y);
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActMove});
}

// ---- hits and drops ---------------------------------------------------------------------------

TEST_F(SurfaceEditorDisplay, ShiftClicksToggleAndClicksOnBareSurfaceSelectIt) {
    ASSERT_NE(Open(), nullptr);
    Tool(kToolSelect);
    Click(CentreOf(a_));
    Click(CentreOf(b_), MK_SHIFT);
    // A feature added with Shift goes to the front of the selection, so b_ comes before a_
    // although it was clicked later.
    EXPECT_EQ(Selected(), (std::vector<K_EditableFeature*>{b_, a_}));
    Click(CentreOf(b_), MK_SHIFT);
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
    Click(PixelOf(0, 70));
    EXPECT_TRUE(Selected().empty());
    // The surface's own selection is kept apart from the feature list: a click beside the features
    // empties the list and marks the surface, and a click off the surface clears that mark too.
    EXPECT_EQ(view_->SurfaceSelected(), 1);
    Click(PixelOf(0, 160));
    EXPECT_EQ(view_->SurfaceSelected(), 0);
}

TEST_F(SurfaceEditorDisplay, TheLockToolWithCtrlReachesALockedFeature) {
    ASSERT_NE(Open(), nullptr);
    // The bit is set on the feature directly, so the test does not depend on a command that locks.
    a_->SetStateBits(kFeatureLocked);
    Tool(kToolLock);
    Click(CentreOf(a_));
    EXPECT_TRUE(Selected().empty());
    Click(CentreOf(a_), MK_CONTROL);
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
}

TEST_F(SurfaceEditorDisplay, TheLightToolsOnBareSurfaceOpenTheTumbleEditorOnItsObject) {
    for (const std::int32_t tool : {kToolLight, kToolLightingModel}) {
        SCOPED_TRACE(tool);
        if (tool != kToolLight) {
            // The first pass ends with the surface editor replaced by another window, so the
            // second needs a fresh document. The calls stay paired: the framework made the first
            // SetUp and makes the last TearDown.
            TearDown();
            SetUp();
        }
        ASSERT_NE(Open(), nullptr);
        Tool(tool);
        // On a feature: the feature is hit and selected, nothing opens.
        Click(CentreOf(a_));
        // Pending messages are handled before the check, so a window whose opening had only been
        // posted would be caught here.
        gui::PumpPending();
        EXPECT_EQ(document_->FindChildController(kTumbleEditorKind), nullptr);
        EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
        // On bare surface: the tumble editor on the box, in the surface editor's window.
        Click(PixelOf(0, 70));
        gui::PumpPending();
        auto* tumble =
            dynamic_cast<K_TumbleWindow*>(document_->FindChildController(kTumbleEditorKind));
        ASSERT_NE(tumble, nullptr);
        EXPECT_EQ(tumble->ShowsObject(box_), 1);
        EXPECT_EQ(document_->FindChildController(kSurfaceEditorKind), nullptr);
    }
}

TEST_F(SurfaceEditorDisplay, TheColourPickGivesTheBarTheColourOfAFeatureOrOfASide) {
    ASSERT_NE(Open(), nullptr);
    auto* bar = dynamic_cast<K_ColorBarPane*>(editor_->SharedPart(kColourBarKind));
    ASSERT_NE(bar, nullptr);
    // Three clearly different colours, so the bar's value tells which source was picked: the
    // feature, the side in view or, with Ctrl, the other side.
    const RgbColor feature{0x1200, 0x3400, 0x5600};
    const RgbColor outer{0xAA00, 0x2200, 0x1100};
    const RgbColor inner{0x0100, 0xBB00, 0x0200};
    a_->StoreColour(feature, 0xFFFF);
    surface_->SetColour(outer, 0xFFFF, kSideOuter);
    surface_->SetColour(inner, 0xFFFF, kSideInner);
    // Done after the colours are stored and before the first pick, so what the stack holds later
    // comes from picking alone.
    ResetUndoStack();
    Tool(kToolPickColour);
    Click(CentreOf(a_));
    EXPECT_EQ(bar->GetColor(), feature);
    Click(PixelOf(0, 70));
    EXPECT_EQ(bar->GetColor(), outer);
    Click(PixelOf(0, 70), MK_CONTROL);
    EXPECT_EQ(bar->GetColor(), inner);
    // Picking records nothing.
    const K_UndoStep* step = GetUndoStep();
    // An empty step is let through as well, since it records no change.
    EXPECT_TRUE(!step || step->Count() == 0 || step->GetKind() != kUndoKindSurfaces);
}

TEST_F(SurfaceEditorDisplay, TheScreenShowsTheSelectionsHandlesAndAnotherPortNone) {
    ASSERT_NE(Open(), nullptr);
    RECT client;
    GetClientRect(pane_, &client);
    const IntPoint corner = VertexOf(a_, 0);
    // The captured pixels are one flat row-by-row array and client.right is the row's width: in a
    // pane 200 wide, the pixel at v = 3, h = 5 has index 605.
    const auto at = static_cast<std::size_t>(corner.v * client.right + corner.h);
    // An off-screen picture (drawing reason 11) of the view, with and without the selection.
    const auto picture = [&] {
        K_Offscreen* port = NewOffscreen();
        EXPECT_EQ(port->Init(IntRect{0, 0, client.right, client.bottom}, -1, &kWhiteColor), 0);
        port->SetRefNum(-6);
        EXPECT_EQ(view_->DrawToPort(port), 0);
        // The pixel is taken before Dispose gives the port up.
        const RgbColor colour = port->GetPixel(corner.h, corner.v);
        port->Dispose();
        return colour;
    };
    Select({a_});
    // Lets the repaint after the change of selection reach the window before its pixels are
    // captured.
    gui::PumpPending();
    const std::vector<std::uint32_t> with = gui::ClientPixels(pane_);
    const RgbColor offscreenWith = picture();
    Select({});
    gui::PumpPending();
    const std::vector<std::uint32_t> without = gui::ClientPixels(pane_);
    // Stops the test before an index outside the capture is used, for instance when the corner
    // lies below the visible pane.
    ASSERT_LT(at, with.size());
    EXPECT_NE(with[at], without[at]);
    // The off-screen picture has the same colour at the corner with and without a selection, so
    // the handle seen in the window is not part of what is drawn to other ports.
    EXPECT_EQ(picture(), offscreenWith);
}

TEST_F(SurfaceEditorDisplay, ATextureDropTexturesWhatItFallsOnAndKeepsTheSelection) {
    ASSERT_NE(Open(), nullptr);
    K_EditableFeature* c = AddFeature(0, 60, 10, kSideBoth);
    DragSourcePane textures(2);
    Select({a_, b_, c});
    // Dropped on a member of the selection, the texture goes to the whole selection, hence three
    // records.
    view_->Drop(CentreOf(a_).h, CentreOf(a_).v, &textures, 0);
    EXPECT_EQ(GetUndoStep()->Count(), 3);
    EXPECT_EQ(Selected().size(), 3u);
    Select({a_});
    // Dropped on a feature outside the selection, it goes to that feature alone, and a_ stays
    // selected.
    view_->Drop(CentreOf(b_).h, CentreOf(b_).v, &textures, 0);
    EXPECT_EQ(GetUndoStep()->Count(), 1);
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
    Select({});
    // With no feature under the pointer the surface itself takes the texture, in one record, and
    // nothing becomes selected.
    view_->Drop(PixelOf(0, -70).h, PixelOf(0, -70).v, &textures, 0);
    ASSERT_EQ(GetUndoStep()->Count(), 1);
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActTexture});
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SurfaceEditorDisplay, AGalleryDropPastesItsFeaturesAndARefusedCopyPastesNothing) {
    ASSERT_NE(Open(), nullptr);
    Select({a_});
    ASSERT_EQ(Edit(C("COPY")), 0);
    // The copied bytes stand in for the gallery's item, and the callback below writes them back as
    // the gallery's answer to 'COPY'.
    const Bytes item = ClipboardBytes();
    DragSourcePane gallery(1);
    std::int32_t answer = 0;
    // Both variables are captured by reference, so changing answer later changes how the gallery
    // replies. Only the answer 0 comes with data in the clipboard stream.
    gallery.copy = [&](std::int32_t code, std::int32_t) {
        EXPECT_EQ(code, static_cast<std::int32_t>(C("COPY")));
        if (answer == 0) {
            gClipboardStream->SetDirection(kStreamWriting);
            gClipboardStream->SetLength(0);
            gClipboardStream->SetPosition(0);
            // ReadWriteBytes serves both directions and so takes a pointer that is not const; the
            // stream has been set to writing, so the item is the source.
            gClipboardStream->ReadWriteBytes(const_cast<std::uint8_t*>(item.data()),
                                             static_cast<std::int32_t>(item.size()));
        }
        return answer;
    };
    const std::int32_t before = surface_->FeatureList(kSideBoth)->Count();
    const IntPoint at = PixelOf(0, -60);
    view_->Drop(at.h, at.v, &gallery, 0);
    ASSERT_EQ(surface_->FeatureList(kSideBoth)->Count(), before + 1);
    // The pasted feature comes near the drop point (within a grid step).
    const IntPoint landed = CentreOf(Selected().at(0));
    EXPECT_NEAR(landed.v, at.v, 20);
    // An empty gallery refuses its copy: what the clipboard held is not pasted.
    answer = -1;
    // The stream still holds the item from the first drop, so an unchanged count shows that the
    // refusal stopped the paste, and not an empty clipboard.
    view_->Drop(at.h, at.v, &gallery, 0);
    EXPECT_EQ(surface_->FeatureList(kSideBoth)->Count(), before + 1);
}

// ---- the palettes' pictures ------------------------------------------------------------------

TEST_F(SurfaceEditorDisplay, ItsPalettesShowEachRaisedButtonsPicture) {
    ASSERT_NE(Open(kSurfaceOuterView), nullptr);
    // Panes that are not there are skipped, so the loop alone could pass without looking at
    // anything; the minimum of four at the end rules that out.
    std::int32_t checked = 0;
    for (std::int32_t kind : {kMainPalettePaneKind, kOpacityPalettePaneKind}) {
        SCOPED_TRACE(kind);
        K_PalettePane* pane = editor_->PalettePane(kind);
        if (!pane || !pane->GetHwnd() || !pane->ButtonGroup()) continue;
        // The full update and the pump come first, because the check compares what is on the
        // screen.
        pane->Update(kUpdateFull);
        gui::PumpPending();
        checked += gui::ExpectRaisedButtonsShowTheirPictures(static_cast<HWND>(pane->GetHwnd()),
                                                             *pane->ButtonGroup());
    }
    EXPECT_GE(checked, 4);
}

// The same over a real design window, whose palettes the surface editor's give way to.
class SurfaceEditorInDesignWindow : public SurfaceEditorDisplay {
protected:
    void SetUp() override {
        // Installed before the base SetUp, so that the maker is in place when the document and its
        // window are made.
        InstallDesignEditorMaker();
        SurfaceEditorDisplay::SetUp();
    }
    void TearDown() override {
        SurfaceEditorDisplay::TearDown();
        // Cleared only after the base has taken the document down. The maker is a global, and
        // leaving it set would give design windows to the tests of the plain fixture.
        gDocumentEditorMaker = nullptr;
    }
};

TEST_F(SurfaceEditorDisplay, TheReturnMainOpacityAndShadingPalettesStandOneBelowTheOther) {
    ASSERT_NE(Open(), nullptr);
    const std::int32_t kinds[] = {kReturnPalettePaneKind, kMainPalettePaneKind,
                                  kOpacityPalettePaneKind, kShadingPalettePaneKind};
    // Null for the first palette, which is checked for its place at the top; the later ones are
    // checked against the one before them.
    K_PalettePane* above = nullptr;
    for (const std::int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        K_PalettePane* pane = editor_->PalettePane(kind);
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->OwnerWindow(), nullptr);
        EXPECT_TRUE(pane->OwnerWindow()->IsVisible());
        const IntRect frame = pane->Frame();
        if (above) {
            // Stacking is a matter of frames within one shared window: the same left edge, with
            // the top exactly at the bottom of the palette above, without gap or overlap.
            EXPECT_EQ(pane->OwnerWindow(), above->OwnerWindow());
            EXPECT_EQ(frame.left, above->Frame().left);
            EXPECT_EQ(frame.top, above->Frame().bottom);
        } else {
            EXPECT_EQ(frame.top, 0);
            EXPECT_EQ(frame.right - frame.left, 54);  // the return button's width
        }
        above = pane;
    }
}

TEST_F(SurfaceEditorInDesignWindow,
       TheReturnButtonGivesTheDesignWindowBackWithoutTheReturnPalette) {
    ASSERT_NE(Open(), nullptr);
    K_PalettePane* back = editor_->PalettePane(kReturnPalettePaneKind);
    K_PalettePane* main = editor_->PalettePane(kMainPalettePaneKind);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(main, nullptr);
    // Remembered before the press, since the return palette no longer belongs to this window once
    // the design window is back.
    K_Window* palettes = back->OwnerWindow();
    ASSERT_NE(palettes, nullptr);
    PressPaletteButton(back, 0, false);
    gui::PumpPending();
    EXPECT_EQ(document_->FindChildController(kSurfaceEditorKind), nullptr);
    ASSERT_NE(document_->FindChildController(kDesignEditorKind), nullptr);
    EXPECT_NE(back->OwnerWindow(), palettes);
    // The main palette stays in the same window and moves up to 0, into the place the return
    // palette has left. Both panes are still used here, so they have to outlive the surface
    // editor.
    EXPECT_EQ(main->OwnerWindow(), palettes);
    EXPECT_EQ(main->Frame().top, 0);
}

TEST_F(SurfaceEditorInDesignWindow, ASurfaceFreedElsewhereGivesTheDesignWindowBack) {
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    // Index 3 is the fourth side counted from 0, the one that disappears when the box is reduced
    // to three sides, numbered 0 to 2.
    surface_ = static_cast<K_EditableSurface*>(box_->GetSurface(box_->SideFaceIndex(3, 0)));
    ASSERT_NE(surface_, nullptr);
    ASSERT_NE(Open(), nullptr);
    Select({});
    // Sides 3 on the box, as a design view gives it: its fourth side goes.
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    static_cast<K_CountUndoRecord*>(step->MakeRecord(ActSides))->SetCount(3);
    step->AttachTargetToAll(box_, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    ASSERT_EQ(box_->OutlinePointCount(), 3);
    // Checked right after Run and before any message is pumped: the editor and the view must drop
    // their pointers as the surface goes, not when the window closes later.
    EXPECT_EQ(editor_->EditedSurface(), nullptr);
    EXPECT_EQ(view_->Surface(), nullptr);
    // Until the window goes back, the view draws and hovers over nothing freed.
    view_->Update(kUpdateFull);
    view_->ShowAnchorStrip(0, 0, 1);
    // The change back to the design window comes through the message loop, so the test pumps until
    // the surface editor is gone.
    EXPECT_TRUE(gui::PumpUntil(
        [&] { return document_->FindChildController(kSurfaceEditorKind) == nullptr; }));
    EXPECT_NE(document_->FindChildController(kDesignEditorKind), nullptr);
}

TEST_F(SurfaceEditorDisplay, EachMainPaletteButtonGivesTheViewItsToolOrCommand) {
    ASSERT_NE(Open(), nullptr);
    K_PalettePane* pane = editor_->PalettePane(kMainPalettePaneKind);
    K_ToolPalette* palette = editor_->MainToolPalette();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(palette, nullptr);
    // The loop below indexes the table of codes and the palette side by side, so their lengths
    // have to agree.
    ASSERT_EQ(palette->ButtonCount(), 10);
    ASSERT_NE(pane->GetHwnd(), nullptr);
    const auto press = [&](std::int32_t index, bool twice) {
        PressPaletteButton(pane, index, twice);
    };
    // The buttons in their order; the blank one (0) is a filler that chooses nothing.
    const std::int32_t codes[] = {kToolSelect, kToolNone,      kToolZoomOut, kToolZoomIn,
                                  kToolResize, kToolRectangle, kToolRotate,  kToolLock,
                                  kToolHandle, kToolPolygon};
    for (std::int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette->GetButtonKind(i), codes[i]);
        if (codes[i] == kToolNone) continue;
        // A single click: the tool the view tracks at its next press.
        press(i, false);
        // Besides the tool, the pressed button has to be the first one down, which shows that the
        // press before it was released.
        EXPECT_EQ(editor_->ViewTool(), codes[i]);
        EXPECT_EQ(palette->FirstDown(), i);
    }
    // A double click: the command each button gives.
    press(0, true);  // select all
    EXPECT_EQ(Selected().size(), 2u);
    const double zoom = editor_->ZoomFactor();
    press(2, true);  // zoom out
    // The factors are compared with one another and not with fixed numbers, so the test does not
    // depend on the zoom the editor opens with.
    const double out = editor_->ZoomFactor();
    EXPECT_LT(out, zoom);
    press(3, true);  // zoom in
    EXPECT_GT(editor_->ZoomFactor(), out);
    // Turned directly on the placement, so that the unrotate command has an angle to remove; the
    // feature is then selected through the palette.
    a_->Placement()->SetRotation2D(DoubleToFixed(0.5));
    press(0, true);
    press(6, true);  // unrotate
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActSetRotation});
    EXPECT_EQ(a_->Placement()->GetRotation2D(), 0);
    press(4, true);  // unscale
    // The step is recorded although this test has scaled nothing.
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActSetScale});
    a_->SetStateBits(kFeatureLocked);
    press(7, true);  // unlock every feature
    EXPECT_EQ(a_->GetStateBits() & kFeatureLocked, 0);
}

// The surface editor in front of a design window: the layers palette's commands are its window's.
class SurfaceEditorLayers : public SurfaceBoxDisplay {
protected:
    static void SetUpTestSuite() {
        // Done once for the suite, whereas the design editor's maker is set and cleared around
        // each test.
        StartShellOnce();
        InstallSurfaceEditorMaker();
    }
    void SetUp() override {
        // The maker has to be there before the base SetUp, because the test expects to find the
        // document's design window as soon as it begins.
        InstallDesignEditorMaker();
        SurfaceBoxDisplay::SetUp();
    }
    void TearDown() override {
        SurfaceBoxDisplay::TearDown();
        gDocumentEditorMaker = nullptr;
    }
};

TEST_F(SurfaceEditorLayers, MovesAndFlagsReachTheDesignSelectionAndADeletionLeavesTheLayer) {
    auto* design = dynamic_cast<K_DesignWindow*>(document_->FindChildController(kDesignEditorKind));
    ASSERT_NE(design, nullptr);
    auto* designView = dynamic_cast<K_DesignView*>(design->View());
    ASSERT_NE(designView, nullptr);
    K_Array* selection = designView->SelectionList();
    ASSERT_NE(selection, nullptr);
    // Selection is kept in two places, the view's list and the object's own state. Set by hand
    // here, both have to be filled in, and the locking below has to clear both.
    selection->AppendPointer(box_);
    box_->SetSelectionState(kPartObject);
    auto* walls = new K_Layer;
    // The layer is initialised before the document gets it; the test does not delete it
    // afterwards.
    walls->Init("Walls");
    ASSERT_GE(document_->AddLayer(walls), 0);
    OpenEditor(kSurfaceOuterView);
    ASSERT_NE(editor_, nullptr);
    const auto answeredOk = [&](std::int32_t command, std::int32_t code) {
        // Waits for the question before the command is given, as the dialog holds up that call.
        // Acted then makes sure that the command really asked.
        WhenShown question(ShownDialog, [](HWND dialog) { PressDialogButton(dialog, "OK"); });
        const std::int32_t result = editor_->HandleLayerCommand(walls, command, code);
        EXPECT_TRUE(question.Acted());
        gui::PumpPending();
        return result;
    };

    EXPECT_EQ(answeredOk(kLayerCommandMoveSelection, 0), 1);
    EXPECT_EQ(box_->GetLayer(), walls);
    // The flag is changed first and the command given afterwards, which then drops the objects of
    // the locked layer from the design selection. It asks no question, so it is called without the
    // helper.
    walls->SetFlags(kLayerLock, 1);
    EXPECT_EQ(editor_->HandleLayerCommand(walls, kLayerCommandFlags, kLayerCodeLockOrHide), 1);
    EXPECT_EQ(selection->Count(), 0);
    EXPECT_EQ(box_->GetSelectionState(), kPartNone);
    // A deletion would close the editor of the box under its own command: the layer stays, with
    // its object.
    EXPECT_EQ(answeredOk(kLayerCommandDelete, kCodeLayers), 0);
    // The two are Walls and the layer the document already had; the answer 0 above came although
    // OK was pressed.
    EXPECT_EQ(document_->Layers()->Count(), 2);
    EXPECT_NE(box_->Parent(), nullptr);
    EXPECT_EQ(box_->GetLayer(), walls);
}

}  // namespace
