// The view projector: view space and rotation, facing, the front face under a point, the face
// loop's colours and patterns, the fit scale and the preview box's glyphs.
#include "model/view_projector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "draw/clip_region.h"
#include "math/rotation.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "model_test_support.h"
#include "recording_outline_canvas.h"

namespace {

// Meshes and boxes are shown through one shared view around the origin. At the identity rotation
// and the view's initial scale, a pixel therefore equals a model unit, and expected points can be
// read straight from the coordinates.
class ViewProjectorTest : public SceneTest {
protected:
    // The view's Init comes before the two settings, which would otherwise be lost to its
    // defaults. A depth of 8 lets a highlight tint be white; the highlight test lowers it to get
    // black.
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(InitClipScratch(), 0);
        view_.Init();
        view_.screenRect = IntRect{-1000, -1000, 1000, 1000};
        view_.portDepth = 8;
    }
    // Undoes SetUp in reverse, with the shown objects disposed while the base fixture's scene
    // still stands.
    void TearDown() override {
        for (K_ModelObject* object : shown_)
            object->Dispose();
        ShutdownClipScratch();
        SceneTest::TearDown();
    }

    // A projector of `object` in the test's view, turned by the identity.
    template <typename Projector = K_ViewProjector>
    Projector* Show(K_ModelObject* object) {
        // The object and the view record must be set before ApplyRotation, which computes the
        // points and depths from them. Anything changed in view_ that affects projection, such as
        // the scale, must thus be set before this call. The caller frees the projector, while the
        // object stays with the fixture until TearDown.
        shown_.push_back(object);
        auto* projector = new Projector;
        EXPECT_EQ(projector->Init(), 0);
        projector->SetObject(object);
        projector->SetViewRecord(&view_);
        projector->ApplyRotation(FixedRotation{});
        return projector;
    }

    // A mesh of squares in planes y = constant, each 2 * half wide around (cx, cz), wound so
    // that its normal points to -y (toward the viewer of the identity rotation).
    K_ModelObject* FacingSquares(std::initializer_list<std::array<double, 4>> squares) {
        // Squares share no vertices: `next` runs on across them, so the second square uses indices
        // 4 to 7. For {-5, 0, 0, 3} the corners run from (-3, -5, -3) through (-3, -5, 3) and (3,
        // -5, 3) to (3, -5, -3). Reversing that order would turn the normal away from the viewer.
        K_Array* vertices = NewArray(0, sizeof(FixedVector3), 4);
        K_Array* polygons = NewArray(0, kPointerSize, 4);
        std::int16_t next = 0;
        for (const auto& [y, cx, cz, half] : squares) {
            K_Array* indices = NewArray(0, 2, 4);
            for (const auto& [dx, dz] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
                const FixedVector3 v{Units(cx + dx * half), Units(y), Units(cz + dz * half)};
                vertices->Append(&v);
                indices->Append(&next);
                ++next;
            }
            polygons->AppendPointer(indices);
        }
        K_ModelObject* mesh = NewObject();
        EXPECT_EQ(mesh->InitMesh(vertices, polygons), 0);
        return mesh;
    }

    // Projectors are given this address, so a later change of the port depth reaches the next draw
    // without another SetViewRecord.
    ViewRecord view_;
    std::vector<K_ModelObject*> shown_;  // disposed at the end
};

