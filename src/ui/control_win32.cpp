/*
 * Puts a control's font and text mode into the current port, draws a label's text with them, and
 * sets the defaults again afterwards.
 */
#include <windows.h>

#include <cstring>

#include "draw/port_win32.h"
#include "ui/control.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kTextModeOpaque = 4;

}  // namespace

void K_Control::ApplyTextStyle() const {
    SelectPortFont(font_, size_, style_);
    // Apply and Restore test the same flag, so a control that keeps the port's text mode leaves it
    // alone both times.
    if (!(flags_ & kKeepTextMode)) SetTextMode(kTextModeTransparent);
}

void K_Control::RestoreTextStyle() const {
    SelectPortFont(kDefaultControlFont, kDefaultControlSize, 0);
    if (!(flags_ & kKeepTextMode)) SetTextMode(kTextModeOpaque);
}

void K_TextLabel::Draw() {
    if (!text_ || !owner_ || !owner_->OwnerWindow() || !owner_->OwnerWindow()->IsVisible()) return;
    IntRect bounds;
    GetBounds(&bounds);
    ApplyTextStyle();
    if (HDC port = GetCurrentPort()) {
        if (!enabled_) ::SetTextColor(port, kDisabledLabelColour);
        RECT r{bounds.left, bounds.top, bounds.right, bounds.bottom};
        const int length = static_cast<int>(std::strlen(text_));
        // DrawTextA answers 0 on failure; the text is then put out unwrapped from the top left
        // corner. DT_NOPREFIX shows ampersands as they are.
        if (DrawTextA(port, text_, length, &r, DT_WORDBREAK | DT_NOPREFIX) == 0)
            TextOutA(port, bounds.left, bounds.top, text_, length);
        if (!enabled_) ::SetTextColor(port, kTextColourAfterDisabledLabel);
    }
    RestoreTextStyle();
}
