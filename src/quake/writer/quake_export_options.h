// The Quake part of the document's export settings: the texture file handed to the BSP compiler
// and the six switches of the Export Options page.  Held in memory only: the persistent copy of
// the switches is the world's QuakeWorldFlags.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kWadPathCapacity = 260;

struct QuakeExportOptions {
    char wadPath[kWadPathCapacity] = {};  // rewritten by the .MAP writer at every export
    std::int32_t createBsp = 0;
    std::int32_t compileLight = 0;
    std::int32_t compileVis = 0;
    std::int32_t launchGame = 0;
    std::int32_t showWarnings = 0;
    std::int32_t removeTemporaryFiles = 0;
};
