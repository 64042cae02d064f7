// The textured polygon fill: affine passes, exchange and flips, depth bands and pieces, and the
// faults it must survive.
#include "raster/textured_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "core/memory.h"
#include "draw/device_points.h"
#include "draw/offscreen.h"
#include "raster/depth_subdivision.h"
#include "raster/raster.h"
#include "raster/tex_fill_buffers.h"
#include "raster_test_support.h"

namespace {

constexpr std::int32_t kSize = 96;
constexpr std::uint8_t kBackground = 0xEE;
constexpr std::int32_t kOne = 65536;

std::uint8_t Code(std::int32_t u, std::int32_t v) {
    return static_cast<std::uint8_t>((u & 15) | (v & 15) << 4);
}

class TexturedFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitClipScratch(), 0);
        ASSERT_EQ(StartRaster(), 0);
        for (int t = 0; t < 256; ++t) {
            identity_[t] = static_cast<std::uint8_t>(t);
            ones_[t] = 1;
        }
        for (int j = 0; j < 4; ++j)
            level_.byteMaps[3][j] = identity_;
        target_ = NewMemoryOffscreen();
        ASSERT_EQ(target_->Init(IntRect{0, 0, kSize, kSize}, 8), 0);
        target_->BecomeDrawTarget();
        image_ = NewMemoryOffscreen();
        ASSERT_EQ(image_->Init(IntRect{0, 0, 64, 64}, 8), 0);
        for (int v = 0; v < 64; ++v)
            for (int u = 0; u < 64; ++u)
                image_->GetRowTable()[v][u] = Code(u, v);
        settings_.levels = &level_;
        settings_.image = image_;
        region_ = NewBoundsRegion(IntRect{0, 0, kSize, kSize});
        Clear();
    }
    void TearDown() override {
        gPieceObserver = nullptr;
        region_->Dispose();
        image_->Dispose();
        target_->Dispose();
        gRasterTarget = RasterTargetDescription{};
        StopRaster();
        ShutdownClipScratch();
    }
    void Clear() {
        for (int y = 0; y < kSize; ++y)
            std::fill_n(target_->GetRowTable()[y], kSize, kBackground);
    }
    std::uint8_t At(int x, int y) const { return target_->GetRowTable()[y][x]; }
    int Written() const {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                n += At(x, y) != kBackground;
        return n;
    }
    // Fills the polygon with the texture coordinates and depths (one each per point).
    std::int32_t Fill(const std::vector<IntPoint>& points, const std::vector<IntPoint>& uv,
                      const std::vector<std::uint32_t>& depths) {
        std::vector<ProjectedVertex> vertices;
        for (std::uint32_t depth : depths) {
            ProjectedVertex vertex;
            vertex.reciprocal = static_cast<std::int32_t>(depth);
            vertices.push_back(vertex);
        }
        auto uvList = ListOf(uv);
        auto pointList = ListOf(points);
        auto vertexList = ListOf(vertices);
        return FillTexturedPolygon(target_, uvList.get(), pointList.get(), vertexList.get(),
                                   region_, settings_);
    }
    // The square (16, 16)-(80, 80) with the corners' texture coordinates, all at one depth.
    std::int32_t FillSquare(const std::vector<IntPoint>& uv) {
        return Fill({{16, 16}, {80, 16}, {80, 80}, {16, 80}}, uv, {kOne, kOne, kOne, kOne});
    }

    // Maps every texel to 1, so that Written() counts the pixels a fill covers.
    void CountCoverage() {
        for (int j = 0; j < 4; ++j)
            level_.byteMaps[3][j] = ones_;
    }

    std::uint8_t identity_[256], ones_[256];
    ShadingLevel level_;
    TextureDrawSettings settings_;
    K_MemoryOffscreen* target_ = nullptr;
    K_MemoryOffscreen* image_ = nullptr;
    K_ClipRegion* region_ = nullptr;

    // Whether the 64 x 64 pixels from (16, 16) show texel `texel(i, j)` shifted by one fixed
    // offset: the picture whole and undistorted.
    template <class F>
    ::testing::AssertionResult ShowsWhole(F texel) const {
        const std::uint8_t first = At(16, 16), expectedFirst = texel(0, 0);
        const int du = ((first & 15) - (expectedFirst & 15)) & 15;
        const int dv = ((first >> 4) - (expectedFirst >> 4)) & 15;
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i) {
                const std::uint8_t want = texel(i, j);
                if (At(16 + i, 16 + j) != Code((want & 15) + du, (want >> 4) + dv))
                    return ::testing::AssertionFailure() << "pixel " << i << ", " << j;
            }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST_F(TexturedFillTest, HeadOnSquareIsExactInOnePass) {
    gPieceObserver = [](const IntPoint*, const IntPoint*, std::int32_t) { ADD_FAILURE(); };
    const std::vector<IntPoint> uv{{0, 0}, {64 * kOne, 0}, {64 * kOne, 64 * kOne}, {0, 64 * kOne}};
    EXPECT_EQ(FillSquare(uv), 0);
    EXPECT_TRUE(ShowsWhole([](int i, int j) { return Code(i, j); }));
    // Columns follow u exactly; rows sample half a texel below the row's centre.
    EXPECT_EQ(At(16, 16), Code(0, 1));
    EXPECT_EQ(At(79, 16), Code(63, 1));
    Clear();
    CountCoverage();
    FillSquare(uv);
    EXPECT_EQ(Written(), 64 * 64);
}

