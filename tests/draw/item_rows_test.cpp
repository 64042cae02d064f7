// The item list's rows over a recording host: selection, the visible window, keys, dragging
// and the long press.
#include "draw/item_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives K_ItemRows through a small host that answers the content rectangle, counts callbacks and
// carries out scroll and redraw requests by calling DrawRows again. Calls thus run both ways, from
// a test into the rows and from the rows back into the host. Each row counts its clicks and keeps
// the number it was made with, so a test can tell a moved row from a moved selection. The pointer
// tests call DrawRows before their first press, as that gives the rows their bottoms.
struct Row : K_ListCell {
    std::int32_t id = 0;
    std::int32_t clicks = 0;
    void Click(std::int32_t, std::int32_t, std::int32_t) override { ++clicks; }
};

struct Host : K_ItemRowsHost {
    K_ItemRows rows;
    // A height of 40 against rows of 13 leaves room for three whole rows and one pixel of a
    // fourth.
    IntRect content{0, 0, 100, 40};
    std::int32_t redraws = 0;
    std::int32_t frames = 0;
    std::int32_t longPresses = 0;

    IntRect RowsContent() override { return content; }
    void DrawCell(K_ListCell*) override {}
    // A positive step goes towards the top: from first row 1, a step of 1 draws from row 0 and a
    // step of -1 from row 2.
    void ScrollRows(std::int32_t by) override { rows.DrawRows(rows.FirstVisible() - by, 2); }
    void RedrawRows() override {
        ++redraws;
        rows.DrawRows(rows.FirstVisible(), 1);
    }
    void ToggleDragFrame(const IntRect&) override { ++frames; }
    void LongPress(std::int32_t, std::int32_t, std::int32_t) override {
        ++longPresses;
        rows.NamedMouseUp(0, 0, 0);  // the row menu ends the press
    }

    explicit Host(std::int32_t count) {
        // The list calls back through this address, so a Host has to stay where it was built.
        rows.Init(this);
        for (std::int32_t i = 0; i < count; ++i) {
            auto* row = new Row;
            row->id = i;
            rows.AppendCell(row);
        }
    }
    ~Host() override { rows.Dispose(); }
    Row* At(std::int32_t i) { return static_cast<Row*>(rows.CellAt(i)); }
    // An id travels with its row, so this shows the order after removals and drags.
    std::vector<std::int32_t> Order() {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < rows.RowCount(); ++i)
            ids.push_back(At(i)->id);
        return ids;
    }
};

TEST(ItemRows, SelectionIsClampedAndEmptyListsAnswerNone) {
    Host four(4);
    EXPECT_EQ(four.rows.SelectIndex(10), 3);
    EXPECT_TRUE(four.At(3)->IsSelected());
    EXPECT_EQ(four.rows.SelectIndex(1), 1);
    EXPECT_FALSE(four.At(3)->IsSelected());
    // Removing row 1 hands the selection to the row before it.
    EXPECT_EQ(four.rows.RemoveSelectedCell(), 1);
    EXPECT_EQ(four.rows.SelectedIndex(), 0);
    EXPECT_EQ(four.Order(), (std::vector<std::int32_t>{0, 2, 3}));
    Host none(0);
    // With no rows the selection answers -1 or null, and layout, mouse and keys must cope without
    // a row to work on.
    EXPECT_EQ(none.rows.SelectIndex(10), -1);
    EXPECT_EQ(none.rows.GetSelectedCell(), nullptr);
    EXPECT_EQ(none.rows.RemoveSelectedCell(), 0);
    EXPECT_EQ(none.rows.DeleteSelectedRow(), 0);
    none.rows.DrawRows(0, 1);
    none.rows.MouseDown(5, 5, 0);
    EXPECT_EQ(none.rows.KeyDown(0x28, kListControlKey), 0);
}

TEST(ItemRows, DrawRowsLaysOutTheVisibleWindow) {
    Host four(4);
    four.rows.DrawRows(0, 1);
    std::vector<std::int32_t> bottoms;
    for (std::int32_t i = 0; i < 4; ++i)
        bottoms.push_back(four.At(i)->Bottom());
    EXPECT_EQ(bottoms, (std::vector<std::int32_t>{13, 26, 39, 52}));
    // Row 3 starts at 39, inside the height of 40, so it counts as visible although its bottom is
    // at 52.
    EXPECT_EQ(four.rows.LastVisible(), 3);
    EXPECT_EQ(four.rows.BottomGap(), -13);

    Host three(3);
    three.rows.DrawRows(2, 1);  // the window moves up, never above row 0
    EXPECT_EQ(three.rows.FirstVisible(), 0);
    EXPECT_EQ(three.rows.LastVisible(), 2);
    EXPECT_EQ(three.At(0)->Bottom(), 13);

    Host ten(10);
    ten.rows.DrawRows(5, 1);
    EXPECT_EQ(ten.rows.FirstVisible(), 5);
    EXPECT_EQ(ten.At(4)->Bottom(), kRowNotShown);
    // 40 / 13 gives three whole rows, so the furthest first row is 10 - 3 = 7.
    EXPECT_EQ(ten.rows.ScrollMaximum(40), 7);
}

