// CSG of an entity's brushes and the merging of faces per plane.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "compiler_test_support.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"

namespace {

using CsgTest = CompilerTest;

// Splits the face into a fan of triangles from point 0 and adds their cross products as vectors
// before taking half the length, so the result does not depend on the plane's direction. A 64 x 64
// square gives two products of length 4096, and 8192 / 2 = 4096. With fewer than three points the
// loop does not run and the area is 0.
double FaceArea(const CompileFace* face) {
    double x = 0, y = 0, z = 0;
    for (int i = 1; i + 1 < face->numpoints; ++i) {
        Vec3 a, b, c;
        VectorSubtract(face->points[i], face->points[0], a);
        VectorSubtract(face->points[i + 1], face->points[0], b);
        CrossProduct(a, b, c);
        x += c[0];
        y += c[1];
        z += c[2];
    }
    return std::sqrt(x * x + y * y + z * z) / 2;
}

// "x=-16" for an axial plane, by its canonical distance.
std::string PlaneName(std::int32_t planenum) {
    const BrushPlane& plane = gBrushPlanes[planenum];
    // Types 0 to 2 are the x, y and z axes and select the letter below. All other planes share one
    // name, so their faces are summed together in Carved. The distance is cut to a whole number,
    // which suits maps with whole coordinates.
    if (plane.type > 2) return "sloped";
    return std::string(1, static_cast<char>('x' + plane.type)) + "=" +
           std::to_string(static_cast<int>(plane.dist));
}

struct PlaneSummary {
    int faces = 0;
    double area = 0;
};

// The outer faces of entity 0 in `hull`, summed per plane.
class Carved {
public:
    Carved(std::int32_t hull) {
        // The brush set has to be loaded before its faces can be carved, and both results are kept
        // so that tests can walk the faces until the destructor frees them. Each Carved also runs
        // the CSG whose totals the tests then read from gCsgCounts.
        set_ = Brush_LoadEntity(0, hull);
        surfaces_ = CSGFaces(set_);
        for (CompileSurface* s = surfaces_; s; s = s->next) {
            // The entry is made before the faces are counted, so a surface without faces still
            // appears in the map, with zero faces and zero area.
            PlaneSummary& summary = planes[PlaneName(s->planenum)];
            for (const CompileFace* f = s->faces; f; f = f->next) {
                ++summary.faces;
                summary.area += FaceArea(f);
            }
        }
    }
    ~Carved() {
        FreeSurfaceList(surfaces_);
        FreeBrushSet(set_);
    }
    CompileSurface* Surfaces() const { return surfaces_; }
    // The only face on a plane (null when there is not exactly one).
    const CompileFace* OnlyFace(const std::string& plane) const {
        for (CompileSurface* s = surfaces_; s; s = s->next) {
            if (PlaneName(s->planenum) == plane)
                return s->faces && !s->faces->next ? s->faces : nullptr;
        }
        return nullptr;
    }

    std::map<std::string, PlaneSummary> planes;

private:
    BrushSet* set_;
    CompileSurface* surfaces_;
};

TEST_F(CsgTest, TouchingCubesLoseTheSharedWallAndMergeTheRest) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64) + BoxBrush(64, 0, 0, 128, 64, 64))));
    Carved carved(0);
    // Two cubes of six sides give 12 faces. The two on the shared wall x=64 disappear, leaving 10,
    // and the pairs on y=0, y=64, z=0 and z=64 each become one, leaving 6.
    EXPECT_EQ(gCsgCounts.brushFaces, 12);
    EXPECT_EQ(gCsgCounts.csgFaces, 10);
    EXPECT_EQ(gCsgCounts.mergedFaces, 6);
    EXPECT_EQ(carved.planes.count("x=64"), 0u);
    const CompileFace* top = carved.OnlyFace("z=64");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->numpoints, 4) << "the points in the middle of the long edges are dropped";
    EXPECT_DOUBLE_EQ(FaceArea(top), 128 * 64);
    EXPECT_TRUE(
        Logged("---- CSGFaces ----\n   12 brushfaces\n   10 csgfaces\n    6 mergedfaces\n"));
}

