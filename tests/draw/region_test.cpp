// Clip regions: spans from polygons, intersections, outlines; pixel regions and coverage.
#include <gtest/gtest.h>

#include <vector>

#include "draw/clip_region.h"
#include "draw/coverage_region.h"
#include "draw/pixel_region.h"
#include "draw_test_support.h"

namespace {

PointList Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    // The corners run left-top, right-top, right-bottom, left-bottom. The outline test below
    // relies on this order when it reads corner 2.
    return Points({{l, t}, {r, t}, {r, b}, {l, b}});
}

std::vector<RegionSpan> Spans(const K_ClipRegion* region) {
    // Copies the spans out in the region's own order, so that a comparison checks their order as
    // well as their values.
    std::vector<RegionSpan> spans;
    for (std::int32_t i = 0; i < region->Count(); ++i)
        spans.push_back(region->Span(i));
    return spans;
}

K_ClipRegion* FromPolygon(const K_Array* points) {
    // The builder hands back the region it was called on, and the caller must dispose of it unless
    // Intersect consumes it.
    return NewClipRegion()->BuildFromPolygon(points);
}

// The scratch data is set up before each test and shut down after it, so regions built in a test
// must be disposed of before its end.
class ClipRegionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitClipScratch(), 0); }
    void TearDown() override { ShutdownClipScratch(); }
};

}  // namespace

TEST_F(ClipRegionTest, RectangleGivesItsBottomAndTopRows) {
    K_ClipRegion* region = gFullPortRegion->IntersectRect(IntRect{10, 10, 20, 20});
    ASSERT_NE(region, nullptr);
    // A span holds the left and the right point of one row. Only the two rows where the outline
    // has corners are kept, not the rows between them, and the larger y comes first.
    EXPECT_EQ(Spans(region),
              (std::vector<RegionSpan>{{10, 20, 20, 20, 1, 1}, {10, 10, 20, 10, 1, 1}}));
    EXPECT_EQ(region->bounded_, 1);
    EXPECT_EQ(region->mode_, 0);
    EXPECT_EQ(region->left_, 10);
    // The rows run downwards in value, so the first row, 20, is greater than the last, 10. Code
    // that walks them must not expect the opposite.
    EXPECT_EQ(region->firstRow_, 20);
    EXPECT_EQ(region->right_, 20);
    EXPECT_EQ(region->lastRow_, 10);
    // Only the unbounded region takes rectangles.
    EXPECT_EQ(region->IntersectRect(IntRect{0, 0, 5, 5}), nullptr);
    region->Dispose();
}

TEST_F(ClipRegionTest, DegeneratePolygons) {
    auto two = Points({{0, 0}, {5, 5}});
    // Two points enclose nothing, yet the builder still returns a region, without spans and
    // unbounded, which has to be disposed of. Intersecting with the same points returns null
    // instead.
    K_ClipRegion* line = FromPolygon(two.get());
    EXPECT_EQ(line->Count(), 0);
    EXPECT_EQ(line->bounded_, 0);
    line->Dispose();
    EXPECT_EQ(gFullPortRegion->IntersectPolygon(two.get()), nullptr);

    // Three points on one row have no height, so no span results even though the count of points
    // is sufficient.
    auto flat = Points({{0, 4}, {5, 4}, {9, 4}});
    K_ClipRegion* row = FromPolygon(flat.get());
    EXPECT_EQ(row->Count(), 0);
    K_ClipRegion* square = FromPolygon(Rect(0, 0, 10, 10).get());
    EXPECT_EQ(square->Intersect(row), nullptr);  // consumes `row`
    square->Dispose();
}

