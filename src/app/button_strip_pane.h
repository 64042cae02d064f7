// K_ButtonStripPane: the strip of three view buttons along an editor window (pane kind 96), a
// palette pane over a K_ViewSwitchGroup whose controller places it.  Win32
// (button_strip_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/palette_pane.h"

class K_Controller;
class K_ViewSwitchGroup;

inline constexpr std::int32_t kButtonStripPaneKind = 96;

class K_ButtonStripPane : public K_PalettePane {
public:
    using K_PalettePane::Init;
    // Stores the controller and attaches a view switch group built with the mode.
    void Init(K_Controller* controller, std::int32_t mode);
    // The controller places the strip; the buttons share its width and take its height.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // The palette's drawing and a black line along the row above the frame.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void SetValue(std::int32_t value) { value_ = value; }
    std::int32_t Value() const { return value_; }

private:
    K_ViewSwitchGroup* switches_ = nullptr;  // the pane's group
    K_Controller* controller_ = nullptr;     // not owned
    std::int32_t value_ = 0;
};

// The width of each of `count` buttons across a strip `width` wide; 18 without buttons.
inline std::int32_t StripButtonWidth(std::int32_t width, std::int32_t count) {
    return count > 0 ? width / count : 18;
}
