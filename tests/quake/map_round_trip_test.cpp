// Levels that go through `mapimport IN OUT` and come back whole: every entity with its class
// and keys, every world brush, no new slabs, no new leak; the written map compiles, lights and
// vises as its source does, and the engine loads it (quake_round_trip_engine).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/wad2_file.h"
#include "compilers/light/light_main.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/vis/vis_main.h"
#include "map_text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The compiled maps stay here for the engine's test (tests/quake/CMakeLists.txt).
const std::string kFolder = "round_trip_out";

// Runs the mapimport tool; its exit status, or -1.  Its report (what it prints and its alerts)
// goes into the file `log` when one is named, else nowhere.
int RunMapImport(const std::string& in, const std::string& out, const std::string& log = "") {
#ifdef _WIN32
    // The tool takes the test's standard output and error as its own: pointed at the log for it.
    int saved[2] = {-1, -1};
    if (!log.empty()) {
        std::fflush(stdout);
        std::fflush(stderr);
        const int file = _open(log.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
        if (file < 0) return -1;
        saved[0] = _dup(1);
        saved[1] = _dup(2);
        _dup2(file, 1);
        _dup2(file, 2);
        _close(file);
    }
    const int status = static_cast<int>(
        _spawnl(_P_WAIT, MW_MAPIMPORT_PATH, "mapimport", in.c_str(), out.c_str(), nullptr));
    if (!log.empty()) {
        _dup2(saved[0], 1);
        _dup2(saved[1], 2);
        _close(saved[0]);
        _close(saved[1]);
    }
    return status;
#else
    const pid_t child = fork();
    if (child == 0) {
        const char* report = log.empty() ? "/dev/null" : log.c_str();
        if (std::freopen(report, "w", stdout) == nullptr) _exit(126);
        if (!log.empty() && dup2(fileno(stdout), 2) < 0) _exit(126);
        execl(MW_MAPIMPORT_PATH, "mapimport", in.c_str(), out.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
#endif
}

// ---- the .MAP text as data (map_text.h) ----

// An entity as one comparable text: its class, its keys sorted (numbers of the origin read as
// numbers) and its number of brushes.
std::string Canonical(const MapEntity& entity) {
    std::vector<std::string> keys;
    for (auto [key, value] : entity.keys) {
        if (key == "origin") {
            double x = 0, y = 0, z = 0;
            std::sscanf(value.c_str(), "%lf %lf %lf", &x, &y, &z);
            char text[96];
            std::snprintf(text, sizeof text, "%g %g %g", x + 0.0, y + 0.0, z + 0.0);
            value = text;
        }
        keys.push_back(key + "=" + value);
    }
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const std::string& key : keys)
        text += key + "; ";
    return text + std::to_string(entity.brushes.size()) + " brushes";
}

std::vector<std::string> CanonicalEntities(const std::vector<MapEntity>& entities) {
    std::vector<std::string> texts;
    for (std::size_t e = 1; e < entities.size(); ++e)
        texts.push_back(Canonical(entities[e]));
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::int32_t ThinBrushes(const MapEntity& entity) {
    std::int32_t thin = 0;
    for (const MapBrush& brush : entity.brushes)
        thin += brush.Thickness() <= 1.0;
    return thin;
}

std::int32_t AllThinBrushes(const std::vector<MapEntity>& entities) {
    std::int32_t thin = 0;
    for (const MapEntity& entity : entities)
        thin += ThinBrushes(entity);
    return thin;
}

// The key lines of every entity, in file order: what a level's entity lump is made from.
std::string EntityTexts(const std::vector<MapEntity>& entities) {
    std::string text;
    for (const MapEntity& entity : entities) {
        text += "{\n";
        for (const auto& [key, value] : entity.keys)
            text += "\"" + key + "\" \"" + value + "\"\n";
        text += "}\n";
    }
    return text;
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// ---- compiling ----

struct Compiled {
    std::vector<std::string> errors;
    bool leaked = false;
    std::vector<std::string> checkProblems;
    int light = -1;
    int vis = -1;
};

Compiled CompileLightVis(const std::string& name) {
    Compiled compiled;
    const std::string map = kFolder + "/" + name + ".map", bsp = kFolder + "/" + name + ".bsp";
    {
        CompilerLog log;
        QbspMain(map.c_str(), (kFolder + "/fixtures.wad").c_str(), gCompilerPrintHook, nullptr);
        compiled.errors = log.Errors();
        compiled.leaked = log.Log().find("leak") != std::string::npos;
    }
    if (!compiled.errors.empty()) return compiled;
    compiled.checkProblems = CheckBspFile(bsp.c_str());
    {
        CompilerLog log;
        compiled.light = LightMain(bsp.c_str(), gCompilerPrintHook, nullptr);
    }
    if (!compiled.leaked) {
        CompilerLog log;
        compiled.vis = VisMain(bsp.c_str());
    }
    return compiled;
}

// ---- the levels ----

// A room of 512 x 256 x 128 with a player start and a light, holding `inside`.
std::string Room(const std::string& world, const std::string& inside,
                 const std::string& wad = "fixtures.wad") {
    return EntityBlock({{"classname", "worldspawn"}, {"wad", wad}},
                       RoomWalls(0, 0, 0, 512, 256, 128) + world) +
           PointEntity("info_player_start", 440, 200, 24) +
           EntityBlock({{"classname", "light"}, {"origin", "256 128 100"}, {"light", "250"}}) +
           inside;
}

std::string Door(const std::string& brush, const std::string& targetname = "") {
    std::vector<std::pair<std::string, std::string>> keys = {
        {"classname", "func_door"}, {"angle", "90"}, {"speed", "140"}};
    if (!targetname.empty()) keys.push_back({"targetname", targetname});
    return EntityBlock(keys, brush);
}

struct RoundTripCase {
    const char* name;
    std::string source;
};

std::vector<RoundTripCase> Cases() {
    const std::string pillar = BoxBrush(300, 96, 0, 364, 160, 96, "metal");
    // The inner face of the -x wall, with offsets, rotation and scales of its own.
    std::string aligned = Room("", "");
    const std::string plain = "( 0 256 0 ) ( 0 0 0 ) ( 0 0 128 ) wall 0 0 0 1 1";
    aligned.replace(aligned.find(plain), plain.size(),
                    "( 0 256 0 ) ( 0 0 0 ) ( 0 0 128 ) wall 16 -8 30 2.0 0.5");
    return {
        {"light_in_door", Room("", Door(BoxBrush(64, 64, 0, 80, 192, 112, "door")) +
                                       EntityBlock({{"classname", "light"},
                                                    {"origin", "72 128 56"},
                                                    {"light", "200"},
                                                    {"style", "2"}}))},
        {"button_in_brush",
         Room(pillar,
              EntityBlock({{"classname", "func_button"}, {"target", "b1"}, {"wait", "4"}},
                          BoxBrush(320, 112, 40, 344, 144, 64, "door")) +
                  EntityBlock(
                      {{"classname", "light"}, {"origin", "100 100 64"}, {"targetname", "b1"}}))},
        {"health_in_brush",
         Room(pillar,
              EntityBlock(
                  {{"classname", "item_health"}, {"origin", "332 128 8"}, {"spawnflags", "2"}}) +
                  EntityBlock(
                      {{"classname", "monster_army"}, {"origin", "101 40 27"}, {"angle", "45"}}))},
        // A world brush inside the trigger's brush stays a world brush.
        {"trigger_over_door",
         Room(BoxBrush(96, 176, 0, 112, 192, 16, "metal"),
              Door(BoxBrush(64, 64, 0, 80, 192, 112, "door"), "d1") +
                  EntityBlock({{"classname", "trigger_multiple"}, {"target", "d1"}},
                              BoxBrush(48, 48, 0, 120, 208, 64, "door")))},
        {"aligned_face", aligned},
        {"two_wads", Room(BoxBrush(200, 100, 0, 232, 132, 32, "metal"), "", "gfx/a.wad;gfx/b.wad")},
    };
}

class MapRoundTripTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PrepareFixtureFolder(kFolder);
        // The two WAD2 files of the "wad" list: each holds part of the textures.
        const std::vector<MipTextureImage> all = FixtureTextures();
        const std::vector<MipTextureImage> a(all.begin(), all.begin() + 2);
        const std::vector<MipTextureImage> b(all.begin() + 2, all.end());
        fs::create_directories(kFolder + "/gfx");
        for (const auto& [name, textures] : {std::pair{"a", a}, std::pair{"b", b}}) {
            const std::vector<std::uint8_t> bytes = BuildWad2File(textures);
            WriteTestFile(kFolder + "/gfx/" + name + ".wad",
                          std::string(bytes.begin(), bytes.end()));
        }
    }

    // Writes the source, runs it through mapimport (its report into `log` when one is named),
    // and compiles both; the parsed texts.
    void RoundTrip(const std::string& name, const std::string& source,
                   std::vector<MapEntity>* before, std::vector<MapEntity>* after,
                   const std::string& log = "") {
        WriteTestFile(kFolder + "/" + name + "_source.map", source);
        ASSERT_EQ(
            RunMapImport(kFolder + "/" + name + "_source.map", kFolder + "/" + name + ".map", log),
            0);
        *before = ParseMap(source);
        *after = ParseMap(ReadTestText(kFolder + "/" + name + ".map"));
        const Compiled original = CompileLightVis(name + "_source");
        const Compiled written = CompileLightVis(name);
        ASSERT_EQ(original.errors, std::vector<std::string>{}) << "the source must compile";
        EXPECT_EQ(written.errors, std::vector<std::string>{});
        EXPECT_EQ(written.checkProblems, std::vector<std::string>{});
        EXPECT_EQ(written.leaked, original.leaked);
        EXPECT_EQ(written.light, original.light);
        EXPECT_EQ(written.vis, original.vis);
        written_ = written;
    }
    Compiled written_;
};

// The classes and keys of every entity, the world's brushes and its WAD list come back; nothing
// turns into a slab.
void ExpectSameLevel(const std::vector<MapEntity>& before, const std::vector<MapEntity>& after) {
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(CanonicalEntities(after), CanonicalEntities(before));
    EXPECT_EQ(after[0].brushes.size(), before[0].brushes.size()) << "world brushes";
    EXPECT_EQ(after[0].Value("wad"), before[0].Value("wad"));
    EXPECT_EQ(AllThinBrushes(after), AllThinBrushes(before));
}

TEST_F(MapRoundTripTest, NestedEntitiesAlignedFacesAndWadListsComeBackWhole) {
    for (const RoundTripCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<MapEntity> before, after;
        RoundTrip(c.name, c.source, &before, &after);
        ExpectSameLevel(before, after);
        const std::string written = ReadTestText(kFolder + "/" + std::string(c.name) + ".map");
        EXPECT_EQ(written.find(" None "), std::string::npos) << "a face lost its texture";
        if (std::string(c.name) == "aligned_face") {
            EXPECT_NE(written.find(" wall 16 -8 30.0 2.000 0.500\n"), std::string::npos);
        }
    }
}

// About 300 brushes: rooms with doorways, a door in each inner doorway with a light inside its
// brush, items on the floors, a boss and monsters at odd places, and a world whose "targetname"
// follows its "wad" (and comes back with it).
std::string LargeLevel() {
    std::string text = RoomsMap(300);
    const std::string wad = "\"wad\" \"fixtures.wad\"\n";
    text.replace(text.find(wad), wad.size(), wad + "\"targetname\" \"world\"\n");
    constexpr int kCell = 256;
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
            const int x = i * kCell, y = j * kCell;
            // A step in a corner of every room.
            const std::string step = BoxBrush(x + 200, y + 20, 0, x + 240, y + 60, 16, "metal");
            text.insert(text.find("}\n{\n") + 2, step);
            if (i > 0) {
                // The doorway of the low x wall (see RoomsMap).
                const int near = (i + j) % 2 ? 48 : 144;
                text += Door(BoxBrush(x, y + near, 0, x + 16, y + near + 64, 96, "door"));
                text += PointEntity("light", x + 8, y + near + 32, 48);
            }
            text += PointEntity(i % 2 ? "item_shells" : "item_health", x + 40, y + 200, 0);
            text += EntityBlock(
                {{"classname", "monster_army"},
                 {"origin", std::to_string(x + 101) + " " + std::to_string(y + 37) + " 24"},
                 {"angle", std::to_string(45 * (1 + (i + j) % 7))}});
        }
    }
    text += PointEntity("monster_boss", 640, 640, 40);
    return text;
}

