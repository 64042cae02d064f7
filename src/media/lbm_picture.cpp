/*
 * Loads IFF pictures of the forms PBM and ILBM into an LbmPicture, and writes 8-bit PBM files.
 * Reading goes from the form check to a walk over the chunks, where BMHD must come before BODY
 * because its size and compression decide how the pixel rows are read. ReadBody then picks the
 * chunky or the planar path, and both take their rows through one reader that copies or unpacks.
 * Each step reports its own error and returns false or null, which the callers pass straight up.
 * Numbers in the file are big-endian.
 */
#include "media/lbm_picture.h"

#include <algorithm>
#include <cstring>

#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFormHeaderSize = 12;
constexpr std::size_t kBitmapHeaderSize = 20;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 128 or
    // more would be shifted into the sign bit.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

std::uint16_t BigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void PutBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

void PutBigEndian16(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value);
}

// Compares exactly four bytes, blanks included, so the caller must know that four bytes are there.
bool IsId(const std::uint8_t* bytes, const char* id) {
    return std::memcmp(bytes, id, 4) == 0;
}

// Reads fixed offsets up to byte 19, so the caller must have checked for 20 bytes. Positions and
// page sizes are signed; width and height are not and reach 65535.
LbmBitmapHeader DecodeBitmapHeader(const std::uint8_t* bytes) {
    LbmBitmapHeader header;
    header.width = BigEndian16(bytes);
    header.height = BigEndian16(bytes + 2);
    header.x = static_cast<std::int16_t>(BigEndian16(bytes + 4));
    header.y = static_cast<std::int16_t>(BigEndian16(bytes + 6));
    header.planeCount = bytes[8];
    header.masking = bytes[9];
    header.compression = bytes[10];
    header.pad = bytes[11];
    // Copied as it stands in the file, without the big-endian conversion the other 16-bit fields
    // get.
    std::memcpy(&header.transparentColour, bytes + 12, 2);
    header.xAspect = bytes[14];
    header.yAspect = bytes[15];
    header.pageWidth = static_cast<std::int16_t>(BigEndian16(bytes + 16));
    header.pageHeight = static_cast<std::int16_t>(BigEndian16(bytes + 18));
    return header;
}

// One chunk's data, known to lie inside the file.
struct Chunk {
    // Points into the file's buffer and owns nothing, so a Chunk is good only while that buffer
    // lives.
    const std::uint8_t* data;
    std::size_t size;
};

using MungeRoutine = void (*)(std::int32_t, std::uint8_t*);

// Null for a plane count without a routine, which ReadIlbmBody turns into an error before it
// divides by that count.
MungeRoutine MungeFor(std::int32_t planes) {
    switch (planes) {
        case 1:
            return MungeBitPlanes1;
        case 2:
            return MungeBitPlanes2;
        case 4:
            return MungeBitPlanes4;
        case 8:
            return MungeBitPlanes8;
        default:
            return nullptr;
    }
}

// Reads one stored or packed row of `width` bytes; null (after a report) when it runs past the
// chunk.
const std::uint8_t* ReadRow(const std::uint8_t* source, const std::uint8_t* end,
                            std::uint8_t compression, std::uint8_t* row, std::int32_t width) {
    // Any other value is taken as stored bytes; ReadBody has already turned away values above 1.
    if (compression == 1) {
        const std::uint8_t* next = UnpackLbmRow(source, end, row, width);
        if (next == nullptr) CompilerError("BODY ends inside a packed row!\n");
        return next;
    }
    // Compares the bytes left with the width, so no pointer beyond the end of the chunk is ever
    // formed.
    if (end - source < width) {
        CompilerError("BODY ends inside a row!\n");
        return nullptr;
    }
    std::memcpy(row, source, static_cast<std::size_t>(width));
    return source + width;
}

// The fewest BODY bytes a row of `rowBytes` can take: packed, one packet of up to 128 bytes
// costs two.
std::size_t LeastRowBytes(std::int32_t rowBytes, std::uint8_t compression) {
    const std::size_t bytes = static_cast<std::size_t>(rowBytes);
    // A row of 320 bytes needs at least three packets, for 128, 128 and 64 bytes, so at least 6
    // bytes packed against 320 stored.
    return compression == 1 ? (bytes + 127) / 128 * 2 : bytes;
}

