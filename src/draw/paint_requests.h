// What the walk view's drawing of faces and surface features asks of polygon painting
// (K_ClipRegion::PaintPolygon and PaintIndexedPolygon), and PrepareTexturedPolygon and
// IndexedToDeviceTexturedPoints, which build the lists of the rasteriser's textured fill.  The
// painting arrives with the port's polygon drawing; until then every request is recorded in
// gPaintRequests when a caller has installed a list there, and nothing is drawn.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "math/int_types.h"

class K_ClipRegion;

enum PaintRequestKind : std::int32_t {
    kPaintPolygonRequest = 1,
};

struct PaintRequest {
    std::int32_t kind = 0;
    K_ClipRegion* region = nullptr;
    std::vector<IntPoint> points;  // device points
    // Polygons: the fill and frame flags (8 fill, 4 frame), the translucent flag, the colours,
    // the side index (0 inner, 1 outer) and whether a hit record came with it.
    std::int32_t flags = 0;
    std::int32_t translucent = 0;
    RgbColor fill;
    RgbColor frame;
    std::int32_t side = 0;
    std::int32_t hit = 0;
    std::int32_t shaded = 0;   // per-vertex shades came with it
    std::int32_t palette = 0;  // indexed polygons: the palette index
};

// The list that receives the requests, or null (nothing is recorded).
extern std::vector<PaintRequest>* gPaintRequests;

// Builds the textured fill's lists for an indexed polygon: the device points of the projected
// vertex records (ProjectedVertex) taken by the 16-bit `indices` (in order when `forward`, else
// from the last), repeated points and a closing point equal to the first dropped, in
// gDevicePoints; the kept corners' vertex records, in the same order, in gVertexRecords; and per
// kept corner its texture point (taken by corner position) with v measured from the image's
// last row, (imageHeight - 1) x 65536 - v, in gTexturePoints.  0, or -1 before the scratch
// arrays exist.
std::int32_t IndexedToDeviceTexturedPoints(const K_Array* vertexRecords,
                                           const K_Array* textureCoords, const K_Array* indices,
                                           std::int32_t imageHeight, std::int32_t forward,
                                           K_Array** devicePoints, K_Array** orderedRecords,
                                           K_Array** textureOffsets, std::int32_t* count);

// Builds the textured fill's lists for a walk polygon that is not indexed: the device points of
// the projected vertices (ProjectedVertex) in gDevicePoints, and their texture coordinates with v
// measured from the image's last row, (imageHeight - 1) x 65536 - v, in gTexturePoints.  The
// count is that of the shorter list.  0, or -1 before the scratch arrays exist.
std::int32_t PrepareTexturedPolygon(const K_Array* vertexRecords, const K_Array* textureCoords,
                                    std::int32_t imageHeight, K_Array** devicePoints,
                                    K_Array** textureOffsets, std::int32_t* count);
