// K_MovieWriter: the base of the movie writers, which record a path movie frame by frame.  A
// recording (RunPathMovie, path_movie.h) walks a scene along the frame path; the writer asks the
// scene for each placement and drawing (K_MovieScene) and reads the pixels of the frames it drew
// from frame buffers (K_MovieFrame) that the platform makes.  Status rules: the first failure or
// cancel is kept, and from then on every operation does nothing and answers it.  Portable.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/int_types.h"

class K_Drawable;
class K_ExportSettings;
class K_Stream;

// One frame buffer of the frame rectangle's size at the screen's depth, which the scene draws
// into and the writers fetch rows from.
class K_MovieFrame {
public:
    virtual ~K_MovieFrame() = default;
    // What the scene draws into; null when the frame is drawn some other way (tests).
    virtual K_Drawable* Drawable() = 0;
    // The pixel width of the buffer's rows (at least the frame width) and its height.
    virtual std::int32_t RowWidth() = 0;
    virtual std::int32_t Height() = 0;
    // `count` scan lines from `first` (0 the bottom line) at `depth` bits, RowWidth() pixels each
    // (rows padded to four bytes), bottom line first, into `rows`; for depth 8 the 256 colour
    // entries (blue, green, red, 0) into `colours`.  The number of lines fetched.
    virtual std::int32_t FetchLines(std::int32_t first, std::int32_t count, std::int32_t depth,
                                    std::uint8_t* rows, std::uint8_t* colours) = 0;
};

// Makes a frame buffer for the rectangle, or null.  The platform's makes an off-screen
// (movie_frame_win32.cpp; none without a display); tests install their own.
using MovieFrameMaker = K_MovieFrame* (*)(const IntRect& rect);
K_MovieFrame* NewMovieFrame(const IntRect& rect);
void SetMovieFrameMaker(MovieFrameMaker maker);  // null: the platform's again
K_MovieFrame* NewPlatformMovieFrame(const IntRect& rect);

// What a recording shows: the observer at placement i of the frame path, drawn into a frame.
class K_MovieScene {
public:
    virtual ~K_MovieScene() = default;
    virtual void GoToPlacement(std::int32_t index) = 0;
    // Draws the walk view into the frame: 0, or the failure.
    virtual std::int32_t DrawInto(K_MovieFrame* frame) = 0;
};

class K_MovieWriter : public K_Object {
public:
    // The writer's options from the settings and its output.  The base answers 0.
    virtual std::int32_t Init(K_ExportSettings* settings, K_Stream* file);
    // Releases the writer and what it holds.
    virtual void Free();
    // Prepares `frameCount` frames of the rectangle's size at `depth` bits.  The status.
    virtual std::int32_t Open(const IntRect& frameRect, std::int32_t depth,
                              std::int32_t frameCount);
    // Records every frame of the scene.  The status.
    virtual std::int32_t RecordFrames(K_MovieScene* scene);
    // Adds the frame just drawn.  The status.
    virtual std::int32_t AddFrame(K_MovieFrame* frame);
    // Finishes the file.  The status.
    virtual std::int32_t Close();

    std::int32_t Status() const { return status_; }
    std::int32_t FrameCount() const { return frameCount_; }
    std::int32_t FrameWidth() const { return frameRect_.right - frameRect_.left; }
    std::int32_t FrameHeight() const { return frameRect_.bottom - frameRect_.top; }

protected:
    // Keeps the first failure.
    void Fail(std::int32_t result) {
        if (status_ == 0) status_ = result;
    }
    // The frame loop from frame `from`: "Frames Remaining" on the progress window's second
    // line, placement i, the scene drawn into `frame`, AddFrame, the progress value
    // (i + `valueOffset`), a progress step whose Cancel becomes the status.  Ends with 0 frames
    // remaining, the value reached and one more step.  The status.
    std::int32_t RunFrameLoop(K_MovieScene* scene, K_MovieFrame* frame, std::int32_t from,
                              std::int32_t valueOffset);

    IntRect frameRect_;
    std::int32_t frameCount_ = 0;
    std::int32_t frameRate_ = 0;
    std::int32_t depth_ = 0;
    std::int32_t status_ = 0;
};

// "Frames Remaining: %ld" on the progress window's second line.
void ShowFramesRemaining(std::int32_t frames);

inline constexpr const char* kFrameRateText = "Frame rate must be greater than zero";
