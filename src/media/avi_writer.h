// K_AviWriter: the AVI movie writer (format 24): one 24-bit video stream written through the AVI
// file library into a K_AviFile, optionally through an installed video compressor with a key
// frame every 7 frames.  Frames are fetched from the frame buffer at its row width and written
// at the frame width.  Win32 (avi_writer_win32.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "media/movie_writer.h"

class K_AviFile;

class K_AviWriter : public K_MovieWriter {
public:
    // Depth 24, the frame rate, the compressor handler and quality (outside 0 to 10000: 5000) of
    // the settings.  A rate that is not positive alerts and gives status -1; so does a file that
    // did not open (its alert was shown), without another.
    std::int32_t Init(K_ExportSettings* settings, K_Stream* file) override;
    // The same from plain values.
    std::int32_t InitWith(std::int32_t frameRate, std::uint32_t handler, std::int32_t quality,
                          K_AviFile* file);
    void Free() override;
    std::int32_t Open(const IntRect& frameRect, std::int32_t depth,
                      std::int32_t frameCount) override;
    // Frame 0 first: drawn, the streams made from it, added; then the other frames; the streams
    // are released at the end.
    std::int32_t RecordFrames(K_MovieScene* scene) override;
    std::int32_t AddFrame(K_MovieFrame* frame) override;
    std::int32_t Close() override;

    std::int32_t CreateStreams();
    std::int32_t ReleaseStreams();
    // The alert of a library result: 1 when the code is known, else 0.
    std::int32_t ReportAviError(std::int32_t code);

    std::int32_t Quality() const { return quality_; }
    std::int32_t FrameBytes() const { return frameBytes_; }

private:
    std::int32_t FetchFrame(K_MovieFrame* frame);

    K_AviFile* file_ = nullptr;
    K_MovieFrame* frame_ = nullptr;
    std::vector<std::uint8_t> buffer_;  // bitmap information header, then the pixels
    std::int32_t frameIndex_ = 0;
    std::uint32_t handler_ = 0;
    std::int32_t quality_ = 5000;
    std::int32_t keyFrameInterval_ = 7;
    void* stream_ = nullptr;
    void* compressed_ = nullptr;
    void* writeStream_ = nullptr;
    std::int32_t frameBytes_ = 0;
};

inline constexpr const char* kAviDriverText =
    "Could not interrogate the video driver.  Perhaps you should try a different video mode";
