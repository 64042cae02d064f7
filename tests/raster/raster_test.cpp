// The rasteriser's start-up and tables: procedure sets by format, dither tables, the square
// root, the work buffers' rings and growth.
#include "raster/raster.h"

#include <gtest/gtest.h>

#include "core/memory.h"
#include "draw/raster_target.h"
#include "raster/dither_tables.h"
#include "raster/fill8.h"
#include "raster/tex_fill_buffers.h"

namespace {

// The two functions differ only in the number they return, 11 or 22, so a call through
// gRasterProcs.flatInRegion tells which set is installed. They read no argument, which is why the
// test can pass nulls.
std::int32_t FlatInRegionA(K_Offscreen*, K_Array*, const RgbColor*, const RgbColor*, K_ClipRegion*,
                           std::int32_t, std::int32_t) {
    return 11;
}
std::int32_t FlatInRegionB(K_Offscreen*, K_Array*, const RgbColor*, const RgbColor*, K_ClipRegion*,
                           std::int32_t, std::int32_t) {
    return 22;
}

class RasterStartTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body but still call TearDown, so StopRaster
    // also runs after a failed start.
    void SetUp() override { ASSERT_EQ(StartRaster(), 0); }
    void TearDown() override { StopRaster(); }
};

}  // namespace

TEST_F(RasterStartTest, FormatsGetTheirOwnSetsAndOthersKeepThePointers) {
    ASSERT_TRUE(InstallRasterProcSet(RasterPixelFormat::kDepth8));
    EXPECT_EQ(gRasterProcs.flatInPort, &RasterFillFlatInPort8);
    EXPECT_EQ(gRasterProcs.shadedInPort, &RasterFillShadedInPort8);
    // Four planes of one bit and one plane of four bits both make 4, but differ.
    RasterProcSet planar{FlatInRegionA, RasterFillFlatInPort8, RasterFillShadedInRegion8,
                         RasterFillShadedInPort8};
    // The copy differs from the planar set in flatInRegion alone, so that slot is the one to call
    // when telling the two apart.
    RasterProcSet packed = planar;
    packed.flatInRegion = FlatInRegionB;
    RegisterRasterProcSet(RasterPixelFormat::kPlanar4, planar);
    RegisterRasterProcSet(RasterPixelFormat::kPacked4, packed);
    RasterPixelFormat format;
    ASSERT_TRUE(RasterFormatOf(4, 1, &format));
    ASSERT_TRUE(InstallRasterProcSet(format));
    EXPECT_EQ(gRasterProcs.flatInRegion(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), 11);
    ASSERT_TRUE(RasterFormatOf(1, 4, &format));
    ASSERT_TRUE(InstallRasterProcSet(format));
    EXPECT_EQ(gRasterProcs.flatInRegion(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), 22);
    // One and two bits have no set: the slots keep the 4-bit packed set.
    EXPECT_FALSE(RasterFormatOf(1, 1, &format));
    EXPECT_FALSE(RasterFormatOf(1, 2, &format));
    // Empty sets replace the two registered above, so the test functions do not stay registered
    // for later tests.
    RegisterRasterProcSet(RasterPixelFormat::kPlanar4, RasterProcSet{});
    RegisterRasterProcSet(RasterPixelFormat::kPacked4, RasterProcSet{});
}

TEST_F(RasterStartTest, PinnedNumbersOfTheTables) {
    struct Pin {
        const char* what;
        std::int64_t actual, expected;
    };
    // The square roots are 16.16 and cut off, not rounded: 0x8000 is 0.5, whose root 0.70710 times
    // 65536 is 46340.95, giving 0xB504. Entry i of gSqrtTable belongs to i + 64 and equals the
    // root of (i + 64) / 256, so index 191 stands for 255.
    const Pin pins[] = {
        {"rows16[0][0]", gDitherRows16[0][0], 0},
        {"rows16[0][1]", gDitherRows16[0][1], 0},
        {"rows16[0][2]", gDitherRows16[0][2], 0x8000},
        {"rows16[0][3]", gDitherRows16[0][3], 0x8000},
        {"rows16[0][4]", gDitherRows16[0][4], 0x2000},
        {"rows16[0][5]", gDitherRows16[0][5], 0x2000},
        {"rows16[7][0]", gDitherRows16[7][0], 63 * 1024},
        {"matrix8[1][1]", gDitherMatrix8[1][1], 16 * 1024},
        {"steps[0][0]", gDitherSteps[0][0], 0x8000},
        {"steps[0][1]", gDitherSteps[0][1], -0x6000},
        {"steps[0][2]", gDitherSteps[0][2], 0x8000},
        {"steps[0][7]", gDitherSteps[0][7], -0xA800},
        {"steps[0][15]", gDitherSteps[0][15], -0xA800},
        {"sqrt(0x8000)", FixedSqrt(0x8000), 0xB504},
        {"sqrt(1)", FixedSqrt(1), 0x100},
        {"sqrt(0x10000)", FixedSqrt(0x10000), 0x10000},
        {"sqrt(0x40000)", FixedSqrt(0x40000), 0x20000},
        {"sqrt(0)", FixedSqrt(0), 0},
        {"sqrt(-5)", FixedSqrt(-5), 0},
        {"table 64", gSqrtTable[0], 0x8000},
        {"table 255", gSqrtTable[191], 0xFF7F},
    };
    for (const Pin& pin : pins)
        EXPECT_EQ(pin.actual, pin.expected) << pin.what;
    // Building again changes nothing.
    gDitherRows16[0][2] = 1;
    // The 1 written above is a marker: a real rebuild would put 0x8000 back over it.
    BuildDitherTables();
    EXPECT_EQ(gDitherRows16[0][2], 1);
    // The pinned value is restored by hand, because the call above has just been shown not to do
    // it.
    gDitherRows16[0][2] = 0x8000;
}

TEST_F(RasterStartTest, RingsTurnInFivesAndGrowthHoldsOrFails) {
    // The loop makes calls two to five, so the next call must come back to this pointer.
    IntPoint* first = NextBandTexArray();
    for (int k = 0; k < 4; ++k)
        NextBandTexArray();
    EXPECT_EQ(NextBandTexArray(), first);  // the sixth call: array 0 again

    ASSERT_TRUE(GrowTexRings(10));
    ASSERT_TRUE(GrowTexBandBuffers(10));
    EXPECT_EQ(gBandTexRing[3]->Count(), 40);
    EXPECT_EQ(gPiecePoints->Count(), 20);
    // The separately kept data pointer must follow the array whenever growth moves its storage.
    EXPECT_EQ(gPiecePointsData, gPiecePoints->Data());
    // A smaller polygon changes nothing; a larger one that cannot get memory fails.
    void* before = gBandTexRing[0]->Data();
    EXPECT_TRUE(GrowTexRings(3));
    EXPECT_EQ(gBandTexRing[0]->Data(), before);
    // The result goes into a local so that allocation works normally again before anything is
    // checked.
    SetAllocationFailureAfter(0);
    const bool grown = GrowTexRings(1000);
    SetAllocationFailureAfter(-1);
    EXPECT_FALSE(grown);
    // The same size is asked for again to show that the failed call left the rings able to grow.
    EXPECT_TRUE(GrowTexRings(1000));
}
