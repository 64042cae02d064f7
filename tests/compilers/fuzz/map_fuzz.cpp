// Fuzz entry over the BSP compiler's reading of .MAP text and the stages after it: every
// input is parsed, and a small one goes on through brush loading and CSG in all three hulls.
#include <cstddef>
#include <cstdint>

#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/compile_records.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/plane_table.h"

namespace {

constexpr std::size_t kLargestParsed = 1 << 20;
// CSG grows with the square of the brush count: keep every run quick.
constexpr std::size_t kLargestCarved = 8 << 10;

void DropText(const char*) {}

void CarveEveryEntity() {
    for (std::int32_t hull = 0; hull < 3 && !CompilerStopped(); ++hull) {
        for (std::int32_t entity = 0; entity < gNumMapEntities && !CompilerStopped(); ++entity) {
            BrushSet* set = Brush_LoadEntity(entity, hull);
            FreeSurfaceList(CSGFaces(set));
            FreeBrushSet(set);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestParsed) return 0;
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    ResetBrushPlanes();
    if (ParseMapText(reinterpret_cast<const char*>(data), size) && size <= kLargestCarved)
        CarveEveryEntity();
    EntitiesToText();
    // What one input leaves for the next compile (the brushes' kept faces, the record pools'
    // blocks) is released after every input: a block still held at the end of one is a leak
    // that the fuzzer sees, and memory that only grows turns its leak detection off.
    ReleaseUnexpandedBrushes();
    ResetMapTables();
    ReleaseRecordPools();
    return 0;
}
