// K_RowStream: a source and sink of pixel rows.  Depth converters and picture files both derive
// from it, so rows are pumped from one into the other a band at a time.  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"

class K_RowStream {
public:
    virtual ~K_RowStream() = default;
    // Delivers `count` rows into `buffer`, row i at i x rowBytes.  The count when every row came,
    // 0 or -1 on failure.  `firstRow` is informative: rows come in sequence.
    virtual std::int32_t ReadRows(std::uint8_t* buffer, std::int32_t count, std::int32_t firstRow,
                                  std::int32_t rowBytes) = 0;
    // Takes `count` rows from `buffer`.  The count, or 0 on failure.
    virtual std::int32_t WriteRows(const std::uint8_t* buffer, std::int32_t count,
                                   std::int32_t firstRow, std::int32_t rowBytes) = 0;
};

// A byte array for a band of `*rows` rows of `rowBytes` bytes each: the row count halves while
// the allocation fails (or would pass 32 bits).  Null when not even one row fits; otherwise the
// array (unlocked) with the final row count in `*rows`.
K_Array* AllocBandBuffer(std::int32_t* rows, std::int32_t rowBytes);

// Bytes of one row of `width` pixels at `depth` bits, packed to whole bytes, and the same rounded
// up to 4 bytes as device-independent bitmaps store them.
inline std::int32_t PackedRowBytes(std::int32_t width, std::int32_t depth) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(width) * depth + 7) / 8);
}
inline std::int32_t DibRowBytes(std::int32_t width, std::int32_t depth) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(width) * depth + 31) / 32 * 4);
}
