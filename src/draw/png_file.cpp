// K_PngFile over libpng 1.6.  Every operation that calls the library sets its own return point
// (png_jmpbuf) in a frame without C++ objects; a library error shows its message, answers -1 and
// leaves the file to be closed or aborted.
#include "draw/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/alert.h"
#include "core/memory.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"

namespace {

// Reads and writes PNG pictures as rows of 8-bit palette indexes or 24-bit pixels with blue first.
// OpenRead checks the signature and chunks, then SetUpReading chooses the library's
// transformations; plain images are decoded a row at a time by ReadRawRow, interlaced ones whole
// by FillBuffer. OpenWrite writes the header chunks, WriteRawRow takes the rows in order and Close
// adds the end of the image. A library error sets failed_, after which further rows are refused
// and Close reports failure. Close and Abort both delete the object, so neither may be followed by
// another call.
constexpr std::int32_t kSignatureBytes = 8;

// libpng's callbacks.  Errors leave through the structure's return point.
[[noreturn]] void PngErrorHandler(png_structp png, png_const_charp message) {
    // The alert comes first because the jump does not return. The value 1 makes the waiting setjmp
    // answer non-zero, which takes its failure branch; libpng does not allow an error handler to
    // return.
    ShowAlert(message);
    png_longjmp(png, 1);
}

// A warning leaves the picture readable (a damaged ancillary chunk is dropped), so reading goes
// on; the user learns why the picture may look wrong, each text once per file.
void PngWarningHandler(png_structp png, png_const_charp message) {
    // The error pointer is the K_PngFile given when the library structure was created; it
    // remembers which texts were shown.
    auto* file = static_cast<K_PngFile*>(png_get_error_ptr(png));
    if (file) {
        file->ShowWarning(message);
    } else {
        ShowAlert(message);
    }
}

// A short read is an error: libpng must never decode bytes it did not get.
void PngReadData(png_structp png, png_bytep data, png_size_t n) {
    auto* stream = static_cast<K_Stream*>(png_get_io_ptr(png));
    // The count is compared with the bytes left before it is narrowed to 32 bits. png_error does
    // not return: it goes through PngErrorHandler to the return point of the running method.
    if (!stream || !data || n > static_cast<png_size_t>(StreamBytesLeft(stream)) ||
        stream->ReadWriteBytes(data, static_cast<std::int32_t>(n)) != kStreamOk)
        png_error(png, kPngReadErrorText);
}

void PngWriteData(png_structp png, png_bytep data, png_size_t n) {
    auto* stream = static_cast<K_Stream*>(png_get_io_ptr(png));
    if (!stream || !data || n > 0x7FFFFFFF ||
        stream->ReadWriteBytes(data, static_cast<std::int32_t>(n)) != kStreamOk)
        png_error(png, kPngWriteErrorText);
}

// Deliberately empty: given no flush callback, libpng may fall back to its own, which treats the
// stream pointer as a C FILE.
void PngFlush(png_structp) {}

// Big-endian, as PNG stores chunk lengths: bytes 0, 0, 1, 2 give 258. The casts keep a first byte
// of 128 or more from being shifted into a sign bit.
std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The colour type of the header chunk and whether a palette comes before the image data, read
// from the stream ahead of the library so that refusals carry the program's own texts.
bool ScanChunks(K_Stream* stream, std::int32_t start, std::int32_t* colorType, bool* hasPalette) {
    // The 29 bytes are the signature (8), the length and type of the first chunk (8) and the
    // header data (13). The type therefore sits at offset 12 and the colour type at 8 + 8 + 9 =
    // 25. False means only that this header could not be read; a chunk that fails to read later
    // just ends the walk.
    const std::int32_t end = start + StreamBytesLeft(stream);
    std::uint8_t bytes[kSignatureBytes + 8 + 13];
    if (end - start < static_cast<std::int32_t>(sizeof bytes) ||
        stream->ReadWriteBytesAt(bytes, sizeof bytes, start) != kStreamOk ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    *colorType = bytes[kSignatureBytes + 8 + 9];
    *hasPalette = false;
    std::int64_t position = start + kSignatureBytes;
    while (position + 8 <= end) {
        std::uint8_t chunk[8];
        if (stream->ReadWriteBytesAt(chunk, 8, static_cast<std::int32_t>(position)) != kStreamOk)
            break;
        if (std::memcmp(chunk + 4, "PLTE", 4) == 0) *hasPalette = true;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        // A chunk takes its data plus 12 bytes for length, type and checksum: the 13-byte header
        // chunk at 8 is followed by the next at 33. The position is 64 bits wide so that a huge
        // length in a damaged file runs past the end instead of wrapping back.
        position += 12 + static_cast<std::int64_t>(Be32(chunk));
    }
    return true;
}

png_structp Png(void* png) {
    return static_cast<png_structp>(png);
}

png_infop Info(void* info) {
    return static_cast<png_infop>(info);
}

}  // namespace

// The length is tested first, so a shorter buffer is never compared; png_sig_cmp answers 0 for a
// match.
bool HasPngSignature(const std::uint8_t* bytes, std::int32_t n) {
    return n >= kSignatureBytes && png_sig_cmp(bytes, 0, kSignatureBytes) == 0;
}

// Null when memory runs out, instead of an exception.
K_PngFile* NewPngFile() {
    return new (std::nothrow) K_PngFile;
}

K_PngFile::~K_PngFile() {
    ReleaseLibrary();
    FreeBlock(row_);
    FreeBlock(rowPointers_);
}

// Keeps its own copy of each text, since the library's message need not outlive the callback. A
// null text counts as an empty one.
void K_PngFile::ShowWarning(const char* text) {
    const std::string message = text ? text : "";
    if (std::find(warningsShown_.begin(), warningsShown_.end(), message) != warningsShown_.end())
        return;
    warningsShown_.push_back(message);
    ShowAlert(message.c_str());
}

std::int32_t K_PngFile::Refuse(const char* text) {
    ShowAlert(text);
    return kResultFailed;
}

std::int32_t K_PngFile::OpenRead(K_Stream* stream) {
    mode_ = 0;
    progressOn_ = 0;
    interlaced_ = 0;
    if (!stream) return kResultFailed;
    stream_ = stream;
    const std::int32_t start = stream->Position();
    std::uint8_t signature[kSignatureBytes] = {};
    const bool signed_ = StreamBytesLeft(stream) >= kSignatureBytes &&
                         stream->ReadWriteBytes(signature, kSignatureBytes) == kStreamOk &&
                         HasPngSignature(signature, kSignatureBytes);
    // The library is not told that the signature was consumed, so it must find the stream at the
    // start of the file again.
    stream->SetPosition(start);
    if (!signed_) return Refuse(kPngNotPngText);
    std::int32_t colorType = 0;
    bool hasPalette = false;
    const bool scanned = ScanChunks(stream, start, &colorType, &hasPalette);
    stream->SetPosition(start);
    // If the scan failed, these early refusals are passed over and the library judges the header
    // itself; SetUpReading repeats the checks on what it reports. The alpha bit is set in both
    // gray with alpha and RGB with alpha.
    if (scanned) {
        if (colorType & PNG_COLOR_MASK_ALPHA) return Refuse(kPngAlphaText);
        if (colorType == PNG_COLOR_TYPE_PALETTE && !hasPalette) return Refuse(kPngNoPaletteText);
        if (colorType != PNG_COLOR_TYPE_GRAY && colorType != PNG_COLOR_TYPE_RGB &&
            colorType != PNG_COLOR_TYPE_PALETTE)
            return Refuse(kPngDepthText);
    }
    // Passing this makes the file the error pointer that PngWarningHandler gets back.
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, PngErrorHandler, PngWarningHandler);
    if (png_) info_ = png_create_info_struct(Png(png_));
    if (!png_ || !info_) return Refuse(kPictureNoMemoryText);
    png_set_read_fn(Png(png_), stream, PngReadData);
    return SetUpReading();
}

