// A test hook of polygon painting: while a test installs a list in gPaintRequests, every
// K_ClipRegion::PaintPolygon, PaintIndexedPolygon and PaintPolygonGdi is recorded there with its
// device points instead of being painted, so that the walk drawing's and the face drawing's
// requests can be read back without a display or a rasteriser target.  Portable.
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
    std::int32_t flags = 0;        // 8 fill, 4 frame
    std::int32_t fillPattern = 0;
    std::int32_t framePattern = 0;
    RgbColor fill;
    RgbColor frame;
    std::int32_t forward = 0;
    std::int32_t hit = 0;     // a hit record came with it
    std::int32_t shaded = 0;  // per-corner shades came with it
    std::int32_t shade = 0;   // their descriptor's byte (the walk faces' palette index)
};

// The list that receives the requests, or null (painting proceeds).
extern std::vector<PaintRequest>* gPaintRequests;

// Records a request with the device points when a list is installed; false otherwise.
bool RecordPaintRequest(K_ClipRegion* region, const K_Array* devicePoints, std::int32_t flags,
                        const void* shade, std::int32_t fillPattern, std::int32_t framePattern,
                        const RgbColor* fill, const RgbColor* frame, std::int32_t forward,
                        const void* hit);
