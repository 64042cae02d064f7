// Row transfer of the raster files, the band pump, and the reader and writer handlers that pump
// rows between a raster file and a depth converter over an off-screen image.
#include "draw/raster_file.h"

#include <algorithm>
#include <cstring>

#include "core/alert.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/depth_converter.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"

// The row buffer and the colour table belong to the file, so a pointer from ColorTable() lasts
// only as long as the object.
K_RasterFile::~K_RasterFile() {
    if (rowBuffer_) rowBuffer_->Destroy();
    if (colorTable_) colorTable_->Destroy();
}

std::uint8_t* K_RasterFile::BufferData() const {
    return static_cast<std::uint8_t*>(rowBuffer_->Data());
}

void K_RasterFile::StepRowProgress() {
    if (!progressOn_) return;
    SetProgressValue(++progressCount_);
    StepProgress(0);
}

// Rows come strictly in sequence: rowsDelivered_ is the position and the first-row argument is
// ignored. A failure part way returns 0 although earlier rows are already in the caller's memory
// and counted, so the call cannot simply be repeated.
std::int32_t K_RasterFile::ReadRows(std::uint8_t* buffer, std::int32_t count, std::int32_t,
                                    std::int32_t rowBytes) {
    const std::int32_t rows = std::min(count, Height() - rowsDelivered_);
    if (rows <= 0 || mode_ != 0) return 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        std::uint8_t* row = buffer + static_cast<std::ptrdiff_t>(i) * rowBytes;
        if (rowBuffer_) {
            if (nextBufferedRow_ >= bufferedRows_ && FillBuffer() != 0) return 0;
            // Copying the smaller row size stays within both rows; when the caller's row is
            // longer, its tail is left untouched.
            std::memcpy(
                row,
                BufferData() + static_cast<std::ptrdiff_t>(nextBufferedRow_++) * bufferRowBytes_,
                static_cast<std::size_t>(std::min(bufferRowBytes_, rowBytes)));
        } else if (ReadRawRow(row, rowBytes) != 0) {
            return 0;
        }
        ++rowsDelivered_;
        StepRowProgress();
    }
    return rows;
}

// A raw row that fails after others succeeded ends the fill, not the call: the rows already
// fetched are still handed out, and -1 comes only when a refill gets none.
std::int32_t K_RasterFile::FillBuffer() {
    const std::int32_t rows = std::min(Height() - rowsRead_, bufferCapacity_);
    if (rows <= 0) return kResultFailed;
    bufferedRows_ = nextBufferedRow_ = 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (ReadRawRow(BufferData() + static_cast<std::ptrdiff_t>(i) * bufferRowBytes_,
                       bufferRowBytes_) != 0)
            break;
        ++bufferedRows_;
    }
    return bufferedRows_ > 0 ? 0 : kResultFailed;
}

std::int32_t K_RasterFile::WriteRows(const std::uint8_t* buffer, std::int32_t count, std::int32_t,
                                     std::int32_t rowBytes) {
    const std::int32_t rows = std::min(count, Height() - rowsWritten_);
    if (rows <= 0 || mode_ != 1) return 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (WriteRawRow(buffer + static_cast<std::ptrdiff_t>(i) * rowBytes, rowBytes) != 0)
            return 0;
        StepRowProgress();
    }
    return rows;
}

// A chunk length of -1 means that no chunk limits the read. Otherwise the nearer end wins: 100
// bytes to the end of the stream and 300 left in the chunk give 100.
std::int32_t StreamBytesLeft(K_Stream* stream) {
    const std::int32_t toEnd = stream->Length() - stream->Position();
    if (stream->ChunkLength() == -1) return toEnd;
    return std::min(toEnd, stream->ChunkBytesLeft());
}

std::int32_t PumpRows(K_RowStream* from, K_RowStream* to, std::int32_t firstRow,
                      std::int32_t height, std::int32_t rowBytes) {
    // AllocBandBuffer lowers this to the rows it could get. Asking for at least one lets a height
    // of 0 skip the loop and return 0.
    std::int32_t bandRows = std::max(height, 1);
    K_Array* band = AllocBandBuffer(&bandRows, rowBytes);
    if (!band) return kResultFailed;
    auto* data = static_cast<std::uint8_t*>(band->Data());
    std::int32_t result = 0;
    for (std::int32_t remaining = height; remaining > 0 && result == 0;) {
        const std::int32_t n = std::min(remaining, bandRows);
        // height - remaining is what has been moved: 100 rows in bands of 40 go as 40, 40 and 20,
        // at offsets 0, 40 and 80.
        const std::int32_t row = firstRow + height - remaining;
        const std::int32_t got = from->ReadRows(data, n, row, rowBytes);
        if (got != n || to->WriteRows(data, n, row, rowBytes) != n) result = kResultFailed;
        remaining -= n;
    }
    band->Destroy();
    return result;
}

