// Exact 2-D tests of the design views, the surface editor and the model: on which side of a
// directed pair a point lies, whether two segments meet, whether a point lies near a segment,
// where a point's perpendicular meets a line, whether a dragged vertex or edge keeps an outline
// turning one way, and which way a polygon winds.
//
// Screen-space tests take 32-bit integer pixels; model-space tests (the Fixed prefix) take 16.16
// coordinates.  The model-space tests compare exact products (rounded as FixedMul rounds, but
// without wrap-around), so they stay right for coordinates anywhere in the Fixed range.  All
// tests are free functions without state.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Array;

// Results of the side tests.
enum TurnResult : std::int32_t {
    kTurnCounterClockwise = 0,  // A, B, C turn counter-clockwise with y upward
    kTurnClockwise = 1,
    kTurnCollinear = 2,   // TurnDirection: collinear with B between A and C
    kTurnDegenerate = 3,  // C = B or A = B; TurnDirection: also collinear outside
};

// Results of the segment tests.
enum SegmentContact : std::int32_t {
    kSegmentsApart = 0,
    kSegmentsCross = 1,  // crossing, overlapping, or an end of one inside the other
    kSegmentsTouch = 2,  // touching at a shared end point
};

// Side of C relative to the pair A, B as seen from B.
std::int32_t TurnSide(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                      std::int32_t cx, std::int32_t cy);
// As TurnSide, but collinear points give 2 only when B lies between A and C, else 3.
std::int32_t TurnDirection(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                           std::int32_t cx, std::int32_t cy);
std::int32_t FixedTurnSide(Fixed ax, Fixed ay, Fixed bx, Fixed by, Fixed cx, Fixed cy);

// Segment P1-P2 against Q1-Q2.  Collinear segments that only touch end to end are apart; a
// T-junction is a crossing.
std::int32_t SegmentsIntersect(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x,
                               std::int32_t p2y, std::int32_t q1x, std::int32_t q1y,
                               std::int32_t q2x, std::int32_t q2y);
std::int32_t FixedSegmentsIntersect(Fixed p1x, Fixed p1y, Fixed p2x, Fixed p2y, Fixed q1x,
                                    Fixed q1y, Fixed q2x, Fixed q2y);

// 1 when the point lies within 3 pixels of the segment's box and within 5 pixels of the segment
// measured horizontally or vertically, else 0.
std::int32_t PointNearSegment(std::int32_t px, std::int32_t py, std::int32_t x1, std::int32_t y1,
                              std::int32_t x2, std::int32_t y2);
// The same box test, then a signed cross-product test against the segment's direction.
std::int32_t PointNearSegmentCross(std::int32_t px, std::int32_t py, std::int32_t x1,
                                   std::int32_t y1, std::int32_t x2, std::int32_t y2);

// The foot of the perpendicular from P on the line through (x1, y1) and (x2, y2), truncated.
void FootOfPerpendicular(std::int32_t px, std::int32_t py, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, std::int32_t* outX, std::int32_t* outY);
// The offset from P to its foot on the line.
FixedPoint2 FixedOffsetToLine(Fixed px, Fixed py, Fixed x1, Fixed y1, Fixed x2, Fixed y2);

// 1 when moving the vertex between B and D1 to N keeps the outline A, B, N, D1, D2 turning one
// way (A, B the two points before the vertex, D1, D2 the two after it).
std::int32_t MovedVertexKeepsConvex(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                    std::int32_t by, std::int32_t d2x, std::int32_t d2y,
                                    std::int32_t d1x, std::int32_t d1y, std::int32_t nx,
                                    std::int32_t ny);
// The same for points: A, B before the vertex, D2, D1 after it, N where it moves to.
inline bool MovedVertexKeepsConvex(IntPoint a, IntPoint b, IntPoint d2, IntPoint d1, IntPoint n) {
    return MovedVertexKeepsConvex(a.h, a.v, b.h, b.v, d2.h, d2.v, d1.h, d1.v, n.h, n.v) != 0;
}
// 1 when the dragged edge P5-P6 keeps the outline around it (P1 to P4) convex.
std::int32_t MovedEdgeKeepsConvex(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x,
                                  std::int32_t p2y, std::int32_t p3x, std::int32_t p3y,
                                  std::int32_t p4x, std::int32_t p4y, std::int32_t p5x,
                                  std::int32_t p5y, std::int32_t p6x, std::int32_t p6y);

// The winding of a polygon given as a K_Array of FixedPoint2 (left unchanged): 0 for
// counter-clockwise with y upward, 1 for clockwise; for three points the FixedTurnSide result;
// -1 for fewer than three points (also when points must be dropped as degenerate until fewer
// than three remain), or when the working copy cannot be allocated.
std::int32_t FixedPolygonOrientation(const K_Array* points);
