// The PICS and QuickTime writers.
#include "media/pics_writer.h"

#include "core/alert.h"
#include "core/movie_file.h"
#include "core/result.h"

std::int32_t K_PicsWriter::Init(K_ExportSettings*, K_Stream* file) {
    file_ = file;
    status_ = 0;
    return 0;
}

void K_PicsWriter::Free() {
    // Deleting null does nothing, so Free works whether or not Close has already disposed of the
    // picture. The writer deletes itself last: it must come from new, and no caller may touch it
    // afterwards.
    delete picture_;
    picture_ = nullptr;
    delete this;
}

std::int32_t K_PicsWriter::Open(const IntRect& frameRect, std::int32_t depth,
                                std::int32_t frameCount) {
    frameRect_ = frameRect;
    depth_ = depth;
    frameCount_ = frameCount;
    // A picture that is still held is kept, so a second Open without a Close makes no new one.
    if (status_ == 0 && !picture_) picture_ = NewMovieFrame(frameRect);
    return status_;
}

std::int32_t K_PicsWriter::RecordFrames(K_MovieScene* scene) {
    // The loop gets the picture made by Open, so Open has to come first; before it, the pointer is
    // null.
    return RunFrameLoop(scene, picture_, 0, 0);
}

std::int32_t K_PicsWriter::AddFrame(K_MovieFrame* frame) {
    // The first failure stays: a status other than 0 is not overwritten. The index advances even
    // for a failed frame.
    if (status_ == 0 && !frame) status_ = kResultFailed;
    ++frameIndex_;
    return status_;
}

std::int32_t K_PicsWriter::Close() {
    delete picture_;
    picture_ = nullptr;
    return status_;
}

std::int32_t K_QuickTimeWriter::Init(K_ExportSettings*, K_Stream* file) {
    // A stream of another class gives null here while Init still returns 0; the failure appears in
    // Open as kResultFailed.
    movieFile_ = dynamic_cast<K_MovieFile*>(file);
    status_ = 0;
    return 0;
}

void K_QuickTimeWriter::Free() {
    movieFile_ = nullptr;
    delete this;
}

std::int32_t K_QuickTimeWriter::Open(const IntRect& frameRect, std::int32_t depth,
                                     std::int32_t frameCount) {
    frameRect_ = frameRect;
    depth_ = depth;
    frameCount_ = frameCount;
    // An earlier failure returns without an alert, so the message below appears just for a failure
    // of this open.
    if (status_ != 0) return status_;
    status_ = movieFile_ ? movieFile_->OpenMovie(frameRect, depth, 10) : kResultFailed;
    if (status_ != 0) ShowErrorNumberAlert(status_);
    return status_;
}

std::int32_t K_QuickTimeWriter::RecordFrames(K_MovieScene* scene) {
    // The movie's frame is no buffer of this system: the loop runs only with a movie open.
    return RunFrameLoop(scene, nullptr, 0, 0);
}

std::int32_t K_QuickTimeWriter::AddFrame(K_MovieFrame*) {
    // movieFile_ is used without a null check because Open leaves a failing status when there is
    // no movie file. Frames may therefore be added only after Open.
    if (status_ == 0) status_ = movieFile_->AddMovieFrame();
    return status_;
}

std::int32_t K_QuickTimeWriter::Close() {
    // CloseMovie receives the status so far and its answer replaces it; without a movie file the
    // earlier status stands.
    status_ = movieFile_ ? movieFile_->CloseMovie(status_) : status_;
    return status_;
}
