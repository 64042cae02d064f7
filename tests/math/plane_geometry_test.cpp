#include "math/plane_geometry.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/array.h"

namespace {

constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

std::int32_t Orientation(std::initializer_list<FixedPoint2> points) {
    K_Array* array = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2& p : points)
        array->Append(&p);
    const std::int32_t result = FixedPolygonOrientation(array);
    EXPECT_EQ(array->Count(), static_cast<std::int32_t>(points.size()));  // left unchanged
    array->Destroy();
    return result;
}

}  // namespace

TEST(PlaneGeometry, SideTests) {
    struct Case {
        std::int32_t ax, ay, bx, by, cx, cy, side, direction;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 1, 1, 0, 0}, {0, 0, 1, 0, 1, -1, 1, 1},
        {0, 0, 1, 0, 2, 0, 2, 2},  // B between A and C
        {2, 0, 1, 0, 3, 0, 2, 3},  // A and C on the same side of B
        {0, 0, 1, 0, 1, 0, 3, 3},  // C = B
        {1, 0, 1, 0, 5, 5, 3, 3},  // A = B
        {0, 5, 0, 1, 0, 9, 2, 3},  // same side in y
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TurnSide(c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.side);
        EXPECT_EQ(TurnDirection(c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.direction);
        EXPECT_EQ(FixedTurnSide(F(c.ax), F(c.ay), F(c.bx), F(c.by), F(c.cx), F(c.cy)), c.side);
    }
}

TEST(PlaneGeometry, FixedSideTestComparesExactProducts) {
    // Differences of exactly 1.0 and whole negative products used to defeat a comparison of
    // integer parts; and far-apart points overflow 16.16 products.
    // p = 40 * 1.0 (the 1.0 short cut leaves no integer part) against q = 2 * 10.
    EXPECT_EQ(FixedTurnSide(F(40), F(2), 0, 0, F(10), F(1)), 1);
    EXPECT_EQ(FixedTurnSide(F(40), F(2), 0, 0, F(10), F(-1)), 0);
    // p = -4 * 0.5 = -2.0 against q = 1.5 * -1.5 = -2.25: the same integer part, -2.
    EXPECT_EQ(FixedTurnSide(F(-4), F(1.5), 0, 0, F(-1.5), F(0.5)), 1);
    EXPECT_EQ(FixedTurnSide(F(-1.5), F(0.5), 0, 0, F(-4), F(1.5)), 0);
    EXPECT_EQ(FixedTurnSide(F(-30000), F(-30000), 0, 0, F(30000), F(30001)), 0);
    EXPECT_EQ(FixedTurnSide(F(-30000), F(-30000), 0, 0, F(30000), F(29999)), 1);
    EXPECT_EQ(FixedTurnSide(F(-30000), F(-30000), 0, 0, F(30000), F(30000)), 2);
    // A sliver that rounds to collinear, as FixedMul rounds.
    EXPECT_EQ(FixedTurnSide(F(1.25), 0, F(1), 0, F(2), 1), 2);
}

TEST(PlaneGeometry, SegmentContacts) {
    struct Case {
        std::int32_t p1x, p1y, p2x, p2y, q1x, q1y, q2x, q2y, contact;
    };
    const Case cases[] = {
        {0, 0, 2, 2, 0, 2, 2, 0, 1},  // crossing diagonals of a square
        {0, 0, 2, 0, 2, 0, 2, 2, 2},  // touching at a shared end
        {0, 0, 2, 0, 2, 0, 4, 0, 0},  // collinear end to end
        {0, 0, 4, 0, 1, 0, 3, 0, 1},  // collinear overlap
        {0, 0, 4, 0, 0, 0, 2, 0, 2},  // collinear from a shared start
        {0, 0, 4, 0, 2, 0, 2, 2, 1},  // T-junction
        {0, 0, 4, 0, 0, 1, 4, 1, 0},  // parallel apart
        {0, 0, 2, 2, 3, 3, 5, 0, 0},  // apart
        {0, 0, 0, 4, 0, 1, 0, 3, 1},  // vertical collinear overlap
        {0, 0, 4, 0, 2, 0, 0, 0, 2},  // collinear, opposite directions, shared end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentsIntersect(c.p1x, c.p1y, c.p2x, c.p2y, c.q1x, c.q1y, c.q2x, c.q2y),
                  c.contact);
        EXPECT_EQ(FixedSegmentsIntersect(F(c.p1x), F(c.p1y), F(c.p2x), F(c.p2y), F(c.q1x), F(c.q1y),
                                         F(c.q2x), F(c.q2y)),
                  c.contact);
        // Segments of a few thousand units, where 16.16 products would overflow.
        EXPECT_EQ(FixedSegmentsIntersect(F(c.p1x * 4000), F(c.p1y * 4000), F(c.p2x * 4000),
                                         F(c.p2y * 4000), F(c.q1x * 4000), F(c.q1y * 4000),
                                         F(c.q2x * 4000), F(c.q2y * 4000)),
                  c.contact);
    }
}

