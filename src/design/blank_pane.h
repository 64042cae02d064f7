// K_BlankPane: the filler pane of an editor window's corner between its rulers.  It erases its
// area white and asks its window for its frame under pane kind 69.  Win32 (blank_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/pane.h"

class K_Controller;

// The pane kind under which the blank pane asks its window for its frame.
inline constexpr std::int32_t kBlankPaneKind = 69;

class K_BlankPane : public K_Pane {
public:
    // The window that places the pane (not owned).
    void SetOwner(K_Controller* window) { window_ = window; }
    K_Controller* OwnerController() const { return window_; }
    // The content rectangle white.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Hands the rectangle and the small flag to the window's pane layout (kind 69); without a
    // window the frame stays.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;

private:
    K_Controller* window_ = nullptr;
};