// Reads the header chunks and sets the transformations to rows of 3 or 1 bytes a pixel.
std::int32_t K_PngFile::SetUpReading() {
    png_structp png = Png(png_);
    png_infop info = Info(info_);
    // An error in a library call below returns here a second time. Each method sets the point anew
    // because a jump into a frame that has already returned is undefined.
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return kResultFailed;
    }
    png_read_info(png, info);
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    if (colorType & PNG_COLOR_MASK_ALPHA) return Refuse(kPngAlphaText);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        if (!png_get_valid(png, info, PNG_INFO_PLTE)) return Refuse(kPngNoPaletteText);
        bitsPerPixel_ = 8;
    } else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_RGB) {
        bitsPerPixel_ = 24;
    } else {
        return Refuse(kPngDepthText);
    }
    const auto width = static_cast<std::int32_t>(png_get_image_width(png, info));
    const auto height = static_cast<std::int32_t>(png_get_image_height(png, info));
    if (width <= 0 || height <= 0) return Refuse(kPngDepthText);
    // The size is checked before rows or buffers are allocated, so a small file that claims huge
    // dimensions costs no memory here.
    if (!PictureSizeAllowed(width, height, largestPixels_)) return Refuse(kPngTooLargeText);
    bounds_ = IntRect{0, 0, width, height};
    rowCount_ = height;
    // Gray below 8 bits widens to bytes; tRNS is left alone (png_set_expand would make alpha).
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Without a gAMA chunk both values are 1.0 and samples stay as they are. A file gamma of
    // 0.45455 against a screen gamma of 1.0 gives an exponent of about 2.2, which brings the
    // samples to linear light.
    double fileGamma = 1.0;
    if (!png_get_gAMA(png, info, &fileGamma)) fileGamma = 1.0;
    png_set_gamma(png, 1.0, fileGamma);
    // Together these give whole bytes: indexes of 1, 2 or 4 bits get a byte each, 16-bit samples
    // drop to 8, colours come out blue first and gray is tripled.
    png_set_packing(png);
    png_set_strip_16(png);
    png_set_bgr(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(png);
    interlaced_ = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (interlaced_) png_set_interlace_handling(png);
    // Puts the transformations into effect for the info structure; the row length asked for next
    // would otherwise still describe the rows as stored in the file.
    png_read_update_info(png, info);
    const auto rowBytes = static_cast<std::int64_t>(png_get_rowbytes(png, info));
    // The buffers below are sized from this length and the library fills whole rows. A width of 10
    // must give 30 bytes at 24 bits, or 10 at 8 bits.
    if (rowBytes != static_cast<std::int64_t>(width) * (bitsPerPixel_ / 8))
        return Refuse(kPngDepthText);
    rowBytes_ = static_cast<std::int32_t>(rowBytes);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        colorTable_ = NewArray(count, sizeof(RgbColor), 16);
        if (!colorTable_) return Refuse(kPictureNoMemoryText);
        for (int i = 0; i < count; ++i) {
            // Palette bytes go to the high half of the 16-bit channels: 255 becomes 65280.
            // OpenWrite shifts the same way back.
            const RgbColor colour{static_cast<std::uint16_t>(palette[i].red << 8),
                                  static_cast<std::uint16_t>(palette[i].green << 8),
                                  static_cast<std::uint16_t>(palette[i].blue << 8)};
            colorTable_->Set(i, &colour);
        }
    }
    if (!interlaced_) {
        row_ = static_cast<std::uint8_t*>(AllocateZeroed(static_cast<std::size_t>(rowBytes_)));
        return row_ ? 0 : Refuse(kPictureNoMemoryText);
    }
    // Interlaced images are decoded in one pass into a buffer of every row.
    bufferCapacity_ = height;
    rowBuffer_ = AllocBandBuffer(&bufferCapacity_, rowBytes_);
    // png_read_image fills every row of the picture, so a buffer with fewer rows than the height
    // cannot be used.
    if (!rowBuffer_ || bufferCapacity_ < height) return Refuse(kPictureNoMemoryText);
    bufferRowBytes_ = rowBytes_;
    rowPointers_ = static_cast<std::uint8_t**>(
        AllocateZeroed(static_cast<std::size_t>(height) * sizeof(std::uint8_t*)));
    if (!rowPointers_) return Refuse(kPictureNoMemoryText);
    for (std::int32_t i = 0; i < height; ++i)
        rowPointers_[i] = BufferData() + static_cast<std::ptrdiff_t>(i) * rowBytes_;
    return 0;
}

