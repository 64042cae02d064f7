// Fuzz entry over the LBM reader: any bytes are read as an LBM file; a picture handed out must
// have the size its header states and a palette of 768 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "compilers/common/compiler_report.h"
#include "media/lbm_picture.h"

namespace {

void DropText(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    gCompilerPrintHook = DropText;
    LbmPicture picture;
    if (ReadLbmPictureFromMemory(data, size, &picture)) {
        const std::size_t pixels =
            std::size_t{picture.header.width} * std::size_t{picture.header.height};
        if (!picture.pixels.empty() && picture.pixels.size() != pixels) std::abort();
        if (!picture.palette.empty() && picture.palette.size() != kLbmPaletteSize) std::abort();
    }
    return 0;
}
