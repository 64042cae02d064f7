// The information bar of every frame window: a strip 20 pixels high along the bottom of the
// frame's client area.  Its left part shows a one-line help text about what the mouse points
// at; its right part is a gauge of the free memory.  Panes put their help texts into the active
// frame's bar (through the window layer's shell); the progress window refreshes the gauge at
// each step.  Each change redraws only what changed (the partial update).  The gauge's geometry
// is portable (info_bar.cpp); the bar is Win32 (info_bar_win32.cpp); the header keeps
// <windows.h> out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/int_types.h"
#include "ui/pane.h"

class K_FrameWindow;
class K_Window;

// The update reason of a partial redraw: only the text or the gauge that changed.
inline constexpr std::int32_t kInfoBarPartialUpdate = -12345;
inline constexpr std::size_t kInfoBarTextSize = 256;
inline constexpr const char* kInfoBarDescription =
    "This displays information about an item or area pointed to by the cursor.";

// The parts of a bar pane `width` x `height`: the text box and the gauge box of the full
// drawing, the text area of a partial drawing, the gauge bar (the bottom 4 pixels of the gauge),
// and its used and free parts for a percentage.
struct InfoBarGeometry {
    IntRect bar;
    IntRect textBox;
    IntRect gaugeBox;
    IntRect partialText;
    IntRect gauge;  // the gauge box inset by 2, framed in black
    IntRect gaugeBar;
};
InfoBarGeometry LayoutInfoBar(std::int32_t width, std::int32_t height);
// The used part runs from the bar's left + 1 to right - percent, the free part on to right - 1
// (from one pixel further at 100); either may be empty.
void SplitGaugeBar(const IntRect& gaugeBar, std::int32_t percent, IntRect* used, IntRect* free);
// The help text of the bar at a point h of a pane `width` wide: its own description over the
// text part, the free memory in kilobytes over the gauge.
void InfoBarHelpText(std::int32_t h, std::int32_t width, std::uint64_t availableBytes, char* buffer,
                     std::size_t capacity);

class K_InfoBarPane : public K_Pane {
public:
    // A pane without scroll bars, an empty text, the percentage 100.
    void InitBar();
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // Copies a text that differs from the shown one (at most 255 characters) and redraws it.
    void SetText(const char* text);
    // Recomputes the free percentage, runs the low-memory check and redraws what changed.
    void RefreshMemory();
    const char* Text() const { return text_; }
    std::int32_t Percent() const { return percent_; }

private:
    void DrawHelpText();
    void DrawGaugeBar(const IntRect& gaugeBar);

    char text_[kInfoBarTextSize] = {};
    std::int32_t textChanged_ = 0;
    std::int32_t memoryChanged_ = 0;
    std::int32_t percent_ = 100;
};

// One frame's bar.
struct InfoBar {
    std::int32_t inUse = 0;
    K_Window* window = nullptr;
    K_InfoBarPane* pane = nullptr;
};

// Makes the bar of `frame` over the bottom 20 pixels of `clientRect` (screen coordinates), shown
// and inactive, with an empty text and the memory gauge drawn; null when it cannot be made.
InfoBar* CreateInfoBar(K_FrameWindow* frame, const IntRect& clientRect);
// Destroys the bar's window and frees the record.
void DestroyInfoBar(InfoBar* bar);
// Shows the text in the active frame's bar; the bar, or null without an active frame or bar.
// A null text only answers the bar.
InfoBar* SetInfoBarText(const char* text);
// Recomputes and redraws the active frame's memory gauge; 0 without a bar, else 1.
std::int32_t RefreshInfoBar();
std::int32_t InfoBarEnabled();
void ShowInfoBar();
void HideInfoBar();
