// Without a display the system colour chooser is cancelled and the palette shows no window.
#include "ui/color_palette_pane.h"

std::int32_t ChooseSystemColour(const char*, RgbColor*) {
    return 0;
}

void RunColourPalettePopUp(K_ColorPalettePane*, std::int32_t, std::int32_t, const IntRect*) {}
