// Fuzz entry over the PNG reader: any bytes are opened as a PNG file and their rows read.
#include <cstddef>
#include <cstdint>

#include "draw/png_file.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Interlaced files are decoded whole: keep the declared size within the fuzzer's memory.
    if (size >= 24) {
        auto be32 = [&](std::size_t at) {
            return static_cast<std::int64_t>(data[at]) << 24 | data[at + 1] << 16 |
                   data[at + 2] << 8 | data[at + 3];
        };
        const std::int64_t width = be32(16), height = be32(20);
        if (width > kFuzzMaxPixels || height > kFuzzMaxPixels || width * height > kFuzzMaxPixels)
            return 0;
    }
    FuzzPictureFile(NewPngFile(), data, size);
    return 0;
}
