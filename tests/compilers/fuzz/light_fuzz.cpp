// Fuzz entry over the light compiler's work on a BSP file image: an image that loads and passes
// the index check is lit in memory (entities, trace tree, light maps, entity text).
#include <cstddef>
#include <cstdint>

#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/light/light_entities.h"
#include "compilers/light/light_face.h"
#include "compilers/light/light_trace.h"

namespace {

void DropText(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (4u << 20)) return 0;
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    ResetLightEntities();
    if (LoadBSPFromMemory(data, static_cast<std::int32_t>(size), "fuzz.bsp") == 0 &&
        CheckBspIndices(BspTableCapacities()).empty()) {
        LoadEntities();
        if (!CompilerStopped() && MakeTraceTree()) {
            LightAllFaces();
            if (!CompilerStopped()) StoreLightEntities();
        }
    }
    FreeTraceTree();
    ResetLightEntities();
    return 0;
}
