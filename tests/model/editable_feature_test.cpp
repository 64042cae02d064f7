// The surfaces and features of document objects: shape-keeping edits, lock and hide state, hit
// tests in the surface editor's view, feature lists and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/angles.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "model/object_node.h"
#include "model/screen_outline.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "recording_shape_pen.h"
#include "transfer_support.h"

namespace {

// Puts one box in the world and works on the surface of its upward face. Tests add features to
// that surface through Feature or Square, and those that hit-test or draw it call AttachDrawing
// with view_ first. The box belongs to the world and the features to the surface, so the tests
// don't dispose of them.
class EditableFeatureTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        box_ = NewBoxNode(20, 0, 10);
        World()->AddChild(box_);
        // Finds the face by its world normal, so the tests don't depend on how a box numbers its
        // faces. With several matches the last one is kept.
        for (std::int32_t i = 0; i < box_->PolygonCount(); ++i)
            if (box_->GetFace(i)->WorldNormal()[2] == 256) top_ = i;
        surface_ = static_cast<K_EditableSurface*>(box_->GetSurface(top_));
        view_.Init();
        view_.SetKind(kViewOuterSide);
    }
    // A feature of `kind` on the outline, in list `side`.
    K_EditableFeature* Feature(K_Array* outline, std::int16_t kind, std::int32_t side = 2) {
        // NewFeature leaves the feature without set-up, so Init has to run before the points and
        // the kind are given.
        auto* feature = static_cast<K_EditableFeature*>(surface_->NewFeature());
        feature->Init();
        feature->InitFromPoints(outline, 0, 0);
        feature->SetKind(kind);
        // The feature keeps its own outline, so the array passed in ends here. Callers hand it
        // over and must not use it again.
        outline->Destroy();
        EXPECT_EQ(surface_->AddFeature(feature, side), 0);
        return feature;
    }
    K_EditableFeature* Square(double low, double high, std::int32_t side = 2) {
        return Feature(MakeOutline({{low, low}, {low, high}, {high, high}, {high, low}}), 1, side);
    }
    static std::vector<FixedPoint2> Points(const K_SurfaceFeature* feature) {
        std::vector<FixedPoint2> points(feature->Outline()->Count());
        for (std::int32_t i = 0; i < feature->Outline()->Count(); ++i)
            feature->Outline()->Get(i, &points[i]);
        return points;
    }
    // The feature hit at the surface point (x, y) of the outer view, or null.
    K_EditableFeature* At(double x, double y, std::int32_t mode = kPickPlain) {
        // The hit test takes the same place twice, as a pixel and as a surface point, and the two
        // must agree. Pixel y runs downward at one pixel a unit, so (5, 8) becomes pixel (5, -8).
        // Both are locals, so a caller of At never sees a snapped point.
        IntPoint pixel{static_cast<std::int32_t>(x), static_cast<std::int32_t>(-y)};
        FixedPoint2 point{Units(x), Units(y)};
        return surface_->FindFeatureAt(&pixel, &point, 0, mode);
    }

    K_ObjectNode* box_ = nullptr;
    std::int32_t top_ = -1;
    K_EditableSurface* surface_ = nullptr;
    ViewRecord view_;
};

FixedPoint2 P(double x, double y) {
    return {Units(x), Units(y)};
}

TEST_F(EditableFeatureTest, DocumentSurfacesMakeEditableFeatures) {
    ASSERT_NE(dynamic_cast<K_EditableSurface*>(box_->GetSurface(0)), nullptr);
    K_SurfaceFeature* feature = surface_->NewFeature();
    EXPECT_NE(dynamic_cast<K_EditableFeature*>(feature), nullptr);
    feature->Init();
    // This feature was never added to a surface, so the test disposes of it.
    feature->Dispose();
}

TEST_F(EditableFeatureTest, RectangleDragsKeepARectangle) {
    struct Case {
        std::int32_t vertex;
        std::vector<FixedPoint2> expected;
    };
    // The drag is an offset, not a target point. Corner 1 at (0, 10) moved by (2, 3) lands on (2,
    // 13). Corner 0 follows in x and corner 2 in y, which keeps the sides square, while the
    // opposite corner (10, 0) stays put.
    for (const Case& c : {Case{1, {P(2, 0), P(2, 13), P(10, 13), P(10, 0)}},
                          Case{0, {P(2, 3), P(2, 10), P(10, 10), P(10, 3)}}}) {
        K_EditableFeature* rectangle =
            Feature(MakeOutline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), kFeatureRectangle);
        EXPECT_EQ(rectangle->DragVertex(Units(2), Units(3), c.vertex), c.vertex);
        EXPECT_EQ(Points(rectangle), c.expected) << c.vertex;
    }
}

