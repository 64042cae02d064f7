// The solid BSP tree, portals and the outside fill, t-junction fixing, and the output faces and
// edges, on small maps and on faces made by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/face_edges.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/outside_fill.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/portals.h"
#include "compilers/qbsp/solid_bsp.h"
#include "compilers/qbsp/tjunction.h"

namespace {

using Point = std::array<float, 3>;

// Fixture that owns at most one tree and one brush set. The builders below store what they make in
// head_ and set_, and TearDown frees both. A test that frees the tree itself or hands it to
// another stage must clear head_, or it would be freed twice.
class TreeTest : public CompilerTest {
protected:
    void TearDown() override {
        // The portals go first because they are found through the tree's nodes. All three frees
        // get null when a test has built nothing.
        FreePortals(head_);
        FreeTree(head_);
        FreeBrushSet(set_);
        // The global may still point at the set just freed, so it is cleared before the next test
        // starts.
        gCurrentBrushSet = nullptr;
        ResetOutsideFill();
        ResetTJunctions();
        CompilerTest::TearDown();
    }

    // Loads entity 0 of the parsed map in `hull` and builds its tree.
    CompileNode* BuildWorldTree(std::int32_t hull, bool midSplit) {
        // Both members are overwritten without freeing what they held, so a test that builds a
        // second tree must first free and clear the earlier one.
        set_ = Brush_LoadEntity(0, hull);
        head_ = SolidBSP(CSGFaces(set_), midSplit);
        return head_;
    }

    // A tree of one split node on `planenum` carrying `faces`, with two empty leafs.
    CompileNode* OneNodeTree(std::int32_t planenum, std::vector<CompileFace*> faces) {
        // Replaces head_ without freeing it, so a test that calls this twice has to free the first
        // tree in between.
        head_ = AllocNode();
        head_->planenum = planenum;
        for (CompileFace* face : faces) {
            // Each face is pushed on the front, so the node's list runs in reverse: passing
            // {right, water, left} gives left, water, right. Tests that depend on which face is
            // handled first list them backwards.
            face->next = head_->faces;
            head_->faces = face;
        }
        // The loop variable is a reference to the child pointer, so assigning to it hangs the new
        // leaf on the node.
        for (CompileNode*& child : head_->children) {
            child = AllocNode();
            child->planenum = -1;
            child->contents = kContentsEmpty;
        }
        return head_;
    }

    // A brush set that only gives the stages their bounds.
    void SetBounds(float low, float high) {
        // The set has no brushes, only the same low and high on all three axes. It must be made
        // current because HealTJunctions is given just the tree and no bounds. Keeping it in set_
        // lets TearDown free it.
        set_ = AllocBrushSet();
        for (int k = 0; k < 3; ++k) {
            set_->mins[k] = low;
            set_->maxs[k] = high;
        }
        gCurrentBrushSet = set_;
    }

