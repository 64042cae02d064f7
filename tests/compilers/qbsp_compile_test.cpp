// Whole compiles of the fixture maps: the BSP file and its side files, the log, leaks, brush
// entities, liquids, textures, runs that fail, and runs that must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_math.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/qbsp/bsp_emit.h"
#include "compilers/qbsp/compile_records.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"

namespace {

const std::string kFolder = "qbsp_out";
std::vector<std::int32_t> gSteps;

void RecordStep(std::int32_t step) {
    gSteps.push_back(step);
}

class CompileTest : public CompilerTest {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(kFolder);
        std::vector<std::uint8_t> wad = FixtureWad();
        WriteTestFile(kFolder + "/fixtures.wad", std::string(wad.begin(), wad.end()));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(kFolder); }

    static std::string Path(const std::string& name, const char* extension) {
        return kFolder + "/" + name + extension;
    }

    // Writes the map and compiles it with the fixture WAD.
    void Compile(const std::string& name, const std::string& text) {
        WriteTestFile(Path(name, ".map"), text);
        gSteps.clear();
        ClearLog();
        QbspMain(Path(name, ".map").c_str(), Path("fixtures", ".wad").c_str(), gCompilerPrintHook,
                 RecordStep);
    }

    // Compiles the map and loads the BSP file, which must pass the structural check.
    void CompileSound(const std::string& name, const std::string& text) {
        Compile(name, text);
        ASSERT_FALSE(ErrorLogged()) << Log();
        std::vector<std::string> problems = CheckBspFile(Path(name, ".bsp").c_str());
        ASSERT_TRUE(problems.empty()) << problems.front();
    }

    // A compile that reported an error writes none of its files (its tables stay in memory), and
    // its last line names the first error, which begins with `firstError`.
    void ExpectNoBspWrittenAfterTheError(const std::string& name, const std::string& firstError) {
        const std::string bsp = Path(name, ".bsp");
        const std::string log = Log();
        const std::size_t last = log.rfind('\n', log.size() - 2) + 1;
        EXPECT_EQ(log.substr(last, log.size() - last)
                      .rfind("The compile reported an error: " + bsp +
                                 " was not written.  The first error: " + firstError,
                             0),
                  0u)
            << log;
        for (const char* extension : {".bsp", ".prt", ".pts", ".h1", ".h2", ".bsp.tmp"})
            EXPECT_FALSE(std::filesystem::exists(Path(name, extension))) << extension;
    }

    bool ErrorLogged() const {
        for (const std::string& call : Calls()) {
            if (ClassifyBspMessage(call.c_str()) == BspMessageKind::kError) return true;
        }
        return false;
    }

    bool LineStarts(const std::string& prefix) const {
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
};

// The contents at a point in hull `hull` of model `model`, walking the loaded tables.
std::int32_t ModelContentsAt(std::int32_t model, std::int32_t hull, float x, float y, float z) {
    const float p[3] = {x, y, z};
    std::int32_t num = gBsp.models[model].headnode[hull];
    while (num >= 0) {
        std::int32_t planenum = hull ? gBsp.clipNodes[num].planenum : gBsp.nodes[num].planenum;
        const BspPlane& plane = gBsp.planes[planenum];
        double d = DotProduct(p, plane.normal) - plane.dist;
        const std::int16_t* children =
            hull ? gBsp.clipNodes[num].children : gBsp.nodes[num].children;
        num = children[d < 0 ? 1 : 0];
    }
    return hull ? num : gBsp.leafs[-(num + 1)].contents;
}

// The contents at a point in hull `hull` of the world.
std::int32_t ContentsAt(std::int32_t hull, float x, float y, float z) {
    return ModelContentsAt(0, hull, x, y, z);
}

// Whether any leaf of clip hull `hull` (1 or 2) of model `model` is solid.
bool ClipHullHoldsSolid(std::int32_t model, std::int32_t hull) {
    std::vector<std::int32_t> stack{gBsp.models[model].headnode[hull]};
    while (!stack.empty()) {
        const std::int32_t num = stack.back();
        stack.pop_back();
        if (num == kContentsSolid) return true;
        if (num < 0) continue;
        stack.push_back(gBsp.clipNodes[num].children[0]);
        stack.push_back(gBsp.clipNodes[num].children[1]);
    }
    return false;
}

// The line of the "{" of the first entity whose text holds `pair`.
int EntityLine(const std::string& map, const std::string& pair) {
    const std::size_t brace = map.rfind('{', map.find(pair));
    return 1 + static_cast<int>(std::count(map.begin(), map.begin() + brace, '\n'));
}

// The names of the textures in the loaded textures lump ("" for a missing one).
std::vector<std::string> LumpTextureNames() {
    std::vector<std::string> names;
    std::int32_t count = 0;
    std::memcpy(&count, gBsp.texData, 4);
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t offset;
        std::memcpy(&offset, gBsp.texData + 4 + 4 * k, 4);
        names.push_back(offset < 0 ? "" : reinterpret_cast<const char*>(gBsp.texData + offset));
    }
    return names;
}

std::string TextureOfFace(std::int32_t face) {
    std::int32_t miptex = gBsp.texInfo[gBsp.faces[face].texinfo].miptex;
    return LumpTextureNames()[static_cast<std::size_t>(miptex)];
}

// A run frees every record it made, so the memory of the record pools goes back at its end.
void ExpectNoLiveRecords() {
    EXPECT_EQ(FaceCounts().live, 0);
    EXPECT_EQ(SurfaceCounts().live, 0);
    EXPECT_EQ(WindingCounts().live, 0);
    EXPECT_EQ(PortalCounts().live, 0);
}