TEST_F(MapRoundTripTest, ALargeLevelKeepsItsEntitiesBrushesAndSeal) {
    const std::string source = LargeLevel();
    std::vector<MapEntity> before, after;
    RoundTrip("large_level", source, &before, &after);
    std::size_t brushes = 0;
    for (const MapEntity& entity : before)
        brushes += entity.brushes.size();
    EXPECT_GE(brushes, 280u);
    std::size_t written = 0;
    for (const MapEntity& entity : after)
        written += entity.brushes.size();
    EXPECT_EQ(written, brushes);
    EXPECT_EQ(after.size(), before.size());
    ExpectSameLevel(before, after);
    EXPECT_EQ(after[0].Value("wad"), "fixtures.wad");
    // The entity texts as written: what the level's entity lump is made from (the origins as
    // the source gives them).
    EXPECT_EQ(Fnv1a(EntityTexts(after)), 1129727709687163849ull) << EntityTexts(after);
    EXPECT_FALSE(written_.leaked);
    EXPECT_EQ(written_.vis, 0);
}

// Round columns whose corners, cut to whole units, put some sides on their neighbour's plane
// and some planes outside the others: the import leaves those out as the compiler does, and the
// column comes back.
TEST_F(MapRoundTripTest, RoundColumnsWithPlanesThatAddNoFaceComeBack) {
    for (int sides : {110, 126}) {
        SCOPED_TRACE(sides);
        std::vector<MapEntity> before, after;
        RoundTrip("column" + std::to_string(sides), RoundColumnRoomMap(sides, 256, 528), &before,
                  &after);
        ExpectSameLevel(before, after);
        EXPECT_FALSE(written_.leaked);
    }
}

