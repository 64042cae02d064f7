// Ambient sound levels: each leaf hears water, sky, slime and lava from the nearest face of that
// kind among the leafs it can see.
#pragma once

#include <cstdint>

enum AmbientKind : std::int32_t {
    kAmbientWater = 0,
    kAmbientSky = 1,
    kAmbientSlime = 2,
    kAmbientLava = 3,
};

// Sets the four ambient levels of every portal-file leaf's BSP leaf from the uncompressed rows.
void ComputeAmbientLevels();
// The sound kind of the face's texture, or -1 for none (also for a face whose texture is not in
// the textures lump).
std::int32_t FaceAmbientKind(std::int32_t face);
// The box of the face's vertices.
void FaceBoundsVis(std::int32_t face, float* mins, float* maxs);