TEST_F(TexturedFillTest, ExchangeWithFlipUTurnsTheImageAQuarterTurn) {
    // Coordinates as the walk view hands them over: v measured from the image's last row.
    const std::vector<IntPoint> uv{
        {0, 63 * kOne}, {64 * kOne, 63 * kOne}, {64 * kOne, -kOne}, {0, -kOne}};
    settings_.exchange = 1;
    settings_.flipU = 1;
    FillSquare(uv);
    // Pixel (i, j) shows texel (j, 63 - i): the upright image turned a quarter turn.
    EXPECT_TRUE(ShowsWhole([](int i, int j) { return Code(j, 63 - i); }));
}

namespace {

struct Piece {
    std::vector<IntPoint> xy, uv;
    bool cutByX = false;  // a strip cut off at an x position (not a band's last piece)
};
std::vector<Piece>* gPieces = nullptr;

void CollectPiece(const IntPoint* xy, const IntPoint* uv, std::int32_t count) {
    gPieces->push_back(Piece{std::vector<IntPoint>(xy, xy + count),
                             std::vector<IntPoint>(uv, uv + count),
                             !gIsoDepthSteep && uv == gPieceTexCoordsData});
}

}  // namespace

TEST_F(TexturedFillTest, TiltedQuadsAreCutWithSharedCutPointsAndNoNarrowStrips) {
    std::vector<Piece> pieces;
    gPieces = &pieces;
    gPieceObserver = CollectPiece;
    for (double degrees : {45.0, 75.0, 85.0}) {
        for (double roll : {0.0, 20.0, 70.0}) {
            pieces.clear();
            Clear();
            // A square of side 2 below the eye, tilted away about its horizontal axis, seen from
            // 2 units in front of its near edge (depth 64 / z), its picture then turned by
            // `roll` on the screen.
            const double a = degrees * 3.141592653589793 / 180;
            const double r = roll * 3.141592653589793 / 180;
            std::vector<IntPoint> points;
            std::vector<std::uint32_t> depths;
            const double corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
            for (const auto& c : corners) {
                const double z = 2 + (c[1] + 1) * std::sin(a);
                const double sx = c[0] / z, sy = (0.8 - c[1] * std::cos(a)) / z;
                const double rx = sx * std::cos(r) - sy * std::sin(r);
                const double ry = sx * std::sin(r) + sy * std::cos(r);
                points.push_back(IntPoint{static_cast<int>(std::lround(48 + 40 * rx)),
                                          static_cast<int>(std::lround(48 + 40 * ry))});
                depths.push_back(static_cast<std::uint32_t>(64.0 * kOne / z));
            }
            const std::vector<IntPoint> uv{
                {0, 0}, {64 * kOne, 0}, {64 * kOne, 64 * kOne}, {0, 64 * kOne}};
            Fill(points, uv, depths);
            ASSERT_GT(pieces.size(), 1u) << degrees << " " << roll;
            EXPECT_GT(Written(), 0);
            // Every point that is not a corner is a cut point that another piece shares, with
            // the same coordinates and the same texture coordinates.
            std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> seen;
            for (const Piece& piece : pieces)
                for (std::size_t k = 0; k < piece.xy.size(); ++k)
                    seen[{piece.xy[k].h, piece.xy[k].v}].push_back({piece.uv[k].h, piece.uv[k].v});
            for (const auto& [xy, uvs] : seen) {
                bool corner = false;
                for (const IntPoint& c : points)
                    corner = corner || (xy.first == c.h * kOne && xy.second == c.v * kOne);
                if (corner) continue;
                EXPECT_GE(uvs.size(), 2u) << degrees << " " << roll;
                for (const auto& other : uvs)
                    EXPECT_EQ(other, uvs[0]) << degrees << " " << roll;
            }
            // A strip cut off at an x position is never narrower than 4 pixels.
            for (const Piece& piece : pieces) {
                if (!piece.cutByX) continue;
                int lo = INT32_MAX, hi = INT32_MIN;
                for (const IntPoint& p : piece.xy) {
                    lo = std::min(lo, p.h);
                    hi = std::max(hi, p.h);
                }
                EXPECT_GE(hi - lo, 4 * kOne) << degrees << " " << roll;
            }
        }
    }
}

