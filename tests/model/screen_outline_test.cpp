// Screen outlines: their lists by view, hits, selection marks and drag feedback, and a
// feature's outline drawn by its shape kind through the drawing layer's pen.
#include "model/screen_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/view_record.h"
#include "model_test_support.h"
#include "recording_outline_canvas.h"
#include "recording_shape_pen.h"

namespace {

std::string At(const char* what, const IntPoint& p) {
    return std::string(what) + " " + std::to_string(p.h) + "," + std::to_string(p.v);
}

}  // namespace

TEST(ScreenOutlineShape, DrawsTheFeaturesPointsByKind) {
    ViewRecord view;
    view.Init();
    view.SetNumber(1);
    view.portDepth = 8;
    K_Array* vertices = NewArray(0, sizeof(FixedVector3), 4);
    for (const FixedVector3 v :
         {FixedVector3{Units(1), Units(1), 0}, FixedVector3{Units(9), Units(1), 0},
          FixedVector3{Units(9), Units(6), 0}})
        vertices->Append(&v);
    ScreenOutline* outline = NewScreenOutline();
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->Init(), 0);
    outline->SetView(&view);
    outline->Build(vertices, 0, 0, 3, 1, 0, 0, 0);
    std::vector<IntPoint> pixels;
    for (std::int32_t i = 0; i < 3; ++i) {
        FixedVector3 v;
        vertices->Get(i, &v);
        pixels.push_back(view.WorldToPixels(v));
    }

    RecordingShapePen pen;
    gShapePen = &pen;
    OutlineDrawContext context;
    context.view = &view;
    context.outlineKind = 12;
    outline->DrawShape(context);
    EXPECT_EQ(pen.calls,
              (std::vector<std::string>{"colour", At("move", pixels[2]), At("line", pixels[0]),
                                        At("line", pixels[1]), At("line", pixels[2])}));
    pen.calls.clear();
    context.outlineKind = 10;
    outline->DrawShape(context);
    EXPECT_EQ(pen.calls.size(), 4u);
    EXPECT_EQ(pen.calls[1], At("move", pixels[0]));
    pen.calls.clear();
    context.outlineKind = 12;
    context.skip = 1;
    outline->DrawShape(context);
    EXPECT_EQ(pen.calls, (std::vector<std::string>{"colour"}));
    gShapePen = nullptr;

    outline->Free();
    vertices->Destroy();
}

namespace {

// Outlines of prisms seen in one view at scale 1, scrolled to the origin.
class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        vertices_ = NewArray(0, sizeof(FixedVector3), 8);
        Look(kViewTop);
    }
    void TearDown() override {
        if (outline_) outline_->Free();
        vertices_->Destroy();
    }
    void Look(std::int16_t kind) { InitScreenView(&view_, kind, 0, 0); }
    // Two rings of the square (x0, y0) to (x0 + side, y0 + side), at 0 and 20 along `axis`.
    void Box(std::int32_t axis, std::int32_t x0, std::int32_t y0, std::int32_t side) {
        vertices_->SetCount(0);
        const std::int32_t ring[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        for (const std::int32_t depth : {0, 20}) {
            for (const auto& corner : ring) {
                const Fixed a = Units(x0 + corner[0]), b = Units(y0 + corner[1]), c = Units(depth);
                const FixedVector3 v = axis == 3   ? FixedVector3{a, b, c}
                                       : axis == 1 ? FixedVector3{c, a, b}
                                                   : FixedVector3{a, c, b};
                vertices_->Append(&v);
            }
        }
    }
    ScreenOutline* Build(std::int32_t axis, std::int32_t boxMode = 0) {
        if (outline_) outline_->Free();
        outline_ = NewScreenOutline();
        EXPECT_EQ(outline_->Init(), 0);
        outline_->SetView(&view_);
        outline_->Build(vertices_, boxMode, axis, 4, 1, 1, 0, Units(20));
        return outline_;
    }
    std::vector<std::int32_t> Indices() const {
        std::vector<std::int32_t> list;
        for (std::int32_t i = 0; i < outline_->indices->Count(); ++i)
            list.push_back(outline_->VertexAt(i));
        return list;
    }

    ViewRecord view_;
    K_Array* vertices_ = nullptr;
    ScreenOutline* outline_ = nullptr;
};

