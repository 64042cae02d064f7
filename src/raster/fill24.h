// The 24-bit direct-colour member of the raster procedure family: three bytes a pixel written
// byte by byte from the colour's dither word.  Everything else is the 8-bit member's
// (raster/fill8.h).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_Offscreen;
class K_ClipRegion;

std::int32_t RasterFillFlatInRegion24(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                      const RgbColor* frame, K_ClipRegion* region,
                                      std::int32_t flags, std::int32_t stipple);
std::int32_t RasterFillFlatInPort24(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                    const RgbColor* frame, std::int32_t flags,
                                    std::int32_t stipple);
std::int32_t RasterFillShadedInRegion24(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                        std::uint8_t shade, const RgbColor* frame,
                                        K_ClipRegion* region, std::int32_t flags,
                                        std::int32_t stipple);
std::int32_t RasterFillShadedInPort24(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                      std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                      std::int32_t stipple);