TEST_F(TexturedFillTest, FaultsDrawNothingAndReturn) {
    const std::vector<IntPoint> uv{{0, 0}, {64 * kOne, 0}, {64 * kOne, 64 * kOne}, {0, 64 * kOne}};
    // A texture without width.
    K_MemoryOffscreen* empty = NewMemoryOffscreen();
    ASSERT_EQ(empty->Init(IntRect{0, 0, 0, 8}, 8), 0);
    settings_.image = empty;
    FillSquare(uv);
    EXPECT_EQ(Written(), 0);
    settings_.image = image_;
    empty->Dispose();
    // Work buffers that cannot grow.
    std::vector<IntPoint> many;
    std::vector<IntPoint> manyUv;
    for (int k = 0; k < 300; ++k) {
        const double a = k * 6.283185307179586 / 300;
        many.push_back(IntPoint{48 + static_cast<int>(40 * std::cos(a)),
                                48 + static_cast<int>(40 * std::sin(a))});
        manyUv.push_back(IntPoint{k * kOne, 0});
    }
    std::vector<ProjectedVertex> vertices(300);
    auto points = ListOf(many);
    auto uvList = ListOf(manyUv);
    auto vertexList = ListOf(vertices);
    SetAllocationFailureAfter(0);
    const std::int32_t result = FillTexturedPolygon(target_, uvList.get(), points.get(),
                                                    vertexList.get(), region_, settings_);
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(result, -3);
    EXPECT_EQ(Written(), 0);
    // A region made for a far larger buffer writes nothing outside this one (the sanitizers
    // watch the memory), and an empty region returns 0 at once.
    CountCoverage();
    K_ClipRegion* large = NewBoundsRegion(IntRect{-400, -400, 400, 400});
    std::swap(large, region_);
    Fill({{-100, -100}, {300, -100}, {300, 300}, {-100, 300}}, uv, {kOne, kOne, kOne, kOne});
    EXPECT_EQ(Written(), kSize * kSize);
    std::swap(large, region_);
    large->empty_ = 1;
    std::swap(large, region_);
    EXPECT_EQ(FillSquare(uv), 0);
    std::swap(large, region_);
    large->Dispose();
}

namespace {

// A fixture for the clipped fill: the target's clip rectangle, the texture coordinates of the
// square (16, 16)-(80, 80), and its pixels.
class ClippedFillTest : public TexturedFillTest {
protected:
    std::int32_t Clipped(const std::vector<IntPoint>& uv, K_ClipRegion* region = nullptr,
                         K_Array* uvList = nullptr) {
        List own = ListOf(uv);
        auto points = ListOf(std::vector<IntPoint>{{16, 16}, {80, 16}, {80, 80}, {16, 80}});
        return FillTexturedPolygonClipped(settings_, target_, uvList ? uvList : own.get(),
                                          points.get(), region);
    }
    std::vector<std::uint8_t> Pixels() const {
        std::vector<std::uint8_t> all;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                all.push_back(At(x, y));
        return all;
    }
};

// u and v start at the span's first pixel exactly: the corners half a texel before.
const std::vector<IntPoint> kCornerUv{{-kOne / 2, -kOne / 2},
                                      {64 * kOne - kOne / 2, -kOne / 2},
                                      {64 * kOne - kOne / 2, 64 * kOne - kOne / 2},
                                      {-kOne / 2, 64 * kOne - kOne / 2}};

}  // namespace