bool ReadPbmBody(const LbmBitmapHeader& header, Chunk body, std::vector<std::uint8_t>* pixels) {
    const std::int32_t width = header.width;
    const std::size_t rowCount = header.height;
    // Tested before the pixels are allocated, so a tiny BODY with a huge claimed size is refused
    // without taking the memory. Dividing the size, instead of multiplying the rows, rules out
    // overflow; ReadBody has made sure that rowCount is not 0.
    if (body.size / rowCount < LeastRowBytes(width, header.compression)) {
        CompilerErrorF("BODY of %zu bytes cannot hold %d x %zu pixels!\n", body.size, width,
                       rowCount);
        return false;
    }
    // Stored rows: padded when the BODY holds the even lengths, else as the writer stores them.
    const bool padded = body.size >= static_cast<std::size_t>(AlignEven(width)) * rowCount;
    pixels->assign(static_cast<std::size_t>(width) * rowCount, 0);
    const std::uint8_t* source = body.data;
    const std::uint8_t* end = body.data + body.size;
    for (std::size_t row = 0; row < rowCount; ++row) {
        source = ReadRow(source, end, header.compression,
                         pixels->data() + row * static_cast<std::size_t>(width), width);
        if (source == nullptr) return false;
        // Steps over the pad byte of an odd stored row. Packed rows have none to skip, as the
        // unpacker returns the exact start of the next row.
        if (header.compression == 0 && padded && (width & 1) != 0) ++source;
    }
    return true;
}

bool ReadIlbmBody(const LbmBitmapHeader& header, Chunk body, std::vector<std::uint8_t>* pixels) {
    // A mask is stored as one more plane after the colour planes and has to be read with them: 7
    // planes with masking 1 make 8.
    const std::int32_t planes = header.planeCount + (header.masking == 1 ? 1 : 0);
    const MungeRoutine munge = MungeFor(planes);
    if (munge == nullptr) {
        CompilerErrorF("Can't munge %i bit planes!\n", planes);
        return false;
    }
    // Each plane row holds one bit per pixel and is filled up to whole 16-bit words: a width of
    // 320 takes 40 bytes and 321 takes 42.
    const std::int32_t planeRowBytes = ((header.width + 15) >> 4) * 2;
    const std::size_t rowCount = header.height;
    // Divides by rows and planes in turn, for the same early refusal as in ReadPbmBody. planes is
    // not 0 here, because MungeFor would have returned null for it.
    if (body.size / rowCount / static_cast<std::size_t>(planes) <
        LeastRowBytes(planeRowBytes, header.compression)) {
        CompilerErrorF("BODY of %zu bytes cannot hold %d x %zu pixels in %d planes!\n", body.size,
                       static_cast<int>(header.width), rowCount, planes);
        return false;
    }
    std::vector<std::vector<std::uint8_t>> planeRows(
        static_cast<std::size_t>(planes),
        std::vector<std::uint8_t>(static_cast<std::size_t>(planeRowBytes)));
    pixels->assign(static_cast<std::size_t>(header.width) * rowCount, 0);
    const std::uint8_t* source = body.data;
    const std::uint8_t* end = body.data + body.size;
    for (std::size_t row = 0; row < rowCount; ++row) {
        // The planes are interleaved by row: the BODY holds the first plane's bytes for a row,
        // then the next plane's, before the following row begins.
        for (std::vector<std::uint8_t>& planeRow : planeRows) {
            source = ReadRow(source, end, header.compression, planeRow.data(), planeRowBytes);
            if (source == nullptr) return false;
        }
        // The conversions are not written yet: they report so, and the load ends.
        munge(header.width, pixels->data() + row * header.width);
        return false;
    }
    return true;
}

bool ReadBody(bool planar, const LbmBitmapHeader& header, Chunk body,
              std::vector<std::uint8_t>* pixels) {
    // Both body readers divide by the row count, so an empty picture has to stop here.
    if (header.width == 0 || header.height == 0) {
        CompilerErrorF("Empty picture of %d x %d!\n", static_cast<int>(header.width),
                       static_cast<int>(header.height));
        return false;
    }
    if (header.compression > 1) {
        CompilerErrorF("Unknown compression %i!\n", static_cast<int>(header.compression));
        return false;
    }
    return planar ? ReadIlbmBody(header, body, pixels) : ReadPbmBody(header, body, pixels);
}

