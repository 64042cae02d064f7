// The colour sets without a display: the classic grey scheme; there is no port to draw into.
#include "ui/button_colours.h"

void InitButtonColours() {
    MakeButtonColours(SystemButtonColours{0xC0C0C0, 0xFFFFFF, 0x808080, 0x000000});
}

void DrawBevelFrame(const IntRect&, const ButtonColourSet&) {}

void DrawButtonBox(const IntRect&, const ButtonColourSet&) {}

void DrawFrameRect(const IntRect&, std::int32_t) {}
