// The polygon clipper of rasteriser-mode regions: passes, edge flags, values, perspective
// texture coordinates, segments, the quarter-pixel rectangle, and growth failure.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "draw/clip_region.h"
#include "draw_test_support.h"

namespace {

constexpr std::int32_t kOne = 65536;

class PolygonClipperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitClipScratch(), 0);
        // A port region far larger than the square, then the square (0, 0)-(10, 10) clipped
        // into it: an outline of exactly those corners.
        port_ = NewClipRegion();
        gFullPortRegion->BuildRasterRegion(
            port_, Points({{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}}).get());
        square_ = NewClipRegion();
        port_->BuildRasterRegion(square_, Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).get());
        ASSERT_EQ(square_->empty_, 0);
    }
    void TearDown() override {
        square_->Dispose();
        port_->Dispose();
        ShutdownClipScratch();
    }

    std::vector<IntPoint> Clip(std::initializer_list<IntPoint> points,
                               std::vector<int>* flags = nullptr) {
        const std::vector<IntPoint> in(points);
        const IntPoint* out = nullptr;
        const std::uint8_t* outFlags = nullptr;
        std::int32_t count = 0;
        if (square_->ClipPolygon(in.data(), static_cast<std::int32_t>(in.size()), &out, &outFlags,
                                 &count, 0) != 0)
            return {};
        if (flags) flags->assign(outFlags, outFlags + count);
        return std::vector<IntPoint>(out, out + count);
    }

    K_ClipRegion* port_ = nullptr;
    K_ClipRegion* square_ = nullptr;
};

}  // namespace

TEST_F(PolygonClipperTest, TriangleAcrossAVerticalEdgeBecomesAQuadrilateralFlaggedAlongIt) {
    std::vector<int> flags;
    const std::vector<IntPoint> out = Clip({{5, 2}, {15, 5}, {5, 8}}, &flags);
    EXPECT_EQ(out, (std::vector<IntPoint>{{5 * kOne, 2 * kOne},
                                          {10 * kOne, 7 * kOne / 2},
                                          {10 * kOne, 13 * kOne / 2},
                                          {5 * kOne, 8 * kOne}}));
    // The edge from the second to the third point runs along the region's side.
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 1}));
}

TEST_F(PolygonClipperTest, BoundaryCasesOfOnePass) {
    // A vertex exactly on the edge stays, without a crossing beside it.
    EXPECT_EQ(Clip({{5, 0}, {10, 5}, {5, 10}, {0, 5}}).size(), 4u);
    EXPECT_EQ(Clip({{10, 2}, {14, 5}, {10, 8}, {5, 5}}),
              (std::vector<IntPoint>{
                  {10 * kOne, 2 * kOne}, {10 * kOne, 8 * kOne}, {5 * kOne, 5 * kOne}}));
    // Touching the region's left side from outside is rejected by the box test (margin 0).
    EXPECT_TRUE(Clip({{-5, 2}, {0, 5}, {-5, 8}}).empty());
    EXPECT_TRUE(Clip({{20, 2}, {30, 5}, {20, 8}}).empty());
    // A crossing on a horizontal edge lies exactly on it, whatever its x rounds to.
    for (const IntPoint& p : Clip({{3, 4}, {7, -3}, {8, 4}}))
        EXPECT_GE(p.v, 0);
    const std::vector<IntPoint> top = Clip({{3, 4}, {7, -3}, {8, 4}});
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[1].v, 0);
    EXPECT_EQ(top[2].v, 0);
    // The first inside point lies on the edge, so the pass made no crossing before it reached
    // the closing edge; that edge's crossing is still made and the triangle survives.
    EXPECT_EQ(Clip({{-5, 5}, {0, 0}, {5, 5}}),
              (std::vector<IntPoint>{{0, 0}, {5 * kOne, 5 * kOne}, {0, 5 * kOne}}));
}

