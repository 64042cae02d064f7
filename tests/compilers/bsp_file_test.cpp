// The version 29 BSP file: layout of the writer, round trips, and refusal of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "compiler_test_support.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"

namespace {

using BspFileTest = CompilerTest;

// Writes the global tables in gBsp to a file, inspects the raw bytes, and loads them back whole or
// damaged. HeaderOf and SetLump read and patch the header of a file image held in a string, while
// FillTables gives the tables known contents. A refused image has to return -1, log one message,
// set the compiler stop and leave the tables empty. The tables, the log and the stop flag are
// shared state, so a test that loads several images sets them up again before each one. The later
// tests cover clearing and the size report.
BspHeader HeaderOf(const std::string& image) {
    BspHeader header;
    std::memcpy(&header, image.data(), sizeof header);
    return header;
}

// The header is a 4 byte version followed by 8 byte entries of offset and length, so lump 7 has
// its offset at byte 60 and its length at 64. The image must already hold the whole header, as
// nothing here extends it.
void SetLump(std::string& image, int lump, std::int32_t offset, std::int32_t length) {
    std::memcpy(&image[4 + 8 * lump], &offset, 4);
    std::memcpy(&image[8 + 8 * lump], &length, 4);
}

// Fills a few entries of every table with recognisable bytes.
void FillTables() {
    // Where a count is above 1, only the last record is filled, so a round trip that drops the end
    // of a table shows up. The counts are set rather than added to, so the function can be called
    // repeatedly.
    gBsp.numPlanes = 2;
    gBsp.planes[1] = {{0, 0, 1}, 64, 2};
    gBsp.numVertexes = 3;
    gBsp.vertexes[2] = {{1.5f, -2, 3}};
    gBsp.numNodes = 1;
    gBsp.nodes[0] = {1, {-1, 2}, {-3, -4, -5}, {6, 7, 8}, 9, 10};
    gBsp.numTexInfo = 1;
    gBsp.texInfo[0] = {{{1, 0, 0, 4}, {0, -1, 0, 8}}, 0, 1};
    gBsp.numFaces = 2;
    gBsp.faces[1] = {1, 1, 5, 4, 0, {255, 255, 255, 255}, -1};
    gBsp.numClipNodes = 1;
    gBsp.clipNodes[0] = {1, {-2, -1}};
    gBsp.numLeafs = 2;
    gBsp.leafs[1] = {-1, -1, {0, 0, 0}, {64, 64, 64}, 0, 2, {1, 2, 3, 4}};
    // Three entries of 2 bytes make 6, a length that needs padding in the file, as do the 5 bytes
    // of light data below.
    gBsp.numMarkSurfaces = 3;
    gBsp.markSurfaces[2] = 7;
    gBsp.numEdges = 2;
    gBsp.edges[1] = {{1, 2}};
    gBsp.numSurfEdges = 2;
    gBsp.surfEdges[1] = -1;
    gBsp.numModels = 1;
    gBsp.models[0].headnode[1] = 3;
    gBsp.lightDataSize = 5;
    std::memcpy(gBsp.lightData, "light", 5);
    gBsp.visDataSize = 1;
    gBsp.visData[0] = 0xAB;
    const char entities[] = "{\n\"classname\" \"worldspawn\"\n}\n";
    // sizeof takes in the terminating zero, so the lump holds 30 bytes, one more than the text.
    gBsp.entDataSize = sizeof entities;
    std::memcpy(gBsp.entData, entities, sizeof entities);
    // A texture lump starts with its count, here 2, and one offset per texture. The first offset,
    // 12, is just past these three numbers, where "mip!" is copied; the second is -1. Together
    // that makes 16 bytes.
    const std::int32_t textures[3] = {2, 12, -1};
    gBsp.texDataSize = 16;
    std::memcpy(gBsp.texData, textures, 12);
    std::memcpy(gBsp.texData + 12, "mip!", 4);
}

TEST_F(BspFileTest, EmptyTablesMakeAHeaderOnlyFile) {
    ASSERT_EQ(WriteBSPFile("bsp_empty.bsp"), 0);
    std::string image = ReadTestFile("bsp_empty.bsp");
    // 4 bytes of version and 15 entries of 8 bytes make 124.
    ASSERT_EQ(image.size(), 124u);
    BspHeader header = HeaderOf(image);
    EXPECT_EQ(header.version, 29);
    for (const BspLump& lump : header.lumps) {
        // An empty lump still gets the current write position as its offset, not 0.
        EXPECT_EQ(lump.fileofs, 124);
        EXPECT_EQ(lump.filelen, 0);
    }
}

TEST_F(BspFileTest, LumpsArePaddedToFourBytesInWriteOrder) {
    gBsp.numMarkSurfaces = 3;
    gBsp.numSurfEdges = 1;
    ASSERT_EQ(WriteBSPFile("bsp_padded.bsp"), 0);
    std::string image = ReadTestFile("bsp_padded.bsp");
    BspHeader header = HeaderOf(image);
    // The marksurfaces end at 124 + 6 = 130, and padding moves the next lump to 132, while filelen
    // keeps the true 6. The one surfedge ends at 136, where the empty edges lump stands, so edges
    // are written after surfedges.
    EXPECT_EQ(header.lumps[kLumpMarkSurfaces].fileofs, 124);
    EXPECT_EQ(header.lumps[kLumpMarkSurfaces].filelen, 6);
    EXPECT_EQ(header.lumps[kLumpSurfEdges].fileofs, 132);
    EXPECT_EQ(header.lumps[kLumpEdges].fileofs, 136);
    EXPECT_EQ(header.lumps[kLumpPlanes].fileofs, 124);
    EXPECT_EQ(image.size(), 136u);
}

// Compares the used part of every table.
void ExpectSameTables(const BspTables& a, const BspTables& b) {
    auto same = [](const char* name, std::int32_t countA, std::int32_t countB, const void* dataA,
                   const void* dataB, std::size_t size) {
        EXPECT_EQ(countA, countB) << name;
        // Contents are compared only when the counts agree; otherwise memcmp would run over
        // records that one side does not use.
        if (countA == countB) {
            EXPECT_EQ(std::memcmp(dataA, dataB, countA * size), 0) << name;
        }
    };
    same("models", a.numModels, b.numModels, a.models, b.models, sizeof(BspModel));
    same("vis", a.visDataSize, b.visDataSize, a.visData, b.visData, 1);
    same("light", a.lightDataSize, b.lightDataSize, a.lightData, b.lightData, 1);
    same("textures", a.texDataSize, b.texDataSize, a.texData, b.texData, 1);
    same("entities", a.entDataSize, b.entDataSize, a.entData, b.entData, 1);
    same("leafs", a.numLeafs, b.numLeafs, a.leafs, b.leafs, sizeof(BspLeaf));
    same("planes", a.numPlanes, b.numPlanes, a.planes, b.planes, sizeof(BspPlane));
    same("vertexes", a.numVertexes, b.numVertexes, a.vertexes, b.vertexes, sizeof(BspVertex));
    same("nodes", a.numNodes, b.numNodes, a.nodes, b.nodes, sizeof(BspNode));
    same("texinfo", a.numTexInfo, b.numTexInfo, a.texInfo, b.texInfo, sizeof(BspTexInfo));
    same("faces", a.numFaces, b.numFaces, a.faces, b.faces, sizeof(BspFace));
    same("clipnodes", a.numClipNodes, b.numClipNodes, a.clipNodes, b.clipNodes,
         sizeof(BspClipNode));
    same("edges", a.numEdges, b.numEdges, a.edges, b.edges, sizeof(BspEdge));
    same("marksurfaces", a.numMarkSurfaces, b.numMarkSurfaces, a.markSurfaces, b.markSurfaces, 2);
    same("surfedges", a.numSurfEdges, b.numSurfEdges, a.surfEdges, b.surfEdges, 4);
}

TEST_F(BspFileTest, WrittenTablesLoadBackUnchanged) {
    FillTables();
    // Static storage keeps a full copy of the tables off the stack. The assignment is a separate
    // statement because a static's initializer would run only once.
    static BspTables written;
    written = gBsp;
    ASSERT_EQ(WriteBSPFile("bsp_round.bsp"), 0);
    ExpectSameTables(written, gBsp);  // the writer keeps the tables
    ResetBSPTables();
    // Wiping the bytes as well as the counts keeps leftover records from passing for loaded ones.
    // The reset comes first, while the counts still show what was in use.
    std::memset(&gBsp, 0, sizeof gBsp);
    ASSERT_EQ(LoadBSPFile("bsp_round.bsp"), 0);
    ExpectSameTables(written, gBsp);
    EXPECT_EQ(Log(), "");
}

TEST_F(BspFileTest, DamagedFilesAreRefusedAndLeaveTheTablesEmpty) {
    FillTables();
    ASSERT_EQ(WriteBSPFile("bsp_good.bsp"), 0);
    const std::string good = ReadTestFile("bsp_good.bsp");
    const BspHeader header = HeaderOf(good);
    const std::int32_t faces = header.lumps[kLumpFaces].fileofs;
    const std::int32_t size = static_cast<std::int32_t>(good.size());

    struct Case {
        const char* name;
        std::string image;
        const char* message;
    };
    std::vector<Case> cases;
    // Works on a fresh copy of the good image, so each case carries a single fault.
    auto patched = [&](int lump, std::int32_t offset, std::int32_t length) {
        std::string image = good;
        SetLump(image, lump, offset, length);
        return image;
    };
    std::string version28 = good;
    version28[0] = 28;
    cases.push_back({"v28.bsp", version28, "v28.bsp is version 28, not 29\n"});
    // A face record takes 20 bytes, so 30 is one and a half records.
    cases.push_back({"odd.bsp", patched(kLumpFaces, faces, 30), "LoadBSPFile: odd lump size\n"});
    cases.push_back({"short.bsp", good.substr(0, 100), "LoadBSPFile: short.bsp is too short\n"});
    // Bytes 100 to 120 exist in the file but belong to the 124 byte header.
    cases.push_back({"inside_header.bsp", patched(kLumpFaces, 100, 20),
                     "LoadBSPFile: lump 7 is outside the file\n"});
    // Starting 20 bytes before the end, a length of 40 runs 20 bytes past it.
    cases.push_back({"past_end.bsp", patched(kLumpFaces, size - 20, 40),
                     "LoadBSPFile: lump 7 is outside the file\n"});
    cases.push_back({"negative.bsp", patched(kLumpFaces, faces, -20),
                     "LoadBSPFile: lump 7 is outside the file\n"});
    // The sum, 0x80000030, does not fit a signed 32 bit number; a wrapped, negative end would seem
    // to lie inside the file.
    cases.push_back({"wrapping.bsp", patched(kLumpFaces, 0x7FFFFFF0, 0x40),
                     "LoadBSPFile: lump 7 is outside the file\n"});
    // The 257 records of 64 bytes are really appended, so the lump lies within the file and only
    // the size of the models table can refuse it.
    std::string huge = good + std::string(257 * 64, '\0');
    SetLump(huge, kLumpModels, size, 257 * 64);
    cases.push_back({"models.bsp", huge, "LoadBSPFile: lump 14 is too large\n"});
    std::string textures = good;
    // Nine textures would need 4 + 9 * 4 = 40 bytes for the count and offsets alone, more than the
    // 16 in the lump.
    std::int32_t badCount = 9;
    std::memcpy(&textures[header.lumps[kLumpTextures].fileofs], &badCount, 4);
    cases.push_back({"textures.bsp", textures, "LoadBSPFile: bad textures lump\n"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Full tables beforehand prove that the refusal empties them. The log and the stop flag
        // are cleared so that neither the message nor the stop can come from the previous case.
        FillTables();
        ClearLog();
        ClearCompilerStop();
        EXPECT_EQ(
            LoadBSPFromMemory(c.image.data(), static_cast<std::int32_t>(c.image.size()), c.name),
            -1);
        EXPECT_EQ(Log(), c.message);
        EXPECT_TRUE(CompilerStopped());
        EXPECT_EQ(gBsp.numFaces, 0);
        EXPECT_EQ(gBsp.numPlanes, 0);
        EXPECT_EQ(gBsp.texDataSize, 0);
        EXPECT_EQ(gBsp.entDataSize, 0);
    }
}

TEST_F(BspFileTest, MissingFileStopsTheRun) {
    EXPECT_EQ(LoadBSPFile("no_such.bsp"), -1);
    EXPECT_TRUE(Logged("Error opening no_such.bsp: "));
    EXPECT_TRUE(CompilerStopped());
}

TEST_F(BspFileTest, EntityTextIsAlwaysTerminated) {
    std::string image(124, '\0');
    std::int32_t version = 29;
    std::memcpy(&image[0], &version, 4);
    SetLump(image, kLumpEntities, 124, 4);
    image += "{ab}";
    // The other lumps get the end of the file, 124 + 4 = 128, with no length; left at zero, their
    // offsets would point into the header.
    for (int lump = 1; lump < kNumBspLumps; ++lump)
        SetLump(image, lump, 128, 0);
    ASSERT_EQ(LoadBSPFromMemory(image.data(), static_cast<std::int32_t>(image.size()), "e"), 0);
    // The terminator that the string comparison below relies on is not part of the file and is not
    // counted in the size.
    EXPECT_EQ(gBsp.entDataSize, 4);
    EXPECT_STREQ(gBsp.entData, "{ab}");
}

bool TablesAreZero() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&gBsp);
    return std::all_of(bytes, bytes + sizeof gBsp, [](unsigned char b) { return b == 0; });
}

