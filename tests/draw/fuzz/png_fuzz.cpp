// Fuzz entry over the PNG reader: any bytes are opened as a PNG file and their rows read.
#include <cstddef>
#include <cstdint>

#include "draw/png_file.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPictureFile(NewPngFile(), data, size);
    return 0;
}
