// Walk faces: cutting by a plane, per-side textures and coordinates, smooth shading, outlines.
#include <gtest/gtest.h>

#include <vector>

#include "draw/color_cube.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "model_test_support.h"

namespace {

using WalkFaceTest = SceneTest;

K_Array* Distances(std::initializer_list<double> values) {
    K_Array* array = NewArray(0, sizeof(double), 4);
    for (const double value : values)
        array->Append(&value);
    return array;
}

TEST_F(WalkFaceTest, CuttingASquareThroughTwoEdgeMidpoints) {
    K_ModelObject* mesh = NewObject();
    ASSERT_EQ(mesh->InitMesh(
                  MakeMeshVertices(
                      {{0, 0, 0}, {Units(2), 0, 0}, {Units(2), Units(2), 0}, {0, Units(2), 0}}),
                  MakeMeshPolygons({{0, 1, 2, 3}})),
              0);
    K_WalkFace* face = mesh->GetFace(0);
    K_Array* cuts = NewArray(0, 4, 4);
    K_Array* keepLeft = Distances({1, -1, -1, 1});  // the plane x = 1, keeping x <= 1
    EXPECT_EQ(face->ClipByPlane(keepLeft, cuts), 1);
    EXPECT_EQ(FaceIndices(face->VertexIndices()), (std::vector<std::int16_t>{0, 4, 5, 3}));
    ASSERT_EQ(mesh->LocalVertices()->Count(), 6);
    FixedVector3 added[2];
    mesh->LocalVertices()->Get(4, &added[0]);
    mesh->LocalVertices()->Get(5, &added[1]);
    EXPECT_EQ(added[0], (FixedVector3{Units(1), 0, 0}));
    EXPECT_EQ(added[1], (FixedVector3{Units(1), Units(2), 0}));
    ASSERT_EQ(cuts->Count(), 1);
    std::int32_t edge = 0;
    cuts->Get(0, &edge);
    EXPECT_EQ(edge, 4 * 65536 + 5);

    // A crossing that is already a vertex is found, not added again.
    EXPECT_EQ(face->FindOrAddVertex({Units(1), Units(2), 0}), 5);

    K_Array* allOutside = Distances({-1, -1, -1, -1, -1, -1});
    EXPECT_EQ(face->ClipByPlane(allOutside, cuts), 0);
    EXPECT_EQ(face->VertexIndices()->Count(), 0);
    for (K_Array* array : {cuts, keepLeft, allOutside})
        array->Destroy();
    mesh->Dispose();
}

TEST_F(WalkFaceTest, SidesOtherThanInnerAndOuterHaveNothing) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_WalkFace* face = box->GetFace(0);
    EXPECT_EQ(face->GetTextureCoords(1), nullptr);
    EXPECT_EQ(face->GetTextureCoordsAlt(3), nullptr);
    EXPECT_EQ(face->GetTexture(1), nullptr);
    EXPECT_EQ(face->IsSmoothShaded(1), 0);
    EXPECT_EQ(face->GetVertexLights(0), nullptr);  // not smooth shaded
    ASSERT_NE(face->GetTextureCoords(0), nullptr);
    EXPECT_EQ(face->GetTextureCoords(0)->Count(), 0);
    box->Dispose();
}

TEST_F(WalkFaceTest, OutlinesOfPolygonsWithoutASurface) {
    K_ModelObject* box = NewBox(1, 0, 2);
    K_WalkFace* side = box->GetFace(2);
    const K_Array* outline = side->GetOutline2D();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Count(), 4);
    EXPECT_EQ(box->FindSurface(2), nullptr);  // the polygon is left without a surface
    EXPECT_EQ(side->Surface(), nullptr);

    TestTexture texture("brick");
    K_Surface* surface = box->GetSurface(2);
    surface->SetTexture(texture.record, 0);
    EXPECT_EQ(side->GetOutline2D(), surface->Outline());
    box->Dispose();
}

