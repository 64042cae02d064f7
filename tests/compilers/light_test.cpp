// The light compiler: fixture maps compiled with the BSP compiler, then lit; the entity rules,
// the light maps' values, runs in a row, and damaged or oversized input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_math.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/light/light_entities.h"
#include "compilers/light/light_face.h"
#include "compilers/light/light_main.h"
#include "compilers/light/light_messages.h"
#include "compilers/light/light_trace.h"
#include "compilers/qbsp/qbsp_main.h"

namespace {

// Relative folder made once for the suite and deleted whole after it. The tests share it, so a map
// name used twice names the same files.
const std::string kFolder = "light_out";

// Builds a light entity with its keys in the order classname, origin, light, `more`. An empty
// `level` leaves the "light" key out altogether. RunsInARowGiveTheBytesOfFreshRuns checks exact
// entity text and so depends on this order.
std::string Light(const std::string& origin, const std::string& level,
                  const std::vector<std::pair<std::string, std::string>>& more = {}) {
    std::vector<std::pair<std::string, std::string>> keys = {{"classname", "light"},
                                                             {"origin", origin}};
    if (!level.empty()) keys.push_back({"light", level});
    keys.insert(keys.end(), more.begin(), more.end());
    return EntityBlock(keys);
}

// A room of 256 x 256 x 384 with a player start and `entities`.
std::string TallRoom(const std::string& entities, const std::string& worldKeys = "") {
    std::string world = Worldspawn(RoomWalls(0, 0, 0, 256, 256, 384));
    // The keys go in right after the first line of the worldspawn text, so `worldKeys` has to be
    // whole lines that end in their own newline.
    world.insert(world.find('\n') + 1, worldKeys);
    return world + PointEntity("info_player_start", 64, 64, 40) + entities;
}

// The tests run in the same pattern: Compile writes the .map and makes the .bsp, LightMap lights
// that file in place and reads it back, and the checks then look at the global gBsp tables and at
// the captured log.
class LightTest : public CompilerTest {
protected:
    static void SetUpTestSuite() { PrepareFixtureFolder(kFolder); }
    static void TearDownTestSuite() { std::filesystem::remove_all(kFolder); }

    static std::string Bsp(const std::string& name) { return kFolder + "/" + name + ".bsp"; }

    // Compiles the map (which must compile) and clears the log.
    void Compile(const std::string& name, const std::string& text) {
        const std::string map = kFolder + "/" + name + ".map";
        WriteTestFile(map, text);
        QbspMain(map.c_str(), (kFolder + "/fixtures.wad").c_str(), gCompilerPrintHook, nullptr);
        // An ASSERT in a helper returns from the helper only; the calling test records the failure
        // but goes on to its next statement.
        ASSERT_TRUE(std::filesystem::exists(Bsp(name))) << Log();
        // With the BSP compiler's messages gone, the log checks and counts that follow see only
        // what the light compiler prints.
        ClearLog();
    }

    // Lights the compiled map and loads the result.
    void LightMap(const std::string& name) {
        // The file is loaded again after the run, so the checks see what was written to disk. The
        // stop flag is cleared in between, which means that a test interested in CompilerStopped()
        // has to call LightMain itself, as the cancel test does.
        LightMain(Bsp(name).c_str(), gCompilerPrintHook, nullptr);
        ClearCompilerStop();
        LoadBSPFile(Bsp(name).c_str());
    }

    void CompileAndLight(const std::string& name, const std::string& text) {
        Compile(name, text);
        LightMap(name);
    }

