// The frame window's geometry: its place on the screen, its client rectangle under the frame,
// caption and menu bar, and the rectangles of its bars.  Portable over given metrics.
#pragma once

#include <cstdint>

#include "math/int_types.h"

// The system metrics the frame's rectangles depend on.
struct FrameMetrics {
    std::int32_t frameWidth = 0;     // SM_CXFRAME
    std::int32_t frameHeight = 0;    // SM_CYFRAME
    std::int32_t menuHeight = 0;     // SM_CYMENU
    std::int32_t captionHeight = 0;  // SM_CYCAPTION
    std::int32_t borderWidth = 0;    // SM_CXBORDER
    std::int32_t borderHeight = 0;   // SM_CYBORDER
};

inline constexpr std::int32_t kInfoBarHeight = 20;
inline constexpr std::int32_t kPaletteAreaWidth = 54;
inline constexpr std::int32_t kSideBarWidth = 204;

// The frame's window rectangle on a usable screen rectangle: narrower than 800 pixels, 64 free
// at the left and 3 elsewhere; exactly 800, 64 at the left and 20 elsewhere; wider, 800 wide,
// centred, from y 20 to 620.
IntRect FrameRectForScreen(const IntRect& screen);
// Whether a frame's window rectangle covers the whole usable screen: a frame recorded while
// maximized, whose borders lie outside the screen.
bool CoversScreen(const IntRect& window, const IntRect& screen);
// 0 for the show commands that show nothing or minimise (0, 2, 6, 7, 8, 9), else 1.
std::int32_t IsShowCommandVisible(std::int32_t showCommand);
// The client area under a window rectangle, and the window rectangle around a client area.
IntRect ClientRectOfWindow(const IntRect& window, const FrameMetrics& metrics);
IntRect WindowRectOfClient(const IntRect& client, const FrameMetrics& metrics);
// The bars' rectangles from the frame's client rectangle.  The information bar is the bottom
// 20 pixels; the palette area and the side bar lie above it, by layout mode (0 to 3).
IntRect InfoBarRect(const IntRect& client);
IntRect PaletteAreaRect(const IntRect& client, std::int32_t layoutMode,
                        const FrameMetrics& metrics);
IntRect SideBarRect(const IntRect& client, std::int32_t layoutMode, const FrameMetrics& metrics);

// The MDI client's rectangle in a scene frame's client area `area` (origin 0, 0): right of the
// side bar column of `sideWidth` when the client stands beside a shown gallery and of the
// palette area of `paletteWidth` (but in layout mode 3), above the information bar, never of a
// negative size.
IntRect SceneClientRect(const IntRect& area, std::int32_t sideWidth, bool besideGallery,
                        std::int32_t paletteWidth, std::int32_t layoutMode);