TEST(ItemRows, ControlArrowsMoveTheSelectionWhileThereIsARow) {
    Host four(4);
    four.rows.SelectIndex(3);
    // Down from the last row finds no row to go to: the key answers 0 and no click follows.
    EXPECT_EQ(four.rows.KeyDown(0x28, kListControlKey), 0);
    EXPECT_EQ(four.rows.SelectedIndex(), 3);
    EXPECT_EQ(four.At(3)->clicks, 0);
    EXPECT_EQ(four.rows.KeyDown(0x26, 0), 0);  // without Ctrl
    EXPECT_EQ(four.rows.KeyDown(0x26, kListControlKey), 1);
    EXPECT_EQ(four.rows.SelectedIndex(), 2);
    EXPECT_EQ(four.At(2)->clicks, 1);
    // With Shift as well, one key press takes the selection from row 2 to row 0.
    EXPECT_EQ(four.rows.KeyDown(0x26, kListControlKey | kListShiftKey), 1);
    EXPECT_EQ(four.rows.SelectedIndex(), 0);
}

TEST(ItemRows, DraggingMovesARowAndAPressWithoutMovementOnlyClicks) {
    Host four(4);
    four.rows.SetDraggable(1);
    four.rows.DrawRows(0, 1);
    four.rows.DragMouseDown(5, 3, 0);
    four.rows.DragMouseUp(5, 3, 0);
    EXPECT_EQ(four.At(0)->clicks, 1);
    EXPECT_EQ(four.Order(), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(four.frames, 0);

    four.rows.DragMouseDown(5, 3, 0);
    four.rows.DragTrackPointer(5, 20);
    four.rows.DragTrackPointer(5, 30);
    EXPECT_TRUE(four.rows.IsDragging());
    // The release at 30 falls in the row spanning 26 to 39, so row 0 ends at index 2 and rows 1
    // and 2 move up.
    four.rows.DragMouseUp(5, 30, 0);
    EXPECT_EQ(four.Order(), (std::vector<std::int32_t>{1, 2, 0, 3}));
    EXPECT_EQ(four.rows.SelectedIndex(), 2);
    EXPECT_TRUE(four.At(2)->IsSelected());
    EXPECT_FALSE(four.At(1)->IsSelected());
    EXPECT_EQ(four.frames % 2, 0);  // every frame drawn is erased again

    // A list that is not draggable never starts a drag.
    Host fixed(4);
    fixed.rows.DrawRows(0, 1);
    fixed.rows.DragMouseDown(5, 3, 0);
    fixed.rows.DragTrackPointer(5, 30);
    fixed.rows.DragMouseUp(5, 30, 0);
    EXPECT_EQ(fixed.Order(), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST(ItemRows, TrackingBelowTheViewScrollsOneRow) {
    Host ten(10);
    ten.rows.DrawRows(0, 1);
    ten.rows.MouseDown(5, 3, 0);
    // 50 lies below the content's bottom of 40, and -5 further down lies above its top.
    ten.rows.TrackPointer(5, 50);
    EXPECT_EQ(ten.rows.FirstVisible(), 1);
    EXPECT_EQ(ten.rows.SelectedIndex(), ten.rows.LastVisible());
    ten.rows.TrackPointer(5, -5);
    EXPECT_EQ(ten.rows.FirstVisible(), 0);
    EXPECT_EQ(ten.rows.SelectedIndex(), 0);
}

TEST(ItemRows, ALongPressIsReportedOncePerPress) {
    Host four(4);
    four.rows.SetDraggable(1);
    four.rows.DrawRows(0, 1);
    four.rows.NamedMouseDown(5, 3, 0, 100);
    // 10 after the press is too early and 16 is enough. The move at 130 reports nothing more, as
    // LongPress has ended the press.
    four.rows.NamedMouseMove(5, 3, 0, 110);
    EXPECT_EQ(four.longPresses, 0);
    four.rows.NamedMouseMove(5, 3, 0, 116);
    four.rows.NamedMouseMove(5, 3, 0, 130);
    EXPECT_EQ(four.longPresses, 1);
}

}  // namespace
