// Fuzz entry over the vis compiler's portal file reader: any bytes are read as the portal file
// of a BSP file with 33 leafs; an accepted file with few portals is also flowed.
#include <cstddef>
#include <cstdint>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/vis/vis_flow.h"
#include "compilers/vis/vis_portals.h"

namespace {

void DropText(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    ResetBSPTables();
    gBsp.numLeafs = 33;
    if (LoadPortalsFromText(reinterpret_cast<const char*>(data), size) && gVis.numFilePortals <= 16)
        ComputeVisibility();
    FreeVisTables();
    return 0;
}
