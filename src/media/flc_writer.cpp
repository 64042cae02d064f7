// The Animator movie writer: header, first frame, difference frames and the loop-back frame.
#include "media/flc_writer.h"

#include <algorithm>
#include <new>
#include <utility>

#include "app/settings.h"
#include "core/alert.h"
#include "core/cursor.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/stream.h"

namespace {

constexpr std::int32_t kBandBytes = 65000;
constexpr const char* kNoMemoryText =
    "There is not enough memory allocated to complete this operation.";

// Size and chunk count stay 0 here, because neither is known until the chunks are appended;
// WriteFrame fills them in.
FlcBytes FrameStart() {
    FlcBytes frame;
    PutLittle32(&frame, 0);
    PutLittle16(&frame, kFlcFrameType);
    frame.resize(kFlcFrameHeaderBytes, 0);
    return frame;
}

void Append(FlcBytes* to, const FlcBytes& chunk) {
    to->insert(to->end(), chunk.begin(), chunk.end());
}

}  // namespace

std::int32_t K_FlcWriter::Init(K_ExportSettings* settings, K_Stream* output) {
    // Missing settings give a rate of 0, so InitWith refuses them with its frame rate alert.
    return InitWith(settings ? settings->frameRate : 0, settings && settings->colourFlag == 0,
                    output);
}

std::int32_t K_FlcWriter::InitWith(std::int32_t frameRate, bool grey, K_Stream* output) {
    frameRate_ = frameRate;
    grey_ = grey;
    if (frameRate_ <= 0) {
        ShowAlert(kFrameRateText);
        status_ = kResultFailed;
        return status_;
    }
    output_ = output;
    // The movie may begin in the middle of a stream. WriteHeader returns to this position, and
    // Close measures the file size from it.
    headerStart_ = output ? output->Position() : 0;
    status_ = 0;
    return 0;
}

// The object deletes itself, so it must come from new and must not be touched after this call.
void K_FlcWriter::Free() {
    ReleaseBuffers();
    delete this;
}

void K_FlcWriter::ReleaseBuffers() {
    for (auto*& frame : frames_) {
        delete frame;
        frame = nullptr;
    }
    current_ = previous_ = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    for (Band& band : bands_)
        FlcBytes().swap(band.rows);
    for (auto& colours : colours_)
        FlcBytes().swap(colours);
}

std::int32_t K_FlcWriter::RowBytes() const {
    // Rounds up to a multiple of four: a width of 321 gives rows of 324 bytes. Row steps through a
    // band by this length, while the encoders get FrameWidth() and so leave the padding out.
    return (current_->RowWidth() + 3) / 4 * 4;
}

std::int32_t K_FlcWriter::Open(const IntRect& frameRect, std::int32_t depth,
                               std::int32_t frameCount) {
    if (status_ != 0) return status_;
    frameRect_ = frameRect;
    depth_ = depth;
    frameCount_ = frameCount;
    if (frameCount > kFlcMaxFrames) {
        ShowAlert(kFlcTooManyFramesText);
        status_ = kResultFailed;
        return status_;
    }
    flc_ = !(FrameWidth() == 320 && FrameHeight() == 200);
    // A missing output takes the same path as a failed allocation. Once made is false, no further
    // frame is created.
    bool made = output_ != nullptr;
    for (auto*& frame : frames_)
        if (made) made = (frame = NewMovieFrame(frameRect)) != nullptr;
    if (made) {
        current_ = frames_[0];
        previous_ = frames_[1];
        const std::int32_t rowBytes = RowBytes();
        // As many rows as fit in 65000 bytes, but at least one and no more than the frame has.
        // Rows of 640 bytes give bands of 101 rows.
        bandRows_ = std::max(1, std::min(kBandBytes / std::max(rowBytes, 1), current_->Height()));
        try {
            for (auto& colours : colours_)
                colours.assign(1024, 0);
            try {
                for (Band& band : bands_)
                    band.rows.assign(static_cast<std::size_t>(rowBytes) * bandRows_, 0);
            } catch (const std::bad_alloc&) {
                // When full bands do not fit in memory, one row at a time still works, with a
                // fetch for each row. If even that fails, the outer handler gives up.
                bandRows_ = 1;
                for (Band& band : bands_)
                    band.rows.assign(static_cast<std::size_t>(rowBytes), 0);
            }
        } catch (const std::bad_alloc&) {
            made = false;
        }
    }
    if (!made) {
        ShowAlert(kNoMemoryText);
        ReleaseBuffers();
        status_ = kResultFailed;
        return status_;
    }
    // These pointers are taken after the vectors have their final size, since assigning may move
    // their storage.
    currentColours_ = colours_[0].data();
    previousColours_ = colours_[1].data();
    currentBand_ = &bands_[0];
    previousBand_ = &bands_[1];
    header_ = FlcHeaderFields{};
    header_.flc = flc_;
    header_.frames = frameCount;
    header_.width = FrameWidth();
    header_.height = FrameHeight();
    header_.frameRate = frameRate_;
    // This first header has size 0 and no frame offsets. It reserves the 128 bytes ahead of the
    // frames and is what remains if the recording fails.
    Fail(WriteHeader());
    return status_;
}

