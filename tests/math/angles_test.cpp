/*
 * Checks the angle, circle, drag and outline routines of math/angles.h against written-out
 * results. Routines that draw are given a RecordingPen, which turns each call into a line of text,
 * so a test can compare both the coordinates and the order of drawing. Routines that return an
 * array of integer points go through Points, which copies the elements out and destroys the array.
 * Fixed-point arguments are written as decimals through F.
 */
#include "math/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/array.h"

namespace {

// Converts to 16.16 fixed point, cutting toward zero: F(0.3) is 19660, from 19660.8.
constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

// Records what an outline routine draws.
class RecordingPen : public OutlinePen {
public:
    std::vector<std::string> calls;
    void MovePenTo(std::int32_t x, std::int32_t y) override { Add("move", x, y); }
    void DrawLineTo(std::int32_t x, std::int32_t y) override { Add("line", x, y); }
    void FrameRect(const IntRect& r) override { Add("frame", r.left, r.top, r.right, r.bottom); }
    void EraseRect(const IntRect& r) override { Add("erase", r.left, r.top, r.right, r.bottom); }
    void DrawOval(const IntRect& r) override { Add("oval", r.left, r.top, r.right, r.bottom); }

private:
    // Joins the name and the values with single spaces, so Add("move", 5, 2) records "move 5 2".
    // The expected strings in the tests depend on this exact form.
    template <typename... Values>
    void Add(const char* name, Values... values) {
        std::string call = name;
        ((call += " " + std::to_string(values)), ...);
        calls.push_back(call);
    }
};

// Takes over the array: it is destroyed here, so the caller must not use it again. Its elements
// must be IntPoints, because Get writes straight into the vector. An empty array gives an empty
// vector.
std::vector<IntPoint> Points(K_Array* array) {
    std::vector<IntPoint> points(array->Count());
    for (std::int32_t i = 0; i < array->Count(); ++i)
        array->Get(i, &points[i]);
    array->Destroy();
    return points;
}

}  // namespace

TEST(DegreeSineTable, TruncatedSinesWithTheHalfValuesAsListed) {
    EXPECT_EQ(gDegreeSineTable[30], 63);
    EXPECT_EQ(gDegreeSineTable[150], 64);
    EXPECT_EQ(gDegreeSineTable[210], -63);
    EXPECT_EQ(gDegreeSineTable[330], -64);
    EXPECT_EQ(gDegreeSineTable[90], 127);
    EXPECT_EQ(gDegreeSineTable[270], -127);
    // The table runs ten entries past a full turn, and those must go on as the sine does.
    for (int i = 0; i < 370; ++i) {
        if (i % 30 == 0 && i % 90 != 0) continue;  // the half values, checked above
        // The scale is 128 but entries stop at 127 either way: 45 degrees gives 90.5, cut to 90,
        // while 90 degrees gives 128, clamped to 127.
        const double v = std::trunc(128 * std::sin(i * 3.141592653589793 / 180));
        EXPECT_EQ(gDegreeSineTable[i], std::fmax(-127, std::fmin(127, v))) << i;
    }
}

TEST(Angles, TableLookupsAndVectorAngles) {
    struct Case {
        std::int32_t degrees, sine, cosine;
    };
    // Angles outside one turn are reduced first: 1000 - 720 = 280, whose sine times 128 is
    // -126.05, cut to -126.
    const Case cases[] = {{0, 0, 127},   {90, 127, 0},     {450, 127, 0},   {-90, -127, 0},
                          {360, 0, 127}, {1000, -126, 22}, {-1000, 126, 22}};  // 280 and 80 degrees
    for (const Case& c : cases) {
        std::int32_t s, co;
        DegreeSineCosine(c.degrees, &s, &co);
        EXPECT_EQ(s, c.sine) << c.degrees;
        EXPECT_EQ(co, c.cosine) << c.degrees;
    }
    // The y axis points down here, so (0, 1) lies at 270 degrees and (0, -1) at 90. The zero
    // vector has no direction and is pinned to 270.
    EXPECT_EQ(VectorAngleDegrees(0, 0), 270);
    EXPECT_EQ(VectorAngleDegrees(1, 0), 0);
    EXPECT_EQ(VectorAngleDegrees(0, 1), 270);
    EXPECT_EQ(VectorAngleDegrees(-1, 0), 180);
    EXPECT_EQ(VectorAngleDegrees(0, -1), 90);
}

