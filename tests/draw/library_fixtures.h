// PNG and JPEG files made through the libraries for the reader tests and the fuzz seeds.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "picture_fixtures.h"

// Builds PNG and JPEG files in memory with the libraries' own encoders, and takes chunks out of a
// finished PNG. PngFileBytes turns a PngLayout into a file, with libpng handing its output to
// AppendPngBytes piece by piece; JpegFileBytes uses libjpeg's memory destination instead. Rows are
// passed on unchecked, so there must be one for each line of the height, long enough for the
// width.
struct PngLayout {
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Left empty, no PLTE chunk is written.
    std::vector<png_color> palette;
    // Rows in the file's own format, top row first.
    std::vector<ByteVector> rows;
};

inline void AppendPngBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<ByteVector*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

inline ByteVector PngFileBytes(const PngLayout& layout) {
    ByteVector out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, and the caller then gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    // Writes the header and palette, so both have to be set before this call.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const ByteVector& row : layout.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    // Reads as many row pointers as the height says and runs the passes of an interlaced image
    // itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The file without its chunks of that type.
inline ByteVector WithoutPngChunk(const ByteVector& file, const char* type) {
    // The 8-byte signature is copied as it stands, so the file must hold at least that much.
    ByteVector out(file.begin(), file.begin() + 8);
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so fewer than 12 bytes left
    // cannot be one.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = static_cast<std::size_t>(file[at]) << 24 |
                                   static_cast<std::size_t>(file[at + 1]) << 16 |
                                   static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
        // IHDR at offset 8 holds 13 bytes of data, which puts the next chunk at 8 + 12 + 13 = 33.
        const std::size_t next = at + 12 + length;
        // A kept chunk is copied with its CRC, which covers that chunk alone and so stays valid. A
        // length running past the end is cut to the file.
        if (std::memcmp(&file[at + 4], type, 4) != 0)
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(std::min(next, file.size())));
        at = next;
    }
    return out;
}

// A JPEG of the rows (components bytes a pixel, top row first) in that colour space; progressive
// in the library's usual scans (six for gray, ten for colour) when asked.
inline ByteVector JpegFileBytes(std::uint32_t width, std::uint32_t height, int components,
                                J_COLOR_SPACE space, const std::vector<ByteVector>& rows,
                                bool progressive = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Must be in place before the compressor is created. The standard handler ends the process on
    // an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    // Works from the input colour space set above and resets quality and scans, so those calls
    // come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    for (const ByteVector& row : rows) {
        JSAMPROW line = const_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Buffer and size get their final values here; fewer rows than the height would be an error.
    jpeg_finish_compress(&info);
    ByteVector out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // libjpeg allocated the buffer and leaves freeing it to the caller.
    std::free(buffer);
    return out;
}

// Rows of one value repeated.
inline std::vector<ByteVector> SolidRows(std::uint32_t height, const ByteVector& row) {
    return std::vector<ByteVector>(height, row);
}
