// The frame path of a path movie: how many placements each segment gets, their order, the
// spline's values against the textbook Catmull-Rom polynomial, and angles taken the short way.
#include "media/observer_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/array.h"
#include "walk/observer.h"

namespace {

// Fixed holds 16 fraction bits, so 65536 raw units make 1.0, and 1.0 / kOne, used below as a
// tolerance, is one raw unit.
constexpr double kOne = 65536.0;

// Owns the list and hands it to FreeFramePath when it goes out of scope. Don't copy one: the copy
// would share the raw pointer, and both destructors would pass it on.
struct Viewpoints {
    explicit Viewpoints(const std::vector<std::vector<double>>& placements) {
        list = NewArray(0, kPointerSize, 4);
        for (const auto& p : placements) {
            auto* v = new K_Viewpoint;
            // The cast cuts toward zero. The tests use whole numbers, which convert exactly, so
            // the later comparisons with EXPECT_EQ can hold.
            auto fixed = [&](int i) { return static_cast<Fixed>(p[i] * kOne); };
            v->Init(FixedVector3{fixed(0), fixed(1), fixed(2)},
                    FixedVector3{fixed(3), fixed(4), fixed(5)});
            list->AppendPointer(v);
        }
    }
    ~Viewpoints() { FreeFramePath(list); }
    K_Array* list;
};

// Takes over the list that ResampleObserverPath returns. For a refused range that is null: Count()
// then gives -1, At() must not be called, and the destructor still passes the null to
// FreeFramePath, which therefore has to accept it.
struct Path {
    explicit Path(K_Array* made) : list(made) {}
    ~Path() { FreeFramePath(list); }
    std::int32_t Count() const { return list ? list->Count() : -1; }
    // Coordinate i (0-2 position, 3-5 angles) of entry k, as a double.
    double At(std::int32_t k, int i) const {
        FixedVector3 position, angles;
        static_cast<K_Viewpoint*>(list->PointerAt(k))->GetPlacement(&position, &angles);
        return (i < 3 ? position[i] : angles[i - 3]) / kOne;
    }
    K_Array* list;
};

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the slopes at the two ends.
double TextbookCatmullRom(double p0, double p1, double p2, double p3, double t) {
    return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                  (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
}

}  // namespace

TEST(ResampleObserverPath, TwoViewpointsGetFourPlacementsOnTheSpline) {
    Viewpoints v({{0, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0}});
    Path path(ResampleObserverPath(v.list, 0, 1, 2));
    // The two viewpoints themselves plus four placements between them, which sit at fifths of the
    // segment.
    ASSERT_EQ(path.Count(), 6);
    EXPECT_EQ(path.At(0, 0), 0);
    EXPECT_EQ(path.At(5, 0), 100);
    // Phantom points half a segment beyond each end.
    for (int k = 1; k <= 4; ++k) {
        // With -50, 0, 100, 150 the polynomial is 0.5 * (150t + 150t^2 - 100t^3), so k = 1 at t =
        // 0.2 wants 17.6.
        const double want = TextbookCatmullRom(-50, 0, 100, 150, 0.2 * k);
        EXPECT_NEAR(path.At(k, 0), want, 1.0 / kOne) << k;
    }
}

TEST(ResampleObserverPath, CountsAndOrderOfThePlacements) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> viewpoints;
        std::int32_t first, last;
        // Another negative value, such as the -2 of the backwards case, leaves the count
        // unchecked.
        std::int32_t count;                                // -1: no list
        std::vector<std::pair<std::int32_t, double>> xAt;  // entry, x
    };
    // Three viewpoints at equal distances get three placements in each gap, so the viewpoints land
    // on entries 0, 4 and 8 of 9. Viewpoints that are all alike get nothing in between, and a
    // range of one viewpoint gives just that one.
    const Case cases[] = {
        {"three at equal distances",
         {{0, 0, 0, 0, 0, 0}, {30, 0, 0, 0, 0, 0}, {60, 0, 0, 0, 0, 0}},
         0,
         2,
         9,
         {{0, 0}, {4, 30}, {8, 60}}},
        {"five backwards",
         {{0, 0, 0, 0, 0, 0},
          {10, 0, 0, 0, 0, 0},
          {20, 0, 0, 0, 0, 0},
          {30, 0, 0, 0, 0, 0},
          {40, 0, 0, 0, 0, 0}},
         4,
         0,
         -2,
         {{0, 40}}},
        {"one viewpoint", {{5, 6, 7, 0, 0, 0}, {9, 9, 9, 0, 0, 0}}, 1, 1, 1, {{0, 9}}},
        {"all alike",
         {{5, 5, 5, 3, 0, 0}, {5, 5, 5, 3, 0, 0}, {5, 5, 5, 3, 0, 0}},
         0,
         2,
         3,
         {{0, 5}, {2, 5}}},
        {"past the list", {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}, 0, 2, -1, {}},
        {"before the list", {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}, -1, 1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewpoints v(c.viewpoints);
        Path path(ResampleObserverPath(v.list, c.first, c.last, 2));
        if (c.count == -1) {
            EXPECT_EQ(path.list, nullptr);
            continue;
        }
        if (c.count >= 0) {
            EXPECT_EQ(path.Count(), c.count);
        }
        for (auto [k, x] : c.xAt) {
            EXPECT_EQ(path.At(k, 0), x) << k;
        }
    }
}

