// K_ClipRegion: the convex clip region through which every polygon fill goes, either a list of
// horizontal spans filled afterwards through the device (device mode) or a 16.16 outline with
// edge equations that the software rasteriser clips against (rasteriser mode).  Regions are
// built from rectangles and convex polygons, intersected, and turned back into outlines.
// Portable integer arithmetic, so every build computes the same regions.  Also the process-wide
// scratch arrays and the unbounded full-port region that painting shares.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

// One row of a device-mode region: left end (x0, y0), right end (x1, y1 = y0), and whether each
// end is a vertex of the outline (1) or lies on an edge between two rows (0).
struct RegionSpan {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t f0 = 0;
    std::int32_t f1 = 0;
    bool operator==(const RegionSpan&) const = default;
};
static_assert(sizeof(RegionSpan) == 24);

// A 16.16 edge equation a x + b y + c of a rasteriser-mode outline.
struct ClipEdge {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};
static_assert(sizeof(ClipEdge) == 12);

// Point lists are K_Arrays of IntPoint (h = x, v = y; 8 bytes).
class K_ClipRegion : public K_Array {
public:
    // Empties the region and picks its mode: the rasteriser's when a shared off-screen buffer
    // with raster procedures exists, "Flash Graphics" is on, fills are not suppressed and no
    // hit-test pass runs; device drawing otherwise.  Returns the region.
    K_ClipRegion* Reset();
    // A new region for the rectangle (left, top, right, bottom) inside this unbounded region;
    // null on a bounded region or when nothing remains.  The caller disposes the result.
    K_ClipRegion* IntersectRect(const IntRect& rect);
    // A new region for the polygon (device points, at least 3) inside this region, or null.
    K_ClipRegion* IntersectPolygon(const K_Array* points);
    // A new region for the overlap of this bounded region and `other`, or null; `other` is
    // disposed, except when this region is unbounded: then `other` itself is the result.
    K_ClipRegion* Intersect(K_ClipRegion* other);
    // Fills the spans from a convex polygon running clockwise on the screen.  Returns itself.
    K_ClipRegion* BuildFromPolygon(const K_Array* points);
    // Frees the outline, the edges and the spans, then the region.
    void Dispose();
    // Fills (flag 8) and frames (flag 4) the polygon of device points inside this region with
    // the colours, translucent when the flag is 1; `side` is 0 for an inner and 1 for an outer
    // side, `hit` the pending hit record of a walk-view hit test or null.  The painting itself
    // comes with the software rasteriser's fills (rasteriser mode) and the port's polygon
    // drawing (device mode); so far the request is recorded (paint_requests.h).  1.
    std::int32_t PaintPolygon(const K_Array* points, std::int32_t flags, const void* shade,
                              std::int32_t translucent, std::int32_t draw, const RgbColor* fill,
                              const RgbColor* frame, std::int32_t side, const void* hit);
    // The same for an indexed polygon: `vertices` are projected vertex records (ProjectedVertex)
    // taken by the 16-bit `indices`.  Recorded like PaintPolygon, with the side as the order
    // flag (1 forward).  1.
    std::int32_t PaintIndexedPolygon(const K_Array* vertices, const K_Array* indices,
                                     std::int32_t flags, const void* shade,
                                     std::int32_t translucent, std::int32_t palette,
                                     const RgbColor* fill, const RgbColor* frame, std::int32_t side,
                                     const void* hit);
    // Builds the rasteriser-mode region `result` for the polygon inside this region.
    void BuildRasterRegion(K_ClipRegion* result, const K_Array* points);
    // The outline as the closed polygon gGdiPolygon (first point repeated at the end).
    K_Array* OutlineToDevicePolygon();
    // The same without the closing point, in a new array the caller destroys; null when short
    // of memory.
    K_Array* OutlinePoints();
    // Clips a polygon of device points (count of them) against this region's 16.16 outline into
    // `out` (16.16 points); -1 when its box lies more than `margin` pixels outside the region's
    // box or the outline has fewer than 3 points, else 0 with `*outCount` points.
    std::int32_t ClipPolygon(const IntPoint* points, std::int32_t count, K_Array* out,
                             std::int32_t* outCount, std::int32_t margin);

    const RegionSpan& Span(std::int32_t i) const {
        return *static_cast<const RegionSpan*>(ElementAt(i));
    }

    std::int32_t bounded_ = 0;
    std::int32_t mode_ = 0;  // 0 device drawing, otherwise the rasteriser
    std::int32_t unmaintained_[3] = {0, 0, 0};
    // Bounds in device pixels: smallest x, largest y, largest x, smallest y.
    std::int32_t left_ = 0;
    std::int32_t firstRow_ = 0;
    std::int32_t right_ = 0;
    std::int32_t lastRow_ = 0;
    K_Array* outline_ = nullptr;  // rasteriser mode: 16.16 points (locked while it lives)
    std::int32_t unused_ = 0;
    std::int32_t empty_ = 0;    // rasteriser mode: covers nothing
    K_Array* edges_ = nullptr;  // rasteriser mode: one ClipEdge per outline edge (locked)
    // Rasteriser mode, 16.16: smallest y, largest y, smallest x, largest x.
    std::int32_t box_[4] = {0, 0, 0, 0};
    std::int32_t portBox_[4] = {0, 0, 0, 0};

private:
    void ResetBounds();
    // `result` built as the rasteriser-mode region of the polygon inside this one, or null (and
    // `result` disposed) when this region or the result covers nothing.
    K_ClipRegion* RasterRegionInside(K_ClipRegion* result, const K_Array* points);
    bool AppendSpan(const RegionSpan& span);
    void IntersectBand(K_ClipRegion* result, const RegionSpan ends[2][2]);
};

// A new zero-filled region, reset; null when memory is short.
K_ClipRegion* NewClipRegion();

// The point where the line through (ax, ay) and (x, y) meets the line through (cx, cy) and
// (ex, ey); (x, y) when they are parallel.
IntPoint IntersectLines(std::int32_t x, std::int32_t y, std::int32_t ax, std::int32_t ay,
                        std::int32_t cx, std::int32_t cy, std::int32_t ex, std::int32_t ey);

// The edge equation of the line from (x1, y1) to (x2, y2) (16.16): a = y2 - y1, b = x1 - x2,
// scaled by one power of two so that the larger has 15 significant bits, c = -(a x1 + b y1).
// Returns c.
std::int32_t MakeClipEdge(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          ClipEdge* out);

// Process-wide scratch state (made by InitClipScratch, freed by ShutdownClipScratch).
extern K_ClipRegion* gFullPortRegion;  // unbounded, device mode
extern K_Array* gDevicePoints;
extern K_Array* gVertexValues;   // 4-byte values
extern K_Array* gVertexRecords;  // 14-byte records
extern K_Array* gTexturePoints;  // 16.16 points
extern K_Array* gRectPolygon;    // four points
extern K_Array* gGdiPolygon;
extern K_Array* gClippedPolygon;
extern K_Array* gClipPassA;
extern K_Array* gClipPassB;
// The rasteriser's clipper work arrays: points, inside flags, attribute records, values; two
// of each, locked from creation.
extern K_Array* gClipperWork[8];

// 0, or -3 when an array cannot be made (whatever was made is freed again).
std::int32_t InitClipScratch();
void ShutdownClipScratch();