TEST_F(CompileTest, ASealedBoxGivesOneModelSeenFromInside) {
    CompileSound("sealed_box", SealedBoxMap());
    EXPECT_TRUE(Logged("outputfile: qbsp_out/sealed_box.bsp\n"));
    EXPECT_FALSE(LineStarts("leak"));
    EXPECT_FALSE(Logged("--- Internal Entities ---")) << "only the world has brushes";
    EXPECT_FALSE(Logged("MODEL:"));
    EXPECT_TRUE(LineStarts("  0.0 seconds elapsed") || LineStarts("  1.0 seconds elapsed"));
    EXPECT_EQ(gSteps, (std::vector<std::int32_t>{1, 2, 3, 4}));
    ASSERT_EQ(gBsp.numModels, 1);

    // Only the faces that look into the room are left.
    for (std::int32_t f = 0; f < gBsp.numFaces; ++f) {
        const BspFace& face = gBsp.faces[f];
        double centre[3] = {0, 0, 0};
        for (std::int32_t i = 0; i < face.numedges; ++i) {
            std::int32_t e = gBsp.surfEdges[face.firstedge + i];
            const float* v = gBsp.vertexes[gBsp.edges[e < 0 ? -e : e].v[e < 0 ? 1 : 0]].point;
            for (int k = 0; k < 3; ++k)
                centre[k] += v[k] / face.numedges;
        }
        const BspPlane& plane = gBsp.planes[face.planenum];
        for (int k = 0; k < 3; ++k) {
            double step = centre[k] + (face.side ? -1 : 1) * plane.normal[k];
            EXPECT_GT(step, 0) << "face " << f;
            EXPECT_LT(step, k == 2 ? 128 : 256) << "face " << f;
        }
    }

    // The portal file counts the world's leafs that are not solid; the leak file is empty.
    std::string portals = ReadTestText(Path("sealed_box", ".prt"));
    EXPECT_EQ(portals.rfind("PRT1\n" + std::to_string(gBsp.models[0].visleafs) + "\n", 0), 0u)
        << portals;
    EXPECT_TRUE(std::filesystem::exists(Path("sealed_box", ".pts")));
    EXPECT_EQ(ReadTestFile(Path("sealed_box", ".pts")), "");
    EXPECT_EQ(ReadTestText(Path("sealed_box", ".h1")).rfind("1\n0\n\n", 0), 0u);
    EXPECT_EQ(ContentsAt(0, 128, 128, 64), kContentsEmpty);
    EXPECT_EQ(ContentsAt(0, 128, 128, -8), kContentsSolid);
    EXPECT_EQ(ContentsAt(1, 128, 128, 20), kContentsSolid) << "the player's box touches the floor";
    EXPECT_EQ(ContentsAt(1, 128, 128, 30), kContentsEmpty);
}

TEST_F(CompileTest, ALeakingBoxReportsTheTrailToTheLightAndWritesNoPortals) {
    WriteTestFile(Path("leaking_box", ".prt"), "an old portal file");
    CompileSound("leaking_box", LeakingBoxMap());
    EXPECT_TRUE(Logged(std::string(40, '!') +
                       "\nreached occupant at: ( 128, 128,  96)\n"
                       "no filling performed\n"
                       "leak file written to qbsp_out/leaking_box.pts\n" +
                       std::string(40, '!') + "\n"));
    EXPECT_TRUE(LineStarts("leak"));
    EXPECT_FALSE(std::filesystem::exists(Path("leaking_box", ".prt")));

    // The trail: points 2 units apart, the first segment starting at the gap under the
    // ceiling, ending where the flood came in from outside.
    std::FILE* file = std::fopen(Path("leaking_box", ".pts").c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::vector<std::array<float, 3>> points;
    std::array<float, 3> p;
    while (std::fscanf(file, "%f %f %f\n", &p[0], &p[1], &p[2]) == 3)
        points.push_back(p);
    std::fclose(file);
    ASSERT_GT(points.size(), 2u);
    auto distance = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    EXPECT_NEAR(distance(points[0], points[1]), 2, 1e-3);
    EXPECT_GE(points[0][0], 256);
    EXPECT_GE(points[0][2], 96);
    EXPECT_EQ(gBsp.numModels, 1);
}

// A light beside a lone wall stands in, or next to, the leaf the flood came in by: its path has
// too few portals to make a segment between their centres, so the trail runs from the light out
// to where the flood came in.  The clipping hulls leak too, and say so without a leak file.
TEST_F(CompileTest, ALeakBesideTheOutsideStillWritesItsTrail) {
    Compile("lone_wall",
            Worldspawn(BoxBrush(0, 256, 0, 256, 264, 128)) + PointEntity("light", 48, 96, -46));
    EXPECT_TRUE(Logged("reached occupant at: (  48,  96, -46)\n")) << Log();
    EXPECT_TRUE(Logged("leak file written to qbsp_out/lone_wall.pts\n")) << Log();
    EXPECT_TRUE(Logged("leak in clipping hull 1: only the drawing hull writes a trail\n")) << Log();
    EXPECT_TRUE(Logged("leak in clipping hull 2: only the drawing hull writes a trail\n")) << Log();
    std::istringstream trail(ReadTestText(Path("lone_wall", ".pts")));
    std::vector<std::array<float, 3>> points;
    for (std::array<float, 3> p; trail >> p[0] >> p[1] >> p[2];)
        points.push_back(p);
    ASSERT_FALSE(points.empty()) << "the trail of the leak";
    // A segment's points are 2 apart and stop short of its end.
    const auto nearLight = [](const std::array<float, 3>& p) {
        return std::hypot(p[0] - 48, p[1] - 96, p[2] + 46) <= 4;
    };
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), nearLight)) << "it reaches the light";
}

TEST_F(CompileTest, BrushEntitiesBecomeModelsNamedInTheirEntities) {
    CompileSound("door_room", DoorRoomMap());
    EXPECT_TRUE(Logged("--- Internal Entities ---\n"));
    EXPECT_TRUE(Logged("MODEL: *1\n"));
    ASSERT_EQ(gBsp.numModels, 2);
    EXPECT_NE(std::string(gBsp.entData)
                  .find("{\n\"model\" \"*1\"\n\"angle\" \"90\"\n\"classname\" \"func_door\"\n}\n"),
              std::string::npos)
        << gBsp.entData;
    EXPECT_GT(gBsp.models[1].numfaces, 0);
    EXPECT_EQ(gBsp.models[1].firstface, gBsp.models[0].numfaces);

    // A brush entity after a point entity is still model 1, and no banner comes before it.
    std::string world = Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128));
    CompileSound("door_second", world + PointEntity("light", 128, 128, 96) +
                                    EntityBlock({{"classname", "func_door"}},
                                                BoxBrush(120, 64, 0, 136, 192, 112, "door")));
    EXPECT_FALSE(Logged("--- Internal Entities ---"));
    EXPECT_TRUE(Logged("MODEL: *1\n"));
}

TEST_F(CompileTest, EveryModelHasItsOwnPlanesAndAModelWithoutBrushesStillLoads) {
    // A wall standing on the floor's plane, and a wall of clip brushes only: in the drawing
    // hull the second has no brush at all.
    std::string world = Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128));
    std::string walls =
        EntityBlock({{"classname", "func_wall"}}, BoxBrush(32, 32, 0, 64, 64, 32)) +
        EntityBlock({{"classname", "func_wall"}}, BoxBrush(160, 160, 0, 192, 192, 64, "clip"));
    Compile("walls", world + walls + PointEntity("light", 128, 128, 96));
    EXPECT_TRUE(Logged("Entity with no valid brushes\n"));
    ExpectNoBspWrittenAfterTheError("walls", "Entity with no valid brushes\n");
    ASSERT_EQ(gBsp.numModels, 3);
    EXPECT_EQ(gBsp.models[2].numfaces, 0);
    int floorPlanes = 0;
    for (std::int32_t k = 0; k < gBsp.numPlanes; ++k)
        floorPlanes += gBsp.planes[k].type == 2 && gBsp.planes[k].dist == 0;
    EXPECT_GE(floorPlanes, 2);
}

