// Reading picture files row by row for the tests and the fuzz targets.
#pragma once

#include <string>
#include <vector>

#include "draw/raster_file.h"
#include "math/int_types.h"
#include "picture_fixtures.h"

struct DecodedPicture {
    std::int32_t result = -1;
    std::int32_t bits = 0;
    std::vector<RgbColor> colours;
    std::vector<ByteVector> rows;
};

// Opens `file` on the bytes and reads every row one at a time; the file is closed or aborted.
inline DecodedPicture DecodePicture(K_RasterFile* file, const ByteVector& bytes) {
    DecodedPicture decoded;
    K_Stream* stream = StreamOf(bytes);
    if (file->OpenRead(stream) != 0) {
        file->Abort();
        stream->Destroy();
        return decoded;
    }
    decoded.bits = file->BitsPerPixel();
    if (K_Array* table = file->ColorTable()) {
        decoded.colours.resize(static_cast<std::size_t>(table->Count()));
        for (std::int32_t i = 0; i < table->Count(); ++i)
            table->Get(i, &decoded.colours[static_cast<std::size_t>(i)]);
    }
    decoded.result = 0;
    for (std::int32_t y = 0; y < file->Height(); ++y) {
        ByteVector row(static_cast<std::size_t>(file->RowBytes()));
        if (file->ReadRows(row.data(), 1, y, file->RowBytes()) != 1) {
            decoded.result = -1;
            break;
        }
        decoded.rows.push_back(row);
    }
    if (file->Close() != 0) decoded.result = -1;
    stream->Destroy();
    return decoded;
}