TEST(PlaneGeometry, PointsNearSegments) {
    struct Case {
        std::int32_t px, py, x1, y1, x2, y2, near;
    };
    const Case cases[] = {
        {50, 3, 0, 0, 100, 0, 1},  {100, 2, 0, 0, 100, 0, 1},   {50, 4, 0, 0, 100, 0, 0},
        {103, 0, 0, 0, 100, 0, 0}, {50, 55, 0, 0, 100, 100, 1}, {50, 56, 0, 0, 100, 100, 0},
        {2, 50, 0, 0, 0, 100, 1},  {0, 0, 0, 0, 0, 0, 0},  // a point segment, no division
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointNearSegment(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.near)
            << c.px << "," << c.py;
    }
    EXPECT_EQ(PointNearSegmentCross(50, 0, 0, 0, 100, 0), 1);
    EXPECT_EQ(PointNearSegmentCross(50, -3, 0, 0, 1000, 0), 0);
    EXPECT_EQ(PointNearSegmentCross(500, 1, 0, 0, 1000, 0), 1);
    EXPECT_EQ(PointNearSegmentCross(50, 10, 0, 0, 100, 0), 0);
}

TEST(PlaneGeometry, FeetOfPerpendiculars) {
    std::int32_t x, y;
    FootOfPerpendicular(5, 7, 2, 0, 2, 10, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 7);
    FootOfPerpendicular(5, 7, 0, 3, 10, 3, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 3);
    FootOfPerpendicular(0, 10, 0, 0, 10, 10, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);

    EXPECT_EQ(FixedOffsetToLine(F(5), F(7), F(2), 0, F(2), F(10)), (FixedPoint2{F(-3), 0}));
    EXPECT_EQ(FixedOffsetToLine(F(5), F(7), 0, F(3), F(10), F(3)), (FixedPoint2{0, F(-4)}));
    EXPECT_EQ(FixedOffsetToLine(0, F(10), 0, 0, F(10), F(10)), (FixedPoint2{F(5), F(-5)}));
}

TEST(PlaneGeometry, DraggedVerticesAndEdgesKeepTheOutlineConvex) {
    // A square (0,0) (10,0) (10,10) (0,10) walked counter-clockwise; the vertex (10,10) moves.
    EXPECT_EQ(MovedVertexKeepsConvex(0, 0, 10, 0, 0, 0, 0, 10, 12, 12), 1);
    EXPECT_EQ(MovedVertexKeepsConvex(0, 0, 10, 0, 0, 0, 0, 10, 3, 3), 0);  // dented
    EXPECT_EQ(MovedVertexKeepsConvex(0, 0, 10, 0, 0, 0, 0, 10, 10, 10), 1);
    // A straight run before the vertex (o = 3 or 2) only asks that A, B, N is no U-turn.
    EXPECT_EQ(MovedVertexKeepsConvex(0, 0, 5, 0, 20, 0, 10, 0, 7, 0), 1);  // all in a line
    EXPECT_EQ(MovedVertexKeepsConvex(0, 0, 5, 0, 0, 0, 2, 0, 3, 4), 1);
    EXPECT_EQ(MovedVertexKeepsConvex(0, 0, 5, 0, 0, 0, 2, 0, -3, 0), 0);

    // A hexagon's edge P5-P6 with the points around it; pulling P5 inside, or across the far
    // side, breaks the turns.
    EXPECT_EQ(MovedEdgeKeepsConvex(0, 0, 10, -3, 20, 0, 0, 10, 10, 13, 20, 10), 1);
    EXPECT_EQ(MovedEdgeKeepsConvex(0, 0, 10, -3, 20, 0, 0, 10, 10, 5, 20, 10), 0);
    EXPECT_EQ(MovedEdgeKeepsConvex(0, 0, 10, -3, 20, 0, 0, 10, 10, -8, 20, 10), 0);
}

TEST(PlaneGeometry, PolygonWinding) {
    EXPECT_EQ(Orientation({{0, 0}, {F(1), 0}, {F(1), F(1)}, {0, F(1)}}), 0);
    EXPECT_EQ(Orientation({{0, F(1)}, {F(1), F(1)}, {F(1), 0}, {0, 0}}), 1);
    EXPECT_EQ(Orientation({{0, 0}, {F(1), 0}}), -1);
    EXPECT_EQ(Orientation({{0, 0}, {F(1), 0}, {0, F(1)}}), 0);
    EXPECT_EQ(Orientation({{0, 0}, {0, F(1)}, {F(1), 0}}), 1);
    // A diamond whose extremes coincide pairwise loses its lowest point and is judged again.
    EXPECT_EQ(Orientation({{0, 0}, {F(2), F(2)}, {F(1), F(3)}, {F(-1), F(1)}}), 0);
    // All on one vertical line: points drop until three collinear remain.
    EXPECT_EQ(Orientation({{0, 0}, {0, F(1)}, {0, F(2)}, {0, F(3)}}), 2);
    EXPECT_EQ(Orientation({{0, 0}, {0, 0}, {0, 0}, {0, 0}}), 3);
}