TEST(Angles, CirclePoints) {
    // From angle 0 the points go counterclockwise as seen on a y-down screen: right, top, left,
    // bottom.
    EXPECT_EQ(Points(MakeCirclePoints(4, 100, 100, 10, 0)),
              (std::vector<IntPoint>{{110, 100}, {100, 90}, {90, 100}, {100, 110}}));
    // A start of -270 is the same as 90 degrees, so the first point is above the centre. It lies
    // at 99 and not 100, in keeping with a peak sine of 127 in 128 (99.2).
    EXPECT_EQ(Points(MakeCirclePoints(2, 0, 0, 100, -270)),
              (std::vector<IntPoint>{{0, -99}, {0, 99}}));
    EXPECT_TRUE(Points(MakeCirclePoints(0, 0, 0, 10, 0)).empty());

    K_Array* fixed = NewArray(3, sizeof(FixedPoint2), 4);
    // Centre (1, 1) and radius 2 put the first point at (1, 3). The returned start angle is a
    // quarter turn, in radians.
    const Fixed start = MakeFixedCirclePoints(fixed, F(1), F(1), 0, F(2), 4);
    EXPECT_EQ(start, DoubleToFixed(3.141592653589793 / 2));
    ASSERT_EQ(fixed->Count(), 4);
    FixedPoint2 p;
    fixed->Get(0, &p);
    EXPECT_NEAR(p.x, F(1), 1);
    EXPECT_NEAR(p.y, F(3), 1);
    fixed->Get(1, &p);  // clockwise in a y-up frame
    EXPECT_NEAR(p.x, F(3), 1);
    EXPECT_NEAR(p.y, F(1), 1);
    fixed->Destroy();
}

TEST(Angles, DragQuadrilaterals) {
    IntPoint quad[4];
    // The dragged corner (10, 10) plus the motion (5, -3) would be (15, 7). Vertical only keeps x
    // at 10, giving (10, 7) in quad[2], opposite the fixed corner in quad[0]. Horizontal only
    // gives (15, 10) below.
    MakeRotatedDragQuad(quad, {10, 10}, {0, 0}, {5, -3}, 0, kDragVerticalOnly, nullptr);
    EXPECT_EQ(std::vector<IntPoint>(quad, quad + 4),
              (std::vector<IntPoint>{{0, 0}, {0, 7}, {10, 7}, {10, 0}}));
    MakeRotatedDragQuad(quad, {10, 10}, {0, 0}, {5, -3}, 0, kDragHorizontalOnly, nullptr);
    EXPECT_EQ(quad[2], (IntPoint{15, 10}));

    // A frame turned by a quarter: the rectangle's sides follow the turned axes.
    RecordingPen pen;
    MakeRotatedDragQuad(quad, {10, 0}, {0, 0}, {0, 0}, F(3.141592653589793 / 2), 0, &pen);
    EXPECT_EQ(quad[0], (IntPoint{0, 0}));
    EXPECT_NEAR(quad[2].h, 10, 1);
    EXPECT_NEAR(quad[2].v, 0, 1);
    // One move and four lines, the last of them back to the starting corner.
    EXPECT_EQ(pen.calls.size(), 5u);
    EXPECT_EQ(pen.calls.front(), "move 0 0");
    EXPECT_EQ(pen.calls.back(), "line 0 0");
    // With a free drag the corner takes the whole motion, (10, 0) + (2, 2), whatever the angle of
    // the frame.
    MakeRotatedDragQuad(quad, {10, 0}, {0, 0}, {2, 2}, F(0.3), kDragFree, nullptr);
    EXPECT_EQ(quad[2], (IntPoint{12, 2}));
}

TEST(Angles, PlaneRotations) {
    const FixedVector3 a{F(1), F(1), 0};
    // The angle is offset by half a turn: equal directions give pi, opposite ones give 0, and the
    // quarter turn below gives pi/2 - pi. The last argument picks the component that receives it:
    // 3 sets z, 1 sets y, 2 sets x, and 9 leaves the result zero.
    EXPECT_EQ(PlaneRotationBetween(a, a, 3), (FixedVector3{0, 0, kFixedPi}));
    EXPECT_EQ(PlaneRotationBetween(a, {F(-1), F(-1), 0}, 3), FixedVector3{});
    const FixedVector3 turn = PlaneRotationBetween({0, F(1), 0}, {F(1), 0, 0}, 3);
    EXPECT_NEAR(turn.z, F(3.141592653589793 / 2) - kFixedPi, 2);
    EXPECT_EQ(PlaneRotationBetween({0, F(2), F(2)}, {0, F(2), F(2)}, 1),
              (FixedVector3{0, kFixedPi, 0}));
    EXPECT_EQ(PlaneRotationBetween({F(2), 0, F(2)}, {F(2), 0, F(2)}, 2),
              (FixedVector3{kFixedPi, 0, 0}));
    EXPECT_EQ(PlaneRotationBetween(a, a, 9), FixedVector3{});
}

