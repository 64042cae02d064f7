// K_ToolTipWindow: one line of text in a small light-yellow window hanging below a rectangle of
// the screen, topmost and never activated, of class "TorvexKToolTipsWindow".  The placement
// (FitRectOnScreen) is portable; the window is Win32 (tool_tip_window_win32.cpp).
#pragma once

#include <cstdint>

#include "draw/drawable.h"
#include "math/int_types.h"

inline constexpr const char* kToolTipClassName = "TorvexKToolTipsWindow";
// The tip's background (0x00BBGGRR): red 255, green 255, blue 223.
inline constexpr std::uint32_t kToolTipColour = 0xDFFFFF;
inline constexpr std::int32_t kToolTipTextSize = 256;

// Moves a tip hanging below `anchor` onto `screen`: above the anchor when it reaches the
// screen's bottom, down when above its top; left to end at the right edge, or right to start at
// the left edge.  The tip keeps its height.
void FitRectOnScreen(IntRect* tip, const IntRect& screen, const IntRect& anchor);

// Registers the class; 1, or 0 when the system refuses.
std::int32_t RegisterToolTipClass();

class K_ToolTipWindow : public K_Object {
public:
    // Empty text, hidden; makes the window.
    void Create();
    // Shows `text` below the anchor; 1 when shown (also when the same text already shows), 0
    // without a text or a window.  Texts are cut at 255 characters.
    std::int32_t ShowAt(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, const char* text);
    std::int32_t Hide();
    void Destroy();
    void Draw();

    NativeWindow Hwnd() const { return window_; }
    bool IsShown() const { return shown_ != 0; }
    const char* Text() const { return text_; }

private:
    char text_[kToolTipTextSize] = {};
    IntRect textRect_;
    NativeWindow window_ = nullptr;
    std::int32_t shown_ = 0;
};
