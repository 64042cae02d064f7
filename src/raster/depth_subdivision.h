// Depth subdivision of textured polygons: a polygon whose vertices lie at different depths is
// cut along lines of equal depth into bands, and each band into pieces (at a depth, or strips
// cut off at an x position when the lines of equal depth lie nearer horizontal), until affine
// mapping inside every piece stays close to the perspective-correct mapping.  Every cut point
// gets perspective-correct texture coordinates, so neighbouring pieces share their edges.
#pragma once

#include <cstdint>

#include "draw/clip_region.h"
#include "math/fixed.h"
#include "math/int_types.h"

struct TextureFillRecord;

// Set once per polygon: whether the lines of equal depth lie nearer vertical, their slope (dx/dy
// when steep, dy/dx otherwise) and the smallest depth range a cut may leave (the depth change
// over 4 pixels across those lines).
extern std::int32_t gIsoDepthSteep;
extern Fixed gIsoDepthSlope;
extern std::uint32_t gMinBandDepth;

// Whether every vertex has the same depth.
bool HasConstantDepth(const DepthPoint* points, std::int32_t count);
void FindIsoDepthDirection(const DepthPoint* points, std::int32_t count);
void ComputeMinBandDepth(const DepthPoint* points, std::int32_t count);
// Cuts the polygon (texture coordinates `uv` beside it) into bands and pieces and walks every
// piece with WalkTexturedPolygon.  Nothing is cut beyond what the work buffers hold.
void DrawDepthBands(const TextureFillRecord& record, const IntPoint* uv, const DepthPoint* points,
                    std::int32_t count);

// The depth below A's at which to cut along A to B: where the square roots of the depths differ
// from A's by the square root of the depth change per pixel; B's depth less 1 when A is not
// deeper than B or the step is 0.  Depths are scaled to 22 significant bits meanwhile.
std::uint32_t NextSplitDepth(const DepthPoint& a, const DepthPoint& b);

// Observes every piece that the subdivision walks (tests watch the cuts through it); null by
// default.
using PieceObserver = void (*)(const IntPoint* xy, const IntPoint* uv, std::int32_t count);
extern PieceObserver gPieceObserver;