// ---- sloped planes, bracketed face lines, texture names ----

// A box whose top (or, for `roof`, bottom) is the plane through (xa, y, za) and (xb, y, zb) for
// every y: brushes given the same plane share it, each over its own part of x.
std::string SlopedBox(int x1, int y1, int x2, int y2, int z1, int z2, int xa, int za, int xb,
                      int zb, bool roof) {
    const auto point = [](int x, int y, int z) {
        return "( " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " ) ";
    };
    std::string box = BoxBrush(x1, y1, z1, x2, y2, z2, "metal");
    // The brush's lines: "{", the top, the bottom ...
    const std::size_t top = box.find('\n') + 1, bottom = box.find('\n', top) + 1;
    const std::size_t start = roof ? bottom : top;
    const std::size_t end = box.find('\n', start) + 1;
    const std::string plane = roof ? point(xa, y2, za) + point(xa, y1, za) + point(xb, y1, zb)
                                   : point(xb, y1, zb) + point(xa, y1, za) + point(xa, y2, za);
    return box.replace(start, end - start, plane + "metal 0 0 0 1 1\n");
}

// The planes of the world's face lines, as their nine numbers in writing order.
std::multiset<std::vector<double>> WorldPlanes(const MapEntity& world) {
    std::multiset<std::vector<double>> planes;
    for (const MapBrush& brush : world.brushes)
        for (const std::string& line : brush.lines) {
            std::vector<double> p(9);
            if (std::sscanf(line.c_str(), "( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )", &p[0],
                            &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]) == 9)
                planes.insert(p);
        }
    return planes;
}

TEST_F(MapRoundTripTest, SlopedPlanesComeBackExactlyAndStayShared) {
    // Two boxes under one top plane, at z 23.5 where they meet.
    const std::string twoBoxes =
        EntityBlock({{"classname", "worldspawn"}, {"wad", "fixtures.wad"}},
                    SlopedBox(0, 0, 32, 64, 0, 64, 0, 10, 64, 37, false) +
                        SlopedBox(32, 0, 64, 64, 0, 64, 0, 10, 64, 37, false)) +
        PointEntity("info_player_start", 16, 32, 64);
    // A ramp of two brushes and a roof of two, each pair under one plane that meets between
    // them at a half unit, in a sealed room.
    const std::string rooms =
        Room(SlopedBox(64, 16, 128, 80, 0, 64, 64, 8, 192, 45, false) +
                 SlopedBox(128, 16, 192, 80, 0, 64, 64, 8, 192, 45, false) +
                 SlopedBox(320, 0, 416, 256, 0, 128, 320, 96, 512, 123, true) +
                 SlopedBox(416, 0, 512, 256, 0, 128, 320, 96, 512, 123, true),
             "");
    for (const auto& [name, source] :
         {std::pair{"two_boxes_one_slope", twoBoxes}, std::pair{"ramp_and_roof", rooms}}) {
        SCOPED_TRACE(name);
        std::vector<MapEntity> before, after;
        RoundTrip(name, source, &before, &after);
        ExpectSameLevel(before, after);
        // Every face line keeps its plane's points as they were read: the shared planes are
        // one plane each, and nothing moved.
        EXPECT_EQ(WorldPlanes(after[0]), WorldPlanes(before[0]));
        EXPECT_EQ(written_.errors, std::vector<std::string>{});
    }
    EXPECT_FALSE(written_.leaked);
}

// A box of face lines in brackets, inside the room: its offsets and scales come back in the
// editor's form.
TEST_F(MapRoundTripTest, ABoxOfBracketedFaceLinesKeepsItsOffsetsAndScales) {
    std::string box = BoxBrush(200, 100, 0, 232, 132, 32, "metal");
    // The +x face gets axes of its own; the others the floor's, which only the top and bottom
    // can take: the walls keep the default alignment (and are counted by the import).
    const std::string plain = " metal 0 0 0 1 1\n";
    std::string bracketed;
    int number = 0;
    for (std::size_t start = 0, end; (end = box.find('\n', start)) != std::string::npos;
         start = end + 1, ++number) {
        std::string line = box.substr(start, end - start + 1);
        if (line.find(plain) != std::string::npos) {
            const bool xFace = number == 3;  // after "{", the top and the bottom
            line.replace(line.find(plain), plain.size(),
                         xFace ? " metal [ 0 1 0 16 ] [ 0 0 -1 8 ] 0 2 0.5\n"
                               : " metal [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n");
        }
        bracketed += line;
    }
    ASSERT_NE(bracketed.find("[ 0 1 0 16 ]"), std::string::npos);
    std::string source = Room(bracketed, "");
    source.insert(source.find("\"wad\""), "\"mapversion\" \"220\"\n");
    // The compiler reads only the editor's form: the written map alone is compiled.
    WriteTestFile(kFolder + "/bracketed_box_source.map", source);
    ASSERT_EQ(RunMapImport(kFolder + "/bracketed_box_source.map", kFolder + "/bracketed_box.map"),
              0);
    const std::string written = ReadTestText(kFolder + "/bracketed_box.map");
    EXPECT_NE(written.find(" metal 16 8 0.0 2.000 0.500\n"), std::string::npos) << written;
    EXPECT_EQ(written.find('['), std::string::npos);
    EXPECT_EQ(WorldPlanes(ParseMap(written)[0]), WorldPlanes(ParseMap(source)[0]));
    const Compiled compiled = CompileLightVis("bracketed_box");
    EXPECT_EQ(compiled.errors, std::vector<std::string>{});
    EXPECT_EQ(compiled.checkProblems, std::vector<std::string>{});
    EXPECT_FALSE(compiled.leaked);
}

// The texture coordinate along `axis` (x, y, z, offset) of a point.
double Along(const float axis[4], const float point[3]) {
    return axis[0] * point[0] + axis[1] * point[1] + axis[2] * point[2] + axis[3];
}

