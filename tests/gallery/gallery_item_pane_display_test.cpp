// The gallery window's header bar in a real window under Wine: its bevel, title and divider
// strip, and the divider drag's line and cursor.
#include "gallery/gallery_item_pane.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "core/cursor.h"
#include "gui_harness.h"
#include "ui/button_colours.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

constexpr std::uint32_t kBlackPixel = 0;

class GalleryHeaderDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        // The program's button colours, as its start-up sets them: the bevel's face.
        InitButtonColours();
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{120, 120, 360, 200});
        pane_ = new K_GalleryHeaderPane;
        pane_->Init(0);
        window_->AddPane(pane_);
        pane_->Update(kUpdateFull);
        width_ = pane_->ContentRect().right - pane_->ContentRect().left;
    }
    void TearDown() override {
        window_->RemovePane(pane_);
        pane_->Destroy();
        UiDisplay::TearDown();
    }
    HWND PaneWindow() const { return static_cast<HWND>(pane_->GetHwnd()); }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
        return gui::WindowPixel(PaneWindow(), x, y);
    }
    // Whether any pixel of the rectangle is black.
    bool HasBlack(const IntRect& rect) const {
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
            for (std::int32_t x = rect.left; x < rect.right; ++x)
                if (Pixel(x, y) == kBlackPixel) return true;
        return false;
    }

    K_Window* window_ = nullptr;
    K_GalleryHeaderPane* pane_ = nullptr;
    std::int32_t width_ = 0;
};

TEST_F(GalleryHeaderDisplay, TheBarShowsItsTitleOnTheBevelAndABlackDividerStrip) {
    ASSERT_GT(width_, 100);
    EXPECT_EQ(Pixel(width_ - 3, 10), kBlackPixel);
    // The bevel's face left of the strip, with the title on it.
    EXPECT_NE(Pixel(width_ - 12, 10), kBlackPixel);
    EXPECT_TRUE(HasBlack(IntRect{12, 1, 60, 16}));
    EXPECT_FALSE(HasBlack(IntRect{80, 4, width_ - 12, 12}));
}

TEST_F(GalleryHeaderDisplay, TheDividerDragsALineKeptInsideTheWindow) {
    // Over the strip the divider cursor, elsewhere the arrow; a press off the strip drags nothing.
    pane_->MouseMove(width_ - 2, 5, 0, 1);
    EXPECT_EQ(CurrentCursorId(), kGalleryDividerCursor);
    pane_->MouseMove(40, 5, 0, 1);
    EXPECT_EQ(CurrentCursorId(), 0);
    pane_->MouseDown(40, 5, 0);
    EXPECT_EQ(pane_->Dragging(), 0);

    const std::uint32_t before = Pixel(100, 30);
    pane_->MouseDown(width_ - 2, 5, 0);
    EXPECT_EQ(pane_->Dragging(), 1);
    IntRect window;
    window_->GetContentRect(&window);
    EXPECT_EQ(pane_->DividerX(), window.right - window.left - 20 - pane_->Frame().left);
    pane_->MouseMove(100, 5, 0, 1);
    EXPECT_EQ(pane_->DividerX(), 100);
    EXPECT_EQ(CurrentCursorId(), kGalleryDividerCursor);
    EXPECT_NE(Pixel(100, 30), before);
    pane_->MouseMove(3, 5, 0, 1);
    EXPECT_EQ(pane_->DividerX(), 20 - pane_->Frame().left);
    EXPECT_EQ(Pixel(100, 30), before);  // the line left its old place
    pane_->MouseUp(3, 5, 0);
    EXPECT_EQ(pane_->Dragging(), 0);
    EXPECT_EQ(pane_->DividerX(), 20 - pane_->Frame().left);
    EXPECT_FALSE(HasBlack(IntRect{16, 25, 28, 35}));  // and is erased on release
}

}  // namespace
