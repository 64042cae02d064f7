/*
 * Shifts a tip's rectangle onto the screen, first vertically and then horizontally.
 */
#include "ui/tool_tip_window.h"

void FitRectOnScreen(IntRect* tip, const IntRect& screen, const IntRect& anchor) {
    const std::int32_t height = tip->bottom - tip->top;
    const std::int32_t width = tip->right - tip->left;
    if (tip->bottom >= screen.bottom) {
        tip->Set(anchor.left, anchor.top - height - 1, tip->right, anchor.top);
    } else if (tip->top < screen.top) {
        tip->Set(anchor.left, screen.top, tip->right, tip->bottom + screen.top - tip->top + 1);
    }
    // width was measured before the vertical step, which may reset the left edge: 50 wide on a
    // screen ending at 800 gives 751 to 801.
    if (tip->right >= screen.right) {
        // The tip keeps its own bottom: only its horizontal place changes.
        tip->Set(screen.right - width + 1, tip->top, screen.right + 1, tip->bottom);
    } else if (tip->left < screen.left) {
        tip->Set(screen.left, tip->top, tip->right + screen.left - tip->left + 1, tip->bottom);
    }
}
