// The averaged software copy between buffers: block means, repeated pixels and the carried
// rounding error.
#include <gtest/gtest.h>

#include "draw/drawable.h"
#include "draw/offscreen.h"
#include "draw_test_support.h"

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
