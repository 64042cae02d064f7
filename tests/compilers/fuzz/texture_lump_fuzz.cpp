// Fuzz entry over the BSP compiler's copy of textures from a WAD2 file: any bytes are the WAD2
// file, read from disk as a compile reads it for a map that names seven textures (the fixture
// WAD's walls, an animated one whose other frames are looked for, a liquid, the sky and one the
// WAD lacks).  Every texture the lump holds must be a whole mip texture within the lump.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/wad2_file.h"
#include "compilers/qbsp/map_parser.h"
#include "compilers/qbsp/texture_lump.h"
#include "fixtures/compiler_fixtures.h"
#include "fuzz_folder.h"

namespace {

void DropText(const char*) {}

const std::string& WadPath() {
    static const std::string path = (FuzzFolder::Path() / "fuzz.wad").string();
    return path;
}

const std::string& MapText() {
    static const std::string text = [] {
        std::string brushes;
        int x = 0;
        for (const char* name :
             {"wall", "floor", "metal", "+0flow", "*water0", "sky1", "nosuchtex"}) {
            brushes += BoxBrush(x, 0, 0, x + 16, 16, 16, name);
            x += 32;
        }
        return Worldspawn(brushes);
    }();
    return text;
}

std::int32_t LumpLong(std::int32_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, gBsp.texData + offset, 4);
    return value;
}

// Every texture the lump names lies within it and is whole.
bool LumpIsWhole() {
    if (gBsp.texDataSize == 0) return true;
    const std::int32_t count = LumpLong(0);
    if (count < 0 || 4 + 4 * static_cast<std::int64_t>(count) > gBsp.texDataSize) return false;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t offset = LumpLong(4 + 4 * k);
        if (offset == -1) continue;
        if (offset < 4 + 4 * count || offset >= gBsp.texDataSize ||
            !IsWholeMipTexture(gBsp.texData + offset, gBsp.texDataSize - offset))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    WriteFuzzInput(WadPath(), data, size);
    gCompilerPrintHook = DropText;
    ClearCompilerStop();
    ResetMapTables();
    ResetBSPTables();
    if (!ParseMapText(MapText().data(), MapText().size())) std::abort();
    WriteTextureLump(WadPath().c_str());
    if (!CompilerStopped() && !LumpIsWhole()) std::abort();
    TexturesLeftOutNote();
    ResetTextureLump();
    ResetMapTables();
    return 0;
}