TEST_F(EditableFeatureTest, AHexagonsDraggedEdgePutsEveryCornerOnTheNewRadius) {
    K_Array* points = NewArray(0, sizeof(FixedPoint2), 4);
    MakeFixedCirclePoints(points, 0, 0, Units(10), 0, 6);
    K_EditableFeature* hexagon = Feature(points, kFeatureRegularPolygon);
    const std::vector<FixedPoint2> before = Points(hexagon);
    // The middle of edge 0 is also used as the drag offset, so the edge's middle moves to twice
    // its distance from the centre at the origin. That distance becomes the radius of the corners:
    // with corners 10 out, the middle is 8.66 out and the new radius is 17.32, not 20.
    const double mx = (FixedToDouble(before[0].x) + FixedToDouble(before[1].x)) / 2;
    const double my = (FixedToDouble(before[0].y) + FixedToDouble(before[1].y)) / 2;
    const double radius = 2 * std::hypot(mx, my);
    EXPECT_EQ(hexagon->DragEdge(DoubleToFixed(mx), DoubleToFixed(my), 0), 0);
    const std::vector<FixedPoint2> after = Points(hexagon);
    ASSERT_EQ(after.size(), 6u);
    for (const FixedPoint2& p : after)
        EXPECT_NEAR(std::hypot(FixedToDouble(p.x), FixedToDouble(p.y)), radius, 0.01);
    // The first corner keeps its direction, so the hexagon grows without turning.
    EXPECT_NEAR(std::atan2(FixedToDouble(after[0].y), FixedToDouble(after[0].x)),
                std::atan2(FixedToDouble(before[0].y), FixedToDouble(before[0].x)), 0.001);
}

TEST_F(EditableFeatureTest, InsertingAndDeletingVertices) {
    K_EditableFeature* triangle = Feature(MakeOutline({{0, 0}, {0, 10}, {10, 0}}), 1);
    FixedPoint2 removed;
    // A triangle can't lose a corner: the call returns -1 and the outline keeps its three points.
    EXPECT_EQ(triangle->DeleteVertex(&removed, 0), -1);
    EXPECT_EQ(triangle->Outline()->Count(), 3);

    K_EditableFeature* rectangle =
        Feature(MakeOutline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), kFeatureRectangle);
    // The new corner goes in after corner 1, at index 2, though the call returns the edge it was
    // given. The point (5, 12) lies off the edge from (0, 10) to (10, 10), so the outline is no
    // rectangle any more and its kind changes to a free polygon.
    EXPECT_EQ(rectangle->InsertVertex(Units(5), Units(12), 1), 1);
    EXPECT_EQ(rectangle->GetKind(), kFeatureFreePolygon);
    EXPECT_EQ(Points(rectangle)[2], P(5, 12));
    EXPECT_EQ(rectangle->DeleteVertex(&removed, 2), 2);
    EXPECT_EQ(removed, P(5, 12));
    EXPECT_EQ(rectangle->Outline()->Count(), 4);
}

TEST_F(EditableFeatureTest, AHiddenFeatureIsNeverDrawnAndHitOnlyWhenAskedFor) {
    K_EditableFeature* feature = Square(0, 10);
    ViewRecord top;
    top.Init();
    // The outline is stored under the view's number, which is why it is asked for as
    // ViewOutline(1) below.
    top.SetNumber(1);
    box_->EnsureViewOutline(&top);
    ASSERT_NE(feature->ViewOutline(1), nullptr);
    EXPECT_EQ(feature->ViewOutline(1)->indices->Count(), 4);
    ASSERT_EQ(surface_->AttachDrawing(&view_), 0);
    ASSERT_NE(feature->Drawing(), nullptr);

    RecordingShapePen pen;
    gShapePen = &pen;
    feature->SetStateBits(kFeatureHidden);
    OutlineDrawContext context;
    context.view = &top;
    feature->DrawInView(&context);
    gShapePen = nullptr;  // the design view's outline alone goes to the pen
    surface_->Draw();
    gShapePen = &pen;
    EXPECT_TRUE(pen.calls.empty());
    EXPECT_EQ(feature->Drawing()->drawCount, 0);
    EXPECT_EQ(At(5, 5, kPickPlain), nullptr);
    EXPECT_EQ(At(5, 5, kPickHidden), feature);
    EXPECT_EQ(At(5, 5, kPickAll), feature);

    feature->SetStateBits(0);
    // A marker value: DrawInView must hand the context back with the outline kind its caller had
    // set.
    context.outlineKind = 9;
    feature->DrawInView(&context);
    // Cleared before the surface is drawn, so the recorded calls come from DrawInView alone. It
    // then stays null, as the pen is a local that the global must not outlive.
    gShapePen = nullptr;
    surface_->Draw();
    EXPECT_EQ(pen.calls, (std::vector<std::string>{"pen 0,0", "polygon 4,0", "pen 1,0"}));
    EXPECT_EQ(context.outlineKind, 9);
    // Draw ran twice, but the pass made while the feature was hidden did not count.
    EXPECT_EQ(feature->Drawing()->drawCount, 1);
    EXPECT_EQ(At(5, 5), feature);
    surface_->DetachDrawing();
    EXPECT_EQ(feature->Drawing(), nullptr);
}

