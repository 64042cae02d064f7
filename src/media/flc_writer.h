// K_FlcWriter: the Animator movie writer.  An FLI file (0xAF11) when the frames are exactly
// 320 x 200, else an Animator Pro FLC file (0xAF12), always 8 bits per pixel: the first frame
// whole (palette and byte-run chunks), every later frame as its difference from the one before
// (palette changes and line deltas), and the first frame once more at the end so that players
// loop.  Frames are fetched from two frame buffers in bands of rows.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "media/flc_encoders.h"
#include "media/movie_writer.h"

class K_FlcWriter : public K_MovieWriter {
public:
    // The frame rate and grey (the settings' colour flag 0); a rate that is not positive alerts
    // and gives status -1.  The header starts at the output's position.
    std::int32_t Init(K_ExportSettings* settings, K_Stream* output) override;
    // The same from plain values.
    std::int32_t InitWith(std::int32_t frameRate, bool grey, K_Stream* output);
    void Free() override;
    // More than 4000 frames alert and give -1; makes the two frame buffers and the band buffers
    // and writes the header.
    std::int32_t Open(const IntRect& frameRect, std::int32_t depth,
                      std::int32_t frameCount) override;
    std::int32_t RecordFrames(K_MovieScene* scene) override;
    // One difference frame: `frame` against the previous frame.
    std::int32_t AddFrame(K_MovieFrame* frame) override;
    // Completes the header (size, and for FLC the flags and frame offsets) when all went well;
    // after a failure or cancel the header keeps size 0.
    std::int32_t Close() override;
    std::int32_t WriteBytes(std::int32_t count, const void* bytes);

    bool IsFlc() const { return flc_; }
    std::int32_t BandRows() const { return bandRows_; }
    // The frame buffers, current first (for tests that draw them themselves).
    K_MovieFrame* CurrentFrame() const { return current_; }
    K_MovieFrame* PreviousFrame() const { return previous_; }
    // The first frame of the current frame buffer.
    std::int32_t WriteFirstFrame();

private:
    struct Band {
        std::vector<std::uint8_t> rows;
        std::int32_t first = 0;  // scan line of the band's bottom row
        std::int32_t count = 0;
    };
    // The row `row` (0 the top) of a frame, fetching its band when needed; null on failure.
    const std::uint8_t* Row(K_MovieFrame* frame, Band* band, std::uint8_t* colours,
                            std::int32_t row);
    std::int32_t WriteFrame(FlcBytes frame, std::int32_t chunks);
    std::int32_t WriteHeader();
    void ReleaseBuffers();
    void Swap();
    std::int32_t RowBytes() const;

    K_Stream* output_ = nullptr;
    bool flc_ = true;
    bool grey_ = false;
    std::int32_t headerStart_ = 0;
    FlcHeaderFields header_;
    K_MovieFrame* frames_[2] = {nullptr, nullptr};
    K_MovieFrame* current_ = nullptr;
    K_MovieFrame* previous_ = nullptr;
    std::vector<std::uint8_t> colours_[2];
    std::uint8_t* currentColours_ = nullptr;
    std::uint8_t* previousColours_ = nullptr;
    Band bands_[2];
    Band* currentBand_ = nullptr;
    Band* previousBand_ = nullptr;
    std::int32_t bandRows_ = 0;
};

inline constexpr const char* kFlcTooManyFramesText =
    "There are too many frames.  Animator files have a maximum of 4000 frames.";
inline constexpr const char* kFlcDriverText =
    "Cannot interrogate the driver for bitmap data.  You may need to get newer video drivers, or "
    "perhaps run in VGA mode.";
inline constexpr std::int32_t kFlcMaxFrames = 4000;
