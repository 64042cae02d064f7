// What the walk view's drawing of faces and surface features asks of polygon painting
// (K_ClipRegion::PaintPolygon), and PrepareTexturedPolygon, which builds the lists of the
// rasteriser's textured fill.  The painting arrives with the port's polygon drawing; until then
// every request is recorded in gPaintRequests when a caller has installed a list there, and
// nothing is drawn.  Portable.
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
};

// The list that receives the requests, or null (nothing is recorded).
extern std::vector<PaintRequest>* gPaintRequests;

// Builds the textured fill's lists for a walk polygon that is not indexed: the device points of
// the projected vertices (ProjectedVertex) in gDevicePoints, and their texture coordinates with v
// measured from the image's last row, (imageHeight - 1) x 65536 - v, in gTexturePoints.  The
// count is that of the shorter list.  0, or -1 before the scratch arrays exist.
std::int32_t PrepareTexturedPolygon(const K_Array* vertexRecords, const K_Array* textureCoords,
                                    std::int32_t imageHeight, K_Array** devicePoints,
                                    K_Array** textureOffsets, std::int32_t* count);