    // Null means that nothing is held: either no tree was built or it has been given away.
    CompileNode* head_ = nullptr;
    BrushSet* set_ = nullptr;
};

// Returns the plane's index in the table. FindPlane also reports a side, which goes to a local and
// is dropped when the caller passes no pointer for it.
std::int32_t PlaneOf(float nx, float ny, float nz, float dist, std::int32_t* side = nullptr) {
    BrushPlane plane = {{nx, ny, nz}, dist, 0};
    std::int32_t unused;
    return FindPlane(plane, side ? side : &unused);
}

// Makes a face with the given contents in front and solid behind. The points are copied as they
// come: nothing checks that they lie on the plane or that they fit the face's array, so both are
// up to the caller.
CompileFace* MakeFace(std::int32_t planenum, std::int32_t contents,
                      std::initializer_list<Point> points) {
    CompileFace* face = AllocFace();
    face->planenum = planenum;
    face->contents[0] = contents;
    face->contents[1] = kContentsSolid;
    for (const Point& p : points) {
        for (int k = 0; k < 3; ++k)
            face->points[face->numpoints][k] = p[k];
        ++face->numpoints;
    }
    return face;
}

int CountNodes(CompileNode* head, bool leafs) {
    int count = 0;
    // The comparison yields 1 or 0, so one walk counts the leafs when `leafs` is true and the
    // split nodes when it is false.
    WalkTree(head, [&](CompileNode* node) { count += IsLeaf(node) == leafs; });
    return count;
}

// ---- The solid tree -----------------------------------------------------------------------------

TEST_F(TreeTest, ACubeGivesSixSplitNodesWithOneSolidLeafInside) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64))));
    for (bool midSplit : {true, false}) {
        SCOPED_TRACE(midSplit);
        CompileNode* head = BuildWorldTree(0, midSplit);
        EXPECT_EQ(CountNodes(head, false), 6);
        const float inside[3] = {32, 32, 32};
        // The leaf is found by descending to the cube's centre and then compared by address, so
        // the walk proves that this leaf is solid and that no other one is.
        CompileNode* cube = PointInLeaf(head, inside);
        WalkTree(head, [&](CompileNode* node) {
            if (IsLeaf(node)) {
                EXPECT_EQ(node->contents, node == cube ? kContentsSolid : kContentsEmpty);
            }
        });
        // Each of the cube's six planes splits off one empty leaf, and what remains behind the
        // last is the solid one: 6 splits give 6 + 1 leafs.
        EXPECT_TRUE(Logged("    6 split nodes\n    1 solid leafs\n    6 empty leafs\n"));
        EXPECT_EQ(head->mins[0], -24);
        EXPECT_EQ(head->maxs[2], 88) << "the brushes' bounds widened by 24";
        // The second pass would overwrite both pointers, so they are freed here and cleared to
        // keep TearDown off them. The log is emptied too, or the first pass's counts could satisfy
        // the second pass's check.
        FreeTree(head_);
        FreeBrushSet(set_);
        head_ = nullptr;
        set_ = nullptr;
        ClearLog();
    }
}

TEST_F(TreeTest, AnEntityWithoutSurfacesIsOneSolidLeaf) {
    head_ = SolidBSP(nullptr, true);
    EXPECT_TRUE(IsLeaf(head_));
    EXPECT_EQ(head_->contents, kContentsSolid);
}

// The pieces of the top face of a 512 x 64 slab after subdivision, as their spans along x.
std::vector<std::pair<float, float>> TopFacePieces(const std::string& texture) {
    // This is a free function without the fixture's members, so it frees its own surfaces and
    // brush set and clears the global pointer before it returns.
    Parse(WorldMap(BoxBrush(0, 0, 0, 512, 64, 16, texture)));
    BrushSet* set = Brush_LoadEntity(0, 0);
    CompileSurface* surfaces = CSGFaces(set);
    std::vector<std::pair<float, float>> spans;
    for (CompileSurface* s = surfaces; s; s = s->next) {
        const BrushPlane& plane = gBrushPlanes[s->planenum];
        // Keeps only the surface on the horizontal plane at z = 16, the slab's top. The bottom
        // lies at 0 and the sides have other plane types.
        if (plane.type != 2 || plane.dist != 16) continue;
        // The call has to come before the loop, because the cutting is done on the surface's own
        // faces and the loop reads the pieces from there. The returned copies are not looked at,
        // only freed.
        CompileFace* copies = MakeNodeFaces(s);
        for (const CompileFace* f = s->faces; f; f = f->next) {
            // The limits start far outside the map, so the first point replaces both.
            float low = 1e9f;
            float high = -1e9f;
            for (int i = 0; i < f->numpoints; ++i) {
                low = std::fmin(low, f->points[i][0]);
                high = std::fmax(high, f->points[i][0]);
            }
            spans.push_back({low, high});
        }
        FreeFaceList(copies);
    }
    FreeSurfaceList(surfaces);
    FreeBrushSet(set);
    gCurrentBrushSet = nullptr;
    return spans;
}