TEST(Angles, RectangleHelpers) {
    IntRect r{0, 0, 100, 100};
    // The result reaches 8 to each side of the point but stays inside the old rectangle: around 5
    // it would be -3 to 13, and becomes 0 to 13.
    ClampRectNearPoint(&r, 50, 50);
    EXPECT_EQ(r, (IntRect{42, 42, 58, 58}));
    r = {0, 0, 100, 100};
    ClampRectNearPoint(&r, 5, 5);
    EXPECT_EQ(r, (IntRect{0, 0, 13, 13}));
    SetRectFromCorners(&r, 10, 5, 2, 8);
    EXPECT_EQ(r, (IntRect{2, 5, 10, 8}));

    RecordingPen pen;
    FrameRectFromCorners(&pen, 10, 5, 2, 8);
    EXPECT_EQ(pen.calls, (std::vector<std::string>{"move 2 5", "line 10 5", "line 10 8", "line 2 8",
                                                   "line 2 5"}));

    // Kinds 3 and 4: the corner before takes the x motion, the one after the y motion.
    FixedPoint2 points[4] = {{0, 0}, {F(4), 0}, {F(4), F(4)}, {0, F(4)}};
    // Corner 2 itself takes the whole motion: (4, 4) + (1, 2) = (5, 6).
    MoveRectangleCorner(points, F(1), F(2), 2, 3, false);
    EXPECT_EQ(points[2], (FixedPoint2{F(5), F(6)}));
    EXPECT_EQ(points[1], (FixedPoint2{F(5), 0}));
    EXPECT_EQ(points[3], (FixedPoint2{0, F(6)}));
    // Other kinds pair them the other way round.
    FixedPoint2 other[4] = {{0, 0}, {F(4), 0}, {F(4), F(4)}, {0, F(4)}};
    MoveRectangleCorner(other, F(1), F(2), 2, 1, false);
    EXPECT_EQ(other[1], (FixedPoint2{F(4), F(2)}));
    EXPECT_EQ(other[3], (FixedPoint2{F(1), F(4)}));
    // keepAxis moves the next corner (2), along y only for kind 1.
    MoveRectangleCorner(other, F(1), F(1), 1, 1, true);
    EXPECT_EQ(other[2], (FixedPoint2{F(5), F(7)}));
    EXPECT_EQ(other[1], (FixedPoint2{F(4), F(3)}));
    // Corner 7 does not exist in a rectangle, and corner 0 must stay as it was.
    MoveRectangleCorner(other, F(9), F(9), 7, 1, false);
    EXPECT_EQ(other[0], (FixedPoint2{0, 0}));
}

TEST(Angles, OutlineGlyphs) {
    RecordingPen pen;
    DrawShadowedBox(&pen, {0, 0, 20, 10});
    // The order matters: erasing after the frame would wipe it out. The shadow lines start 2 in
    // from the left and from the top.
    EXPECT_EQ(pen.calls, (std::vector<std::string>{"erase 0 0 20 10", "frame 0 0 20 10",
                                                   "move 2 10", "line 20 10", "line 20 2"}));
    pen.calls.clear();
    DrawMenuArrowDown(&pen, {0, 0, 20, 20});
    // The first row runs from 11 to 17 at height 14, and the last call ends at the tip, (14, 17).
    EXPECT_EQ(pen.calls.size(), 8u);
    EXPECT_EQ(pen.calls[0], "move 11 14");
    EXPECT_EQ(pen.calls[1], "line 17 14");
    EXPECT_EQ(pen.calls[7], "line 14 17");
    pen.calls.clear();
    DrawMenuArrowRight(&pen, {0, 0, 20, 20});
    EXPECT_EQ(pen.calls[0], "move 13 2");
    EXPECT_EQ(pen.calls[1], "line 13 8");
    pen.calls.clear();
    DrawDropBox(&pen, {0, 0, 11, 13});
    EXPECT_EQ(pen.calls.size(), 24u);
    EXPECT_EQ(pen.calls[0], "move 5 2");
    EXPECT_EQ(pen.calls[1], "line 6 2");
    EXPECT_EQ(pen.calls[8], "move 3 7");
    EXPECT_EQ(pen.calls[16], "move 1 0");
    pen.calls.clear();
    DrawRegularPolygon(&pen, 4, 100, 100, 10, 0, false);
    // The corners match MakeCirclePoints for the same centre and radius. A line back to the first
    // corner closes the shape, and an oval reaching 3 to each side of the centre follows.
    EXPECT_EQ(pen.calls,
              (std::vector<std::string>{"move 110 100", "line 100 90", "line 90 100",
                                        "line 100 110", "line 110 100", "oval 107 97 113 103"}));
}