TEST_F(CompileTest, AWorldWithoutBrushesIsStillModelZero) {
    Compile("no_brushes",
            Worldspawn("") + PointEntity("light", 0, 0, 64) +
                EntityBlock({{"classname", "func_wall"}}, BoxBrush(0, 0, 0, 64, 64, 64)));
    EXPECT_TRUE(Logged("Entity with no valid brushes\n"));
    ExpectNoBspWrittenAfterTheError("no_brushes", "Entity with no valid brushes\n");
    ASSERT_EQ(gBsp.numModels, 2);
    EXPECT_EQ(gBsp.models[0].numfaces, 0);
    EXPECT_NE(std::string(gBsp.entData).find("\"model\" \"*1\""), std::string::npos);
}

TEST_F(CompileTest, TheEntityTextAloneCanBeReplaced) {
    CompileSound("replaced", DoorRoomMap());
    const std::string before = ReadTestFile(Path("replaced", ".bsp"));
    // The same map with another light level: only the entity text changes.
    std::string map = DoorRoomMap();
    map.replace(map.find("\"classname\" \"light\""), 19,
                "\"classname\" \"light\"\n\"light\" \"250\"");
    ASSERT_TRUE(Parse(map));
    ReplaceEntityLump(Path("replaced", ".bsp").c_str());
    EXPECT_TRUE(Logged("Updating entities lump...\n"));
    ASSERT_TRUE(CheckBspFile(Path("replaced", ".bsp").c_str()).empty());
    const std::string text(gBsp.entData);
    EXPECT_NE(text.find("\"light\" \"250\""), std::string::npos);
    EXPECT_NE(text.find("\"model\" \"*1\""), std::string::npos);
    EXPECT_NE(ReadTestFile(Path("replaced", ".bsp")), before);
}

TEST_F(CompileTest, LiquidsSkyAndClipBrushesGiveTheirContents) {
    CompileSound("liquid_room", LiquidRoomMap());
    EXPECT_EQ(ContentsAt(0, 64, 64, 24), kContentsWater);
    EXPECT_EQ(ContentsAt(0, 192, 64, 8), kContentsLava);
    EXPECT_EQ(ContentsAt(0, 192, 192, 8), kContentsSlime);
    EXPECT_EQ(ContentsAt(0, 128, 128, 136), kContentsSky);
    EXPECT_EQ(ContentsAt(0, 64, 192, 32), kContentsEmpty) << "clip brushes are not drawn";
    EXPECT_EQ(ContentsAt(1, 64, 192, 60), kContentsSolid) << "but they block the player";
    EXPECT_EQ(ContentsAt(1, 200, 128, 60), kContentsEmpty);
    for (std::int32_t f = 0; f < gBsp.numFaces; ++f)
        EXPECT_NE(TextureOfFace(f), "clip");
}

TEST_F(CompileTest, TheTexturesLumpHoldsEveryFrameOfAnAnimatedTexture) {
    CompileSound("animated_room", AnimatedRoomMap());
    EXPECT_EQ(LumpTextureNames(),
              (std::vector<std::string>{"floor", "wall", "+1flow", "+0flow", "+2flow", "+3flow"}));
}

TEST_F(CompileTest, AMissingTextureIsLeftOutWithAWarning) {
    CompileSound("missing_texture", MissingTextureMap());
    EXPECT_TRUE(Logged("WARNING: texture nosuchtex not found\n"));
    EXPECT_EQ(LumpTextureNames(), (std::vector<std::string>{"floor", "wall", ""}));
}

// The brushes today's editors group in func_group, func_detail and func_detail_wall are the
// world's: they seal it and are drawn and solid in model 0, and the groups make neither a model
// nor an entity the game would find no class for; a key the game would read that the join drops
// is named once.  A func_detail_illusionary becomes the game's func_illusionary, drawn and
// passed through: its brushes are in no clip hull.
TEST_F(CompileTest, GroupedBrushesAreTheWorldsAndTheGroupsLeaveNoEntity) {
    const std::string map = GroupedRoomMap();
    CompileSound("grouped_room", map);
    EXPECT_FALSE(LineStarts("leak")) << "the walls in the groups seal the room";
    EXPECT_TRUE(Logged("    3 brush groups joined to the world\n"));
    EXPECT_TRUE(Logged("    1 illusionary details made func_illusionary\n"));
    EXPECT_TRUE(Logged("WARNING: entity on line " +
                       std::to_string(EntityLine(map, "\"func_group\"")) +
                       ": the func_group joins the world without its keys \"targetname\"\n"))
        << Log();
    EXPECT_TRUE(Logged("MODEL: *1\n"));
    EXPECT_TRUE(Logged("MODEL: *2\n"));
    ASSERT_EQ(gBsp.numModels, 3) << "the world, the door and the illusionary pillar";
    const std::string entities(gBsp.entData);
    for (const char* gone : {"func_group", "func_detail", "_tb_name\" \"walls", "targetname"})
        EXPECT_EQ(entities.find(gone), std::string::npos) << gone << "\n" << entities;
    EXPECT_NE(
        entities.find("{\n\"model\" \"*1\"\n\"angle\" \"90\"\n\"classname\" \"func_door\"\n}\n"),
        std::string::npos)
        << entities;
    EXPECT_NE(entities.find("{\n\"model\" \"*2\"\n\"_tb_name\" \"curtain\"\n"
                            "\"classname\" \"func_illusionary\"\n}\n"),
              std::string::npos)
        << entities;
    // The pillar's faces are the world's, the door's are model 1's, the illusionary pillar's
    // (all six) model 2's.
    const BspModel& world = gBsp.models[0];
    std::int32_t metal = 0;
    for (std::int32_t f = world.firstface; f < world.firstface + world.numfaces; ++f)
        metal += TextureOfFace(f) == "metal";
    EXPECT_EQ(metal, 5) << "the pillar's sides and top";
    for (std::int32_t f = gBsp.models[1].firstface;
         f < gBsp.models[1].firstface + gBsp.models[1].numfaces; ++f)
        EXPECT_EQ(TextureOfFace(f), "door");
    EXPECT_EQ(gBsp.models[2].numfaces, 6);
    for (std::int32_t f = gBsp.models[2].firstface;
         f < gBsp.models[2].firstface + gBsp.models[2].numfaces; ++f)
        EXPECT_EQ(TextureOfFace(f), "metal");
    EXPECT_EQ(ContentsAt(0, 176, 176, 32), kContentsSolid) << "the pillar";
    EXPECT_EQ(ContentsAt(1, 176 + 24, 176, 32), kContentsSolid) << "the pillar stops the player";
    EXPECT_EQ(ContentsAt(0, 264, 128, 64), kContentsSolid) << "the grouped wall";
    EXPECT_EQ(ContentsAt(0, 128, 128, 64), kContentsEmpty);
    // The func_detail_wall's pillar (192 32 0 to 224 64 64) is the world's in every hull.
    EXPECT_EQ(ContentsAt(0, 208, 48, 32), kContentsSolid);
    EXPECT_EQ(ContentsAt(1, 232, 48, 40), kContentsSolid) << "within 16 units of the pillar";
    EXPECT_EQ(ContentsAt(2, 208, 48, 40), kContentsSolid);
    // The illusionary pillar (96 192 0 to 128 224 64) is in no clip hull, the world's or its own;
    // the door's own hulls hold it.
    for (std::int32_t hull : {0, 1, 2}) {
        SCOPED_TRACE(hull);
        EXPECT_EQ(ContentsAt(hull, 112, 208, 40), kContentsEmpty);
    }
    EXPECT_TRUE(ClipHullHoldsSolid(1, 1));
    EXPECT_FALSE(ClipHullHoldsSolid(2, 1));
    EXPECT_FALSE(ClipHullHoldsSolid(2, 2));
}

