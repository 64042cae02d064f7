// The averaged software copy between buffers: block means, repeated pixels, the carried rounding
// error, 16.16 scales between sizes that do not divide, and the progress of the copy.
#include <gtest/gtest.h>

#include "core/progress.h"
#include "draw/drawable.h"
#include "draw/offscreen.h"
#include "draw_test_support.h"
#include "ui/progress_headless.h"

TEST(AveragedCopy, ShrinkingAveragesBlocksAndGrowingRepeatsPixels) {
    // 4 x 4: left half white, right half 0x9999 grey, bottom-right block black.
    auto source = MakeBuffer(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source->SetPixel(x, y, x < 2 ? kWhite : (y < 2 ? kGrey : kBlack));
    source->SetPixel(0, 0, kGrey);  // one grey pixel in the top-left block: mean 0xF332
    auto small = MakeBuffer(2, 2);
    CopyAveraged(source.get(), small.get(), IntRect{0, 0, 4, 4}, IntRect{0, 0, 2, 2}, false);
    EXPECT_EQ(small->GetPixel(0, 0), kWhite);
    EXPECT_EQ(small->GetPixel(1, 0), kGrey);
    EXPECT_EQ(small->GetPixel(0, 1), kWhite);
    EXPECT_EQ(small->GetPixel(1, 1), kBlack);

    auto tiny = MakeBuffer(2, 2);
    tiny->SetPixel(0, 0, kLight);
    tiny->SetPixel(1, 1, kBlack);
    auto big = MakeBuffer(4, 4);
    CopyAveraged(tiny.get(), big.get(), IntRect{0, 0, 2, 2}, IntRect{0, 0, 4, 4}, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const RgbColor expected = (x < 2 && y < 2)     ? kLight
                                      : (x >= 2 && y >= 2) ? kBlack
                                                           : kWhite;
            EXPECT_EQ(big->GetPixel(x, y), expected) << x << "," << y;
        }
}

TEST(AveragedCopy, CarriesHalfTheRoundingErrorAlongTheRow) {
    // A source that reads 0xB332 everywhere, between the cube levels 0xCCCC and 0x9999: the
    // carried error makes the copy alternate instead of repeating one level.
    class MidGrey : public K_MemoryOffscreen {
    public:
        RgbColor GetPixel(std::int32_t, std::int32_t) override {
            return RgbColor{0xB332, 0xB332, 0xB332};
        }
    };
    MemoryBuffer source(new MidGrey);
    ASSERT_EQ(source->Init(IntRect{0, 0, 4, 1}, 8), 0);
    auto destination = MakeBuffer(4, 1);
    CopyAveraged(source.get(), destination.get(), IntRect{0, 0, 4, 1}, IntRect{0, 0, 4, 1}, false);
    EXPECT_EQ(destination->GetPixel(0, 0), kLight);  // 0xB332 shows as 0xCCCC ...
    EXPECT_EQ(destination->GetPixel(1, 0), kGrey);   // ... so the next pixel goes lower
    EXPECT_EQ(destination->GetPixel(2, 0), kLight);
}

TEST(AveragedCopy, FiveToThreeFollowsTheSixteenSixteenScales) {
    // The scale is FixedDiv(5, 3) = 0x1AAAA (1.66665).  Destination offsets 0, 1, 2, 3 map to
    // FixedMul(k, 0x1AAAA): 0, 0x1AAAA, 0x35554, 0x4FFFE, whose integer parts 0, 1, 3, 4 bound
    // the blocks [0, 1), [1, 3) and [3, 4): the last source pixel is never read (an exact
    // ratio would end the last block at 5 and average it to 0x9999).  The block
    // means are cube levels, so nothing is carried: white; (white + 0x9999) / 2 = 0xCCCC; 0x3333.
    const RgbColor line[5] = {kWhite, kWhite, kGrey, kDark, kWhite};
    for (const bool across : {true, false}) {
        auto source = MakeBuffer(across ? 5 : 1, across ? 1 : 5);
        for (int k = 0; k < 5; ++k)
            source->SetPixel(across ? k : 0, across ? 0 : k, line[k]);
        auto copy = MakeBuffer(across ? 3 : 1, across ? 1 : 3);
        const IntRect from = across ? IntRect{0, 0, 5, 1} : IntRect{0, 0, 1, 5};
        const IntRect to = across ? IntRect{0, 0, 3, 1} : IntRect{0, 0, 1, 3};
        CopyAveraged(source.get(), copy.get(), from, to, false);
        const RgbColor expected[3] = {kWhite, kLight, kDark};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(copy->GetPixel(across ? k : 0, across ? 0 : k), expected[k])
                << (across ? "column " : "row ") << k;
    }
}

TEST(AveragedCopy, WithProgressReportsTheShareOfRowsDone) {
    auto source = MakeBuffer(4, 4);
    auto copy = MakeBuffer(2, 4);
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressMaximum(100);
    ScriptHeadlessProgressPress(0);
    CopyAveraged(source.get(), copy.get(), IntRect{0, 0, 4, 4}, IntRect{0, 0, 2, 4}, true);
    EXPECT_EQ(HeadlessProgressSteps(), 4);
    EXPECT_EQ(GetProgressValue(), 75);  // after the last row: 3 rows of 4 were done before it
    CloseProgress();
}
