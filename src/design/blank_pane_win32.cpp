/*
 * Erases the whole content rectangle on each draw, whatever the reason or point, and leaves
 * framing to the window.
 */
#include "design/blank_pane.h"

#include <windows.h>

#include "app/controller.h"
#include "draw/port_win32.h"

void K_BlankPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    EraseRect(ContentRect());
}

void K_BlankPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (window_) window_->AdjustPaneFrame(rect, small, kBlankPaneKind);
}