// The box room with `entities` before its player start and light.
std::string BoxRoomWith(const std::string& entities) {
    return Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128)) + entities +
           PointEntity("info_player_start", 64, 64, 40) +
           PointEntity("light", kBoxLight[0], kBoxLight[1], kBoxLight[2]);
}

// A func_detail_illusionary is drawn where its brushes stand: an "origin" key, by which the game
// would move its model, goes with a warning (its other keys stay), and one without a brush is
// left out with a warning instead of becoming a func_illusionary without a model.
TEST_F(CompileTest, AnIllusionaryDetailIsDrawnWhereItsBrushesStand) {
    const std::string map = BoxRoomWith(
        EntityBlock({{"classname", "func_detail_illusionary"},
                     {"origin", "64 32 0"},
                     {"targetname", "ill1"},
                     {"angle", "90"}},
                    BoxBrush(96, 96, 0, 128, 128, 64, "metal")) +
        EntityBlock({{"classname", "func_detail_illusionary"},
                     {"origin", "64 32 0"},
                     {"targetname", "ill2"}}) +
        EntityBlock({{"classname", "trigger_relay"}, {"origin", "32 32 32"}, {"target", "ill1"}}));
    CompileSound("illusionary_keys", map);
    EXPECT_TRUE(Logged("WARNING: entity on line " + std::to_string(EntityLine(map, "\"ill1\"")) +
                       ": the func_detail_illusionary is drawn where its brushes are, without its "
                       "key \"origin\"\n"))
        << Log();
    EXPECT_TRUE(Logged("WARNING: entity on line " + std::to_string(EntityLine(map, "\"ill2\"")) +
                       ": the func_detail_illusionary has no brush and is left out\n"))
        << Log();
    EXPECT_TRUE(Logged("    1 illusionary details made func_illusionary\n"));
    ASSERT_EQ(gBsp.numModels, 2) << "the world and the pillar";
    const std::string entities(gBsp.entData);
    EXPECT_NE(entities.find("{\n\"model\" \"*1\"\n\"angle\" \"90\"\n\"targetname\" \"ill1\"\n"
                            "\"classname\" \"func_illusionary\"\n}\n"),
              std::string::npos)
        << entities;
    EXPECT_EQ(entities.find("ill2"), std::string::npos) << entities;
    EXPECT_EQ(entities.find("64 32 0"), std::string::npos) << entities;
    const BspModel& pillar = gBsp.models[1];
    for (std::int32_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(pillar.mins[k], k == 2 ? 0 : 96, 1) << k;
        EXPECT_NEAR(pillar.maxs[k], k == 2 ? 64 : 128, 1) << k;
    }
}

// A level needing more models than a .bsp holds stops before any hull is built, with an error
// that names the entity that passed the table and the number of models the level needs; one
// model fewer compiles.
TEST_F(CompileTest, ALevelPastTheModelTableNamesTheEntityThatPassedIt) {
    const auto details = [](int count) {
        std::string text;
        for (int k = 0; k < count; ++k) {
            const int x = 8 + (k % 20) * 12;
            const int y = 8 + (k / 20) * 12;
            text += EntityBlock(
                {{"classname", "func_detail_illusionary"}, {"targetname", "d" + std::to_string(k)}},
                BoxBrush(x, y, 8, x + 4, y + 4, 12));
        }
        return text;
    };
    const std::string map = BoxRoomWith(details(kMaxMapModels + 44));
    Compile("models_300", map);
    const std::string passing = std::to_string(EntityLine(map, "\"d255\""));
    const std::string error = "nummodels == MAX_MAP_MODELS: the entity on line " + passing +
                              " would be model *256, past the 256 models a .bsp holds; the level "
                              "needs 301 (the world and one for each entity with brushes)";
    EXPECT_TRUE(Logged(error + "\n")) << Log();
    EXPECT_EQ(ClassifyBspMessage(error.c_str()), BspMessageKind::kError);
    EXPECT_FALSE(Logged("MODEL: *1\n")) << "no hull was built";
    ExpectNoBspWrittenAfterTheError("models_300", error);

    CompileSound("models_256", BoxRoomWith(details(kMaxMapModels - 1)));
    EXPECT_EQ(gBsp.numModels, kMaxMapModels);
}

TEST_F(CompileTest, EveryRunStartsAfresh) {
    const char* extensions[] = {".bsp", ".prt", ".pts", ".h1", ".h2"};
    auto files = [&](const std::string& name) {
        std::vector<std::string> bytes;
        for (const char* extension : extensions)
            bytes.push_back(ReadTestFile(Path(name, extension)));
        return bytes;
    };
    CompileSound("first", LiquidRoomMap());
    const std::vector<std::string> first = files("first");
    CompileSound("other", DoorRoomMap());
    CompileSound("first", LiquidRoomMap());
    EXPECT_EQ(files("first"), first);
    EXPECT_FALSE(first[0].empty());
    ExpectNoLiveRecords();
}

// The .bsp goes in place after its side files: when a side file cannot take its place, the old
// .bsp stays as it was, and no temporary file is left.
TEST_F(CompileTest, TheBspGoesInPlaceLast) {
    CompileSound("in_place", SealedBoxMap());
    const std::string before = ReadTestFile(Path("in_place", ".bsp"));
    std::filesystem::remove(Path("in_place", ".prt"));
    std::filesystem::create_directories(Path("in_place", ".prt") + "/held");
    Compile("in_place", DoorRoomMap());
    EXPECT_TRUE(Logged("Error writing " + Path("in_place", ".prt") + ": ")) << Log();
    EXPECT_EQ(ReadTestFile(Path("in_place", ".bsp")), before);
    for (const char* extension : {".bsp", ".prt", ".pts", ".h1", ".h2"})
        EXPECT_FALSE(std::filesystem::exists(Path("in_place", extension) + ".tmp")) << extension;
    std::filesystem::remove_all(Path("in_place", ".prt"));
}

