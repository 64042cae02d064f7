#include "design/ruler_pane.h"

#include <windows.h>

#include "app/controller.h"
#include "draw/port_win32.h"

void K_RulerPane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    scale_ = 1.0;
    start_ = 0.0;
    minorStep_ = 1.0;
    axis_ = 1;
    orientation_ = kRulerHorizontal;
}

void K_RulerPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    const IntRect area = ContentRect();
    EraseRect(area);
    SetForeColor(RgbColor{0, 0, 0});
    // The line that parts the ruler from the view.
    if (orientation_ == kRulerVertical)
        PaintRect(IntRect{area.right - 1, area.top, area.right, area.bottom});
    else
        PaintRect(IntRect{area.left, area.bottom - 1, area.right, area.bottom});
}

void K_RulerPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (orientation_ == kRulerVertical) {
        rect->top = kRulerThickness;
        rect->right = rect->left + kRulerThickness;
    } else {
        rect->left = kRulerThickness;
        rect->bottom = rect->top + kRulerThickness;
    }
    if (window_)
        window_->AdjustPaneFrame(
            rect, small,
            orientation_ == kRulerVertical ? kVerticalRulerKind : kHorizontalRulerKind);
}

void K_RulerPane::SetScale(double scale) {
    if (scale > 0.0) scale_ = scale;
}

double K_RulerPane::ScrollToValue(double value) {
    start_ = value;
    return value;
}

double K_RulerPane::TrackPointer(std::int32_t pixel) const {
    const double distance = pixel / scale_;
    return orientation_ == kRulerVertical ? start_ - distance : start_ + distance;
}
