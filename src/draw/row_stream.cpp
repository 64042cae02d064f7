// The band buffer shared by the depth converters, the picture files and the texture import.
#include "draw/row_stream.h"

#include <limits>

K_Array* AllocBandBuffer(std::int32_t* rows, std::int32_t rowBytes) {
    if (rowBytes <= 0) return nullptr;
    std::int32_t count = *rows;
    while (count >= 1) {
        const std::int64_t bytes = static_cast<std::int64_t>(count) * rowBytes;
        if (bytes <= std::numeric_limits<std::int32_t>::max()) {
            K_Array* band = NewArray(0, 1, 1);
            if (!band) return nullptr;
            if (band->SetCount(static_cast<std::int32_t>(bytes)) == kArrayOk) {
                *rows = count;
                return band;
            }
            band->Destroy();
        }
        count /= 2;
    }
    return nullptr;
}
