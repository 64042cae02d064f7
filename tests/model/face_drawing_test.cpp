// FaceDrawing: a feature's face in the surface editor's views of both sides: its mirrored
// points and bounds, its hits on vertices, edges, inside and outside, the polygons it asks to
// be painted, its handles and its drag figures.
#include "model/face_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "draw/clip_region.h"
#include "draw/paint_requests.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/object_node.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "recording_outline_canvas.h"
#include "transfer_support.h"

namespace {

// Fixture for one box in the world and the editable surface of its face that points up. Each test
// adds features to that surface and looks at them through the one shared view_. A test that calls
// Square in a loop adds a further feature to the same surface each time, so it should go on with
// the drawing it was just given.
class FaceDrawingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // When an ASSERT fails in SetUp, gtest skips the test body but still runs TearDown.
        ASSERT_EQ(InitClipScratch(), 0);
        box_ = NewBoxNode(20, 0, 10);
        World()->AddChild(box_);
        // Finds the face by its world normal instead of a fixed index, so the tests do not rest on
        // the order of the box's polygons. The loop does not stop at a match, so the last face
        // with a third component of 256 is kept.
        for (std::int32_t i = 0; i < box_->PolygonCount(); ++i)
            if (box_->GetFace(i)->WorldNormal()[2] == 256) top_ = i;
        surface_ = static_cast<K_EditableSurface*>(box_->GetSurface(top_));
    }
    // A square feature from (low, low) to (high, high), clockwise with v up, seen in a view of
    // `kind`.
    FaceDrawing* Square(double low, double high, std::int16_t kind) {
        return SquareFeature(low, high, kind)->Drawing();
    }
    void TearDown() override {
        // The buffers and the clip scratch go before the base class takes down the document, the
        // reverse of the order in SetUp.
        FreeDesignPointBuffers();
        ShutdownClipScratch();
        DocumentTest::TearDown();
    }
    K_EditableFeature* SquareFeature(double low, double high, std::int16_t kind) {
        // The order of the corners fixes the indexes the tests use: 0 is (low, low), 1 (low,
        // high), 2 (high, high), 3 (high, low). Plane v runs up and view v down, so for Square(10,
        // 50) on the outer side point 2 is at (50, -50).
        return OutlineFeature({{low, low}, {low, high}, {high, high}, {high, low}}, kind);
    }
    // Takes a feature the whole way to a drawing that can be hit and painted: build it from the
    // corners, add it to the surface, attach the view, then rebuild the points. The kind of the
    // view must be set before the rebuild, since it decides whether h is mirrored.
    K_EditableFeature* OutlineFeature(std::initializer_list<std::pair<double, double>> corners,
                                      std::int16_t kind) {
        // The record is started afresh on each call, because tests call this in loops and some
        // change the scroll or the screen afterwards.
        view_.Init();
        view_.SetKind(kind);
        // Far larger than any face drawn here, so the screen cuts nothing off unless a test sets a
        // smaller rectangle later.
        view_.screenRect = IntRect{-1000, -1000, 1000, 1000};
        auto* feature = static_cast<K_EditableFeature*>(surface_->NewFeature());
        feature->Init();
        K_Array* outline = MakeOutline(corners);
        feature->InitFromPoints(outline, 0, 0);
        // Kind 1 is the free polygon the drag tests count on; the last checks there change it to
        // kFeatureRectangle.
        feature->SetKind(1);
        // The outline goes while the feature lives on, so the feature's points must not depend on
        // this array.
        outline->Destroy();
        EXPECT_EQ(surface_->AddFeature(feature, 2), 0);
        EXPECT_EQ(surface_->AttachDrawing(&view_), 0);
        FaceDrawing* drawing = feature->Drawing();
        EXPECT_NE(drawing, nullptr);
        drawing->SetView(&view_);
        // Marked for rebuilding first, so that Rebuild makes the points anew for the view just
        // set.
        drawing->SetRebuild(1);
        drawing->Rebuild();
        return feature;
    }
    static IntPoint PointAt(const FaceDrawing* drawing, std::int32_t i) {
        IntPoint p;
        drawing->points->Get(i, &p);
        return p;
    }

    K_ObjectNode* box_ = nullptr;
    std::int32_t top_ = -1;
    K_EditableSurface* surface_ = nullptr;
    // The drawings hold a pointer to this record, so a change of scroll or screenRect made after
    // OutlineFeature still takes effect at the next Draw.
    ViewRecord view_;
};

