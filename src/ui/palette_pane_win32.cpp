// K_PalettePane's drawing: its group, framed in a pop-up, or a grey pane without one.  The rest of
// the pane is palette_pane.cpp.
#include <windows.h>

#include "draw/port_win32.h"
#include "ui/button_colours.h"
#include "ui/button_group.h"
#include "ui/palette_pane.h"
#include "ui/palette_pane_rules.h"

namespace {

constexpr std::int32_t kPatternGrey = 3;

// The cells of a grid's last row that no button takes (three buttons in two columns) are drawn
// as empty boxes: left alone they would keep whatever the window's erase or an earlier palette
// left there.
void DrawEmptyCells(const K_ButtonGroup& group) {
    const std::int32_t columns = group.LayoutValue();
    const std::int32_t count = group.ButtonCount();
    if (columns <= 0 || count == 0) return;
    IntRect first;
    group.GetButtonRect(0, &first);
    const std::int32_t w = group.ButtonWidth();
    const std::int32_t h = group.ButtonHeight();
    for (std::int32_t i = count; i < group.Rows() * columns; ++i) {
        const std::int32_t left = first.left + (i % columns) * w;
        const std::int32_t top = first.top + (i / columns) * h;
        DrawButtonBox(IntRect{left, top, left + w, top + h}, gButtonColours);
    }
}

}  // namespace

void K_PalettePane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t) {
    SetPenMode(kPenModeCopy);
    const IntRect frame = Frame();
    if (!group_) {
        SetPenPattern(kPatternGrey);
        PaintRectAlike(frame);
        SetPenPattern(1);
        MovePenTo(frame.right - 1, frame.top);
        DrawLineTo(frame.right - 1, frame.bottom);
        return;
    }
    if (PalettePaneFramed(ModeFlags())) DrawBevelFrame(frame, gButtonColours);
    if (reason == kUpdateChangedButtons) {
        group_->DrawChanged(PortDepth());
    } else {
        group_->DrawAll(&frame, PortDepth());
        DrawEmptyCells(*group_);
    }
}
