// The choice lists of the drawing, DXF and publish option sets: K_ViewPopup (the direction of a
// 2-D or DXF 2-D export), K_FillPopup (the 2-D fill) and K_ImageFormatPopup (the picture format
// of published textures).  Each is a drop-down K_ComboBox that fills its items when its window
// is made; the items' texts and values are the portable rules of media/option_popups.h.  Win32
// (export_popups_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "ui/button.h"

class K_ViewPopup : public K_ComboBox {
public:
    // "Top", "Bottom", "Front", "Back", "Left", "Right".
    void FillList() override;
    // The unit axis of the chosen view; (0, 0, 0) when none is chosen.
    void GetViewAxes(Fixed* x, Fixed* y, Fixed* z);
    // Chooses the view of the first non-zero value's axis and sign; a zero direction chooses
    // "Bottom".
    void SelectFromAxes(Fixed x, Fixed y, Fixed z);
};

class K_FillPopup : public K_ComboBox {
public:
    // "None", "Object", "White".
    void FillList() override;
    // Codes 1 to 3 choose their items; any other code leaves the choice as it is.
    void SelectFill(std::int32_t code);
    // The chosen item 1 to 3, 0 when none.
    std::int32_t Fill();
};

class K_ImageFormatPopup : public K_ComboBox {
public:
    // "JPEG", "PNG".
    void FillList() override;
    // Makes the item current (an item outside the list leaves none chosen).
    void SelectFormat(std::int32_t item);
};
