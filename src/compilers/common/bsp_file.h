// The version 29 BSP file: its records, the process-wide tables that every map compiler fills
// or reads, and the routines that move the tables between memory and disk.
//
// The file is little-endian: a 124-byte header (version, then offset and length of each of the
// 15 lumps), then the lumps, each starting at a multiple of 4.  The tables have fixed
// capacities; whoever adds an element checks the capacity first.  Only one compiler uses the
// tables at a time, on the calling thread.
#pragma once

#include <cstdint>

constexpr std::int32_t kBspVersion = 29;

enum BspLumpNumber : std::int32_t {
    kLumpEntities = 0,
    kLumpPlanes = 1,
    kLumpTextures = 2,
    kLumpVertexes = 3,
    kLumpVisibility = 4,
    kLumpNodes = 5,
    kLumpTexInfo = 6,
    kLumpFaces = 7,
    kLumpLighting = 8,
    kLumpClipNodes = 9,
    kLumpLeafs = 10,
    kLumpMarkSurfaces = 11,
    kLumpEdges = 12,
    kLumpSurfEdges = 13,
    kLumpModels = 14,
    kNumBspLumps = 15
};

// Table capacities (elements; bytes for the byte lumps).
constexpr std::int32_t kMaxMapEntityText = 65536;
constexpr std::int32_t kMaxMapPlanes = 8192;
constexpr std::int32_t kMaxMapMipTex = 0x200000;
constexpr std::int32_t kMaxMapVerts = 65535;
constexpr std::int32_t kMaxMapVisibility = 0x100000;
constexpr std::int32_t kMaxMapNodes = 32767;
constexpr std::int32_t kMaxMapTexInfo = 4096;
constexpr std::int32_t kMaxMapFaces = 65535;
constexpr std::int32_t kMaxMapLighting = 0x100000;
constexpr std::int32_t kMaxMapClipNodes = 32767;
constexpr std::int32_t kMaxMapLeafs = 32767;
constexpr std::int32_t kMaxMapMarkSurfaces = 65535;
constexpr std::int32_t kMaxMapEdges = 256000;
constexpr std::int32_t kMaxMapSurfEdges = 512000;
constexpr std::int32_t kMaxMapModels = 256;

// Leaf and clip-node contents codes.
constexpr std::int32_t kContentsEmpty = -1;
constexpr std::int32_t kContentsSolid = -2;
constexpr std::int32_t kContentsWater = -3;
constexpr std::int32_t kContentsSlime = -4;
constexpr std::int32_t kContentsLava = -5;
constexpr std::int32_t kContentsSky = -6;

// Texture mapping flag: a sky or liquid surface (not subdivided, not lit).
constexpr std::int32_t kTexSpecial = 1;

struct BspLump {
    std::int32_t fileofs;
    std::int32_t filelen;
};

struct BspHeader {
    std::int32_t version;
    BspLump lumps[kNumBspLumps];
};
static_assert(sizeof(BspHeader) == 124);

struct BspPlane {
    float normal[3];
    float dist;
    std::int32_t type;  // 0-2 axial x, y, z; 3-5 mostly x, y, z
};
static_assert(sizeof(BspPlane) == 20);

struct BspVertex {
    float point[3];
};
static_assert(sizeof(BspVertex) == 12);

struct BspNode {
    std::int32_t planenum;
    std::int16_t children[2];  // >= 0 a node; negative: leaf -(v + 1)
    std::int16_t mins[3];
    std::int16_t maxs[3];
    std::uint16_t firstface;
    std::uint16_t numfaces;
};
static_assert(sizeof(BspNode) == 24);

struct BspTexInfo {
    float vecs[2][4];  // s and t: x, y, z, offset
    std::int32_t miptex;
    std::int32_t flags;
};
static_assert(sizeof(BspTexInfo) == 40);

struct BspFace {
    std::int16_t planenum;
    std::int16_t side;
    std::int32_t firstedge;
    std::int16_t numedges;
    std::int16_t texinfo;
    std::uint8_t styles[4];
    std::int32_t lightofs;
};
static_assert(sizeof(BspFace) == 20);

struct BspClipNode {
    std::int32_t planenum;
    std::int16_t children[2];  // >= 0 a clip node; negative a contents code
};
static_assert(sizeof(BspClipNode) == 8);

