// The palettes built on button groups that talk to controllers: the tool palette base of the
// editors (K_ToolPalette) with the axis locks and the tumble editor's tool palette, the view
// strip of the editor windows (K_ViewSwitchGroup) and the zoom buttons.  Portable; the strip's pane
// is app/button_strip_pane.h.
#pragma once

#include <cstdint>

#include "ui/button_group.h"

class K_Controller;

// View codes the strip posts.
inline constexpr std::int32_t kCommandViewTop = 0x56544F50;    // 'VTOP'
inline constexpr std::int32_t kCommandViewFront = 0x5646524E;  // 'VFRN'
inline constexpr std::int32_t kCommandViewRight = 0x56524954;  // 'VRIT'
inline constexpr std::int32_t kCommandViewOuter = 0x564F5554;  // 'VOUT'
inline constexpr std::int32_t kCommandViewInner = 0x56494E53;  // 'VINS'
inline constexpr std::int32_t kCommandViewBoth = 0x424F5448;   // 'BOTH'

// Codes the palettes treat themselves.
inline constexpr std::uint8_t kToolReturn = 204;  // keeps its buttons; the window releases it
inline constexpr std::uint8_t kToolAxisLockFirst = 68;
inline constexpr std::uint8_t kToolAxisLockLast = 70;

// How a tool palette presses a button by program (PressButton).
inline constexpr std::int32_t kPressChoose = 1;  // the button alone, the one before remembered
inline constexpr std::int32_t kPressSwap = 2;    // back to the remembered button
inline constexpr std::int32_t kPressCycle = 3;   // the pressed button's next pop-out member

// A button group whose presses choose tools for a target controller.  It remembers a previous
// button for the keyboard's swap (PressButton mode 2) and a home button that becomes the
// previous one after every mouse click.
class K_ToolPalette : public K_ButtonGroup {
public:
    // The group's press tracking, beside the press by program below.
    using K_ButtonGroup::PressButton;

    // Clears the target and both indices (the first step of every palette set-up).
    void ResetTool();
    // The palette's buttons, after ResetTool and K_ButtonGroup::Reset.
    virtual void Build(std::int32_t mode);
    // The button-pressed hook: Click.
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // Hands the kind of button i to the target's ToolChosen (2 for a double click, else 1) with
    // the home button as the previous one and, unless the kind is 204, makes the button the only
    // one down.
    void Click(std::int32_t index, std::int32_t modifiers);
    // Presses a button by program (kPressChoose, kPressSwap, kPressCycle; the index counts in
    // mode 1 only) and sends the code now chosen with click kind 1.  No target, or an index
    // outside the group, sends nothing.
    void PressButton(std::int32_t index, std::int32_t mode);
    // The kind of the first button down from index `start` on; 0 when none.
    std::int32_t FirstChosenCode(std::int32_t start) const;
    // Button 0 goes up (the return button, once its code was handled).
    void ReleaseFirst();
    // The target, and the target of every button's pop-out group, recursively.
    void SetTarget(K_Controller* target);
    void BindToWindow(K_Controller* window) { SetTarget(window); }
    K_Controller* Target() const { return target_; }
    std::int32_t PreviousIndex() const { return previous_; }
    std::int32_t HomeIndex() const { return home_; }
    // The set-ups give their home button; it starts as the previous one too.
    void SetHomeIndex(std::int32_t index) { home_ = previous_ = index; }

protected:
    // ToolChosen (kind of button i, 0, 1) on the target; nothing outside the group.
    void SendCode(std::int32_t index);
    void SwapToPrevious();

    K_Controller* target_ = nullptr;  // not owned
    std::int32_t previous_ = 0;
    std::int32_t home_ = 0;
};

// The tumble editor's tool palette: one column of 56, 101, 180, 65, 75, 61, the fifth down.
class K_TumbleToolPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
};

// The three view buttons of an editor window's strip.
class K_ViewSwitchGroup : public K_ButtonGroup {
public:
    // Mode 2: 200, 198, 202 with the third down; any other mode: 172, 174, 176, the first down.
    void Build(std::int32_t mode);
    void SetController(K_Controller* controller) { controller_ = controller; }
    K_Controller* Controller() const { return controller_; }
    // Buttons 0 to 2 go down alone and post their view code (by the controller's kind: 75 the
    // design views 'VTOP', 'VFRN', 'VRIT'; else 'VOUT', 'VINS', 'BOTH').
    void ButtonReleased(std::int32_t index, std::int32_t pressedIndex,
                        std::int32_t modifiers) override;

private:
    K_Controller* controller_ = nullptr;  // not owned
};

// The zoom buttons 93, 92, 91 (the galleries append 70, 68, 69); a press hands the kind to the
// owning controller's ToolChosen, and 92 and 93 come back up at once.
class K_ZoomButtons : public K_ButtonGroup {
public:
    void Build();
    void SetController(K_Controller* controller) { controller_ = controller; }
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;

protected:
    K_Controller* controller_ = nullptr;  // not owned
};

// The zoom buttons with the three toggles 70, 68, 69 appended (buttons 3 to 5), all down at
// first, of which one always stays down; a press on a toggle tells the controller
// (ReceiveCommand (null, 6, 1038, 0)), which reads the mask; the zoom buttons work as ever.
class K_TripleToggleGroup : public K_ZoomButtons {
public:
    void Build();
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // The toggles that are down: 1 button 3, 2 button 4, 4 button 5.
    std::int32_t Mask() const { return mask_; }

private:
    std::int32_t mask_ = 0;
};

// The axis locks of the tumble and lighting-model windows: three toggles 70, 68, 69 in two
// columns, all down at first, of which one always stays down; every press tells the target
// (ReceiveCommand (palette, 6, 1038, 0)), which reads the mask.
class K_AxisLockPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // The buttons that are down: 4 the first, 2 the second, 1 the third.
    std::int32_t ToggleMask() const { return mask_; }

private:
    std::int32_t mask_ = 0;
};

// Two buttons 57, 56 in two columns, the first down (a set-up no code calls).
void BuildPairButtons(K_ButtonGroup* group);