TEST_F(ClippedFillTest, ExactGradientsAndFlipsPerSpan) {
    target_->SetGlobalBounds(IntRect{0, 0, kSize, kSize});
    EXPECT_EQ(Clipped(kCornerUv), 1);
    EXPECT_EQ(At(16, 16), Code(0, 0));
    EXPECT_EQ(At(79, 79), Code(63, 63));
    const std::vector<std::uint8_t> whole = Pixels();
    // With flipU a span from u 0 shows column width - 1 first.
    Clear();
    settings_.flipU = 1;
    Clipped(kCornerUv);
    EXPECT_EQ(At(16, 30), Code(63, 14));
    EXPECT_EQ(At(79, 30), Code(0, 14));
    settings_.flipU = 0;
    // Clipped at the top or on the left, the texture stays where it was.
    for (const IntRect& clip :
         {IntRect{0, 40, kSize, kSize}, IntRect{30, 0, kSize, kSize}, IntRect{30, 20, 60, 70}}) {
        Clear();
        target_->SetGlobalBounds(clip);
        Clipped(kCornerUv);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                ASSERT_EQ(At(x, y), inside ? whole[y * kSize + x] : kBackground) << x << ", " << y;
            }
    }
}

TEST_F(ClippedFillTest, ExchangeSwapsTheCallersListBackAndForth) {
    target_->SetGlobalBounds(IntRect{0, 0, kSize, kSize});
    settings_.exchange = 1;
    List uv = ListOf(kCornerUv);
    Clipped({}, nullptr, uv.get());
    IntPoint first;
    uv->Get(1, &first);
    EXPECT_EQ(first, (IntPoint{-kOne / 2, 64 * kOne - kOne / 2}));
    Clipped({}, nullptr, uv.get());
    uv->Get(1, &first);
    EXPECT_EQ(first, kCornerUv[1]);
}

TEST_F(ClippedFillTest, ADeviceModeRegionKeepsTheFillInsideIt) {
    target_->SetGlobalBounds(IntRect{0, 0, kSize, kSize});
    CountCoverage();
    // A triangle region, its spans from the bottom row up.
    K_ClipRegion* region = NewClipRegion();
    auto outline = ListOf(std::vector<IntPoint>{{20, 10}, {70, 40}, {30, 90}});
    region->BuildFromPolygon(outline.get());
    ASSERT_EQ(region->bounded_, 1);
    EXPECT_EQ(Clipped(kCornerUv, region), 1);
    int written = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (At(x, y) == kBackground) continue;
            ++written;
            // Inside the triangle, a pixel's width of slack for the integer ends.
            const double px = x + 0.5, py = y + 0.5;
            const double corners[3][2] = {{20, 10}, {70, 40}, {30, 90}};
            for (int k = 0; k < 3; ++k) {
                const double* a = corners[k];
                const double* b = corners[(k + 1) % 3];
                const double cross = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
                const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
                ASSERT_GE(cross / length, -1.0) << x << ", " << y;
            }
        }
    EXPECT_GT(written, 500);
    // A polygon beside the region draws nothing.
    Clear();
    auto far = ListOf(std::vector<IntPoint>{{85, 0}, {95, 0}, {95, 5}});
    List uv = ListOf(kCornerUv);
    EXPECT_EQ(FillTexturedPolygonClipped(settings_, target_, uv.get(), far.get(), region), 0);
    EXPECT_EQ(Written(), 0);
    region->Dispose();
    // A texture without width returns at once.
    K_MemoryOffscreen* empty = NewMemoryOffscreen();
    ASSERT_EQ(empty->Init(IntRect{0, 0, 0, 8}, 8), 0);
    settings_.image = empty;
    EXPECT_EQ(Clipped(kCornerUv), 0);
    EXPECT_EQ(Written(), 0);
    settings_.image = image_;
    empty->Dispose();
}