struct BspLeaf {
    std::int32_t contents;
    std::int32_t visofs;
    std::int16_t mins[3];
    std::int16_t maxs[3];
    std::uint16_t firstmarksurface;
    std::uint16_t nummarksurfaces;
    std::uint8_t ambient_level[4];
};
static_assert(sizeof(BspLeaf) == 28);

struct BspEdge {
    std::uint16_t v[2];
};
static_assert(sizeof(BspEdge) == 4);

struct BspModel {
    float mins[3];
    float maxs[3];
    float origin[3];
    std::int32_t headnode[4];
    std::int32_t visleafs;
    std::int32_t firstface;
    std::int32_t numfaces;
};
static_assert(sizeof(BspModel) == 64);

// The in-memory BSP tables, each with its count (byte lumps: size in bytes).
struct BspTables {
    std::int32_t numModels;
    BspModel models[kMaxMapModels];
    std::int32_t visDataSize;
    std::uint8_t visData[kMaxMapVisibility];
    std::int32_t lightDataSize;
    std::uint8_t lightData[kMaxMapLighting];
    std::int32_t texDataSize;
    std::uint8_t texData[kMaxMapMipTex];
    std::int32_t entDataSize;
    char entData[kMaxMapEntityText + 1];  // one more zero byte: the text is always terminated
    std::int32_t numLeafs;
    BspLeaf leafs[kMaxMapLeafs];
    std::int32_t numPlanes;
    BspPlane planes[kMaxMapPlanes];
    std::int32_t numVertexes;
    BspVertex vertexes[kMaxMapVerts];
    std::int32_t numNodes;
    BspNode nodes[kMaxMapNodes];
    std::int32_t numTexInfo;
    BspTexInfo texInfo[kMaxMapTexInfo];
    std::int32_t numFaces;
    BspFace faces[kMaxMapFaces];
    std::int32_t numClipNodes;
    BspClipNode clipNodes[kMaxMapClipNodes];
    std::int32_t numEdges;
    BspEdge edges[kMaxMapEdges];
    std::int32_t numMarkSurfaces;
    std::uint16_t markSurfaces[kMaxMapMarkSurfaces + 1];
    std::int32_t numSurfEdges;
    std::int32_t surfEdges[kMaxMapSurfEdges];
};

extern BspTables gBsp;

// Sets every count and byte size to 0 (the contents stay).
void ResetBSPTables();
// Sets every count and byte size to 0 and every table to zeros, as the process starts.  Only
// the part of each table that was used is cleared: the most it held since the last clear (and
// one record more).  Whoever lowers a count by other means than these two first calls
// NoteBSPTablesInUse, and whoever writes beyond a count counts what it wrote.
void ClearBSPTables();
// Notes how much of each table its count now covers, for the next ClearBSPTables.
void NoteBSPTablesInUse();

// Reads a BSP file into the tables.  Returns 0, or -1 after a reported failure: the file
// cannot be read, is shorter than its header ("LoadBSPFile: %s is too short"), has another
// version ("%s is version %i, not %i"), a lump outside the file ("LoadBSPFile: lump %i is
// outside the file"), a lump larger than its table ("LoadBSPFile: lump %i is too large"), a
// lump that is not a whole number of records ("LoadBSPFile: odd lump size") or a textures lump
// whose directory does not fit it ("LoadBSPFile: bad textures lump").  A failure stops the
// run (CompilerStop) and leaves every table empty.
std::int32_t LoadBSPFile(const char* path);
// The same for a file image already in memory (`name` is used in messages).
std::int32_t LoadBSPFromMemory(const void* data, std::int32_t length, const char* name);

// Writes the tables in their current counts, through a temporary file beside `path` that takes
// its place only when complete (compilers/common/output_file.h).  Returns 0, or -1 after a
// reported failure ("Error writing <path>: <reason>", which also stops the run); an older file
// of that name is then as it was.  The tables keep their contents.
std::int32_t WriteBSPFile(const char* path);

// Converts every table between file order and host order (nothing on a little-endian host).
void ConvertBSPByteOrder(bool toDisk);

// Reports the tables' sizes through the print hook, one line each; `texturesNote` ends the
// textures line (the compiler says there what it left out).
void ReportBSPTableSizes(const char* texturesNote = "");