// The corner (2, 2) of the plane becomes (2, -2) in the outer view and (-2, -2) in the inner one:
// v is negated in both, h only in the inner. planeBounds stays in plane units, 2 to 6, whichever
// side is seen, while referencePoint, the centre, is mirrored like the points.
TEST_F(FaceDrawingTest, TheInnerSideMirrorsThePointsButNotThePlaneBounds) {
    for (std::int16_t kind : {kViewOuterSide, kViewInnerSide}) {
        FaceDrawing* drawing = Square(2, 6, kind);
        ASSERT_EQ(drawing->points->Count(), 4);
        const std::int32_t h = kind == kViewInnerSide ? -2 : 2;
        EXPECT_EQ(PointAt(drawing, 0).h, h) << kind;
        EXPECT_EQ(PointAt(drawing, 0).v, -2) << kind;
        EXPECT_EQ(drawing->planeBounds[0], 2) << kind;
        EXPECT_EQ(drawing->planeBounds[3], 6) << kind;
        EXPECT_EQ(drawing->referencePoint.h, kind == kViewInnerSide ? -4 : 4) << kind;
        EXPECT_EQ(drawing->referencePoint.v, -4) << kind;
        // Exactly the bounds lie inside; one unit less on any side does not.
        EXPECT_EQ(drawing->LiesInsideRect(IntRect{2, 6, 6, 2}), 1);
        // The rectangle is in plane units with v up, so its second number is the higher v. Here
        // the low h side cuts off one unit, and in the next check the high v side does. The same
        // numbers serve both views because the plane bounds are not mirrored.
        EXPECT_EQ(drawing->LiesInsideRect(IntRect{3, 6, 6, 2}), 0);
        EXPECT_EQ(drawing->LiesInsideRect(IntRect{2, 5, 6, 2}), 0);
    }
}

TEST_F(FaceDrawingTest, HitsFallOnVerticesEdgesInsideAndOutsideInBothViews) {
    for (std::int16_t kind : {kViewOuterSide, kViewInnerSide}) {
        // A square 40 pixels wide: corners at h = ±10 and ±50, v = -10 and -50.
        FaceDrawing* drawing = Square(10, 50, kind);
        // Mirrors every h of the table, so one list of cases serves both views.
        const std::int32_t s = kind == kViewInnerSide ? -1 : 1;
        struct Case {
            IntPoint at;
            std::int32_t part;
            IntPoint movedTo;
        } const cases[] = {
            {{s * 10 - 3, -13}, kFacePartVertex, {s * 10, -10}},  // 3 pixels before
            {{s * 10 + 2, -8}, kFacePartVertex, {s * 10, -10}},   // 2 pixels after
            {{s * 30, -7}, kFacePartEdge, {s * 30, -10}},         // 3 pixels outside an edge
            {{s * 30, -13}, kFacePartEdge, {s * 30, -10}},        // 3 pixels inside an edge
            {{s * 30, -14}, kFacePartInside, {s * 30, -14}},      // 4 pixels inside
            {{s * 30, -30}, kFacePartInside, {s * 30, -30}},      // the middle
            {{s * 70, -30}, kFacePartNone, {s * 70, -30}},        // beside the square
            {{s * 30, -70}, kFacePartNone, {s * 30, -70}},        // above it
        };
        for (const Case& c : cases) {
            // ProbeHit moves the point it is given onto the vertex or edge it finds, so it works
            // on a copy. Hits inside and misses leave the point as it was.
            IntPoint point = c.at;
            EXPECT_EQ(drawing->ProbeHit(&point, 0, 1), c.part) << kind << " " << c.at.h;
            EXPECT_EQ(point.h, c.movedTo.h) << kind << " " << c.at.h;
            EXPECT_EQ(point.v, c.movedTo.v) << kind << " " << c.at.h;
        }
        IntPoint inside{s * 30, -30};
        EXPECT_EQ(drawing->ProbeHit(&inside, 0, 0), kFacePartInside) << kind;
    }
}

