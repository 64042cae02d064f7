// Where the progress window puts itself and its parts, and how its bar fills: the window's
// client rectangle on the usable screen for the text lines it has, the cutting of a line too
// wide for its place, the bar's scale and fill, and the enlarged layout that shows a document's
// credits.  Pure arithmetic (the text measure is passed in), so that every build gives the same
// layouts; the window itself is K_ProgressWindow (progress_window.h).  Portable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "math/int_types.h"

inline constexpr std::int32_t kProgressWidth = 297;
inline constexpr std::int32_t kProgressMargin = 13;

// The client rectangle in screen coordinates and the parts in client coordinates.
struct ProgressLayout {
    IntRect client;
    IntRect line1;  // the place of the first existing line
    IntRect line2;  // the place of the second line when both exist
    IntRect third;
    IntRect bar;
    IntRect button;
};
ProgressLayout LayoutProgress(const IntRect& screen, std::int32_t lineCount, bool hasButton);

// Bar pixels per unit of the maximum: the bar width over the maximum, or the bar width itself
// for a maximum below 1.
double ProgressScale(std::int32_t barWidth, std::int32_t maximum);
// The filled width: the whole bar beyond the maximum or without one (-1), else value x scale
// rounded.
std::int32_t ProgressFillWidth(std::int32_t value, std::int32_t maximum, double scale,
                               std::int32_t barWidth);

// Cuts a text wider than `width` (by `measure`) until it fits or three characters remain, and
// ends it with "..."; texts of three characters or fewer stay.
void CutTextToWidth(std::string* text, std::int32_t width,
                    const std::function<std::int32_t(const std::string&)>& measure);

// The window enlarged for the credits: a picture of pictureWidth x pictureHeight (0 x 0 for
// none) above a text `textWidth` pixels wide (0 for none).
struct ProgressCreditsLayout {
    IntRect client;  // screen coordinates, kept 20 pixels inside the usable screen (40 at the top)
    IntRect label;   // the credits text
    IntRect bar;
    IntRect button;
    IntRect lines;  // the place every text line takes
    std::int32_t textLines = 0;
};
ProgressCreditsLayout LayoutProgressCredits(const IntRect& screen, std::int32_t pictureWidth,
                                            std::int32_t pictureHeight, std::int32_t textWidth,
                                            bool hasButton);
