// Drawing an info strip into the current port.
#include "design/info_strips.h"

#include <cstring>

#include "draw/port_win32.h"

namespace {

constexpr RgbColor kStripGrey{0xC000, 0xC000, 0xC000};
constexpr RgbColor kShadowGrey{0xDDDD, 0xDDDD, 0xDDDD};
constexpr std::int32_t kStripFont = 1;
constexpr std::int32_t kStripFontSize = 9;
constexpr std::int32_t kColourDepth = 4;
constexpr std::int32_t kTextModeOpaque = 4;

}  // namespace

void DrawInfoStrip(const IntRect& strip, const char* text, std::int32_t portDepth,
                   IntPoint textOffset) {
    const bool colour = portDepth >= kColourDepth;
    // One pixel in on each side, so that the fill does not cover the frame.
    const IntRect inside{strip.left + 1, strip.top + 1, strip.right - 1, strip.bottom - 1};
    SetPenPattern(1);
    if (colour) {
        SetForeColor(kBlackColor);
        FrameRect(strip);
        SetForeColor(kStripGrey);
        PaintRect(inside);
    } else {
        FrameRect(strip);
        EraseRect(inside);
    }
    SetTextMode(kTextModeTransparent);
    SelectFontStyle(kStripFont, kStripFontSize, 0);
    // A null text counts as empty, which still leaves the framed and filled strip. The limit keeps
    // the scan within a strip buffer.
    const std::int32_t length = text ? static_cast<std::int32_t>(strnlen(text, kStripTextSize)) : 0;
    const IntPoint at{strip.left + textOffset.h, strip.top + textOffset.v};
    if (length > 0) {
        // The shadow goes first so that the black text lies over it. With the default offset and a
        // strip at (75, 266), the text is at (79, 267) and the shadow at (80, 268).
        if (colour) {
            SetForeColor(kShadowGrey);
            DrawTextAt(text, 0, length, IntPoint{at.h + 1, at.v + 1});
        }
        SetForeColor(kBlackColor);
        DrawTextAt(text, 0, length, at);
    }
    // Colour and text mode belong to the port and outlast this call, so they are set for whatever
    // is drawn next.
    SetForeColor(kBlackColor);
    SetTextMode(kTextModeOpaque);
}
