// FaceDrawing: a feature's face in the surface editor's views of both sides: its mirrored
// points and bounds, and its hits on vertices, edges, inside and outside.
#include "model/face_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/feature_shape.h"

#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/object_node.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "transfer_support.h"

namespace {

// A pen that writes down the pattern and colour each figure is drawn with.
class FacePen : public ShapePen {
public:
    void MovePenTo(std::int32_t, std::int32_t) override { calls.push_back(Pen("frame")); }
    void DrawLineTo(std::int32_t, std::int32_t) override {}
    void FrameRect(const IntRect&) override {}
    void EraseRect(const IntRect&) override {}
    void DrawOval(const IntRect&) override {}
    void SetForeColor(const RgbColor& colour) override { fore = colour.red >> 8; }
    void SetPenPattern(std::int32_t number) override { pattern = number; }
    void SetPenSize(std::int32_t, std::int32_t) override {}
    void PaintPolygon(const K_Array* points, const RgbColor& colour) override {
        calls.push_back(Pen("fill") + " " + std::to_string(points->Count()) + " in " +
                        std::to_string(colour.red >> 8));
    }
    std::string Pen(const char* what) const {
        return std::string(what) + " pattern " + std::to_string(pattern) + " pen " +
               std::to_string(fore);
    }
    std::vector<std::string> calls;
    std::int32_t pattern = 0;
    std::int32_t fore = -1;
};

class FaceDrawingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        box_ = NewBoxNode(20, 0, 10);
        World()->AddChild(box_);
        for (std::int32_t i = 0; i < box_->PolygonCount(); ++i)
            if (box_->GetFace(i)->WorldNormal()[2] == 256) top_ = i;
        surface_ = static_cast<K_EditableSurface*>(box_->GetSurface(top_));
    }
    // A square feature from (low, low) to (high, high), clockwise with v up, seen in a view of
    // `kind`.
    FaceDrawing* Square(double low, double high, std::int16_t kind) {
        return SquareFeature(low, high, kind)->Drawing();
    }
    K_EditableFeature* SquareFeature(double low, double high, std::int16_t kind) {
        view_.Init();
        view_.SetKind(kind);
        auto* feature = static_cast<K_EditableFeature*>(surface_->NewFeature());
        feature->Init();
        K_Array* outline = MakeOutline({{low, low}, {low, high}, {high, high}, {high, low}});
        feature->InitFromPoints(outline, 0, 0);
        feature->SetKind(1);
        outline->Destroy();
        EXPECT_EQ(surface_->AddFeature(feature, 2), 0);
        EXPECT_EQ(surface_->AttachDrawing(&view_), 0);
        FaceDrawing* drawing = feature->Drawing();
        EXPECT_NE(drawing, nullptr);
        drawing->SetView(&view_);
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
    ViewRecord view_;
};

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
        EXPECT_EQ(drawing->LiesInsideRect(IntRect{3, 6, 6, 2}), 0);
        EXPECT_EQ(drawing->LiesInsideRect(IntRect{2, 5, 6, 2}), 0);
    }
}

TEST_F(FaceDrawingTest, HitsFallOnVerticesEdgesInsideAndOutsideInBothViews) {
    for (std::int16_t kind : {kViewOuterSide, kViewInnerSide}) {
        // A square 40 pixels wide: corners at h = ±10 and ±50, v = -10 and -50.
        FaceDrawing* drawing = Square(10, 50, kind);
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
            IntPoint point = c.at;
            EXPECT_EQ(drawing->ProbeHit(&point, 0, 1), c.part) << kind << " " << c.at.h;
            EXPECT_EQ(point.h, c.movedTo.h) << kind << " " << c.at.h;
            EXPECT_EQ(point.v, c.movedTo.v) << kind << " " << c.at.h;
        }
        IntPoint inside{s * 30, -30};
        EXPECT_EQ(drawing->ProbeHit(&inside, 0, 0), kFacePartInside) << kind;
    }
}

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

    drawing->SetHitPart(kFacePartEdge);
    EXPECT_EQ(drawing->HitTest(&outside, 4, 0), kFacePartNone);
    EXPECT_EQ(drawing->HitPart(), kFacePartEdge) << "mode 4 leaves an outside result";
    IntPoint inside{30, -30};
    EXPECT_EQ(drawing->HitTest(&inside, 4, 0), kFacePartInside);
    EXPECT_EQ(drawing->HitPart(), kFacePartNone);
}

TEST_F(FaceDrawingTest, TheColourIndexPicksTheFillAndTheOtherSideIsOnlyFramed) {
    struct Case {
        std::uint16_t index;
        std::int16_t kind;
        std::int32_t sideFilter;
        const char* drawn;
    } const cases[] = {
        {0, kViewOuterSide, 1, "fill pattern 1 pen 0 4 in 0"},
        {0x8000, kViewOuterSide, 1, "fill pattern 2 pen 0 4 in 200"},
        {0xFFFF, kViewOuterSide, 1, "fill pattern 1 pen 0 4 in 200"},
        {0xFFFF, kViewInnerSide, 0, "fill pattern 1 pen 0 4 in 200"},
        {0xFFFF, kViewOuterSide, 0, "frame pattern 3 pen 0"},
        {0xFFFF, kViewInnerSide, 2, "frame pattern 3 pen 0"},
    };
    for (const Case& c : cases) {
        K_EditableFeature* feature = SquareFeature(10, 50, c.kind);
        feature->StoreColour(RgbColor{200 << 8, 0, 0}, c.index);
        feature->Drawing()->SetSide(c.sideFilter);
        FacePen pen;
        gShapePen = &pen;
        feature->Drawing()->Draw(0);
        gShapePen = nullptr;
        EXPECT_EQ(pen.calls, std::vector<std::string>{c.drawn}) << c.index << " " << c.kind;
        EXPECT_EQ(pen.pattern, kFacePatternSolid);
        EXPECT_EQ(pen.fore, 0);
    }
}

}  // namespace