// A folder given as the map is refused with the system's reason.
TEST_F(CompileTest, AFolderAsTheMapIsRefusedWithTheSystemsReason) {
    std::filesystem::create_directories(Path("folder", ".map"));
    ClearLog();
    QbspMain(Path("folder", ".map").c_str(), Path("fixtures", ".wad").c_str(), gCompilerPrintHook,
             nullptr);
    const std::string opening = "Error opening " + Path("folder", ".map") + ": ";
#ifdef _WIN32
    // The C runtime refuses to open a folder.
    EXPECT_TRUE(Logged(opening + std::strerror(EACCES) + "\n")) << Log();
#else
    EXPECT_TRUE(Logged(opening + std::strerror(EISDIR) + "\n")) << Log();
#endif
    EXPECT_TRUE(ErrorLogged());
    EXPECT_FALSE(std::filesystem::exists(Path("folder", ".bsp")));
}

// A room whose floor has a texture scale so small that it would be cut into millions of pieces
// (0.001), or that the pieces could not be cut at all, a texel being far thinner than a plane's
// epsilon (0.0001 and less).
std::string TinyScaleRoom(const std::string& scale = "0.001") {
    std::string map = SealedBoxMap();
    const std::size_t floor = map.find("floor 0 0 0 1 1");
    return map.replace(floor, 15, "floor 0 0 0 " + scale + " " + scale);
}

// A grid large enough for the drawing hull's tree to be split among the threads, whose floor's
// texture scale needs more pieces than a BSP file holds faces.
std::string TinyScaleGrid() {
    std::string map = GridMap(2000);
    const std::size_t floor = map.find("floor 0 0 0 1 1");
    return map.replace(floor, 15, "floor 0 0 0 0.01 0.01");
}

// A sealed room with brushes whose loading prints: one that encloses nothing and a prism that
// takes too many planes when grown for the clipping hulls.
std::string OddBrushesRoom() {
    const std::string open =
        "{\n( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n"
        "( 0 0 64 ) ( 64 0 64 ) ( 0 64 64 ) wall 0 0 0 1 1\n}\n";
    std::string map = SealedBoxMap();
    return map.insert(map.find('{', 1), open + PrismBrush(12));
}

TEST_F(CompileTest, EveryFailedRunPrintsAnErrorAndWritesNoBspFile) {
    const struct {
        const char* what;
        std::string map;  // empty: no map file
        bool ownMessage;  // the failure's own message reads as an error
    } cases[] = {
        {"no map file", "", true},
        {"text ending in a quoted token", "{\n\"classname\" \"worldspawn", true},
        {"a texture name too long",
         Worldspawn(BoxBrush(0, 0, 0, 64, 64, 64, "averyveryverylongname")), false},
        {"no entity at all", "// nothing but a comment\n", true},
        {"a texture scale too small", TinyScaleRoom(), true},
        {"a face too fine to subdivide", TinyScaleRoom("0.0001"), true},
        {"a face far too fine to subdivide", TinyScaleRoom("0.00001"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("failing", ".map"));
        std::filesystem::remove(Path("failing", ".bsp"));
        if (c.map.empty()) {
            gSteps.clear();
            ClearLog();
            QbspMain(Path("failing", ".map").c_str(), Path("fixtures", ".wad").c_str(),
                     gCompilerPrintHook, RecordStep);
        } else {
            Compile("failing", c.map);
        }
        EXPECT_TRUE(ErrorLogged()) << Log();
        EXPECT_EQ(Logged("Error parsing qbsp_out/failing.map: the compile stopped"), !c.ownMessage)
            << Log();
        EXPECT_FALSE(std::filesystem::exists(Path("failing", ".bsp")));
        ExpectNoLiveRecords();
    }
}

// A face whose texel is thinner than a plane's epsilon cannot be cut to the size light takes: the
// run fails by that face's brush.
TEST_F(CompileTest, AFaceThatCannotBeSubdividedFailsTheCompileByItsBrush) {
    Compile("tiny", TinyScaleRoom("0.0001"));
    EXPECT_EQ(ClassifyBspMessage("SubdivideFace: didn't split the polygon"),
              BspMessageKind::kError);
    const std::string map = TinyScaleRoom("0.0001");
    const int floor = 1 + static_cast<int>(std::count(
                              map.begin(), map.begin() + map.rfind("{", map.find("0.0001")), '\n'));
    ExpectNoBspWrittenAfterTheError(
        "tiny",
        "SubdivideFace: didn't split the polygon (brush on line " + std::to_string(floor) + ")\n");
}

// With every entity inside a brush nothing marks the inside: the outside is not filled and no
// portal file is written, and the log says so in one warning that names the player start.
TEST_F(CompileTest, AMapWithEveryEntityInsideABrushSaysWhyItHasNoPortalFile) {
    const std::string map =
        Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128) + BoxBrush(32, 32, 0, 96, 96, 80)) +
        PointEntity("light", 48, 48, 64) + PointEntity("info_player_start", 64, 64, 40);
    CompileSound("start_in_solid", map);
    const std::string warning =
        "WARNING: no entity stands in open space (the info_player_start at (64 64 40) is inside a "
        "brush), so the outside was not filled and no portal file was written\n";
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), warning), 1) << Log();
    EXPECT_EQ(ClassifyBspMessage(warning.c_str()), BspMessageKind::kWarning);
    EXPECT_TRUE(std::filesystem::exists(Path("start_in_solid", ".bsp")));
    EXPECT_FALSE(std::filesystem::exists(Path("start_in_solid", ".prt")));
}

// A box brush without its first `dropped` face lines (the top, then the bottom).
std::string OpenBoxBrush(int x1, int y1, int z1, int x2, int y2, int z2, int dropped) {
    std::string brush = BoxBrush(x1, y1, z1, x2, y2, z2);
    for (int k = 0; k < dropped; ++k) {
        const std::size_t line = brush.find('\n') + 1;
        brush.erase(line, brush.find('\n', line) + 1 - line);
    }
    return brush;
}

// The line of `text` on which `part` begins.
int LineOf(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

int CountOf(const std::vector<std::string>& calls, const std::string& start) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.rfind(start, 0) == 0;
    }));
}

// A brush whose planes leave it open (four round a column, five round a trough) is refused by its
// line in one message; the rest of the map goes through every stage without another.
TEST_F(CompileTest, ABrushLeftOpenIsRefusedByItsLineAndTheRestCompiles) {
    for (int planes : {4, 5}) {
        SCOPED_TRACE(planes);
        const std::string open = OpenBoxBrush(96, 96, 0, 160, 160, 64, 6 - planes);
        const std::string map = Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128) + open) +
                                PointEntity("info_player_start", 64, 64, 40) +
                                PointEntity("light", 128, 128, 96);
        Compile("open_brush", map);
        const std::string refusal = "Brush on line " + std::to_string(LineOf(map, open)) + ": " +
                                    std::to_string(planes) +
                                    " planes leave it open, the brush is left out";
        EXPECT_EQ(Calls().front(), "outputfile: " + Path("open_brush", ".bsp") + "\n");
        EXPECT_EQ(Calls()[1], refusal);
        std::vector<std::string> errors;
        for (const std::string& call : Calls())
            if (ClassifyBspMessage(call.c_str()) == BspMessageKind::kError) errors.push_back(call);
        EXPECT_EQ(errors, std::vector<std::string>{refusal}) << Log();
        EXPECT_EQ(CountOf(Calls(), "6 brushes read"), 3) << Log();
        EXPECT_EQ(CountOf(Calls(), "WriteBSPFile: "), 1) << Log();
        ExpectNoBspWrittenAfterTheError("open_brush", refusal + "\n");
    }
}

