// K_WalkButtonPane and K_WalkButtonBar: the strip of walk buttons under the walk view (pane
// kind 39).  Four radio buttons choose the walk tool the walk view reads, six buttons move or
// turn the camera while they are held, and two post the level and home commands.  Win32
// (walk_button_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/button_group.h"
#include "ui/palette_pane.h"

class K_Camera;
class K_Controller;
class K_WalkViewPane;

// The button pane's kind.
inline constexpr std::int32_t kWalkButtonPaneKind = 39;
inline constexpr std::int32_t kWalkButtonCount = 14;
// The width of every button when the bar has none to share the pane's width.
inline constexpr std::int32_t kWalkButtonDefaultWidth = 18;

// The buttons by index.
enum WalkButton : std::int32_t {
    kWalkBarWalkMode = 0,
    kWalkBarSelectSurface = 1,
    kWalkBarSelectObject = 2,
    kWalkBarTexture = 3,
    kWalkBarFirstSeparator = 4,
    kWalkBarForward = 5,
    kWalkBarBackward = 6,
    kWalkBarTurnLeft = 7,
    kWalkBarTurnRight = 8,
    kWalkBarUp = 9,
    kWalkBarDown = 10,
    kWalkBarSecondSeparator = 11,
    kWalkBarLevel = 12,
    kWalkBarHome = 13,
};

// Each button's icon kind and help text (kept as the button's data).
struct WalkButtonEntry {
    std::uint8_t iconKind;
    const char* help;
};
extern const WalkButtonEntry kWalkButtonTable[kWalkButtonCount];

class K_WalkButtonPane;

class K_WalkButtonBar : public K_ButtonGroup {
public:
    using K_ButtonGroup::Init;
    // A strip (layout -14) of the fourteen buttons with their help texts, Walk Mode pressed.
    // 0, or the group's error.
    std::int32_t Init();
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    void ButtonReleased(std::int32_t index, std::int32_t pressedIndex,
                        std::int32_t modifiers) override;
    // Repeated while a press is held: a held move button keeps moving.
    void ButtonTracked(std::int32_t index, std::int32_t previousIndex,
                       std::int32_t modifiers) override;

    // The walk window's controller and the camera (the document's observer); neither owned.
    void SetTargets(K_Controller* controller, K_Camera* camera);
    // The walk view whose orbit the buttons stop, whose collision option they follow and whose
    // tool they set (none: the camera moves plainly); not owned.
    void SetViewPane(K_WalkViewPane* view) { view_ = view; }
    void SetButtonPane(K_WalkButtonPane* pane) { pane_ = pane; }

private:
    // Makes button i the only one of the four tool buttons down and the tool i.
    void ChooseTool(std::int32_t index);
    // The move of button 5 to 10, then (5, 1016) to the owner.
    void MoveByButton(std::int32_t index);
    // The action of a press or a tracked press.
    void Act(std::int32_t index, bool tracked);
    // Runs `action` with the button pane's drawing state released, so that others can draw.
    template <typename Action>
    void WithDrawingReleased(Action action);

    K_Controller* controller_ = nullptr;
    K_Camera* camera_ = nullptr;
    K_WalkViewPane* view_ = nullptr;
    K_WalkButtonPane* pane_ = nullptr;
};

class K_WalkButtonPane : public K_PalettePane {
public:
    // The palette's drawing, then a black line along the row above the content's top.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The owner places the pane (kind 39); the buttons share its width and take its height.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;

    // Makes and attaches the bar for the controller and camera (neither owned); tool 0.
    void SetOwner(K_Controller* controller, K_Camera* camera);
    K_Controller* Owner() const { return controller_; }
    K_WalkButtonBar* Bar() const { return bar_; }
    void SetTool(std::int32_t tool) { tool_ = tool; }
    std::int32_t GetTool() const { return tool_; }

private:
    K_Controller* controller_ = nullptr;
    K_WalkButtonBar* bar_ = nullptr;  // the palette's group
    std::int32_t tool_ = 0;
};
