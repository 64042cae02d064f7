// The member of the raster procedure family for one plane of 4 bits a pixel, even x in the
// high nibble.  The stippled flat fill writes the pixels whose x + y is odd; everything else is
// the 8-bit member's (raster/fill8.h).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_Offscreen;
class K_ClipRegion;

std::int32_t RasterFillFlatInRegionPacked4(K_Offscreen* target, K_Array* points,
                                           const RgbColor* fill, const RgbColor* frame,
                                           K_ClipRegion* region, std::int32_t flags,
                                           std::int32_t stipple);
std::int32_t RasterFillFlatInPortPacked4(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                         const RgbColor* frame, std::int32_t flags,
                                         std::int32_t stipple);
std::int32_t RasterFillShadedInRegionPacked4(K_Offscreen* target, K_Array* points,
                                             K_Array* intensities, std::uint8_t shade,
                                             const RgbColor* frame, K_ClipRegion* region,
                                             std::int32_t flags, std::int32_t stipple);
std::int32_t RasterFillShadedInPortPacked4(K_Offscreen* target, K_Array* points,
                                           K_Array* intensities, std::uint8_t shade,
                                           const RgbColor* frame, std::int32_t flags,
                                           std::int32_t stipple);
