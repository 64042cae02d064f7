// The 3-D colour sets the program's buttons, bars and tab strips are drawn in, made from the
// system's colours at start-up and whenever they change, and the bevel and frame drawing they
// share.  gButtonColours draws a box raised, gPressedButtonColours sunken.  The sets are portable
// (button_colours.cpp); reading the system colours and the drawing, which goes through the
// current port, are Win32 (button_colours_win32.cpp; without a display, button_colours_headless
// .cpp reads the classic grey scheme and draws nothing).
#pragma once

#include <cstdint>

#include "math/int_types.h"

struct ButtonColourSet {
    RgbColor face;
    RgbColor topEdge;
    RgbColor rightEdge;
    RgbColor bottomEdge;
    RgbColor leftEdge;
    RgbColor text;
    RgbColor secondText;
};

extern ButtonColourSet gButtonColours;         // up: highlight top and left, shadow right, bottom
extern ButtonColourSet gPressedButtonColours;  // down: the edges the other way round

// The system colours the sets are made from, each 0x00BBGGRR (a COLORREF).
struct SystemButtonColours {
    std::uint32_t face = 0;       // COLOR_BTNFACE
    std::uint32_t highlight = 0;  // COLOR_BTNHIGHLIGHT
    std::uint32_t shadow = 0;     // COLOR_BTNSHADOW
    std::uint32_t text = 0;       // COLOR_BTNTEXT
};

// Fills both sets from the colours; each 8-bit channel c becomes c x 256.
void MakeButtonColours(const SystemButtonColours& colours);
// Fills both sets from the system's colours.
void InitButtonColours();

// r is `rect` with its left and top moved out by one pixel; each frames r in black.
// DrawBevelFrame paints r less 2 pixels in the face colour and draws its edges around it;
// DrawButtonBox paints r less one pixel in the face colour; DrawFrameRect paints r (filled) or
// erases it, solid pattern.
void DrawBevelFrame(const IntRect& rect, const ButtonColourSet& colours);
void DrawButtonBox(const IntRect& rect, const ButtonColourSet& colours);
void DrawFrameRect(const IntRect& rect, std::int32_t filled);