// A wedge whose corners lie past the coordinate range gives many faults of one kind: each is
// printed the first few times, then counted, and the run's last line names the first with the
// brush it is about.
TEST_F(CompileTest, RepeatedFaultsArePrintedAFewTimesThenCountedAndTheFirstNamesItsBrush) {
    // From the back wall at x 0 the top falls 1 in 500 from 64 high to meet the floor at 32000.
    const std::string wedge =
        "{\n( 0 0 64 ) ( 0 64 64 ) ( 16000 0 32 ) wall 0 0 0 1 1\n"
        "( 0 64 0 ) ( 0 0 0 ) ( 64 0 0 ) wall 0 0 0 1 1\n"
        "( 0 0 64 ) ( 0 0 0 ) ( 0 64 0 ) wall 0 0 0 1 1\n"
        "( 0 64 64 ) ( 0 64 0 ) ( 64 64 0 ) wall 0 0 0 1 1\n"
        "( 64 0 0 ) ( 0 0 0 ) ( 0 0 64 ) wall 0 0 0 1 1\n}\n";
    const std::string map = Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128) + wedge) +
                            PointEntity("info_player_start", 64, 64, 40);
    Compile("wedge", map);
    const std::string range = "CheckFace: BUGUS_RANGE: ";
    EXPECT_EQ(CountOf(Calls(), range), kRepeatedReportsShown) << Log();
    std::istringstream lines(Log());
    int counted = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("(", 0) == 0 && line.find(" more like \"" + range) != std::string::npos)
            counted = std::stoi(line.substr(1));
    }
    EXPECT_GT(counted, 0) << Log();
    const std::string last = Log().substr(Log().rfind('\n', Log().size() - 2) + 1);
    EXPECT_NE(last.find("The first error: " + range), std::string::npos) << last;
    EXPECT_NE(last.find(" (brush on line " + std::to_string(LineOf(map, wedge)) + ")\n"),
              std::string::npos)
        << last;
}

// Water boxes overlapping sky boxes on the floor mix contents in leafs: the first error names a
// brush of the overlap, not the floor that only touches the leaf.
TEST_F(CompileTest, MixedContentsNameABrushOfTheOverlap) {
    std::string overlaps;
    for (int k = 0; k < 20; ++k) {
        const int x = 16 + 24 * k;
        overlaps += BoxBrush(x, 16, 0, x + 16, 48, 32, "*water0");
    }
    for (int k = 0; k < 20; ++k) {
        const int x = 24 + 24 * k;
        overlaps += BoxBrush(x, 32, 0, x + 16, 64, 48, "sky1");
    }
    const std::string map = Worldspawn(RoomWalls(0, 0, 0, 512, 256, 128) + overlaps) +
                            PointEntity("info_player_start", 64, 200, 40) +
                            PointEntity("light", 256, 200, 96);
    Compile("mixed", map);
    const int first = LineOf(map, overlaps);
    ASSERT_EQ(first, 52);
    const std::string last = Log().substr(Log().rfind('\n', Log().size() - 2) + 1);
    const std::string lead = "The first error: Mixed face contents in leafnode (brush on line ";
    const std::size_t at = last.find(lead);
    ASSERT_NE(at, std::string::npos) << last;
    const int named = std::stoi(last.substr(at + lead.size()));
    EXPECT_GE(named, first) << "a water or sky box, not a wall of the room";
}

// Round prisms, as the program draws them, compile in every hull: the caps of more points than a
// face holds are cut into pieces, and the sides, caps and bevels fit the brush's tables.
TEST_F(CompileTest, RoundPrismsCompileInEveryHull) {
    for (int sides : {16, 24, 64, 128}) {
        SCOPED_TRACE(sides);
        std::string map = SealedBoxMap();
        map.insert(map.find('{', 1), PrismBrush(sides, 100, 128, 128));
        CompileSound("round_prism", map);
        // Inside the prism, beside it, and beside it as far as the player's box reaches.
        EXPECT_EQ(ContentsAt(0, 128 + 60, 128 + 60, 32), kContentsSolid);
        EXPECT_EQ(ContentsAt(0, 128 + 75, 128 + 75, 32), kContentsEmpty);
        EXPECT_EQ(ContentsAt(1, 128 + 75, 128 + 75, 32), kContentsSolid);
        EXPECT_EQ(ContentsAt(1, 128 + 88, 128 + 88, 32), kContentsEmpty);
        EXPECT_EQ(ContentsAt(2, 128 + 88, 128 + 88, 32), kContentsSolid);
    }
}

// A WAD that is missing, empty or not a WAD2 file is an error: no level is written without its
// textures.  So is one with a name Windows keeps for a device, which is never opened (here it
// is a good WAD2 file like any other).
TEST_F(CompileTest, AWadThatCannotBeReadFailsTheCompile) {
    WriteTestFile(Path("empty", ".wad"), "");
    WriteTestFile(Path("text", ".wad"), "WAD3 is not what we read");
#ifndef _WIN32
    const std::vector<std::uint8_t> good = FixtureWad();
    WriteTestFile(Path("NUL", ".wad"), std::string(good.begin(), good.end()));
#endif
    for (const char* wad : {"missing", "empty", "text", "NUL"}) {
        SCOPED_TRACE(wad);
        WriteTestFile(Path("bad_wad", ".map"), SealedBoxMap());
        std::filesystem::remove(Path("bad_wad", ".bsp"));
        ClearLog();
        QbspMain(Path("bad_wad", ".map").c_str(), Path(wad, ".wad").c_str(), gCompilerPrintHook,
                 nullptr);
        EXPECT_TRUE(LineStarts("Error opening " + Path(wad, ".wad") + ": ")) << Log();
        EXPECT_TRUE(ErrorLogged());
        ExpectNoBspWrittenAfterTheError("bad_wad", "Error opening " + Path(wad, ".wad") + ": ");
    }
}