namespace {

// ---- the textured walk's reference, per pixel ------------------------------------------------

std::int32_t W32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
std::int32_t NearestRow(std::int32_t y) {
    return static_cast<std::int32_t>((std::int64_t{y} + 0x8000) >> 16);
}
std::int64_t Mag(std::int32_t v) {
    return v < 0 ? -std::int64_t{v} : v;
}

// An edge's x, u, v at row `row`: the value at a, prestepped to the centre of its first
// scanline with one half added, plus (row - first row) slopes, all wrapping in 32 bits.
struct RefEdge {
    std::int32_t start, end, firstRow;
    std::int32_t x, u, v, dx, du, dv;
    std::int32_t X(std::int32_t row) const { return W32(x + std::int64_t{row - firstRow} * dx); }
    std::int32_t U(std::int32_t row) const { return W32(u + std::int64_t{row - firstRow} * du); }
    std::int32_t V(std::int32_t row) const { return W32(v + std::int64_t{row - firstRow} * dv); }
};

RefEdge RefEdgeOf(const std::vector<IntPoint>& xy, const std::vector<IntPoint>& uv, int a, int b) {
    const Fixed dy = W32(std::int64_t{xy[b].v} - xy[a].v);
    const Fixed e = W32(std::int64_t{NearestRow(xy[a].v)} * 65536 + 0x8000 - xy[a].v);
    RefEdge r{a, b, NearestRow(xy[a].v), 0, 0, 0, 0, 0, 0};
    r.dx = FixedDiv(W32(std::int64_t{xy[b].h} - xy[a].h), dy);
    r.du = FixedDiv(W32(std::int64_t{uv[b].h} - uv[a].h), dy);
    r.dv = FixedDiv(W32(std::int64_t{uv[b].v} - uv[a].v), dy);
    r.x = W32(std::int64_t{xy[a].h} + FixedMul(r.dx, e) + 0x8000);
    r.u = W32(std::int64_t{uv[a].h} + FixedMul(r.du, e) + 0x8000);
    r.v = W32(std::int64_t{uv[a].v} + FixedMul(r.dv, e) + 0x8000);
    return r;
}

// The per-pixel step on scanline k of a segment of a rows (the span-gradient rule).
std::int32_t RefGradient(std::int32_t top, std::int32_t bottom, std::int32_t wTop,
                         std::int32_t wBot, std::int32_t a, std::int32_t k) {
    const std::int64_t m = std::max(Mag(top), Mag(bottom));
    int shift = 0;
    if (m != 0) {
        int bits = 0;
        for (std::int64_t v = m; v; v >>= 1)
            ++bits;
        shift = 31 - bits;
    }
    auto scale = [shift](std::int32_t v) {
        return shift >= 0 ? W32(std::int64_t{v} * (std::int64_t{1} << shift)) : v >> -shift;
    };
    const std::int32_t start = wTop ? FixedDiv(scale(top), wTop) : 0;
    const std::int32_t end = wBot ? FixedDiv(scale(bottom), wBot) : 0;
    const std::int32_t step = W32(std::int64_t{end} - start) / a;
    const std::int32_t at = W32(start + std::int64_t{k} * step);
    return shift >= 0 ? at >> shift : W32(std::int64_t{at} * (std::int64_t{1} << -shift));
}

// The affine walk's pixels for a clipped convex clockwise polygon, per pixel.
void ReferenceTexturedFill(std::vector<std::uint8_t>* pixels, const std::vector<IntPoint>& xy,
                           const std::vector<IntPoint>& uv, const std::uint8_t* const* texture,
                           const std::uint8_t* map, int size) {
    const int n = static_cast<int>(xy.size());
    std::vector<int> rows;
    for (const IntPoint& p : xy)
        rows.push_back(NearestRow(p.v));
    for (int y = *std::min_element(rows.begin(), rows.end());
         y < *std::max_element(rows.begin(), rows.end()); ++y) {
        int li = -1, ri = -1;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            if (rows[i] <= y && y < rows[j]) ri = i;
            if (rows[j] <= y && y < rows[i]) li = i;
        }
        if (li < 0 || ri < 0) continue;
        const RefEdge l = RefEdgeOf(xy, uv, (li + 1) % n, li);
        const RefEdge r = RefEdgeOf(xy, uv, ri, (ri + 1) % n);
        // The segment: between the nearest vertex rows at or above y and below it.
        int s0 = INT32_MIN, s1 = INT32_MAX;
        for (int row : rows) {
            if (row <= y) s0 = std::max(s0, row);
            if (row > y) s1 = std::min(s1, row);
        }
        const int a = s1 - s0, k = y - s0;
        const bool triangle = l.start == r.start || l.end == r.end;
        const std::int32_t wSlope = W32(std::int64_t{r.dx} - l.dx);
        std::int32_t wTop = W32(std::int64_t{r.X(s0)} - l.X(s0));
        std::int32_t duTop = W32(std::int64_t{r.U(s0)} - l.U(s0));
        std::int32_t dvTop = W32(std::int64_t{r.V(s0)} - l.V(s0));
        std::int32_t wBot = W32(wTop + std::int64_t{wSlope} * a);
        std::int32_t duBot = W32(duTop + (std::int64_t{r.du} - l.du) * a);
        std::int32_t dvBot = W32(dvTop + (std::int64_t{r.dv} - l.dv) * a);
        std::int32_t du, dv;
        if (triangle) {
            const bool top = Mag(wBot) <= Mag(wTop);
            du = FixedDiv(top ? duTop : duBot, top ? wTop : wBot);
            dv = FixedDiv(top ? dvTop : dvBot, top ? wTop : wBot);
        } else {
            if (a >= 4 && 2 * std::min(Mag(wTop), Mag(wBot)) <= std::max(Mag(wTop), Mag(wBot))) {
                const int h = a >> 1;
                const std::int32_t w = W32(wTop + std::int64_t{wSlope} * h);
                const std::int32_t mu = W32(duTop + (std::int64_t{r.du} - l.du) * h);
                const std::int32_t mv = W32(dvTop + (std::int64_t{r.dv} - l.dv) * h);
                if (Mag(wBot) < Mag(wTop)) {
                    wBot = w, duBot = mu, dvBot = mv;
                } else {
                    wTop = w, duTop = mu, dvTop = mv;
                }
            }
            du = RefGradient(duTop, duBot, wTop, wBot, a, k);
            dv = RefGradient(dvTop, dvBot, wTop, wBot, a, k);
        }
        const int xl = static_cast<std::int16_t>(l.X(y) >> 16);
        const int xr = static_cast<std::int16_t>(r.X(y) >> 16);
        for (int x = xl; x < xr; ++x) {
            const std::uint32_t u =
                static_cast<std::uint32_t>(l.U(y)) +
                static_cast<std::uint32_t>(x - xl) * static_cast<std::uint32_t>(du);
            const std::uint32_t v =
                static_cast<std::uint32_t>(l.V(y)) +
                static_cast<std::uint32_t>(x - xl) * static_cast<std::uint32_t>(dv);
            const int tu = static_cast<std::int16_t>(u >> 16) & 63;
            const int tv = static_cast<std::int16_t>(v >> 16) & 63;
            (*pixels)[y * size + x] = map[texture[tv][tu]];
        }
    }
}

}  // namespace

