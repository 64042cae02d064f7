#include "app/texture_grid.h"

#include <gtest/gtest.h>

#include "draw/item_rows.h"

namespace {

TEST(TextureGrid, ColumnsRowsAndCellRectangles) {
    EXPECT_EQ(TextureGridColumnWidth(200), 46);
    EXPECT_EQ(TextureGridColumnWidth(17), 0);
    EXPECT_EQ(TextureGridRowCount(0), 0);
    EXPECT_EQ(TextureGridRowCount(4), 1);
    EXPECT_EQ(TextureGridRowCount(9), 3);

    // Cell 5 lies in the second row, second column; with the first row in view it is the
    // second row on screen, scrolled by one row the first.
    IntRect cell = TextureGridCellRect(5, 0, 46, 200);
    EXPECT_EQ(cell, (IntRect{46, 42, 92, 84}));
    EXPECT_EQ(TextureGridCellRect(5, 1, 46, 200), (IntRect{46, 0, 92, 42}));
    // A row above the first visible one has no place on screen.
    cell = TextureGridCellRect(2, 1, 46, 200);
    EXPECT_EQ(cell.top, -32000);
    EXPECT_EQ(cell.bottom, -32000);
    // The fourth column reaches to the pane's right edge less one pixel.
    EXPECT_EQ(TextureGridCellRect(3, 0, 46, 200).right, 199);
    // The icon box: 32 x 32, centred across the column, 5 pixels above the cell's bottom.
    EXPECT_EQ(TextureGridIconBox(IntRect{46, 42, 92, 84}, 46), (IntRect{53, 47, 85, 79}));
}

TEST(TextureGrid, APointPicksTheCellUnderItClampedToTheCells) {
    const struct {
        std::int32_t h, v, firstRow, cells, expected;
    } cases[] = {
        {10, 10, 0, 9, 0},   // first cell
        {100, 50, 0, 9, 6},  // second row, third column
        {100, 10, 1, 9, 6},  // the same cell scrolled to the top
        {150, 90, 0, 9, 8},  // right of the short last row: its last cell
        {500, 10, 0, 9, 3},  // past the fourth column: the fourth
        {10, 900, 0, 9, 8},  // below the last row: the last row
        {-20, 10, 0, 9, 0},  // left of the pane: the first column
        {10, 10, 0, 0, -1},  // no cells
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureGridCellAt(c.h, c.v, c.firstRow, 46, c.cells), c.expected)
            << c.h << ", " << c.v << " from row " << c.firstRow;
}

TEST(TextureGrid, BmpFilesGetNoCellInTwoSpellingsOnly) {
    const struct {
        const char* name;
        bool listed;
    } cases[] = {{"WALL.bmp", false}, {"wall.BMP", false}, {"wall.Bmp", true},
                 {".bmp", true},      {"BRICK", true},     {"", true}};
    for (const auto& c : cases)
        EXPECT_EQ(TextureNameGetsCell(c.name), c.listed) << c.name;
}

TEST(TextureGrid, ALaidOutCellReachesTheContentsEdgeInTheFourthColumn) {
    EXPECT_EQ(TextureGridSwatchRect(46, 84, 46, 200), (IntRect{46, 42, 92, 84}));
    EXPECT_EQ(TextureGridSwatchRect(138, 42, 46, 200), (IntRect{138, 0, 199, 42}));
    // Without a column width nothing is the fourth column.
    EXPECT_EQ(TextureGridSwatchRect(0, 42, 0, 200), (IntRect{0, 0, 0, 42}));
    EXPECT_EQ(TextureGridScrollMaximum(5, 100), 3);  // two whole rows fit
    EXPECT_EQ(TextureGridScrollMaximum(2, 100), 0);
    EXPECT_EQ(TextureGridScrollMaximum(0, 0), 0);
}

TEST(TextureGrid, ADrawingLaysOutTheRowsThatFitAndParksTheOthers) {
    const struct {
        std::int32_t first, height, rows, shownFirst, shownLast;
    } cases[] = {
        {0, 126, 5, 0, 3},  // three rows fit exactly
        {0, 104, 5, 0, 2},  // 2.48 rows round to two
        {0, 105, 5, 0, 3},  // 2.5 rows round to three
        {3, 126, 5, 3, 5},  // no more than the rows
        {-2, 42, 5, 0, 1},  // the first row at least 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const TextureGridShown shown = TextureGridShownRows(c.first, c.height, c.rows);
        EXPECT_EQ(shown.first, c.shownFirst);
        EXPECT_EQ(shown.last, c.shownLast);
    }
    const TextureGridShown shown{1, 3};
    std::int32_t left = -1, bottom = -1;
    TextureGridCellPlace(6, shown, 46, &left, &bottom);  // row 1, the first shown
    EXPECT_EQ(left, 92);
    EXPECT_EQ(bottom, 42);
    TextureGridCellPlace(11, shown, 46, &left, &bottom);  // row 2
    EXPECT_EQ(left, 138);
    EXPECT_EQ(bottom, 84);
    for (std::int32_t index : {0, 3, 12}) {
        TextureGridCellPlace(index, shown, 46, &left, &bottom);
        EXPECT_EQ(bottom, kRowNotShown) << index;
    }
}

TEST(TextureGrid, AScrollMovesTheContentsAndUncoversAStrip) {
    const IntRect content{0, 20, 200, 146};  // three rows
    TextureGridScroll scroll = TextureGridScrollTo(content, 2, 1);
    EXPECT_EQ(scroll.amount, 42);
    EXPECT_EQ(scroll.uncovered, (IntRect{0, 20, 200, 62}));
    EXPECT_FALSE(scroll.full);
    scroll = TextureGridScrollTo(content, 0, 2);
    EXPECT_EQ(scroll.amount, -84);
    EXPECT_EQ(scroll.uncovered, (IntRect{0, 62, 200, 146}));
    EXPECT_FALSE(scroll.full);
    // Past the last row shown (0 + 3): every row is drawn afresh.
    EXPECT_TRUE(TextureGridScrollTo(content, 0, 4).full);
    EXPECT_FALSE(TextureGridScrollTo(content, 0, 3).full);
}

TEST(TextureGrid, APressSelectsAndDragsAndADoubleClickNotifiesUnlessDisabled) {
    const struct {
        std::int32_t modifiers;
        bool disabled, context;
        std::int32_t cells;
        TextureListPress press;
    } cases[] = {
        {0, false, true, 3, TextureListPress::kSelectAndDrag},
        {kListControlKey, false, true, 3, TextureListPress::kSelect},
        {0, false, true, 0, TextureListPress::kNothing},
        {kListDoubleClick, false, true, 0, TextureListPress::kDoubleClickNotice},
        {kListDoubleClick, true, true, 3, TextureListPress::kNothing},
        {kListDoubleClick, false, false, 3, TextureListPress::kNothing},
        {0, true, false, 3, TextureListPress::kSelectAndDrag},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureListPressOf(c.modifiers, c.disabled, c.context, c.cells), c.press)
            << c.modifiers << " disabled " << c.disabled << " cells " << c.cells;
    // A release moves the dragged cell to the one under it, never onto itself.
    EXPECT_EQ(TextureGridMoveTarget(0, 100, 50, 0, 46, 9), 6);
    EXPECT_EQ(TextureGridMoveTarget(6, 100, 50, 0, 46, 9), -1);
    EXPECT_EQ(TextureGridMoveTarget(-1, 100, 50, 0, 46, 9), -1);
    EXPECT_EQ(TextureGridMoveTarget(0, 100, 50, 0, 46, 0), -1);
}

}  // namespace
