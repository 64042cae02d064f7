// The colour swatch and the aspect check box.
#include "ui/colour_swatch.h"

#include <windows.h>

#include "draw/port_win32.h"
#include "math/angles.h"
#include "ui/color_palette_pane.h"
#include "ui/event_utilities.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

}  // namespace

void K_ColourSwatch::Init() {
    K_TextLabel::Init();
    picker_ = nullptr;
    colour_ = kWhite;
}

void K_ColourSwatch::SetBounds(const IntRect& rect) {
    K_TextLabel::SetBounds(rect);
    // The box hangs in the margin to the left of the label: 44 wide, 12 high, with a gap of 4. A
    // label whose left edge is 100 gets a box from 52 to 96, outside the control's own bounds.
    box_ = IntRect{rect.left - 48, rect.top, rect.left - 4, rect.top + 12};
}

void K_ColourSwatch::Draw() {
    SetPenPattern(1);
    SetForeColor(kBlack);
    PortOutlinePen pen;
    DrawShadowedBox(&pen, box_);
    K_Pane* pane = GetCurrentPane();
    // At a port depth of 3 or less, or without a current pane, the inside is painted white
    // whatever colour_ holds.
    SetForeColor(pane != nullptr && pane->PortDepth() > 3 ? colour_ : kWhite);
    PaintRect(IntRect{box_.left + 1, box_.top + 1, box_.right - 1, box_.bottom - 1});
    SetForeColor(kBlack);
    K_TextLabel::Draw();
}

std::int32_t K_ColourSwatch::MouseDown(std::int32_t h, std::int32_t v, std::int32_t) {
    if (!PointInRect(h, v, box_)) return 0;
    IntPoint corner{box_.left, box_.top};
    LocalToGlobal(&corner);
    // Noted before the picker opens, because the steps after it need the window that was active
    // until then.
    HWND active = GetActiveWindow();
    RgbColor colour = colour_;
    K_ColorPalettePane fallback;
    K_ColorPalettePane* picker = picker_ != nullptr ? picker_ : &fallback;
    if (picker->PopUpPicker(corner.h, corner.v, &colour) != 0) {
        // The picker works on a copy, so an answer of 0 leaves colour_ as it was; the press counts
        // as taken either way.
        colour_ = colour;
        if (owner_ != nullptr) owner_->Update(kUpdateFull);
    }
    // The picker's window enabled the thread's windows when it closed: the dialog is modal
    // again.
    EnableThreadWindows(active, false);
    SetActiveWindow(active);
    return 1;
}

void K_AspectCheckBox::Click() {
    K_CheckBox::Click();
    if (owner_ != nullptr) owner_->Update(kUpdateFull);
}
