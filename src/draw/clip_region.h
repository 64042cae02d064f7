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

// A 16.16 edge equation of a rasteriser-mode outline: E(x, y) = FixedMul(a, x) + FixedMul(b, y)
// + c is negative inside, 0 on the edge and positive outside.  a = 0 is a horizontal edge, b = 0
// a vertical one.
struct EdgeEquation {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};
static_assert(sizeof(EdgeEquation) == 12);

// A 16.16 point with a depth (unsigned, larger is nearer): the textured fill's vertices.
struct DepthPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t depth = 0;
};
static_assert(sizeof(DepthPoint) == 12);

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
    // Polygon painting.  Each fills (flag 8) and frames (flag 4) a polygon inside this region,
    // through the software rasteriser's procedures of the shared buffer in rasteriser mode and
    // through the current port in device mode; other flag bits pass to the rasteriser.  Points
    // are centred (device_points.h), taken in order when `forward` is set, else backwards.
    // `shade` is null or a ShadeDescriptor; patterns are pattern numbers (0: leave the pattern);
    // colours may be null (leave the colour); `hit` is the HitRecord (hit_test.h) of the polygon
    // during a hit-test pass, or null.  Each answers the painting routine's result: 1 drawn, 0
    // nothing drawn.  While a test installed gPaintRequests (paint_requests.h), the request is
    // recorded there instead and nothing is painted.
    std::int32_t PaintPolygon(const K_Array* points, std::int32_t flags, const void* shade,
                              std::int32_t fillPattern, std::int32_t framePattern,
                              const RgbColor* fillColour, const RgbColor* frameColour,
                              std::int32_t forward, const void* hit);
    // The same for an indexed polygon: vertices (points or ProjectedVertex records) taken by the
    // signed 16-bit `indices`.
    std::int32_t PaintIndexedPolygon(const K_Array* vertices, const K_Array* indices,
                                     std::int32_t flags, const void* shade,
                                     std::int32_t fillPattern, std::int32_t framePattern,
                                     const RgbColor* fillColour, const RgbColor* frameColour,
                                     std::int32_t forward, const void* hit);
    // Device drawing only, with a pen mode (0: leave it) and the winding fill mode for the call;
    // used on gFullPortRegion.  `spare` is not looked at.
    std::int32_t PaintPolygonGdi(const K_Array* points, std::int32_t flags, std::int32_t spare,
                                 std::int32_t penMode, std::int32_t fillPattern,
                                 std::int32_t framePattern, const RgbColor* fillColour,
                                 const RgbColor* frameColour, std::int32_t forward,
                                 const void* hit);
    // The device path of the three: the polygon of device points clipped to a bounded region
    // (0 when nothing remains), tested instead of drawn during a hit-test pass, else filled and
    // framed through the port.
    std::int32_t PaintPolygonDevice(const K_Array* devicePoints, const RgbColor* fillColour,
                                    const RgbColor* frameColour, std::int32_t flags,
                                    std::int32_t penMode, std::int32_t fillPattern,
                                    std::int32_t framePattern);
    // The rows the region was last built over: left, top and right from the region's own words,
    // bottom the top plus the span count.
    void GetRowBounds(IntRect* out) const;
    // Builds the rasteriser-mode region `result` for the polygon inside this region.
    void BuildRasterRegion(K_ClipRegion* result, const K_Array* points);
    // The outline as the closed polygon gGdiPolygon (first point repeated at the end).
    K_Array* OutlineToDevicePolygon();
    // The same without the closing point, in a new array the caller destroys; null when short
    // of memory.
    K_Array* OutlinePoints();
    // The polygon clipper (one pass per outline edge, all in 16.16).  Each returns 0 with its
    // results pointing into the clipper's work arrays (gClipperWork, valid until the next clip),
    // or -1 when nothing is left, the polygon's box lies `margin` pixels or more outside the
    // region's box, the outline has fewer than 3 points or the work arrays cannot grow.
    //
    // A polygon of device points (the low 16 bits of each coordinate) into 16.16 points and
    // edge flags: 1 where the edge that starts at a vertex is part of the polygon's own edge, 0
    // where it runs along the region's boundary.  `outFlags` may be null.
    std::int32_t ClipPolygon(const IntPoint* points, std::int32_t count, const IntPoint** outPoints,
                             const std::uint8_t** outFlags, std::int32_t* outCount,
                             std::int32_t margin);
    // The same with one 32-bit value per point, interpolated at every crossing.
    std::int32_t ClipPolygonWithValues(const IntPoint* points, std::int32_t count,
                                       const IntPoint** outPoints, std::int32_t* outCount,
                                       const std::int32_t* values, const std::int32_t** outValues,
                                       std::int32_t margin);
    // 16.16 points with a depth and their texture coordinates (u, v in 16.16), which crossings
    // interpolate perspective-correctly.  The box test is on the 16.16 coordinates.
    std::int32_t ClipTexturedPolygon(const DepthPoint* points, const IntPoint* texCoords,
                                     std::int32_t count, const DepthPoint** outPoints,
                                     const IntPoint** outTexCoords, std::int32_t* outCount,
                                     std::int32_t margin);
    // Clips the 16.16 segment a-b in place; -1 when it lies outside (or starts on an edge and
    // leaves) or the region is empty.
    std::int32_t ClipSegment(IntPoint* a, IntPoint* b) const;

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
    K_Array* edges_ = nullptr;  // rasteriser mode: one EdgeEquation per outline edge (locked)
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

