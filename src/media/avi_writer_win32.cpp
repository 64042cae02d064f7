// The AVI writer over the AVI file library.
#include <windows.h>

#include <vfw.h>

#include <cstring>

#include "app/settings.h"
#include "core/alert.h"
#include "core/progress.h"
#include "core/result.h"
#include "media/avi_file.h"
#include "media/avi_writer.h"
#include "media/video_for_windows_win32.h"

namespace {

constexpr std::int32_t kInfoBytes = sizeof(BITMAPINFOHEADER);

// Bitmap rows are padded to a multiple of 4 bytes: a width of 5 has 120 bits, 120 + 31 = 151 is
// cut to 128, and the row takes 16 bytes, 15 of pixels and 1 of padding.
std::int32_t RowBytes24(std::int32_t width) {
    return ((24 * width + 31) & ~31) / 8;
}

}  // namespace

std::int32_t K_AviWriter::Init(K_ExportSettings* settings, K_Stream* file) {
    // Null settings become rate 0, which InitWith refuses with an alert; a stream that is not a
    // K_AviFile casts to null and fails there too.
    return InitWith(settings ? settings->frameRate : 0, settings ? settings->videoCompressor : 0,
                    settings ? settings->videoQuality : -1, dynamic_cast<K_AviFile*>(file));
}

std::int32_t K_AviWriter::InitWith(std::int32_t frameRate, std::uint32_t handler,
                                   std::int32_t quality, K_AviFile* file) {
    depth_ = 24;
    frameRate_ = frameRate;
    keyFrameInterval_ = 7;
    quality_ = quality >= 0 && quality <= 10000 ? quality : 5000;
    handler_ = handler;
    file_ = file;
    stream_ = compressed_ = writeStream_ = nullptr;
    frameBytes_ = 0;
    status_ = 0;
    if (frameRate_ <= 0) {
        ShowAlert(kFrameRateText);
        status_ = kResultFailed;
    } else if (!file_ || !file_->Handle()) {
        // The file's own open failed and said so: nothing reaches the library.
        status_ = kResultFailed;
    }
    return status_;
}

// Ends the object's own life, so it must come from new and no member may be used afterwards.
// Streams that RecordFrames released are null by now and are not released twice.
void K_AviWriter::Free() {
    delete frame_;
    frame_ = nullptr;
    ReleaseStreams();
    delete this;
}

std::int32_t K_AviWriter::Open(const IntRect& frameRect, std::int32_t, std::int32_t frameCount) {
    if (status_ != 0) return status_;
    frameRect_ = frameRect;
    frameCount_ = frameCount;
    depth_ = 24;
    frame_ = NewMovieFrame(frameRect);
    if (!frame_) {
        status_ = kResultFailed;
        return status_;
    }
    // Padded rows times height: 5 by 4 pixels gives 16 * 4 = 64 bytes. SetFormat later takes the
    // header at the front of the buffer, and Write takes the pixels behind it.
    frameBytes_ = RowBytes24(FrameWidth()) * FrameHeight();
    try {
        buffer_.assign(static_cast<std::size_t>(kInfoBytes + frameBytes_), 0);
    } catch (const std::bad_alloc&) {
        status_ = kResultFailed;
        return status_;
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(buffer_.data());
    header->biSize = kInfoBytes;
    header->biWidth = FrameWidth();
    // A positive height means that the bitmap's rows run from the bottom up.
    header->biHeight = FrameHeight();
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(frameBytes_);
    return status_;
}

std::int32_t K_AviWriter::RecordFrames(K_MovieScene* scene) {
    if (status_ != 0) return status_;
    ShowFramesRemaining(frameCount_);
    scene->GoToPlacement(0);
    // Frame 0 has to be drawn before CreateStreams, which fetches its pixels from frame_.
    Fail(scene->DrawInto(frame_));
    CreateStreams();
    SetProgressValue(0);
    StepProgress(1);
    frameIndex_ = 0;
    AddFrame(frame_);
    // The first non-zero status ends the loop, and the streams are still released below.
    for (std::int32_t i = 1; status_ == 0 && i < frameCount_; ++i) {
        // AddFrame takes the frame's place in the stream and its key frame flag from frameIndex_,
        // so this is set first.
        frameIndex_ = i;
        ShowFramesRemaining(frameCount_ - i);
        scene->GoToPlacement(i);
        Fail(scene->DrawInto(frame_));
        AddFrame(frame_);
        SetProgressValue(i);
        if (status_ == 0 && StepProgress(1) != 0) Fail(kResultCancelled);
    }
    ShowFramesRemaining(0);
    ReleaseStreams();
    return status_;
}

std::int32_t K_AviWriter::FetchFrame(K_MovieFrame* frame) {
    // Fetched at the buffer's row width, kept at the frame width.
    const std::int32_t height = FrameHeight();
    // The two widths can give different rows: with a buffer row of 8 pixels and a frame of 5,
    // sourceRow is 24 bytes and row is 16, so the first 16 bytes of each line are kept. The
    // buffer's row width must be at least the frame width, or the copy would read beyond its line.
    const std::int32_t sourceRow = RowBytes24(frame->RowWidth());
    const std::int32_t row = RowBytes24(FrameWidth());
    std::vector<std::uint8_t> lines(static_cast<std::size_t>(sourceRow) * height);
    if (frame->FetchLines(0, height, 24, lines.data(), nullptr) < height) {
        ShowAlert(kAviDriverText);
        status_ = kResultFailed;
        return status_;
    }
    std::uint8_t* pixels = buffer_.data() + kInfoBytes;
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * row,
                    lines.data() + static_cast<std::ptrdiff_t>(y) * sourceRow,
                    static_cast<std::size_t>(row));
    return 0;
}