TEST_F(TreeTest, FacesAreCutAlongTheirTextureAxesExceptSkyAndLiquids) {
    // 512 splits into 224 + 224 + 64, and the last piece is short enough to stay whole. The
    // vectors are compared in order, so the order of the pieces on the surface matters as well.
    const std::vector<std::pair<float, float>> cut = {{0, 224}, {224, 448}, {448, 512}};
    EXPECT_EQ(TopFacePieces("wall"), cut) << "the first cut lies 224 from the face's smallest s";
    EXPECT_GT(gSolidBspCounts.subdivisions, 0);
    // Liquid and sky faces are seen from both sides: two faces, each whole.
    const std::vector<std::pair<float, float>> whole = {{0, 512}, {0, 512}};
    EXPECT_EQ(TopFacePieces("sky1"), whole);
    EXPECT_EQ(TopFacePieces("*water0"), whole);
}

TEST_F(TreeTest, OfTwoPlanesThatCutNothingTheAxialOneWins) {
    // Neither plane cuts the other's face. The sloped face has x from 500 to 524, all in front of
    // x = 0. The axial face reaches at most 0.8 * 64 = 51.2 along the sloped normal, well short of
    // 500. With the cuts equal, only the plane's type is left to decide.
    std::int32_t axial = PlaneOf(1, 0, 0, 0);
    std::int32_t sloped = PlaneOf(0.6f, 0.8f, 0, 500);
    auto surface = [](std::int32_t planenum, std::initializer_list<Point> points) {
        CompileSurface* s = AllocSurface();
        s->planenum = planenum;
        s->faces = MakeFace(planenum, kContentsEmpty, points);
        // The surface's info is worked out from its faces, so this must follow attaching the face.
        CalcSurfaceInfo(s);
        return s;
    };
    // Both list orders are tried, so the axial plane cannot win merely by being first or last.
    for (bool axialFirst : {true, false}) {
        SCOPED_TRACE(axialFirst);
        CompileSurface* a = surface(axial, {{0, 0, 0}, {0, 64, 0}, {0, 64, 64}, {0, 0, 64}});
        CompileSurface* b =
            surface(sloped, {{500, 250, 0}, {524, 232, 0}, {524, 232, 64}, {500, 250, 64}});
        CompileSurface* first = axialFirst ? a : b;
        first->next = axialFirst ? b : a;
        const float mins[3] = {-100, -100, -100};
        const float maxs[3] = {1000, 1000, 100};
        EXPECT_EQ(ChooseMinimalSplitPlane(first, mins, maxs), a);
        // The two surfaces are linked, so freeing from the first releases both.
        FreeSurfaceList(first);
    }
}

TEST_F(TreeTest, ClassifyingAFaceAgainstAPlane) {
    std::int32_t planenum = PlaneOf(0, 0, 1, 16);
    const BrushPlane& plane = gBrushPlanes[planenum];
    // The plane is z = 16, and each face has two points at `low` and one at `high`. From 17 to 40
    // all are in front, from -8 to 15 all are behind, and 0 to 32 crosses. A face lying in the
    // plane has nothing in front and counts as back. Being 0.04 clear of the plane, as at 16.04,
    // is already enough for front.
    const struct {
        float low, high;
        std::int32_t side;
    } cases[] = {
        {17, 40, kSideFront}, {-8, 15, kSideBack},      {0, 32, kSideCross},
        {16, 16, kSideBack},  {16.04f, 40, kSideFront},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.low);
        CompileFace* face =
            MakeFace(planenum, kContentsEmpty, {{0, 0, c.low}, {64, 0, c.low}, {64, 0, c.high}});
        EXPECT_EQ(ClassifyFaceSide(face, plane), c.side);
        FreeFace(face);
    }
}

// ---- Portals and the outside fill ---------------------------------------------------------------

std::string SmallRoom(int shortWall, const std::string& entities) {
    // The room's inside runs from 0 to 256 in x and y and from 0 to 128 in z. A shortWall of 0
    // seals it; a larger value lowers one wall by that much and leaves a gap under the ceiling.
    return WorldMap(RoomWalls(0, 0, 0, 256, 256, 128, "wall", shortWall)) + entities;
}

