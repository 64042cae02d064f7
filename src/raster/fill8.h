// The 8-bit member of the raster procedure family: flat, stippled and shaded polygons and lines
// written straight into one-plane, 8-bit pixel memory (gRasterTarget), clipped to a region or to
// the target's clip rectangle.  Pixel (x, y) is covered when y lies in [R(top), R(bottom)) of
// its pair of edges and x in [R(xl), R(xr)), R(v) = floor(v + 0.5), edges taken at the row's
// centre.  Nothing is written outside the target, whatever the region or clip rectangle says.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"
#include "raster/raster.h"

class K_Offscreen;
class K_ClipRegion;

// Slot 1: the polygon's part inside the region; edges made by the clipping are not outlined.
std::int32_t RasterFillFlatInRegion8(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                     const RgbColor* frame, K_ClipRegion* region,
                                     std::int32_t flags, std::int32_t stipple);
// Slot 2: the polygon inside the target's clip rectangle (GetGlobalBounds).  0 when it lies
// wholly outside, on one row, or nothing was asked for.
std::int32_t RasterFillFlatInPort8(K_Offscreen* target, K_Array* points, const RgbColor* fill,
                                   const RgbColor* frame, std::int32_t flags, std::int32_t stipple);
// Slot 3: intensities (16.16, 0 to 32.0, one per point; clamped in place) interpolated over the
// region's part of the polygon and dithered into the shading tables' levels of `shade`.
std::int32_t RasterFillShadedInRegion8(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                       std::uint8_t shade, const RgbColor* frame,
                                       K_ClipRegion* region, std::int32_t flags,
                                       std::int32_t stipple);
// Slot 4: slot 3 inside the target's bounds; always 0.
std::int32_t RasterFillShadedInPort8(K_Offscreen* target, K_Array* points, K_Array* intensities,
                                     std::uint8_t shade, const RgbColor* frame, std::int32_t flags,
                                     std::int32_t stipple);

// The span writers: `count` pixels from pixel `position` (0..3) of the aligned word at `word`
// on row y, with the row pair [even-row word, odd-row word].  The stippled form writes only the
// pixels whose x + y is even.
void FillSpan8(std::uint8_t* word, std::int32_t position, std::int32_t y, std::int32_t count,
               const std::uint32_t rowPair[2]);
void FillSpanStippled8(std::uint8_t* word, std::int32_t position, std::int32_t y,
                       std::int32_t count, const std::uint32_t rowPair[2]);
// Lines of one palette index (byte 2 of the colour's dither word).  The port line is clipped to
// the clip rectangle inset by a quarter pixel, the region line by the region; the fixed line
// (16.16 ends) is not clipped.  The end point with the larger y (or, for shallow lines, the
// far end) is not drawn.
void DrawLineInPort8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                     std::int32_t y1, const RgbColor* colour);
void DrawLineInRegion8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                       std::int32_t y1, const RgbColor* colour, K_ClipRegion* region);
void DrawLineFixed8(K_Offscreen* target, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, const RgbColor* colour);