TEST_F(CsgTest, OverlappingCubesKeepOnlyTheirVisibleParts) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64) + BoxBrush(32, 0, 0, 96, 64, 64))));
    Carved carved(0);
    const std::map<std::string, double> expected = {
        {"x=0", 64 * 64},  {"x=96", 64 * 64}, {"y=0", 96 * 64},
        {"y=64", 96 * 64}, {"z=0", 96 * 64},  {"z=64", 96 * 64},
    };
    // The size has to be checked before the loop, because planes[plane] adds an empty entry for a
    // name that is missing. It also rules out leftover faces on x=32 and x=64, which lie inside
    // the joined solid.
    ASSERT_EQ(carved.planes.size(), expected.size());
    for (const auto& [plane, area] : expected) {
        SCOPED_TRACE(plane);
        EXPECT_EQ(carved.planes[plane].faces, 1);
        EXPECT_DOUBLE_EQ(carved.planes[plane].area, area);
    }
}

TEST_F(CsgTest, ASolidInWaterKeepsItsFacesWithWaterInFront) {
    ASSERT_TRUE(Parse(
        WorldMap(BoxBrush(0, 0, 0, 128, 128, 128, "*water") + BoxBrush(32, 32, 32, 64, 64, 64))));
    Carved carved(0);
    int solidFaces = 0;
    for (CompileSurface* s = carved.Surfaces(); s; s = s->next) {
        for (const CompileFace* f = s->faces; f; f = f->next) {
            // contents[1] is what lies behind a face and contents[0] what lies in front. Skipping
            // the faces without solid behind them leaves out the water's own surfaces.
            if (f->contents[1] != kContentsSolid) continue;
            ++solidFaces;
            EXPECT_EQ(f->contents[0], kContentsWater);
        }
    }
    EXPECT_EQ(solidFaces, 6);
}

TEST_F(CsgTest, WaterIsSeenFromBothSides) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64, "*water"))));
    Carved carved(0);
    // Six sides with two faces each: one seen from outside the water and one from inside.
    EXPECT_EQ(gCsgCounts.mergedFaces, 12);
    for (CompileSurface* s = carved.Surfaces(); s; s = s->next) {
        ASSERT_NE(s->faces, nullptr);
        ASSERT_NE(s->faces->next, nullptr);
        const CompileFace* a = s->faces;
        const CompileFace* b = s->faces->next;
        EXPECT_EQ(b->next, nullptr);
        EXPECT_NE(a->planeside, b->planeside);
        EXPECT_EQ(a->contents[0], b->contents[1]);
        EXPECT_EQ(a->contents[1], b->contents[0]);
        // Exactly one of the two has empty space in front; the other looks out from the water.
        EXPECT_TRUE((a->contents[0] == kContentsEmpty) != (b->contents[0] == kContentsEmpty));
    }
}

TEST_F(CsgTest, OfCoplanarFacesTheLaterBrushWins) {
    ASSERT_TRUE(Parse(
        WorldMap(BoxBrush(0, 0, 0, 64, 64, 64, "outer") + BoxBrush(0, 0, 0, 64, 64, 32, "inner"))));
    Carved carved(0);
    const CompileFace* bottom = carved.OnlyFace("z=0");
    ASSERT_NE(bottom, nullptr);
    EXPECT_STREQ(gMipTexNames[gBsp.texInfo[bottom->texturenum].miptex], "inner");
    EXPECT_DOUBLE_EQ(FaceArea(bottom), 64 * 64);
    // The inner brush covers the lower 64 x 32 of this side and the outer one keeps the upper 64 x
    // 32, 4096 in all. Keeping both brushes' faces whole would give 6144.
    EXPECT_DOUBLE_EQ(carved.planes["x=0"].area, 64 * 64);
    // The top of the inner brush lies inside the outer one, solid on both sides, so no face
    // remains there.
    EXPECT_EQ(carved.planes.count("z=32"), 0u);
}