// Two quads share the edge x = 0, z = 0 along y: one lies flat, the other rises at `angle`.
class SmoothShadingTest : public SceneTest {
protected:
    K_ModelObject* NewHinge(double rise, double run) {
        K_ModelObject* mesh = NewObject();
        K_Array* vertices = MakeMeshVertices({{Units(-1), 0, 0},
                                              {Units(-1), Units(1), 0},
                                              {0, Units(1), 0},
                                              {0, 0, 0},
                                              {Units(run), Units(1), Units(rise)},
                                              {Units(run), 0, Units(rise)}});
        mesh->InitMesh(vertices, MakeMeshPolygons({{0, 1, 2, 3}, {3, 2, 4, 5}}));
        mesh->SetColour({0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFF, 1);
        return mesh;
    }
    void AddSunlight() {
        auto* sun = new K_Light;
        sun->Init();  // straight up, grey
        sun->SetGrey(0xFFFF);
        World()->GetOrCreateLights()->Add(sun);
    }
    static Fixed LevelAt(K_WalkFace* face, std::int32_t side, std::int32_t k) {
        Fixed level = 0;
        face->GetVertexLights(side)->Get(k, &level);
        return level;
    }
    ShadingTables tables_;
};

TEST_F(SmoothShadingTest, FacesSmoothOnlyWithNeighboursLessThanARightAngleAway) {
    AddSunlight();
    struct Case {
        const char* what;
        double rise, run;
        bool smooths;
    };
    for (const Case& c : {Case{"45 degrees", 1, 1, true}, Case{"90 degrees", 1, 0, false}}) {
        K_ModelObject* hinge = NewHinge(c.rise, c.run);
        World()->AddChild(hinge);
        hinge->SetSmoothShading(1, 2);
        hinge->UpdateSurfaces();  // relight with the new shading
        K_WalkFace* flat = hinge->GetFace(0);
        K_WalkFace* raised = hinge->GetFace(1);
        ASSERT_NE(raised, nullptr) << c.what;
        EXPECT_EQ(K_WalkFace::NormalCosine(flat->WorldNormal(), raised->WorldNormal()) > 0,
                  c.smooths)
            << c.what;
        const Fixed own = hinge->GetLights()->ShadeLevel(kShadingLevelCount, flat->WorldNormal());
        EXPECT_EQ(flat->GetVertexLights(0), nullptr) << c.what;  // only the outer side
        ASSERT_EQ(flat->GetVertexLights(2)->Count(), 4) << c.what;
        EXPECT_EQ(LevelAt(flat, 2, 0), own) << c.what;  // a corner of its own
        if (c.smooths) {
            EXPECT_GT(LevelAt(flat, 2, 3), own) << c.what;  // shared with the raised face
        } else {
            EXPECT_EQ(LevelAt(flat, 2, 3), own) << c.what;
        }
        hinge->Dispose();
    }
}

// Relighting a whole node at once shares what the faces around a vertex have in common; it
// must give each corner the level that lighting its face alone gives.  A single dome has both
// kinds of vertex: its rings, where every face is within a right angle of the others, and its
// base, where the cap meets the sides at a right angle or more.
TEST_F(SmoothShadingTest, ANodeLitAtOnceGivesEachCornerTheLevelItsFaceAloneGets) {
    AddSunlight();
    for (const std::int32_t form : {4, 5}) {
        K_ModelObject* dome = NewDome(form, 6, 2, 0);
        World()->AddChild(dome);
        dome->SetSmoothShading(1, 0);
        dome->SetSmoothShading(1, 2);
        dome->UpdateSurfaces();  // the whole node at once
        std::vector<std::vector<Fixed>> atOnce;
        std::vector<std::vector<Fixed>> alone;
        for (auto* levels : {&atOnce, &alone}) {
            for (std::int32_t i = 0; dome->GetFace(i); ++i) {
                K_WalkFace* face = dome->GetFace(i);
                if (levels == &alone) face->ComputeLighting();  // the face on its own
                std::vector<Fixed> faceLevels;
                for (const std::int32_t side : {0, 2})
                    for (std::int32_t k = 0; k < face->GetVertexLights(side)->Count(); ++k)
                        faceLevels.push_back(LevelAt(face, side, k));
                levels->push_back(faceLevels);
            }
        }
        ASSERT_GT(atOnce.size(), 20u) << form;
        EXPECT_EQ(atOnce, alone) << form;
        dome->Dispose();
    }
}

TEST_F(SmoothShadingTest, WithoutLightsThereAreNoVertexLevels) {
    K_ModelObject* hinge = NewHinge(1, 1);
    World()->AddChild(hinge);
    hinge->SetSmoothShading(1, 1);
    hinge->UpdateSurfaces();
    K_WalkFace* flat = hinge->GetFace(0);
    EXPECT_EQ(flat->GetVertexLights(2)->Count(), 0);
    EXPECT_EQ(flat->ShadeEntry(2), tables_.Row(31));
    EXPECT_EQ(flat->LitColour(2), RgbColor{});
    // Unlit views paint with the plain colour's palette entry.
    EXPECT_EQ(flat->PaletteIndex(2), NearestCubeIndex({0xFFFF, 0xFFFF, 0xFFFF}));
}

}  // namespace
