// Without a display the colour picker answers only through a script, else Cancel.
#include "ui/color_palette_pane.h"

std::int32_t K_ColorPalettePane::PopUpPicker(std::int32_t, std::int32_t, RgbColor* colour) {
    if (ColourPickerScript script = GetColourPickerScript()) return script(colour) != 0 ? 1 : 0;
    return 0;
}