TEST_F(ViewProjectorTest, IdentityPutsAPointOnXMinusZAndAMinusYNormalFacesTheViewer) {
    K_ModelObject* box = NewBox(10, -5, 20, {Units(3), Units(4), Units(5)});
    K_ViewProjector* projector = Show(box);
    const K_Array* vertices = box->LocalVertices();
    ASSERT_GT(vertices->Count(), 0);
    // Screen v grows downward while z grows upward, hence the minus: a vertex at z = 20 lands on v
    // = -20. The y coordinate has no part in the pixel.
    for (std::int32_t i = 0; i < vertices->Count(); ++i) {
        FixedVector3 v;
        vertices->Get(i, &v);
        const IntPoint p = projector->ProjectedPoint(i);
        EXPECT_EQ(p.h, v.x >> 16) << i;
        EXPECT_EQ(p.v, -(v.z >> 16)) << i;
    }
    std::int32_t facing = 0;
    for (std::int32_t i = 0; i < projector->FaceCount(); ++i) {
        const std::int16_t* n = box->WalkNodeAt(0)->FaceAt(i)->LocalNormal();
        // The sides of the box are seen edge-on, so a depth of zero has to count as not facing.
        // Only a negative depth means that the face looks at the viewer.
        if (n[1] < 0) {
            EXPECT_LT(projector->FaceDepth(i), 0);
            ++facing;
        } else {
            EXPECT_GE(projector->FaceDepth(i), 0);
        }
    }
    EXPECT_EQ(facing, 1);
    projector->Free();
}

TEST_F(ViewProjectorTest, ScaleRoundsPixelsAndRadiusHalfUp) {
    view_.scale = kFixedOne / 2;
    // Half up means toward plus infinity, also below zero: 1.5 gives 2, -1.5 gives -1 and -0.5
    // gives 0.
    EXPECT_EQ(view_.ScaleToPixels(Units(3), Units(-3), Units(-1)), (ScaledPoint4{2, -1, 0, 0}));
    K_ModelObject* box = NewBox(10, -10, 10);
    K_ViewProjector* projector = Show(box);
    EXPECT_EQ(projector->ProjectedPoint(0).h, -5);
    // Adding one before halving rounds an odd radius up, so 17 would give 9.
    EXPECT_EQ(projector->Radius(), (box->WalkNodeAt(0)->radius + 1) / 2);
    EXPECT_EQ(projector->Dirty(), 0);
    projector->Free();
}

TEST_F(ViewProjectorTest, UniformScaleKeepsNormalsAndStretchesVertices) {
    K_ModelObject* box = NewBox(10, -10, 10);
    box->SetScale(Units(2), Units(2), Units(2));
    K_ViewProjector* projector = Show(box);
    for (std::int32_t i = 0; i < projector->FaceCount(); ++i) {
        std::int16_t n[3];
        // Doubling all three axes changes no direction, so the normals must equal the local ones
        // exactly, without a factor of two or a rounding error.
        projector->FaceNormal(i, n);
        const std::int16_t* local = box->WalkNodeAt(0)->FaceAt(i)->LocalNormal();
        EXPECT_EQ((std::vector<std::int16_t>{n[0], n[1], n[2]}),
                  (std::vector<std::int16_t>{local[0], local[1], local[2]}))
            << i;
    }
    // A box twice as wide in x than deep: its view-space vertices are stretched.
    box->SetScale(Units(2), Units(1), Units(1));
    // The rotation below is the same as before and only the object's scale has changed, so the
    // projector has to be told that its points are out of date.
    projector->SetDirty(1);
    projector->ApplyRotation(FixedRotation{});
    FixedVector3 v;
    box->LocalVertices()->Get(0, &v);
    // Only x is doubled, so a corner 10 units from the middle lands 20 pixels from it.
    EXPECT_EQ(projector->ProjectedPoint(0).h, 2 * (v.x >> 16));
    projector->Free();
}

