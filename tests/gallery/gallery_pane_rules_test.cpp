// The gallery panes' rules: rows shown and scrolled, the redraw after a scroll, the cells drawn,
// a drag past the edges, and a held press on the text list.
#include "gallery/gallery_pane_rules.h"

#include <gtest/gtest.h>

#include "gallery/library_item_cell.h"

TEST(GalleryPaneRules, RowsShownScrollMaximumAndPageStep) {
    constexpr std::int32_t kRow = kGalleryCellHeight;
    struct Case {
        std::int32_t height;
        std::int32_t shown;
        std::int32_t page;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{kRow / 2 - 1, 0, 1}, Case{kRow / 2, 1, 1},
                          Case{3 * kRow, 3, 2}, Case{3 * kRow + kRow / 2, 4, 3}}) {
        EXPECT_EQ(GalleryRowsShown(c.height), c.shown) << c.height;
        EXPECT_EQ(GalleryPageStep(c.height), c.page) << c.height;
    }
    // 10 cells make 4 rows; 2.5 rows fit whole twice.
    EXPECT_EQ(GalleryScrollMaximum(10, 2 * kRow + kRow / 2), 2);
    EXPECT_EQ(GalleryScrollMaximum(10, 10 * kRow), 0);
    EXPECT_EQ(GalleryScrollMaximum(0, kRow), 0);
}

TEST(GalleryPaneRules, RedrawAfterAScroll) {
    const std::int32_t height = 3 * kGalleryCellHeight;  // 3 rows shown
    EXPECT_EQ(PlanGalleryRedraw(false, 2, 2, height).redraw, GalleryRedraw::kEraseAndDraw);
    EXPECT_EQ(PlanGalleryRedraw(true, 2, 2, height).redraw, GalleryRedraw::kNothing);
    GalleryRedrawPlan down = PlanGalleryRedraw(true, 2, 5, height);  // the last row shown
    EXPECT_EQ(down.redraw, GalleryRedraw::kScrollPixels);
    EXPECT_EQ(down.scrollPixels, -3 * kGalleryCellHeight);
    GalleryRedrawPlan up = PlanGalleryRedraw(true, 9, 1, height);
    EXPECT_EQ(up.redraw, GalleryRedraw::kScrollPixels);
    EXPECT_EQ(up.scrollPixels, 8 * kGalleryCellHeight);
    // Further than the rows shown: drawn afresh.
    EXPECT_EQ(PlanGalleryRedraw(true, 2, 6, height).redraw, GalleryRedraw::kEraseAndDraw);
}

TEST(GalleryPaneRules, CellsShownRowByRowUpToTheLastCell) {
    const std::int32_t height = kGalleryCellHeight + kGalleryCellHeight / 2;  // rows 1 and 2 below
    const std::vector<GalleryShownCell> shown = GalleryCellsShown(1, height, 8);
    // Rows 1 (cells 3 to 5) and 2 (cells 6, 7); row 3 would follow but there are no more cells.
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].index, static_cast<std::int32_t>(3 + i));
        EXPECT_EQ(shown[i].bottom, kGalleryCellHeight * (i < 3 ? 1 : 2)) << i;
    }
    // With cells enough, the row after the last one shown is drawn too.
    EXPECT_EQ(GalleryCellsShown(0, height, 30).size(), 3u * kGalleryColumns);
    EXPECT_TRUE(GalleryCellsShown(0, height, 0).empty());
}

TEST(GalleryPaneRules, DragsPastTheEdgesScrollARow) {
    const std::int32_t height = 200;
    EXPECT_EQ(GalleryDragScroll(-1, height, 1, 4), -1);
    EXPECT_EQ(GalleryDragScroll(-1, height, 0, 4), 0);  // at the top already
    EXPECT_EQ(GalleryDragScroll(201, height, 3, 4), 1);
    EXPECT_EQ(GalleryDragScroll(201, height, 4, 4), 0);  // at the bottom already
    EXPECT_EQ(GalleryDragScroll(200, height, 0, 4), 0);
    EXPECT_EQ(GalleryDragPoint(-5, height), 0);
    EXPECT_EQ(GalleryDragPoint(250, height), 199);
    EXPECT_EQ(GalleryDragPoint(50, 0), 0);
}

TEST(GalleryPaneRules, AHeldPressOpensTheItemMenu) {
    const std::uint32_t later = kGalleryListHoldTicks + 1;
    EXPECT_TRUE(GalleryHoldOpensMenu(true, 1, 4, 4, later));
    EXPECT_FALSE(GalleryHoldOpensMenu(true, 1, 4, 4, kGalleryListHoldTicks));  // not long enough
    EXPECT_FALSE(GalleryHoldOpensMenu(false, 1, 4, 4, later));                 // released
    EXPECT_FALSE(GalleryHoldOpensMenu(true, 0, 4, 4, later));                  // no press noted
    EXPECT_FALSE(GalleryHoldOpensMenu(true, 1, -1, -1, later));                // on no item
    EXPECT_FALSE(GalleryHoldOpensMenu(true, 1, 4, 5, later));                  // moved off it
}