// A box with a sloped roof, every face in brackets: axes off the projection's plane that a
// classic alignment still gives on the face, axes turned a quarter, scaled ones, and on the +y
// side skewed ones that none gives.  Compiled from the written map, every face of the box the
// level shows is placed as its brackets place it, at every corner, to a hundredth of a texel.
TEST_F(MapRoundTripTest, BracketedAxesAClassicAlignmentHoldsCompileToTheirPlacement) {
    struct Face {
        const char* points;
        const char* axes;
        double s[4], t[4];  // the brackets' texels per unit and offsets
        bool held;
    };
    const Face faces[] = {
        {"( 200 100 0 ) ( 200 101 0 ) ( 200 100 1 )",
         "[ 0.5 1 0 3 ] [ 0 0 -1 5 ] 0 1 1",
         {0.5, 1, 0, 3},
         {0, 0, -1, 5},
         true},
        {"( 264 100 0 ) ( 264 100 1 ) ( 264 101 0 )",
         "[ 0.5 1 0 8 ] [ 0.25 0 -1 4 ] 0 2 0.5",
         {0.25, 0.5, 0, 8},
         {0.5, 0, -2, 4},
         true},
        {"( 200 100 0 ) ( 200 100 1 ) ( 201 100 0 )",
         "[ 0 0 1 0 ] [ 1 0 0 0 ] 90 1 1",
         {0, 0, 1, 0},
         {1, 0, 0, 0},
         true},
        {"( 200 164 0 ) ( 201 164 0 ) ( 200 164 1 )",
         "[ 1 0 0 0 ] [ 0.5 0 -1 0 ] 0 1 1",
         {1, 0, 0, 0},
         {0.5, 0, -1, 0},
         false},
        {"( 200 100 0 ) ( 201 100 0 ) ( 200 101 0 )",
         "[ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1",
         {1, 0, 0, 0},
         {0, -1, 0, 0},
         true},
        {"( 200 100 64 ) ( 200 164 64 ) ( 264 100 96 )",
         "[ 1 0 0.5 0 ] [ 0 -1 0 0 ] 0 1 1",
         {1, 0, 0.5, 0},
         {0, -1, 0, 0},
         true},
    };
    std::string brush = "{\n";
    for (const Face& face : faces)
        brush += std::string(face.points) + " metal " + face.axes + "\n";
    brush += "}\n";
    std::string source = Room(brush, "");
    source.insert(source.find("\"wad\""), "\"mapversion\" \"220\"\n");
    WriteTestFile(kFolder + "/bracketed_placement_source.map", source);
    ASSERT_EQ(RunMapImport(kFolder + "/bracketed_placement_source.map",
                           kFolder + "/bracketed_placement.map"),
              0);
    const std::string written = ReadTestText(kFolder + "/bracketed_placement.map");
    EXPECT_NE(written.find(" metal -18 0 0.0 0.800 1.000\n"), std::string::npos) << written;
    const Compiled compiled = CompileLightVis("bracketed_placement");
    ASSERT_EQ(compiled.errors, std::vector<std::string>{});
    EXPECT_EQ(compiled.checkProblems, std::vector<std::string>{});
    ASSERT_EQ(LoadBSPFile((kFolder + "/bracketed_placement.bsp").c_str()), 0);
    for (const Face& face : faces) {
        SCOPED_TRACE(face.points);
        double p[3][3];
        ASSERT_EQ(std::sscanf(face.points, "( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )",
                              &p[0][0], &p[0][1], &p[0][2], &p[1][0], &p[1][1], &p[1][2], &p[2][0],
                              &p[2][1], &p[2][2]),
                  9);
        double n[3];
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            n[k] = (p[0][a] - p[1][a]) * (p[2][b] - p[1][b]) -
                   (p[0][b] - p[1][b]) * (p[2][a] - p[1][a]);
        }
        const double length = std::hypot(n[0], n[1], n[2]);
        const double distance = (n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2]) / length;
        int shown = 0;
        for (int f = 0; f < gBsp.models[0].numfaces; ++f) {
            const BspFace& compiledFace = gBsp.faces[gBsp.models[0].firstface + f];
            const BspPlane& plane = gBsp.planes[compiledFace.planenum];
            const double side = compiledFace.side ? -1 : 1;
            bool same = std::fabs(side * plane.dist - distance) < 0.01;
            for (int k = 0; k < 3; ++k)
                same = same && std::fabs(side * plane.normal[k] - n[k] / length) < 1e-4;
            if (!same) continue;
            ++shown;
            const BspTexInfo& mapping = gBsp.texInfo[compiledFace.texinfo];
            for (int e = 0; e < compiledFace.numedges; ++e) {
                const std::int32_t edge = gBsp.surfEdges[compiledFace.firstedge + e];
                const float* corner =
                    gBsp.vertexes[edge >= 0 ? gBsp.edges[edge].v[0] : gBsp.edges[-edge].v[1]].point;
                const double bracket[2] = {face.s[0] * corner[0] + face.s[1] * corner[1] +
                                               face.s[2] * corner[2] + face.s[3],
                                           face.t[0] * corner[0] + face.t[1] * corner[1] +
                                               face.t[2] * corner[2] + face.t[3]};
                const double s = Along(mapping.vecs[0], corner), t = Along(mapping.vecs[1], corner);
                if (face.held) {
                    EXPECT_NEAR(s, bracket[0], 0.011);
                    EXPECT_NEAR(t, bracket[1], 0.011);
                } else {
                    EXPECT_GT(std::fabs(s - bracket[0]) + std::fabs(t - bracket[1]), 1.0);
                }
            }
        }
        // The box's bottom lies on the room's floor, where the level shows no face.
        EXPECT_EQ(shown > 0, p[0][2] != 0 || p[1][2] != 0 || p[2][2] != 0);
    }
    ResetBSPTables();
}

