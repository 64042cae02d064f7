/*
 * Computes the information bar's rectangles, the split of its gauge and its help text from plain
 * numbers, drawing nothing. The horizontal offsets depend on each other: the gauge is 100 pixels
 * wide, so one pixel stands for one percent.
 */
#include "app/info_bar.h"

#include <cinttypes>
#include <cstdio>

namespace {

// 100 pixels for the percentage plus the inset of 2 on either side.
constexpr std::int32_t kGaugeWidth = 104;
constexpr std::int32_t kTextBoxGap = 107;
constexpr std::int32_t kPartialTextGap = 108;
constexpr std::int32_t kGaugeBarHeight = 4;
constexpr std::int32_t kGaugeHelpEdge = 106;

IntRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    IntRect rect;
    return rect.Set(left, top, right, bottom);
}

IntRect Inset(const IntRect& r, std::int32_t dh, std::int32_t dv) {
    return Rect(r.left + dh, r.top + dv, r.right - dh, r.bottom - dv);
}

}  // namespace

InfoBarGeometry LayoutInfoBar(std::int32_t width, std::int32_t height) {
    InfoBarGeometry geometry;
    geometry.bar = Rect(1, 0, width, height);
    const IntRect inset = Inset(geometry.bar, 3, 3);
    // For 600 x 20 the inset is 4 to 597 across, so the text box ends at 490 and the gauge box
    // starts at 493, leaving 3 pixels between them.
    geometry.textBox = Rect(inset.left, inset.top, inset.right - kTextBoxGap, inset.bottom);
    geometry.gaugeBox = Rect(inset.right - kGaugeWidth, inset.top, inset.right, inset.bottom);
    const IntRect textInset = Inset(geometry.bar, 3, 4);
    geometry.partialText =
        Rect(textInset.left, textInset.top, textInset.right - kPartialTextGap, textInset.bottom);
    geometry.gauge = Inset(geometry.gaugeBox, 2, 2);
    geometry.gaugeBar = Rect(geometry.gauge.left, geometry.gauge.bottom - kGaugeBarHeight,
                             geometry.gauge.right, geometry.gauge.bottom);
    return geometry;
}

void SplitGaugeBar(const IntRect& bar, std::int32_t percent, IntRect* used, IntRect* free) {
    // With a bar from 495 to 595 and 30 percent free, the edge is 565: used 496 to 565, free 565
    // to 594. At 100 the edge is 495, so the free part starts one pixel on, at 496.
    const std::int32_t edge = bar.right - percent;
    *used = Rect(bar.left + 1, bar.top, edge, bar.bottom);
    *free = Rect(percent == 100 ? edge + 1 : edge, bar.top, bar.right - 1, bar.bottom);
}

void InfoBarHelpText(std::int32_t h, std::int32_t width, std::uint64_t availableBytes, char* buffer,
                     std::size_t capacity) {
    // At width 600 the description covers h up to 494; the gauge inside its box begins at 495.
    if (h <= width - kGaugeHelpEdge)
        std::snprintf(buffer, capacity, "%s", kInfoBarDescription);
    else
        std::snprintf(buffer, capacity, "Free memory space is %" PRIu64 " Kbytes.",
                      availableBytes / 1024);
}