// A face is cut into pieces of at most 240 texels wherever it lies: a room 3,000 units out with
// a scale of a quarter, whose texels lie past 10,000 from the origin, compiles as one near it.
TEST_F(CompileTest, FacesFarOutAreSubdividedAsAnyOther) {
    std::string walls = RoomWalls(0, 3000, 0, 512, 3512, 128);
    for (std::size_t at; (at = walls.find(" 0 0 0 1 1")) != std::string::npos;)
        walls.replace(at, 10, " 0 0 0 0.25 0.25");
    CompileSound("far_out",
                 EntityBlock({{"classname", "worldspawn"}, {"wad", "fixtures.wad"}}, walls) +
                     PointEntity("info_player_start", 256, 3256, 24));
    ASSERT_EQ(LoadBSPFile(Path("far_out", ".bsp").c_str()), 0);
    ASSERT_GT(gBsp.numFaces, 0);
    for (std::int32_t f = 0; f < gBsp.numFaces; ++f) {
        const BspFace& face = gBsp.faces[f];
        const BspTexInfo& mapping = gBsp.texInfo[face.texinfo];
        for (const float* vector : mapping.vecs) {
            double low = HUGE_VAL, high = -HUGE_VAL;
            for (std::int32_t e = 0; e < face.numedges; ++e) {
                const std::int32_t edge = gBsp.surfEdges[face.firstedge + e];
                const float* p =
                    gBsp.vertexes[edge >= 0 ? gBsp.edges[edge].v[0] : gBsp.edges[-edge].v[1]].point;
                const double along = p[0] * vector[0] + p[1] * vector[1] + p[2] * vector[2];
                low = std::min(low, along);
                high = std::max(high, along);
            }
            EXPECT_LE(high - low, 240.01) << "face " << f;
        }
    }
    ResetBSPTables();
}

// Tables that the checker of BSP files would refuse (a face whose loop of edges is open) are not
// written: the run stops with the checker's finding and the file there before stays.
TEST_F(CompileTest, TablesTheCheckerRefusesAreNotWritten) {
    CompileSound("open_face", SealedBoxMap());
    const std::string bsp = Path("open_face", ".bsp");
    const std::string before = ReadTestFile(bsp);
    ASSERT_EQ(LoadBSPFile(bsp.c_str()), 0);
    ASSERT_TRUE(CheckCompiledTables());
    const BspFace& face = gBsp.faces[1];
    std::int32_t& edge = gBsp.surfEdges[face.firstedge + 2];
    edge = -edge;
    ClearLog();
    ClearCompilerStop();
    FinishBSPFile(bsp.c_str(), {});
    EXPECT_TRUE(Logged("Error in the compiled BSP tables: face 1: edge loop not closed at 1\n"))
        << Log();
    EXPECT_TRUE(ErrorLogged());
    EXPECT_TRUE(CompilerStopped());
    EXPECT_EQ(ReadTestFile(bsp), before);
    ResetBSPTables();
}

// Large round prisms of nearly every plane a brush takes compile at any radius: their sides meet
// at shallow angles, so a side once took its neighbour's plane ("CheckFace: point off plane")
// and a corner cut in single precision came out in several places ("MAX_HULL_POINTS").
TEST_F(CompileTest, LargeRoundPrismsCompileAtEveryRadius) {
    for (int sides : {96, 110, 126}) {
        for (int radius : {256, 1024, 3000}) {
            SCOPED_TRACE(std::to_string(sides) + " sides, radius " + std::to_string(radius));
            CompileSound("large_prism", RoundPrismRoomMap(sides, radius));
            // Inside the prism, beside it, and beside it as far as the player's box reaches.
            const auto at = [&](int fromSide) { return static_cast<float>(-(radius + fromSide)); };
            EXPECT_EQ(ContentsAt(0, 0, 0, 32), kContentsSolid);
            EXPECT_EQ(ContentsAt(0, at(-8), 0, 32), kContentsSolid);
            EXPECT_EQ(ContentsAt(0, at(8), 0, 32), kContentsEmpty);
            EXPECT_EQ(ContentsAt(1, at(8), 0, 32), kContentsSolid);
            EXPECT_EQ(ContentsAt(1, 0, at(40), 32), kContentsEmpty);
        }
    }
}

// Prisms of 120 and 128 sides thousands of units across: the tree carries their sides' planes
// across the floor, cutting it into long thin wedges that meet along those planes, and a merge of
// two such faces once folded the outline back along their common line, leaving a face with a
// point twice ("CanonicalVector: degenerate").
TEST_F(CompileTest, RoundPrismsThousandsOfUnitsAcrossCompile) {
    const struct {
        int sides, radius, reach;
    } columns[] = {{120, 5000, 5380}, {120, 8000, 8560}, {128, 8000, 8560}};
    for (const auto& [sides, radius, reach] : columns) {
        SCOPED_TRACE(std::to_string(sides) + " sides, radius " + std::to_string(radius));
        CompileSound("very_large_prism", RoundColumnRoomMap(sides, radius, reach));
        EXPECT_FALSE(Logged("CanonicalVector")) << Log();
        const auto at = [&](int fromSide) { return static_cast<float>(-(radius + fromSide)); };
        EXPECT_EQ(ContentsAt(0, 0, 0, 32), kContentsSolid);
        EXPECT_EQ(ContentsAt(0, at(-8), 0, 32), kContentsSolid);
        EXPECT_EQ(ContentsAt(0, at(8), 0, 32), kContentsEmpty);
        EXPECT_EQ(ContentsAt(1, at(8), 0, 32), kContentsSolid);
        EXPECT_EQ(ContentsAt(1, 0, at(40), 32), kContentsEmpty);
    }
}

// The hulls built side by side give the files, log and progress steps of hulls built in turn:
// a good compile with a brush entity, one with brushes whose loading prints, one that leaks
// (its errors and leak trail), one that stops in the drawing hull, and one that stops there in
// a tree the threads share.
TEST_F(CompileTest, AnyNumberOfThreadsGivesTheSameFilesLogAndSteps) {
    const struct {
        const char* name;
        std::string map;
    } cases[] = {
        {"door_room", DoorRoomMap()},     {"odd_brushes", OddBrushesRoom()},
        {"leaking_box", LeakingBoxMap()}, {"rubble", RubbleMap(60)},
        {"tiny_scale", TinyScaleRoom()},  {"tiny_scale_grid", TinyScaleGrid()},
    };
    struct Run {
        std::vector<std::string> files;
        std::vector<std::string> log;
        std::vector<std::int32_t> steps;
    };
    auto compile = [&](const std::string& name, const std::string& map, std::int32_t threads) {
        SetWorkThreadCount(threads);
        for (const char* extension : {".bsp", ".prt", ".pts", ".h1", ".h2"})
            std::filesystem::remove(Path(name, extension));
        Compile(name, map);
        Run run;
        for (const char* extension : {".bsp", ".prt", ".pts", ".h1", ".h2"})
            run.files.push_back(std::filesystem::exists(Path(name, extension))
                                    ? ReadTestFile(Path(name, extension))
                                    : "(none)");
        // Every line but the elapsed time.
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);)
            if (line.find("seconds elapsed") == std::string::npos) run.log.push_back(line);
        run.steps = gSteps;
        EXPECT_EQ(RunningWorkThreads(), 0);
        return run;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run inTurn = compile(c.name, c.map, 1);
        for (std::int32_t threads : {2, 8}) {
            SCOPED_TRACE(threads);
            const Run sideBySide = compile(c.name, c.map, threads);
            // Compared whole: the files and logs are too large for a printed difference.
            EXPECT_TRUE(sideBySide.files == inTurn.files);
            EXPECT_EQ(sideBySide.log.size(), inTurn.log.size());
            const auto differ = std::mismatch(sideBySide.log.begin(), sideBySide.log.end(),
                                              inTurn.log.begin(), inTurn.log.end());
            if (differ.first != sideBySide.log.end())
                ADD_FAILURE() << "the logs part at \"" << *differ.first << "\"";
            EXPECT_EQ(sideBySide.steps, inTurn.steps);
        }
    }
    SetWorkThreadCount(0);
}