std::int32_t K_FlcWriter::WriteHeader() {
    SetCursorById(kBusyCursorId);
    FlcBytes bytes = FlcHeader(header_);
    if (output_->SetPosition(headerStart_) != 0) return kResultFailed;
    return output_->ReadWriteBytes(bytes.data(), kFlcHeaderBytes) == 0 ? 0 : kResultFailed;
}

std::int32_t K_FlcWriter::WriteBytes(std::int32_t count, const void* bytes) {
    // Once a write has failed, later calls do nothing and return the same status, so callers need
    // not check every write.
    if (status_ != 0) return status_;
    if (output_->ReadWriteBytes(const_cast<void*>(bytes), count) != 0) status_ = kResultFailed;
    return status_;
}

std::int32_t K_FlcWriter::WriteFrame(FlcBytes frame, std::int32_t chunks) {
    // Fills in the two fields FrameStart left at 0. A frame without chunks is still written as its
    // bare 16-byte header, so an unchanged picture keeps its place in time.
    SetLittle32(&frame, 0, static_cast<std::int32_t>(frame.size()));
    SetLittle16(&frame, 6, chunks);
    return WriteBytes(static_cast<std::int32_t>(frame.size()), frame.data());
}

void K_FlcWriter::Swap() {
    // Frame, colours and band change over together; if one stayed behind, rows or palette would be
    // compared with those of the wrong frame.
    std::swap(current_, previous_);
    std::swap(currentColours_, previousColours_);
    std::swap(currentBand_, previousBand_);
}

const std::uint8_t* K_FlcWriter::Row(K_MovieFrame* frame, Band* band, std::uint8_t* colours,
                                     std::int32_t row) {
    // Scan lines count from the bottom of the bitmap while the file's rows run from the top, so
    // rising rows ask for falling lines.
    const std::int32_t line = frame->Height() - 1 - row;
    if (band->count == 0 || line < band->first || line >= band->first + band->count) {
        band->first = std::max(0, line - bandRows_ + 1);
        band->count = line - band->first + 1;
        if (frame->FetchLines(band->first, band->count, 8, band->rows.data(), colours) !=
            band->count) {
            // Marks the band as empty, so that a later call does not take its half-filled rows for
            // valid ones.
            band->count = 0;
            return nullptr;
        }
    }
    return band->rows.data() + static_cast<std::ptrdiff_t>(line - band->first) * RowBytes();
}

std::int32_t K_FlcWriter::WriteFirstFrame() {
    if (status_ != 0) return status_;
    FlcBytes frame = FrameStart();
    SetCursorById(kBusyCursorId);
    currentBand_->count = 0;
    const std::int32_t height = current_->Height();
    // Row 0 is fetched ahead of the loop because the fetch is also what supplies the colours for
    // the palette chunk.
    if (!Row(current_, currentBand_, currentColours_, 0)) {
        ShowAlert(kNoMemoryText);
        ReleaseBuffers();
        status_ = kResultFailed;
        return status_;
    }
    Append(&frame, FullPaletteChunk(currentColours_, grey_));
    FlcBytes chunk;
    PutLittle32(&chunk, 0);
    PutLittle16(&chunk, kFlcChunkByteRun);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* pixels = Row(current_, currentBand_, currentColours_, row);
        if (!pixels) {
            ShowAlert(kNoMemoryText);
            ReleaseBuffers();
            status_ = kResultFailed;
            return status_;
        }
        const std::size_t countAt = chunk.size();
        chunk.push_back(0);
        // The right side of an assignment is evaluated first in C++17, so chunk[countAt] is looked
        // up after the encoder has grown the vector. A pointer or reference taken before the call
        // could dangle.
        chunk[countAt] =
            static_cast<std::uint8_t>(EncodeByteRunLine(pixels, FrameWidth(), false, 0, &chunk));
        SetCursorById(kBusyCursorId);
    }
    if (chunk.size() % 2 != 0) chunk.push_back(0);
    SetLittle32(&chunk, 0, static_cast<std::int32_t>(chunk.size()));
    Append(&frame, chunk);
    return WriteFrame(std::move(frame), 2);
}

