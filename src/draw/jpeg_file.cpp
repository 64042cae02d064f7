// K_JpegFile over libjpeg-turbo (its blue-green-red colour space passes rows unchanged).  Every
// operation that calls the library sets the return point of the error manager in a frame
// without C++ objects; the error exit shows the library's message and jumps back there.
#include "draw/jpeg_file.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>

#include "core/alert.h"
#include "core/memory.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"

namespace {

// Decodes and encodes JPEG pictures row by row between a K_Stream and blue-green-red rows. The
// library pulls or pushes bytes through callbacks that move blocks between the stream and a
// buffer, while K_JpegFile holds the library's state, one row buffer and the error state. An open
// call must succeed before rows can move, and Close or Abort ends the object's life. A library
// error jumps back into the member function that made the call; in the open and row functions it
// also sets failed_, after which rows are refused and Close leaves the image unfinished.
constexpr std::int32_t kBlockBytes = 4096;
// Progressive and multi-scan images keep whole-image buffers: beyond this the library fails
// cleanly instead of asking for the memory.
constexpr long kMaxLibraryMemory = 256L << 20;

// The manager must stay the first member: the library hands back only a pointer to it, and the
// callbacks cast that pointer to JpegErrors to reach returnPoint.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf returnPoint;
    // Watches the scans while the library takes in a multi-scan image (the decompression only).
    jpeg_progress_mgr scanWatch;
};

// Shows the library's message with a line break.
void JpegShowMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX + 2];
    info->err->format_message(info, text);
    std::strcat(text, "\n");
    ShowAlert(text);
}

// The library expects this callback not to return. The jump lands at the latest setjmp on
// returnPoint, so each member function that may fail must set it again in its own frame; a point
// left by a function that has returned must not be used.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    info->err->output_message(info);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->returnPoint, 1);
}

// Refuses an image at its scan past kMaxJpegScans.  The library takes in every scan of a
// progressive image before the first row, and each scan costs a pass over the whole picture
// however few bytes it holds; the library calls this between rows of every scan.
void JpegWatchScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    // Scan 100 still passes and scan 101 is refused. The jump takes the same way out as a library
    // error, so the caller sees failed_ set.
    if (info->input_scan_number <= kMaxJpegScans) return;
    ShowAlert(kJpegTooManyScansText);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->returnPoint, 1);
}

// ---- the stream source ----------------------------------------------------------------------

struct StreamSource {
    // First member for the same reason as in JpegErrors: info->src points at it and is cast back
    // to the whole struct.
    jpeg_source_mgr manager;
    K_Stream* stream;
    JOCTET* buffer;
    boolean startOfFile;
};

void InitSource(j_decompress_ptr info) {
    reinterpret_cast<StreamSource*>(info->src)->startOfFile = TRUE;
}

// Refills the buffer from the stream, at most 4096 bytes at a time: with 10000 bytes left,
// successive calls deliver 4096, 4096 and 1808. A failed read counts as no data, just like the end
// of the stream.
boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    const std::int32_t n = std::min(kBlockBytes, StreamBytesLeft(source->stream));
    std::int32_t got = 0;
    if (n > 0 && source->stream->ReadWriteBytes(source->buffer, n) == kStreamOk) got = n;
    if (got == 0) {
        // An input without a single byte is an error, and ERREXIT does not return. Once a block
        // has been delivered, the same condition is only a warning, so a truncated picture still
        // decodes as far as its data goes.
        if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
        // Data that ends early: the library is warned and handed an end-of-image marker.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = static_cast<std::size_t>(got);
    source->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long n) {
    if (n <= 0) return;
    jpeg_source_mgr* source = info->src;
    // Skips may reach past the buffered bytes. With 1000 bytes buffered and n at 5000, the first
    // turn leaves 4000 and refills; a full block of 4096 then ends the loop with 96 bytes unread.
    // Past the end of the stream each refill supplies the two marker bytes, so the loop still
    // ends.
    while (n > static_cast<long>(source->bytes_in_buffer)) {
        n -= static_cast<long>(source->bytes_in_buffer);
        source->fill_input_buffer(info);
    }
    source->next_input_byte += n;
    source->bytes_in_buffer -= static_cast<std::size_t>(n);
}

void TermSource(j_decompress_ptr) {}

