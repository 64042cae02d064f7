// The structural check of a version 29 BSP file: what an engine relies on when it loads one.
// Every lump lies within the file and holds whole records, the counts stay within the game's
// limits, every index points into its table, the trees have no loops, every face goes round a
// closed loop of edges, the texture references and mip textures are whole, and the entity text
// parses and names only models that exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's limits on the counts of a BSP file.
struct BspCountLimits {
    std::int32_t planes = 32767;
    std::int32_t nodes = 32767;
    std::int32_t clipNodes = 32767;
    std::int32_t leafs = 8192;
    std::int32_t faces = 65535;
    std::int32_t vertexes = 65535;
    std::int32_t markSurfaces = 65535;
    std::int32_t models = 256;
    std::int32_t texInfo = 4096;
};

// Loads the file into the BSP tables (replacing them) and checks it.  Returns one text per
// problem found; none for a sound file.
std::vector<std::string> CheckBspFile(const char* path, const BspCountLimits& limits = {});

// Checks the BSP tables as they are.
std::vector<std::string> CheckBspTables(const BspCountLimits& limits = {});
// The same without the entity text: the counts, and every index between the tables, which is
// what the light and vis compilers rely on before they read the entity text in their own way.
std::vector<std::string> CheckBspIndices(const BspCountLimits& limits = {});
// The tables' own capacities as limits (what a compiler can hold, not what the game loads).
BspCountLimits BspTableCapacities();

// Loads a BSP file for a compiler that works on it (LoadBSPFile) and checks its indices against
// the tables' capacities.  A damaged file is refused with one report, "LoadBSPFile: <path> is
// damaged: <first problem>", which stops the run.  True when the file can be worked on.
bool LoadCheckedBspFile(const char* path);
