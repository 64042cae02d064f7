// The panes' rules that need no window.
#include "ui/pane_rules.h"

#include <gtest/gtest.h>

#include "ui/event_utilities.h"
#include "ui/pane.h"

namespace {

// The press word is the key word plus one amount. A double click adds kModifierDoubleClick
// whichever button made it; otherwise right adds kModifierCtrl, middle adds kModifierShift and
// left adds nothing. The row with Shift tells adding from or'ing: 0x14 + 4 is 0x18, where an or
// would leave 0x14.
TEST(PaneRulesTest, APressAddsItsButtonOrItsDoubleClickToTheKeyState) {
    struct Case {
        const char* name;
        std::int32_t keys;
        PaneButton button;
        bool doubleClick;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"left", kModifierButton, PaneButton::kLeft, false, kModifierButton},
        {"right", 0x2, PaneButton::kRight, false, 0x2 + kModifierCtrl},
        {"middle", 0x10, PaneButton::kMiddle, false, 0x10 + kModifierShift},
        // Added, not or'ed: Shift held with the middle button carries into the Control bit.
        {"middle with Shift", 0x10 | kMouseKeyShift, PaneButton::kMiddle, false, 0x10 + 8},
        {"left double click", 1, PaneButton::kLeft, true, 1 + kModifierDoubleClick},
        {"right double click", 2, PaneButton::kRight, true, 2 + kModifierDoubleClick},
        {"middle double click", 0x10, PaneButton::kMiddle, true, 0x10 + kModifierDoubleClick},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanePressModifiers(c.keys, c.button, c.doubleClick), c.expected) << c.name;
}

// Bit 1 of a movement word reports the capture and not the left button: it is cleared without
// capture and set with it. PaneMoveModifiers then adds for one other button on top, so a captured
// 0x2 becomes 0x3 and gains kModifierCtrl.
TEST(PaneRulesTest, AMovementSaysWhetherTheMouseIsCapturedAndWhichOtherButtonIsDown) {
    struct Case {
        const char* name;
        std::int32_t keys;
        bool captured;
        std::int32_t left;   // what the pane the mouse left is told
        std::int32_t moved;  // the movement's own word
    };
    const Case cases[] = {
        {"left held, not captured", 1, false, 0, 0},
        {"nothing held, captured", 0, true, 1, 1},
        {"right held", 0x2, true, 0x3, 0x3 + kModifierCtrl},
        {"middle held", 0x10, false, 0x10, 0x10 + kModifierShift},
        {"middle wins over right", 0x12, false, 0x12, 0x12 + kModifierShift},
        {"Shift key", kMouseKeyShift, false, kMouseKeyShift, kMouseKeyShift},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaneCapturedKeys(c.keys, c.captured), c.left) << c.name;
        EXPECT_EQ(PaneMoveModifiers(c.keys, c.captured), c.moved) << c.name;
    }
}

TEST(PaneRulesTest, FeedbackGoesOnWhileAKeyOrTheCaptureHoldsAndFollowsShiftAndControl) {
    // The button and double-click bits alone do not keep feedback going; it takes Shift, Control
    // or the capture.
    EXPECT_FALSE(PaneFeedbackContinues(0, false));
    EXPECT_FALSE(PaneFeedbackContinues(kModifierButton | kModifierDoubleClick, false));
    EXPECT_TRUE(PaneFeedbackContinues(kModifierShift, false));
    EXPECT_TRUE(PaneFeedbackContinues(kModifierCtrl, false));
    EXPECT_TRUE(PaneFeedbackContinues(0, true));

    // A right press whose mouse a dialog took: its feedback stops, though Control would hold it.
    const std::int32_t right = kMouseKeyRightButton;
    // The buttons must be filtered before they are turned into modifiers. Without the capture the
    // right button is dropped first, so it adds no Control bit; filtered afterwards, that bit
    // would already be in the word and keep the feedback going.
    EXPECT_TRUE(
        PaneFeedbackContinues(PaneMoveModifiers(PaneFeedbackButtons(right, true), true), true));
    EXPECT_FALSE(
        PaneFeedbackContinues(PaneMoveModifiers(PaneFeedbackButtons(right, false), false), false));
    const std::int32_t held = kMouseKeyLeftButton | kMouseKeyMiddleButton | kMouseKeyShift;
    EXPECT_EQ(PaneFeedbackButtons(held, true), held);
    // Losing the capture strips the buttons but leaves the Shift key, which can hold feedback by
    // itself.
    EXPECT_EQ(PaneFeedbackButtons(held, false), kMouseKeyShift);

    // A key going down sets its own bit and a key going up clears it, leaving button bit 1 as it
    // was. Keys such as 'A' change nothing.
    EXPECT_EQ(PaneFeedbackKeys(1, true, kVirtualKeyShift), 1 | kMouseKeyShift);
    EXPECT_EQ(PaneFeedbackKeys(1 | kMouseKeyShift, false, kVirtualKeyShift), 1);
    EXPECT_EQ(PaneFeedbackKeys(0, true, kVirtualKeyControl), kMouseKeyControl);
    EXPECT_EQ(PaneFeedbackKeys(kMouseKeyControl | 1, false, kVirtualKeyControl), 1);
    EXPECT_EQ(PaneFeedbackKeys(kMouseKeyShift, true, 'A'), kMouseKeyShift);
    EXPECT_EQ(PaneFeedbackKeys(kMouseKeyShift, false, 'A'), kMouseKeyShift);
}

