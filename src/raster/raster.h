// The software rasteriser's process-wide state: start-up and shutdown, the shading tables its
// shaded and textured fills read, and the polygon clipper's spare array.  The rasteriser is not
// reentrant: one thread draws.
#pragma once

#include <cstdint>

#include "draw/shading_level.h"
#include "math/int_types.h"

class K_ClipRegion;

// Flags beside kPaintFrame and kPaintFill: the flat fills' two-colour dither word.
inline constexpr std::int32_t kPaintDither = 0x10;

// The texture manager's 32 shading levels (row 0 full light), or null before it has built them.
extern const ShadingLevel* gShadingLevels;

// Registers the procedure sets, builds the dither tables and makes the clipper's spare array and
// the textured fill's work buffers.  0, or -3 when memory runs out (nothing is left made).
std::int32_t StartRaster();
// Frees what StartRaster made; safe to call more than once.
void StopRaster();

// The clipper's spare array of 8-byte elements, grown to hold at least `count`; null when it
// does not exist or cannot grow.
void* GrowClipperSpare(std::int32_t count);

// A rasteriser-mode region of the rectangle (exclusive right and bottom) a quarter pixel inside
// its sides, whatever mode new regions take; null when nothing remains or memory is short.  The
// caller disposes it.
K_ClipRegion* NewBoundsRegion(const IntRect& rect);