// The base class handles plain images. An interlaced one is decoded whole by the first call, which
// sets rowsRead_ to the height, so a second call answers failure.
std::int32_t K_PngFile::FillBuffer() {
    if (!interlaced_) return K_RasterFile::FillBuffer();
    if (failed_ || rowsRead_ >= Height()) return kResultFailed;
    png_structp png = Png(png_);
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return kResultFailed;
    }
    png_read_image(png, rowPointers_);
    rowsRead_ = bufferedRows_ = Height();
    nextBufferedRow_ = 0;
    return 0;
}

std::int32_t K_PngFile::ReadRawRow(std::uint8_t* row, std::int32_t n) {
    // row_ stays null for interlaced images and when setting up did not get as far as allocating
    // it.
    if (failed_ || !row_) return kResultFailed;
    png_structp png = Png(png_);
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return kResultFailed;
    }
    // The library always writes a full row, so it goes to row_ first and only what fits the caller
    // is copied: with rows of 30 bytes and n of 20, 20 bytes. An error jumps past the counter, so
    // rowsRead_ counts decoded rows only.
    png_read_row(png, row_, nullptr);
    ++rowsRead_;
    std::memcpy(row, row_, static_cast<std::size_t>(std::min(rowBytes_, n)));
    return 0;
}

std::int32_t K_PngFile::OpenWrite(K_Stream* stream, const IntRect& rect, std::int32_t bits,
                                  K_Array* table) {
    // Set before anything can fail, because ReleaseLibrary picks the matching destroy call by it.
    mode_ = 1;
    if (!stream || (bits != 8 && bits != 24)) return kResultFailed;
    if (SpanWidth(rect) <= 0 || SpanHeight(rect) <= 0) return kResultFailed;
    // A palette image needs its colours.
    if (bits == 8 && (!table || table->Count() == 0)) return kResultFailed;
    stream_ = stream;
    bounds_ = rect;
    rowCount_ = SpanHeight(rect);
    bitsPerPixel_ = bits;
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, PngErrorHandler, PngWarningHandler);
    if (png_) info_ = png_create_info_struct(Png(png_));
    if (!png_ || !info_) return Refuse(kPictureNoMemoryText);
    rowBytes_ = PackedRowBytes(SpanWidth(rect), bits);
    row_ = static_cast<std::uint8_t*>(AllocateZeroed(static_cast<std::size_t>(rowBytes_)));
    if (!row_) return Refuse(kPictureNoMemoryText);
    png_color palette[256] = {};
    // A PNG palette holds at most 256 colours, so further entries are left out. The palette is
    // filled before setjmp, so no local changes between the return point and a possible jump.
    const std::int32_t entries = table ? std::min(table->Count(), 256) : 0;
    for (std::int32_t i = 0; i < entries; ++i) {
        RgbColor colour;
        table->Get(i, &colour);
        palette[i] = png_color{static_cast<png_byte>(colour.red >> 8),
                               static_cast<png_byte>(colour.green >> 8),
                               static_cast<png_byte>(colour.blue >> 8)};
    }
    png_structp png = Png(png_);
    png_infop info = Info(info_);
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return kResultFailed;
    }
    png_set_write_fn(png, stream, PngWriteData, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(SpanWidth(rect)),
                 static_cast<png_uint_32>(rowCount_), 8,
                 bits == 8 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bits == 8) png_set_PLTE(png, info, palette, entries);
    png_write_info(png, info);
    // Rows arrive blue first, while PNG stores red first; this must be set before the first row is
    // written. Palette rows are not affected.
    png_set_bgr(png);
    return 0;
}