// The edge equation of the line from (x0, y0) to (x1, y1) (16.16): a = y1 - y0, b = x0 - x1,
// scaled by a power of two so that the larger magnitude lies in 0x8000..0xFFFF, and
// c = -(FixedMul(x0, a) + FixedMul(y0, b)).  Returns c.
std::int32_t MakeEdgeEquation(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              EdgeEquation* out);

// The texture coordinates (u, v in 16.16) of the point at depth `z` that lies the fraction t
// (16.16) of the way from a vertex at depth zFrom with coordinates `from` to one at zTo with
// `to`: linear for equal depths, otherwise weighted by the end depths' ratios to z, so that
// they stay perspective-correct.
IntPoint CrossTexCoord(const IntPoint& from, const IntPoint& to, std::uint32_t zFrom,
                       std::uint32_t zTo, std::uint32_t z, std::int32_t t);

// Clips the 16.16 segment (x0, y0)-(x1, y1), given with y0 <= y1, in place against the
// rectangle (integer sides) inset by a quarter pixel; -1 when the first end stays outside.
std::int32_t ClipSegmentToRect(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, std::int32_t* x0, std::int32_t* y0,
                               std::int32_t* x1, std::int32_t* y1);

// A shading descriptor of PaintPolygon: per-corner 4-byte values and the byte the rasteriser's
// shaded fill takes (the walk faces' palette index).
struct ShadeDescriptor {
    const K_Array* values = nullptr;
    std::uint8_t shade = 0;
};

// Rectangle clipping for the design views (needs a current drawing pane's centre,
// gDeviceCentre).  The points are device pixels offset by (dh, dv); the result, in
// gClippedPolygon, is centred (empty when nothing remains).  Sutherland-Hodgman passes against
// the top, bottom, left and right sides in 32-bit integers.
K_Array* ClipPolygonToRect(const K_Array* points, const IntRect& rect, std::int32_t dh,
                           std::int32_t dv);
// The indexed polygon gathered into gClipPassA first.
K_Array* ClipIndexedPolygonToRect(const K_Array* vertices, const K_Array* indices,
                                  const IntRect& rect, std::int32_t dh, std::int32_t dv);
// Clips the segment in place: 1 when a segment of non-zero length remains, 0 otherwise.
std::int32_t ClipSegmentToRect(IntPoint* p1, IntPoint* p2, const IntRect& rect);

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
// The polygon clipper's work arrays, in pairs, locked from creation: 8-byte points (texture
// coordinates for textured polygons), 1-byte edge flags, 12-byte depth points, 4-byte values.
extern K_Array* gClipperWork[8];

// 0, or -3 when an array cannot be made (whatever was made is freed again).
std::int32_t InitClipScratch();
// The scratch array in `slot`, made (empty, of that element size) when it does not exist yet;
// null when memory is short.  The conversions and painting make theirs on first use.
K_Array* ScratchArray(K_Array** slot, std::int32_t elementSize);
void ShutdownClipScratch();
