// Polygon painting without a display: the conversions into device points with their companions,
// rectangle and segment clipping, the hit-test pass through the device path, the recording hook
// and a region's row bounds.
#include <gtest/gtest.h>

#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/hit_test.h"
#include "draw/paint_requests.h"
#include "draw_test_support.h"

namespace {

// A null array gives an empty vector, so a failed conversion shows up as a mismatch in the
// comparison and not as a crash.
std::vector<IntPoint> PointsOf(const K_Array* array) {
    std::vector<IntPoint> out;
    for (std::int32_t k = 0; array && k < array->Count(); ++k) {
        IntPoint point;
        array->Get(k, &point);
        out.push_back(point);
    }
    return out;
}

// T has to be the record type the array was made for, since each record is copied straight into an
// element of the vector. Null again gives an empty result.
template <typename T>
std::vector<T> ValuesOf(const K_Array* array) {
    std::vector<T> out(array ? static_cast<std::size_t>(array->Count()) : 0);
    for (std::size_t k = 0; k < out.size(); ++k)
        array->Get(static_cast<std::int32_t>(k), &out[k]);
    return out;
}

// The array takes its record size from T, so ValuesOf must later be called with the same type.
template <typename T>
PointList ArrayOf(std::initializer_list<T> values) {
    PointList list(NewArray(0, sizeof(T), 8));
    for (const T& value : values)
        list->Append(&value);
    return list;
}

class PolygonPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitClipScratch(), 0);
        // With this centre a point (h, v) goes to (100 + h, 50 - v), as v runs upwards in centred
        // coordinates: (5, 5) becomes (105, 45).
        gDeviceCentre = IntPoint{100, 50};
    }
    // These globals outlive a test. The hook in particular must not stay set, since the hit-test
    // case points it at faces that are local to that test.
    void TearDown() override {
        gDeviceCentre = IntPoint{};
        gHitRecordIsClear = nullptr;
        ShutdownClipScratch();
    }
};

using Points8 = std::vector<IntPoint>;

}  // namespace

TEST_F(PolygonPaintTest, CentredPointsToDevicePoints) {
    PointList points = Points({{0, 0}, {0, 0}, {5, 0}, {5, 5}, {0, 0}});
    // Neighbouring equal points become one, and a last point equal to the first is dropped, which
    // leaves three of the five.
    EXPECT_EQ(PointsOf(ToDevicePoints(points.get(), 1)),
              (Points8{{100, 50}, {105, 50}, {105, 45}}));
    // With 0 the corners are taken from the last to the first before the same dropping: (0, 0),
    // (5, 5), (5, 0), and the remaining two origins go.
    EXPECT_EQ(PointsOf(ToDevicePoints(points.get(), 0)),
              (Points8{{100, 50}, {105, 45}, {105, 50}}));
    PointList same = Points({{3, 3}, {3, 3}, {3, 3}});
    EXPECT_EQ(PointsOf(ToDevicePoints(same.get(), 1)), (Points8{{103, 47}}));
    EXPECT_EQ(PointsOf(ToDevicePointsUnfiltered(points.get(), 0)).size(), 5u);
    // Here 1 is the value that reverses the order, the opposite of ToDevicePoints. The points stay
    // centred and the repeated ones are kept.
    EXPECT_EQ(PointsOf(CopyPolygonPoints(points.get(), 1)),
              (Points8{{0, 0}, {5, 5}, {5, 0}, {0, 0}, {0, 0}}));
}

