// Brushes: contents by texture name, faces from planes, and growth for the clipping hulls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler_test_support.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"

namespace {

using BrushTest = CompilerTest;

// Parses small map texts into gMapEntities and checks the brushes built from them: contents, face
// lists, bounds, list order and log text. Parse has to succeed first, because BrushContents,
// MakeBrushRecord and Brush_LoadEntity all work on the parsed entities. Hull 0 is the drawn shape,
// and hulls 1 and 2 are the clipping hulls, grown by a box. The tests own what they build and
// release single records with FreeBrush and whole sets with FreeBrushSet. The last test needs no
// map and hands CheckFace a face made by hand.
int FaceCount(const CompileBrush* brush) {
    int count = 0;
    for (const CompileFace* face = brush->faces; face; face = face->next)
        ++count;
    return count;
}

TEST_F(BrushTest, ContentsFollowTheLastFaceLinesTexture) {
    // The three numbers are the contents expected in hulls 0, 1 and 2, and world tells whether the
    // brush belongs to the world. "*lava1" gives -5, 0, 0 there, but the same name on another
    // entity gives -2 throughout. "clipper" shows that a name merely starting with "clip" counts
    // as a plain wall.
    const struct {
        const char* texture;
        bool world;
        std::int32_t hulls[3];
    } cases[] = {
        {"clip", true, {0, -2, -2}},        {"CLIP", false, {0, -2, -2}},
        {"*lava1", true, {-5, 0, 0}},       {"*LAVA1", false, {-2, -2, -2}},
        {"*slime0", true, {-4, 0, 0}},      {"*04water", true, {-3, 0, 0}},
        {"*teleport", false, {-2, -2, -2}}, {"sky4", true, {-6, -2, -2}},
        {"SKY4", false, {-2, -2, -2}},      {"wall", true, {-2, -2, -2}},
        {"clipper", true, {-2, -2, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        // The last face line names the texture; the others name a plain wall.
        std::string brush = BoxBrush(0, 0, 0, 64, 64, 64);
        // The texture follows the points on a face line, so the last "wall" in the text belongs to
        // the last face; the 4 below is the length of that word.
        const std::size_t last = brush.rfind("wall");
        brush.replace(last, 4, c.texture);
        ASSERT_TRUE(Parse(WorldMap(brush)));
        for (int hull = 0; hull < 3; ++hull)
            EXPECT_EQ(BrushContents(gMapEntities[0].brushes, hull, c.world), c.hulls[hull]);
    }
}

TEST_F(BrushTest, ACubeGrowsByTheHullBox) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64))));
    // Hull 1 adds -16, -16, -32 to the mins and 16, 16, 24 to the maxs, so the top goes from 64 to
    // 88. Hull 2 adds 32 each way across, 64 below and the same 24 above.
    const struct {
        float mins[3];
        float maxs[3];
    } expected[3] = {
        {{0, 0, 0}, {64, 64, 64}},
        {{-16, -16, -32}, {80, 80, 88}},
        {{-32, -32, -64}, {96, 96, 88}},
    };
    for (int hull = 0; hull < 3; ++hull) {
        SCOPED_TRACE(hull);
        CompileBrush* brush = MakeBrushRecord(gMapEntities[0].brushes, hull, true);
        ASSERT_NE(brush, nullptr);
        // A cube already has all six axial planes, so growing it adds no bevels and the count
        // stays 6 in the clipping hulls too.
        EXPECT_EQ(LastBrushPlaneCount(), 6);
        EXPECT_EQ(FaceCount(brush), 6);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(brush->mins[k], expected[hull].mins[k]);
            EXPECT_EQ(brush->maxs[k], expected[hull].maxs[k]);
        }
        for (const CompileFace* face = brush->faces; face; face = face->next) {
            EXPECT_EQ(face->numpoints, 4);
            if (hull > 0) {
                EXPECT_EQ(face->texturenum, 0) << "clipping hulls carry no mapping";
            }
        }
        FreeBrush(brush);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(BrushTest, SlopedBrushesGainBevelPlanes) {
    ASSERT_TRUE(Parse(WorldMap(PrismBrush(12))));
    CompileBrush* drawn = MakeBrushRecord(gMapEntities[0].brushes, 0, true);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(FaceCount(drawn), 14);
    EXPECT_EQ(Log(), "");
    // The twelve sides and two caps pushed out, and the four axial planes the sides lack.
    CompileBrush* grown = MakeBrushRecord(gMapEntities[0].brushes, 1, true);
    ASSERT_NE(grown, nullptr);
    // 14 pushed planes and 4 added ones make 18, and the equal face count below shows that none of
    // them was clipped away.
    EXPECT_EQ(LastBrushPlaneCount(), 18);
    EXPECT_EQ(FaceCount(grown), 18);
    EXPECT_EQ(Log(), "");
    // The height grows as the cube's does: 0 - 32 gives -32 and 64 + 24 gives 88.
    EXPECT_EQ(grown->mins[2], -32);
    EXPECT_EQ(grown->maxs[2], 88);
    FreeBrush(drawn);
    FreeBrush(grown);
}