// One brush whose clipping-hull bevels have normals a little short of unit length: the hulls
// built side by side once failed to find those planes ("FindPlane: plane missing from the frozen
// table").
const char kShortBevelNormalsMap[] = R"({
"classname" "worldspawn"
"wad" "fixtures.wad"
{
 ( 496 508 1088 ) ( 488 494 1088 ) ( 488 468 1260 ) wall 0 0 0.0 1.000 1.000
 ( 496 508 1088 ) ( 520 508 1344 ) ( 456 508 1344 ) wall 0 0 0.0 1.000 1.000
 ( 488 494 1088 ) ( 480 508 1088 ) ( 456 508 1344 ) wall 0 0 0.0 1.000 1.000
 ( 496 468 1344 ) ( 488 468 1260 ) ( 480 468 1344 ) wall 0 0 0.0 1.000 1.000
 ( 480 508 1088 ) ( 488 494 1088 ) ( 496 508 1088 ) wall 0 0 0.0 1.000 1.000
 ( 520 508 1344 ) ( 496 468 1344 ) ( 480 468 1344 ) wall 0 0 0.0 1.000 1.000
}
}
)";

// A convex brush of random planes around `centre`, none facing an axis: six tilted away from
// the axes, so that it is closed, and up to six more in any direction, at distances from
// `radius` to twice that.  Each face line's points lie 48 to 160 units apart, as an editor
// writes them, rounded to whole units.
std::string RandomConvexBrush(std::mt19937& random, const double centre[3], double radius) {
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_real_distribution<double> span(48, 160);
    std::uniform_real_distribution<double> reach(1, 2);
    std::vector<std::array<double, 3>> normals;
    for (int axis = 0; axis < 3; ++axis) {
        for (double sign : {-1.0, 1.0}) {
            std::array<double, 3> n = {0.35 * unit(random), 0.35 * unit(random),
                                       0.35 * unit(random)};
            n[static_cast<std::size_t>(axis)] = sign;
            normals.push_back(n);
        }
    }
    for (int extra = std::uniform_int_distribution<int>(0, 6)(random); extra > 0; --extra)
        normals.push_back({unit(random), unit(random), unit(random)});

    std::string brush = "{\n";
    for (std::array<double, 3> n : normals) {
        const double length = std::hypot(n[0], n[1], n[2]);
        if (length < 0.1) continue;
        for (double& c : n)
            c /= length;
        // u and v span the plane with u x v = n, so that (p0 - p1) x (p2 - p1) points out.
        std::array<double, 3> helper =
            std::fabs(n[2]) < 0.9 ? std::array<double, 3>{0, 0, 1} : std::array<double, 3>{1, 0, 0};
        auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                         a[0] * b[1] - a[1] * b[0]};
        };
        std::array<double, 3> u = cross(helper, n);
        const double ul = std::hypot(u[0], u[1], u[2]);
        for (double& c : u)
            c /= ul;
        const std::array<double, 3> v = cross(n, u);
        const double d = radius * reach(random);
        const double a = span(random);
        const double b = span(random);
        std::string line;
        for (const auto& [su, sv] : {std::pair{a, 0.0}, std::pair{0.0, 0.0}, std::pair{0.0, b}}) {
            line += "( ";
            for (std::size_t k = 0; k < 3; ++k)
                line +=
                    std::to_string(std::lround(centre[k] + d * n[k] + su * u[k] + sv * v[k])) + " ";
            line += ") ";
        }
        brush += line + "wall 0 0 0 1 1\n";
    }
    return brush + "}\n";
}

// The files of one compile of the map at `threads` threads, "(none)" for a file not written.
struct ThreadedCompile {
    std::vector<std::string> files;
    std::vector<std::string> errors;
};

class ThreadsCompileTest : public CompileTest {
protected:
    ThreadedCompile CompileOn(const std::string& name, const std::string& map,
                              std::int32_t threads) {
        SetWorkThreadCount(threads);
        Compile(name, map);
        ThreadedCompile run;
        for (const char* extension : {".bsp", ".prt", ".h1", ".h2"}) {
            const std::string path = Path(name, extension);
            run.files.push_back(std::filesystem::exists(path) ? ReadTestFile(path) : "(none)");
            std::filesystem::remove(path);
        }
        for (const std::string& call : Calls())
            if (ClassifyBspMessage(call.c_str()) == BspMessageKind::kError)
                run.errors.push_back(call);
        return run;
    }
    // Compiles at 1, 2 and 8 threads: every compile succeeds and gives the same bytes.
    void ExpectTheSameFilesOnAnyThreads(const std::string& name, const std::string& map) {
        const ThreadedCompile one = CompileOn(name, map, 1);
        EXPECT_EQ(one.errors, std::vector<std::string>{}) << map;
        EXPECT_NE(one.files[0], "(none)");
        for (std::int32_t threads : {2, 8}) {
            const ThreadedCompile more = CompileOn(name, map, threads);
            EXPECT_EQ(more.errors, std::vector<std::string>{}) << threads << " threads\n" << map;
            // Compared whole: the files are too large for a printed difference.
            EXPECT_TRUE(more.files == one.files) << threads << " threads\n" << map;
        }
    }
    void TearDown() override {
        SetWorkThreadCount(0);
        CompileTest::TearDown();
    }
};

TEST_F(ThreadsCompileTest, ABrushWithShortBevelNormalsCompilesOnAnyNumberOfThreads) {
    ExpectTheSameFilesOnAnyThreads("short_bevels", kShortBevelNormalsMap);
}

// Maps of sixteen random convex brushes each, small and large, spread over the map: 2000
// brushes in 375 compiles.
TEST_F(ThreadsCompileTest, RandomConvexBrushesCompileToTheSameBytesOnAnyNumberOfThreads) {
    std::mt19937 random(64);
    std::uniform_real_distribution<double> place(-1500, 1500);
    std::uniform_real_distribution<double> logRadius(std::log(4.0), std::log(600.0));
    constexpr int kMaps = 125;
    constexpr int kBrushesPerMap = 16;
    for (int m = 0; m < kMaps && !HasFailure(); ++m) {
        std::string brushes;
        for (int b = 0; b < kBrushesPerMap; ++b) {
            const double centre[3] = {place(random), place(random), place(random)};
            brushes += RandomConvexBrush(random, centre, std::exp(logRadius(random)));
        }
        SCOPED_TRACE(m);
        ExpectTheSameFilesOnAnyThreads("random_brushes", Worldspawn(brushes));
    }
}

}  // namespace
