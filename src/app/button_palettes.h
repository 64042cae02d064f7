// The palettes built on button groups that talk to controllers: the tool palette base of the
// editors (K_ToolPalette), the view strip of the editor windows (K_ViewSwitchGroup), the zoom
// buttons and the tumble editor's tool palette.  Portable; the strip's pane is
// app/button_strip_pane.h.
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

// A button group whose presses choose tools for a target controller.
class K_ToolPalette : public K_ButtonGroup {
public:
    // Clears the target and both chosen indices (the first step of every palette set-up).
    void ResetTool();
    // The palette's buttons, after ResetTool and K_ButtonGroup::Reset.
    virtual void Build(std::int32_t mode);
    // Hands the kind of button i to the target's ToolChosen (2 for a double click, else 1) and,
    // unless the kind is 204, makes the button the only one down.
    void Click(std::int32_t index, std::int32_t modifiers);
    void SetTarget(K_Controller* target) { target_ = target; }
    K_Controller* Target() const { return target_; }
    std::int32_t PreviousIndex() const { return previous_; }
    std::int32_t CurrentIndex() const { return current_; }

protected:
    K_Controller* target_ = nullptr;  // not owned
    std::int32_t previous_ = 0;
    std::int32_t current_ = 0;
};

// The tumble editor's tool palette: one column of 56, 101, 180, 65, 75, 61, the fifth down.
class K_TumbleToolPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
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

private:
    K_Controller* controller_ = nullptr;  // not owned
};

// Three buttons 70, 68, 69, all down at first, of which one always stays down; every press
// tells the target (ReceiveCommand (palette, 6, 1038, 0)).  No palette of the program makes it.
class K_ToggleToolPalette : public K_ToolPalette {
public:
    void Build(std::int32_t mode) override;
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // The buttons that are down: 1 the first, 2 the second, 4 the third.
    std::int32_t DownWord() const { return downWord_; }

private:
    std::int32_t ComputeDownWord() const;
    std::int32_t downWord_ = 0;
};

// Two buttons 57, 56 in two columns, the first down (a set-up no code calls).
void BuildPairButtons(K_ButtonGroup* group);
