// WalkContactShape: a shape of many corners, indexed, answers every plane as the walk of all its
// corners does, its sum included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "walk/walk_contact_shape.h"

namespace {

// The contact test's own rule, corner by corner: every corner out (an axis within 2 units of
// the plane's point counting as on it), and the sum of how far out times the uses.
bool WalkedSeparates(const WalkContactShape& shape, const WalkContactShape::Plane& plane,
                     std::int64_t* sum) {
    *sum = 0;
    for (const WalkContactShape::Corner& corner : shape.corners) {
        std::int64_t along = 0;
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::int32_t d = corner.point[k] - plane.point[k];
            if (d > -2 && d < 2) continue;
            along += std::int64_t{plane.normal[k]} * d;
        }
        if (along < 0) return false;
        *sum += along * corner.uses;
    }
    return true;
}

// Grids and scattered clouds, with planes through and just beside their corners and their
// boxes' faces: near the boxes' edges and within the units that count as on a plane the index
// must neither prune a corner that keeps a plane from separating nor miss one in a tally.
TEST(WalkContactShapeTest, AnIndexedShapeAnswersEveryPlaneAsTheWalkOfItsCorners) {
    std::mt19937 random(7);
    const auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    std::int32_t separated = 0;
    std::int32_t refused = 0;
    for (std::int32_t form = 0; form < 24; ++form) {
        WalkContactShape shape;
        const std::int32_t count = form % 3 == 0 ? 17 : pick(18, 900);
        for (std::int32_t i = 0; i < count; ++i) {
            WalkContactShape::Corner corner{};
            // Even forms: a grid of few layers, as a terrain or a slab; odd: a cloud.
            const std::int32_t size[3] = {11, 7, form % 4 == 0 ? 2 : 5};
            for (std::int32_t k = 0; k < 3; ++k)
                corner.point[k] = form % 2 == 0 ? (i / (k == 0   ? 1
                                                        : k == 1 ? 11
                                                                 : 77)) %
                                                      size[k]
                                                : pick(-40, 40);
            corner.uses = pick(1, 6);
            shape.corners.push_back(corner);
        }
        shape.IndexCorners();
        for (std::int32_t p = 0; p < 400; ++p) {
            WalkContactShape::Plane plane{};
            const WalkContactShape::Corner& through = shape.corners[pick(0, count - 1)];
            for (std::int32_t k = 0; k < 3; ++k) {
                // Axis normals often, so that many planes separate and the sum is tallied.
                plane.normal[k] = static_cast<std::int16_t>(p % 3 == 0 ? (k == p % 9 / 3) * 256
                                                                       : pick(-256, 256));
                plane.point[k] = through.point[k] + pick(-3, 3);
                if (p % 5 == 0) plane.point[k] = pick(0, 1) ? -45 : 45;
            }
            std::int64_t walkedSum = 0;
            std::int64_t sum = -1;
            const bool walked = WalkedSeparates(shape, plane, &walkedSum);
            ASSERT_EQ(shape.IsSeparatedBy(plane, &sum), walked)
                << "form " << form << " plane " << p;
            if (walked) {
                ASSERT_EQ(sum, walkedSum) << "form " << form << " plane " << p;
                ++separated;
            } else {
                ++refused;
            }
        }
    }
    EXPECT_GT(separated, 500);
    EXPECT_GT(refused, 500);
}

}  // namespace
