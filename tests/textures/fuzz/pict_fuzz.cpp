// Fuzz entry over the PICT header reader: any bytes are read as the start of a PICT file; a
// frame it accepts must be a non-empty rectangle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "textures/pict_texture_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IntRect frame;
    if (ReadPictFrame(data, size, &frame) == 0 &&
        (frame.right <= frame.left || frame.bottom <= frame.top)) {
        std::abort();
    }
    return 0;
}