TEST_F(EditableFeatureTest, TheTopmostFeatureWinsAndAVertexHitSnaps) {
    K_EditableFeature* lower = Square(0, 10);
    K_EditableFeature* upper = Square(5, 15);
    K_EditableFeature* both = Square(20, 30, 1);
    ASSERT_EQ(surface_->AttachDrawing(&view_), 0);
    // (7, 7) lies in both squares and goes to the one added later, while (1, 8) lies in the first
    // alone. The third square is in list 1 instead of 2 and is still found in this view.
    EXPECT_EQ(At(7, 7), upper);
    EXPECT_EQ(At(1, 8), lower);
    EXPECT_EQ(At(25, 25), both);
    EXPECT_EQ(At(40, 40), nullptr);

    // (16, 14) is outside the upper square, one unit from its corner (15, 15) on each axis. It
    // still counts as a hit on that corner, and the point passed in is overwritten with the
    // corner's exact place.
    IntPoint pixel{16, -14};
    FixedPoint2 point = P(16, 14);
    EXPECT_EQ(surface_->FindFeatureAt(&pixel, &point, 0, kPickPlain), upper);
    EXPECT_EQ(upper->GetHitPart(), kFacePartVertex);
    EXPECT_EQ(point, P(15, 15));
}

TEST_F(EditableFeatureTest, FeaturesChangeListsAndSurfacesKnowTheirBounds) {
    K_EditableFeature* first = Square(0, 1, 0);
    K_EditableFeature* second = Square(2, 3, 2);
    surface_->SetFeatureSide(first, 2);
    // Moving the only feature out of list 0 leaves a null list, not an empty one, so callers must
    // check before counting. The moved feature goes to the end of its new list, behind the one
    // already there.
    EXPECT_EQ(surface_->FeatureList(0), nullptr);
    EXPECT_EQ(surface_->FeatureListOf(first), 2);
    EXPECT_EQ(surface_->IndexOfFeature(first), 1);
    EXPECT_EQ(surface_->IndexOfFeature(second), 0);

    K_ObjectNode* unit = NewBoxNode(0.5, 0, 1);
    World()->AddChild(unit);
    IntRect bounds;
    // Uses the face index found on the other box, which relies on NewBoxNode numbering the faces
    // of every box alike.
    static_cast<K_EditableSurface*>(unit->GetSurface(top_))->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 1, 1, 0}));
}

TEST_F(EditableFeatureTest, TheEditorShowsTheOutlineAsScaleAndShearMakeItButNotTurned) {
    // Attaches, measures the projected outline and detaches again, so each call sees the box's
    // transform as it is at that moment.
    auto extent = [&]() {
        EXPECT_EQ(surface_->AttachDrawing(&view_), 0);
        // The bounds start inside out, so the first point sets both. This holds for points within
        // 1000 units of the origin.
        FixedPoint2 low{Units(1000), Units(1000)};
        FixedPoint2 high{Units(-1000), Units(-1000)};
        const K_Array* points = surface_->ProjectedPoints();
        for (std::int32_t i = 0; i < points->Count(); ++i) {
            FixedPoint2 p;
            points->Get(i, &p);
            GrowFixedBounds(&low, &high, p);
        }
        surface_->DetachDrawing();
        return std::pair{FixedToDouble(high.x - low.x), FixedToDouble(high.y - low.y)};
    };
    EXPECT_EQ(extent(), (std::pair{40.0, 40.0}));
    box_->SetScale(Units(2), kFixedOne, kFixedOne);
    const auto scaled = extent();
    // Compares the area, since the box's x axis may run along either axis of the surface: 80 by 40
    // and 40 by 80 both give 3200.
    EXPECT_EQ(scaled.first * scaled.second, 80.0 * 40.0);
    box_->SetRotation(0, 0, Units(0.5));
    // A turned 80 by 40 outline would in general have other bounds, so equal extents show that the
    // rotation is left out.
    EXPECT_EQ(extent(), scaled);
}

}  // namespace