// Expects at least 12 bytes, which ReadLbmPictureFromMemory has checked. Chunks with other ids are
// passed over by their length, and later chunks replace earlier ones of the same kind.
bool WalkChunks(const std::uint8_t* data, std::size_t size, bool planar, LbmPicture* picture) {
    // The FORM's own length may end the walk before the file does, never after.
    const std::size_t formEnd = kChunkHeaderSize + std::size_t{BigEndian32(data + 4)};
    const std::size_t end = std::min(size, formEnd);
    // The header a BODY was read with stays the picture's, whatever BMHD follows it.
    LbmBitmapHeader header;
    bool haveHeader = false;
    bool haveBody = false;
    std::size_t offset = kFormHeaderSize;
    while (offset < end) {
        if (end - offset < kChunkHeaderSize) {
            CompilerErrorF("Chunk header cut short at offset %zu!\n", offset);
            return false;
        }
        const std::uint8_t* id = data + offset;
        const std::size_t length = BigEndian32(data + offset + 4);
        const std::size_t start = offset + kChunkHeaderSize;
        // start cannot be beyond end after the check above, so the subtraction does not wrap, and
        // a huge length is caught without being added to anything.
        if (length > end - start) {
            CompilerErrorF("Chunk %c%c%c%c runs past the end of the file!\n", id[0], id[1], id[2],
                           id[3]);
            return false;
        }
        const Chunk chunk{data + start, length};
        if (IsId(id, "BMHD")) {
            // A longer BMHD is accepted and its extra bytes ignored.
            if (length < kBitmapHeaderSize) {
                CompilerErrorF("BMHD of %zu bytes is too short!\n", length);
                return false;
            }
            header = DecodeBitmapHeader(chunk.data);
            haveHeader = true;
        } else if (IsId(id, "CMAP")) {
            // The palette gets its full size whatever the length: a short CMAP leaves the
            // remaining entries 0, and a long one is cut off. Without a CMAP it stays empty.
            picture->palette.assign(kLbmPaletteSize, 0);
            std::copy_n(chunk.data, std::min<std::size_t>(length, kLbmPaletteSize),
                        picture->palette.begin());
        } else if (IsId(id, "BODY")) {
            if (!haveHeader) {
                CompilerError("BODY before BMHD!\n");
                return false;
            }
            // Uses the latest BMHD seen so far, so a BMHD further on has no effect on these
            // pixels.
            if (!ReadBody(planar, header, chunk, &picture->pixels)) return false;
            picture->header = header;
            haveBody = true;
        }
        // A pad byte after an odd length may be missing at the very end.
        offset = start + length + (length & 1);
    }
    // A file without a BODY still counts as read: the picture then has no pixels, and its header
    // is the last BMHD, or the default one if there was none.
    if (!haveBody) picture->header = header;
    return true;
}

void ReportMissingMunge(const char* text, std::int32_t width, std::uint8_t* destinationRow) {
    destinationRow[0] = static_cast<std::uint8_t>(width);
    CompilerError(text);
}

}  // namespace

bool ReadLbmPictureFromMemory(const std::uint8_t* data, std::size_t size, LbmPicture* picture) {
    *picture = LbmPicture{};
    // The size is tested first, so the four id bytes are not read from a shorter buffer.
    if (size < 4 || !IsId(data, "FORM")) {
        CompilerError("No FORM ID at start of file!\n");
        return false;
    }
    if (size < kFormHeaderSize) {
        CompilerError("No form type after the FORM ID!\n");
        return false;
    }
    // The form type follows the id and the length, so the chunks begin at offset 12.
    const std::uint8_t* type = data + 8;
    const bool planar = IsId(type, "ILBM");
    if (!planar && !IsId(type, "PBM ")) {
        CompilerErrorF("Unrecognized form type: %c%c%c%c\n", type[0], type[1], type[2], type[3]);
        return false;
    }
    if (!WalkChunks(data, size, planar, picture)) {
        // Pixels or colours read before the failing chunk are dropped, so a failed load does not
        // leave half a picture.
        picture->pixels.clear();
        picture->palette.clear();
        return false;
    }
    return true;
}

bool ReadLbmPicture(const char* path, LbmPicture* picture) {
    *picture = LbmPicture{};
    std::vector<char> file;
    const std::int32_t length = ReadWholeFile(path, &file);
    // A negative length means that the file could not be read; the picture has already been
    // emptied by then.
    if (length < 0) return false;
    return ReadLbmPictureFromMemory(reinterpret_cast<const std::uint8_t*>(file.data()),
                                    static_cast<std::size_t>(length), picture);
}

