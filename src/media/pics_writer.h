// The movie writers of Macintosh-style movie files, whose files receive no frames in this
// system.  K_PicsWriter (format 4) draws every frame into its frame picture and stores none;
// K_QuickTimeWriter (format 5) stops at Open, because its movie file has no movies ("Error #-1").
// Portable.
#pragma once

#include "media/movie_writer.h"

class K_File;
class K_MovieFile;

class K_PicsWriter : public K_MovieWriter {
public:
    // Keeps the file; the settings are not read.  0.
    std::int32_t Init(K_ExportSettings* settings, K_Stream* file) override;
    void Free() override;
    // Makes the frame picture of the rectangle.  The status.
    std::int32_t Open(const IntRect& frameRect, std::int32_t depth,
                      std::int32_t frameCount) override;
    std::int32_t RecordFrames(K_MovieScene* scene) override;
    // -1 when the frame picture holds no bitmap; nothing is written.
    std::int32_t AddFrame(K_MovieFrame* frame) override;
    // Disposes of the frame picture.  The status.
    std::int32_t Close() override;

private:
    K_Stream* file_ = nullptr;
    K_MovieFrame* picture_ = nullptr;
    std::int32_t frameIndex_ = 0;
};

class K_QuickTimeWriter : public K_MovieWriter {
public:
    // Keeps the movie file (a K_MovieFile).  0.
    std::int32_t Init(K_ExportSettings* settings, K_Stream* file) override;
    void Free() override;
    // The movie file's open-movie operation; a failure shows "Error #%d".  The status.
    std::int32_t Open(const IntRect& frameRect, std::int32_t depth,
                      std::int32_t frameCount) override;
    std::int32_t RecordFrames(K_MovieScene* scene) override;
    std::int32_t AddFrame(K_MovieFrame* frame) override;
    // The movie file's close-movie operation.  The status.
    std::int32_t Close() override;

private:
    K_MovieFile* movieFile_ = nullptr;
};
