// BehindPixels: the pixels of the frame under one child of the world, kept (by the walk camera)
// from the moment before a drawing of the world draws that child.  A see-through face of the child
// shows the world behind it: the world's background and every child drawn before this one, which is
// exactly what those pixels hold.  Putting them back through the face's clip region takes the place
// of drawing that world again, nested once for every see-through face in line (a row of clear boxes
// seen end on cost twice as much for each box added).  Only pixels the software rasteriser writes
// through its row table can be kept.
#pragma once

#include <cstdint>
#include <vector>

class K_ClipRegion;

// A rectangle of device pixels, ends included.
struct PixelBounds {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

class BehindPixels {
public:
    // Whether the rasteriser's target holds its pixels in memory in a format whose pixels can be
    // copied a whole number of bytes at a time.
    static bool TargetKeepable();

    // Keeps the target's pixels inside `bounds` (clamped to the target); false, keeping nothing,
    // when there is no room or nothing of the rectangle is on the target.
    bool Keep(const PixelBounds& bounds);
    // Puts the kept pixels back inside the rasteriser-mode region; false, changing nothing,
    // when none are kept, or the region reaches beyond the kept rectangle or is not a
    // rasteriser outline.
    bool PutBack(const K_ClipRegion* region) const;
    void Forget() { held_ = false; }
    // Forgets the pixels and gives their memory back.
    void Release();

private:
    // Whether the rasteriser still draws into the target whose pixels were kept.
    bool SameTarget() const;

    bool held_ = false;
    PixelBounds kept_;
    std::int32_t pixelBytes_ = 0;
    std::uint8_t** rows_ = nullptr;  // the target's row table when the pixels were kept
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
};
