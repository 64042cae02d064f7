// Fuzz entry over the BSP compiler's reading back of its clip-hull files (".h1", ".h2"): any
// bytes are the file, read from disk as a compile reads it into tables of two models, as hull 1
// and, when that was read, again as hull 2 after it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/bsp_emit.h"
#include "compilers/qbsp/qbsp_main.h"
#include "fuzz_folder.h"

namespace {

void DropText(const char*) {}

const std::string& HullPath() {
    static const std::string path = (FuzzFolder::Path() / "fuzz.h1").string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    WriteFuzzInput(HullPath(), data, size);
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    ResetBSPTables();
    ResetOutputPlanes();
    gBsp.numModels = 2;
    if (ReadClipHullFile(HullPath().c_str(), 1) && !CompilerStopped())
        ReadClipHullFile(HullPath().c_str(), 2);
    ResetOutputPlanes();
    return 0;
}
