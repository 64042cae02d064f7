/*
 * Computes the frame's rectangles by plain arithmetic, with no window touched and no state kept. A
 * window rectangle is turned into its client area, and the bar functions divide that client: the
 * information bar's strip comes off the bottom, then the palette area and side bar are placed and
 * drawn in by one border on each side. PaletteAreaRect and SideBarRect call each other, but in
 * different layout modes (2 and 1), so neither call comes back.
 */
#include "app/frame_geometry.h"

#include <algorithm>

namespace {

constexpr std::int32_t kFrameWidth = 800;

IntRect Inset(IntRect rect, const FrameMetrics& metrics) {
    rect.left += metrics.borderWidth;
    rect.right -= metrics.borderWidth;
    rect.top += metrics.borderHeight;
    rect.bottom -= metrics.borderHeight;
    return rect;
}

// The client area above the information bar.
IntRect AboveInfoBar(IntRect client) {
    client.bottom -= kInfoBarHeight;
    return client;
}

IntRect LeftColumn(const IntRect& area, std::int32_t width) {
    IntRect column = area;
    column.right = column.left + std::min(width, area.right - area.left);
    return column;
}

}  // namespace

IntRect FrameRectForScreen(const IntRect& screen) {
    const std::int32_t width = screen.right - screen.left;
    IntRect rect;
    if (width < kFrameWidth)
        return rect.Set(screen.left + 64, screen.top + 3, screen.right - 3, screen.bottom - 3);
    if (width == kFrameWidth)
        return rect.Set(screen.left + 64, screen.top + 20, screen.right - 20, screen.bottom - 20);
    const std::int32_t left = screen.left + (width - kFrameWidth) / 2;
    return rect.Set(left, screen.top + 20, left + kFrameWidth, screen.top + 620);
}

bool CoversScreen(const IntRect& window, const IntRect& screen) {
    // The first two tests refuse an empty screen, which an empty window at the same place would
    // otherwise cover.
    return screen.right > screen.left && screen.bottom > screen.top && window.left <= screen.left &&
           window.top <= screen.top && window.right >= screen.right &&
           window.bottom >= screen.bottom;
}

std::int32_t IsShowCommandVisible(std::int32_t showCommand) {
    switch (showCommand) {
        case 0:
        case 2:
        case 6:
        case 7:
        case 8:
        case 9:
            return 0;
        default:
            return 1;
    }
}

IntRect ClientRectOfWindow(const IntRect& window, const FrameMetrics& metrics) {
    IntRect client = window;
    client.left += metrics.frameWidth;
    client.right -= metrics.frameWidth;
    // With frame 4, menu 19 and caption 19, a window 100, 100, 500, 400 has the client 104, 142,
    // 496, 396; WindowRectOfClient must undo exactly these steps.
    client.top += metrics.frameHeight + metrics.menuHeight + metrics.captionHeight;
    client.bottom -= metrics.frameHeight;
    return client;
}

IntRect WindowRectOfClient(const IntRect& client, const FrameMetrics& metrics) {
    IntRect window = client;
    window.left -= metrics.frameWidth;
    window.right += metrics.frameWidth;
    window.top -= metrics.frameHeight + metrics.menuHeight + metrics.captionHeight;
    window.bottom += metrics.frameHeight;
    return window;
}

IntRect InfoBarRect(const IntRect& client) {
    IntRect bar = client;
    // A client only 12 pixels high is all bar; the bar does not start above the client's top.
    bar.top = std::max(client.top, client.bottom - kInfoBarHeight);
    return bar;
}

IntRect PaletteAreaRect(const IntRect& client, std::int32_t layoutMode,
                        const FrameMetrics& metrics) {
    const IntRect area = AboveInfoBar(client);
    IntRect rect;
    switch (layoutMode) {
        case 1:
            return Inset(LeftColumn(area, kPaletteAreaWidth), metrics);
        case 2: {
            const IntRect side = SideBarRect(client, layoutMode, metrics);
            return Inset(
                rect.Set(side.right, area.top, side.right + kPaletteAreaWidth, area.bottom),
                metrics);
        }
        case 3:
            // The box starts left of the client: with the client at 0, 0 and borders of 1 it is
            // -68, 16, -16, 185.
            return Inset(rect.Set(area.left - 69, area.top + 15, area.left - 69 + kPaletteAreaWidth,
                                  area.top + 15 + 171),
                         metrics);
        default:
            return rect;
    }
}

IntRect SideBarRect(const IntRect& client, std::int32_t layoutMode, const FrameMetrics& metrics) {
    const IntRect area = AboveInfoBar(client);
    if (layoutMode == 1) {
        // palette.right is already drawn in by a border: with the client 0, 0, 800, 600 and
        // borders of 1 it is 53, so the side bar becomes 54, 1, 256, 579.
        const IntRect palette = PaletteAreaRect(client, layoutMode, metrics);
        IntRect rect;
        return Inset(rect.Set(palette.right, area.top, palette.right + kSideBarWidth, area.bottom),
                     metrics);
    }
    return Inset(LeftColumn(area, kSideBarWidth), metrics);
}

IntRect SceneClientRect(const IntRect& area, std::int32_t sideWidth, bool besideGallery,
                        std::int32_t paletteWidth, std::int32_t layoutMode) {
    std::int32_t left = besideGallery ? sideWidth : 0;
    if (layoutMode != 3) left += paletteWidth;
    // Beside a gallery of 204 and a palette of 54, an area 800 by 600 leaves 258, 0, 800, 580; one
    // 200 wide leaves no width, not a negative one.
    const std::int32_t bottom = std::max<std::int32_t>(0, area.bottom - kInfoBarHeight);
    return IntRect{left, 0, left + std::max<std::int32_t>(0, area.right - left), bottom};
}
