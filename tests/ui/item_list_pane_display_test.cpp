// Item list panes on a real window: rows drawn at their places, the selected row inverted, a
// press that moves the selection, and a drag that moves a row.
#include "ui/item_list_pane.h"

#include <windows.h>

#include "gui_harness.h"
#include "ui/event_utilities.h"
#include "ui_display_support.h"

namespace {

// Channels are 16 bits wide, so 0xFFFF here is the 255 read back from the screen.
constexpr RgbColor kBlue{0, 0, 0xFFFF};

// The right edge is set before GetRect, and the row paints only up to x = 60: the pixel at x = 100
// stays white.
struct BlueRow : K_ListCell {
    std::int32_t id = 0;
    void Draw() override {
        IntRect rect;
        rect.right = 60;
        GetRect(&rect);
        SetForeColor(kBlue);
        PaintRect(rect);
    }
};

K_DragListPane* NewList(std::int32_t rows) {
    auto* pane = new K_DragListPane;
    pane->Init(0);
    pane->SetDraggable(1);
    for (std::int32_t i = 0; i < rows; ++i) {
        auto* row = new BlueRow;
        // The id keeps the row's first index, so it still identifies the row after a drag has
        // moved it.
        row->id = i;
        pane->Rows().AppendCell(row);
    }
    return pane;
}

std::int32_t IdAt(K_DragListPane* pane, std::int32_t index) {
    // The cast holds because NewList puts nothing but BlueRow cells in the pane.
    return static_cast<BlueRow*>(pane->Rows().CellAt(index))->id;
}

TEST_F(UiDisplay, ItemListsDrawSelectAndDragRows) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 220, 170});
    K_DragListPane* pane = NewList(20);
    window->AddPane(pane);
    pane->Update(kUpdateFull);
    HWND hwnd = static_cast<HWND>(pane->GetHwnd());
    const std::int32_t top = pane->ContentRect().top;
    EXPECT_EQ(pane->Rows().FirstVisible(), 0);
    // Rows are 13 pixels high, so top + 13 + 5 falls five pixels into row 1, clear of the selected
    // row 0.
    EXPECT_EQ(gui::WindowPixel(hwnd, 5, top + 13 + 5), gui::Rgb(0, 0, 255));
    EXPECT_NE(gui::WindowPixel(hwnd, 5, top + 5), gui::Rgb(0, 0, 255));  // selected: inverted
    EXPECT_EQ(gui::WindowPixel(hwnd, 100, top + 13 + 5), gui::Rgb(255, 255, 255));

    pane->MouseDown(5, top + 2 * 13 + 5, 0);
    pane->MouseUp(5, top + 2 * 13 + 5, 0);
    EXPECT_EQ(pane->Rows().SelectedIndex(), 2);
    EXPECT_EQ(gui::WindowPixel(hwnd, 5, top + 5), gui::Rgb(0, 0, 255));
    EXPECT_NE(gui::WindowPixel(hwnd, 5, top + 2 * 13 + 5), gui::Rgb(0, 0, 255));

    // Dragging row 2 down to row 4.
    pane->MouseDown(5, top + 2 * 13 + 5, 0);
    pane->MouseMove(5, top + 3 * 13 + 5, kModifierButton, 1);
    pane->MouseMove(5, top + 4 * 13 + 5, kModifierButton, 1);
    pane->MouseUp(5, top + 4 * 13 + 5, 0);
    // Row 2 leaves its place and rows 3 and 4 close up, giving 0, 1, 3, 4, 2, and the selection
    // follows the moved row to index 4.
    EXPECT_EQ(IdAt(pane, 4), 2);
    EXPECT_EQ(IdAt(pane, 2), 3);
    EXPECT_EQ(pane->Rows().SelectedIndex(), 4);

    // The scroll position counts rows.
    pane->ScrollTo(0, 5, kUpdateScrolled);
    EXPECT_EQ(pane->Rows().FirstVisible(), 5);
    // Row 4 now lies just above the view and has no place on screen.
    EXPECT_EQ(pane->Rows().CellAt(4)->Bottom(), kRowNotShown);
}

}  // namespace