TEST_F(TreeTest, ASealedRoomIsFilledFromOutsideAndKeepsOnlyItsInnerFaces) {
    ASSERT_TRUE(Parse(SmallRoom(0, PointEntity("light", 128, 128, 96))));
    CompileNode* head = BuildWorldTree(0, true);
    // The fill spreads from leaf to leaf through the portals, so they must exist before
    // FillOutside runs.
    BuildPortals(head);
    ASSERT_TRUE(FillOutside(head, 0, "sealed_room.pts"));
    EXPECT_TRUE(Logged("----- portalize ----\n"));
    EXPECT_TRUE(std::filesystem::exists("sealed_room.pts"));
    // For a sealed map the trail file is still created, but it holds no points.
    EXPECT_EQ(std::filesystem::file_size("sealed_room.pts"), 0u);
    // The portals are freed while the tree is still there to reach them. head_ is then cleared
    // because the tree is given up to CollectNodeFaces, and TearDown must not free it again.
    FreePortals(head);
    head_ = nullptr;
    CompileSurface* surfaces = CollectNodeFaces(head);
    int faces = 0;
    for (CompileSurface* s = surfaces; s; s = s->next) {
        for (const CompileFace* f = s->faces; f; f = f->next) {
            ++faces;
            // The face looks into the room: a step from its first point along its normal
            // stays inside.
            Vec3 normal;
            VectorCopy(gBrushPlanes[f->planenum].normal, normal);
            // The table stores one normal per plane, and planeside marks a face that looks the
            // opposite way, so its normal has to be turned round.
            if (f->planeside) VectorNegate(normal);
            Vec3 step;
            VectorAddScaled(f->points[0], 1, normal, step);
            // A floor face at z = 0 steps to z = 1, which is inside. A face left on the outside of
            // a wall would step away from the room and miss these limits.
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(step[k], 0);
                EXPECT_LE(step[k], k == 2 ? 128 : 256);
            }
        }
    }
    // Without this the loop above would also pass if the fill had removed every face.
    EXPECT_GT(faces, 0);
    FreeSurfaceList(surfaces);
    std::filesystem::remove("sealed_room.pts");
}

// A clipping hull writes no trail, so its leak report names the hull and claims no leak file: a
// mapper would look there for a trail that is not there.
TEST_F(TreeTest, ALeakInAClippingHullNamesTheHullAndNoLeakFile) {
    // The wall is 96 short: even grown by the player's box there is a gap under the ceiling.
    ASSERT_TRUE(Parse(SmallRoom(96, PointEntity("light", 128, 128, 60))));
    // A file left by an earlier run would make the last check fail.
    std::filesystem::remove("clip_leak.pts");
    // The tree and the fill must be given the same hull number, here 1.
    CompileNode* head = BuildWorldTree(1, true);
    BuildPortals(head);
    EXPECT_FALSE(FillOutside(head, 1, "clip_leak.pts"));
    // The world is entity 0 and the light is the only one after it, hence 1.
    EXPECT_EQ(ReachedOccupant(), 1);
    EXPECT_TRUE(
        Logged("reached occupant at: ( 128, 128,  60)\nno filling performed\n"
               "leak in clipping hull 1: only the drawing hull writes a trail\n" +
               std::string(40, '!') + "\n"))
        << Log();
    EXPECT_FALSE(Logged("leak file")) << Log();
    EXPECT_FALSE(std::filesystem::exists("clip_leak.pts"));
}

TEST_F(TreeTest, NoFillWithoutAnEntityInOpenSpace) {
    // One entity inside a wall, one at the origin: neither counts.
    ASSERT_TRUE(
        Parse(SmallRoom(0, PointEntity("light", -8, 128, 64) + PointEntity("info_null", 0, 0, 0))));
    CompileNode* head = BuildWorldTree(0, true);
    BuildPortals(head);
    // This message is read from standard output and compared whole, so the capture starts only
    // after the tree and portals are built and their output cannot mix in.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FillOutside(head, 0, "no_fill.pts"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Hullnum 0: No entities in empty space -- no filling performed\n");
    EXPECT_FALSE(std::filesystem::exists("no_fill.pts"));
}