TEST_F(FaceDrawingTest, ASlantedEdgeIsHitFiveButNotSixPixelsAway) {
    for (std::int16_t kind : {kViewOuterSide, kViewInnerSide}) {
        // Corners (10, -10), (10, -50), (50, -10): the slanted edge runs along v = h - 60.
        FaceDrawing* drawing = OutlineFeature({{10, 10}, {10, 50}, {50, 10}}, kind)->Drawing();
        const std::int32_t s = kind == kViewInnerSide ? -1 : 1;
        // At h = 35 the edge is at v = -25, so this point lies 5 pixels off along v, about 3.5
        // measured square to the edge. At h = 36 the edge is at -24, which makes 6 pixels, or
        // about 4.2, and the hit is lost. Both points are outside the triangle, so a lost hit
        // gives none and not inside.
        IntPoint near{s * 35, -30};
        EXPECT_EQ(drawing->HitTest(&near, 0, 1), kFacePartEdge) << kind;
        // An edge takes the index of the point it starts from: edge 1 runs from point 1 to point
        // 2.
        EXPECT_EQ(drawing->HitIndex(), 1) << kind;
        EXPECT_LE(std::abs(near.v - (s * near.h - 60)), 1) << kind << ": moved onto the edge";
        IntPoint far{s * 36, -30};
        EXPECT_EQ(drawing->ProbeHit(&far, 0, 1), kFacePartNone) << kind;
        IntPoint inside{s * 20, -20};
        EXPECT_EQ(drawing->ProbeHit(&inside, 0, 1), kFacePartInside) << kind;
    }
}

// What HitTest returns and what it records for later drags can differ, so both are checked after
// each call. The second argument is the mode, and the last says whether vertices and edges count.
TEST_F(FaceDrawingTest, HitTestRecordsThePartByMode) {
    FaceDrawing* drawing = Square(10, 50, kViewOuterSide);
    IntPoint vertex{50, -50};
    EXPECT_EQ(drawing->HitTest(&vertex, 0, 1), kFacePartVertex);
    EXPECT_EQ(drawing->HitPart(), kFacePartVertex);
    EXPECT_EQ(drawing->HitIndex(), 2);

    IntPoint outside{200, -30};
    EXPECT_EQ(drawing->HitTest(&outside, 0, 1), kFacePartNone);
    EXPECT_EQ(drawing->HitPart(), kFacePartInside) << "with parts, outside is recorded as 8";
    EXPECT_EQ(drawing->HitTest(&outside, 0, 0), kFacePartNone);
    EXPECT_EQ(drawing->HitPart(), kFacePartNone);

    // A part that no outside hit would record by itself, so that its survival shows the record was
    // left alone.
    drawing->SetHitPart(kFacePartEdge);
    EXPECT_EQ(drawing->HitTest(&outside, 4, 0), kFacePartNone);
    EXPECT_EQ(drawing->HitPart(), kFacePartEdge) << "mode 4 leaves an outside result";
    IntPoint inside{30, -30};
    EXPECT_EQ(drawing->HitTest(&inside, 4, 0), kFacePartInside);
    // In mode 4 a hit inside is returned as such but recorded as none, replacing the edge set
    // above.
    EXPECT_EQ(drawing->HitPart(), kFacePartNone);
}