std::int32_t K_FlcWriter::AddFrame(K_MovieFrame* frame) {
    if (status_ != 0) return status_;
    const bool isCurrent = frame == current_;
    Band* band = isCurrent ? currentBand_ : previousBand_;
    std::uint8_t* colours = isCurrent ? currentColours_ : previousColours_;
    FlcBytes bytes = FrameStart();
    SetCursorById(kBusyCursorId);
    band->count = 0;
    // Both bands are emptied because the frame buffers may have been redrawn since their last
    // fetch; cached rows would show the old picture.
    previousBand_->count = 0;
    auto fail = [&](const char* text) {
        ShowAlert(text);
        ReleaseBuffers();
        status_ = kResultFailed;
        return status_;
    };
    if (!Row(frame, band, colours, 0)) return fail(kFlcDriverText);
    std::int32_t chunks = 0;
    // Compares with the colours left from the fetch of the previous frame, since its rows are not
    // fetched again until the loop below. That frame must therefore have been written and swapped
    // before this call.
    const FlcBytes palette = PaletteChangeChunk(colours, previousColours_, grey_);
    if (!palette.empty()) {
        Append(&bytes, palette);
        ++chunks;
    }
    FlcLineDeltaChunk delta(flc_);
    for (std::int32_t row = 0; row < frame->Height(); ++row) {
        const std::uint8_t* now = Row(frame, band, colours, row);
        if (!now) return fail(kFlcDriverText);
        const std::uint8_t* before = Row(previous_, previousBand_, previousColours_, row);
        if (!before) return fail(kNoMemoryText);
        delta.AddRow(now, before, FrameWidth());
        SetCursorById(kBusyCursorId);
    }
    const FlcBytes chunk = delta.Finish();
    if (!chunk.empty()) {
        Append(&bytes, chunk);
        ++chunks;
    }
    WriteFrame(std::move(bytes), chunks);
    // The frame just written becomes the one to compare with, and the older buffer is free for the
    // next drawing.
    if (isCurrent) Swap();
    return status_;
}

std::int32_t K_FlcWriter::RecordFrames(K_MovieScene* scene) {
    if (status_ != 0) return status_;
    // One step more than there are frames, for the loop-back frame.
    SetProgressMaximum(frameCount_ + 1);
    header_.frame1Offset = output_->Position();
    ShowFramesRemaining(frameCount_);
    scene->GoToPlacement(0);
    Fail(scene->DrawInto(current_));
    WriteFirstFrame();
    if (status_ != 0) return status_;
    Swap();
    SetProgressValue(1);
    StepProgress(1);
    header_.frame2Offset = output_->Position();
    // Each frame is drawn into the buffer that held the frame before the one just added.
    for (std::int32_t i = 1; status_ == 0 && i < frameCount_; ++i) {
        ShowFramesRemaining(frameCount_ - i);
        scene->GoToPlacement(i);
        Fail(scene->DrawInto(current_));
        AddFrame(current_);
        SetProgressValue(i + 1);
        if (status_ == 0 && StepProgress(1) != 0) Fail(kResultCancelled);
    }
    ShowFramesRemaining(0);
    if (status_ == 0) {
        scene->GoToPlacement(0);
        Fail(scene->DrawInto(current_));
        // The first picture again, as a difference from the last one. It is not part of the
        // header's frame count.
        AddFrame(current_);
    }
    SetProgressValue(frameCount_ + 1);
    StepProgress(0);
    if (status_ == 0 && flc_) header_.flags = 3;
    if (status_ != 0) header_.frame1Offset = header_.frame2Offset = 0;
    return status_;
}

std::int32_t K_FlcWriter::Close() {
    // After a failure the header from Open stays as it was, and the buffers are left for Free to
    // release.
    if (status_ != 0) return status_;
    const std::int32_t end = output_->Position();
    header_.fileSize = end - headerStart_;
    Fail(WriteHeader());
    // Rewriting the header moved the position to the start of the movie, so it is put back behind
    // the last frame.
    if (output_->SetPosition(end) != 0) Fail(kResultFailed);
    ReleaseBuffers();
    return status_;
}