TEST_F(TreeTest, PortalsJoinEveryPairOfNeighbouringLeafs) {
    ASSERT_TRUE(Parse(WorldMap(BoxBrush(0, 0, 0, 64, 64, 64))));
    CompileNode* head = BuildWorldTree(0, true);
    BuildPortals(head);
    // Every portal of a leaf names it, lies on a plane of the table and has a winding; the
    // cube's leaf has a portal on each of its six faces.
    const float inside[3] = {32, 32, 32};
    const CompileNode* cube = PointInLeaf(head, inside);
    WalkTree(head, [&](CompileNode* node) {
        if (!IsLeaf(node)) {
            EXPECT_EQ(node->portals, nullptr) << "every portal was handed down to the leafs";
            return;
        }
        int count = 0;
        for (const CompilePortal* p = node->portals; p;) {
            // The step at the end of the loop picks a link by asking which side this node is. A
            // portal that did not name the node would lead into another leaf's list, so the walk
            // ends here if that happens.
            ASSERT_TRUE(p->nodes[0] == node || p->nodes[1] == node);
            EXPECT_NE(p->winding, nullptr);
            ++count;
            // A portal sits in two lists at once: next[0] continues the list of nodes[0], and
            // next[1] that of nodes[1]. Following the wrong one would leave this leaf's list.
            p = p->next[p->nodes[0] == node ? 0 : 1];
        }
        if (node == cube) {
            EXPECT_EQ(count, 6);
        }
    });
    SavePortalFile(head, "cube.prt");
    std::string text = ReadTestText("cube.prt");
    // The leaf count follows the format's name. It is 6, for the empty leafs around the cube; the
    // solid one is not counted. Searching backwards from position 0 can match only at the start,
    // which makes this a prefix test.
    EXPECT_EQ(text.rfind("PRT1\n6\n", 0), 0u) << text;
    std::filesystem::remove("cube.prt");
}

TEST_F(TreeTest, RemovingAPortalANodeDoesNotHoldStopsTheRun) {
    // The nodes are zeroed and belong to no tree, so their portal lists start empty and the test
    // has to unlink the portal itself.
    CompileNode a = {};
    CompileNode b = {};
    CompileNode c = {};
    CompilePortal* portal = AllocPortal();
    AddPortalToNode(portal, &a, &b);
    // Adding the same portal again is only logged. The single removals further down then empty
    // both lists, so the repeat left no second link.
    AddPortalToNode(portal, &a, &b);
    EXPECT_TRUE(Logged("AddPortalToNode: allready included\n"));
    EXPECT_FALSE(RemovePortalFromNode(portal, &c));
    EXPECT_TRUE(Logged("RemovePortalFromNode: portal not in leaf\n"));
    EXPECT_TRUE(CompilerStopped());
    // The refused removal changed neither list, and a stopped run does not keep the real removals
    // from working.
    EXPECT_TRUE(RemovePortalFromNode(portal, &a));
    EXPECT_TRUE(RemovePortalFromNode(portal, &b));
    EXPECT_EQ(a.portals, nullptr);
    EXPECT_EQ(b.portals, nullptr);
    FreePortal(portal);
}

// ---- T-junctions
// ----------------------------------------------------------------------------------

