/*
 * Computes rectangles and shortened texts purely from its arguments, with no shared state.
 * PlaceRectBeside narrows the bounds to one side of the anchor and leaves the move to
 * MoveRectInside. The text functions measure through the caller's callback, once per candidate
 * when truncating.
 */
#include "draw/screen_geometry.h"

#include <algorithm>

namespace {

std::int32_t Width(const IntRect& r) {
    return r.right - r.left;
}
std::int32_t Height(const IntRect& r) {
    return r.bottom - r.top;
}

}  // namespace

IntRect ScreenRectBesideTaskBar(const IntRect& screen, bool autoHide, const IntRect* bar) {
    IntRect out = screen;
    if (autoHide || !bar) return out;
    IntRect b = *bar;
    b.Inset(2, 2);
    // After the inset, the one side that differs from the screen tells where the bar is. On a 1024
    // x 768 screen a bar with top 740 sits at the bottom, so the result ends at 740.
    if (out.top != b.top)
        out.bottom = b.top;
    else if (out.bottom != b.bottom)
        out.top = b.bottom;
    else if (out.right != b.right)
        out.left = b.right;
    else
        out.right = b.left;
    return out;
}

IntRect CapScreenRect(const IntRect& screen) {
    IntRect out = screen;
    if (Width(out) > 800) out.right = out.left + 800;
    if (Height(out) > 600) out.bottom = out.top + 600;
    return out;
}

void MoveRectInside(IntRect* rect, const IntRect& bounds) {
    if (rect->top < bounds.top) rect->Offset(0, bounds.top - rect->top);
    if (rect->bottom > bounds.bottom) rect->Offset(0, bounds.bottom - rect->bottom);
    if (rect->left < bounds.left) rect->Offset(bounds.left - rect->left, 0);
    if (rect->right > bounds.right) rect->Offset(bounds.right - rect->right, 0);
}

void PlaceRectBeside(IntRect* rect, const IntRect& bounds, const IntRect& anchor) {
    IntRect limits = bounds;
    if (bounds.right - anchor.right + 1 > Width(*rect)) {
        limits.left = anchor.right + 1;
    } else if (anchor.left - 1 - bounds.left > Width(*rect)) {
        limits.right = anchor.left - 1;
    } else if (bounds.bottom - anchor.bottom + 1 > Height(*rect)) {
        limits.top = anchor.bottom + 1;
    } else if (anchor.top - 1 - bounds.top > Height(*rect)) {
        limits.bottom = anchor.top - 1;
    }
    // The rectangle moves only as far as the narrowed limits require, so one already on the chosen
    // side stays put.
    MoveRectInside(rect, limits);
}

void TruncateTextToWidth(std::string* text, std::int32_t width, const TextMeasurer& measure) {
    std::string work = text->substr(0, 255);
    std::size_t n = std::min<std::size_t>(work.size(), 252);
    // Each candidate is cut from the untouched original, so dots never pile up: "abcd" is tried as
    // "abc...", then "ab...". At n = 0 the loop stops even if the dots are too wide.
    while (measure(work).h > width && n > 0) {
        --n;
        work = text->substr(0, n) + "...";
    }
    *text = work;
}

std::int32_t CenterTextInRect(const std::string& text, const IntRect& rect, IntRect* out,
                              const TextMeasurer& measure) {
    const IntPoint size = measure(text);
    std::int32_t w = size.h, h = size.v;
    std::int32_t result = 0;
    if (Width(rect) < w) {
        w = Width(rect);
        result = -1;
    }
    if (Height(rect) < h) {
        h = Height(rect);
        result = -2;
    }
    *out = rect;
    // Halving rounds down, so a text 40 wide in a rectangle of 101 is inset by 30 and gets a box
    // of 41.
    out->Inset((Width(rect) - w) / 2, (Height(rect) - h) / 2);
    return result;
}
