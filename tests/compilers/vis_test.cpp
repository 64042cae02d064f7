// The vis compiler: row compression, ambient levels over hand-made tables, whole runs over
// compiled fixture maps, and portal files and BSP files that it must refuse.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/vis/vis_ambient.h"
#include "compilers/vis/vis_flow.h"
#include "compilers/vis/vis_main.h"
#include "compilers/vis/vis_passages.h"
#include "compilers/vis/vis_portals.h"

namespace {

// The expected messages in the refusal test spell this folder out, as in "vis_out/grid.prt", so
// the two must change together.
const std::string kFolder = "vis_out";

// The fixture folder is made once for the whole suite and shared by its tests, so each test
// compiles its maps under names of its own. What a run leaves in memory is global too: gBsp holds
// the map, and gVis the portals, passages and rows.
class VisTest : public CompilerTest {
protected:
    static void SetUpTestSuite() { PrepareFixtureFolder(kFolder); }
    static void TearDownTestSuite() { std::filesystem::remove_all(kFolder); }
    // The vis tables outlive a test body, even one that a failed ASSERT ended early, so they are
    // released here and the next test starts without them.
    void TearDown() override {
        FreeVisTables();
        CompilerTest::TearDown();
    }

    static std::string Path(const std::string& name, const char* extension) {
        return kFolder + "/" + name + extension;
    }

    // Success is judged by the .bsp file being there, not by a returned status. The log is emptied
    // at the end so that later checks on it see only what vis prints. A failed ASSERT leaves this
    // helper but not the test that called it.
    void Compile(const std::string& name, const std::string& text) {
        WriteTestFile(Path(name, ".map"), text);
        QbspMain(Path(name, ".map").c_str(), Path("fixtures", ".wad").c_str(), gCompilerPrintHook,
                 nullptr);
        ASSERT_TRUE(std::filesystem::exists(Path(name, ".bsp"))) << Log();
        ClearLog();
    }

    // Runs vis on the compiled map and loads the result; gives the exit status.
    int Vis(const std::string& name) {
        // The file is loaded again after the run, so the tests judge what vis wrote to disk rather
        // than what it left in memory. The stop state is cleared before that load, so a failed
        // run's stop is not carried into it. The load is checked with EXPECT, because ASSERT
        // cannot be used in a function that returns a value.
        int status = VisMain(Path(name, ".bsp").c_str());
        ClearCompilerStop();
        EXPECT_EQ(LoadBSPFile(Path(name, ".bsp").c_str()), 0);
        return status;
    }
};

// How many lines of `log` begin with `start`.
std::int32_t CountLines(const std::string& log, const std::string& start) {
    // `at` steps from one line start to the next. The break on a last line without a newline is
    // needed: npos + 1 wraps to 0, and the loop would begin the log again without end. An empty
    // log gives 0.
    std::int32_t count = 0;
    for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1) {
        count += log.compare(at, start.size(), start) == 0;
        if (log.find('\n', at) == std::string::npos) break;
    }
    return count;
}

// The row of BSP leaf `leaf` decoded: (leafs + 7) / 8 bytes, or fewer when the data ends early.
std::vector<std::uint8_t> DecodeRow(std::int32_t leaf, std::int32_t leafs) {
    // A byte other than zero stands for itself, and a zero is followed by the length of its run:
    // 00 02 0F decodes to 00 00 0F. A negative visofs gives an empty row, since the loop is never
    // entered.
    std::vector<std::uint8_t> row;
    const std::size_t bytes = static_cast<std::size_t>((leafs + 7) / 8);
    std::int32_t at = gBsp.leafs[leaf].visofs;
    while (row.size() < bytes && at >= 0 && at < gBsp.visDataSize) {
        std::uint8_t b = gBsp.visData[at++];
        if (b) {
            row.push_back(b);
            continue;
        }
        // A zero as the very last byte has no run length after it, so decoding stops instead of
        // reading past the data.
        if (at >= gBsp.visDataSize) break;
        // The run is inserted whole, without clipping it to the row, so a caller that compares the
        // row's size also notices a run that goes past the row's end.
        row.insert(row.end(), gBsp.visData[at++], 0);
    }
    return row;
}