std::int32_t K_AviWriter::CreateStreams() {
    if (status_ != 0) return status_;
    AVISTREAMINFOA info;
    std::memset(&info, 0, sizeof info);
    info.fccType = streamtypeVIDEO;
    info.fccHandler = 0;
    // Rate over scale is the number of frames a second: 15 over 1 plays 15.
    info.dwScale = 1;
    info.dwRate = static_cast<DWORD>(frameRate_);
    info.dwSuggestedBufferSize = static_cast<DWORD>((24 * FrameWidth() * FrameHeight() + 7) / 8);
    SetRect(&info.rcFrame, 0, 0, FrameWidth(), FrameHeight());
    PAVISTREAM stream = nullptr;
    HRESULT result = Vfw().CreateStream(static_cast<PAVIFILE>(file_->Handle()), &stream, &info);
    if (result != 0) {
        ReportAviError(static_cast<std::int32_t>(result));
        status_ = kResultFailed;
        return status_;
    }
    stream_ = stream;
    // writeStream_ only points at the stream to write to, this one or the compressed one made over
    // it below; it holds no reference of its own to release.
    writeStream_ = stream;
    if (handler_ != 0) {
        AVICOMPRESSOPTIONS options;
        std::memset(&options, 0, sizeof options);
        options.fccType = streamtypeVIDEO;
        options.fccHandler = handler_;
        options.dwKeyFrameEvery = static_cast<DWORD>(keyFrameInterval_);
        options.dwQuality = static_cast<DWORD>(quality_);
        options.dwFlags = AVICOMPRESSF_VALID;
        PAVISTREAM compressed = nullptr;
        result = Vfw().MakeCompressedStream(&compressed, stream, &options);
        if (result != 0) {
            ReportAviError(static_cast<std::int32_t>(result));
            status_ = kResultFailed;
            // stream_ is already set, so this releases the uncompressed stream.
            ReleaseStreams();
            return status_;
        }
        compressed_ = compressed;
        writeStream_ = compressed;
    }
    // SetFormat gets only the header; the fetch before it ends the movie early when the frame's
    // pixels cannot be read.
    if (FetchFrame(frame_) != 0) {
        ReleaseStreams();
        return status_;
    }
    result = Vfw().SetFormat(static_cast<PAVISTREAM>(writeStream_), 0, buffer_.data(), kInfoBytes);
    if (result != 0) {
        status_ = kResultFailed;
        ReportAviError(static_cast<std::int32_t>(result));
        ReleaseStreams();
    }
    return status_;
}

std::int32_t K_AviWriter::AddFrame(K_MovieFrame* frame) {
    if (status_ != 0) return status_;
    if (!writeStream_) {
        status_ = kResultFailed;
        return status_;
    }
    // Frames 0, 7, 14 and so on are flagged as key frames, the same spacing CreateStreams asks of
    // the compressor.
    const DWORD flags = frameIndex_ % keyFrameInterval_ == 0 ? AVIIF_KEYFRAME : 0;
    if (FetchFrame(frame) != 0) return status_;
    const HRESULT result = Vfw().Write(static_cast<PAVISTREAM>(writeStream_), frameIndex_, 1,
                                       buffer_.data() + kInfoBytes, frameBytes_, flags);
    if (result != 0) {
        ReportAviError(static_cast<std::int32_t>(result));
        status_ = kResultFailed;
    }
    return status_;
}

// The compressed stream goes first because it was made over stream_. With all three pointers
// cleared a second call releases nothing, and AddFrame fails for want of a stream.
std::int32_t K_AviWriter::ReleaseStreams() {
    if (compressed_) Vfw().StreamRelease(static_cast<PAVISTREAM>(compressed_));
    if (stream_) Vfw().StreamRelease(static_cast<PAVISTREAM>(stream_));
    compressed_ = stream_ = writeStream_ = nullptr;
    return status_;
}

std::int32_t K_AviWriter::Close() {
    delete frame_;
    frame_ = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() need not do; Open must
    // run again before another frame is fetched.
    std::vector<std::uint8_t>().swap(buffer_);
    return status_;
}

// Only shows the alert; setting status_ is left to the caller.
std::int32_t K_AviWriter::ReportAviError(std::int32_t code) {
    if (code == 0) return 1;
    if (code == static_cast<std::int32_t>(AVIERR_MEMORY)) {
        ShowAlert(handler_ != 0
                      ? "There is not enough memory available.  Try again without compression."
                      : "There is not enough memory available.");
        return 1;
    }
    if (code == static_cast<std::int32_t>(AVIERR_READONLY)) {
        ShowAlert("This file is read-only; you cannot write to it.");
        return 1;
    }
    ShowAlert("An unexpected error!  Perhaps you should quit and restart?");
    return 0;
}