// Backwards, every viewpoint of the range appears in travel order and the path ends on a copy
// of viewpoint 0.
TEST(ResampleObserverPath, RunsBackwardsThroughTheRange) {
    Viewpoints v({{0, 0, 0, 0, 0, 0},
                  {10, 0, 0, 0, 0, 0},
                  {20, 0, 0, 0, 0, 0},
                  {30, 0, 0, 0, 0, 0},
                  {40, 0, 0, 0, 0, 0}});
    Path path(ResampleObserverPath(v.list, 4, 0, 2));
    ASSERT_GT(path.Count(), 5);
    std::vector<double> xs;
    for (std::int32_t k = 0; k < path.Count(); ++k)
        xs.push_back(path.At(k, 0));
    // Strictly falling, so a viewpoint shared by two segments may not appear twice.
    for (std::size_t k = 1; k < xs.size(); ++k)
        EXPECT_LT(xs[k], xs[k - 1]) << k;
    EXPECT_EQ(xs.back(), 0);
    EXPECT_EQ(xs.front(), 40);
}

TEST(ResampleObserverPath, AnglesGoTheShortWayRound) {
    // Three position values, then three angles. A full turn is 256, so from 250 to 6 is 12 through
    // zero, not 244 back.
    const double a[6] = {0, 0, 0, 0, 0, 250};
    const double b[6] = {0, 0, 0, 0, 0, 6};
    EXPECT_DOUBLE_EQ(PlacementDistance(a, b), 12);
    Viewpoints v({{0, 0, 0, 0, 0, 250}, {0, 0, 0, 0, 0, 6}});
    Path path(ResampleObserverPath(v.list, 0, 1, 2));
    ASSERT_EQ(path.Count(), 6);
    bool passedZero = false;
    for (std::int32_t k = 1; k < 5; ++k) {
        // fmod keeps the sign of its first argument, so 512 is added first: -4 becomes 252, and
        // 262 becomes 6. Both ways of writing an angle past zero thus compare alike.
        double yaw = std::fmod(path.At(k, 5) + 512, 256);
        EXPECT_TRUE(yaw >= 249 || yaw <= 7) << k << ": " << yaw;
        // Falling from the upper half of the turn to the lower between two neighbours shows that
        // the path really crossed zero.
        if (k > 1 && yaw < 128 && std::fmod(path.At(k - 1, 5) + 512, 256) > 128) passedZero = true;
    }
    EXPECT_TRUE(passedZero);
}
