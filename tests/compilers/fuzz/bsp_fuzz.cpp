// Fuzz entry over the BSP file reader: any bytes are loaded as a BSP file image; an accepted
// image is reported and converted to file order and back.
#include <cstddef>
#include <cstdint>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"

namespace {

void DropText(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (64u << 20)) return 0;
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    if (LoadBSPFromMemory(data, static_cast<std::int32_t>(size), "fuzz.bsp") == 0) {
        ReportBSPTableSizes();
        ConvertBSPByteOrder(true);
        ConvertBSPByteOrder(false);
    }
    return 0;
}
