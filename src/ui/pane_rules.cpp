/*
 * Turns plain values from a mouse message, a drag or a frame into decisions and keeps no state:
 * the callers read the globals, pass them in and carry out the answer. K_Pane::HandleMessage asks
 * PanePressClosesPopUp before it works out a press's modifiers, and PaneReleaseHandled before
 * PlanPaneRelease. A movement or feedback goes through PaneMoveModifiers, then
 * PaneFeedbackContinues, and PaneFeedbackKeys adjusts the keys of the next feedback.
 */
#include "ui/pane_rules.h"

#include "draw/screen_geometry.h"
#include "ui/event_utilities.h"
#include "ui/pane.h"

std::int32_t PanePressModifiers(std::int32_t keys, PaneButton button, bool doubleClick) {
    std::int32_t modifiers = keys;
    if (doubleClick) return modifiers + kModifierDoubleClick;
    if (button == PaneButton::kMiddle) modifiers += kModifierShift;
    if (button == PaneButton::kRight) modifiers += kModifierCtrl;
    return modifiers;
}

std::int32_t PaneCapturedKeys(std::int32_t keys, bool captured) {
    return (keys & ~kModifierButton) | (captured ? kModifierButton : 0);
}

std::int32_t PaneMoveModifiers(std::int32_t keys, bool captured) {
    std::int32_t modifiers = PaneCapturedKeys(keys, captured);
    // With both buttons down the middle one wins, and Control is not added.
    if (keys & kMouseKeyMiddleButton)
        modifiers += kModifierShift;
    else if (keys & kMouseKeyRightButton)
        modifiers += kModifierCtrl;
    return modifiers;
}

bool PaneFeedbackContinues(std::int32_t modifiers, bool captured) {
    return (modifiers & (kModifierShift | kModifierCtrl)) || captured;
}

std::int32_t PaneFeedbackButtons(std::int32_t keys, bool captured) {
    constexpr std::int32_t kButtons =
        kMouseKeyLeftButton | kMouseKeyRightButton | kMouseKeyMiddleButton;
    // Only the button bits go: without the capture 0x15 (left, Shift, middle) becomes 0x4, so a
    // held Shift still counts.
    return captured ? keys : keys & ~kButtons;
}

std::int32_t PaneFeedbackKeys(std::int32_t keys, bool keyDown, std::int32_t virtualKey) {
    // A bit of 0 makes both branches below return `keys` as they are. Shift going up turns 0x5
    // into 0x1.
    const std::int32_t bit = virtualKey == kVirtualKeyShift     ? kMouseKeyShift
                             : virtualKey == kVirtualKeyControl ? kMouseKeyControl
                                                                : 0;
    return keyDown ? (keys | bit) : (keys & ~bit);
}

bool PaneReleaseHandled(bool captured, bool popUpTracking) {
    return captured || popUpTracking;
}

PaneReleasePlan PlanPaneRelease(bool popUpTracking, std::int32_t modeFlags, bool inside) {
    // A tracked release outside the content leaves all three false, so the pop-up stays open and
    // keeps the mouse.
    PaneReleasePlan plan;
    if (!popUpTracking) {
        plan.releaseCapture = true;
        plan.closeTarget = (modeFlags & kPaneReleasePostsClose) != 0;
        plan.postFeedback = true;
    } else if ((modeFlags & kPanePopUpMode) && inside) {
        plan.releaseCapture = true;
        plan.closeTarget = true;
    }
    return plan;
}

bool PanePressClosesPopUp(std::int32_t modeFlags, bool inside) {
    return (modeFlags & kPanePopUpMode) && !inside;
}

bool DragRestsOverSource(bool overSource, std::int32_t dragKind) {
    return overSource && dragKind != kPaneDragOntoItself;
}

std::int32_t PortUpdateReason(std::int32_t refNum) {
    if (refNum == kPrinterRefNum) return kUpdatePrinter;
    if (refNum == kOffscreenRefNum) return kUpdateOffscreen;
    return refNum;
}

bool PaneGreysContent(bool framed, std::int32_t reason) {
    return framed && (reason == kUpdateBarsDisabled || reason == 6 || reason == kUpdateDisabled);
}

IntRect PaneContentOf(const IntRect& frame) {
    return IntRect{0, 0, frame.right - frame.left, frame.bottom - frame.top};
}

IntPoint PaneCentreOf(const IntRect& frame) {
    // Measured from the frame's own corner, unlike RectMiddle: for left 10 and right 110 this
    // gives 50, RectMiddle 60.
    return IntPoint{(frame.right - frame.left) / 2, (frame.bottom - frame.top) / 2};
}

IntPoint RectMiddle(const IntRect& rect) {
    return IntPoint{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

IntRect PlacePopUpFrame(IntRect adjusted, std::int32_t inset, IntPoint at, const IntRect& screen,
                        const IntRect* anchor) {
    // An inset of 0 skips the extra pixel too. Left 0 and right 100 with an inset of 2 become -2
    // and 103, then 298 and 403 for an `at.h` of 300.
    IntRect rect = adjusted;
    if (inset)
        rect.Set(rect.left - inset, rect.top - inset, rect.right + inset + 1,
                 rect.bottom + inset + 1);
    rect.Set(rect.left + at.h, rect.top + at.v, rect.right + at.h, rect.bottom + at.v);
    if (anchor)
        PlaceRectBeside(&rect, screen, *anchor);
    else
        MoveRectInside(&rect, screen);
    return rect;
}