TEST_F(TreeTest, CanonicalDirections) {
    // The result has length 1 and its first component that is not near zero is positive, so a line
    // gives one vector whichever way it is walked. Both {3, -4, 0} and {-3, 4, 0} are divided by 5
    // and become {0.6, -0.8, 0}. In the third case x = 0.0005 counts as zero, so y decides the
    // sign.
    const struct {
        Point in, out;
    } cases[] = {
        {{-2, 0, 0}, {1, 0, 0}}, {{0, -3, 0}, {0, 1, 0}},        {{0.0005f, -1, 0}, {0, 1, 0}},
        {{0, 0, -5}, {0, 0, 1}}, {{3, -4, 0}, {0.6f, -0.8f, 0}}, {{-3, 4, 0}, {0.6f, -0.8f, 0}},
    };
    for (const auto& c : cases) {
        Point v = c.in;
        CanonicalVector(v.data());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], c.out[k], 1e-6) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
    // Checked before the zero vector is passed, so the message found afterwards can only come from
    // that call.
    EXPECT_FALSE(Logged("CanonicalVector"));
    Point zero = {0, 0, 0};
    CanonicalVector(zero.data());
    EXPECT_TRUE(Logged("CanonicalVector: degenerate\n"));
}

// A floor face along y = 0 from x = 0 to `length`, and for each x of `touching` a small wall
// face standing on the floor's edge there.
std::vector<CompileFace*> FloorWithWalls(float length, std::initializer_list<float> touching,
                                         std::int32_t floorPlane, std::int32_t wallPlane) {
    std::vector<CompileFace*> faces;
    // The floor is always the first element, which callers use to get hold of it.
    faces.push_back(MakeFace(floorPlane, kContentsEmpty,
                             {{0, 0, 0}, {length, 0, 0}, {length, 64, 0}, {0, 64, 0}}));
    // Each wall puts two corners on the floor's edge, at x and x + 8.
    for (float x : touching) {
        faces.push_back(MakeFace(wallPlane, kContentsEmpty,
                                 {{x, 0, 0}, {x + 8, 0, 0}, {x + 8, 0, 8}, {x, 0, 8}}));
    }
    return faces;
}

const CompileFace* FaceOnPlane(const CompileNode* node, std::int32_t planenum) {
    // Returns the first face on the plane that has no counterpart, meaning no further piece is
    // chained after it, or null if there is none.
    for (const CompileFace* f = node->faces; f; f = f->next) {
        if (f->planenum == planenum && !f->counterpart) return f;
    }
    return nullptr;
}

TEST_F(TreeTest, VerticesInsideAnEdgeAreInsertedIntoIt) {
    SetBounds(-16, 2048);
    std::int32_t floor = PlaneOf(0, 0, 1, 0);
    std::int32_t wall = PlaneOf(0, 1, 0, 0);
    // Walls at x = 64 and 128 put four vertices inside the floor's edge; one at 0.005 puts
    // one vertex within 0.01 of the corner and one inside (8.005).
    CompileNode* head = OneNodeTree(floor, FloorWithWalls(256, {64, 128, 0.005f}, floor, wall));
    // The new vertices lie at 64, 72, 128, 136 and 8.005, while 0.005 is taken for the corner at
    // 0. The count of 5 covers the whole tree, so the walls gain none: no other corner lies inside
    // their edges.
    HealTJunctions(head);
    const CompileFace* fixed = FaceOnPlane(head, floor);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->numpoints, 4 + 5);
    EXPECT_EQ(gTJunctionCounts.edgesAdded, 5);
    EXPECT_EQ(gTJunctionCounts.facesAdded, 0);
    EXPECT_TRUE(Logged("5 edges added by tjunctions\n0 faces added by tjunctions\n"));
}

