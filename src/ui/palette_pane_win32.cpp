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
    }
}