TEST_F(PolygonClipperTest, ValuesAndTextureCoordinatesFollowTheCrossing) {
    const IntPoint triangle[] = {{5, 2}, {15, 5}, {5, 8}};
    const std::int32_t values[] = {0, 10 * kOne, 0};
    const IntPoint* out = nullptr;
    const std::int32_t* outValues = nullptr;
    std::int32_t count = 0;
    ASSERT_EQ(square_->ClipPolygonWithValues(triangle, 3, &out, &count, values, &outValues, 0), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(outValues[1], 5 * kOne);
    EXPECT_EQ(outValues[2], 5 * kOne);

    // Depth 2.0 at the inside end, 1.0 outside: at the half-way crossing (depth 1.5) u is the
    // perspective-correct (0 x 2 x 0.5 + 64 x 1 x 0.5) / 1.5 = 21.33, not the affine 32.
    const DepthPoint points[] = {{5 * kOne, 2 * kOne, 2 * kOne},
                                 {15 * kOne, 2 * kOne, kOne},
                                 {5 * kOne, 8 * kOne, 2 * kOne}};
    const IntPoint uv[] = {{0, 0}, {64 * kOne, 0}, {0, 0}};
    const DepthPoint* clipped = nullptr;
    const IntPoint* clippedUv = nullptr;
    ASSERT_EQ(square_->ClipTexturedPolygon(points, uv, 3, &clipped, &clippedUv, &count, 0), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(clipped[1].x, 10 * kOne);
    EXPECT_EQ(clipped[1].depth, 3u * kOne / 2);
    EXPECT_NEAR(clippedUv[1].h, 64.0 / 3 * kOne, 64);  // within 1/1000 texel
    // Equal depths interpolate linearly.
    const DepthPoint flat[] = {
        {5 * kOne, 2 * kOne, kOne}, {15 * kOne, 2 * kOne, kOne}, {5 * kOne, 8 * kOne, kOne}};
    ASSERT_EQ(square_->ClipTexturedPolygon(flat, uv, 3, &clipped, &clippedUv, &count, 0), 0);
    EXPECT_EQ(clippedUv[1].h, 32 * kOne);
}

TEST_F(PolygonClipperTest, SegmentsAgainstTheRegionAndTheQuarterPixelRectangle) {
    IntPoint a{5 * kOne, 5 * kOne}, b{15 * kOne, 5 * kOne};
    EXPECT_EQ(square_->ClipSegment(&a, &b), 0);
    EXPECT_EQ(b, (IntPoint{10 * kOne, 5 * kOne}));
    // One end on the region's edge, the other outside: rejected.
    a = {10 * kOne, 5 * kOne};
    b = {15 * kOne, 5 * kOne};
    EXPECT_EQ(square_->ClipSegment(&a, &b), -1);

    struct Case {
        std::int32_t x0, y0, x1, y1;
        std::int32_t result, cx0, cy0, cx1, cy1;
    };
    const Case cases[] = {
        // A port line from (-10, 5) to (10, 5) with left 0 starts at x 0.25.
        {-10, 5, 10, 5, 0, kOne / 4, 5 * kOne, 10 * kOne, 5 * kOne},
        // Down through the top and the bottom: both ends move to the inset rows.
        {5, -5, 5, 50, 0, 5 * kOne, kOne / 4, 5 * kOne, 20 * kOne - kOne / 4},
        // Wholly left: the first end stays outside.
        {-10, 5, -5, 6, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::int32_t x0 = c.x0 * kOne, y0 = c.y0 * kOne, x1 = c.x1 * kOne, y1 = c.y1 * kOne;
        EXPECT_EQ(ClipSegmentToRect(0, 0, 20, 20, &x0, &y0, &x1, &y1), c.result);
        if (c.result == 0) {
            EXPECT_EQ(x0, c.cx0);
            EXPECT_EQ(y0, c.cy0);
            EXPECT_EQ(x1, c.cx1);
            EXPECT_EQ(y1, c.cy1);
        }
    }
}

TEST_F(PolygonClipperTest, WorkArraysThatCannotGrowFailTheClip) {
    std::vector<IntPoint> big;
    for (int k = 0; k < 200; ++k)
        big.push_back(IntPoint{k % 10, k / 20});
    const IntPoint* out = nullptr;
    std::int32_t count = 0;
    SetAllocationFailureAfter(0);
    const std::int32_t result = square_->ClipPolygon(big.data(), 200, &out, nullptr, &count, 0);
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(result, -1);
}