namespace {

// One face line in today's bracketed form, and the texels per unit and offset its axes give.
struct BracketedFace {
    std::string points;
    double s[4], t[4];
    bool placed;  // false: no classic record comes near, it takes the default alignment
};

using Point3 = std::array<double, 3>;

// A coordinate in the fewest decimals (up to six), as editors write them.
std::string DecimalText(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", value + 0.0);
    std::string written = text;
    while (written.back() == '0')
        written.pop_back();
    if (written.back() == '.') written.pop_back();
    return written == "-0" ? "0" : written;
}

Point3 PointMinus(const Point3& a, const Point3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point3 PointCross(const Point3& a, const Point3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double PointDot(const Point3& a, const Point3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A brush of `planes` (three points each, in any turn) around `inside`: each face line turned
// to face out, its axes the axial ones of its normal (or `along` and down on an upright face
// across `along`), with the offsets and scales given; `skewTop` gives the top skewed axes.
struct BrushAxes {
    double offset[2];
    double scale[2];
    Point3 along = {0, 0, 0};
    bool skewTop = false;
};

std::string BracketedBrush(const std::vector<std::array<Point3, 3>>& planes, const Point3& inside,
                           const BrushAxes& axes, std::vector<BracketedFace>* faces) {
    std::string brush = "{\n";
    for (std::array<Point3, 3> p : planes) {
        if (PointDot(PointCross(PointMinus(p[0], p[1]), PointMinus(p[2], p[1])),
                     PointMinus(inside, p[1])) > 0)
            std::swap(p[0], p[2]);
        const Point3 n = PointCross(PointMinus(p[0], p[1]), PointMinus(p[2], p[1]));
        const int major = std::fabs(n[2]) >= std::max(std::fabs(n[0]), std::fabs(n[1])) ? 2
                          : std::fabs(n[0]) >= std::fabs(n[1])                          ? 0
                                                                                        : 1;
        Point3 u = major == 2 ? Point3{1, 0, 0} : major == 0 ? Point3{0, 1, 0} : Point3{1, 0, 0};
        Point3 v = major == 2 ? Point3{0, -1, 0} : Point3{0, 0, -1};
        const double across = std::hypot(axes.along[0], axes.along[1]);
        if (across > 0 && std::fabs(n[2]) < 1e-9 &&
            std::fabs(PointDot(n, axes.along)) < 1e-6 * PointDot(n, n))
            u = axes.along;
        const bool skewed = axes.skewTop && n[2] > 0;
        if (skewed) v = {0.707107, -0.707107, 0};
        BracketedFace face;
        face.placed = !skewed;
        for (int i = 0; i < 3; ++i)
            face.points += "( " + DecimalText(p[i][0]) + " " + DecimalText(p[i][1]) + " " +
                           DecimalText(p[i][2]) + " ) ";
        brush += face.points + "metal [ " + DecimalText(u[0]) + " " + DecimalText(u[1]) + " " +
                 DecimalText(u[2]) + " " + DecimalText(axes.offset[0]) + " ] [ " +
                 DecimalText(v[0]) + " " + DecimalText(v[1]) + " " + DecimalText(v[2]) + " " +
                 DecimalText(axes.offset[1]) + " ] 0 " + DecimalText(axes.scale[0]) + " " +
                 DecimalText(axes.scale[1]) + "\n";
        for (int k = 0; k < 3; ++k) {
            face.s[k] = u[k] / axes.scale[0];
            face.t[k] = v[k] / axes.scale[1];
        }
        face.s[3] = axes.offset[0];
        face.t[3] = axes.offset[1];
        faces->push_back(face);
    }
    return brush + "}\n";
}

std::string BracketedBox(const Point3& low, const Point3& high, const BrushAxes& axes,
                         std::vector<BracketedFace>* faces) {
    const auto [x0, y0, z0] = low;
    const auto [x1, y1, z1] = high;
    const std::vector<std::array<Point3, 3>> planes = {
        {Point3{x0, y0, z0}, Point3{x0, y1, z0}, Point3{x0, y0, z1}},
        {Point3{x1, y0, z0}, Point3{x1, y1, z0}, Point3{x1, y0, z1}},
        {Point3{x0, y0, z0}, Point3{x1, y0, z0}, Point3{x0, y0, z1}},
        {Point3{x0, y1, z0}, Point3{x1, y1, z0}, Point3{x0, y1, z1}},
        {Point3{x0, y0, z0}, Point3{x1, y0, z0}, Point3{x0, y1, z0}},
        {Point3{x0, y0, z1}, Point3{x1, y0, z1}, Point3{x0, y1, z1}}};
    return BracketedBrush(planes, {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, axes, faces);
}

// A wall turned 45 degrees about its upright centre line: its sides lean as much toward x as
// toward y, so that only the compiler's own reading of their points tells which projection
// they take.
std::string TurnedWall(double cx, double cy, double half, double thick, double z0, double z1,
                       BrushAxes axes, std::vector<BracketedFace>* faces) {
    const double c = std::sqrt(0.5);
    const auto at = [&](double a, double b, double z) {
        return Point3{cx + a * c - b * c, cy + a * c + b * c, z};
    };
    const double corners[4][2] = {{-half, -thick}, {half, -thick}, {half, thick}, {-half, thick}};
    std::vector<std::array<Point3, 3>> planes;
    for (int i = 0; i < 4; ++i) {
        const double* a = corners[i];
        const double* b = corners[(i + 1) % 4];
        planes.push_back({at(a[0], a[1], z0), at(b[0], b[1], z0), at(a[0], a[1], z1)});
    }
    for (const double z : {z0, z1})
        planes.push_back({at(-half, -thick, z), at(half, -thick, z), at(-half, thick, z)});
    axes.along = {c, c, 0};
    return BracketedBrush(planes, {cx, cy, (z0 + z1) / 2}, axes, faces);
}

// The worst miss, in texels, between each compiled face on the face line's plane and the
// brackets' placement at the compiled face's corners; empty when the level shows no face there.
std::vector<double> CompiledMisses(const BracketedFace& face) {
    double p[3][3];
    std::vector<double> misses;
    if (std::sscanf(face.points.c_str(), "( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )",
                    &p[0][0], &p[0][1], &p[0][2], &p[1][0], &p[1][1], &p[1][2], &p[2][0], &p[2][1],
                    &p[2][2]) != 9)
        return misses;
    const Point3 n =
        PointCross(PointMinus({p[0][0], p[0][1], p[0][2]}, {p[1][0], p[1][1], p[1][2]}),
                   PointMinus({p[2][0], p[2][1], p[2][2]}, {p[1][0], p[1][1], p[1][2]}));
    const double length = std::sqrt(PointDot(n, n));
    const double distance = PointDot(n, {p[0][0], p[0][1], p[0][2]}) / length;
    for (int f = 0; f < gBsp.models[0].numfaces; ++f) {
        const BspFace& compiled = gBsp.faces[gBsp.models[0].firstface + f];
        const BspPlane& plane = gBsp.planes[compiled.planenum];
        const double side = compiled.side ? -1 : 1;
        bool same = std::fabs(side * plane.dist - distance) < 0.01;
        for (int k = 0; k < 3; ++k)
            same = same && std::fabs(side * plane.normal[k] - n[k] / length) < 1e-4;
        if (!same) continue;
        const BspTexInfo& mapping = gBsp.texInfo[compiled.texinfo];
        double worst = 0;
        for (int e = 0; e < compiled.numedges; ++e) {
            const std::int32_t edge = gBsp.surfEdges[compiled.firstedge + e];
            const float* corner =
                gBsp.vertexes[edge >= 0 ? gBsp.edges[edge].v[0] : gBsp.edges[-edge].v[1]].point;
            const double bracket[2] = {
                face.s[0] * corner[0] + face.s[1] * corner[1] + face.s[2] * corner[2] + face.s[3],
                face.t[0] * corner[0] + face.t[1] * corner[1] + face.t[2] * corner[2] + face.t[3]};
            const double s = Along(mapping.vecs[0], corner), t = Along(mapping.vecs[1], corner);
            worst = std::max({worst, std::fabs(s - bracket[0]), std::fabs(t - bracket[1])});
        }
        misses.push_back(worst);
    }
    return misses;
}

}  // namespace

// Bracketed faces whose offsets carry fractions, on a wall turned 45 degrees, with scales that
// need four decimals over a long slab: each is written with the classic record that places its
// texture within a texel of its brackets at every corner of the compiled level; only a face
// whose axes are skewed on it takes the default alignment.
TEST_F(MapRoundTripTest, BracketedFacesWithFractionsArePlacedWithinATexel) {
    struct Case {
        const char* what;
        std::vector<BracketedFace> faces;
    };
    Case cases[] = {{"fractional offsets", {}},
                    {"a turned wall", {}},
                    {"scales of four decimals", {}},
                    {"a skewed top", {}}};
    std::string brushes =
        BracketedBox({40, 20, 0}, {104, 84, 48}, {{12.37, -5.61}, {1, 1}}, &cases[0].faces);
    brushes += TurnedWall(256, 110, 64, 8, 0, 96, {{-104.3, 0.5}, {0.894427, 1}}, &cases[1].faces);
    brushes += BracketedBox({16, 230, 0}, {496, 246, 8}, {{-38.0471, 17.8}, {0.2494, 0.9417}},
                            &cases[2].faces);
    // No two brushes share a plane the level shows, so that each compiled face is its own.
    brushes += BracketedBox({400, 110, 0}, {464, 170, 40},
                            {{64.5, 3.3}, {2, 1.25}, {0, 0, 0}, true}, &cases[3].faces);
    std::string source = Room(brushes, "");
    source.insert(source.find("\"wad\""), "\"mapversion\" \"220\"\n");
    WriteTestFile(kFolder + "/fractions_source.map", source);
    const std::string log = kFolder + "/fractions.log";
    ASSERT_EQ(RunMapImport(kFolder + "/fractions_source.map", kFolder + "/fractions.map", log), 0);
    const std::string report = ReadTestText(log);
    EXPECT_NE(report.find("\n1 faces with default alignment"), std::string::npos) << report;
    EXPECT_NE(report.find("\n23 faces placed within a texel of their texture axes"),
              std::string::npos)
        << report;
    const Compiled compiled = CompileLightVis("fractions");
    ASSERT_EQ(compiled.errors, std::vector<std::string>{});
    EXPECT_FALSE(compiled.leaked);
    ASSERT_EQ(LoadBSPFile((kFolder + "/fractions.bsp").c_str()), 0);
    for (const Case& c : cases) {
        int shown = 0;
        for (const BracketedFace& face : c.faces) {
            for (const double miss : CompiledMisses(face)) {
                ++shown;
                if (face.placed)
                    EXPECT_LE(miss, 1.0) << c.what << ": " << face.points;
                else
                    EXPECT_GT(miss, 1.0) << c.what << ": " << face.points;
            }
        }
        EXPECT_GE(shown, 4) << c.what;
    }
    ResetBSPTables();
}

// A box of bracketed face lines at `x`, 64 units each way, whose -x face's axes are `length`
// units long: texels of 1 / `length` unit.
std::string TinyTexelBox(int x, int length) {
    const std::string l = std::to_string(length), x0 = std::to_string(x),
                      x1 = std::to_string(x + 64);
    return "{\n( " + x0 + " 0 0 ) ( " + x0 + " 1 0 ) ( " + x0 + " 0 1 ) metal [ 0 " + l +
           " 0 0.5 ] [ 0 0 -" + l + " 0.5 ] 0 1 1\n( " + x1 + " 0 0 ) ( " + x1 + " 0 1 ) ( " + x1 +
           " 1 0 ) metal [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
           "( 0 20 0 ) ( 0 20 1 ) ( 1 20 0 ) metal [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
           "( 0 84 0 ) ( 1 84 0 ) ( 0 84 1 ) metal [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
           "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) metal [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
           "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) metal [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n}\n";
}

// Axes 1,000 to 100,000 units long give texels too small for the compiler to cut the face into
// pieces it and light can build: such a face is written with the default alignment and counted
// with the faces no alignment holds.  Axes 100 units long keep their placement.  The level
// compiles and lights.
TEST_F(MapRoundTripTest, TinyTexelsAreWrittenAsARecordThatCompilesAndLights) {
    std::string brushes;
    const int lengths[] = {100, 1000, 10000, 100000};
    for (int k = 0; k < 4; ++k)
        brushes += TinyTexelBox(40 + 100 * k, lengths[k]);
    std::string source = Room(brushes, "");
    source.insert(source.find("\"wad\""), "\"mapversion\" \"220\"\n");
    WriteTestFile(kFolder + "/tiny_texels_source.map", source);
    const std::string log = kFolder + "/tiny_texels.log";
    ASSERT_EQ(RunMapImport(kFolder + "/tiny_texels_source.map", kFolder + "/tiny_texels.map", log),
              0);
    const std::string report = ReadTestText(log);
    EXPECT_NE(report.find("\n3 faces with default alignment"), std::string::npos) << report;
    const std::string written = ReadTestText(kFolder + "/tiny_texels.map");
    EXPECT_NE(written.find(" metal 1 1 0.0 0.010 0.010\n"), std::string::npos) << written;
    const Compiled compiled = CompileLightVis("tiny_texels");
    EXPECT_EQ(compiled.errors, std::vector<std::string>{});
    EXPECT_EQ(compiled.checkProblems, std::vector<std::string>{});
    EXPECT_EQ(compiled.light, 0);
}

// The tool names each "wad" entry it will not open once, in its one alert, and the level keeps
// its list as written.
TEST_F(MapRoundTripTest, EachWadEntryNamingADeviceIsNamedOnceAndKept) {
    const std::string list = "NUL.wad;COM1.wad;NUL.wad;fixtures.wad";
    const std::string source = EntityBlock({{"classname", "worldspawn"}, {"wad", list}},
                                           BoxBrush(0, 0, 0, 64, 64, 64, "wall")) +
                               PointEntity("info_player_start", 32, 32, 80);
    WriteTestFile(kFolder + "/devices_source.map", source);
    const std::string log = kFolder + "/devices.log";
    ASSERT_EQ(RunMapImport(kFolder + "/devices_source.map", kFolder + "/devices.map", log), 0);
    const std::string report = ReadTestText(log);
    for (const std::string device : {"NUL.wad", "COM1.wad"}) {
        const std::string sentence = "The \"wad\" entry \"" + device +
                                     "\" was not opened: Windows keeps that name for a device.";
        const std::size_t at = report.find(sentence);
        EXPECT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(sentence, at + 1), std::string::npos) << report;
    }
    EXPECT_NE(ReadTestText(kFolder + "/devices.map").find("\"wad\" \"" + list + "\""),
              std::string::npos);
}

// The tool opens a "wad" entry of a long name as written, as the program does: never the file a
// name cut to eight characters would lead to.  An entry that names no file is named once, and the
// textures the level's file lacks are laid to that file alone.
TEST_F(MapRoundTripTest, ALongWadNameIsOpenedAsWrittenAndAMissingEntryIsNamed) {
    const std::vector<std::uint8_t> wad = BuildWad2File(FixtureTextures());
    WriteTestFile(kFolder + "/longer_named.wad", std::string(wad.begin(), wad.end()));
    WriteTestFile(kFolder + "/longer_n.wad", "not a WAD2 file");
    const std::string source =
        EntityBlock(
            {{"classname", "worldspawn"}, {"wad", "longer_named.wad;absent_entry.wad"}},
            BoxBrush(0, 0, 0, 64, 64, 64, "wall") + BoxBrush(96, 0, 0, 128, 32, 32, "gone")) +
        PointEntity("info_player_start", 32, 32, 80);
    WriteTestFile(kFolder + "/long_wad_source.map", source);
    const std::string log = kFolder + "/long_wad.log";
    ASSERT_EQ(RunMapImport(kFolder + "/long_wad_source.map", kFolder + "/long_wad.map", log), 0);
    const std::string report = ReadTestText(log);
    EXPECT_NE(
        report.find("The WAD2 file \"longer_named.wad\" does not contain the texture \"gone\"."),
        std::string::npos)
        << report;
    const std::string missing =
        "The \"wad\" entry \"absent_entry.wad\" was not opened: no such file was found.";
    const std::size_t at = report.find(missing);
    EXPECT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.find(missing, at + 1), std::string::npos) << report;
    EXPECT_EQ(report.find("WAD2 file."), std::string::npos) << report;
}

// Without the level's WAD the faces keep their texture names, masked ones ("{") too.
TEST_F(MapRoundTripTest, TextureNamesSurviveAMissingWad) {
    const std::string source = EntityBlock({{"classname", "worldspawn"}, {"wad", "gfx/absent.wad"}},
                                           BoxBrush(0, 0, 0, 64, 64, 64, "wall") +
                                               BoxBrush(0, 0, 96, 64, 64, 160, "{grate")) +
                               PointEntity("info_player_start", 32, 32, 80);
    WriteTestFile(kFolder + "/no_wad_source.map", source);
    ASSERT_EQ(RunMapImport(kFolder + "/no_wad_source.map", kFolder + "/no_wad.map"), 0);
    const std::string written = ReadTestText(kFolder + "/no_wad.map");
    EXPECT_EQ(written.find(" None "), std::string::npos) << written;
    EXPECT_NE(written.find(" wall 0 0 0.0 1.000 1.000\n"), std::string::npos) << written;
    EXPECT_NE(written.find(" {grate 0 0 0.0 1.000 1.000\n"), std::string::npos) << written;
}

}  // namespace

namespace {

// A "wad" list of six files in folders of long names: over 300 characters in all.
std::string SixWadList() {
    std::string list;
    for (int k = 0; k < 6; ++k) {
        if (k) list += ";";
        list += "gfx/textures_of_the_level_kept_in_a_folder_of_a_long_name/part" +
                std::to_string(k) + ".wad";
    }
    return list;
}

}  // namespace

// Keys the record has no field for, keys the class does not write, fractions, long texts: each
// comes back as it was written.  Brush entities of classes without brushes keep their brushes
// and get no origin; a point entity of a brush class stays a point.
TEST_F(MapRoundTripTest, EveryKeyAndEveryEntityComeBackAsTheyWereWritten) {
    const std::string wads = SixWadList();
    ASSERT_GT(wads.size(), 300u);
    const std::vector<MipTextureImage> all = FixtureTextures();
    for (int k = 0; k < 6; ++k) {
        const std::string folder = kFolder + "/" + wads.substr(0, wads.find("/part"));
        fs::create_directories(folder);
        // Each file holds one texture of the level: a file left unread leaves a face without.
        const std::vector<std::uint8_t> bytes = BuildWad2File({all[k]});
        WriteTestFile(folder + "/part" + std::to_string(k) + ".wad",
                      std::string(bytes.begin(), bytes.end()));
    }
    const std::string inside =
        EntityBlock({{"classname", "item_shells"}, {"origin", "64 64 0"}, {"target", "cnt"}}) +
        EntityBlock({{"classname", "trigger_counter"},
                     {"origin", "96 200 40"},
                     {"targetname", "cnt"},
                     {"target", "bolt"},
                     {"count", "3"}}) +
        EntityBlock(
            {{"classname", "event_lightning"}, {"origin", "128 200 40"}, {"targetname", "bolt"}}) +
        EntityBlock({{"classname", "trigger_multiple"}, {"angle", "90"}, {"wait", ".8"}},
                    BoxBrush(160, 16, 0, 224, 80, 64, "door")) +
        EntityBlock(
            {{"classname", "func_train"}, {"sounds", "1"}, {"target", "c1"}, {"wait", "1.5"}},
            BoxBrush(240, 160, 0, 272, 192, 32, "door")) +
        EntityBlock({{"classname", "path_corner"}, {"origin", "240 160 0"}, {"targetname", "c1"}}) +
        EntityBlock({{"classname", "light"},
                     {"origin", "300 64 96"},
                     {"angle", "30"},
                     {"mangle", "0 -90 0"},
                     {"_color", "1 0.5 0.25"},
                     {"targetname", std::string(300, 'n')}}) +
        EntityBlock({{"classname", "misc_gargoyle"}, {"origin", "400 64 40"}, {"skin", "2"}}) +
        EntityBlock({{"classname", "func_group"}, {"_phong", "1"}},
                    BoxBrush(320, 160, 0, 352, 192, 16, "metal") +
                        BoxBrush(360, 160, 0, 392, 192, 16, "metal")) +
        EntityBlock({{"classname", "func_detail"}},
                    BoxBrush(400, 160, 0, 416, 176, 24, "metal") +
                        BoxBrush(424, 160, 0, 440, 176, 24, "metal")) +
        EntityBlock({{"classname", "info_notnull"}, {"think", "InitTrigger"}},
                    BoxBrush(40, 160, 0, 56, 176, 16, "metal"));
    std::vector<MapEntity> before, after;
    ASSERT_EQ(all[4].name, "clip");
    ASSERT_EQ(all[5].name, "*water0");
    const std::string world =
        BoxBrush(450, 20, 0, 480, 50, 16, "clip") + BoxBrush(450, 100, 0, 480, 130, 16, "*water0");
    RoundTrip("every_key", Room(world, inside, wads), &before, &after);
    ExpectSameLevel(before, after);
    EXPECT_EQ(after[0].Value("wad"), wads);
    const std::string written = ReadTestText(kFolder + "/every_key.map");
    EXPECT_EQ(written.find(" None "), std::string::npos) << "every file of the list was read";
}

// A file without a single block is no map; a brush model without a player start gets none.
TEST_F(MapRoundTripTest, AnEmptyFileIsNoMapAndABrushModelStaysAsItCame) {
    for (const char* text : {"", "// only a comment\n\n   \n"}) {
        WriteTestFile(kFolder + "/empty_source.map", text);
        fs::remove(kFolder + "/empty.map");
        EXPECT_EQ(RunMapImport(kFolder + "/empty_source.map", kFolder + "/empty.map"), 2) << text;
        EXPECT_FALSE(fs::exists(kFolder + "/empty.map"));
    }
    const std::string model =
        EntityBlock({{"classname", "worldspawn"}, {"wad", "fixtures.wad"}},
                    BoxBrush(0, 0, 0, 32, 32, 32, "metal") + BoxBrush(32, 0, 0, 64, 32, 8));
    WriteTestFile(kFolder + "/model_source.map", model);
    ASSERT_EQ(RunMapImport(kFolder + "/model_source.map", kFolder + "/model.map"), 0);
    const std::vector<MapEntity> after = ParseMap(ReadTestText(kFolder + "/model.map"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].brushes.size(), 2u);
}

namespace {

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at)
        ++count;
    return count;
}

