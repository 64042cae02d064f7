// Reading a picture file row by row for the PNG and JPEG fuzz entries.
#pragma once

#include <cstdint>
#include <vector>

#include "../picture_fixtures.h"
#include "draw/raster_file.h"
#include "ui/alert_headless.h"

// Rows beyond these are not read, and the reader refuses a larger picture from its header
// itself (its bound set to the pixels): the limits only keep one input's time and memory short.
inline constexpr std::int32_t kFuzzMaxRows = 512;
inline constexpr std::int64_t kFuzzMaxPixels = 4 << 20;

inline void FuzzPictureFile(K_RasterFile* file, const std::uint8_t* data, std::size_t size) {
    SetHeadlessAlertEcho(false);
    K_Stream* stream = StreamOf(ByteVector(data, data + size));
    file->SetLargestPicture(kFuzzMaxPixels);
    if (file->OpenRead(stream) != 0) {
        file->Abort();
    } else {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(file->RowBytes()));
        for (std::int32_t y = 0; y < file->Height() && y < kFuzzMaxRows; ++y)
            if (file->ReadRows(row.data(), 1, y, file->RowBytes()) != 1) break;
        file->Close();
    }
    stream->Destroy();
    ResetHeadlessAlerts();
}
