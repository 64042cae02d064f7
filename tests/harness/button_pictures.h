// The display tests' check that a palette, strip or bar draws its buttons' pictures: each raised
// button with a picture shows, inside its rectangle, the button face's picture for its code.  For
// test targets that link the window layer (mw_ui).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "glyph_pixels.h"
#include "ui/button_group.h"

namespace gui {

// Checks every raised button of `group` that has a picture, as `pane` (the window the group is
// drawn in) shows it now; returns how many were checked.
inline int ExpectRaisedButtonsShowTheirPictures(HWND pane, const K_ButtonGroup& group) {
    int checked = 0;
    for (std::int32_t i = 0; i < group.ButtonCount(); ++i) {
        const std::int32_t code = group.GetButtonKind(i) & 0xFF;
        if (group.GetButtonState(i) != kButtonUp || code <= kButtonSeparator ||
            code == kButtonNoGlyph)
            continue;
        IntRect rect;
        group.GetButtonRect(i, &rect);
        SCOPED_TRACE(i);
        ExpectButtonShowsItsPicture(pane, RECT{rect.left, rect.top, rect.right, rect.bottom},
                                    static_cast<unsigned char>(code));
        ++checked;
    }
    return checked;
}

}  // namespace gui