// What the game reads of an entity: each key's last value, in key order.
std::string GameView(const MapEntity& entity) {
    std::map<std::string, std::string> last;
    for (const auto& [key, value] : entity.keys)
        last[key] = value;
    std::string text;
    for (const auto& [key, value] : last)
        text += key + "=" + value + "; ";
    return text + std::to_string(entity.brushes.size()) + " brushes";
}

std::vector<std::string> GameViews(const std::vector<MapEntity>& entities) {
    std::vector<std::string> views;
    for (const MapEntity& entity : entities)
        views.push_back(GameView(entity));
    std::sort(views.begin() + 1, views.end());  // the world stays first
    return views;
}

}  // namespace

// Entities come back as the game reads them: origins with fractions exactly, a key given twice
// with the value the game takes (the last), no key the source did not have, and a name used only
// by a "killtarget" with no alert, neither on import nor on export.
TEST_F(MapRoundTripTest, EntitiesComeBackWithTheValuesTheGameReads) {
    const std::string world = EntityBlock({{"classname", "worldspawn"},
                                           {"wad", "fixtures.wad"},
                                           {"message", "The first title"},
                                           {"message", "The title the game shows"}},
                                          RoomWalls(0, 0, 0, 512, 256, 128));
    const std::string entities =
        PointEntity("info_player_start", 440, 200, 24) +
        EntityBlock(
            {{"classname", "monster_army"}, {"origin", "183.268 84.196 24"}, {"angle", "90"}}) +
        EntityBlock({{"classname", "light"}, {"origin", "100.5 200.25 64.75"}, {"light", "200"}}) +
        EntityBlock({{"classname", "trigger_relay"},
                     {"origin", "300 100 40"},
                     {"target", "first"},
                     {"target", "second"}}) +
        EntityBlock({{"classname", "light"}, {"origin", "300 140 100"}, {"targetname", "second"}}) +
        EntityBlock({{"classname", "func_door"},
                     {"targetname", "d1"},
                     {"speed", "50"},
                     {"targetname", "d2"},
                     {"speed", "140"}},
                    BoxBrush(64, 64, 0, 80, 192, 112, "door")) +
        EntityBlock({{"classname", "trigger_multiple"}, {"target", "d2"}},
                    BoxBrush(96, 64, 0, 128, 192, 64, "door")) +
        // An editor's group of no brushes, and a detail brush carrying a door's keys.
        EntityBlock({{"classname", "func_group"}, {"_tb_name", "empty group"}}) +
        EntityBlock({{"classname", "func_detail"}, {"speed", "100"}, {"lip", "8"}, {"wait", "-1"}},
                    BoxBrush(200, 16, 0, 232, 48, 32, "metal")) +
        EntityBlock({{"classname", "trigger_once"}, {"killtarget", "kt"}},
                    BoxBrush(300, 16, 0, 332, 48, 32, "door")) +
        EntityBlock({{"classname", "info_null"}, {"origin", "400 40 60"}, {"targetname", "kt"}}) +
        // A class given twice is the last one, a light; an empty name names nothing.
        EntityBlock({{"classname", "info_null"},
                     {"origin", "420 200 90"},
                     {"classname", "light"},
                     {"light", "180"}}) +
        EntityBlock({{"classname", "info_null"}, {"origin", "40 40 60"}, {"targetname", ""}});
    const std::string log = kFolder + "/game_values.log";
    std::vector<MapEntity> before, after;
    RoundTrip("game_values", world + entities, &before, &after, log);
    EXPECT_EQ(GameViews(after), GameViews(before));
    const std::string report = ReadTestText(log);
    EXPECT_NE(report.find("0 unknown lines"), std::string::npos) << report;
    EXPECT_EQ(report.find("ERROR"), std::string::npos) << report;
    EXPECT_FALSE(written_.leaked);
    const std::string written = ReadTestText(kFolder + "/game_values.map");
    EXPECT_EQ(Occurrences(written, "\"classname\" \"light\""), 3) << written;
}