TEST_F(TexturedFillTest, RandomAffinePolygonsMatchTheReference) {
    std::mt19937 random(111);
    std::uniform_int_distribution<int> coordinate(-100 * kOne, 100 * kOne);
    K_ClipRegion* inner = NewBoundsRegion(IntRect{8, 6, 88, 90});
    std::swap(inner, region_);
    for (int round = 0; round < 10000; ++round) {
        // A convex polygon, clockwise on the screen, with random texture coordinates.
        const std::vector<IntPoint> points = RandomConvex(random, 8, 89, 40, 7);
        std::vector<IntPoint> uv;
        for (std::size_t k = 0; k < points.size(); ++k)
            uv.push_back(IntPoint{coordinate(random), coordinate(random)});
        Clear();
        Fill(points, uv, std::vector<std::uint32_t>(points.size(), kOne));
        // The reference starts from the same clip of the polygon.
        std::vector<DepthPoint> depthPoints;
        for (const IntPoint& p : points)
            depthPoints.push_back(DepthPoint{p.h * kOne, p.v * kOne, kOne});
        const DepthPoint* clipped = nullptr;
        const IntPoint* clippedUv = nullptr;
        std::int32_t n = 0;
        std::vector<std::uint8_t> expected(kSize * kSize, kBackground);
        if (region_->ClipTexturedPolygon(depthPoints.data(), uv.data(),
                                         static_cast<std::int32_t>(points.size()), &clipped,
                                         &clippedUv, &n, 0) == 0) {
            std::vector<IntPoint> cxy, cuv(clippedUv, clippedUv + n);
            for (int k = 0; k < n; ++k)
                cxy.push_back(IntPoint{clipped[k].x, clipped[k].y});
            ReferenceTexturedFill(&expected, cxy, cuv, image_->GetRowTable(), identity_, kSize);
        }
        std::vector<std::uint8_t> actual;
        for (int y = 0; y < kSize; ++y)
            actual.insert(actual.end(), target_->GetRowTable()[y],
                          target_->GetRowTable()[y] + kSize);
        ASSERT_EQ(actual, expected) << "round " << round;
    }
    std::swap(inner, region_);
    inner->Dispose();
}
