// The plane table's canonical form and tolerances, and clipping and splitting of windings.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "compiler_test_support.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/winding.h"

namespace {

using PlaneTableTest = CompilerTest;
using WindingTest = CompilerTest;

// The normal is taken as given, without scaling, so tests can also pass lengths of 2 or 0. The
// type stays 0, which means a type read back from the table was worked out by FindPlane.
BrushPlane Plane(float x, float y, float z, float dist) {
    BrushPlane plane = {};
    plane.normal[0] = x;
    plane.normal[1] = y;
    plane.normal[2] = z;
    plane.dist = dist;
    return plane;
}

// Builds a winding at z = 0 whose points run clockwise seen from above, the same turn as
// BaseWindingForPlane gives for an upward normal. The caller owns it until ClipWinding takes it or
// ReleaseWinding frees it.
Winding* Square(float x1, float y1, float x2, float y2) {
    Winding* w = NewWinding(4);
    w->numpoints = 4;
    const float points[4][3] = {{x1, y1, 0}, {x1, y2, 0}, {x2, y2, 0}, {x2, y1, 0}};
    for (int i = 0; i < 4; ++i)
        VectorCopy(points[i], w->points[i]);
    return w;
}

TEST_F(PlaneTableTest, PlanesAreStoredInCanonicalForm) {
    // The component of largest size must end up positive, and side is 1 when the plane was flipped
    // to get there. So (0, 0.6, -0.8) flips although its y is positive, while (0.8, -0.6, 0) stays
    // because 0.8 outweighs 0.6.
    const struct {
        BrushPlane given;
        BrushPlane stored;
        std::int32_t side;
    } cases[] = {
        {Plane(0, 0, -1, 64), Plane(0, 0, 1, -64), 1},
        {Plane(-0.6f, -0.8f, 0, 10), Plane(0.6f, 0.8f, 0, -10), 1},
        {Plane(1, 0, 0, 5), Plane(1, 0, 0, 5), 0},
        {Plane(0.8f, -0.6f, 0, 3), Plane(0.8f, -0.6f, 0, 3), 0},
        {Plane(0, 0.6f, -0.8f, 7), Plane(0, -0.6f, 0.8f, -7), 1},
    };
    // Types 0 to 2 are planes square to x, y or z. Sloped planes take 3 plus the axis of their
    // largest component: (0.6, 0.8, 0) gives 4.
    const std::int32_t types[] = {2, 4, 0, 3, 5};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // Starts at a value FindPlane never gives here, so a call that left side unwritten would
        // fail the check.
        std::int32_t side = -1;
        std::int32_t number = FindPlane(cases[k].given, &side);
        EXPECT_EQ(number, k);
        EXPECT_EQ(side, cases[k].side);
        const BrushPlane& stored = gBrushPlanes[number];
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(stored.normal[a], cases[k].stored.normal[a]);
        EXPECT_FLOAT_EQ(stored.dist, cases[k].stored.dist);
        EXPECT_EQ(stored.type, types[k]);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(PlaneTableTest, NearbyDistancesShareAnEntry) {
    std::int32_t side;
    EXPECT_EQ(FindPlane(Plane(0, 1, 0, 64), &side), 0);
    EXPECT_EQ(FindPlane(Plane(0, 1, 0, 64.009f), &side), 0);
    // Flips to (0, 1, 0) at 64.009, so it meets the same entry from the other side.
    EXPECT_EQ(FindPlane(Plane(0, -1, 0, -64.009f), &side), 0);
    EXPECT_EQ(side, 1);
    // Only 0.002 from the 64.009 looked up before, but that lookup stored nothing. The distance is
    // measured from the stored 64, and 0.011 is past the tolerance of 0.01.
    EXPECT_EQ(FindPlane(Plane(0, 1, 0, 64.011f), &side), 1);
    EXPECT_EQ(gNumBrushPlanes, 2);
}

// The plane the table must answer: its first entry within the tolerances, found by reading every
// entry.
std::int32_t FirstMatchingEntry(const BrushPlane& plane) {
    BrushPlane canonical = plane;
    CanonicalizePlane(&canonical);
    for (std::int32_t k = 0; k < gNumBrushPlanes; ++k) {
        // Both comparisons are strict and false for a NaN distance, so such a plane matches no
        // entry, not even its own.
        if (DotProduct(gBrushPlanes[k].normal, canonical.normal) > 0.99999 &&
            std::fabs(static_cast<double>(gBrushPlanes[k].dist) - canonical.dist) < 0.01)
            return k;
    }
    // No match: this is the number the next added plane gets.
    return gNumBrushPlanes;
}

TEST_F(PlaneTableTest, EntriesAcrossBucketBordersAreFoundInTableOrder) {
    // 0.995 and 1.008 are apart (0.013) but 1.001 matches both: the first added wins, on either
    // side of the whole number, and -0.004 matches 0.005 across zero.
    std::int32_t side;
    for (bool lowFirst : {true, false}) {
        SCOPED_TRACE(lowFirst);
        ResetBrushPlanes();
        const float first = lowFirst ? 0.995f : 1.008f;
        const float second = lowFirst ? 1.008f : 0.995f;
        EXPECT_EQ(FindPlane(Plane(1, 0, 0, first), &side), 0);
        EXPECT_EQ(FindPlane(Plane(1, 0, 0, second), &side), 1);
        // 0.995 is the nearer of the two (0.006 against 0.007), so in the second pass a search for
        // the nearest would answer 1 instead of 0.
        EXPECT_EQ(FindPlane(Plane(1, 0, 0, 1.001f), &side), 0);
        EXPECT_EQ(FindPlane(Plane(0, 1, 0, 0.005f), &side), 2);
        EXPECT_EQ(FindPlane(Plane(0, -1, 0, 0.004f), &side), 2);
        EXPECT_EQ(side, 1);
        // NaN is within no tolerance, so the same plane looked up twice takes two entries.
        EXPECT_EQ(FindPlane(Plane(0, 1, 0, std::nanf("")), &side), 3);
        EXPECT_EQ(FindPlane(Plane(0, 1, 0, std::nanf("")), &side), 4);
    }
}

TEST_F(PlaneTableTest, LookupsAgreeWithReadingEveryEntry) {
    // Planes crowded near whole-number distances, with normals that nearly agree, so that many
    // lookups fall within the tolerances of entries in neighbouring buckets.
    const float normals[][3] = {{1, 0, 0},           {0, 0, 1},       {0.6f, 0.8f, 0},
                                {0.6f, 0.8f, 1e-3f}, {0, 0.8f, 0.6f}, {-0.8f, 0, -0.6f}};
    // A fixed seed repeats the same planes on every run, so a failing k can be reproduced.
    unsigned state = 7;
    auto next = [&state](unsigned range) {
        // Unsigned arithmetic wraps by definition. The low 8 bits are dropped below because they
        // repeat after short cycles in this kind of generator.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    std::int32_t side;
    for (int k = 0; k < 4000; ++k) {
        const float* n = normals[next(6)];
        Vec3 normal = {n[0], n[1], n[2]};
        // (0.6, 0.8, 0.001) is slightly longer than 1. Once scaled, its dot product with (0.6,
        // 0.8, 0) is about 0.9999995, above 0.99999, so the two directions share entries.
        VectorNormalize(normal);
        // A whole number from -20 to 20, moved by up to 0.03 either way in steps of 0.001.
        float dist = static_cast<float>(static_cast<int>(next(41)) - 20) +
                     static_cast<float>(static_cast<int>(next(61)) - 30) * 0.001f;
        BrushPlane plane = Plane(normal[0], normal[1], normal[2], next(2) ? dist : -dist);
        // Must be read before FindPlane runs, since that call may add the plane and change the
        // answer.
        std::int32_t expected = FirstMatchingEntry(plane);
        ASSERT_EQ(FindPlane(plane, &side), expected) << k;
    }
    // Guards against a run that passes with too few entries to exercise the search.
    EXPECT_GT(gNumBrushPlanes, 500);
    EXPECT_EQ(Log(), "");
}

TEST_F(PlaneTableTest, TypesAndNormalisationReports) {
    const float axisX[3] = {-1, 0, 0};
    EXPECT_EQ(PlaneTypeForNormal(axisX), 3);
    EXPECT_EQ(Log(), "PlaneTypeForNormal: not a canonical vector\n");
    ClearLog();
    std::int32_t side;
    FindPlane(Plane(0, 0, 2, 1), &side);
    EXPECT_EQ(Log(), "FindPlane: normalization error\n");
}

TEST_F(PlaneTableTest, AFullTableStopsTheRun) {
    std::int32_t side;
    for (int k = 0; k < kMaxMapPlanes; ++k)
        ASSERT_EQ(FindPlane(Plane(0, 0, 1, static_cast<float>(k)), &side), k);
    EXPECT_FALSE(CompilerStopped());
    // The 0 is no match, since entry 0 faces z. Callers have to ask CompilerStopped to tell this
    // answer from a real one.
    EXPECT_EQ(FindPlane(Plane(1, 0, 0, 1), &side), 0);
    EXPECT_EQ(gNumBrushPlanes, kMaxMapPlanes);
    EXPECT_EQ(Log(), "numbrushplanes == MAX_MAP_PLANES\n");
    EXPECT_TRUE(CompilerStopped());
}

TEST_F(WindingTest, BaseWindingIsALargeSquareOnThePlane) {
    Winding* w = BaseWindingForPlane(Plane(0, 0, 1, 16));
    ASSERT_EQ(w->numpoints, 4);
    const float expected[4][2] = {{8192, 8192}, {8192, -8192}, {-8192, -8192}, {-8192, 8192}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(w->points[i][0], expected[i][0]);
        EXPECT_FLOAT_EQ(w->points[i][1], expected[i][1]);
        EXPECT_FLOAT_EQ(w->points[i][2], 16);
    }
    ReleaseWinding(w);
    EXPECT_EQ(BaseWindingForPlane(Plane(0, 0, 0, 16)), nullptr);
    EXPECT_EQ(Log(), "BaseWindingForPlane: no axis found\n");
}

TEST_F(WindingTest, AWindingOnThePlaneIsKeptOnlyWhenAskedFor) {
    Winding* w = Square(0, 0, 64, 64);
    const BrushPlane ground = Plane(0, 0, 1, 0.01f);
    EXPECT_EQ(ClipWinding(w, ground, true), w);
    // Dropping the winding also frees it, which the live count of 0 confirms.
    EXPECT_EQ(ClipWinding(w, ground, false), nullptr);
    EXPECT_EQ(WindingCounts().live, 0);
}

TEST_F(WindingTest, ClippingCutsAtTheExactCrossing) {
    // An axial plane gives its own distance as the crossing coordinate, even where
    // interpolation would round.
    Winding* w = Square(0.3f, 0.1f, 100.7f, 64.1f);
    w = ClipWinding(w, Plane(1, 0, 0, 32), false);
    ASSERT_EQ(w->numpoints, 4);
    int onPlane = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(w->points[i][0], 32);
        // Compared exactly, without a tolerance: both cut points must carry 32 itself.
        onPlane += w->points[i][0] == 32.0f;
    }
    EXPECT_EQ(onPlane, 2);
    // The rest of the winding is behind, so it is dropped despite the true argument, which keeps
    // only windings lying wholly on the plane.
    w = ClipWinding(w, Plane(-1, 0, 0, -32), true);  // the cut edge lies on this plane
    EXPECT_EQ(w, nullptr);

    // A sloped plane through the centre of a square.
    const float s = static_cast<float>(std::numbers::sqrt2 / 2);
    Winding* square = Square(0, 0, 64, 64);
    Winding* front;
    Winding* back;
    // This is the line x + y = 64, which passes through the corners (0, 64) and (64, 0). No edge
    // is cut between its ends, and each half is a triangle.
    SplitWindingByPlane(square, Plane(s, s, 0, static_cast<float>(64 * std::numbers::sqrt2 / 2)),
                        &front, &back);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(front->numpoints, 3);
    EXPECT_EQ(back->numpoints, 3);
    EXPECT_EQ(square->numpoints, 4) << "the input stays with the caller";
    ReleaseWinding(front);
    ReleaseWinding(back);
    SplitWindingByPlane(square, Plane(1, 0, 0, -10), &front, &back);
    // Nothing was cut, so front is the input itself and not a copy. It must be released only once,
    // through either pointer.
    EXPECT_EQ(front, square);
    EXPECT_EQ(back, nullptr);
    ReleaseWinding(square);
    EXPECT_EQ(Log(), "");
}

// A winding at its point limit that gains a point by clipping: reported, nothing stored past it.
TEST_F(WindingTest, PointsBeyondTheRoomAreDroppedAndReported) {
    Winding* w = NewWinding(kMaxWindingPoints + 1);
    EXPECT_EQ(Log(), "NewWinding: " + std::to_string(kMaxWindingPoints + 1) + " points\n");
    EXPECT_EQ(w->maxpoints, kMaxWindingPoints);
    w->numpoints = kMaxWindingPoints;
    for (int i = 0; i < kMaxWindingPoints; ++i) {
        // The negative angle makes the points run clockwise, as in Square.
        const double angle = -2 * std::numbers::pi * i / kMaxWindingPoints;
        w->points[i][0] = static_cast<float>(10000 * std::cos(angle));
        w->points[i][1] = static_cast<float>(10000 * std::sin(angle));
        w->points[i][2] = 0;
    }
    ClearLog();
    w = ClipWinding(w, Plane(-1, 0, 0, -9999.6), false);  // cuts off the point at x = 10000
    ASSERT_NE(w, nullptr);
    // The cut removes one point and adds two crossings, one more than fits.
    EXPECT_EQ(w->numpoints, kMaxWindingPoints);
    EXPECT_EQ(Log(), "ClipWinding: points exceeded estimate\n");
    ReleaseWinding(w);
}

}  // namespace