// Leafs are packed eight to a byte, lowest bit first: leaf 10 is bit 2 of byte 1. Here n counts
// from 0 without the outside leaf, so it stands for BSP leaf n + 1. A leaf beyond the end of a
// short row counts as not seen.
bool Bit(const std::vector<std::uint8_t>& row, std::int32_t n) {
    return static_cast<std::size_t>(n >> 3) < row.size() && (row[n >> 3] & (1 << (n & 7)));
}

// This needs no map and no tables, so it is a plain TEST: CompressVisRow works on the row it is
// handed. The expected bytes are written by hand instead of being decoded by DecodeRow, so the two
// cannot share a mistake.
TEST(VisRowTest, ZeroRunsAreCountedUpTo255) {
    struct Case {
        std::int32_t leafs;
        std::vector<std::uint8_t> row;
        std::vector<std::uint8_t> expected;
    };
    std::vector<std::uint8_t> only0(8, 0);
    only0[0] = 1;
    std::vector<std::uint8_t> mixed(8, 0);
    mixed[1] = 0x80;
    mixed[4] = 0x0F;
    // Only the first (leafs + 7) / 8 bytes of a row count, though the buffers are longer. 20 leafs
    // take 3 bytes: 01, then a run of two zeros. 2400 leafs take 300 zero bytes, more than one
    // length byte can hold, so they split into 255 and 45 (0x2D). 40 leafs take 5 bytes, where a
    // single zero still costs two bytes of output.
    const Case cases[] = {
        {20, only0, {0x01, 0x00, 0x02}},
        {2400, std::vector<std::uint8_t>(304, 0), {0x00, 0xFF, 0x00, 0x2D}},
        {40, mixed, {0x00, 0x01, 0x80, 0x00, 0x02, 0x0F}},
        {1, only0, {0x01}},
    };
    for (const Case& c : cases) {
        // A lone zero becomes two bytes, so output can reach twice the input; the buffer allows
        // for that and two more. The returned length then cuts it down, so the comparison also
        // checks the length.
        std::vector<std::uint8_t> out(c.row.size() * 2 + 2);
        std::int32_t length = CompressVisRow(c.row.data(), c.leafs, out.data());
        out.resize(static_cast<std::size_t>(length));
        EXPECT_EQ(out, c.expected) << c.leafs << " leafs";
    }
}

