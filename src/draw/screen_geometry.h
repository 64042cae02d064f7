// Placing rectangles on the screen and fitting texts into widths: the screen rectangle beside
// the task bar, moving a rectangle inside bounds or beside an anchor, truncating and centring
// texts.  Portable: the measuring comes from the caller.  Rectangles use exclusive right and
// bottom sides.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "math/int_types.h"

// The screen minus the task bar.  `bar` is the bar as the shell reports it (it overlaps the
// screen edges by 2 pixels), or null when the shell gives none; an auto-hide bar takes nothing.
IntRect ScreenRectBesideTaskBar(const IntRect& screen, bool autoHide, const IntRect* bar);

// At most 800 x 600 from the rectangle's top-left corner.
IntRect CapScreenRect(const IntRect& screen);

// Moves `rect` without changing its size so that it lies inside `bounds`: down, up, right, left
// in that order (a rectangle larger than the bounds ends at their bottom and right).
void MoveRectInside(IntRect* rect, const IntRect& bounds);

// Places `rect` inside `bounds` beside `anchor`: right of it, left, below or above, the first
// side with room; otherwise only inside the bounds.
void PlaceRectBeside(IntRect* rect, const IntRect& bounds, const IntRect& anchor);

// Width and height of a run of text in the current font.
using TextMeasurer = std::function<IntPoint(const std::string& text)>;

// Cuts a text (at most 255 characters are kept) that is wider than `width` to its longest
// beginning (at most 251 characters) followed by "..." that fits, or to "..." alone.
void TruncateTextToWidth(std::string* text, std::int32_t width, const TextMeasurer& measure);

// The rectangle of the text centred in `rect`: 0, -1 when the text is wider than the rectangle,
// -2 when it is taller (the text's box is then the rectangle's size in that direction).
std::int32_t CenterTextInRect(const std::string& text, const IntRect& rect, IntRect* out,
                              const TextMeasurer& measure);
