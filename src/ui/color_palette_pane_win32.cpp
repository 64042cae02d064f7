// The colour picker of the palette, through the system's colour dialog for now.
#include "draw/palette_win32.h"
#include "ui/color_palette_pane.h"

std::int32_t K_ColorPalettePane::PopUpPicker(std::int32_t, std::int32_t, RgbColor* colour) {
    if (ColourPickerScript script = GetColourPickerScript()) return script(colour) != 0 ? 1 : 0;
    return PickColorDialog("Select color", colour) != 0 ? 1 : 0;
}
