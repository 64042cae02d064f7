// The movie writer base: operations that do nothing, the frame loop and the frame maker.
#include "media/movie_writer.h"

#include <cstdio>

#include "core/progress.h"
#include "core/result.h"

std::int32_t K_MovieWriter::Init(K_ExportSettings*, K_Stream*) {
    return 0;
}

void K_MovieWriter::Free() {}

std::int32_t K_MovieWriter::Open(const IntRect&, std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t K_MovieWriter::RecordFrames(K_MovieScene*) {
    return 0;
}

std::int32_t K_MovieWriter::AddFrame(K_MovieFrame*) {
    return 0;
}

std::int32_t K_MovieWriter::Close() {
    return 0;
}

void ShowFramesRemaining(std::int32_t frames) {
    char text[64];
    // The 18 characters of text, at most 11 of a 32-bit number and the terminator fit in 64. The
    // cast matches %ld whatever type int32_t is.
    std::snprintf(text, sizeof text, "Frames Remaining: %ld", static_cast<long>(frames));
    SetProgressText2(text);
}

std::int32_t K_MovieWriter::RunFrameLoop(K_MovieScene* scene, K_MovieFrame* frame,
                                         std::int32_t from, std::int32_t valueOffset) {
    if (status_ != 0) return status_;
    ShowFramesRemaining(frameCount_);
    std::int32_t i = from;
    // The index still advances after a failing or cancelled round: a cancel at i = 3 leaves it at
    // 4, and 4 + valueOffset is the final progress value.
    for (; status_ == 0 && i < frameCount_; ++i) {
        ShowFramesRemaining(frameCount_ - i);
        scene->GoToPlacement(i);
        Fail(scene->DrawInto(frame));
        if (status_ == 0) Fail(AddFrame(frame));
        SetProgressValue(i + valueOffset);
        // Cancel is asked for after AddFrame, so the frame of that round has already been added.
        if (status_ == 0 && StepProgress(1) != 0) Fail(kResultCancelled);
    }
    ShowFramesRemaining(0);
    SetProgressValue(i + valueOffset);
    // The answer is dropped: a cancel at this last step does not change the status.
    StepProgress(0);
    return status_;
}

namespace {

MovieFrameMaker gMovieFrameMaker = nullptr;

}  // namespace

void SetMovieFrameMaker(MovieFrameMaker maker) {
    gMovieFrameMaker = maker;
}

K_MovieFrame* NewMovieFrame(const IntRect& rect) {
    return gMovieFrameMaker ? gMovieFrameMaker(rect) : NewPlatformMovieFrame(rect);
}