using List = std::vector<std::int32_t>;

TEST_F(OutlineTest, TheListFollowsTheExtrusionAxisAsTheViewSeesIt) {
    // Along z the profile shows from the top, the far ring reversed from the bottom, and the
    // side's silhouette (hi, lo, lo + 4, hi + 4) from the front.
    Box(3, 0, 0, 10);
    struct Case {
        std::int16_t view;
        std::int32_t axis;
        std::int16_t shape;
        List list;
    };
    for (const Case& c : {Case{kViewTop, 3, kOutlineEndView, {0, 1, 2, 3}},
                          Case{kViewBottom, 3, kOutlineEndView, {7, 6, 5, 4}},
                          Case{kViewFront, 3, kOutlineSideView, {1, 0, 4, 5}}}) {
        Look(c.view);
        Build(c.axis);
        EXPECT_EQ(outline_->shapeKind, c.shape) << c.view;
        EXPECT_EQ(Indices(), c.list) << c.view;
    }
    // Along x the Right view looks at the first end, the Left view at the other.
    Box(1, 0, 0, 10);
    Look(kViewRight);
    Build(1);
    EXPECT_EQ(Indices(), (List{0, 1, 2, 3}));
    Look(kViewLeft);
    Build(1);
    EXPECT_EQ(Indices(), (List{7, 6, 5, 4}));
}

TEST_F(OutlineTest, ABoxIsHitInsideItsBoundsOnlyAndAVertexFromTwoBeforeToThreeAfter) {
    Box(3, 100, -140, 40);  // pixels (100, 100) to (140, 140)
    ScreenOutline* box = Build(3, 1);
    const std::int16_t lo[3] = {100, -140, 0};
    const std::int16_t hi[3] = {140, -100, 20};
    box->SetBoundsFromBox(lo, hi);
    std::int16_t index = 0;
    std::int16_t second = 0;
    IntPoint p{box->smallest.h + 1, 120};
    EXPECT_EQ(box->HitPart(&p, &index, &second, 1), 8);
    EXPECT_EQ(index, -1);
    for (const IntPoint edge : {IntPoint{box->smallest.h, 120}, IntPoint{120, box->largest.v}}) {
        p = edge;
        EXPECT_EQ(box->HitPart(&p, &index, &second, 1), 0);
    }

    ScreenOutline* ring = Build(3);
    const IntPoint corner = ring->OutlinePoint(2);
    ASSERT_EQ(corner, (IntPoint{140, 100}));
    for (std::int32_t d = -4; d <= 5; ++d) {
        p = {corner.h + d, corner.v + d};
        const std::int32_t part = ring->HitPart(&p, &index, &second, 1);
        const bool vertex = d >= -2 && d <= 3;
        EXPECT_EQ(part == 1, vertex) << d;
        if (vertex) {
            EXPECT_EQ(p, corner) << d;
            EXPECT_EQ(index, 2) << d;
        }
    }
}

TEST_F(OutlineTest, SelectionMarksAreNotXorSquaresAndOneDotPerCell) {
    Box(3, 100, -140, 40);
    Build(3);
    RecordingOutlineCanvas canvas;
    OutlineDrawContext context;
    context.view = &view_;
    outline_->DrawSelected(context, 0, 4);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{
                  "pattern 1", "mode 1", "fore 255,0,0", "back 255,255,255", "paint 98,138,103,143",
                  "paint 138,138,143,143", "paint 138,98,143,103", "paint 98,98,103,103",
                  "pattern 6", "fillpoly 100,140 140,140 140,100 100,100", "pattern 1", "mode 7"}));
    // Seen from the side the squares are framed; a box uses the grey pattern.
    Look(kViewFront);
    Build(3);
    canvas.calls.clear();
    outline_->DrawSelected(context, 0, 0);
    EXPECT_EQ(canvas.Only("frame").size(), 2u);  // the far end's corners lie above the screen
    EXPECT_EQ(canvas.Only("fore"), (std::vector<std::string>{"fore 0,0,0"}));
    Build(3, 1);
    canvas.calls.clear();
    outline_->DrawSelected(context, 0, 0);
    EXPECT_EQ(canvas.calls[0], "pattern 3");
}