// The leaf's box ends at z 64, so a face at z 150 is 86 away, one at 314 is 250 away and one at
// 564 is 500 away. The expected level is full at 86, half of 255 cut down to 127 at 250, and
// nothing at 500. The water face at z 100 is 36 away, within the full range.
TEST_F(VisTest, AmbientLevelsComeFromTheNearestSkyOrLiquidFaceSeen) {
    // Two leafs, 0 seeing 1; leaf 1 holds one face, a square at height z over x, y in 0..64.
    // The textures lump: "sky1", "*WATER0", and a missing texture.
    std::vector<std::uint8_t> lump(4 + 3 * 4 + 2 * 40, 0);
    // The lump starts with the texture count and one offset for each texture. 4 + 3 * 4 = 16 bytes
    // put the first 40-byte header at 16 and the second at 56; the offset -1 marks the texture
    // that is missing.
    std::int32_t directory[4] = {3, 16, 56, -1};
    std::memcpy(lump.data(), directory, sizeof directory);
    std::memcpy(lump.data() + 16, "sky1", 4);
    std::memcpy(lump.data() + 56, "*WATER0", 7);
    struct Case {
        const char* name;
        std::int32_t miptex;
        float z;
        bool emptyLump;
        std::uint8_t water, sky;
    };
    const Case cases[] = {
        {"sky within 100", 0, 150, false, 0, 255},
        {"sky at 250", 0, 314, false, 0, 127},
        {"sky at 500", 0, 564, false, 0, 0},
        {"water in capitals", 1, 100, false, 255, 0},
        {"texture missing from the WAD", 2, 100, false, 0, 0},
        {"miptex beyond the lump", 7, 100, false, 0, 0},
        {"map without a textures lump", 0, 100, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBSPTables();
        // Only the size says that the lump is absent. The bytes are copied in all cases, so code
        // that read them without looking at the size would find "sky1" and fail the last case.
        gBsp.texDataSize = c.emptyLump ? 0 : static_cast<std::int32_t>(lump.size());
        std::memcpy(gBsp.texData, lump.data(), lump.size());
        gBsp.numTexInfo = 1;
        gBsp.texInfo[0].miptex = c.miptex;
        const float corners[4][3] = {{0, 0, c.z}, {64, 0, c.z}, {64, 64, c.z}, {0, 64, c.z}};
        gBsp.numVertexes = 4;
        gBsp.numEdges = 5;
        gBsp.numSurfEdges = 4;
        // Edge k + 1 runs from corner k to the next, and the last returns to corner 0. Edge 0 is
        // left unused because a surfedge gives its direction by its sign, and 0 has none.
        for (int k = 0; k < 4; ++k) {
            std::memcpy(gBsp.vertexes[k].point, corners[k], sizeof corners[k]);
            gBsp.edges[k + 1].v[0] = static_cast<std::uint16_t>(k);
            gBsp.edges[k + 1].v[1] = static_cast<std::uint16_t>((k + 1) % 4);
            gBsp.surfEdges[k] = k + 1;
        }
        gBsp.numFaces = 1;
        gBsp.faces[0] = BspFace{0, 0, 0, 4, 0, {0, 0, 0, 0}, -1};
        gBsp.numMarkSurfaces = 1;
        gBsp.markSurfaces[0] = 0;
        gBsp.numLeafs = 3;
        // BSP leaf 0 is the outside leaf, so vis leafs 0 and 1 are BSP leafs 1 and 2. The first
        // has no faces and the second has the one mark surface. The levels start at 9, a value no
        // case expects, so a level that was not written shows up.
        gBsp.leafs[1] = BspLeaf{-1, -1, {0, 0, 0}, {64, 64, 64}, 0, 0, {9, 9, 9, 9}};
        gBsp.leafs[2] = BspLeaf{-1, -1, {0, 0, 0}, {64, 64, 64}, 0, 1, {9, 9, 9, 9}};
        gVis.numLeafs = 2;
        gVis.rowWords = 1;
        gVis.rowBytes = 8;
        // One 64-bit word for each of the two rows, all clear. Only the first leaf's row then gets
        // a bit, for the second leaf. The second leaf does not even see itself, which is why its
        // sky level must be 0 although the sky face lies in it.
        gVis.leafRows.assign(2, 0);
        SetRowBit(LeafRow(0), 1);
        ComputeAmbientLevels();
        EXPECT_EQ(gBsp.leafs[1].ambient_level[kAmbientWater], c.water);
        EXPECT_EQ(gBsp.leafs[1].ambient_level[kAmbientSky], c.sky);
        EXPECT_EQ(gBsp.leafs[1].ambient_level[kAmbientSlime], 0);
        EXPECT_EQ(gBsp.leafs[1].ambient_level[kAmbientLava], 0);
        EXPECT_EQ(gBsp.leafs[2].ambient_level[kAmbientSky], 0) << "leaf 1 sees nothing";
    }
}

// Each map goes through the same checks: every leaf's row has the right length and its own bit,
// leafs joined by a portal see each other, and a second run writes an identical file.
TEST_F(VisTest, EveryLeafSeesItselfAndItsNeighbours) {
    for (const char* name : {"sealed_box", "grid_20", "liquid_room"}) {
        SCOPED_TRACE(name);
        std::string text = std::string(name) == "sealed_box" ? SealedBoxMap()
                           : std::string(name) == "grid_20"  ? GridMap(20)
                                                             : LiquidRoomMap();
        Compile(name, text);
        // The copies are taken before the first run, because vis writes its result over the .bsp
        // it is given. The portal file is copied as well, since vis looks for it beside the BSP
        // file under the same name.
        std::filesystem::copy_file(Path(name, ".bsp"), Path(name, ".copy.bsp"));
        std::filesystem::copy_file(Path(name, ".prt"), Path(name, ".copy.prt"));
        ASSERT_EQ(Vis(name), 0) << Log();
        EXPECT_TRUE(Logged("---- vis ----\n\n"));
        EXPECT_TRUE(Logged("c_chains: "));
        EXPECT_FALSE(Logged("No vising performed."));
        const std::int32_t leafs = gBsp.models[0].visleafs;
        // The statistics are information, not reports: none is counted, every one is printed.
        const std::string log = Log();
        EXPECT_EQ(log.find(" more like "), std::string::npos) << log;
        EXPECT_EQ(CountLines(log, "leaf "), leafs) << log;
        // This is kept until the portal file has been loaded again below, when the number of
        // portals is known and each must have had its line.
        const std::int32_t portalLines = CountLines(log, "portal:");
        ASSERT_GT(gBsp.visDataSize, 0);
        for (std::int32_t n = 0; n < leafs; ++n) {
            std::vector<std::uint8_t> row = DecodeRow(n + 1, leafs);
            ASSERT_EQ(row.size(), static_cast<std::size_t>((leafs + 7) / 8)) << "leaf " << n;
            EXPECT_TRUE(Bit(row, n)) << "leaf " << n;
        }
        // The portal file's neighbours see each other.
        FreeVisTables();
        // gBsp must still hold this map, because LoadPortals compares the file's leaf count with
        // the world's. Only the vis tables were freed, so the rows decoded below are still those
        // read back from the finished file.
        ASSERT_TRUE(LoadPortals(Path(name, ".prt").c_str()));
        EXPECT_EQ(portalLines, static_cast<std::int32_t>(gVis.portals.size()));
        for (std::int32_t n = 0; n < gVis.numLeafs; ++n) {
            std::vector<std::uint8_t> row = DecodeRow(n + 1, leafs);
            // The leaf's portal numbers index gVis.portals, and each portal's `leaf` is the one it
            // leads to, which must be set in this leaf's row.
            const VisLeaf& leaf = gVis.leafs[static_cast<std::size_t>(n)];
            for (std::int32_t k = 0; k < leaf.numPortals; ++k)
                EXPECT_TRUE(Bit(row, gVis.portals[static_cast<std::size_t>(leaf.portals[k])].leaf));
        }
        FreeVisTables();
        // A second run in the process gives the same bytes.
        ASSERT_EQ(VisMain(Path(name, ".copy.bsp").c_str()), 0);
        EXPECT_EQ(ReadTestFile(Path(name, ".copy.bsp")), ReadTestFile(Path(name, ".bsp")));
    }
    // The liquid room's leafs hear the sky and the water.
    bool sky = false, water = false;
    // liquid_room has to stay the last name in the list above, because this looks at the map that
    // the final run left in gBsp. The search starts at 1 to pass over the outside leaf.
    for (std::int32_t n = 1; n < gBsp.numLeafs; ++n) {
        sky = sky || gBsp.leafs[n].ambient_level[kAmbientSky] == 255;
        water = water || gBsp.leafs[n].ambient_level[kAmbientWater] == 255;
    }
    EXPECT_TRUE(sky && water);
}

// The first wall stands at x 256 to 272 and leaves y 0 to 64 open; the second, at x 512 to 528,
// leaves y 192 to 256 open. A sight line through both openings has to climb across the middle
// room, so it cannot reach every part of the far rooms.
TEST_F(VisTest, WallsHideWhatNoLineOfSightReaches) {
    // Three rooms in a row; the first wall is open at low y, the second at high y: from the
    // first room's high-y side nothing of the third room's low-y side is in sight.
    std::string walls = RoomWalls(0, 0, 0, 768, 256, 128) + BoxBrush(256, 64, 0, 272, 256, 128) +
                        BoxBrush(512, 0, 0, 528, 192, 128);
    Compile("zigzag", Worldspawn(walls) + PointEntity("info_player_start", 64, 200, 40));
    ASSERT_EQ(Vis("zigzag"), 0) << Log();
    const std::int32_t leafs = gBsp.models[0].visleafs;
    // Counts ordered pairs of leafs where the first does not see the second. One is enough,
    // because the exact number depends on how qbsp cuts the rooms; a result in which every leaf
    // sees all the others would give 0.
    std::int32_t hidden = 0;
    for (std::int32_t n = 0; n < leafs; ++n) {
        std::vector<std::uint8_t> row = DecodeRow(n + 1, leafs);
        for (std::int32_t m = 0; m < leafs; ++m)
            hidden += !Bit(row, m);
    }
    EXPECT_GT(hidden, 0) << leafs << " leafs";
}

// The print hook is a plain function that gets only the text, so its count has to be global. It is
// set back to 0 before each run.
std::int32_t gPortalLines = 0;

// Cancels the run when the log reaches the fifth portal's line.
void CancelAtTheFifthPortal(const char* text) {
    // The prefix is tested first, so other lines do not move the count. Comparing with == asks for
    // the cancel just once, while the fifth line is being printed, and lines after it would still
    // be counted.
    if (std::strncmp(text, "portal:", 7) == 0 && ++gPortalLines == 5) RequestCompilerCancel();
}

// The cancel comes from inside a print call in the middle of the run. It is tried with one, two
// and eight threads, because other threads may be busy with portals of their own at that moment.
TEST_F(VisTest, ACancelLeavesTheFileAsItWasAndNoThreadRunning) {
    Compile("cancelled", GridMap(50));
    const std::string before = ReadTestFile(Path("cancelled", ".bsp"));
    // While the cancelling hook is in place the fixture's hook gets no text, so the log stays
    // empty. The fixture's hook is put back right after the run, before the checks.
    const CompilerPrintHook testHook = gCompilerPrintHook;
    for (std::int32_t threads : {1, 2, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        SetWorkThreadCount(threads);
        gPortalLines = 0;
        gCompilerPrintHook = CancelAtTheFifthPortal;
        const int status = VisMain(Path("cancelled", ".bsp").c_str());
        gCompilerPrintHook = testHook;
        EXPECT_EQ(status, 1);
        // Exactly five: a sixth line would mean that a portal finished after the cancel was still
        // reported.
        EXPECT_EQ(gPortalLines, 5) << "no portal committed after the cancel";
        EXPECT_EQ(RunningWorkThreads(), 0);
        EXPECT_EQ(ReadTestFile(Path("cancelled", ".bsp")), before);
        // Without this the cancel from this pass would still be standing when the next thread
        // count is tried.
        ClearCompilerStop();
    }
    // The thread count is global, so the eight from the last pass must not stay set for later
    // tests.
    SetWorkThreadCount(0);
}

// Each bad input must give status 1, its own message and the closing line, and must leave the BSP
// file byte for byte as it was.
TEST_F(VisTest, DamagedPortalFilesAndBspFilesAreRefused) {
    Compile("grid", GridMap(50));
    const std::string bsp = ReadTestFile(Path("grid", ".bsp"));
    const std::string good = ReadTestFile(Path("grid", ".prt"));
    // The portal files name as many leafs as the world has, but for the header's cases.
    ASSERT_EQ(LoadBSPFile(Path("grid", ".bsp").c_str()), 0);
    // Taking the count from the compiled map lets the hand-written portal files pass the leaf
    // count check, so each case gets as far as the error it is meant for.
    const std::int32_t leafs = gBsp.models[0].visleafs;
    const std::string header = "PRT1\n" + std::to_string(leafs) + "\n";
    const std::string triangle = "(0 0 0 ) (64 0 0 ) (0 64 0 ) \n";
    std::string manyOnOneLeaf = header + "129\n";
    for (int k = 0; k < 129; ++k)
        manyOnOneLeaf += "3 0 1 " + triangle;
    // All 65 points are really written out, so the refusal comes from the number of points and not
    // from text that ends too soon.
    std::string longPortal = header + "1\n65 0 1 ";
    for (int k = 0; k < 65; ++k)
        longPortal += "(" + std::to_string(k) + " 0 0 ) ";
    auto countsDiffer = [&](std::int32_t named) {
        return "LoadPortals: " + std::to_string(named) +
               " portal leafs, but the BSP file's world has " + std::to_string(leafs) + " leafs";
    };
    struct Case {
        const char* name;
        std::string portals;  // "" for no portal file
        std::string message;
    };
    // Leafs are numbered from 0, so the leaf numbered `leafs` is the first one past the end. The
    // expected system reason is built with strerror rather than typed in, since its wording
    // differs between platforms.
    const Case cases[] = {
        {"no portal file", "",
         "LoadPortals: couldn't read vis_out/grid.prt: " + std::string(std::strerror(ENOENT)) +
             "\n"},
        {"bad magic", "PRT2\n10\n0\n", "LoadPortals: not a portal file"},
        {"short header", "PRT1\n10\n", "LoadPortals: failed to read header"},
        {"a leaf past the count", header + "1\n3 0 " + std::to_string(leafs) + " " + triangle,
         "LoadPortals: reading portal 0"},
        {"65 points", longPortal, "LoadPortals: portal 0 has too many points"},
        {"129 portals on one leaf", manyOnOneLeaf, "Leaf with too many portals"},
        {"one leaf more than the world", "PRT1\n" + std::to_string(leafs + 1) + "\n0\n",
         countsDiffer(leafs + 1)},
        {"no leafs", "PRT1\n0\n0\n", countsDiffer(0)},
        {"a point that does not parse", header + "1\n3 0 1 (0 0 0 ) (1 x 0 ) (0 1 0 )\n",
         "LoadPortals: reading portal 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same BSP bytes, without a portal file and with an empty log,
        // so nothing from the case before can satisfy its checks.
        WriteTestFile(Path("grid", ".bsp"), bsp);
        std::filesystem::remove(Path("grid", ".prt"));
        if (!c.portals.empty()) WriteTestFile(Path("grid", ".prt"), c.portals);
        ClearLog();
        EXPECT_EQ(VisMain(Path("grid", ".bsp").c_str()), 1);
        EXPECT_TRUE(Logged(c.message)) << Log();
        EXPECT_TRUE(Logged("No vising performed.\n\n"));
        EXPECT_EQ(ReadTestFile(Path("grid", ".bsp")), bsp);
    }

    // A folder where the portal file should be: the system's reason.
    WriteTestFile(Path("grid", ".bsp"), bsp);
    std::filesystem::remove(Path("grid", ".prt"));
    // The reason expected for a folder depends on the platform: EACCES on Windows and EISDIR
    // elsewhere.
    std::filesystem::create_directories(Path("grid", ".prt"));
    ClearLog();
    EXPECT_EQ(VisMain(Path("grid", ".bsp").c_str()), 1);
#ifdef _WIN32
    EXPECT_TRUE(Logged("LoadPortals: couldn't read vis_out/grid.prt: " +
                       std::string(std::strerror(EACCES)) + "\n"))
        << Log();
#else
    EXPECT_TRUE(Logged("LoadPortals: couldn't read vis_out/grid.prt: " +
                       std::string(std::strerror(EISDIR)) + "\n"))
        << Log();
#endif
    // The empty folder has to go before the good portal file can be written under the same name.
    std::filesystem::remove(Path("grid", ".prt"));

    // A damaged BSP file: a texinfo out of range.
    WriteTestFile(Path("grid", ".prt"), good);
    // LoadBSPFile is called directly here, so the stop left by the refused run before it is
    // cleared first, as Vis does.
    ClearCompilerStop();
    ASSERT_EQ(LoadBSPFile(Path("grid", ".bsp").c_str()), 0);
    gBsp.faces[3].texinfo = 4000;
    WriteBSPFile(Path("grid", ".bsp").c_str());
    // The damaged file becomes the reference. With the portal file good again, the BSP file is the
    // one thing left to refuse, and it must keep even its damage.
    const std::string damaged = ReadTestFile(Path("grid", ".bsp"));
    ClearLog();
    EXPECT_EQ(VisMain(Path("grid", ".bsp").c_str()), 1);
    EXPECT_TRUE(Logged("LoadBSPFile: vis_out/grid.bsp is damaged: face 3: texinfo out of range\n"))
        << Log();
    EXPECT_TRUE(Logged("No vising performed."));
    EXPECT_EQ(ReadTestFile(Path("grid", ".bsp")), damaged);
}

TEST_F(VisTest, TexturesMissingOrAbsentLeaveTheAmbientLevelsSilent) {
    Compile("missing_texture", MissingTextureMap());
    EXPECT_EQ(Vis("missing_texture"), 0) << Log();
    Compile("no_wad", EntityBlock({{"classname", "worldspawn"}},
                                  RoomWalls(0, 0, 0, 256, 256, 128, "wall", 0, "sky1")) +
                          PointEntity("info_player_start", 64, 64, 40));
    // Read straight after the compile, from what qbsp left in gBsp. The worldspawn names no WAD,
    // so there is no texture data, and the sky1 walls must not give a sky level.
    ASSERT_EQ(gBsp.texDataSize, 0);
    EXPECT_EQ(Vis("no_wad"), 0) << Log();
    EXPECT_EQ(gBsp.leafs[1].ambient_level[kAmbientSky], 0);
}

}  // namespace

// The passages of a leaf with three portals, two of them side by side in one plane: a passage
// for each ordered pair whose planes differ, bounded by the planes that separate its portals.
TEST_F(VisTest, PassagesJoinThePortalsOfALeafThatLieInDifferentPlanes) {
    gBsp.numLeafs = 5;  // the outside leaf and the world's four
    gBsp.numModels = 1;
    // The portal text names 4 leafs and is refused unless the world has as many, so this must be
    // set before loading.
    gBsp.models[0].visleafs = 4;
    // Three squares of 64 by 64: the first at x 64 joins leafs 0 and 1, and the other two lie side
    // by side at x 128 and lead from leaf 1 to leafs 2 and 3.
    const std::string portals =
        "PRT1\n4\n3\n"
        "4 0 1 (64 0 0 ) (64 64 0 ) (64 64 64 ) (64 0 64 ) \n"
        "4 1 2 (128 0 0 ) (128 64 0 ) (128 64 64 ) (128 0 64 ) \n"
        "4 1 3 (128 64 0 ) (128 128 0 ) (128 128 64 ) (128 64 64 ) \n";
    ASSERT_TRUE(LoadPortalsFromText(portals.data(), portals.size())) << Log();
    ClearLog();
    BuildPassages();
    // Leaf 1's three portals make 3 * 2 = 6 ordered pairs. The two pairs between leafs 2 and 3 lie
    // in one plane and are dropped, which leaves 4.
    EXPECT_EQ(Log(), "building passages...\n\nnumpassages: 4 (6)\n\ntotal passages: 4\n\n");
    ASSERT_EQ(gVis.passages.size(), 4u);
    std::vector<std::pair<std::int32_t, std::int32_t>> ways;
    for (const VisPassage& passage : gVis.passages[1])
        ways.emplace_back(passage.fromLeaf, passage.toLeaf);
    EXPECT_EQ(ways,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {0, 3}, {2, 0}, {3, 0}}));
    // These leafs have a single portal each, so there is no pair to join.
    for (std::size_t leaf : {0u, 2u, 3u})
        EXPECT_TRUE(gVis.passages[leaf].empty());

    // Each plane has the first portal behind it and the second in front.
    const auto side = [](const VisWinding* w, const VisPlane& plane, double sign) {
        // The greatest signed distance of the winding's points: with sign 1 how far it reaches in
        // front of the plane, with -1 how far behind.
        double most = -1e9;
        for (std::int32_t i = 0; i < w->numPoints; ++i)
            most = std::max(most, sign * VisPlaneDistance(w->points[i], plane));
        return most;
    };
    // Each portal in the file becomes two in the table, one for each direction: portal 0 of the
    // file gives 0 and 1, portal 1 gives 2 and 3, portal 2 gives 4 and 5. Leaf 1 therefore owns 1,
    // 2 and 4.
    const VisPortal& first = gVis.portals[1];   // leaf 1 to leaf 0
    const VisPortal& second = gVis.portals[2];  // leaf 1 to leaf 2
    EXPECT_TRUE(PlanesNearlyEqual(second, gVis.portals[4]));
    EXPECT_FALSE(PlanesNearlyEqual(first, second));
    const std::vector<VisPlane> planes = FindPassagePlanes(first.winding, second.winding);
    ASSERT_FALSE(planes.empty());
    EXPECT_EQ(gVis.passages[1][0].planes.size(), planes.size());
    for (const VisPlane& plane : planes) {
        // Within 0.1 no point of the first portal lies in front and none of the second lies
        // behind. The third check asks for a point of the second clearly in front, which rules out
        // a plane that merely contains it.
        EXPECT_LE(side(first.winding, plane, 1), 0.1);
        EXPECT_LE(side(second.winding, plane, -1), 0.1);
        EXPECT_GT(side(second.winding, plane, 1), 0.1);
    }
    // Windings in one plane have nothing between them.
    EXPECT_TRUE(FindPassagePlanes(second.winding, gVis.portals[4].winding).empty());

    // Portal 1 leads towards lower x, so its normal is -1 and its distance -64 for the plane at x
    // 64. The text is compared exactly, so the signs of the zeros count too.
    ClearLog();
    PrintLeafPortals(1);
    PrintWindingVis(first.winding);
    EXPECT_EQ(Log(),
              "portal    1 to leaf    0 :   -64.0 : (-1.0,  0.0,  0.0)\n\n"
              "portal    2 to leaf    2 :   128.0 : ( 1.0, -0.0, -0.0)\n\n"
              "portal    4 to leaf    3 :   128.0 : ( 1.0, -0.0, -0.0)\n\n"
              "( 64.0,   0.0,   0.0)\n\n( 64.0,  64.0,   0.0)\n\n"
              "( 64.0,  64.0,  64.0)\n\n( 64.0,   0.0,  64.0)\n\n");
}