TEST_F(TreeTest, AFaceThatGrowsTooLargeIsCutIntoPiecesReachedFromIt) {
    SetBounds(-16, 4096);
    std::int32_t floor = PlaneOf(0, 0, 1, 0);
    std::int32_t wall = PlaneOf(0, 1, 0, 0);
    // Sixteen walls along the edge put 32 vertices into it: 36 points in all.
    std::vector<CompileFace*> faces = FloorWithWalls(
        1024, {16, 80, 144, 208, 272, 336, 400, 464, 528, 592, 656, 720, 784, 848, 912, 976}, floor,
        wall);
    // The pointer is kept from before the healing because the pieces are chained from this face
    // through counterpart.
    CompileFace* floorFace = faces.front();
    CompileNode* head = OneNodeTree(floor, faces);
    HealTJunctions(head);
    EXPECT_EQ(gTJunctionCounts.edgesAdded, 32);
    EXPECT_GE(gTJunctionCounts.facesAdded, 1);
    int pieces = 0;
    int points = 0;
    for (const CompileFace* f = floorFace; f; f = f->counterpart) {
        ++pieces;
        EXPECT_LE(f->numpoints, kMaxFixedFacePoints);
        points += f->numpoints;
    }
    // Each cut turns one piece into two, so the number of pieces is one more than the faces added.
    EXPECT_EQ(pieces, gTJunctionCounts.facesAdded + 1);
    // Every cut shares two points between the pieces on either side of it.
    EXPECT_EQ(points, 36 + 2 * gTJunctionCounts.facesAdded);
    int onNode = 0;
    for (const CompileFace* f = head->faces; f; f = f->next)
        onNode += f->planenum == floor;
    EXPECT_EQ(onNode, pieces) << "the pieces lie on the node with the face";
}

// ---- Output faces and edges ---------------------------------------------------------------------

class FaceEdgeTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Edge 0 is left out because a face stores the direction of an edge as its sign, and 0 has
        // no negative. Real edges therefore start at 1.
        gBsp.numEdges = 1;
        ResetFaceEdges();
    }
};

TEST_F(FaceEdgeTest, FacesOfOneContentsShareAnEdgeRunInOppositeDirections) {
    std::int32_t floor = PlaneOf(0, 0, 1, 0);
    // Two squares meeting at x = 64 with empty space in front; between them comes a face of the
    // right square's shape that looks into water, which may not take the left square's edge.
    CompileFace* left =
        MakeFace(floor, kContentsEmpty, {{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}});
    CompileFace* water =
        MakeFace(floor, kContentsWater, {{64, 64, 0}, {64, 0, 0}, {128, 0, 0}, {128, 64, 0}});
    CompileFace* right =
        MakeFace(floor, kContentsEmpty, {{64, 64, 0}, {64, 0, 0}, {128, 0, 0}, {128, 64, 0}});
    // Listed backwards so that the node holds left, water, right. The left square then makes the
    // shared edge, and the water face gets a chance at it before the right square does.
    CompileNode* head = OneNodeTree(floor, {right, water, left});
    MakeFaceEdges(head);
    ASSERT_EQ(gBsp.numFaces, 3);
    EXPECT_GT(left->edges[1], 0);
    // The left square runs this edge from (64, 0) to (64, 64) and the right one runs it back, so
    // the right one stores the same number negated.
    EXPECT_EQ(right->edges[0], -left->edges[1]) << "one edge, used both ways";
    EXPECT_NE(water->edges[0], -left->edges[1]);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(water->edges[i], 0);
    // The two squares have 4 + 2 distinct corners. The water face adds none, since vertices are
    // shared across contents even though edges are not.
    EXPECT_EQ(gBsp.numVertexes, 6);
    // The unused edge 0, four for the left square, four for the water face, and three for the
    // right square, which borrows its fourth.
    EXPECT_EQ(gBsp.numEdges, 1 + 4 + 4 + 3);
    EXPECT_EQ(gBsp.faces[0].firstedge, 0);
    EXPECT_TRUE(Logged("    3 regions\n   12 real marksurfaces\n   11 real edges\n"));
}

