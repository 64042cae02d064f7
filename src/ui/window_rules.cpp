/*
 * Decides stacking, small layout, hit tests and palette heights from flags and plain numbers
 * alone, with no state kept between calls.
 */
#include "ui/window_rules.h"

#include <algorithm>

#include "ui/control.h"
#include "ui/window.h"

bool WindowStandsAboveFrame(std::int32_t flags) {
    return (flags & (kWindowPalette | kWindowFrameBar | kWindowDialog | kWindowPopUp |
                     kWindowOwnedPopUp)) != 0;
}

std::int32_t WindowStackRank(std::int32_t flags) {
    // Highest rank first: a palette that is also a dialog (0x18) gets 2.
    if (flags & (kWindowDialog | kWindowPopUp | kWindowOwnedPopUp)) return 2;
    if (flags & kWindowPalette) return 1;
    return (flags & kWindowFrameBar) ? 0 : -1;
}

bool WindowIsMdiChild(std::int32_t flags) {
    // The same five flags as in WindowStandsAboveFrame, so the two answers are always opposite;
    // change both together.
    return !(flags &
             (kWindowPalette | kWindowDialog | kWindowPopUp | kWindowOwnedPopUp | kWindowFrameBar));
}

bool WindowIsSmall(const IntRect& client, std::int32_t smallWidth, std::int32_t smallHeight) {
    return client.right - client.left < smallWidth || client.bottom - client.top < smallHeight;
}

std::int32_t PaneIndexAt(IntPoint point, const IntRect& client, std::span<const PaneArea> panes) {
    if (!PointInRect(point.h, point.v, client)) return -1;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const IntRect& frame = panes[i].frame;
        // The content is relative to its frame's corner: with frame.left 100, h 130 is tested as
        // 30.
        if (PointInRect(point.h, point.v, frame) &&
            PointInRect(point.h - frame.left, point.v - frame.top, panes[i].content))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

PaletteWindowHeights FitPaletteHeights(std::int32_t needed, std::int32_t placedHeight,
                                       std::int32_t madeMinHeight, std::int32_t maxHeight) {
    PaletteWindowHeights heights;
    // Needed 500, placed 400, made 300 and maximum 450 give 500, 500, 500; needed 200 gives 400,
    // 300, 450.
    heights.height = std::max({needed, placedHeight, madeMinHeight});
    heights.minimum = std::max(needed, madeMinHeight);
    heights.maximum = std::max(maxHeight, heights.height);
    return heights;
}
