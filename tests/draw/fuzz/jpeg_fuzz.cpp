// Fuzz entry over the JPEG reader: any bytes are opened as a JPEG file and their rows read.
#include <cstddef>
#include <cstdint>

#include "draw/jpeg_file.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPictureFile(NewJpegFile(), data, size);
    return 0;
}