    // Each logged call is classified on its own, since the classifier judges one message and not
    // the joined log text.
    bool ErrorLogged() const {
        for (const std::string& call : Calls()) {
            if (ClassifyLightMessage(call.c_str()) == LightMessageKind::kError) return true;
        }
        return false;
    }
    std::int32_t CountLogged(const std::string& text) const {
        std::int32_t count = 0;
        // The search resumes one character after each hit, so overlapping matches would count too.
        for (std::size_t at = Log().find(text); at != std::string::npos;
             at = Log().find(text, at + 1))
            ++count;
        return count;
    }
};

bool IsSpecial(const BspFace& face) {
    return gBsp.texInfo[face.texinfo].flags & kTexSpecial;
}

const float* Vertex(const BspFace& face, std::int32_t k) {
    // A surfedge is a signed edge number: a negative one walks the edge backwards, so its start is
    // the edge's second vertex. For example -7 gives v[1] of edge 7, while 7 gives v[0].
    std::int32_t e = gBsp.surfEdges[face.firstedge + k];
    return gBsp.vertexes[gBsp.edges[e < 0 ? -e : e].v[e < 0 ? 1 : 0]].point;
}

// The first light map byte of the upward floor face (z = 0) at (x, y), or -1 when that face has
// no light map.
std::int32_t FloorSample(float x, float y) {
    for (std::int32_t f = 0; f < gBsp.numFaces; ++f) {
        const BspFace& face = gBsp.faces[f];
        const BspPlane& plane = gBsp.planes[face.planenum];
        // Plane type 2 is a plane across the z axis, and side 0 means that the face looks along
        // the plane's normal, here upwards. Sky and liquid faces are passed over because they
        // carry no light map.
        if (plane.type != 2 || plane.dist != 0 || face.side != 0 || IsSpecial(face)) continue;
        // Two boxes are gathered in one pass: lo and hi in world x and y, to find the face under
        // the point, and mins and maxs in texture coordinates, to rebuild the light map's layout.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        double mins[2] = {1e9, 1e9}, maxs[2] = {-1e9, -1e9};
        const BspTexInfo& tex = gBsp.texInfo[face.texinfo];
        for (std::int32_t k = 0; k < face.numedges; ++k) {
            const float* v = Vertex(face, k);
            for (int i = 0; i < 2; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
                double st = DotProduct(v, tex.vecs[i]) + tex.vecs[i][3];
                mins[i] = std::min(mins[i], st);
                maxs[i] = std::max(maxs[i], st);
            }
        }
        // The bounds are inclusive, so a point on the border of two floor faces belongs to
        // whichever comes first in the face table.
        if (x < lo[0] || x > hi[0] || y < lo[1] || y > hi[1]) continue;
        if (face.lightofs < 0) return -1;
        const float p[3] = {x, y, 0};
        int first[2], width = 0;
        for (int i = 0; i < 2; ++i) {
            // Samples lie 16 texture units apart, from the floor of mins / 16 to the ceiling of
            // maxs / 16, both ends included. Coordinates from 0 to 256 give first 0 and width 16 -
            // 0 + 1 = 17. Only the s width is needed, as the bytes are stored row by row.
            first[i] = static_cast<int>(std::floor(mins[i] / 16));
            if (i == 0) width = static_cast<int>(std::ceil(maxs[0] / 16)) - first[0] + 1;
        }
        // The point's own sample, counted from the first one. With coordinates from 0 to 256 both
        // ways, a point at 128, 128 has s = t = 8 and reads byte 8 * 17 + 8 = 144 of the face's
        // map.
        int s = static_cast<int>((DotProduct(p, tex.vecs[0]) + tex.vecs[0][3]) / 16) - first[0];
        int t = static_cast<int>((DotProduct(p, tex.vecs[1]) + tex.vecs[1][3]) / 16) - first[1];
        return gBsp.lightData[face.lightofs + t * width + s];
    }
    // No floor face holds the point. The value differs from -1 so that a test expecting an unlit
    // floor fails when the floor is not found at all.
    return -2;
}

TEST_F(LightTest, FacesGetLightMapsUnlessTheyAreSkyOrLiquid) {
    struct Case {
        const char* name;
        std::string map;
        bool lit;
    };
    // dark_box has no light entity, so none of its faces may get a light map; the other two must
    // end up with light data.
    const Case cases[] = {
        {"sealed_box", SealedBoxMap(), true},
        {"liquid_room", LiquidRoomMap(), true},
        {"dark_box",
         Worldspawn(RoomWalls(0, 0, 0, 256, 256, 128)) +
             PointEntity("info_player_start", 64, 64, 40),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompileAndLight(c.name, c.map);
        EXPECT_FALSE(ErrorLogged()) << Log();
        EXPECT_TRUE(Logged("----- LightFaces ----\n"));
        EXPECT_EQ(Log().find("lightdatasize: " + std::to_string(gBsp.lightDataSize) + "\n") !=
                      std::string::npos,
                  true)
            << Log();
        EXPECT_EQ(gBsp.lightDataSize > 0, c.lit);
        std::int32_t special = 0;
        for (std::int32_t f = 0; f < gBsp.numFaces; ++f) {
            const BspFace& face = gBsp.faces[f];
            // An unlit face has offset -1 and 255 in all four style slots, the mark of an unused
            // slot. In the dark box this is asked of ordinary faces as well.
            if (IsSpecial(face) || !c.lit) {
                special += IsSpecial(face);
                EXPECT_EQ(face.lightofs, -1) << "face " << f;
                EXPECT_EQ(std::memcmp(face.styles, "\xff\xff\xff\xff", 4), 0) << "face " << f;
                continue;
            }
            // In the liquid room some faces lie in the dark, under the pools.
            if (face.lightofs == -1 && std::string(c.name) == "liquid_room") continue;
            EXPECT_GE(face.lightofs, 0) << "face " << f;
            EXPECT_LT(face.lightofs, gBsp.lightDataSize) << "face " << f;
            // Style 0 is the one a light without a targetname keeps, and it takes the first slot.
            EXPECT_EQ(face.styles[0], 0) << "face " << f;
        }
        if (std::string(c.name) == "liquid_room") {
            // Makes sure that the branch for special faces was really taken; otherwise a room
            // without any liquid faces would pass unnoticed.
            EXPECT_GT(special, 0);
        }
    }
}

TEST_F(LightTest, ALightFallsOffWithDistanceAndScalesByHalf) {
    // The floor sample lies one unit above the floor: (300 - 99) x 1 x 0.5.
    CompileAndLight("near", TallRoom(Light("128 128 100", "300")));
    // 201 x 0.5 is 100.5, and the fraction is dropped when the byte is stored.
    EXPECT_EQ(FloorSample(128, 128), 100);
    // Further out along the floor the light comes in at a slant and from further.
    EXPECT_LT(FloorSample(32, 32), 100);

    // A light of 200 at 250 above the floor leaves it dark, but lights the ceiling.
    CompileAndLight("far", TallRoom(Light("128 128 250", "200")));
    // The floor sample is 249 units away, more than the level of 200, so nothing arrives and the
    // face gets no map. The ceiling at 384 is only about 134 away.
    EXPECT_EQ(FloorSample(128, 128), -1);
    EXPECT_GT(gBsp.lightDataSize, 0);

    // A sample at the light itself counts as one unit away.
    const float at[3] = {128, 128, 100};
    EXPECT_EQ(MeasureClearRay(at, at), 1);

    // Far above 510 before scaling the bytes saturate.
    CompileAndLight("bright", TallRoom(Light("128 128 100", "2000")));
    // (2000 - 99) x 0.5 is about 950, far over what a byte holds, so the value must be clamped and
    // not wrap around.
    EXPECT_EQ(FloorSample(128, 128), 255);

    // The worldspawn's "light" key is a light at the origin, the room's corner: it reaches the
    // far walls.
    CompileAndLight("world_light", TallRoom("", "\"light\" \"300\"\n"));
    EXPECT_GT(gBsp.lightDataSize, 0);
}

TEST_F(LightTest, LoadEntitiesGivesLevelsStylesAndTargets) {
    const char* text =
        "{ \"classname\" \"light\" \"origin\" \"1 2 3\" }\n"
        "{ \"classname\" \"light_fluoro\" }\n"
        "{ \"classname\" \"info_null\" \"light\" \"150.9\" }\n"
        "{ \"classname\" \"light\" \"targetname\" \"a\" }\n"
        "{ \"classname\" \"light\" \"targetname\" \"b\" }\n"
        "{ \"classname\" \"light\" \"targetname\" \"a\" \"target\" \"t\" }\n"
        "{ \"classname\" \"info_null\" \"targetname\" \"t\" \"origin\" \"0 0 1\" }\n"
        "{ \"classname\" \"light\" \"target\" \"nobody\" \"origin\" \"7.9 -1 0\" }\n";
    // The text goes straight into the entity lump's buffer, so no BSP file is needed.
    // ResetLightEntities then drops the entities an earlier test may have left.
    std::strcpy(gBsp.entData, text);
    ResetLightEntities();
    LoadEntities();
    ASSERT_EQ(gNumLightEntities, 8);
    EXPECT_TRUE(Logged("8 entities read\n"));
    EXPECT_EQ(gLightEntities[0].light, 300);
    EXPECT_EQ(gLightEntities[0].origin[2], 3);
    // A classname that only begins with "light" gets the default level of 300 as well.
    EXPECT_EQ(gLightEntities[1].light, 300);
    // The level is cut to a whole number, not rounded, and is read for entities that are not
    // lights too.
    EXPECT_EQ(gLightEntities[2].light, 150);
    // Styles are handed out from 32 upwards, one for each new targetname: "a" takes 32, "b" takes
    // 33, and the second "a" gets 32 again.
    EXPECT_EQ(gLightEntities[3].style, 32);
    EXPECT_EQ(gLightEntities[4].style, 33);
    EXPECT_EQ(gLightEntities[5].style, 32);
    // The target stands later in the text than the light that names it, so targets can be matched
    // only once all entities are read.
    EXPECT_EQ(gLightEntities[5].targetEntity, &gLightEntities[6]);
    EXPECT_EQ(gLightEntities[0].style, 0);
    // The origin is printed in whole numbers cut towards zero: 7.9 shows as 7.
    EXPECT_TRUE(Logged("WARNING: entity at (7,-1,0) (light) has unmatched target\n"));

    // The rewritten text: each entity's keys in their order, an added "style" last.
    StoreLightEntities();
    // Names are counted, not lights: three lights have a targetname, but they share two names.
    EXPECT_TRUE(Logged("2 switchable light styles\n"));
    EXPECT_NE(std::string(gBsp.entData)
                  .find("{\n\"classname\" \"light\"\n\"targetname\" \"b\"\n\"style\" \"33\"\n}\n"),
              std::string::npos)
        << gBsp.entData;
    // The lump's size includes the terminating zero byte.
    EXPECT_EQ(gBsp.entDataSize, static_cast<std::int32_t>(std::strlen(gBsp.entData) + 1));
    ResetLightEntities();
}

TEST_F(LightTest, SwitchableStylesStopAtTheEnginesLimit) {
    std::string text;
    // The bound is inclusive on purpose: it makes one light more than there are styles, 33 names
    // from name0 to name32.
    for (int k = 0; k <= kMaxSwitchableStyles; ++k)
        text += "{ \"classname\" \"light\" \"targetname\" \"name" + std::to_string(k) + "\" }\n";
    std::strcpy(gBsp.entData, text.c_str());
    ResetLightEntities();
    LoadEntities();
    // The 32nd name gets the last style, 32 + 31 = 63. The one after it stays at style 0 and gets
    // no "style" key, so it is lit like an ordinary light.
    EXPECT_EQ(gLightEntities[kMaxSwitchableStyles - 1].style, 63);
    EXPECT_EQ(gLightEntities[kMaxSwitchableStyles].style, 0);
    EXPECT_STREQ(GetKeyValueLight(&gLightEntities[kMaxSwitchableStyles], "style"), "");
    EXPECT_TRUE(Logged("WARNING: more than 32 switchable light styles: name32 stays unswitched\n"));
    ResetLightEntities();
}

TEST_F(LightTest, EntityTextErrorsAreReported) {
    struct Case {
        const char* text;
        const char* message;
        bool stops;
    };
    // Broken structure stops the run, while a bad value is only reported and reading goes on.
    // Style 255 is refused because that number marks an empty style slot on a face.
    const Case cases[] = {
        {"\"classname\" \"light\"", "LoadEntities: found classname when expecting {", true},
        {"{ \"classname\" \"light\"", "LoadEntities: EOF without closing brace", true},
        {"{ \"classname\" }", "LoadEntities: closing brace without data", true},
        {"{ \"origin\" \"1 2\" }", "LoadEntities: not 3 values for origin", false},
        {"{ \"style\" \"255\" }", "Bad light style 255 (must be 0-254)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClearLog();
        // The first cases leave the compiler stopped, and the flag would otherwise carry over into
        // the cases that must not stop.
        ClearCompilerStop();
        std::strcpy(gBsp.entData, c.text);
        ResetLightEntities();
        LoadEntities();
        EXPECT_TRUE(Logged(std::string(c.message) + "\n")) << Log();
        EXPECT_EQ(CompilerStopped(), c.stops);
        EXPECT_EQ(ClassifyLightMessage(c.message), LightMessageKind::kError);
    }
    ResetLightEntities();
}

TEST_F(LightTest, TablesThatWouldOverflowStopTheRun) {
    // A 1025th entity.
    std::string text;
    for (int k = 0; k <= kMaxLightEntities; ++k)
        text += "{ \"classname\" \"info_null\" }\n";
    std::strcpy(gBsp.entData, text.c_str());
    ResetLightEntities();
    LoadEntities();
    EXPECT_TRUE(Logged("LoadEntities: MAX_MAP_ENTITIES\n"));
    EXPECT_TRUE(CompilerStopped());

    // An entity text that no longer fits the lump keeps the old one.
    ClearCompilerStop();
    ResetLightEntities();
    std::strcpy(gBsp.entData, "{ \"classname\" \"worldspawn\" }");
    LoadEntities();
    // The value alone is as long as the whole lump may be, so with its key, quotes and braces the
    // text cannot fit.
    PutKeyValueLight(&gLightEntities[0], "message", std::string(kMaxMapEntityText, 'x').c_str());
    StoreLightEntities();
    EXPECT_TRUE(Logged("Entity text too long\n"));
    EXPECT_TRUE(CompilerStopped());
    EXPECT_STREQ(gBsp.entData, "{ \"classname\" \"worldspawn\" }");
    ResetLightEntities();

    // Light data past the lump (lighting no faces starts the lump afresh).
    ClearCompilerStop();
    LightAllFaces();
    // Taking all but 8 bytes must still succeed; the 16 asked for next then run past the end and
    // give a null pointer.
    ASSERT_NE(GetFileSpace(kMaxMapLighting - 8), nullptr);
    EXPECT_EQ(GetFileSpace(16), nullptr);
    EXPECT_TRUE(Logged("GetFileSpace: overrun\n"));
    EXPECT_TRUE(CompilerStopped());
}

TEST_F(LightTest, RunsInARowGiveTheBytesOfFreshRuns) {
    // Two lights switched together share style 32; five styles on the floor warn once a run.
    std::string switched = Light("64 64 100", "300", {{"targetname", "a"}}) +
                           Light("192 64 100", "300", {{"targetname", "a"}}) +
                           Light("64 192 100", "300", {{"targetname", "b"}}) +
                           Light("192 192 100", "300", {{"targetname", "c"}}) +
                           Light("128 128 100", "300", {{"targetname", "d"}}) +
                           Light("128 128 200", "300");
    Compile("switched", TallRoom(switched));
    // The copy is taken before the first lighting, so it can later be lit from the same unlit
    // bytes after another map has been through the process.
    std::filesystem::copy_file(Bsp("switched"), Bsp("switched_copy"));
    LightMap("switched");
    const std::string first = ReadTestFile(Bsp("switched"));
    // The compiled text has each entity's keys reversed; lighting keeps their order and adds the
    // style last, so that lighting the lit file again gives its bytes.
    const std::string text = gBsp.entData;
    EXPECT_NE(text.find("{\n\"targetname\" \"a\"\n\"light\" \"300\"\n\"origin\" \"64 64 100\"\n"
                        "\"classname\" \"light\"\n\"style\" \"32\"\n}\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"origin\" \"64 192 100\"\n\"classname\" \"light\"\n\"style\" \"33\"\n}"),
              std::string::npos);
    EXPECT_TRUE(Logged("4 switchable light styles\n"));
    // The floor is reached by style 0 and by 32 to 35, one more than a face has slots for. The
    // warning must come once for a run, however many faces overflow.
    EXPECT_EQ(CountLogged("WARNING: Too many light styles on a face\n"), 1);

    // A different map is lit in between, so that tables or counters left over from either run
    // would show up as changed bytes in the other.
    CompileAndLight("sealed_box", SealedBoxMap());
    const std::string box = ReadTestFile(Bsp("sealed_box"));

    ClearLog();
    LightMap("switched_copy");
    EXPECT_EQ(ReadTestFile(Bsp("switched_copy")), first);
    // The log was cleared before this run, so a count of 1 shows that the once-a-run warning is
    // armed again for each run.
    EXPECT_EQ(CountLogged("WARNING: Too many light styles on a face\n"), 1);
    LightMap("switched_copy");
    EXPECT_EQ(ReadTestFile(Bsp("switched_copy")), first) << "lit again";
    CompileAndLight("sealed_box", SealedBoxMap());
    EXPECT_EQ(ReadTestFile(Bsp("sealed_box")), box);
}

// The progress callback is a plain function without a context argument, so its call count and the
// step to cancel at are kept in globals. The test sets both before each run.
std::int32_t gProgressCalls = 0;
std::int32_t gCancelAtCall = 0;

void CancelAtSomeStep(std::int32_t) {
    // The count is raised before the comparison, so steps are numbered from 1, and the cancel is
    // requested at exactly one call.
    if (++gProgressCalls == gCancelAtCall) RequestCompilerCancel();
}

TEST_F(LightTest, ACancelLeavesTheFileAsItWasAndNoThreadRunning) {
    std::string lights;
    for (int k = 0; k < 6; ++k)
        lights += Light(std::to_string(40 + 32 * k) + " 128 " + std::to_string(60 + 40 * k), "300");
    Compile("cancelled", TallRoom(lights));
    const std::string before = ReadTestFile(Bsp("cancelled"));
    // Steps 1 and 2 come before the faces; the third is the first face stored.
    for (std::int32_t cancelAt : {1, 3}) {
        // With one thread, a few, and more threads than lights, the cancel has to stop the workers
        // wherever they are in the faces.
        for (std::int32_t threads : {1, 2, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, cancel at step " +
                         std::to_string(cancelAt));
            SetWorkThreadCount(threads);
            gProgressCalls = 0;
            gCancelAtCall = cancelAt;
            LightMain(Bsp("cancelled").c_str(), gCompilerPrintHook, CancelAtSomeStep);
            EXPECT_TRUE(CompilerStopped());
            // LightMain may return only when its workers have ended; one still running would work
            // on global tables that the next pass loads anew.
            EXPECT_EQ(RunningWorkThreads(), 0);
            EXPECT_EQ(ReadTestFile(Bsp("cancelled")), before);
            // A cancel is the user's choice and must not be logged as an error.
            EXPECT_FALSE(ErrorLogged()) << Log();
            ClearCompilerStop();
        }
    }
    // The thread count is a setting of the whole process; 0 brings back the default for this last
    // run and the tests after it.
    SetWorkThreadCount(0);
    LightMap("cancelled");
    // The counterpart to the checks above: it shows that an unchanged file was due to the cancel
    // and not to a light run that never writes.
    EXPECT_NE(ReadTestFile(Bsp("cancelled")), before) << "lit when not cancelled";
}

TEST_F(LightTest, DamagedOrMissingFilesAreRefusedAndLeftAlone) {
    Compile("damaged", SealedBoxMap());
    ASSERT_EQ(LoadBSPFile(Bsp("damaged").c_str()), 0);
    const std::string path = Bsp("damaged");
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer; they work on the global
        // gBsp tables.
        void (*damage)();
    };
    const Case cases[] = {
        {"texinfo out of range", [] { gBsp.faces[0].texinfo = 999; }},
        {"node shared by two parents",
         [] {
             gBsp.nodes[0].children[0] = 1;
             gBsp.nodes[0].children[1] = 1;
         }},
        {"edge out of range", [] { gBsp.surfEdges[gBsp.faces[0].firstedge] = 99999; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCompilerStop();
        // Each case starts from the undamaged file again, so the damages do not add up.
        ASSERT_EQ(LoadBSPFile(path.c_str()), 0);
        c.damage();
        const std::string damagedPath = kFolder + "/damaged_copy.bsp";
        WriteBSPFile(damagedPath.c_str());
        const std::string before = ReadTestFile(damagedPath);
        ClearLog();
        LightMain(damagedPath.c_str(), gCompilerPrintHook, nullptr);
        EXPECT_EQ(ReadTestFile(damagedPath), before);
        std::int32_t errors = 0;
        for (const std::string& call : Calls()) {
            if (ClassifyLightMessage(call.c_str()) != LightMessageKind::kError) continue;
            ++errors;
            // rfind with position 0 looks only at the start of the string, so this checks the
            // message's prefix and leaves the detail after it open.
            EXPECT_EQ(call.rfind("LoadBSPFile: " + damagedPath + " is damaged: ", 0), 0u) << call;
        }
        // The file is refused at the first finding: one error, and no lighting output after it.
        EXPECT_EQ(errors, 1) << Log();
        EXPECT_FALSE(Logged("lightdatasize"));
    }

    ClearLog();
    LightMain((kFolder + "/nothing_here.bsp").c_str(), gCompilerPrintHook, nullptr);
    EXPECT_TRUE(ErrorLogged()) << Log();
    EXPECT_FALSE(std::filesystem::exists(kFolder + "/nothing_here.bsp"));
}

TEST_F(LightTest, AFaceTooLargeForALightMapIsReportedAndLeftUnlit) {
    // The floor's texture axes stretched tenfold after the compile: far more than 17 x 16
    // texels across.
    Compile("stretched", TallRoom(Light("128 128 100", "300")));
    ASSERT_EQ(LoadBSPFile(Bsp("stretched").c_str()), 0);
    for (std::int32_t f = 0; f < gBsp.numFaces; ++f) {
        const BspPlane& plane = gBsp.planes[gBsp.faces[f].planenum];
        if (plane.type != 2 || plane.dist != 0) continue;
        BspTexInfo& tex = gBsp.texInfo[gBsp.faces[f].texinfo];
        // Only the three direction parts are scaled, not the offset in the fourth. A face 160
        // units across goes from 10 steps of 16 texture units to 100.
        for (auto& axis : tex.vecs) {
            for (int k = 0; k < 3; ++k)
                axis[k] *= 10;
        }
    }
    WriteBSPFile(Bsp("stretched").c_str());
    LightMap("stretched");
    EXPECT_TRUE(Logged("Bad surface extents\n")) << Log();
    EXPECT_TRUE(ErrorLogged());
    // -1 and not -2: the floor face is still found under the point, but has no light map.
    EXPECT_EQ(FloorSample(128, 128), -1);
    EXPECT_GT(gBsp.lightDataSize, 0) << "the other faces are lit and the file written";
}

TEST_F(LightTest, TheClassifierKnowsErrorsWarningsAndTheRest) {
    struct Case {
        const char* text;
        LightMessageKind kind;
    };
    // Some texts end in a newline, as they are printed, and some do not; the classifier has to
    // take both. A bare newline and ordinary progress lines belong to neither kind.
    const Case cases[] = {
        {"LoadEntities: found x when expecting {", LightMessageKind::kError},
        {"Bad light style 300 (must be 0-254)", LightMessageKind::kError},
        {"GetFileSpace: overrun", LightMessageKind::kError},
        {"LoadBSPFile: a.bsp is too short", LightMessageKind::kError},
        {"Error opening a.bsp: No such file or directory", LightMessageKind::kError},
        {"File read failure", LightMessageKind::kError},
        {"a.bsp is version 30, not 29", LightMessageKind::kError},
        {"WARNING: Too many light styles on a face\n", LightMessageKind::kWarning},
        {"lightdatasize: 10\n", LightMessageKind::kNone},
        {"  0.0 seconds elapsed\n", LightMessageKind::kNone},
        {"\n", LightMessageKind::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyLightMessage(c.text), c.kind) << c.text;
}

}  // namespace