TEST_F(ClipRegionTest, Intersections) {
    struct Case {
        const char* name;
        std::vector<IntPoint> a, b;
        std::vector<RegionSpan> spans;  // empty: no region
    };
    // Touching is not treated alike in both directions. Squares that share the column x = 10 give
    // spans of zero width, while squares that share only the row y = 10 give no region. The
    // triangles meet in a rhombus with the corners (10, 5), (20, 10), (10, 15) and (0, 10), so its
    // top and bottom rows are single points.
    const std::vector<Case> cases = {
        {"overlapping squares",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{5, 5}, {15, 5}, {15, 15}, {5, 15}},
         {{5, 10, 10, 10, 1, 1}, {5, 5, 10, 5, 1, 1}}},
        {"shared side",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{10, 0}, {20, 0}, {20, 10}, {10, 10}},
         {{10, 10, 10, 10, 1, 1}, {10, 0, 10, 0, 1, 1}}},
        {"touching along one row",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 10}, {10, 10}, {10, 20}, {0, 20}},
         {}},
        {"crossing triangles",
         {{0, 0}, {20, 10}, {0, 20}},
         {{20, 0}, {20, 20}, {0, 10}},
         {{10, 15, 10, 15, 1, 1}, {0, 10, 20, 10, 1, 1}, {10, 5, 10, 5, 1, 1}}},
        {"apart", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{6, 0}, {9, 0}, {9, 4}, {6, 4}}, {}},
        {"inside",
         {{0, 0}, {30, 0}, {30, 30}, {0, 30}},
         {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
         {{10, 20, 20, 20, 1, 1}, {10, 10, 20, 10, 1, 1}}},
    };
    for (const Case& c : cases) {
        PointList a(NewArray(0, sizeof(IntPoint), 8)), b(NewArray(0, sizeof(IntPoint), 8));
        for (const IntPoint& p : c.a)
            a->Append(&p);
        for (const IntPoint& p : c.b)
            b->Append(&p);
        K_ClipRegion* first = FromPolygon(a.get());
        // The result is a region of its own: the first operand stays valid and is disposed of
        // separately below.
        K_ClipRegion* result = first->IntersectPolygon(b.get());
        if (c.spans.empty()) {
            EXPECT_EQ(result, nullptr) << c.name;
        } else {
            // A fatal check, because the next lines read through the pointer.
            ASSERT_NE(result, nullptr) << c.name;
            EXPECT_EQ(Spans(result), c.spans) << c.name;
            result->Dispose();
        }
        first->Dispose();
    }
}

TEST_F(ClipRegionTest, OutlineOfAnIntersection) {
    K_ClipRegion* first = FromPolygon(Rect(0, 0, 10, 10).get());
    // The second operand is built in place and never disposed of here, since Intersect takes it
    // over.
    K_ClipRegion* overlap = first->Intersect(FromPolygon(Rect(5, 5, 15, 15).get()));
    ASSERT_NE(overlap, nullptr);
    EXPECT_EQ(overlap->left_, 5);
    EXPECT_EQ(overlap->right_, 10);
    EXPECT_EQ(overlap->firstRow_, 10);
    EXPECT_EQ(overlap->lastRow_, 5);
    K_Array* outline = overlap->OutlineToDevicePolygon();
    std::vector<IntPoint> points;
    for (std::int32_t i = 0; i < outline->Count(); ++i)
        points.push_back(*static_cast<const IntPoint*>(outline->ElementAt(i)));
    // The device polygon is closed by repeating its first point, which makes five points for four
    // corners. OutlinePoints below leaves the repeat out and counts 4.
    EXPECT_EQ(points, (std::vector<IntPoint>{{5, 10}, {5, 5}, {10, 5}, {10, 10}, {5, 10}}));
    K_Array* open = overlap->OutlinePoints();
    EXPECT_EQ(open->Count(), 4);
    // This list belongs to the caller.
    open->Destroy();
    overlap->Dispose();
    first->Dispose();
}

TEST_F(ClipRegionTest, UnboundedRegionHandsTheOperandBack) {
    K_ClipRegion* square = FromPolygon(Rect(0, 0, 4, 4).get());
    // The same object comes back, not a copy, so it is disposed of once and not a second time as
    // the result.
    EXPECT_EQ(gFullPortRegion->Intersect(square), square);
    square->Dispose();
}

TEST(IntersectLines, CrossingAndParallelLines) {
    // Each line is given by two points as x, y, x, y: (10, 10) to (0, 0) crosses (0, 10) to (10,
    // 0) in the middle.
    EXPECT_EQ(IntersectLines(10, 10, 0, 0, 0, 10, 10, 0), (IntPoint{5, 5}));
    // Parallel lines have no crossing, so the first point passed in is returned.
    EXPECT_EQ(IntersectLines(10, 0, 0, 0, 0, 5, 10, 5), (IntPoint{10, 0}));  // parallel
}

