// The BMP reader's device steps without a display: there is no DIB section to write.
#include "core/result.h"
#include "draw/bmp_reader.h"

std::int32_t K_BmpReader::BeginPixels() {
    return kResultFailed;
}

void K_BmpReader::EndPixels() {}

std::int32_t K_BmpReader::PutRows(std::int32_t, std::int32_t, const std::uint8_t*,
                                  const BmpHeaderBlock*) {
    return kResultFailed;
}