TEST_F(OutlineTest, AnOutlineOffTheClipIsNeitherRebuiltNorDrawn) {
    Box(3, 5000, 5000, 40);
    Build(3);
    const std::int16_t lo[3] = {5000, 5000, 0};
    const std::int16_t hi[3] = {5040, 5040, 20};
    outline_->SetBoundsFromBox(lo, hi);
    outline_->SetRebuild(1);
    RecordingOutlineCanvas canvas;
    OutlineDrawContext context;
    context.view = &view_;
    context.vertices = vertices_;
    outline_->Draw(context);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(outline_->rebuild, 1);
}

TEST_F(OutlineTest, FeedbackFiguresAndTheirConvexityRefusals) {
    Box(3, 0, -400, 400);  // pixels (0, 0) to (400, 400), centre (200, 200)
    Build(3);
    RecordingOutlineCanvas canvas;
    const auto lines = [&] {
        std::vector<std::string> drawn = canvas.calls;
        canvas.calls.clear();
        return drawn;
    };
    // List order: (0, 400), (400, 400), (400, 0), (0, 0).
    outline_->DrawMoveOutline({10, -10});
    EXPECT_EQ(lines(), (std::vector<std::string>{"move -10,10", "line -10,410", "line 390,410",
                                                 "line 390,10", "line -10,10"}));
    // No turn at all still draws 127/128 of every distance from the centre.
    outline_->DrawRotateOutline({200, 200}, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"move 2,2", "line 2,398", "line 398,398",
                                                 "line 398,2", "line 2,2"}));
    const Fixed unchanged[2] = {0, 0};
    outline_->DrawResizeOutline({0, 0}, unchanged, 0);
    EXPECT_EQ(lines()[1], "line 0,400");
    const Fixed halfAgain[2] = {0x18000, kFixedOne};
    outline_->DrawResizeOutline({3, 0}, halfAgain, 0);  // -3 x 1.5 rounds half up to -4
    EXPECT_EQ(lines()[1], "line -1,400");

    // Vertex 0 pulled outward keeps the square convex; pulled past the centre it would not,
    // and only the line between its neighbours is drawn.
    EXPECT_EQ(outline_->DrawVertexDrag({-10, 420}, 0, 0), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"move 0,0", "line -10,420", "line 400,400"}));
    EXPECT_EQ(outline_->DrawVertexDrag({300, 100}, 0, 0), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"move 0,0", "line 400,400"}));
    // An edge (positions 0 to 1) moved outward, then across the far side.
    EXPECT_EQ(outline_->DrawEdgeDrag({0, -10}, 0, 0, 1, 0), 1);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"move 0,0", "line 0,410", "line 400,410", "line 400,0"}));
    EXPECT_EQ(outline_->DrawEdgeDrag({0, 500}, 0, 0, 1, 0), 1);  // four points: not refused
    lines();
    // The edge drag of an unknown option draws nothing.
    EXPECT_EQ(outline_->DrawEdgeDrag({0, 10}, 0, 0, 7, 0), 1);
    EXPECT_TRUE(lines().empty());
    // A reference drag is a regular figure of four corners through the point.
    outline_->DrawReferenceDrag({300, 200}, 0, 4, 0);
    const std::vector<std::string> figure = lines();
    ASSERT_EQ(figure.size(), 5u);
    EXPECT_EQ(figure[1], "line 299,200");  // the sine table's 127 / 128
}

}  // namespace
