// Fuzz entry over the Alias triangle reader: any bytes are read as a triangle file; the reader
// must keep at most its 2048 triangles and answer one of its result codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "export/alias_triangles.h"

namespace {

void DropText(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    gCompilerPrintHook = DropText;
    std::vector<AliasTriangle> triangles;
    const std::int32_t result = ReadTriangleBytes(data, size, "fuzz", &triangles);
    if (triangles.size() > static_cast<std::size_t>(kMaxAliasTriangles)) std::abort();
    if (result != kAliasRead && result != kAliasWrongMagic && result != kAliasDamaged &&
        result != kAliasTooManyTriangles)
        std::abort();
    return 0;
}
