// The framework windows' rules that need no window: which kinds stand above their frame and
// which are MDI children, when a window is laid out small, which pane a point falls in, and the
// heights a window takes to hold its panes.  The windows (window.h) ask them.  Portable.
#pragma once

#include <cstdint>
#include <span>

#include "math/int_types.h"

// The windows kept above their frame by the topmost band: palettes and frame bars, and the
// dialogs and pop-ups that stand above those.
bool WindowStandsAboveFrame(std::int32_t flags);
// Where a window above the frame keeps within the topmost band, higher over lower: 0 the frame's
// bars (the side bar, the info bar, the docked palette column), 1 floating palettes, 2 dialogs
// and pop-ups; -1 for a window that does not stand above the frame.
std::int32_t WindowStackRank(std::int32_t flags);
// A document window: none of the palette, dialog, pop-up and frame bar kinds.
bool WindowIsMdiChild(std::int32_t flags);

// Whether a client rectangle lays its panes out small: narrower or shorter than the window's
// small size.
bool WindowIsSmall(const IntRect& client, std::int32_t smallWidth, std::int32_t smallHeight);

// A pane as the hit test sees it: its frame in the window and its content inside the frame.
struct PaneArea {
    IntRect frame;
    IntRect content;
};
// The index of the first pane whose frame and content both hold the point, or -1 (also for a
// point outside the client rectangle).
std::int32_t PaneIndexAt(IntPoint point, const IntRect& client, std::span<const PaneArea> panes);

// What a window does to hold panes whose lowest bottom is `lowest`, given its outer height and
// its client's bottom: the outer height that holds them, and for a palette window the heights
// it keeps.
inline std::int32_t HeightToHold(std::int32_t outerHeight, std::int32_t clientBottom,
                                 std::int32_t lowest) {
    return outerHeight + lowest - clientBottom;
}
// A palette window's heights: the palettes shown now, never less than the height it was placed
// at or made with; its least height follows the palettes (not below the made one), and its
// greatest only grows.
struct PaletteWindowHeights {
    std::int32_t height = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};
PaletteWindowHeights FitPaletteHeights(std::int32_t needed, std::int32_t placedHeight,
                                       std::int32_t madeMinHeight, std::int32_t maxHeight);