TEST_F(ViewProjectorTest, FrontFaceAtAnswersTheLaterOfOverlappingFacingFaces) {
    // Face 0 wide at y = 0, face 1 small in front of its middle at y = -5.
    K_ModelObject* mesh = FacingSquares({{0, 0, 0, 10}, {-5, 0, 0, 3}});
    K_ViewProjector* projector = Show(mesh);
    ASSERT_EQ(projector->FaceCount(), 2);
    // Both faces must look at the viewer first, or the hits below would say nothing about their
    // order.
    ASSERT_LT(projector->FaceDepth(0), 0);
    ASSERT_LT(projector->FaceDepth(1), 0);
    // Face 0 covers -10 to 10 and face 1 covers -3 to 3. The middle is inside both and goes to
    // face 1, (8, -8) is inside face 0 alone, and 30 is outside both.
    EXPECT_EQ(projector->FrontFaceAt(0, 0), 1);
    EXPECT_EQ(projector->FrontFaceAt(8, -8), 0);
    EXPECT_EQ(projector->FrontFaceAt(30, 0), -1);
    // Turned half a turn about z, both faces look away: nothing is hit.
    FixedRotation turned;
    turned.RotateX(0x2000);
    // A different rotation needs no dirty mark. The point that hit face 1 before now gives -1,
    // since faces that look away are passed over.
    projector->ApplyRotation(turned);
    EXPECT_GE(projector->FaceDepth(0), 0);
    EXPECT_EQ(projector->FrontFaceAt(0, 0), -1);
    projector->Free();
}

TEST_F(ViewProjectorTest, FaceLoopColoursByTheColourIndex) {
    struct Case {
        std::uint16_t opacity;
        const char* fill;
        const char* pattern;
    } cases[] = {
        {0, "fore 0,0,0", "pattern 1"},
        {0x8000, "fore 255,0,0", "pattern 3"},
        {0xFFFF, "fore 255,0,0", "pattern 1"},
    };
    // Opacity selects the pattern: half gives pattern 3, while both ends give pattern 1. With zero
    // opacity the mesh's red is dropped for black.
    for (const Case& c : cases) {
        K_ModelObject* mesh = FacingSquares({{0, 0, 0, 10}});
        mesh->SetColour({0xFFFF, 0, 0}, c.opacity, 1);
        K_ViewProjector* projector = Show(mesh);
        // Draw takes no canvas, so the recorder has to exist before the call to catch it.
        RecordingOutlineCanvas canvas;
        projector->Draw();
        const std::vector<std::string>& calls = canvas.calls;
        // The search below has no bound of its own and relies on this check that a fill was
        // recorded.
        ASSERT_EQ(canvas.Only("fillpoly").size(), 1u) << c.opacity;
        ASSERT_EQ(canvas.Only("framepoly").size(), 1u) << c.opacity;
        // The fill's pattern and colour come right before it; the frame is black.
        std::size_t fill = 0;
        while (calls[fill].rfind("fillpoly", 0) != 0)
            ++fill;
        // Around the fill the calls run pattern, colour, fill, pattern, black. The frame thus
        // keeps the fill's pattern and changes only the colour.
        EXPECT_EQ(calls[fill - 2], c.pattern) << c.opacity;
        EXPECT_EQ(calls[fill - 1], c.fill) << c.opacity;
        EXPECT_EQ(calls[fill + 2], "fore 0,0,0") << c.opacity;
        EXPECT_EQ(calls[fill + 1], c.pattern) << c.opacity;
        projector->Free();
    }
}