TEST(PaneRulesTest, AReleaseEndsACapturedPressOrClosesAPopUpWhenInsideIt) {
    EXPECT_FALSE(PaneReleaseHandled(false, false));
    EXPECT_TRUE(PaneReleaseHandled(true, false));
    EXPECT_TRUE(PaneReleaseHandled(false, true));
    struct Case {
        const char* name;
        bool popUpTracking;
        std::int32_t modeFlags;
        bool inside;
        bool release, close, feedback;
    };
    // Outside pop-up tracking a release frees the capture and posts feedback, inside or not, and
    // kPaneReleasePostsClose adds the close. During tracking only a pane in pop-up mode acts, and
    // only on a release inside it; it then closes without feedback.
    const Case cases[] = {
        {"a captured press", false, 0, true, true, false, true},
        {"outside the content too", false, 0, false, true, false, true},
        {"a press that closes its target", false, kPaneReleasePostsClose, true, true, true, true},
        {"in a pop-up, inside", true, kPanePopUpMode, true, true, true, false},
        {"in a pop-up, outside", true, kPanePopUpMode, false, false, false, false},
        {"tracking for another pane", true, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        const PaneReleasePlan plan = PlanPaneRelease(c.popUpTracking, c.modeFlags, c.inside);
        EXPECT_EQ(plan.releaseCapture, c.release) << c.name;
        EXPECT_EQ(plan.closeTarget, c.close) << c.name;
        EXPECT_EQ(plan.postFeedback, c.feedback) << c.name;
    }
    // Presses work the other way round from releases: the one outside closes the pop-up, and only
    // in pop-up mode.
    EXPECT_TRUE(PanePressClosesPopUp(kPanePopUpMode, false));
    EXPECT_FALSE(PanePressClosesPopUp(kPanePopUpMode, true));
    EXPECT_FALSE(PanePressClosesPopUp(kPaneReleasePostsClose, false));
}

TEST(PaneRulesTest, ADragRestsOverItsOwnPaneUnlessThePaneTakesItsOwnItems) {
    EXPECT_TRUE(DragRestsOverSource(true, 0));
    EXPECT_TRUE(DragRestsOverSource(true, 1));
    EXPECT_FALSE(DragRestsOverSource(true, kPaneDragOntoItself));
    EXPECT_FALSE(DragRestsOverSource(false, 0));
}

TEST(PaneRulesTest, DrawingReasonsAndGreying) {
    EXPECT_EQ(PortUpdateReason(kPrinterRefNum), kUpdatePrinter);
    EXPECT_EQ(PortUpdateReason(kOffscreenRefNum), kUpdateOffscreen);
    // A reference number without a reason of its own comes back unchanged.
    EXPECT_EQ(PortUpdateReason(-3), -3);
    // Going through the whole range 0 to 11 also catches a reason that greys when it is not one of
    // these three.
    for (std::int32_t reason = 0; reason <= 11; ++reason) {
        const bool disabled =
            reason == kUpdateBarsDisabled || reason == 6 || reason == kUpdateDisabled;
        EXPECT_EQ(PaneGreysContent(true, reason), disabled) << reason;
        EXPECT_FALSE(PaneGreysContent(false, reason)) << reason;
    }
}

TEST(PaneRulesTest, AFramesContentStartsAtTheOriginAndItsCentreRoundsDown) {
    const IntRect frame{10, 20, 111, 70};
    // Content keeps the frame's size, 111 - 10 = 101 by 70 - 20 = 50, and the centre is measured
    // within it: 101 / 2 gives 50.
    EXPECT_EQ(PaneContentOf(frame), (IntRect{0, 0, 101, 50}));
    EXPECT_EQ(PaneCentreOf(frame), (IntPoint{50, 25}));
    // RectMiddle stays in the rectangle's own coordinates: (-10 + 31) / 2 gives 10 and (4 + 9) / 2
    // gives 6.
    EXPECT_EQ(RectMiddle(IntRect{-10, 4, 31, 9}), (IntPoint{10, 6}));
}

TEST(PaneRulesTest, APopUpOpensAtItsPointInsetAndStaysOnTheScreen) {
    const IntRect screen{0, 0, 640, 480};
    const IntRect adjusted{0, 0, 100, 60};
    EXPECT_EQ(PlacePopUpFrame(adjusted, 0, IntPoint{50, 40}, screen, nullptr),
              (IntRect{50, 40, 150, 100}));
    // An inset of 2 moves left and top out by 2 but right and bottom by 3, so 100 by 60 becomes
    // 105 by 65.
    EXPECT_EQ(PlacePopUpFrame(adjusted, 2, IntPoint{50, 40}, screen, nullptr),
              (IntRect{48, 38, 153, 103}));
    // Past the screen's bottom right corner it is moved back inside.
    const IntRect kept = PlacePopUpFrame(adjusted, 0, IntPoint{600, 450}, screen, nullptr);
    // Unmoved, the frame would reach 700 across and 510 down. The width must survive, so it is
    // shifted and not clipped.
    EXPECT_EQ(kept.right - kept.left, 100);
    EXPECT_LE(kept.right, screen.right);
    EXPECT_LE(kept.bottom, screen.bottom);
    // With an anchor it goes beside the anchor (here right of it, at the point's height).
    const IntRect anchor{200, 100, 260, 120};
    // The left edge is 260 + 1 = 261; the point's 50 is not used.
    EXPECT_EQ(PlacePopUpFrame(adjusted, 0, IntPoint{50, 40}, screen, &anchor),
              (IntRect{261, 40, 361, 100}));
}

}  // namespace