// Each case stores red 200 with a colour index. Index 0 fills solid without that red, 0x8000 uses
// the light pattern and 0xFFFF the solid one. Whether there is a fill at all depends on the side
// filter together with the view's kind: 1 with the outer view and 0 with the inner view fill,
// while the other two pairs give only a grey frame, with flags 4 in place of 12.
TEST_F(FaceDrawingTest, TheColourIndexPicksTheFillAndTheOtherSideIsOnlyFramed) {
    struct Case {
        std::uint16_t index;
        std::int16_t kind;
        std::int32_t sideFilter;
        std::int32_t flags;
        std::int32_t fillPattern;
        std::int32_t fillRed;
        std::int32_t framePattern;
    } const cases[] = {
        {0, kViewOuterSide, 1, 12, kFacePatternSolid, 0, kFacePatternSolid},
        {0x8000, kViewOuterSide, 1, 12, kFacePatternLight, 200, kFacePatternSolid},
        {0xFFFF, kViewOuterSide, 1, 12, kFacePatternSolid, 200, kFacePatternSolid},
        {0xFFFF, kViewInnerSide, 0, 12, kFacePatternSolid, 200, kFacePatternSolid},
        {0xFFFF, kViewOuterSide, 0, 4, 0, -1, kFacePatternGrey},
        {0xFFFF, kViewInnerSide, 2, 4, 0, -1, kFacePatternGrey},
    };
    for (const Case& c : cases) {
        K_EditableFeature* feature = SquareFeature(10, 50, c.kind);
        feature->StoreColour(RgbColor{200 << 8, 0, 0}, c.index);
        feature->Drawing()->SetSide(c.sideFilter);
        std::vector<PaintRequest> requests;
        // Draw puts its requests into the vector this global points to. It is set back to null
        // before the ASSERT below, which may leave the test and would otherwise let the global
        // point at a dead local.
        gPaintRequests = &requests;
        view_.scrollH = 5;
        view_.scrollV = -7;
        feature->Drawing()->Draw(0);
        gPaintRequests = nullptr;
        ASSERT_EQ(requests.size(), 1u) << c.index << " " << c.kind;
        const PaintRequest& r = requests[0];
        EXPECT_EQ(r.flags, c.flags) << c.index << " " << c.kind;
        EXPECT_EQ(r.fillPattern, c.fillPattern) << c.index << " " << c.kind;
        EXPECT_EQ(r.framePattern, c.framePattern) << c.index << " " << c.kind;
        // A fillRed of -1 marks the cases that are only framed, whose fill colour is not checked.
        if (c.fillRed >= 0) {
            EXPECT_EQ(r.fill.red >> 8, c.fillRed) << c.index << " " << c.kind;
        }
        EXPECT_EQ(r.frame.red, 0);
        // The points less the scroll position, in the face's order.
        const std::int32_t s = c.kind == kViewInnerSide ? -1 : 1;
        ASSERT_EQ(r.points.size(), 4u);
        // Point 0 is (10, -10) in the outer view, and less the scroll of (5, -7) it is (5, -3). In
        // the inner view it is (-10, -10) and ends at (-15, -3): the points are mirrored, the
        // scroll is not.
        EXPECT_EQ(r.points[0].h, s * 10 - 5);
        EXPECT_EQ(r.points[0].v, -10 + 7);
    }
}

TEST_F(FaceDrawingTest, AFaceBesideTheScreenPaintsNothing) {
    K_EditableFeature* feature = SquareFeature(10, 50, kViewOuterSide);
    // Set after the points were built: the face covers h 10 to 50 and v -50 to -10, wholly clear
    // of this screen. Draw therefore has to compare with the view as it is now.
    view_.screenRect = IntRect{100, 100, 300, 300};
    std::vector<PaintRequest> requests;
    gPaintRequests = &requests;
    feature->Drawing()->Draw(0);
    gPaintRequests = nullptr;
    EXPECT_TRUE(requests.empty());
}