TEST_F(BrushTest, BrushWithoutVolumeIsSkipped) {
    // Four planes that meet nowhere in front of one another: they enclose nothing.
    const std::string open =
        "{\n( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n"
        "( 0 0 64 ) ( 64 0 64 ) ( 0 64 64 ) wall 0 0 0 1 1\n"
        "( 0 0 128 ) ( 0 64 128 ) ( 64 0 128 ) wall 0 0 0 1 1\n"
        "( 0 0 -64 ) ( 64 0 -64 ) ( 0 64 -64 ) wall 0 0 0 1 1\n}\n";
    ASSERT_TRUE(Parse(WorldMap(open)));
    // A brush that yields no faces is dropped with a warning, and loading goes on: the set still
    // comes back, with an empty list, and still has to be freed.
    BrushSet* set = Brush_LoadEntity(0, 0);
    EXPECT_EQ(set->brushes, nullptr);
    EXPECT_EQ(Log(),
              "--- Brush_LoadEntity ---\n"
              "WARNING: couldn't create brush faces\n"
              "0 brushes read\n");
    FreeBrushSet(set);
}

TEST_F(BrushTest, LiquidsComeFirstInReverseOrderThenSolidsInOrder) {
    // Brushes told apart by their x position: solid 0, water 100, solid 200, water 300.
    const std::string brushes =
        BoxBrush(0, 0, 0, 64, 64, 64) + BoxBrush(100, 0, 0, 164, 64, 64, "*water") +
        BoxBrush(200, 0, 0, 264, 64, 64) + BoxBrush(300, 0, 0, 364, 64, 64, "*water");
    // The same four brushes are given twice, as the world (entity 0) and as a door (entity 1), so
    // only the owner can change the order.
    ASSERT_TRUE(Parse(WorldMap(brushes) + "{\n\"classname\" \"func_door\"\n" + brushes + "}\n"));

    // In the world's hull 0 the liquids 100 and 300 come out as 300, 100, ahead of the solids 0
    // and 200. In hull 1 the solids have grown by 16, hence -16 and 184.
    const struct {
        int entity;
        int hull;
        std::vector<float> order;
    } cases[] = {
        {0, 0, {300, 100, 0, 200}},
        {0, 1, {-16, 184}},          // the world's water takes no part in a clipping hull
        {1, 0, {0, 100, 200, 300}},  // an entity's water is solid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity * 10 + c.hull);
        BrushSet* set = Brush_LoadEntity(c.entity, c.hull);
        EXPECT_EQ(gCurrentBrushSet, set);
        std::vector<float> order;
        for (const CompileBrush* b = set->brushes; b; b = b->next)
            order.push_back(b->mins[0]);
        EXPECT_EQ(order, c.order);
        // The set's lower bound is the least of its brushes' bounds; the empty check keeps the end
        // iterator of an empty list from being dereferenced.
        EXPECT_EQ(set->mins[0],
                  c.order.empty() ? 0 : *std::min_element(c.order.begin(), c.order.end()));
        FreeBrushSet(set);
    }
}

TEST_F(BrushTest, FaceChecksReportEachFault) {
    std::int32_t side;
    BrushPlane ground = {{0, 0, 1}, 0, 0};
    CompileFace face = {};
    // The face refers to its plane by index, so the plane must be in the table before CheckFace
    // can measure points against it.
    face.planenum = FindPlane(ground, &side);
    face.numpoints = 4;
    // The third point is out of range. The fourth lies 1 above the plane z = 0 and, seen from
    // above, inside the triangle of the other three, which dents the outline.
    const float points[4][3] = {{0, 0, 0}, {0, 64, 0}, {20000, 0, 0}, {40, 40, 1}};
    for (int i = 0; i < 4; ++i)
        VectorCopy(points[i], face.points[i]);
    CheckFace(&face);
    EXPECT_TRUE(Logged("CheckFace: BUGUS_RANGE: 20000.000000\n"));
    EXPECT_TRUE(Logged("CheckFace: point off plane\n"));
    EXPECT_TRUE(Logged("CheckFace: non-convex\n"));
    ClearLog();
    face.numpoints = 2;
    // Both remaining points now coincide, so the edge between them has no length.
    VectorCopy(face.points[0], face.points[1]);
    CheckFace(&face);
    EXPECT_TRUE(Logged("CheckFace: 2 points\n"));
    EXPECT_TRUE(Logged("CheckFace: degenerate edge\n"));
}

}  // namespace