void JpegSetSource(j_decompress_ptr info, K_Stream* stream) {
    // The struct and its buffer come from the permanent pool, so they last until the decompressor
    // is destroyed and need no release of their own.
    if (!info->src) {
        auto* source = static_cast<StreamSource*>(info->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(StreamSource)));
        source->buffer = static_cast<JOCTET*>(info->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kBlockBytes));
        info->src = &source->manager;
    }
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInputBuffer;
    source->manager.skip_input_data = SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer before it reads its first byte.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->stream = stream;
}

// ---- the stream destination -----------------------------------------------------------------

struct StreamDestination {
    // Must stay first, since info->dest is cast back to StreamDestination.
    jpeg_destination_mgr manager;
    K_Stream* stream;
    JOCTET* buffer;
};

// Writes the first n bytes of the buffer. A failed write leaves through the error exit, so callers
// need no result to check; zero bytes never reach the stream.
void WriteBlock(j_compress_ptr info, std::size_t n) {
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    if (n > 0 && destination->stream->ReadWriteBytes(destination->buffer,
                                                     static_cast<std::int32_t>(n)) != kStreamOk)
        ERREXIT(info, JERR_FILE_WRITE);
}

void InitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    // The image pool is emptied when the image is finished or aborted. TermDestination runs before
    // that, so the buffer is still valid for the last block.
    destination->buffer = static_cast<JOCTET*>(
        info->mem->alloc_small(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kBlockBytes));
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kBlockBytes;
}

boolean EmptyOutputBuffer(j_compress_ptr info) {
    // The library calls this when the buffer is full and expects all of it to be written, whatever
    // free_in_buffer says at that moment.
    WriteBlock(info, kBlockBytes);
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kBlockBytes;
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    // Only the used part goes out: with 3000 bytes still free, the last 1096 are written.
    WriteBlock(info, kBlockBytes - info->dest->free_in_buffer);
}

void JpegSetDest(j_compress_ptr info, K_Stream* stream) {
    if (!info->dest) {
        info->dest = static_cast<jpeg_destination_mgr*>(info->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(StreamDestination)));
    }
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    destination->manager.init_destination = InitDestination;
    destination->manager.empty_output_buffer = EmptyOutputBuffer;
    destination->manager.term_destination = TermDestination;
    destination->stream = stream;
}

JpegErrors* NewErrors() {
    auto* errors = static_cast<JpegErrors*>(AllocateZeroed(sizeof(JpegErrors)));
    if (!errors) return nullptr;
    // This fills in every callback of the manager, so the two replacements have to follow it.
    jpeg_std_error(&errors->manager);
    errors->manager.error_exit = JpegErrorExit;
    errors->manager.output_message = JpegShowMessage;
    return errors;
}

}  // namespace

K_JpegFile* NewJpegFile() {
    return new (std::nothrow) K_JpegFile;
}

K_JpegFile::~K_JpegFile() {
    // The library's structs point into errors_, so they must be destroyed before that block is
    // freed.
    ReleaseLibrary();
    FreeBlock(row_);
    FreeBlock(errors_);
}

// Opens for reading, which is mode_ 0. On failure nothing is freed here: what was allocated stays
// in the members until the object is closed or aborted.
std::int32_t K_JpegFile::OpenRead(K_Stream* stream) {
    mode_ = 0;
    progressOn_ = 0;
    if (!stream) return kResultFailed;
    stream_ = stream;
    decompress_ = AllocateZeroed(sizeof(jpeg_decompress_struct));
    errors_ = NewErrors();
    if (!decompress_ || !errors_) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    if (StartReading() != 0) return kResultFailed;
    // The library's row size is known only after StartReading has started the decompression.
    row_ = static_cast<std::uint8_t*>(AllocateZeroed(static_cast<std::size_t>(libraryRowBytes_)));
    if (!row_) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    return 0;
}