TEST_F(FaceDrawingTest, HandlesAreNotXorSquaresOnThePointsOnTheScreen) {
    FaceDrawing* drawing = Square(10, 50, kViewOuterSide);
    view_.scrollH = 10;
    view_.scrollV = -60;
    // Pane points (0, 50), (0, 10), (40, 10), (40, 50); the last two lie off a screen 30 wide.
    view_.screenRect = IntRect{-5, -5, 30, 100};
    // The canvas is not handed to the drawing but records its calls all the same, so it must exist
    // before the first one.
    RecordingOutlineCanvas canvas;
    drawing->PaintVertexHandles();
    drawing->FrameVertexHandles();
    drawing->PaintSmallVertexHandles();
    // A handle reaches from 2 before its point to 3 after it, 5 pixels each way, so the one on (0,
    // 50) is -2,48,3,53. A small handle reaches from 1 before to 2 after, 3 pixels each way.
    // Points 2 and 3, at h = 40, get none.
    EXPECT_EQ(canvas.Only("paint"),
              (std::vector<std::string>{"paint -2,48,3,53", "paint -2,8,3,13", "paint -1,49,2,52",
                                        "paint -1,9,2,12"}));
    EXPECT_EQ(canvas.Only("frame"),
              (std::vector<std::string>{"frame -2,48,3,53", "frame -2,8,3,13"}));
    // One pair of modes for each of the three calls, not for each handle.
    EXPECT_EQ(canvas.Only("mode"), (std::vector<std::string>{"mode 1", "mode 7", "mode 1", "mode 7",
                                                             "mode 1", "mode 7"}));
}