std::int32_t K_PngFile::WriteRawRow(const std::uint8_t* row, std::int32_t n) {
    if (failed_ || !row_) return kResultFailed;
    // The library reads rowBytes_ bytes whatever n is, so the row is handed over from row_ and a
    // shorter caller's buffer is not read past its end.
    std::memcpy(row_, row, static_cast<std::size_t>(std::min(rowBytes_, n)));
    png_structp png = Png(png_);
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return kResultFailed;
    }
    png_write_row(png, row_);
    // Close compares this count with rowCount_ to tell whether the image is complete.
    ++rowsWritten_;
    return 0;
}

std::int32_t K_PngFile::Close() {
    std::int32_t result = failed_ ? kResultFailed : 0;
    // Only a write without errors is finished; after a library error the structure cannot be used
    // to go on. An error while finishing turns the result into a failure, and the object is
    // deleted in every case.
    if (mode_ == 1 && png_ && !failed_) {
        png_structp png = Png(png_);
        if (rowsWritten_ != rowCount_) {
            result = kResultFailed;  // an image cut short is not finished
        } else if (setjmp(png_jmpbuf(png))) {
            result = kResultFailed;
        } else {
            png_write_end(png, Info(info_));
        }
    }
    delete this;
    return result;
}

// Deletes without writing the end of the image, so a file being written stays incomplete.
void K_PngFile::Abort() {
    delete this;
}

// info_ can be null when its creation failed after png_ was made; the destroy calls then get a
// null in its place. Clearing both pointers makes a second call do nothing.
void K_PngFile::ReleaseLibrary() {
    if (!png_) return;
    png_structp png = Png(png_);
    png_infop info = Info(info_);
    if (mode_ == 1)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    else
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    png_ = info_ = nullptr;
}

// ---- handlers -------------------------------------------------------------------------------

K_RasterFile* K_PngReader::NewFile() {
    return NewPngFile();
}

K_RasterFile* K_PngWriter::NewFile() {
    return NewPngFile();
}

// A depth of -1 follows the image: an actual depth up to 16 is written with a palette at 8 bits, a
// deeper one at 24. An explicit 16 also becomes 8. Other values fail, as does -1 without an image.
std::int32_t K_PngWriter::Write(std::int32_t depth) {
    if (depth == -1 && image_) depth = image_->GetActualDepth() <= 16 ? 8 : 24;
    if (depth == 8 || depth == 16) return WriteAtDepth(8);
    if (depth == 24) return WriteAtDepth(24);
    return kResultFailed;
}
