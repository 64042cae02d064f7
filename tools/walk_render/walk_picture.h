// Walk frames as pictures without a display: a memory buffer that the software rasteriser draws
// into, either 8-bit colour-cube pixels (its own cube colour tables) or 32-bit direct-colour
// pixels 0x00RRGGBB as a true-colour screen's bitmap holds them, with shading levels that darken
// each cube colour; the frame rendered into it, and the buffer written as an RGB PNG file.
// What walk_render, bench_walk and the frame picture tests share.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/shading_level.h"
#include "math/int_types.h"

class K_Camera;
class K_ModelHolder;
class K_MemoryOffscreen;

class WalkPicture {
public:
    WalkPicture() = default;
    WalkPicture(const WalkPicture&) = delete;
    WalkPicture& operator=(const WalkPicture&) = delete;
    ~WalkPicture() { Stop(); }

    // Starts the rasteriser and the clip scratch, makes the buffer of width x height at `depth`
    // bits (8 or 32) the shared buffer and the rasteriser's target (with "Flash Graphics" on)
    // and installs the shading levels.  0, or -1 when any of it cannot be made or the depth is
    // another (Stop undoes what was made).
    std::int32_t Start(std::int32_t width, std::int32_t height, std::int32_t depth = 8);
    // Puts back what Start changed and frees the buffer; safe to call more than once.
    void Stop();

    // Sets the camera's viewport and drawing rectangle to the whole buffer.
    void FitCamera(K_Camera* camera) const;
    // A new camera of the holder fitted to the buffer, with the lens of 15 on 35 and every face
    // filled and outlined and every opening shown; the caller disposes it.
    K_Camera* NewSeeingCamera(K_ModelHolder* holder) const;
    // Fills the buffer with `colour` (what the frame does not cover keeps it) and renders the
    // camera's frame into it.
    void Render(K_Camera* camera, const RgbColor& colour);

    RgbColor At(std::int32_t x, std::int32_t y) const;
    // A digest of every pixel (FNV-1a over the colour channels, row by row), so that two builds'
    // frames of the same scene can be compared from their figures.
    std::uint64_t Digest() const;
    K_MemoryOffscreen* Buffer() const { return buffer_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Depth() const { return depth_; }
    // The buffer as an RGB PNG file (each channel's high byte); false when it cannot be written.
    bool WritePng(const char* path) const;

private:
    void BuildShadingLevels();

    K_MemoryOffscreen* buffer_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t depth_ = 8;
    std::int32_t previousFlash_ = 0;
    bool rasterStarted_ = false;
    bool scratchMade_ = false;
    std::vector<std::uint8_t> maps_;     // kShadingLevelCount x 4 phases x kShadingMapEntries
    std::vector<std::uint32_t> maps32_;  // kShadingLevelCount x kShadingMapEntries
    std::vector<ShadingLevel> levels_;
};
