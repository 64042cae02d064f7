// The textured fill's work buffers, made once at start-up and grown before each polygon so that
// drawing never allocates: the polygon's vertices, rings of five arrays for the remainders of
// the depth cuts, the band and piece being drawn.  Every buffer stays locked for life, so its
// storage only moves when it grows.  Also the table-driven 16.16 square root the cuts use.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/clip_region.h"
#include "math/fixed.h"

inline constexpr std::int32_t kTexRingSize = 5;

extern K_Array* gTexVertexBuffer;               // DepthPoint
extern K_Array* gBandPointRing[kTexRingSize];   // DepthPoint
extern K_Array* gBandTexRing[kTexRingSize];     // texture coordinates (IntPoint u, v)
extern K_Array* gPiecePointRing[kTexRingSize];  // DepthPoint
extern K_Array* gPieceTexRing[kTexRingSize];    // texture coordinates
extern K_Array* gBandPoints;                    // DepthPoint
extern K_Array* gBandTexCoords;                 // texture coordinates
extern K_Array* gPiecePoints;                   // IntPoint (x, y in 16.16)
extern K_Array* gPieceTexCoords;                // texture coordinates
// The storage of the four arrays above, refreshed whenever they grow.
extern DepthPoint* gBandPointsData;
extern IntPoint* gBandTexCoordsData;
extern IntPoint* gPiecePointsData;
extern IntPoint* gPieceTexCoordsData;

// trunc(sqrt(i / 256) x 65536) at index i - 64, for i = 64 to 255.
extern Fixed gSqrtTable[192];

// Fills the square-root table, makes and locks every buffer, sets the ring cursors to -1.  0, or
// -3 when memory runs out (whatever was made is freed).
std::int32_t InitTexFillBuffers();
// Unlocks and frees every buffer; safe to call more than once.
void FreeTexFillBuffers();

// The growth operations: each returns false when an array cannot reach its size, and then
// nothing may be drawn.  The vertex buffer to n elements (its storage, null on failure); the
// twenty ring arrays to 4m; the band and piece arrays to 2m; the two spare arrays to 2m.
DepthPoint* GrowTexVertexBuffer(std::int32_t n);
bool GrowTexRings(std::int32_t m);
bool GrowTexBandBuffers(std::int32_t m);
bool GrowTexSpareBuffers(std::int32_t m);

// How many elements every ring array, and every band and piece array, holds now.
std::int32_t TexRingCapacity();
std::int32_t TexBandCapacity();

// The next array of a ring (0, 1, 2, 3, 4, 0, ...; the first call after start-up gives 0).
IntPoint* NextBandTexArray();
DepthPoint* NextBandPointArray();
IntPoint* NextPieceTexArray();
DepthPoint* NextPiecePointArray();

// The 16.16 square root of a, from the table: about 8 significant bits; 0 for a < 1.
Fixed FixedSqrt(Fixed a);
