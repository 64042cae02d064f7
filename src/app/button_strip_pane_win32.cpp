/*
 * Connects a group of view buttons to a palette pane: the controller sets the pane's frame, and
 * the buttons are then sized to fill it.
 */
#include <windows.h>

#include <new>

#include "app/button_palettes.h"
#include "app/button_strip_pane.h"
#include "app/controller.h"
#include "draw/port_win32.h"

void K_ButtonStripPane::Init(K_Controller* controller, std::int32_t mode) {
    K_PalettePane::Init(0);
    controller_ = controller;
    switches_ = new (std::nothrow) K_ViewSwitchGroup;
    if (!switches_) return;
    switches_->Build(mode);
    // Has to follow Build, which clears the group's controller.
    switches_->SetController(controller);
    SetButtonGroup(switches_);
}

void K_ButtonStripPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (controller_) controller_->AdjustPaneFrame(rect, small, kButtonStripPaneKind);
    if (!switches_) return;
    const std::int32_t width = rect->right - rect->left;
    const std::int32_t height = rect->bottom - rect->top;
    // The division drops the remainder: a strip 100 wide gives three buttons of 33 and leaves one
    // pixel over.
    switches_->SetButtonWidth(StripButtonWidth(width, switches_->ButtonCount()));
    switches_->SetButtonHeight(height);
    // Laid out from 0, 0, since the group works in the pane's own coordinates, not the window's.
    IntRect laid{0, 0, width, height};
    switches_->Layout(&laid, nullptr);
}

void K_ButtonStripPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    K_PalettePane::DrawContents(reason, h, v);
    const IntRect frame = Frame();
    SetForeColor(RgbColor{0, 0, 0});
    MovePenTo(frame.left, frame.top - 1);
    DrawLineTo(frame.right, frame.top - 1);
}
