#include "app/texture_grid.h"

#include <gtest/gtest.h>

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

}  // namespace