// A level without a "wad" key comes back without one: the compile is handed its texture files.
TEST_F(MapRoundTripTest, AMapWithoutAWadListGetsNone) {
    const std::string source = EntityBlock({{"classname", "worldspawn"}, {"message", "No list"}},
                                           RoomWalls(0, 0, 0, 512, 256, 128)) +
                               PointEntity("info_player_start", 440, 200, 24);
    std::vector<MapEntity> before, after;
    RoundTrip("no_wad_key", source, &before, &after);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].keys, before[0].keys);
}

// Five thousand names that nothing targets print the first few and how many more.
TEST_F(MapRoundTripTest, ThousandsOfNamesNothingTargetsPrintAFewAndACount) {
    std::string inside;
    for (int i = 0; i < 5000; ++i)
        inside += EntityBlock({{"classname", "info_null"},
                               {"origin", std::to_string(16 + i % 480) + " " +
                                              std::to_string(16 + i / 480 * 16) + " 64"},
                               {"targetname", "t" + std::to_string(i)}});
    WriteTestFile(kFolder + "/named_source.map", Room("", inside));
    const std::string log = kFolder + "/named.log";
    ASSERT_EQ(RunMapImport(kFolder + "/named_source.map", kFolder + "/named.map", log), 0);
    const std::string report = ReadTestText(log);
    EXPECT_EQ(Occurrences(report, "An object was named"), 5) << report;
    EXPECT_NE(report.find("\n(4995 more names like these are not targeted)\n"), std::string::npos)
        << report;
    EXPECT_LE(std::count(report.begin(), report.end(), '\n'), 12) << report;
}

// A file of 25,000 face lines that cannot be read prints a few of them and how many more.
TEST_F(MapRoundTripTest, ThousandsOfOddLinesPrintAFewAndACount) {
    std::string brush = "{\n";
    for (int i = 0; i < 25000; ++i)
        brush += "( 1 2 3 ) wall\n";
    brush += "}\n";
    std::string keys;
    for (int i = 0; i < 3000; ++i)
        keys += "\"_tb_id\" \"" + std::to_string(i) + "\"\n";
    WriteTestFile(kFolder + "/odd_lines.map",
                  "{\n\"classname\" \"worldspawn\"\n" + keys + brush + "}\n");
    const std::string log = kFolder + "/odd_lines.log";
    ASSERT_EQ(RunMapImport(kFolder + "/odd_lines.map", kFolder + "/odd_lines_out.map", log), 0);
    const std::string report = ReadTestText(log);
    const std::size_t lines = std::count(report.begin(), report.end(), '\n');
    EXPECT_LE(lines, 10u) << report;
    EXPECT_NE(report.find(":3004: face line that cannot be read skipped\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\n(24995 more like this)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\n3000 key lines without a field of their own kept as written\n"),
              std::string::npos)
        << report;
}
