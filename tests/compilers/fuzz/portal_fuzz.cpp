// Fuzz entry over the vis compiler's portal file reader: any bytes are read as the portal file
// of a BSP file with 33 leafs, whose world has as many of them as the file's header names (32
// when it names none of 0 to 32); an accepted file with few portals is also flowed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/vis/vis_flow.h"
#include "compilers/vis/vis_portals.h"

namespace {

void DropText(const char*) {}

// The leaf count of the portal file's header when it is one the BSP file can have.
std::int32_t WorldLeafsFor(const std::uint8_t* data, std::size_t size) {
    std::istringstream header(
        std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    std::string magic;
    std::int32_t leafs = 32;
    if (!(header >> magic >> leafs) || leafs < 0 || leafs > 32) return 32;
    return leafs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    ResetBSPTables();
    gBsp.numLeafs = 33;
    gBsp.numModels = 1;
    gBsp.models[0].visleafs = WorldLeafsFor(data, size);
    if (LoadPortalsFromText(reinterpret_cast<const char*>(data), size) && gVis.numFilePortals <= 16)
        ComputeVisibility();
    FreeVisTables();
    return 0;
}
