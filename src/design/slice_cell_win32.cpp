// The slice row drawn into the current port (the list pane's).
#include <windows.h>

#include <cstring>

#include "design/slice_cell.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"

void K_SliceCell::Draw() {
    const std::int32_t bottom = Bottom();
    const std::int32_t top = bottom - K_ItemRows::RowHeight();
    SetForeColor(RgbColor{0, 0, 0});
    SetPenPattern(1);
    PaintRect(IntRect{0, top, 6, bottom});
    // With bottom 13 and a row height of 13, the lines run from (0, 12) to (6, 12) and then up to
    // (6, 0).
    MovePenTo(0, bottom - 1);
    DrawLineTo(6, bottom - 1);
    DrawLineTo(6, top);
    SelectPortFont(1, 9, 0);
    DrawTextAt(name_, 0, static_cast<std::int32_t>(std::strlen(name_)), IntPoint{9, top});
    // The font belongs to the port, so it is set again for whatever is drawn there next.
    SelectPortFont(0, 12, 0);
}