// Runs the library from creation to the start of decoding and fills in the picture's geometry. The
// error manager must be in place before the create call, which can already fail.
std::int32_t K_JpegFile::StartReading() {
    auto* info = static_cast<jpeg_decompress_struct*>(decompress_);
    auto* errors = static_cast<JpegErrors*>(errors_);
    info->err = &errors->manager;
    if (setjmp(errors->returnPoint)) {
        failed_ = true;
        return kResultFailed;
    }
    jpeg_create_decompress(info);
    // Creating the decompressor clears the struct except for its error manager and client data, so
    // the memory limit, the progress monitor and the source can only be set afterwards.
    info->mem->max_memory_to_use = kMaxLibraryMemory;
    errors->scanWatch.progress_monitor = JpegWatchScans;
    info->progress = &errors->scanWatch;
    JpegSetSource(info, stream_);
    jpeg_read_header(info, TRUE);
    // Refused from the header, before the library sizes its buffers for the picture.
    if (!PictureSizeAllowed(info->image_width, info->image_height, largestPixels_)) {
        ShowAlert(kJpegTooLargeText);
        return kResultFailed;
    }
    // Reading the header has set the library's default output space, and it may be changed only
    // until decompression starts. A nonzero colorSpace_ also tells Close that the header was
    // accepted.
    if (info->out_color_space == JCS_GRAYSCALE) {
        colorSpace_ = 1;
    } else if (info->out_color_space == JCS_RGB) {
        colorSpace_ = 2;
        info->out_color_space = JCS_EXT_BGR;
    } else {
        return kResultFailed;  // CMYK and others: refused without a message
    }
    bitsPerPixel_ = 24;
    // A multi-scan image is taken in here, so this is where JpegWatchScans can stop it. The output
    // sizes used below are valid only after this call.
    jpeg_start_decompress(info);
    bounds_ = IntRect{0, 0, static_cast<std::int32_t>(info->output_width),
                      static_cast<std::int32_t>(info->output_height)};
    rowCount_ = Height();
    // Callers get three bytes per pixel even for grayscale. A gray picture 5 pixels wide has a
    // rowBytes_ of 15 but a libraryRowBytes_ of 5; in colour both are 15.
    rowBytes_ = static_cast<std::int32_t>(info->output_width) * 3;
    libraryRowBytes_ = static_cast<std::int32_t>(info->output_width) * info->output_components;
    return 0;
}

// Decodes the next row into row_ and hands on at most n bytes, so a short caller's buffer gets a
// cut row. Rows come strictly in order, top to bottom.
std::int32_t K_JpegFile::ReadRawRow(std::uint8_t* row, std::int32_t n) {
    if (failed_ || !row_ || mode_ != 0) return kResultFailed;
    auto* info = static_cast<jpeg_decompress_struct*>(decompress_);
    auto* errors = static_cast<JpegErrors*>(errors_);
    if (setjmp(errors->returnPoint)) {
        failed_ = true;
        return kResultFailed;
    }
    JSAMPROW rows[1] = {row_};
    if (jpeg_read_scanlines(info, rows, 1) == 0) return kResultFailed;
    ++rowsRead_;
    if (colorSpace_ == 2) {
        std::memcpy(row, row_, static_cast<std::size_t>(std::min(libraryRowBytes_, n)));
    } else {
        // Each gray sample is repeated for blue, green and red: output bytes 0 to 2 take sample 0,
        // bytes 3 to 5 take sample 1.
        const std::int32_t bytes = std::min(n, libraryRowBytes_ * 3);
        for (std::int32_t i = 0; i < bytes; ++i)
            row[i] = row_[i / 3];
    }
    return 0;
}

// Opens for writing, which is mode_ 1. An empty rectangle or a depth other than 24 is refused
// before anything is allocated; the colour table is ignored.
std::int32_t K_JpegFile::OpenWrite(K_Stream* stream, const IntRect& rect, std::int32_t bits,
                                   K_Array*) {
    mode_ = 1;
    if (!stream || bits != 24 || SpanWidth(rect) <= 0 || SpanHeight(rect) <= 0)
        return kResultFailed;
    stream_ = stream;
    bounds_ = rect;
    rowCount_ = SpanHeight(rect);
    bitsPerPixel_ = 24;
    compress_ = AllocateZeroed(sizeof(jpeg_compress_struct));
    errors_ = NewErrors();
    if (!compress_ || !errors_) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    rowBytes_ = libraryRowBytes_ = SpanWidth(rect) * 3;
    row_ = static_cast<std::uint8_t*>(AllocateZeroed(static_cast<std::size_t>(rowBytes_)));
    if (!row_) {
        ShowAlert(kPictureNoMemoryText);
        return kResultFailed;
    }
    return StartWriting(rect);
}

