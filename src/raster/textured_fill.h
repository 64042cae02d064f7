// The textured polygon fill of the walk view: a projected polygon with a depth and texture
// coordinates per vertex, clipped to a region, drawn affinely in one pass when every vertex has
// the same depth and otherwise cut into depth bands and pieces whose cut points get
// perspective-correct texture coordinates.  Each scanline run goes to the span routine that the
// texture's flags and the target's pixel format select.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/clip_region.h"
#include "draw/shading_level.h"
#include "math/int_types.h"
#include "raster/texture_spans.h"

class K_Offscreen;

// How a texture is drawn: the texture record's settings as the surface drawing hands them over.
struct TextureDrawSettings {
    std::int32_t transparent = 0;  // texel 0 is not drawn
    std::int32_t mappingKind = 0;  // carried, not read by the fills
    std::int32_t flipU = 0;        // reversed left to right
    std::int32_t flipV = 0;        // upside down
    std::int32_t mirrorU = 0;      // mirrored tiling in u
    std::int32_t mirrorV = 0;      // mirrored tiling in v
    std::int32_t exchange = 0;     // u and v exchanged: a quarter turn with the flips
    const ShadingLevel* levels = nullptr;
    K_Offscreen* image = nullptr;  // 8 bits a texel
    IntRect imageRect;             // not read here
};

// What the edge walk needs of one polygon's texture and target.
struct TextureFillRecord {
    const TextureDrawSettings* settings = nullptr;
    K_Offscreen* target = nullptr;
    const std::uint8_t* const* rows = nullptr;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t format = 0;
    std::int32_t column = 0;
    std::int32_t widthMask = 0;
    std::int32_t heightMask = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    const ShadingLevel* levels = nullptr;
    TextureSpanProc spanProc = nullptr;
};

// Fills the polygon (integer device points, of which the low 16 bits count; texture
// coordinates in 16.16; the depth of each vertex the `reciprocal` of the walk view's
// ProjectedVertex records) into `target`, clipped to `region`.  0 for an empty region or fewer
// than 3 points, 1 when the clip rejects the polygon, -3 when the work buffers cannot grow
// (nothing is drawn), else 0.  The target is the draw target again afterwards.
std::int32_t FillTexturedPolygon(K_Offscreen* target, K_Array* uvList, K_Array* pointList,
                                 K_Array* vertexList, K_ClipRegion* region,
                                 const TextureDrawSettings& settings);
// The same from 16.16 points with depths.
std::int32_t RenderTexturedPolygon(K_Offscreen* target, K_Array* uvList, const DepthPoint* points,
                                   std::int32_t count, K_ClipRegion* region,
                                   const TextureDrawSettings& settings);
// Fills the record and turns the texture coordinates for exchange and flips in place; false
// for a target format without span routines or a texture without texels.
bool PrepareTextureFill(const TextureDrawSettings& settings, K_Offscreen* target, IntPoint* uv,
                        std::int32_t count, TextureFillRecord* record);
// The affine edge walk of a polygon of 16.16 points (xy) with texture coordinates: 1 when it
// drew, 0 for fewer than 3 vertices or a polygon on one scanline.  Rows and spans outside the
// draw target are left out.
std::int32_t WalkTexturedPolygon(const TextureFillRecord& record, const IntPoint* uv,
                                 const IntPoint* xy, std::int32_t count);

// The affine fill of the design views: a polygon of whole device pixels (the low 16 bits of
// each coordinate) with texture coordinates, clipped to the target's recorded screen rectangle
// (GetGlobalBounds) and, when `region` is a bounded device-mode region, to its scanlines; the
// texture gradient is exact on every scanline and the flips apply per span.  With exchange set,
// u and v of the caller's uvList are exchanged in place.  1 once the polygon passed the checks
// (fewer than 3 points, no span routines for the target, a texture without texels, a polygon
// beside the rectangle or region, all points on one row: 0).
std::int32_t FillTexturedPolygonClipped(const TextureDrawSettings& settings, K_Offscreen* target,
                                        K_Array* uvList, K_Array* pointList, K_ClipRegion* region);

// The pixel-format code of a target of `planes` x `bitsPerPixel`, or -1 without span routines.
std::int32_t TextureFormatOf(std::int32_t planes, std::int32_t bitsPerPixel);