TEST_F(ClipRegionTest, RasterModeRegionsKeepAnInsetClippedOutline) {
    // The port's region has no outline: a rectangle becomes its outline a quarter pixel in.
    K_ClipRegion* port = NewClipRegion();
    K_ClipRegion* rect = NewClipRegion();
    // The receiver is the clip and the first argument takes the result.
    port->BuildRasterRegion(rect, Rect(10, 10, 20, 30).get());
    ASSERT_EQ(rect->empty_, 0);
    // Coordinates are 16.16 fixed point, where 65536 is one pixel and 16384 a quarter. The edge at
    // 10 therefore moves to 10.25 and the one at 30 to 29.75. The box holds both y limits before
    // both x limits.
    EXPECT_EQ(rect->box_[0], 10 * 65536 + 16384);  // smallest y
    EXPECT_EQ(rect->box_[1], 30 * 65536 - 16384);
    EXPECT_EQ(rect->box_[2], 10 * 65536 + 16384);  // smallest x
    EXPECT_EQ(rect->box_[3], 20 * 65536 - 16384);
    ASSERT_EQ(rect->outline_->Count(), 4);
    EXPECT_EQ(rect->edges_->Count(), 4);
    // Corner 2 is the right-bottom one, as in Rect, so both its coordinates move inwards, to 19.75
    // and 29.75.
    const auto* corner = static_cast<const IntPoint*>(rect->outline_->ElementAt(2));
    EXPECT_EQ(*corner, (IntPoint{20 * 65536 - 16384, 30 * 65536 - 16384}));

    // A triangle reaching out of it is clipped to it.
    K_ClipRegion* clipped = NewClipRegion();
    // The sides at x = 15 and y = 20 lie inside the clip, so they come out exactly there. Clipping
    // against an outline does not move the polygon in by a quarter; that happens only to the
    // rectangle given to the port's region.
    rect->BuildRasterRegion(clipped, Points({{15, 0}, {40, 20}, {15, 20}}).get());
    ASSERT_EQ(clipped->empty_, 0);
    EXPECT_GE(clipped->box_[0], rect->box_[0]);
    EXPECT_LE(clipped->box_[3], rect->box_[3]);
    EXPECT_EQ(clipped->box_[2], 15 * 65536);
    EXPECT_EQ(clipped->box_[1], 20 * 65536);
    // One wholly outside leaves nothing; so does a rectangle without width.
    K_ClipRegion* outside = NewClipRegion();
    // An empty result is marked in the region by empty_ rather than by a null pointer, and the
    // region still needs its disposal.
    rect->BuildRasterRegion(outside, Rect(40, 40, 50, 50).get());
    EXPECT_EQ(outside->empty_, 1);
    K_ClipRegion* thin = NewClipRegion();
    port->BuildRasterRegion(thin, Rect(4, 4, 4, 10).get());
    EXPECT_EQ(thin->empty_, 1);
    for (K_ClipRegion* r : {port, rect, clipped, outside, thin})
        r->Dispose();
}

TEST(ClipEdges, EdgeEquationsScaleTheLargerCoefficientInto0x8000To0xFFFF) {
    EdgeEquation edge;
    // The coefficients are a = dy and b = -dx. Here dx is 0xA0000, which needs 20 bits, so it is
    // shifted right by 4 to 0xA000.
    const std::int32_t c = MakeEdgeEquation(0, 0, 10 * 65536, 0, &edge);  // the top, rightward
    EXPECT_EQ(edge.a, 0);
    EXPECT_EQ(edge.b, -0xA000);  // -10.0 scaled down to 16 significant bits
    EXPECT_EQ(c, 0);
    // Small differences are scaled up instead: dy = 4 and dx = 3 are both shifted left by 13,
    // which brings the larger to 0x8000 and keeps their ratio.
    MakeEdgeEquation(0, 65536, 3, 65536 + 4, &edge);
    EXPECT_EQ(edge.a, 0x8000);
    EXPECT_EQ(edge.b, -3 << 13);
    EXPECT_EQ(edge.c, 3 << 13);  // -(0 x a + 1.0 x b)
}

