// Dialog furniture of the preferences: K_ColourSwatch, a labelled 44 by 12 colour box left of
// its text that pops the colour picker up when pressed, and K_AspectCheckBox, the check box
// that redraws its pane when toggled.  Win32 (colour_swatch_win32.cpp).
#pragma once

#include <cstdint>

#include "math/int_types.h"
#include "ui/button.h"
#include "ui/control.h"

class K_ColorPalettePane;

class K_ColourSwatch : public K_TextLabel {
public:
    // The label's defaults, no picker, white.
    void Init() override;
    // The bounds of the label; the box stands from left - 48 to left - 4, 12 high.
    void SetBounds(const IntRect& rect) override;
    void Draw() override;
    // A press inside the box pops the picker up; 0 outside the box (nothing else happens).
    std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

    void SetColourPicker(K_ColorPalettePane* picker) { picker_ = picker; }
    void SetColour(const RgbColor& colour) { colour_ = colour; }
    void GetColour(RgbColor* colour) const { *colour = colour_; }
    const IntRect& Box() const { return box_; }

protected:
    // Places the colour box elsewhere than left of the text.
    void SetBox(const IntRect& box) { box_ = box; }

private:
    K_ColorPalettePane* picker_ = nullptr;  // shared by the dialog's swatches; not owned
    RgbColor colour_;
    IntRect box_;
};

class K_AspectCheckBox : public K_CheckBox {
public:
    // Toggles, then the owner pane redraws in full.
    void Click() override;
};
