// What the design views' object outlines draw through: the pen, pattern and colours of the
// current port, filled squares, and polygons framed or filled.  Portable: the drawing layer's
// Win32 half implements it over the current port; tests record the calls.  While no canvas is
// installed the outlines compute their figures and draw nothing.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/array.h"
#include "math/angles.h"
#include "math/int_types.h"
#include "math/plane_geometry.h"

// Pen modes the outlines use.
inline constexpr std::int32_t kCanvasNotXor = 1;  // handles and selection marks
inline constexpr std::int32_t kCanvasCopy = 7;    // normal drawing

// Patterns the outlines use.
inline constexpr std::int32_t kCanvasSolid = 1;
inline constexpr std::int32_t kCanvasGrey = 3;    // the checkerboard
inline constexpr std::int32_t kCanvasOneDot = 6;  // one dot per 8 x 8 cell, aligned to the scroll

class OutlineCanvas : public virtual OutlinePen {
public:
    virtual void SetPenMode(std::int32_t mode) = 0;
    virtual void SetPenPattern(std::int32_t pattern) = 0;
    virtual void SetForeColor(const RgbColor& colour) = 0;
    virtual void SetBackColor(const RgbColor& colour) = 0;
    // Fills the rectangle (right and bottom excluded) with the pattern, colour and mode.
    virtual void PaintRect(const IntRect& rect) = 0;
    // A closed outline through the IntPoints (the first repeated at the end), current pen.
    virtual void FramePolygon(const K_Array* points) = 0;
    // The polygon's inside (winding rule) with the current pattern, colour and mode; no outline.
    virtual void FillPolygon(const K_Array* points) = 0;
};

// The canvas over the current port while the drawing layer runs it, else null.
extern OutlineCanvas* gOutlineCanvas;

// An open line through the points with the canvas's current pen; nothing without a canvas.
void StrokeOutline(std::initializer_list<IntPoint> line);

// The closed outline of n points (pointAt(i) for i < n), from the last through every point in
// order; nothing without a canvas.
template <typename PointOf>
void StrokeClosedOutline(std::int32_t n, const PointOf& pointAt) {
    OutlineCanvas* canvas = gOutlineCanvas;
    if (!canvas || n == 0) return;
    const IntPoint last = pointAt(n - 1);
    canvas->MovePenTo(last.h, last.v);
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint p = pointAt(i);
        canvas->DrawLineTo(p.h, p.v);
    }
}

// The closed outline of n points turned by the angle (16.16 degrees) about the centre, through
// the sine table (scale 127 over a shift of 7, so even 0 degrees draws it a little smaller).
template <typename PointOf>
void StrokeTurnedOutline(std::int32_t n, const PointOf& pointAt, IntPoint centre, Fixed angle) {
    std::int32_t s = 0;
    std::int32_t c = 0;
    DegreeSineCosine(360 - (angle >> 16), &s, &c);
    StrokeClosedOutline(n, [&](std::int32_t i) {
        const IntPoint p = pointAt(i);
        const std::int64_t dx = p.h - centre.h;
        const std::int64_t dy = p.v - centre.v;
        return IntPoint{centre.h + static_cast<std::int32_t>((dx * c - dy * s + 64) >> 7),
                        centre.v + static_cast<std::int32_t>((dx * s + dy * c + 64) >> 7)};
    });
}

// The edges beside point i while it is dragged: unsplit, the two edges through it as they stand;
// split (an edge's new point), the edge from i to i + 1 bent through the moved point, or left
// straight (answer 0) when the bend would make the outline concave.
template <typename PointOf>
std::int32_t StrokeNeighbourEdges(const PointOf& pointAt, std::int32_t i, IntPoint moved,
                                  bool split) {
    if (!split) {
        StrokeOutline({pointAt(i - 1), pointAt(i), pointAt(i + 1)});
        return 1;
    }
    if (!MovedVertexKeepsConvex(pointAt(i - 1), pointAt(i), pointAt(i + 2), pointAt(i + 1),
                                moved)) {
        StrokeOutline({pointAt(i), pointAt(i + 1)});
        return 0;
    }
    StrokeOutline({pointAt(i), moved, pointAt(i + 1)});
    return 1;
}