TEST(PixelRegion, PolygonsCoverPixelsWhoseCornerPointsLieInside) {
    const IntPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PixelRegion region = PixelRegion::FromPolygon(square, 4);
    // The right and bottom edges are exclusive: columns and rows 0 to 9 give 10 times 10 pixels,
    // and 10 is already outside.
    EXPECT_EQ(region.PixelCount(), 100);
    EXPECT_TRUE(region.Contains(0, 0));
    EXPECT_TRUE(region.Contains(9, 9));
    EXPECT_FALSE(region.Contains(10, 5));
    EXPECT_FALSE(region.Contains(5, 10));
    // The other orientation covers the same pixels.
    const IntPoint reversed[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_EQ(PixelRegion::FromPolygon(reversed, 4), region);
    // A triangle: half of the square, the diagonal's pixels by their top-left corners (those on
    // the diagonal, its right edge, are outside), as GDI's polygon regions take them.
    const IntPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    // A pixel is inside while x + y is below 10, so the rows hold 10, 9, down to 1 pixels, 55 in
    // all. (4, 5) adds up to 9 and is in, (5, 5) to 10 and is out.
    EXPECT_EQ(PixelRegion::FromPolygon(triangle, 3).PixelCount(), 55);
    EXPECT_TRUE(PixelRegion::FromPolygon(triangle, 3).Contains(4, 5));
    EXPECT_FALSE(PixelRegion::FromPolygon(triangle, 3).Contains(5, 5));
}

TEST(PixelRegion, WindingRuleFillsOverlapsAndCombines) {
    // A pentagram: its centre is wound twice and still inside.
    const IntPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const PixelRegion filled = PixelRegion::FromPolygon(star, 5);
    // An even-odd rule would leave the centre empty, so this check tells the two rules apart. (5,
    // 80) lies within the star's bounding box but in a notch between its points.
    EXPECT_TRUE(filled.Contains(50, 50));
    EXPECT_FALSE(filled.Contains(5, 80));

    const IntPoint a[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const IntPoint b[] = {{5, 0}, {15, 0}, {15, 10}, {5, 10}};
    const PixelRegion ra = PixelRegion::FromPolygon(a, 4), rb = PixelRegion::FromPolygon(b, 4);
    // The squares share columns 5 to 9 over ten rows, which is 50 pixels, and the same number is
    // left of the first square without them.
    EXPECT_EQ(ra.Intersect(rb).PixelCount(), 50);
    EXPECT_EQ(ra.Subtract(rb).PixelCount(), 50);
    EXPECT_TRUE(ra.Subtract(ra).IsEmpty());
    // The count passed decides, not the length of the array: two of the four points make an empty
    // region.
    EXPECT_EQ(PixelRegion::FromPolygon(a, 2).PixelCount(), 0);
}

namespace {

PointList Fixed(std::initializer_list<IntPoint> points) {
    PointList list(NewArray(0, sizeof(IntPoint), 8));
    for (const IntPoint& p : points) {
        // Whole units become 16.16 fixed point, the form in which the coverage functions take
        // their polygons.
        const IntPoint f{p.h * 65536, p.v * 65536};
        list->Append(&f);
    }
    return list;
}

}  // namespace

TEST(Coverage, CoveringPartsUntilNothingIsLeft) {
    auto square = Fixed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CoverageRegion* region = InitCoverageRegion(square.get());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(HasUncoveredArea(region), 1);
    auto left = Fixed({{0, 0}, {6, 0}, {6, 10}, {0, 10}});
    auto right = Fixed({{4, 0}, {10, 0}, {10, 10}, {4, 10}});
    auto outside = Fixed({{20, 0}, {30, 0}, {30, 10}});
    // The return value tells whether the polygon covered something that was still open. One wholly
    // outside therefore gives 0, as does the same polygon a second time.
    EXPECT_EQ(CoverPolygon(region, outside.get()), 0);
    EXPECT_EQ(CoverPolygon(region, left.get()), 1);
    EXPECT_EQ(CoverPolygon(region, left.get()), 0);  // nothing new
    EXPECT_EQ(HasUncoveredArea(region), 1);          // minus one half: not empty
    // The halves cover 0 to 6 and 4 to 10. The strip from 4 to 6 was covered before, but 6 to 10
    // is new, so the answer is 1.
    EXPECT_EQ(CoverPolygon(region, right.get()), 1);
    EXPECT_EQ(HasUncoveredArea(region), 0);  // minus two halves that overlap: empty
    DisposeCoverageRegion(region);

    auto two = Fixed({{0, 0}, {1, 1}});
    // Fewer than three points give no region, so there is nothing to dispose of.
    EXPECT_EQ(InitCoverageRegion(two.get()), nullptr);
}

TEST(Coverage, CoordinatesRoundToTheNearestUnitHalvesUp) {
    struct Case {
        std::int32_t fixed, rounded;
    };
    // Halves go towards positive: 1.5 becomes 2, -1.5 becomes -1 and -0.5 becomes 0. The greatest
    // value must give 32768, which adding a half in 32 bits would miss by overflowing.
    for (const Case& c : {Case{0x18000, 2}, Case{0x17FFF, 1}, Case{-0x18000, -1},
                          Case{-0x17FFF, -1}, Case{-0x8000, 0}, Case{0x7FFFFFFF, 32768}})
        EXPECT_EQ(RoundFixedToUnit(c.fixed), c.rounded) << std::hex << c.fixed;
}
