/*
 * Computes the geometry of the progress window and its credits form, the bar's fill and shortened
 * texts, without drawing. Client rectangles are placed on the screen, while lines, bar and button
 * count from the client area's top left corner. Both layouts settle the height first, because the
 * bar and button hang from the bottom edge. ProgressScale yields pixels per unit, which
 * ProgressFillWidth multiplies by the value.
 */
#include "ui/progress_layout.h"

namespace {

constexpr std::int32_t kButtonWidth = 61;
constexpr std::int32_t kButtonHeight = 28;
constexpr std::int32_t kCreditsLineHeight = 14;

IntRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    IntRect rect;
    return rect.Set(left, top, right, bottom);
}

IntRect ButtonRect(std::int32_t width, std::int32_t height) {
    return Rect(width - kButtonWidth - kProgressMargin, height - kButtonHeight - kProgressMargin,
                width - kProgressMargin, height - kProgressMargin);
}

}  // namespace

ProgressLayout LayoutProgress(const IntRect& screen, std::int32_t lineCount, bool hasButton) {
    ProgressLayout layout;
    const std::int32_t width = kProgressWidth;
    // The line count is held to 0 to 2, giving heights of 66, 82 or 98.
    const std::int32_t height = 66 + 16 * (lineCount < 0 ? 0 : lineCount > 2 ? 2 : lineCount);
    const std::int32_t left = screen.left + ((screen.right - screen.left) >> 1) - 148;
    // The offset is fixed at half the two-line height, so the top edge stays put for each line
    // count and shorter windows end higher.
    const std::int32_t top = screen.top + ((screen.bottom - screen.top) >> 1) - 49;
    layout.client = Rect(left, top, left + width, top + height);
    // The first line runs 26 pixels past the client area, which clips it.
    layout.line1 = Rect(13, 13, 323, 31);
    layout.line2 = Rect(13, 33, 201, 51);
    layout.third = Rect(202, 33, 272, 51);
    layout.bar = Rect(13, height - 33, hasButton ? width - 87 : width - 13, height - 20);
    if (hasButton) layout.button = ButtonRect(width, height);
    return layout;
}

// A maximum below 1 returns the width itself, which avoids dividing by zero. Width 200 and maximum
// 50 give 4 pixels per unit.
double ProgressScale(std::int32_t barWidth, std::int32_t maximum) {
    const auto width = static_cast<std::int16_t>(barWidth);
    return maximum < 1 ? width : static_cast<double>(width) / maximum;
}

std::int32_t ProgressFillWidth(std::int32_t value, std::int32_t maximum, double scale,
                               std::int32_t barWidth) {
    // A maximum of -1 fills the bar, and a value past the maximum can't overrun it. Otherwise
    // adding 0.5 rounds to the nearest pixel: 20 of 30 on a bar of 100 gives 67.
    if (maximum == -1 || value > maximum) return barWidth;
    return static_cast<std::int32_t>(value * scale + 0.5);
}

void CutTextToWidth(std::string* text, std::int32_t width,
                    const std::function<std::int32_t(const std::string&)>& measure) {
    if (text->size() <= 3 || measure(*text) <= width) return;
    // Stopping at three characters keeps the replacement below in range. If the loop ends at
    // "Downloa", the result is "Down..."; a text that never fits becomes just "...".
    while (text->size() > 3 && measure(*text) > width)
        text->pop_back();
    text->replace(text->size() - 3, 3, "...");
}

ProgressCreditsLayout LayoutProgressCredits(const IntRect& screen, std::int32_t pictureWidth,
                                            std::int32_t pictureHeight, std::int32_t textWidth,
                                            bool hasButton) {
    ProgressCreditsLayout layout;
    std::int32_t width = kProgressWidth;
    std::int32_t height = 62;
    const bool picture = pictureWidth > 0 && pictureHeight > 0;
    if (picture) {
        height += pictureHeight + kProgressMargin;
        if (pictureWidth + 2 * kProgressMargin > width) width = pictureWidth + 2 * kProgressMargin;
    }
    if (textWidth > 0) {
        // Estimated from the width after any widening for the picture, less 10 pixels of slack per
        // line. With 260 usable pixels, a text 600 wide gets 3 lines, 42 pixels high.
        layout.textLines = textWidth / (width - 2 * kProgressMargin - 10) + 1;
        height += kCreditsLineHeight * layout.textLines + kProgressMargin;
        const std::int32_t top = picture ? 2 * kProgressMargin + pictureHeight : kProgressMargin;
        layout.label = Rect(kProgressMargin, top, width - kProgressMargin,
                            top + kCreditsLineHeight * layout.textLines);
    }
    const std::int32_t screenWidth = screen.right - screen.left;
    const std::int32_t screenHeight = screen.bottom - screen.top;
    IntRect client = Rect((screenWidth - width) / 2, (screenHeight - height) / 2, 0, 0);
    client.right = client.left + width;
    client.bottom = client.top + height;
    // Each limit moves one edge only, so a window too large shrinks instead of shifting. On a
    // screen from 0 to 640, a width of 700 starts as -30 to 670 and ends as 20 to 620.
    if (client.left < screen.left + 20) client.left = screen.left + 20;
    if (client.top < screen.top + 40) client.top = screen.top + 40;
    if (client.bottom > screen.bottom - 20) client.bottom = screen.bottom - 20;
    if (client.right > screen.right - 20) client.right = screen.right - 20;
    layout.client = client;
    if (hasButton) layout.button = ButtonRect(width, height);
    // Reads the button's left edge, so the button must be placed first.
    const std::int32_t barRight =
        hasButton ? layout.button.left - kProgressMargin : width - kProgressMargin;
    layout.bar = Rect(kProgressMargin, height - 26, barRight, height - kProgressMargin);
    layout.lines = Rect(kProgressMargin, height - 47, barRight, height - 29);
    return layout;
}
