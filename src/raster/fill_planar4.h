// The member of the raster procedure family for four planes of one bit a pixel, plane rows one
// after another, pixel x at bit 7 - (x mod 8).  The stippled flat fill writes the pixels whose
// x + y is odd; everything else is the 8-bit member's (raster/fill8.h).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_Offscreen;
class K_ClipRegion;

std::int32_t RasterFillFlatInRegionPlanar4(K_Offscreen* target, K_Array* points,
                                           const RgbColor* fill, const RgbColor* frame,
                                           K_ClipRegion* region, std::int32_t flags,
                                           std::int32_t stipple);
std::int32_t RasterFillFlatInPortPlanar4(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                         const RgbColor* frame, std::int32_t flags,
                                         std::int32_t stipple);
std::int32_t RasterFillShadedInRegionPlanar4(K_Offscreen* target, K_Array* points,
                                             K_Array* intensities, std::uint8_t shade,
                                             const RgbColor* frame, K_ClipRegion* region,
                                             std::int32_t flags, std::int32_t stipple);
std::int32_t RasterFillShadedInPortPlanar4(K_Offscreen* target, K_Array* points,
                                           K_Array* intensities, std::uint8_t shade,
                                           const RgbColor* frame, std::int32_t flags,
                                           std::int32_t stipple);
