/*
 * Computes the credits dialog's rectangles from top to bottom: picture, text field, then a row of
 * buttons. The width is fixed first, since the line count depends on it, and the height follows
 * from what was stacked. The finished size is then placed on the screen; the inner rectangles stay
 * relative to the client area.
 */
#include "app/credits_dialog.h"

#include <algorithm>

namespace {

constexpr std::int32_t kButtonHeight = 28;
constexpr std::int32_t kButtonGap = 8;

}  // namespace

CreditsLayout LayoutCredits(const IntRect& usable, const IntPoint& centre,
                            std::int32_t pictureWidth, std::int32_t pictureHeight,
                            std::int32_t textWidth, const std::int32_t* buttonWidths,
                            std::int32_t buttons) {
    CreditsLayout layout;
    const bool picture = pictureWidth > 0 && pictureHeight > 0;
    // A picture 400 wide gives 420; one 100 wide leaves the minimum of 297.
    const std::int32_t width =
        std::max(kCreditsMinimumWidth, picture ? pictureWidth + 2 * kCreditsMargin : 0);
    std::int32_t top = kCreditsMargin;
    if (picture) {
        const std::int32_t left = (width - pictureWidth) / 2;
        layout.picture = IntRect{left, top, left + pictureWidth, top + pictureHeight};
        top += pictureHeight + kCreditsMargin;
    }
    const std::int32_t fieldWidth = width - 2 * kCreditsMargin;
    // With a width of 297 the field is 277 wide, so a text of 600 pixels gets 600 / 277 + 1 = 3
    // lines, and an empty one gets 1.
    layout.lines = std::max(textWidth, 0) / fieldWidth + 1;
    layout.text = IntRect{kCreditsMargin, top, width - kCreditsMargin,
                          top + kCreditsLineHeight * layout.lines};
    top = layout.text.bottom + kCreditsMargin;
    std::int32_t left = kCreditsMargin;
    // The layout has room for four buttons; further ones are ignored.
    for (std::int32_t i = 0; i < std::min(buttons, 4); ++i) {
        layout.buttons[i] = IntRect{left, top, left + buttonWidths[i], top + kButtonHeight};
        left += buttonWidths[i] + kButtonGap;
    }
    const std::int32_t height = top + kButtonHeight + kCreditsMargin;

    IntRect& client = layout.client;
    client.left = centre.h - width / 2;
    client.top = centre.v - height / 2;
    // Inside the usable screen: moved first, cut only when it is larger than the room.
    client.left = std::max(std::min(client.left, usable.right - 20 - width), usable.left + 20);
    client.top = std::max(std::min(client.top, usable.bottom - 20 - height), usable.top + 40);
    // For a usable height of 0 to 600 and a dialog 700 high, the top ends at 40 and the bottom is
    // cut to 580.
    client.right = std::min(client.left + width, usable.right - 20);
    client.bottom = std::min(client.top + height, usable.bottom - 20);
    return layout;
}