// DrawReshapeOutline has no argument for the part being dragged: it uses what SetHitPart or the
// last HitTest recorded. Each block must therefore set the hit before it draws, and the results 1
// and 0 tell whether the new shape is allowed.
TEST_F(FaceDrawingTest, DragFiguresFollowTheHitPartAndTheKind) {
    K_EditableFeature* feature = SquareFeature(10, 50, kViewOuterSide);
    FaceDrawing* drawing = feature->Drawing();
    // Pane points: 0 (10, -10), 1 (10, -50), 2 (50, -50), 3 (50, -10).
    const auto lines = [](const RecordingOutlineCanvas& canvas) {
        std::string text;
        for (const std::string& call : canvas.calls)
            text += (text.empty() ? "" : " ") + call.substr(call.find(' ') + 1);
        return text;
    };
    {
        RecordingOutlineCanvas canvas;
        drawing->SetHitPart(kFacePartInside);
        EXPECT_EQ(drawing->DrawReshapeOutline(0, 0, 5, 1, 0), 1);
        // The whole outline moved by (5, 1). It starts at the last point, 3, and runs through 0, 1
        // and 2 back to 3, which closes it.
        EXPECT_EQ(lines(canvas), "55,-9 15,-9 15,-49 55,-49 55,-9");
    }
    {
        // A free polygon's vertex 2 dragged inward keeps the square convex; far across it does
        // not, and only the line between its neighbours is drawn.
        RecordingOutlineCanvas canvas;
        IntPoint vertex{50, -50};
        // Records vertex 2, whose neighbours 1 and 3 are the fixed ends of the figures below.
        drawing->HitTest(&vertex, 0, 1);
        EXPECT_EQ(drawing->DrawReshapeOutline(50, -50, 40, -40, 0), 1);
        EXPECT_EQ(lines(canvas), "10,-50 40,-40 50,-10");
        canvas.calls.clear();
        // The drag is a difference, here (-50, 50), which takes the vertex from (50, -50) to (0,
        // 0), past the line between its neighbours.
        EXPECT_EQ(drawing->DrawReshapeOutline(50, -50, 0, 0, 0), 0);
        EXPECT_EQ(lines(canvas), "10,-50 50,-10");
        canvas.calls.clear();
        EXPECT_EQ(drawing->DrawReshapeOutline(50, -50, 0, 0, 8), 1) << "flag 8 skips the check";
    }
    {
        // The edge from point 1 to point 2 moved down by 4.
        RecordingOutlineCanvas canvas;
        IntPoint edge{30, -50};
        // This hit stays recorded for the whole block, so the DrawVertexDragOutline calls below
        // work on the edge from point 1 to point 2 as well.
        EXPECT_EQ(drawing->HitTest(&edge, 0, 1), kFacePartEdge);
        EXPECT_EQ(drawing->DrawReshapeOutline(30, -50, 30, -46, 0), 1);
        // Both ends of the edge move by 4 in v, from -50 to -46, and the figure includes the two
        // edges that stretch with it, back to points 0 and 3.
        EXPECT_EQ(lines(canvas), "10,-10 10,-46 50,-46 50,-10");
        canvas.calls.clear();
        // The handle tool bends the edge through the new point, or refuses a notch.
        EXPECT_EQ(drawing->DrawVertexDragOutline(IntPoint{30, -60}), 1);
        EXPECT_EQ(lines(canvas), "10,-50 30,-60 50,-50");
        canvas.calls.clear();
        EXPECT_EQ(drawing->DrawVertexDragOutline(IntPoint{30, -20}), 0);
        EXPECT_EQ(lines(canvas), "10,-50 50,-50");
    }
    {
        RecordingOutlineCanvas canvas;
        // The factors are for h and v. From the fixed point at h = 10 the far side goes from 50 to
        // 10 + 2 * 40 = 90, while a factor of 0 leaves v unchanged and does not flatten the
        // figure.
        const Fixed factors[2] = {2 * kFixedOne, 0};
        EXPECT_EQ(drawing->DrawResizeOutline(IntPoint{10, -10}, factors), 1);
        EXPECT_EQ(lines(canvas), "90,-10 10,-10 10,-50 90,-50 90,-10");
    }
    {
        // Half a turn about the square's centre: every corner lands near the opposite one.
        RecordingOutlineCanvas canvas;
        EXPECT_EQ(drawing->DrawRotateOutline(IntPoint{30, -30}, 180 * kFixedOne), 1);
        ASSERT_EQ(canvas.calls.size(), 5u);
        // The figure starts with the last point, (50, -10), which half a turn about (30, -30)
        // takes to (10, -50).
        EXPECT_EQ(canvas.calls[0], "move 10,-50");
    }
    // A rectangle's fixed point is the corner opposite the hit one, a polygon's the centre.
    IntPoint vertex{10, -10};
    drawing->HitTest(&vertex, 0, 1);
    EXPECT_EQ(drawing->ReferenceOffset(0), (IntPoint{30, -30}));
    feature->SetKind(kFeatureRectangle);
    EXPECT_EQ(drawing->ReferenceOffset(0), (IntPoint{50, -50}));
    // With the argument 1 even a rectangle gives its centre, although vertex 0 is still recorded
    // as hit.
    EXPECT_EQ(drawing->ReferenceOffset(1), (IntPoint{30, -30}));
}

TEST_F(FaceDrawingTest, AFaceDrawingWithoutAFeatureDrawsNoFigure) {
    FaceDrawing* drawing = Square(10, 50, kViewOuterSide);
    // Only the pointer is cleared; points and view stay, so the missing feature alone must stop
    // the figures. The drags return 0, the offset is zero and not even a move reaches the canvas.
    drawing->feature = nullptr;
    RecordingOutlineCanvas canvas;
    const Fixed factors[2] = {0, 0};
    EXPECT_EQ(drawing->DrawReshapeOutline(0, 0, 5, 5, 0), 0);
    EXPECT_EQ(drawing->DrawResizeOutline(IntPoint{}, factors), 0);
    EXPECT_EQ(drawing->ReferenceOffset(0), (IntPoint{}));
    EXPECT_TRUE(canvas.calls.empty());
}

}  // namespace
