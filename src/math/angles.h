// Angles, circles and drag shapes of the editing tools' feedback, in screen pixels: a table of
// sines of whole degrees and its lookups, the angle of a vector in degrees, points around a
// circle, the rotation turning one direction into another within a view plane, the quadrilateral
// of a rectangle dragged in a rotated frame, rectangle helpers and a few outline glyphs.
//
// The drawing routines draw through an OutlinePen, which the drawing layer implements over the
// current port (this library sits below the drawing layer and does not call it directly).
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Array;

// The drawing calls the outline routines make, in device pixels.
class OutlinePen {
public:
    virtual ~OutlinePen() = default;
    virtual void MovePenTo(std::int32_t x, std::int32_t y) = 0;
    // A line from the pen to the point, the end point itself not drawn.
    virtual void DrawLineTo(std::int32_t x, std::int32_t y) = 0;
    virtual void FrameRect(const IntRect& rect) = 0;
    virtual void EraseRect(const IntRect& rect) = 0;
    virtual void DrawOval(const IntRect& rect) = 0;
};

// Entry i = 128 * sin(i degrees) truncated toward zero, clipped to -127..127; entries 361..369
// repeat the start of the turn.
extern const std::int8_t gDegreeSineTable[370];

// The table's sine and cosine (scale 128) of a whole number of degrees, any value.
void DegreeSineCosine(std::int32_t degrees, std::int32_t* sine, std::int32_t* cosine);
// The angle of atan2(a, b) in whole degrees minus 90, brought into 0..359 (the zero vector
// gives 270).
std::int32_t VectorAngleDegrees(std::int32_t a, std::int32_t b);
// A new K_Array of n IntPoint around (cx, cy) with radius r, starting at startDegrees and going
// counter-clockwise on screen (y downward); the caller owns it.  Null when out of memory.
K_Array* MakeCirclePoints(std::int32_t n, std::int32_t cx, std::int32_t cy, std::int32_t r,
                          std::int32_t startDegrees);
// Fills `points` (a K_Array of FixedPoint2) with n points around (cx, cy) through
// (cx + dx, cy + dy), clockwise in a y-up frame; returns the start angle in radians.
Fixed MakeFixedCirclePoints(K_Array* points, Fixed cx, Fixed cy, Fixed dx, Fixed dy,
                            std::int32_t n);
// A closed n-gon with a small oval at its first corner.
void DrawRegularPolygon(OutlinePen* pen, std::int32_t n, std::int32_t cx, std::int32_t cy,
                        std::int32_t r, std::int32_t startDegrees, bool halfStep);

// Mode bits of MakeRotatedDragQuad.
enum DragQuadMode : std::int32_t {
    kDragFree = 1,            // the third corner follows the pointer exactly
    kDragVerticalOnly = 2,    // the horizontal motion is dropped
    kDragHorizontalOnly = 4,  // the vertical motion is dropped
    kDragUnrotated = 8,       // the result is not turned back into the view
};

// The corners of a rectangle spanned from the fixed corner q to the dragged corner p moved by
// `drag`, in a frame rotated by `angle` (radians): q, the second, third and fourth corner.  Draws
// the outline when a pen is given.
void MakeRotatedDragQuad(IntPoint quad[4], const IntPoint& p, const IntPoint& q,
                         const IntPoint& drag, Fixed angle, std::int32_t mode, OutlinePen* pen);
// The rotation vector of a K_Transform that turns B's direction into A's within the view plane
// of `axis` (1 keeps (y, z), 2 keeps (z, x), 3 keeps (x, y)).  Equal directions give pi, opposite
// ones 0.  Another axis code gives the zero vector.
FixedVector3 PlaneRotationBetween(const FixedVector3& a, const FixedVector3& b, std::int32_t axis);

// Limits the rectangle to at most 8 pixels around (h, v) on each side.
void ClampRectNearPoint(IntRect* rect, std::int32_t h, std::int32_t v);
// The rectangle spanned by two corners in any order.
void SetRectFromCorners(IntRect* rect, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2);
void FrameRectFromCorners(OutlinePen* pen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2);
// Moves corner `corner` (0..3) of a four-point rectangle by (dx, dy), its neighbours along;
// kinds 3 and 4 pair the neighbours the other way.  With keepAxis the next corner moves, along
// one axis only.  A corner outside 0..3 changes nothing.
void MoveRectangleCorner(FixedPoint2 points[4], Fixed dx, Fixed dy, std::int32_t corner,
                         std::int32_t kind, bool keepAxis);

void DrawShadowedBox(OutlinePen* pen, const IntRect& rect);
void DrawMenuArrowDown(OutlinePen* pen, const IntRect& rect);
void DrawMenuArrowRight(OutlinePen* pen, const IntRect& rect);
void DrawDropBox(OutlinePen* pen, const IntRect& rect);