// Faces on the plane z = 0 looking up, their points clockwise seen from above.
CompileFace* Quad(std::int32_t planenum, const float (&points)[4][2]) {
    CompileFace* face = AllocFace();
    face->planenum = planenum;
    face->contents[0] = kContentsEmpty;
    face->contents[1] = kContentsSolid;
    face->numpoints = 4;
    for (int i = 0; i < 4; ++i) {
        face->points[i][0] = points[i][0];
        face->points[i][1] = points[i][1];
        face->points[i][2] = 0;
    }
    return face;
}

TEST_F(CsgTest, MergingKeepsFacesConvex) {
    std::int32_t side;
    const std::int32_t ground = FindPlane({{0, 0, 1}, 0, 0}, &side);
    CompileFace* square = Quad(ground, {{0, 0}, {0, 64}, {64, 64}, {64, 0}});
    CompileFace* beside = Quad(ground, {{64, 0}, {64, 64}, {128, 64}, {128, 0}});
    CompileFace* flared = Quad(ground, {{64, 0}, {64, 64}, {128, 64}, {128, -64}});
    CompileFace* apart = Quad(ground, {{200, 0}, {200, 64}, {264, 64}, {264, 0}});

    // Merging makes a new face and leaves both inputs as they were, so square and beside are used
    // again below and all five faces are freed at the end.
    CompileFace* merged = MergeTwoFaces(square, beside);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->numpoints, 4);
    EXPECT_DOUBLE_EQ(FaceArea(merged), 128 * 64);
    // The joined outline would turn by 225 degrees on the inside at that corner, past the 180 that
    // a convex face allows.
    EXPECT_EQ(MergeTwoFaces(square, flared), nullptr) << "the corner at (64, 0) would be concave";
    EXPECT_EQ(MergeTwoFaces(square, apart), nullptr);
    // These two merged a moment ago, so the different texture is the only reason left to refuse.
    beside->texturenum = 1;
    EXPECT_EQ(MergeTwoFaces(square, beside), nullptr);

    for (CompileFace* face : {square, beside, flared, apart, merged})
        FreeFace(face);
}