TEST_F(PolygonPaintTest, CompanionsDropWithTheirCorners) {
    PointList points = Points({{0, 0}, {0, 0}, {5, 0}, {5, 5}, {0, 0}});
    PointList values = ArrayOf<std::int32_t>({10, 11, 12, 13, 14});
    K_Array* devicePoints = nullptr;
    K_Array* kept = nullptr;
    ASSERT_EQ(ToDeviceShadedPoints(points.get(), 1, values.get(), &devicePoints, &kept), 0);
    // Value 11 goes with the second of the two equal corners and 14 with the closing one. In
    // reverse order 14 comes first and stays, and 11 and 10 go.
    EXPECT_EQ(ValuesOf<std::int32_t>(kept), (std::vector<std::int32_t>{10, 12, 13}));
    ASSERT_EQ(ToDeviceShadedPoints(points.get(), 0, values.get(), &devicePoints, &kept), 0);
    EXPECT_EQ(ValuesOf<std::int32_t>(kept), (std::vector<std::int32_t>{14, 13, 12}));

    // Indexed, textured: records by vertex index, texture points by corner, v from the last row.
    PointList vertices = ArrayOf<ProjectedVertex>({ProjectedVertex{0, 0, 1, 0, 0, 0},
                                                   ProjectedVertex{5, 0, 2, 0, 0, 0},
                                                   ProjectedVertex{5, 5, 3, 0, 0, 0}});
    // The second corner repeats vertex 2 and is dropped together with its texture point {2, 0}.
    // Corners 0, 2 and 3 remain, with vertices 2, 0 and 1, so the depths run 3, 1, 2.
    PointList indices = ArrayOf<std::int16_t>({2, 2, 0, 1});
    PointList uv = ArrayOf<IntPoint>({{1, 0}, {2, 0}, {3, 0x10000}, {4, 0}});
    K_Array* records = nullptr;
    K_Array* texture = nullptr;
    std::int32_t count = 0;
    ASSERT_EQ(IndexedToDeviceTexturedPoints(vertices.get(), uv.get(), indices.get(), 4, 1,
                                            &devicePoints, &records, &texture, &count),
              0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(PointsOf(devicePoints), (Points8{{105, 45}, {100, 50}, {105, 50}}));
    const auto depths = ValuesOf<ProjectedVertex>(records);
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_EQ(depths[0].depth, 3);
    EXPECT_EQ(depths[1].depth, 1);
    // With 4 rows the last is row 3, and v becomes 3 * 65536 - v: 0 turns into 3 * 65536, and
    // 0x10000 into 2 * 65536.
    EXPECT_EQ(PointsOf(texture), (Points8{{1, 3 * 65536}, {3, 2 * 65536}, {4, 3 * 65536}}));
    EXPECT_EQ(PointsOf(IndexedToDevicePoints(vertices.get(), indices.get(), 0)),
              (Points8{{105, 50}, {100, 50}, {105, 45}}));
    // With 2 rows v becomes 65536 - v. All four texture points stay, as no corners are compared
    // here.
    EXPECT_EQ(PointsOf(FlipTextureCoords(uv.get(), 2, 0)),
              (Points8{{1, 65536}, {2, 65536}, {3, 0}, {4, 65536}}));
}

TEST_F(PolygonPaintTest, SegmentsAndPolygonsClippedToARectangle) {
    const IntRect rect{0, 0, 10, 10};
    struct Case {
        IntPoint a, b;
        std::int32_t result;
        IntPoint clippedA, clippedB;
    };
    // A segment that merely touches a corner counts as outside, just like one wholly to the left.
    // The end points listed for those two cases are not compared.
    const Case cases[] = {
        {{-5, 0}, {-1, 5}, 0, {-5, 0}, {-1, 5}},  // wholly left
        {{-5, -5}, {0, 0}, 0, {0, 0}, {0, 0}},    // touching one corner
        {{-5, 5}, {15, 5}, 1, {0, 5}, {10, 5}},   // across
        {{2, -4}, {2, 20}, 1, {2, 0}, {2, 10}},   // down through
        {{3, 3}, {6, 7}, 1, {3, 3}, {6, 7}},      // inside
    };
    for (const Case& c : cases) {
        IntPoint a = c.a, b = c.b;
        EXPECT_EQ(ClipSegmentToRect(&a, &b, rect), c.result) << c.a.h << "," << c.a.v;
        if (c.result) {
            EXPECT_EQ(a, c.clippedA);
            EXPECT_EQ(b, c.clippedB);
        }
    }
    gDeviceCentre = IntPoint{0, 0};
    PointList outside = Points({{20, 20}, {30, 20}, {30, 30}});
    // A polygon wholly outside gives an array with no points, not a null pointer.
    EXPECT_EQ(ClipPolygonToRect(outside.get(), rect, 0, 0)->Count(), 0);
    PointList across = Points({{-5, 2}, {5, 2}, {5, 8}, {-5, 8}});
    EXPECT_EQ(PointsOf(ClipPolygonToRect(across.get(), rect, 0, 0)),
              (Points8{{0, -2}, {5, -2}, {5, -8}, {0, -8}}));
    // Device points offset by (dh, dv), around a centre.
    gDeviceCentre = IntPoint{100, 50};
    // The rectangle cuts nothing here, which leaves the conversion to be seen: (112, 54) less the
    // offset (10, 0) is (102, 54), and from the centre (100, 50) with v turned upwards that is (2,
    // -4).
    PointList offset = Points({{112, 54}, {115, 54}, {115, 58}});
    EXPECT_EQ(PointsOf(ClipPolygonToRect(offset.get(), IntRect{100, 50, 120, 70}, 10, 0)),
              (Points8{{2, -4}, {5, -4}, {5, -8}}));
}

TEST_F(PolygonPaintTest, HitTestPassReportsTheLastPolygonHoldingThePoint) {
    struct Face {
        PointList points;
        HitRecord record;
        std::uint16_t opacity;
    };
    // In device coordinates the faces span h 80 to 120, 100 to 140 and 90 to 110, all across v 50.
    // The third has an opacity of 0x0FFF, one below the limit at which the hook stops calling a
    // face clear.
    std::vector<Face> faces;
    faces.push_back({Points({{-20, 20}, {20, 20}, {20, -20}, {-20, -20}}), HitRecord{}, 0xFFFF});
    faces.push_back({Points({{0, 20}, {40, 20}, {40, -20}, {0, -20}}), HitRecord{}, 0xFFFF});
    faces.push_back({Points({{-10, 10}, {10, 10}, {10, -10}, {-10, -10}}), HitRecord{}, 0x0FFF});
    for (std::int32_t k = 0; k < 3; ++k)
        faces[k].record.polygon = k;
    // The hook's lambda captures nothing and so reaches the faces through this static pointer. Its
    // test for a polygon of 0 or more keeps a record without a polygon, marked -1, from indexing
    // the vector.
    static std::vector<Face>* current = nullptr;
    current = &faces;
    gHitRecordIsClear = [](const HitRecord& record) {
        return record.polygon >= 0 && (*current)[record.polygon].opacity < 0x1000;
    };
    // The faces are painted in order, so the last to hold the point is the topmost. The 7 is an
    // arbitrary result that RunHitTestPass must hand back unchanged.
    const auto drawFrame = [&] {
        for (Face& face : faces) {
            const RgbColor red{0xFFFF, 0, 0};
            gFullPortRegion->PaintPolygon(face.points.get(), 8, nullptr, 0, 0, &red, nullptr, 1,
                                          &face.record);
        }
        return 7;
    };
    struct Case {
        IntPoint point;
        std::int32_t polygon;
    };
    const Case cases[] = {
        {{90, 50}, 0},    // only the first
        {{110, 50}, 1},   // both: the later
        {{100, 50}, 1},   // the clear third lies above both, and is never hit
        {{200, 50}, -1},  // none
    };
    for (const Case& c : cases) {
        HitRecord result;
        EXPECT_EQ(RunHitTestPass(drawFrame, c.point.h, c.point.v, &result), 7);
        EXPECT_EQ(result.polygon, c.polygon) << c.point.h;
    }
    // The pass has to switch its mode off again, or later painting would still be treated as a hit
    // test.
    EXPECT_EQ(gHitTestActive, 0);
    // At exactly 0x1000 the third face is no longer clear, so as the last one painted it now wins
    // at the centre.
    faces[2].opacity = 0x1000;
    HitRecord result;
    RunHitTestPass(drawFrame, 100, 50, &result);
    EXPECT_EQ(result.polygon, 2);
    // Bounded regions: nothing of the polygon inside gives 0; the band at the point must hold it.
    const RgbColor red{0xFFFF, 0, 0};
    struct Bounded {
        IntRect rect;
        std::int32_t painted, polygon;
    };
    // The face spans h 100 to 140 and v 30 to 70. The first region ends at h 50 and misses it. The
    // second holds the point (110, 50). The third starts at v 60, so part of the face is painted,
    // but the point is outside and nothing is hit.
    const Bounded bounded[] = {
        {{0, 0, 50, 200}, 0, -1}, {{0, 0, 120, 200}, 1, 1}, {{0, 60, 200, 200}, 1, -1}};
    for (const Bounded& b : bounded) {
        K_ClipRegion* region = gFullPortRegion->IntersectRect(b.rect);
        ASSERT_NE(region, nullptr);
        const auto inRegion = [&] {
            return region->PaintPolygon(faces[1].points.get(), 8, nullptr, 0, 0, &red, nullptr, 1,
                                        &faces[1].record);
        };
        EXPECT_EQ(RunHitTestPass(inRegion, 110, 50, &result), b.painted) << b.rect.right;
        // The result is reused from round to round, so the last case also shows that a pass clears
        // the polygon found by the one before.
        EXPECT_EQ(result.polygon, b.polygon) << b.rect.right;
        region->Dispose();
    }
}

TEST_F(PolygonPaintTest, RequestsRecordedForTests) {
    std::vector<PaintRequest> requests;
    gPaintRequests = &requests;
    PointList points = Points({{0, 0}, {5, 0}, {5, 5}});
    PointList values = ArrayOf<std::int32_t>({1, 2, 3});
    const ShadeDescriptor shading{values.get(), 9};
    const RgbColor fill{1, 2, 3};
    EXPECT_EQ(
        gFullPortRegion->PaintPolygon(points.get(), 12, &shading, 1, 3, &fill, nullptr, 0, nullptr),
        1);
    // The hook points at a local vector, so it is cleared before the first assertion that could
    // leave the test early.
    gPaintRequests = nullptr;
    ASSERT_EQ(requests.size(), 1u);
    // Painting with forward 0 records the device points in reverse, starting from (5, 5) at (105,
    // 45).
    EXPECT_EQ(requests[0].points, (Points8{{105, 45}, {105, 50}, {100, 50}}));
    EXPECT_EQ(requests[0].fillPattern, 1);
    EXPECT_EQ(requests[0].framePattern, 3);
    EXPECT_EQ(requests[0].forward, 0);
    EXPECT_EQ(requests[0].shade, 9);
    EXPECT_EQ(requests[0].fill, fill);
}

TEST_F(PolygonPaintTest, RowBoundsFromTheRegionsWords) {
    K_ClipRegion* region = gFullPortRegion->IntersectRect(IntRect{10, 10, 20, 20});
    ASSERT_NE(region, nullptr);
    // The three words are the top row, the left and the right bound. The bottom is the top plus
    // the region's row count, so the bounds come out as 3 to 30 across even though the region was
    // cut to 10 to 20.
    region->unmaintained_[0] = 7;
    region->unmaintained_[1] = 3;
    region->unmaintained_[2] = 30;
    IntRect bounds;
    region->GetRowBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{3, 7, 30, 7 + region->Count()}));
    region->Dispose();
}