std::int32_t K_JpegFile::StartWriting(const IntRect& rect) {
    auto* info = static_cast<jpeg_compress_struct*>(compress_);
    auto* errors = static_cast<JpegErrors*>(errors_);
    info->err = &errors->manager;
    if (setjmp(errors->returnPoint)) {
        failed_ = true;
        return kResultFailed;
    }
    jpeg_create_compress(info);
    JpegSetDest(info, stream_);
    info->image_width = static_cast<JDIMENSION>(SpanWidth(rect));
    info->image_height = static_cast<JDIMENSION>(SpanHeight(rect));
    // The size, component count and colour space must be set before jpeg_set_defaults, which picks
    // its settings from the input colour space.
    info->input_components = 3;
    info->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(info);
    jpeg_start_compress(info, TRUE);
    // Set last, so that WriteRawRow and Close can tell that compression really started.
    colorSpace_ = 2;
    return 0;
}

// Takes one blue-green-red row, top row first. Padding is dropped: for a picture 10 pixels wide
// and n at 32, only 30 bytes are copied.
std::int32_t K_JpegFile::WriteRawRow(const std::uint8_t* row, std::int32_t n) {
    if (failed_ || !row_ || mode_ != 1 || colorSpace_ != 2) return kResultFailed;
    std::memcpy(row_, row, static_cast<std::size_t>(std::min(libraryRowBytes_, n)));
    auto* info = static_cast<jpeg_compress_struct*>(compress_);
    auto* errors = static_cast<JpegErrors*>(errors_);
    if (setjmp(errors->returnPoint)) {
        failed_ = true;
        return kResultFailed;
    }
    JSAMPROW rows[1] = {row_};
    if (jpeg_write_scanlines(info, rows, 1) != 1) return kResultFailed;
    ++rowsWritten_;
    return 0;
}

// Ends the image and deletes the object, so the pointer is dead afterwards whatever the result.
std::int32_t K_JpegFile::Close() {
    std::int32_t result = failed_ ? kResultFailed : 0;
    auto* errors = static_cast<JpegErrors*>(errors_);
    if (!failed_ && errors) {
        if (mode_ == 1 && compress_ && colorSpace_ == 2) {
            auto* info = static_cast<jpeg_compress_struct*>(compress_);
            // The library treats finishing with rows missing as an error, so an incomplete image
            // is reported as failed without calling it.
            if (rowsWritten_ != rowCount_)
                result = kResultFailed;
            else if (setjmp(errors->returnPoint))
                result = kResultFailed;
            else
                jpeg_finish_compress(info);
        } else if (mode_ == 0 && decompress_ && colorSpace_ != 0) {
            auto* info = static_cast<jpeg_decompress_struct*>(decompress_);
            // An image not read to its end is abandoned rather than finished.
            if (rowsRead_ < rowCount_)
                jpeg_abort_decompress(info);
            else if (setjmp(errors->returnPoint))
                result = kResultFailed;
            else
                jpeg_finish_decompress(info);
        }
    }
    delete this;
    return result;
}

// Unlike Close, this does not finish the image: when writing, bytes still in the library's buffers
// never reach the stream, and what was written before stays there.
void K_JpegFile::Abort() {
    delete this;
}

void K_JpegFile::ReleaseLibrary() {
    if (compress_) {
        auto* info = static_cast<jpeg_compress_struct*>(compress_);
        // err is set just before the library creates its state. If it is still null, an allocation
        // failed earlier and there is nothing for the library to destroy, only the block to free.
        if (info->err) jpeg_destroy_compress(info);
        FreeBlock(compress_);
    }
    if (decompress_) {
        auto* info = static_cast<jpeg_decompress_struct*>(decompress_);
        if (info->err) jpeg_destroy_decompress(info);
        FreeBlock(decompress_);
    }
    compress_ = decompress_ = nullptr;
}

// ---- handlers -------------------------------------------------------------------------------

K_RasterFile* K_JpegReader::NewFile() {
    return NewJpegFile();
}

K_RasterFile* K_JpegWriter::NewFile() {
    return NewJpegFile();
}

std::int32_t K_JpegWriter::Write() {
    // OpenWrite refuses any other depth.
    return WriteAtDepth(24);
}
