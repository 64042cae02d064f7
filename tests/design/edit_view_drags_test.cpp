// The editing view's drag rules: tools and cursors, the scroll band, the Shift constraint, the
// polygon tool's closing, the zoom and rotate thresholds, scale factors and info fields.
#include "design/edit_view_drags.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/array.h"

namespace {

using Fields = std::vector<std::int16_t>;

// The list starts with no elements and takes the corners in the order given, which matters because
// the polygon rules look at its first and last entries. The caller owns the list and destroys it.
K_Array* Points(std::initializer_list<IntPoint> points) {
    K_Array* list = NewArray(0, sizeof(IntPoint), 4);
    for (const IntPoint& p : points)
        list->Append(&p);
    return list;
}

TEST(EditViewDrags, ToolsTrackByTheirRoutinesWithTheirCursors) {
    struct Case {
        std::int32_t tool;
        TrackRoutine press, move, release;
        std::int32_t cursor, ctrlCursor;
    };
    // Each row names the routine for the press, the move and the release, then the cursor without
    // and with Ctrl. Tools 180 and 178 share two cursors the other way round: 180 shows 10013 and
    // turns to 10012 under Ctrl, 178 does the reverse.
    for (const Case& c : {
             Case{10, kTrackNothing, kTrackSelect, kTrackSelect, 0, 0},
             Case{53, kTrackShape, kTrackShape, kTrackNothing, 10000, 10000},
             Case{180, kTrackShape, kTrackShape, kTrackZoomIn, 10013, 10012},
             Case{178, kTrackNothing, kTrackNothing, kTrackZoomOut, 10012, 10013},
             Case{186, kTrackSelect, kTrackNothing, kTrackNothing, 0, 0},
             Case{67, kTrackNothing, kTrackSelect, kTrackSelect, 10011, 10011},
             Case{65, kTrackHandScroll, kTrackHandScroll, kTrackHandScroll, 10002, 10002},
             Case{140, kTrackTransform, kTrackTransform, kTrackTransform, 10000, 10000},
             Case{106, kTrackNothing, kTrackNothing, kTrackHitThenEnd, 0, 0},
             Case{64, kTrackNothing, kTrackNothing, kTrackNothing, 10007, 10007},
             Case{99, kTrackNothing, kTrackNothing, kTrackNothing, -1, -1},
         }) {
        const ToolTracking t = ToolTrackingFor(c.tool);
        EXPECT_EQ(t.press, c.press) << c.tool;
        EXPECT_EQ(t.move, c.move) << c.tool;
        EXPECT_EQ(t.release, c.release) << c.tool;
        EXPECT_EQ(MoveCursorFor(c.tool, 0), c.cursor) << c.tool;
        EXPECT_EQ(MoveCursorFor(c.tool, kDragCtrl), c.ctrlCursor) << c.tool;
    }
    EXPECT_EQ(DropZoneCursor(kZoneOutside), kCursorNoEntry);
    EXPECT_EQ(DropZoneCursor(kZoneScrollBand), kCursorArrow);
    EXPECT_EQ(RubberFigureFor(35), kRubberPolygon);
    EXPECT_EQ(RubberFigureFor(139), kRubberRect);
    EXPECT_EQ(RubberFigureFor(85), kRubberLine);
    EXPECT_EQ(RubberFigureFor(73), kRubberNone);
}

TEST(EditViewDrags, TheScrollBandLiesTwentyPixelsOutAndOverTheScrollBars) {
    const IntRect content{0, 0, 300, 200};
    struct Case {
        IntPoint p;
        bool band;
    };
    // On the left the band reaches 20 pixels out, so -20 is in and -21 is out. On the right it
    // covers the 16 pixel scroll bar inside the content: 300 - 16 = 284 is its first column, 299
    // its last, and 300 is already beyond it.
    for (const Case& c : {Case{{-20, -20}, true}, Case{{-21, 50}, false}, Case{{-1, 50}, true},
                          Case{{10, 10}, false}, Case{{283, 10}, false}, Case{{284, 10}, true},
                          Case{{299, 199}, true}, Case{{300, 50}, false}}) {
        EXPECT_EQ(InScrollBand(c.p, content, 16), c.band) << c.p.h << "," << c.p.v;
    }
    // The band wins over the side bar: these flags put (-5, 50) in the scroll band, while (-50,
    // 50), out of the band's reach, goes to the side bar. Clearing the first flag sends that point
    // outside. With the second flag cleared and the third set, even the band's point answers the
    // side bar.
    EXPECT_EQ(ClassifyOutsideMove({-5, 50}, content, 16, true, true, false).zone, kZoneScrollBand);
    EXPECT_EQ(ClassifyOutsideMove({-5, 50}, content, 16, true, true, false).phase,
              kPhaseScrollStep);
    EXPECT_EQ(ClassifyOutsideMove({-50, 50}, content, 16, true, true, false).zone, kZoneSideBar);
    EXPECT_EQ(ClassifyOutsideMove({-50, 50}, content, 16, false, true, false).zone, kZoneOutside);
    EXPECT_EQ(ClassifyOutsideMove({-5, 50}, content, 16, true, false, true).zone, kZoneSideBar);
}

TEST(EditViewDrags, ShiftHoldsADirectionChosenOncePerDrag) {
    const IntPoint s{100, 100};
    DragConstraint constraint;
    IntPoint p{130, 110};  // by (30, 10): horizontal
    ConstrainDragPoint(&p, s, kDragShift, kDragTracking, 56, &constraint);
    EXPECT_EQ(p, (IntPoint{130, 100}));
    EXPECT_EQ(constraint.direction, kDirectionHorizontal);
    // By (10, 60) this point would count as vertical if it were judged afresh; it keeps its own
    // column and the start's row because the horizontal choice is still stored in the constraint.
    p = {110, 160};  // the choice holds while Shift does
    ConstrainDragPoint(&p, s, kDragShift, kDragTracking, 56, &constraint);
    EXPECT_EQ(p, (IntPoint{110, 100}));
    p = {100, 160};  // released, the point goes free and the choice is forgotten
    ConstrainDragPoint(&p, s, 0, kDragTracking, 56, &constraint);
    EXPECT_EQ(p, (IntPoint{100, 160}));
    EXPECT_EQ(constraint.direction, kDirectionNone);
    // The angle runs counterclockwise from the right while rows grow downwards, so a point
    // straight below the start lies at 270 degrees and not at 90.
    EXPECT_EQ(constraint.angle, 270 * kFixedOne);

    p = {130, 125};  // by (30, 25): diagonal by (25, 25)
    // A diagonal takes the smaller distance for both axes, here 25 of (30, 25). The step before
    // had cleared the choice, so no reset is needed here.
    ConstrainDragPoint(&p, s, kDragShift, kDragTracking, 56, &constraint);
    EXPECT_EQ(p, (IntPoint{125, 125}));
    EXPECT_EQ(constraint.direction, kDirectionDiagonal);
    // The stored diagonal would otherwise decide the next case, and its own choice would go
    // untested.
    constraint = {};
    p = {70, 130};  // by (-30, 30): diagonal, signs kept
    ConstrainDragPoint(&p, s, kDragShift, kDragPressed, 56, &constraint);
    EXPECT_EQ(p, (IntPoint{70, 130}));
    constraint = {};
    p = {105, 160};
    // By (5, 60) the vertical distance wins, so the column falls back to the start's 100 and the
    // row stays 160.
    ConstrainDragPoint(&p, s, kDragShift, kDragTracking, 56, &constraint);
    EXPECT_EQ(p, (IntPoint{100, 160}));
    // No drag: nothing is held and the angle is 0.
    constraint = {};
    p = {130, 110};
    ConstrainDragPoint(&p, s, kDragShift, kDragIdle, 56, &constraint);
    EXPECT_EQ(p, (IntPoint{130, 110}));
    EXPECT_EQ(constraint.angle, 0);
}

TEST(EditViewDrags, ShiftTurnsTheRotateToolByFifteenDegreesAndLeavesScaleAlone) {
    // The nearest multiple wins: 7 is nearer to 0 and 8 nearer to 15, 352 is 7 away from 345, and
    // 353 is 7 away from 360. The top end gives 360 and does not wrap to 0.
    for (const auto& [degrees, snapped] :
         {std::pair{0, 0}, std::pair{7, 0}, std::pair{8, 15}, std::pair{352, 345},
          std::pair{353, 360}, std::pair{355, 360}}) {
        EXPECT_EQ(SnapToFifteenDegrees(degrees), snapped) << degrees;
    }
    DragConstraint constraint;
    IntPoint p{150, 90};  // about 11 degrees up from the start
    // For the rotate tool Shift works on the angle and not on the point: (50, -10) from the start
    // is about 11.3 degrees, which snaps to 15, while the pixel stays where the pointer is.
    ConstrainDragPoint(&p, {100, 100}, kDragShift, kDragPressed, 73, &constraint);
    EXPECT_EQ(p, (IntPoint{150, 90}));
    EXPECT_EQ(constraint.angle, 15 * kFixedOne);
    constraint = {};
    ConstrainDragPoint(&p, {100, 100}, kDragShift, kDragTracking, 140, &constraint);
    EXPECT_EQ(p, (IntPoint{150, 90}));
    EXPECT_EQ(constraint.angle, 0);
}

TEST(EditViewDrags, APolygonClosesNearItsFirstPointOrOnADoubleClickOfThree) {
    K_Array* two = Points({{100, 100}, {200, 100}});
    K_Array* three = Points({{100, 100}, {200, 100}, {200, 200}});
    // A square's last corner shares the first one's column; the last corner of the other lies
    // beside the first.
    K_Array* square = Points({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    K_Array* endsNear = Points({{100, 100}, {200, 100}, {200, 200}, {102, 103}});
    struct Case {
        K_Array* recorded;
        std::int32_t modifiers;
        IntPoint at;
        bool closes, beeps;
    };
    // Near means at most 4 pixels on each axis, so (104, 104) and (96, 96) close and (105, 104)
    // does not. Two corners cannot close: a near click does nothing and a double click beeps. A
    // click right on the last corner, (102, 103), does not close although it is near the first,
    // but (100, 103) does.
    for (const Case& c :
         {Case{three, 0, {104, 104}, true, false}, Case{three, 0, {105, 104}, false, false},
          Case{three, 0, {96, 96}, true, false}, Case{two, 0, {101, 101}, false, false},
          Case{three, kDragDoubleClick, {150, 300}, true, false},
          Case{two, kDragDoubleClick, {150, 300}, false, true},
          Case{square, 0, {100, 100}, true, false}, Case{square, 0, {100, 103}, true, false},
          Case{endsNear, 0, {102, 103}, false, false},
          Case{endsNear, 0, {100, 103}, true, false}}) {
        const PolygonClose close = PolygonClosed(c.modifiers, c.at, c.recorded);
        EXPECT_EQ(close.closes, c.closes) << c.at.h << "," << c.at.v;
        EXPECT_EQ(close.beeps, c.beeps) << c.at.h << "," << c.at.v;
    }
    // A corner may not repeat the last one nor make the outline turn the other way.
    EXPECT_EQ(CheckPolygonStep({300, 300}, two), 1);
    // 1 accepts the corner and 0 refuses it. The edges of three run right and then down; going on
    // to (100, 200) turns the same way, while (300, 150) turns back and is refused. Two corners
    // have no turn to keep yet, and without a list there is nothing to compare with.
    EXPECT_EQ(CheckPolygonStep({200, 200}, three), 0);
    EXPECT_EQ(CheckPolygonStep({100, 200}, three), 1);
    EXPECT_EQ(CheckPolygonStep({300, 150}, three), 0);
    EXPECT_EQ(CheckPolygonStep({5, 5}, nullptr), 1);
    two->Destroy();
    three->Destroy();
    square->Destroy();
    endsNear->Destroy();
}

TEST(EditViewDrags, ZoomAndRotateThresholdsAndTheAnchorMark) {
    // A zoom drag needs more than 6 pixels on one axis: (6, -6) is still a click, 7 across is a
    // drag.
    EXPECT_FALSE(ZoomDragMoved({106, 94}, {100, 100}));
    EXPECT_TRUE(ZoomDragMoved({107, 100}, {100, 100}));
    EXPECT_EQ(ZoomAfterClick(180, 1.0, 0), 2.0);
    EXPECT_EQ(ZoomAfterClick(180, 1.0, kDragCtrl), 0.5);
    EXPECT_EQ(ZoomAfterClick(178, 1.0, 0), 0.5);
    EXPECT_EQ(ZoomAfterClick(178, 1.0, kDragCtrl), 2.0);
    // The rotate tool waits longer: 20 pixels on both axes do not start it, 21 on one axis do.
    EXPECT_FALSE(RotateDragStarted({120, 80}, {100, 100}));
    EXPECT_TRUE(RotateDragStarted({121, 100}, {100, 100}));

    bool pivot = false;
    // Tool 73 marks its second argument with a 16 pixel square that starts 7 left of it and 8
    // above: 50 - 7 = 43 and 60 - 8 = 52.
    EXPECT_EQ(AnchorMarkRect(73, {50, 60}, {0, 0}, {0, 0}, &pivot), (IntRect{43, 52, 59, 68}));
    EXPECT_TRUE(pivot);
    // Tool 56 marks the fourth argument instead, from 5 pixels left and above. The flag is still
    // true from the call before, so this also shows that the call clears it.
    EXPECT_EQ(AnchorMarkRect(56, {0, 0}, {0, 0}, {50, 60}, &pivot), (IntRect{45, 55, 61, 71}));
    EXPECT_FALSE(pivot);
}

// A Resize drag about the anchor (100, 100): every axis whose press lies 4 pixels or more from
// the anchor scales by (current - anchor) / (start - anchor), whatever the other axis's
// distance; a nearer one keeps 1.0 so that a pixel's move neither multiplies nor mirrors it.
TEST(EditViewDrags, ResizeScalesEveryAxisPressedOffTheAnchor) {
    struct Case {
        const char* what;
        IntPoint start, current;
        bool proportional;
        bool h, v;  // the axes the press frees
        double x, y;
    };
    // The first row gives (220 - 100) / (200 - 100) = 1.2 and (115 - 100) / (110 - 100) = 1.5.
    // Ending on the anchor's row would give 0 / 10 and flatten the object, so that axis keeps 1.0.
    // With Shift both axes take the larger factor, but a held axis has no say: from (130, 98) the
    // free axis gives 20 / 30 for both, not the held axis's 1.0.
    const Case cases[] = {
        {"a 10:1 box's corner", {200, 110}, {220, 115}, false, true, true, 1.2, 1.5},
        {"a 40:1 box's corner", {300, 105}, {330, 110}, false, true, true, 1.15, 2.0},
        {"a 1:10 box's corner", {110, 0}, {105, -20}, false, true, true, 0.5, 1.2},
        {"a square's corner", {130, 130}, {145, 115}, false, true, true, 1.5, 0.5},
        {"4 pixels off the anchor's row", {200, 104}, {200, 108}, false, true, true, 1.0, 2.0},
        {"3 pixels off the anchor's row",
         {130, 97},
         {140, 106},
         false,
         true,
         false,
         40.0 / 30,
         1.0},
        {"a side's middle, 2 pixels off",
         {130, 98},
         {140, 106},
         false,
         true,
         false,
         40.0 / 30,
         1.0},
        {"on the anchor's column", {100, 120}, {150, 160}, false, false, true, 1.0, 3.0},
        {"on the anchor", {102, 101}, {140, 130}, false, false, false, 1.0, 1.0},
        {"across the anchor", {200, 110}, {0, 110}, false, true, true, -1.0, 1.0},
        {"onto the anchor's row", {200, 110}, {220, 100}, false, true, true, 1.2, 1.0},
        {"Shift: the larger factor", {120, 120}, {130, 110}, true, true, true, 1.5, 1.5},
        {"Shift: the 10:1 box's", {200, 110}, {220, 115}, true, true, true, 1.5, 1.5},
        {"Shift: the free axis's", {130, 98}, {120, 106}, true, true, false, 20.0 / 30, 20.0 / 30},
    };
    for (const Case& c : cases) {
        // The axes depend on the press and the anchor alone, so they cannot change while the
        // pointer moves.
        const ScaleAxes axes = ScaleAxesFromPress(c.start, {100, 100});
        EXPECT_EQ(axes.h, c.h) << c.what;
        EXPECT_EQ(axes.v, c.v) << c.what;
        Fixed factors[2];
        ScaleFactorsFromDrag(c.current, c.start, {100, 100}, c.proportional, factors);
        // The expected factor goes through the same conversion to fixed point, which allows an
        // exact comparison even for 40 / 30.
        EXPECT_EQ(factors[0], DoubleToFixed(c.x)) << c.what;
        EXPECT_EQ(factors[1], DoubleToFixed(c.y)) << c.what;
    }
}

TEST(EditViewDrags, NewShapesFromTheirTrackedPoints) {
    FixedPoint2 corners[4];
    MakeRectPoints({1, 2}, {3, 4}, corners);
    // Corner 1 pairs the first point's x with the second's y and corner 3 the reverse, so the
    // outline goes round the rectangle without crossing itself.
    EXPECT_EQ(corners[1], (FixedPoint2{1, 4}));
    EXPECT_EQ(corners[3], (FixedPoint2{3, 2}));
    // The second argument is itself the first corner, and the others follow at equal turns about
    // the first argument, here a quarter each: (10, 0), (0, 10), (-10, 0).
    const std::vector<FixedPoint2> square = MakeCirclePolygonPoints({0, 0}, {10 * kFixedOne, 0}, 4);
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square[0], (FixedPoint2{10 * kFixedOne, 0}));
    EXPECT_NEAR(FixedToDouble(square[1].y), 10.0, 1e-4);
    EXPECT_NEAR(FixedToDouble(square[2].x), -10.0, 1e-4);
}

TEST(EditViewDrags, InfoFieldsByMomentToolModeAndDepth) {
    // The fourth argument leaves one field of a group of three out: 3 gives 4 and 5, 1 gives 5 and
    // 6, 2 gives 4 and 6. When the third argument is 2, fields 0 and 1 take their place.
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 50, 1, 3, 75), (Fields{4, 5, 7, 8, 10, 11}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 50, 2, 3, 75), (Fields{0, 1, 2, 3, 10, 11}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragEnd, 50, 1, 3, 75), (Fields{4, 5, 18, 19}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragEnd, 50, 1, 1, 75), (Fields{5, 6, 18, 19}));
    // With 77 as the last argument the end of a drag drops fields 18 and 19, and the pair is 4 and
    // 5 even though the fourth argument is 1.
    EXPECT_EQ(InfoFieldsFor(kInfoDragEnd, 50, 1, 1, 77), (Fields{4, 5}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragEnd, 50, 2, 1, 77), (Fields{0, 1}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 140, 1, 2, 75), (Fields{4, 6, 7, 9, 15, 17}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 140, 2, 2, 75), (Fields{0, 1, 2, 3, 13, 14}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 75, 1, 1, 75), (Fields{5, 6, 8, 9, 11}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 73, 1, 2, 75), (Fields{4, 6, 11}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 65, 1, 3, 75), (Fields{4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(InfoFieldsFor(kInfoDragStart, 10, 1, 3, 75), (Fields{0, 1}));
}

}  // namespace
