// The 32-bit direct-colour member of the raster procedure family: one whole-pixel store a pixel
// of the colour's dither word, never reading the target.  Everything else is the 8-bit
// member's (raster/fill8.h).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_Offscreen;
class K_ClipRegion;

std::int32_t RasterFillFlatInRegion32(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                      const RgbColor* frame, K_ClipRegion* region,
                                      std::int32_t flags, std::int32_t stipple);
std::int32_t RasterFillFlatInPort32(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                    const RgbColor* frame, std::int32_t flags,
                                    std::int32_t stipple);
std::int32_t RasterFillShadedInRegion32(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                        std::uint8_t shade, const RgbColor* frame,
                                        K_ClipRegion* region, std::int32_t flags,
                                        std::int32_t stipple);
std::int32_t RasterFillShadedInPort32(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                      std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                      std::int32_t stipple);