// ---- readers --------------------------------------------------------------------------------

std::int32_t K_RasterReader::Init(K_Stream* stream) {
    InitForRead(stream);
    return 0;
}

std::int32_t K_RasterReader::CreateImage(const IntRect& rect, std::int32_t depth) {
    K_Offscreen* image = NewOffscreen();
    if (!image) return kResultFailed;
    // Stored before Init so that DisposeImage, which Read calls on failure, can release an image
    // whose Init failed.
    image_ = image;
    return image->Init(rect, depth, nullptr) == 0 ? 0 : kResultFailed;
}

void K_RasterReader::DisposeImage() {
    if (image_) image_->Dispose();
    image_ = nullptr;
}

// Pumps the file's rows into a converter that writes to the image. The result becomes 0 only
// through PumpRows, and a later failing Close turns it back.
std::int32_t K_RasterReader::Read(std::int32_t depth) {
    pictureFile_ = NewFile();
    if (!pictureFile_) return kResultFailed;
    pictureFile_->SetLargestPicture(largestPixels_);
    if (pictureFile_->OpenRead(file_) != 0) {
        pictureFile_->Abort();
        pictureFile_ = nullptr;
        return kResultFailed;
    }
    const std::int32_t height = pictureFile_->Height();
    SetProgressMaximum(height);
    SetProgressValue(0);
    StepProgress(0);
    IntRect bounds;
    pictureFile_->GetBounds(&bounds);
    const std::int32_t bits = pictureFile_->BitsPerPixel();
    // A 24-bit file on an 8-bit screen becomes an 8-bit image; an 8-bit file on a 24-bit screen
    // stays at 8.
    if (depth == -1) depth = std::min(bits, GetScreenDepth());
    std::int32_t result = kResultFailed;
    if (CreateImage(bounds, depth) != 0) {
        ShowAlert(kPictureNoMemoryText);
    } else if ((converter_ = NewDepthConverter()) != nullptr &&
               converter_->OpenForWrite(image_, nullptr, bits, pictureFile_->ColorTable(),
                                        kConvertReverseRows | kConvertDiffuseHalves) == 0) {
        result = PumpRows(pictureFile_, converter_, 0, height, pictureFile_->RowBytes());
        if (converter_->Close() != 0) result = kResultFailed;
    }
    // The converter goes before the file, because it was given the file's colour table, which is
    // destroyed with the file.
    if (converter_) converter_->Destroy();
    converter_ = nullptr;
    if (pictureFile_->Close() != 0) result = kResultFailed;
    pictureFile_ = nullptr;
    if (result != 0) DisposeImage();
    return result;
}

// ---- writers --------------------------------------------------------------------------------

std::int32_t K_RasterWriter::Init(K_Stream* stream, K_Offscreen* image) {
    InitForWrite(stream, image);
    return 0;
}

// Here the image's converter is the source and the picture file the sink. The file takes its
// bounds and colour table from the converter, which is therefore made first and destroyed last.
std::int32_t K_RasterWriter::WriteAtDepth(std::int32_t depth) {
    if (!image_ || (depth != 8 && depth != 24)) return kResultFailed;
    // The image's own converter: a memory buffer has no device to convert through.
    converter_ =
        image_->NewDepthConverter(kConvertRead, nullptr, depth, nullptr, kConvertReverseRows);
    std::int32_t result = kResultFailed;
    if (converter_) {
        IntRect bounds;
        converter_->GetBounds(&bounds);
        pictureFile_ = NewFile();
        if (pictureFile_ &&
            pictureFile_->OpenWrite(file_, bounds, depth, converter_->GetColorTable()) == 0) {
            SetProgressMaximum(converter_->GetHeight());
            SetProgressValue(0);
            StepProgress(0);
            // From here WriteRows advances the progress value by one per row, towards the maximum
            // set above.
            pictureFile_->SetProgress(1);
            result = PumpRows(converter_, pictureFile_, 0, converter_->GetHeight(),
                              pictureFile_->RowBytes());
            if (pictureFile_->Close() != 0) result = kResultFailed;
        } else if (pictureFile_) {
            pictureFile_->Abort();
        }
        // Close and Abort both free the object, so the pointer is dropped after either.
        pictureFile_ = nullptr;
    }
    if (converter_) converter_->Destroy();
    converter_ = nullptr;
    return result;
}