TEST_F(CsgTest, MergingAListRepeatsUntilNothingJoins) {
    std::int32_t side;
    const std::int32_t ground = FindPlane({{0, 0, 1}, 0, 0}, &side);
    // Three squares in a row, the middle one last: it joins both neighbours.
    CompileFace* list = nullptr;
    list = MergeIntoFaceList(Quad(ground, {{0, 0}, {0, 64}, {64, 64}, {64, 0}}), list);
    list = MergeIntoFaceList(Quad(ground, {{128, 0}, {128, 64}, {192, 64}, {192, 0}}), list);
    // Joining one neighbour gives a face 128 wide, which has to be tried against the list again to
    // take in the other and reach 192.
    list = MergeIntoFaceList(Quad(ground, {{64, 0}, {64, 64}, {128, 64}, {128, 0}}), list);
    // Faces that were merged into others stay in the list until this call removes them. The live
    // count of 0 at the end shows that they and the faces made in between were freed as well.
    list = DropMergedScraps(list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    EXPECT_EQ(list->numpoints, 4);
    EXPECT_DOUBLE_EQ(FaceArea(list), 192 * 64);
    FreeFaceList(list);
    EXPECT_EQ(FaceCounts().live, 0);
}

TEST_F(CsgTest, SplittingAFaceBeyondItsPointLimitDropsThePiece) {
    std::int32_t side;
    CompileFace* face = AllocFace();
    face->planenum = FindPlane({{0, 0, 1}, 0, 0}, &side);
    face->numpoints = kMaxFacePoints;
    for (int i = 0; i < kMaxFacePoints; ++i) {
        const double angle = -2 * 3.14159265358979 * i / kMaxFacePoints;
        face->points[i][0] = static_cast<float>(1000 * std::cos(angle));
        face->points[i][1] = static_cast<float>(1000 * std::sin(angle));
        face->points[i][2] = 0;
    }
    CompileFace* front;
    CompileFace* back;
    // The plane looks along -x, so its front is the part with x below 999. That piece loses one
    // point and gains two at the cut, one more than kMaxFacePoints, and is dropped with a message.
    // The back is the tip and the two cut points, 3 in all.
    SplitFace(face, {{-1, 0, 0}, -999, 0}, &front, &back);  // cuts off the point at x = 1000
    EXPECT_EQ(Log(), "SplitFace: numpoints > MAXEDGES\n");
    EXPECT_EQ(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->numpoints, 3);
    FreeFace(back);
}

// Six brushes around a room 256 units wide; walls 16 thick.  Hand count: in hull 0 every
// wall face facing the room or the outside survives, and the pieces on each of the six outer
// planes merge into one face, so 6 outer and 6 inner faces remain.  In hulls 1 and 2 the walls
// grow into each other; the outer planes and the room's six sides move by the hull box.
TEST_F(CsgTest, BoxRoomInEveryHull) {
    // The floor and ceiling span the full 288 x 288, the west and east walls run the full depth
    // between them, and the south and north walls fill the gaps left, so the brushes touch without
    // overlapping.
    const std::string room = BoxBrush(-16, -16, -16, 272, 272, 0) +    // floor
                             BoxBrush(-16, -16, 256, 272, 272, 272) +  // ceiling
                             BoxBrush(-16, -16, 0, 0, 272, 256) +      // west
                             BoxBrush(256, -16, 0, 272, 272, 256) +    // east
                             BoxBrush(0, -16, 0, 256, 0, 256) +        // south
                             BoxBrush(0, 256, 0, 256, 272, 256);       // north
    ASSERT_TRUE(Parse(WorldMap(room)));

    struct Box {
        int x1, y1, z1, x2, y2, z2;
    };
    // Sides move by 16 in hull 1 and by 32 in hull 2. Faces looking up rise by 24 in both, and
    // faces looking down drop by 32 and 64. The ceiling's underside at 256 therefore goes to 224
    // and 192, and the floor's top at 0 goes to 24.
    const struct {
        Box outside;
        Box inside;
    } hulls[3] = {
        {{-16, -16, -16, 272, 272, 272}, {0, 0, 0, 256, 256, 256}},
        {{-32, -32, -48, 288, 288, 296}, {16, 16, 24, 240, 240, 224}},
        {{-48, -48, -80, 304, 304, 296}, {32, 32, 24, 224, 224, 192}},
    };
    for (int hull = 0; hull < 3; ++hull) {
        SCOPED_TRACE(hull);
        Carved carved(hull);
        EXPECT_EQ(gCsgCounts.brushFaces, 36);
        std::map<std::string, double> expected;
        for (const Box& b : {hulls[hull].outside, hulls[hull].inside}) {
            const double dx = b.x2 - b.x1, dy = b.y2 - b.y1, dz = b.z2 - b.z1;
            expected["x=" + std::to_string(b.x1)] = dy * dz;
            expected["x=" + std::to_string(b.x2)] = dy * dz;
            expected["y=" + std::to_string(b.y1)] = dx * dz;
            expected["y=" + std::to_string(b.y2)] = dx * dz;
            expected["z=" + std::to_string(b.z1)] = dx * dy;
            expected["z=" + std::to_string(b.z2)] = dx * dy;
        }
        // Outside and inside share no plane in any hull, so 2 x 6 names are expected. This has to
        // come before the loop, whose lookups would add the missing ones.
        EXPECT_EQ(carved.planes.size(), 12u);
        for (const auto& [plane, area] : expected) {
            SCOPED_TRACE(plane);
            EXPECT_DOUBLE_EQ(carved.planes[plane].area, area);
        }
        if (hull == 0) {
            // The room's sides give 6 faces. Outside, the floor and ceiling give 1 each, west and
            // east 3 each, and south and north 5 each, since the ends of the side walls show
            // there: 18 more, which merge into 6.
            EXPECT_EQ(gCsgCounts.csgFaces, 24);
            EXPECT_EQ(gCsgCounts.mergedFaces, 12);
        }
    }
    EXPECT_FALSE(CompilerStopped());
}

}  // namespace
