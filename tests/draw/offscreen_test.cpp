// Memory off-screen buffers and the averaged software copy between buffers.
#include <gtest/gtest.h>

#include "draw/offscreen.h"
#include "ui/alert_headless.h"

namespace {

struct Disposer {
    void operator()(K_Offscreen* buffer) const { buffer->Dispose(); }
};
using MemoryBuffer = std::unique_ptr<K_MemoryOffscreen, Disposer>;

MemoryBuffer MakeBuffer(std::int32_t width, std::int32_t height) {
    MemoryBuffer buffer(NewMemoryOffscreen());
    EXPECT_EQ(buffer->Init(IntRect{0, 0, width, height}, 8), 0);
    return buffer;
}

constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kGrey{0x9999, 0x9999, 0x9999};
constexpr RgbColor kLight{0xCCCC, 0xCCCC, 0xCCCC};
constexpr RgbColor kBlack{0, 0, 0};

}  // namespace

TEST(MemoryOffscreen, RowsAreWholeWordsOfCubeIndices) {
    auto buffer = MakeBuffer(5, 3);
    EXPECT_EQ(buffer->GetRowBytes(), 8);
    std::uint8_t** rows = buffer->GetRowTable();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[2] - rows[0], 16);
    EXPECT_EQ(rows[0], buffer->GetPixelBase());

    buffer->SetPixel(4, 2, RgbColor{0x8000, 0x8000, 0x8000});
    EXPECT_EQ(rows[2][4], 86);
    EXPECT_EQ(buffer->GetPixel(4, 2), kGrey);
    EXPECT_EQ(buffer->GetPixel(0, 0), kWhite);  // zero-filled: cube entry 0
    EXPECT_EQ(buffer->GetDC(nullptr), nullptr);
    EXPECT_EQ(buffer->GetDepth(), 8);

    // Outside the memory nothing is written and black is read.
    buffer->SetPixel(-1, 0, kBlack);
    buffer->SetPixel(8, 0, kBlack);
    buffer->SetPixel(0, 3, kBlack);
    EXPECT_EQ(buffer->GetPixel(0, 3), kBlack);
    EXPECT_EQ(buffer->GetPixel(0, 0), kWhite);
    // A stored byte beyond the cube reads as black.
    rows[1][1] = 250;
    EXPECT_EQ(buffer->GetPixel(1, 1), kBlack);
}

TEST(MemoryOffscreen, EmptyRectanglesGetOnePixelAndLockingNests) {
    auto buffer = MakeBuffer(0, 0);
    EXPECT_EQ(buffer->GetRowBytes(), 4);
    ASSERT_NE(buffer->GetRowTable(), nullptr);
    IntRect bounds;
    buffer->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 0, 0}));
    buffer->BeginDrawing();
    buffer->Lock();
    EXPECT_EQ(buffer->NestingCount(), 2);
    buffer->Unlock();
    buffer->EndDrawing();
    EXPECT_EQ(buffer->NestingCount(), 0);
}

TEST(MemoryOffscreen, CopyOfAnotherBufferTakesNearestCubeColours) {
    auto source = MakeBuffer(3, 2);
    source->SetPixel(2, 1, kGrey);
    MemoryBuffer copy(NewMemoryOffscreen());
    ASSERT_EQ(copy->InitCopyOf(source.get()), 0);
    EXPECT_EQ(copy->GetPixel(2, 1), kGrey);
    EXPECT_EQ(copy->GetPixel(0, 0), kWhite);
}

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

TEST(Offscreen, ResizingWhileDrawingAlertsAndGoesOn) {
    ResetHeadlessAlerts();
    std::unique_ptr<K_Offscreen, Disposer> buffer(NewOffscreen());
    buffer->Init(IntRect{0, 0, 8, 8}, -1, nullptr);  // fails without a display; no matter here
    buffer->Resize(IntRect{0, 0, 16, 4}, 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    buffer->Lock();
    buffer->Resize(IntRect{0, 0, 20, 6}, 0);
    buffer->Unlock();
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0], "K_Offscreen is locked in Resize().");
    IntRect bounds;
    buffer->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 20, 6}));
}