TEST_F(BspFileTest, ClearingLeavesEveryTableZeroWhateverItsCountsWereLoweredTo) {
    // Every table used, the record after each count written as a writer does before it counts
    // it, then the counts lowered: by a reset, by a loaded file and by hand after a note.
    FillTables();
    // FillTables counts two faces, so this is the record at index 2, which the count alone would
    // not reveal.
    gBsp.faces[gBsp.numFaces].numedges = 9;
    gBsp.entData[gBsp.entDataSize] = 'x';
    gBsp.markSurfaces[kMaxMapMarkSurfaces] = 5;
    gBsp.numMarkSurfaces = kMaxMapMarkSurfaces;
    ResetBSPTables();
    gBsp.numFaces = 1;
    gBsp.numClipNodes = 900;
    gBsp.clipNodes[899].planenum = 4;
    // The note records that 900 clip nodes are in use before the count drops to 0; the clearing
    // below must still reach record 899.
    NoteBSPTablesInUse();
    gBsp.numClipNodes = 0;
    ClearBSPTables();
    EXPECT_TRUE(TablesAreZero());

    // Cleared twice, and after a compile-sized use of one table.
    gBsp.numEdges = kMaxMapEdges;
    gBsp.edges[kMaxMapEdges - 1] = {{3, 4}};
    ClearBSPTables();
    ClearBSPTables();
    EXPECT_TRUE(TablesAreZero());
}

TEST_F(BspFileTest, SizeReportListsEveryTable) {
    gBsp.numPlanes = 3;
    gBsp.entDataSize = 10;
    ReportBSPTableSizes();
    // Rows with a count show the bytes it amounts to, such as 3 planes of 20 bytes making 60; the
    // last three show bytes only. Empty tables are listed too.
    EXPECT_EQ(Log(),
              "    3 planes           60\n"
              "    0 vertexes          0\n"
              "    0 nodes             0\n"
              "    0 texinfo           0\n"
              "    0 faces             0\n"
              "    0 clipnodes         0\n"
              "    0 leafs             0\n"
              "    0 marksurfaces      0\n"
              "    0 surfedges         0\n"
              "    0 edges             0\n"
              "    0 textures          0\n"
              "      lightdata         0\n"
              "      visdata           0\n"
              "      entdata          10\n");
    ClearLog();
    FillTables();
    ReportBSPTableSizes();
    // The 2 comes from the first number inside the texture data, and the 16 is the lump's size in
    // bytes.
    EXPECT_TRUE(Logged("    2 textures         16\n"));
}

}  // namespace