TEST_F(FaceEdgeTest, EachModelHasItsOwnVerticesAndEdges) {
    std::int32_t floor = PlaneOf(0, 0, 1, 0);
    const float square[4][3] = {{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}};
    for (int model = 0; model < 2; ++model) {
        CompileFace* face = MakeFace(floor, kContentsEmpty, {});
        for (const auto& p : square)
            VectorCopy(p, face->points[face->numpoints++]);
        // Null on the first pass. On the second it frees the first model's tree before OneNodeTree
        // overwrites head_.
        FreeTree(head_);
        MakeFaceEdges(OneNodeTree(floor, {face}));
        EXPECT_EQ(head_->firstface, model);
        EXPECT_EQ(face->outputnumber, model);
    }
    // The squares are identical, yet each MakeFaceEdges call starts a new model and matches
    // nothing from the one before: 2 * 4 vertices, and 1 + 2 * 4 edges.
    EXPECT_EQ(gBsp.numVertexes, 8);
    EXPECT_EQ(gBsp.numEdges, 9) << "edge 0 is never used";
}

TEST_F(FaceEdgeTest, NearlyWholeAndNearlyEqualPointsAreOneVertex) {
    // The first point is 0.0004 short of 64 and is stored as exactly 64. The second is 0.005 from
    // it in y and gets the same vertex; the third is 0.02 away and gets its own.
    const float a[3] = {63.9996f, 10, 10};
    const float b[3] = {64, 10.005f, 10};
    const float c[3] = {64, 10.02f, 10};
    std::int32_t va = GetVertex(a, 0);
    EXPECT_EQ(gBsp.vertexes[va].point[0], 64.0f);
    EXPECT_EQ(GetVertex(b, 0), va);
    EXPECT_NE(GetVertex(c, 0), va);
}

// A face whose first point lies within reach of two vertices, the second made by the face's own
// last point, still closes its loop of edges: each point takes one vertex.
TEST_F(FaceEdgeTest, EveryFaceClosesItsLoopWhereAPointReachesTwoVertices) {
    std::int32_t floor = PlaneOf(0, 0, 1, 0);
    CompileFace* first =
        MakeFace(floor, kContentsEmpty, {{0, 0, 0}, {0, -64, 0}, {-64, -64, 0}, {-64, 0, 0}});
    // The first point is 0.008 from the other face's corner at the origin and equally far in x
    // from this face's last point. That last point is 0.016 from the origin, too far to share its
    // vertex, so it makes a new one. Looking the first point up again at the closing edge could
    // then find a different vertex than at the opening one.
    CompileFace* second = MakeFace(floor, kContentsEmpty,
                                   {{0.008f, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0.016f, 0.004f, 0}});
    // Reversed by OneNodeTree, so `first` is handled first and its corner at the origin already
    // exists when `second` is reached.
    MakeFaceEdges(OneNodeTree(floor, {second, first}));
    ASSERT_EQ(gBsp.numFaces, 2);
    for (std::int32_t k = 0; k < gBsp.numFaces; ++k) {
        const BspFace& face = gBsp.faces[k];
        // Gives the start or end vertex of a face's i-th edge. A positive entry runs from v[0] to
        // v[1] and a negative one from v[1] to v[0], so the sign and `end` together pick the
        // index. The index wraps, which lets the last edge be compared with the first.
        auto vertex = [&](std::int32_t i, bool end) {
            const std::int32_t e = gBsp.surfEdges[face.firstedge + i % face.numedges];
            const BspEdge& edge = gBsp.edges[e < 0 ? -e : e];
            return (e < 0) != end ? edge.v[1] : edge.v[0];
        };
        for (std::int32_t i = 0; i < face.numedges; ++i)
            EXPECT_EQ(vertex(i, true), vertex(i + 1, false)) << "face " << k << " at " << i;
    }
}

TEST_F(FaceEdgeTest, AFullVertexTableStopsTheRun) {
    // Only the count is set, which is enough to make the table look full. The new point must then
    // be refused with -1 and the count must stay put, so nothing is written past the end.
    gBsp.numVertexes = kMaxMapVerts;
    const float p[3] = {1, 2, 3};
    EXPECT_EQ(GetVertex(p, 0), -1);
    EXPECT_TRUE(Logged("GetVertex: MAX_MAP_VERTS\n"));
    EXPECT_TRUE(CompilerStopped());
    EXPECT_EQ(gBsp.numVertexes, kMaxMapVerts);
}

}  // namespace