// Expects width * height pixel bytes without row padding and kLbmPaletteSize palette bytes. The
// whole file is built in memory and written in one go.
bool WriteLbmPicture(const char* path, const std::uint8_t* pixels, std::int32_t width,
                     std::int32_t height, const std::uint8_t* palette) {
    // BMHD stores both sizes in 16 bits, so anything above 65535 would be cut.
    if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) {
        CompilerErrorF("Can't write an LBM picture of %d x %d!\n", width, height);
        return false;
    }
    const std::size_t bodySize = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Leaves room for the headers and the palette below the largest signed 32-bit number, since
    // WriteWholeFile is given the file size as one.
    if (bodySize > 0x7FFF0000u) {
        CompilerErrorF("Can't write an LBM picture of %d x %d!\n", width, height);
        return false;
    }
    std::vector<std::uint8_t> file(kFormHeaderSize);
    // The four zero bytes in the middle hold the place of the FORM length, which is known only at
    // the end.
    std::memcpy(file.data(), "FORM\0\0\0\0PBM ", kFormHeaderSize);
    auto beginChunk = [&file](const char* id, std::size_t length) {
        const std::size_t at = file.size();
        // Growing the vector may move it, so the new header is addressed by its offset. The length
        // given is that of the data alone, without any pad byte.
        file.resize(at + kChunkHeaderSize);
        std::memcpy(file.data() + at, id, 4);
        PutBigEndian32(file.data() + at + 4, static_cast<std::uint32_t>(length));
    };
    beginChunk("BMHD", kBitmapHeaderSize);
    // Fields not set below stay 0, among them compression and masking, so the BODY is plain stored
    // rows.
    std::uint8_t header[kBitmapHeaderSize] = {};
    PutBigEndian16(header, static_cast<std::uint32_t>(width));
    PutBigEndian16(header + 2, static_cast<std::uint32_t>(height));
    header[8] = 8;   // planes
    header[14] = 5;  // x aspect
    header[15] = 6;  // y aspect
    PutBigEndian16(header + 16, static_cast<std::uint32_t>(width));
    PutBigEndian16(header + 18, static_cast<std::uint32_t>(height));
    file.insert(file.end(), header, header + kBitmapHeaderSize);
    beginChunk("CMAP", kLbmPaletteSize);
    file.insert(file.end(), palette, palette + kLbmPaletteSize);
    beginChunk("BODY", bodySize);
    // Rows go out unpadded even when the width is odd. The reader recognises this by size: 4 rows
    // of width 5 make 20 bytes, fewer than the 24 of padded rows.
    file.insert(file.end(), pixels, pixels + bodySize);
    if ((bodySize & 1) != 0) file.push_back(0);
    // The FORM length leaves out its own id and length field but includes the pad byte after an
    // odd BODY.
    PutBigEndian32(file.data() + 4, static_cast<std::uint32_t>(file.size() - kChunkHeaderSize));
    if ((file.size() & 1) != 0) file.push_back(0);
    return WriteWholeFile(path, file.data(), static_cast<std::int32_t>(file.size()));
}

// Unpacks one row and returns the start of the next, or null when the input ends first. With width
// 6, the bytes 2 10 20 30 254 7 give three copied bytes and then 257 - 254 = 3 times 7, so 10 20
// 30 7 7 7.
const std::uint8_t* UnpackLbmRow(const std::uint8_t* source, const std::uint8_t* sourceEnd,
                                 std::uint8_t* destination, std::int32_t width) {
    std::int32_t produced = 0;
    bool reported = false;
    auto exceeded = [&reported]() {
        if (!reported) CompilerError("Decompression exceeded width!\n");
        reported = true;
    };
    while (produced < width) {
        if (source >= sourceEnd) return nullptr;
        const std::int32_t control = *source++;
        // 128 stands for no data at all. The source has moved on by one, so a row of nothing but
        // these still ends at sourceEnd.
        if (control == 128) continue;
        if (control > 128) {
            if (source >= sourceEnd) return nullptr;
            const std::uint8_t value = *source++;
            // Control bytes 129 to 255 give 128 down to 2 repeats.
            std::int32_t count = 257 - control;
            if (count > width - produced) {
                exceeded();
                // Cut to the space left in the row, so the destination needs just width bytes; an
                // overlong packet is reported, but the row still counts as read.
                count = width - produced;
            }
            std::memset(destination + produced, value, static_cast<std::size_t>(count));
            produced += count;
        } else {
            const std::int32_t count = control + 1;
            // The full count must be present in the source, even when part of it will not fit in
            // the row.
            if (sourceEnd - source < count) return nullptr;
            const std::int32_t kept = std::min(count, width - produced);
            if (kept < count) exceeded();
            std::memcpy(destination + produced, source, static_cast<std::size_t>(kept));
            // Moves past the whole packet, dropped bytes included; otherwise the next row would
            // start in the middle of its data.
            source += count;
            produced += kept;
        }
    }
    return source;
}

void MungeBitPlanes8(std::int32_t width, std::uint8_t* destinationRow) {
    ReportMissingMunge("MungeBitPlanes8 not rewritten!", width, destinationRow);
}

void MungeBitPlanes4(std::int32_t width, std::uint8_t* destinationRow) {
    ReportMissingMunge("MungeBitPlanes4 not rewritten!", width, destinationRow);
}

void MungeBitPlanes2(std::int32_t width, std::uint8_t* destinationRow) {
    ReportMissingMunge("MungeBitPlanes2 not rewritten!", width, destinationRow);
}

void MungeBitPlanes1(std::int32_t width, std::uint8_t* destinationRow) {
    ReportMissingMunge("MungeBitPlanes1 not rewritten!", width, destinationRow);
}
