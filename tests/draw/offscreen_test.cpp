// Off-screen buffers: memory buffers with their row tables, copies and locking; resizing.
#include <gtest/gtest.h>

#include "draw/offscreen.h"
#include "draw_test_support.h"
#include "ui/alert_headless.h"

// Exercises off-screen buffers through their pixels, row table and nesting count. The memory
// buffers keep one byte per pixel, so a colour written with SetPixel shows up as an index in the
// row table, and a byte stored there comes back as a colour from GetPixel. The last test takes the
// other kind of buffer, from NewOffscreen, and reads the headless alert list, which is shared and
// so is reset first.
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
    // Column 8 is the first one past the row's 8 bytes; columns 5 to 7 are padding that still lies
    // inside the memory.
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
    // One pixel rounds up to a 4-byte row, while GetBounds still answers the empty rectangle that
    // was asked for.
    EXPECT_EQ(buffer->GetRowBytes(), 4);
    ASSERT_NE(buffer->GetRowTable(), nullptr);
    IntRect bounds;
    buffer->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 0, 0}));
    buffer->BeginDrawing();
    buffer->Lock();
    // BeginDrawing and Lock add to one count, so each needs its own closing call.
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

TEST(Offscreen, ResizingWhileDrawingAlertsAndGoesOn) {
    ResetHeadlessAlerts();
    std::unique_ptr<K_Offscreen, Disposer> buffer(NewOffscreen());
    buffer->Init(IntRect{0, 0, 8, 8}, -1, nullptr);  // fails without a display; no matter here
    buffer->Resize(IntRect{0, 0, 16, 4}, 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    buffer->Lock();
    // The lock raises an alert but does not stop the call: the bounds read below are the new ones.
    buffer->Resize(IntRect{0, 0, 20, 6}, 0);
    buffer->Unlock();
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0], "K_Offscreen is locked in Resize().");
    IntRect bounds;
    buffer->GetBounds(&bounds);
    EXPECT_EQ(bounds, (IntRect{0, 0, 20, 6}));
}
