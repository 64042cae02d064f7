// The geometry of slices drawn in the tumble view: points carried between the drawn and the
// stored view plane, and the plane of a drawn line.
#include "design/slice_mapper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace {

// n . (h, 0, v) + d in the turned, unscaled frame, in units.
double Residual(const SliceMapper& mapper, const Fixed plane[4], const FixedPoint2& point) {
    const FixedVector3 normal =
        mapper.Rotation().LocalToWorld(FixedVector3{plane[0], plane[1], plane[2]});
    return FixedToDouble(normal.x) * FixedToDouble(point.x) +
           FixedToDouble(normal.z) * FixedToDouble(point.y) + FixedToDouble(plane[3]);
}

const FixedVector3 kTurns[] = {
    {0, 0, 0},
    {Units(0.5), 0, 0},
    {Units(0.3), Units(1.1), Units(-0.7)},
};

TEST(SliceMapperTest, ALineDrawnBothWaysGivesOppositePlanesThroughBothPoints) {
    for (const FixedVector3& turn : kTurns) {
        const SliceMapper mapper(turn, nullptr);
        FixedPoint2 a{Units(-20), Units(5)};
        FixedPoint2 b{Units(30), Units(-12)};
        Fixed forward[4];
        mapper.PlaneFromLine(false, &a, &b, forward);
        FixedPoint2 c{Units(30), Units(-12)};
        FixedPoint2 e{Units(-20), Units(5)};
        Fixed backward[4];
        mapper.PlaneFromLine(false, &c, &e, backward);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(forward[i], -backward[i], 2) << i;
        EXPECT_NE(forward[0] | forward[2], 0);
        // The turn there and back rounds in 16.16: a few hundredths on products near 500.
        EXPECT_NEAR(Residual(mapper, forward, a), 0.0, 0.05);
        EXPECT_NEAR(Residual(mapper, forward, b), 0.0, 0.05);
    }
}

TEST(SliceMapperTest, TheSwapFlagExchangesTheCallersPointsAndReversesThePlane) {
    const SliceMapper mapper(FixedVector3{}, nullptr);
    FixedPoint2 a{Units(1), Units(2)};
    FixedPoint2 b{Units(4), Units(8)};
    Fixed plain[4];
    mapper.PlaneFromLine(false, &a, &b, plain);
    Fixed swapped[4];
    mapper.PlaneFromLine(true, &a, &b, swapped);
    EXPECT_EQ(a, (FixedPoint2{Units(4), Units(8)}));
    EXPECT_EQ(b, (FixedPoint2{Units(1), Units(2)}));
    // Unturned: n = (A.v - B.v, 0, B.h - A.h), d = A.h B.v - A.v B.h.
    EXPECT_EQ(plain[0], Units(-6));
    EXPECT_EQ(plain[1], 0);
    EXPECT_EQ(plain[2], Units(3));
    EXPECT_EQ(plain[3], Units(0));
    EXPECT_EQ(swapped[0], Units(6));
    EXPECT_EQ(swapped[2], Units(-3));
}

TEST(SliceMapperTest, ACrossTermPast32767IsHalvedWithTheNormalUntilItFits) {
    const SliceMapper mapper(FixedVector3{}, nullptr);
    FixedPoint2 a{Units(300), Units(-200)};
    FixedPoint2 b{Units(-100), Units(300)};
    Fixed plane[4];
    mapper.PlaneFromLine(false, &a, &b, plane);
    // 300 * 300 - 200 * 100 = 70000: halved twice.
    EXPECT_EQ(plane[0], Units(-125));
    EXPECT_EQ(plane[1], 0);
    EXPECT_EQ(plane[2], Units(-100));
    EXPECT_EQ(plane[3], Units(17500));
    EXPECT_NEAR(Residual(mapper, plane, a), 0.0, 0.01);
    EXPECT_NEAR(Residual(mapper, plane, b), 0.0, 0.01);
}

TEST(SliceMapperTest, PointsLoseAndRegainTheObjectsScaleAndShear) {
    K_Transform shape;
    shape.Init();
    shape.StoreScale(FixedVector3{Units(2), Units(1), Units(4)});
    shape.SetPosition(FixedVector3{Units(100), 0, 0});  // the position plays no part
    const SliceMapper mapper(FixedVector3{}, &shape);
    FixedPoint2 point{Units(10), Units(8)};
    mapper.Map(kSliceRemoveShape, &point);
    EXPECT_EQ(point, (FixedPoint2{Units(5), Units(2)}));
    mapper.Map(kSliceApplyShape, &point);
    EXPECT_EQ(point, (FixedPoint2{Units(10), Units(8)}));
}

}  // namespace
