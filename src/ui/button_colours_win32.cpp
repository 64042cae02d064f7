/*
 * Reads the system's button colours into the shared sets and draws bevels, boxes and frames in the
 * current port. Each drawing call first widens its rectangle up and left, then paints inside it;
 * the fore colour or pen pattern it sets is not put back.
 */
#include <windows.h>

#include "draw/port_win32.h"
#include "ui/button_colours.h"

namespace {

// r: the rectangle with its left and top moved out by one pixel.
IntRect Outset(const IntRect& rect) {
    IntRect r = rect;
    return r.Set(rect.left - 1, rect.top - 1, rect.right, rect.bottom);
}

IntRect Inset(const IntRect& rect, std::int32_t by) {
    IntRect r = rect;
    return r.Set(rect.left + by, rect.top + by, rect.right - by, rect.bottom - by);
}

void Line(const RgbColor& colour, std::int32_t x0, std::int32_t y0, std::int32_t x1,
          std::int32_t y1) {
    SetForeColor(colour);
    MovePenTo(x0, y0);
    DrawLineTo(x1, y1);
}

}  // namespace

void InitButtonColours() {
    SystemButtonColours colours;
    colours.face = GetSysColor(COLOR_BTNFACE);
    colours.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    colours.shadow = GetSysColor(COLOR_BTNSHADOW);
    colours.text = GetSysColor(COLOR_BTNTEXT);
    MakeButtonColours(colours);
}

void DrawBevelFrame(const IntRect& rect, const ButtonColourSet& colours) {
    IntRect r = Outset(rect);
    SetForeColor(kBlackColor);
    FrameRect(r);
    // For rect 10, 10, 30, 30 the black frame is 9, 9, 30, 30 and the face 11, 11, 28, 28. The
    // edges run in the gap between them, so they are drawn last.
    r = Inset(r, 2);
    SetForeColor(colours.face);
    PaintRect(r);
    Line(colours.topEdge, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
    Line(colours.rightEdge, r.right, r.top, r.right, r.bottom);
    Line(colours.bottomEdge, r.right, r.bottom, r.left - 2, r.bottom);
    Line(colours.leftEdge, r.left - 1, r.bottom - 1, r.left - 1, r.top - 1);
}

void DrawButtonBox(const IntRect& rect, const ButtonColourSet& colours) {
    IntRect r = Outset(rect);
    SetForeColor(kBlackColor);
    FrameRect(r);
    SetForeColor(colours.face);
    PaintRect(Inset(r, 1));
}

void DrawFrameRect(const IntRect& rect, std::int32_t filled) {
    const IntRect r = Outset(rect);
    // No fore colour is set here, so the caller's choice stays in force.
    SetPenPattern(1);
    if (filled)
        PaintRect(r);
    else
        EraseRect(r);
    FrameRect(r);
}