TEST_F(ViewProjectorTest, HighlightTintsInNotXorAndHandsEveryFaceToTheCollector) {
    struct Collector : FaceNumberCollector {
        void CollectFace(std::int32_t n) override { faces.push_back(n); }
        std::vector<std::int32_t> faces;
    } collector;
    K_ModelObject* mesh = FacingSquares({{0, 0, 0, 10}, {-5, 0, 0, 3}});
    mesh->SetColour({0x2000, 0x2000, 0x2000}, 0xFFFF, 1);  // dark: a white tint
    K_ViewProjector* projector = Show(mesh);
    {
        // This recorder's scope ends before the second one is made, so each holds only its own
        // calls.
        RecordingOutlineCanvas canvas;
        projector->HighlightAllFaces(&collector);
        EXPECT_EQ(collector.faces, (std::vector<std::int32_t>{0, 1}));
        // Two faces give two polygons, one tint each; ordinary fills would have added two more.
        EXPECT_TRUE(canvas.Only("fillpoly").size() == 2u);  // the one-dot tints, no fills
        const auto& calls = canvas.calls;
        const auto tint = std::find(calls.begin(), calls.end(), "mode 1");
        // Stops here if the mode was never set, because the next lines read the calls that follow
        // it.
        ASSERT_NE(tint, calls.end());
        EXPECT_EQ(*(tint + 1), "pattern 6");
        EXPECT_EQ(*(tint + 2), "fore 255,255,255");
    }
    view_.portDepth = 2;  // shallow ports tint black
    RecordingOutlineCanvas canvas;
    projector->DrawFace(1, 1);
    // The mesh is as dark as before, so only the shallow port can have turned the white tint
    // black.
    EXPECT_EQ(canvas.Only("fore 255").size(), 0u);
    EXPECT_EQ(canvas.Only("framepoly").size(), 2u);
    projector->Free();
}

TEST_F(ViewProjectorTest, ScaleToFitDividesTheShorterSideByTheDiagonal) {
    // The diagonal is the root of 400 + 0 + 400, about 28.28, and 200 / 28.28 gives a scale of
    // about 7.07. Measuring by the diagonal leaves room for the object however it is turned.
    K_ModelObject* flat = FacingSquares({{0, 0, 0, 10}});  // 20 x 0 x 20
    K_ViewProjector* projector = Show(flat);
    EXPECT_EQ(projector->ScaleToFit(IntRect{0, 0, 400, 200}),
              DoubleToFixed(200 / std::sqrt(800.0)));
    // Added to the list by hand because Show() is not used for it. Without a box there is no
    // diagonal to divide by, and the answer is the shorter side itself, 200.
    shown_.push_back(NewObject());
    projector->SetObject(shown_.back());  // unbuilt: no box at all
    EXPECT_EQ(projector->ScaleToFit(IntRect{0, 0, 400, 200}), Units(200));
    projector->Free();
}

TEST_F(ViewProjectorTest, GlyphsFollowTheBoxAndDrawOnTheirFaces) {
    K_ModelObject* box = NewBox(30, -30, 30);
    auto* projector = Show<K_GlyphProjector>(box);
    ASSERT_EQ(projector->BuildGlyphs(Units(30), Units(30), Units(30)), 0);
    EXPECT_EQ(projector->GlyphPointCount(), 36);
    // The glyph points were built after Show() had applied the rotation, so they have no pixels
    // yet. The dirty mark makes the same rotation project them.
    projector->SetDirty(1);
    projector->ApplyRotation(FixedRotation{});
    // Point 4 of the front glyph is (-2X/3, -Y, 2Z/3): on pixel (-20, -20).
    EXPECT_EQ(projector->ProjectedGlyphPoint(4).h, -20);
    EXPECT_EQ(projector->ProjectedGlyphPoint(4).v, -20);

    RecordingOutlineCanvas canvas;
    // Called directly, this draws the strokes of face 5 without its polygon. Each stroke starts
    // with a move: the first has two lines and the second has one.
    projector->AfterFace(5);  // "F": 5-4-8, then 6-7
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"move 20,-20", "line -20,-20", "line -20,20",
                                                      "move -20,0", "line 10,0"}));
    // Emptied so that the next check sees only what face 6 adds. The box's faces end at 5, so that
    // must be nothing.
    canvas.calls.clear();
    projector->AfterFace(6);
    EXPECT_TRUE(canvas.calls.empty());
    // Drawn, only the facing face's glyph strokes appear, one "move" per stroke.
    projector->Draw();
    // One side of the box faces the viewer, so a single fill shows that the faces turned away were
    // skipped.
    EXPECT_EQ(canvas.Only("fillpoly").size(), 1u);
    EXPECT_FALSE(canvas.Only("move").empty());
    projector->Free();
}

}  // namespace
