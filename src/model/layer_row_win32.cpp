// The rows that layers and viewpoints draw in their palettes, through the current port.
#include <windows.h>

#include <cstring>

#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "model/layer.h"

namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// Sets black itself because the swatch may have left another colour behind, and selects font (0,
// 12, 0) again after the text for whatever draws next.
void DrawRowName(const char* name, std::int32_t bottom) {
    SetForeColor(kBlack);
    SelectPortFont(2, 9, 0);
    DrawTextAt(name, 0, static_cast<std::int32_t>(std::strlen(name)),
               IntPoint{10, bottom - K_ItemRows::RowHeight()});
    SelectPortFont(0, 12, 0);
}

}  // namespace

void K_Layer::Draw() {
    const std::int32_t bottom = Bottom();
    const IntRect swatch{0, bottom - Height(), 8, bottom};
    // At a lower screen depth the swatch is drawn in the foreground colour already set.
    if (GetScreenDepth() >= 4) SetForeColor(colour_);
    SetPenPattern((flags_ & kLayerLock) != 0 ? 3 : 1);
    if ((flags_ & kLayerHide) != 0)
        FrameRect(swatch);
    else
        PaintRect(swatch);
    // Without this reset the inset box of a locked layer would be painted in the locked pattern.
    SetPenPattern(1);
    if ((flags_ & kLayerRender) == 0) {
        // Leaves 2 pixels of swatch on each side, so the box runs from x 2 to 6.
        const IntRect inset{swatch.left + 2, swatch.top + 2, swatch.right - 2, swatch.bottom - 2};
        SetForeColor(kWhite);
        PaintRect(inset);
        SetForeColor(kBlack);
        FrameRect(inset);
    }
    DrawRowName(name_, bottom);
}

void K_ViewpointCell::Draw() {
    DrawRowName(name_, Bottom());
}
