// The BSP compiler's reading of .MAP text: entities with their key/value pairs, map brushes with
// one face record per plane line, texture names and texture mappings (which go straight into
// the BSP texinfo table), and the entity-text routines of the later stages.
//
// The tables are fixed: kMaxMapEntities entities, kMaxMapBrushes map brushes, kMaxBrushFaces face
// lines per brush, kMaxMapTexInfo texture names of at most kMaxTextureName characters and as many
// mappings, tokens of kMaxMapToken characters.  Reaching a limit, an over-long token or text
// that ends inside a quoted token or an entity ends the parse with its message and stops the
// run (CompilerStop); smaller faults are reported and the parse goes on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compilers/common/bsp_file.h"
#include "compilers/qbsp/compile_records.h"

constexpr std::int32_t kMaxMapEntities = 1024;
constexpr std::int32_t kMaxMapBrushes = 4096;
// The most face lines a map brush keeps: twice the faces the .MAP import takes, so that every
// round prism or dome the program writes (its sides, with a cap each end) compiles.
constexpr std::int32_t kMaxBrushFaces = 256;
constexpr std::int32_t kMaxTextureName = 15;
// Long enough for the longest value a pair keeps (a wad list with its full paths); keys are
// held to kMaxKeyLength by the pair reader.
constexpr std::int32_t kMaxMapToken = 1023;
constexpr std::int32_t kMaxKeyLength = 30;
constexpr std::int32_t kMaxValueLength = 1022;

// One key/value pair of an entity; the pair owns both texts.
struct EntityPair {
    EntityPair* next;
    char* key;
    char* value;
};

// A plane in double precision: a brush's faces are cut from these, so that sides meeting at a
// shallow angle still meet at their corners.
struct ExactPlane {
    double normal[3];
    double dist;
};
// The plane's values as they are.
ExactPlane ExactPlaneOf(const BrushPlane& plane);

// One face line of a map brush.
struct MapFace {
    MapFace* next;
    BrushPlane plane;  // the type is not set here
    ExactPlane exact;  // the same plane from the line's points, in double precision
    std::int32_t texinfo;
};

struct MapBrush {
    MapBrush* next;
    MapFace* faces;     // the reverse of the face lines' order
    std::int32_t line;  // the line of its opening brace
    // 1 + the entry of its faces before any hull grew it, kept for the other hulls (0: none).
    mutable std::int32_t unexpanded;
    // Refused when read (fewer than four planes, or planes that leave it open): no hull takes it.
    bool leftOut;
};

struct MapEntity {
    Vec3 origin;         // from the "origin" key; 0 0 0 when absent
    MapBrush* brushes;   // the reverse of the text's order
    EntityPair* epairs;  // the reverse of the text's order
    std::int32_t line;   // the line of its opening brace
    // Drawn only: its clip hulls hold nothing, so that the player passes through its brushes.
    bool passable;
};

extern MapEntity gMapEntities[kMaxMapEntities];
extern std::int32_t gNumMapEntities;
// Today's editors write classes the game has none of, to shape the world at compile time; the
// parse settles each such entity after the first as soon as it is read:
// - "func_group", "func_detail" and "func_detail_wall" join the world (entity 0): their brushes
//   go to the front of its list (which keeps the reverse of the text's order) and act as world
//   brushes in every respect (contents, sealing, visibility); the entity itself leaves the
//   table, so that it makes no model, no text of the entity lump and takes no place under
//   kMaxMapEntities.  Keys the game would read (any but "classname" and those beginning with
//   "_", which it never reads) go with it, with one warning naming the entity's line;
// - "func_detail_illusionary" becomes the game's "func_illusionary", a brush model the game
//   draws and the player passes through, and is marked passable.  It is drawn where its brushes
//   stand: an "origin" key (by which the game would move the model) goes, with one warning; one
//   without a brush would be a func_illusionary without a model, and leaves the table with one
//   warning.
// The counts of the entities that joined the world and of those that became func_illusionary:
extern std::int32_t gNumJoinedEntities;
extern std::int32_t gNumIllusionaryEntities;
extern MapBrush gMapBrushes[kMaxMapBrushes];
extern std::int32_t gNumMapBrushes;
// Texture names in order of first use; the index is the texture number of the mappings.
extern char gMipTexNames[kMaxMapTexInfo][kMaxTextureName + 1];
extern std::int32_t gNumMipTex;

// Frees and empties the entities, map brushes, texture names and mappings (gBsp.texInfo).
void ResetMapTables();

// Reads and parses a .MAP file, then prints "--- LoadMapFile ---", the path and the counts.
// A file that cannot be read is reported and stops the run.
void LoadMapFile(const char* path);
// Empties the map tables and parses `length` bytes of .MAP text (the text ends at its first
// zero byte, if any).  Returns true when the text was parsed to its end, false when the parse
// ended early (the run is then stopped).  A brush of fewer than four planes, or whose planes
// leave it open, is reported by its line and left out.  A face line in the bracketed form of
// today's editors stops the parse at its line, with a text that names the form and the import
// that converts the map.  Holds a RepeatedReportLimit.
bool ParseMapText(const char* text, std::size_t length);

// The texture number of `name` (case-sensitive), appending it when new.  -1, with the run
// stopped, for a name longer than kMaxTextureName ("Texture name too long: %s") or a full
// table ("nummiptex == MAX_MAP_TEXINFO").
std::int32_t FindTextureIndex(const char* name);
// Sets the special flag of `mapping` for texture names beginning with "*" or "sky" (any letter
// case), then gives the number of an identical mapping, appending it when new; -1, with the run
// stopped, when the table is full ("numtexinfo == MAX_MAP_TEXINFO").
std::int32_t FindTextureMapping(BspTexInfo* mapping);

// The axial direction whose texture axes a face line through `points` takes (the row of the
// floor, ceiling, +x, -x, +y, -y table, 0 to 5), found from the points as read in single
// precision, as the parser finds it; -1 when they give no plane.
std::int32_t FaceLineTextureAxisRow(const double (*points)[3]);

// The value of the first pair with the key (case-sensitive), or "".
const char* GetKeyValue(const MapEntity* entity, const char* key);
// Replaces the first pair's value, or adds a new pair at the front of the list.
void PutKeyValue(MapEntity* entity, const char* key, const char* value);
// Up to three numbers of the value; missing numbers are 0.
void GetKeyVector(const MapEntity* entity, const char* key, float* vector);
// The value read as a decimal number (0 when it is none).
double GetKeyNumber(const MapEntity* entity, const char* key);
// Prints each pair as "%20s : %s\n", in list order.
void PrintEntityPairs(const MapEntity* entity);

// Writes every entity that has pairs into the entities lump.  Text longer than the lump
// reports "Entity text too long", leaves the lump empty and stops the run.
void EntitiesToText();
