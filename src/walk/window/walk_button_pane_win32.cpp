// The walk button strip on Windows: the tool buttons, the held move buttons and the level and
// home commands, and the pane that lays the strip over its whole width.
#include "app/controller.h"
#include "draw/port_win32.h"
#include "ui/window_host.h"
#include "walk/camera.h"
#include "walk/window/walk_button_pane.h"
#include "walk/window/walk_navigation.h"
#include "walk/window/walk_view_pane.h"

namespace {

constexpr std::int32_t kCommandTilt = 0x54494C54;          // 'TILT'
constexpr std::int32_t kCommandCentreOrigin = 0x4354524F;  // 'CTRO'
constexpr std::int32_t kStripLayout = -kWalkButtonCount;

// The camera move of each move button (5 to 10): forward, sideways, vertical, yaw, pitch, roll.
constexpr WalkMove kButtonMoves[6] = {
    {20, 0, 0, 0, 0, 0}, {-20, 0, 0, 0, 0, 0}, {0, 0, 0, 4, 0, 0},
    {0, 0, 0, -4, 0, 0}, {0, 0, 10, 0, 0, 0},  {0, 0, -10, 0, 0, 0},
};

bool IsToolButton(std::int32_t index) {
    return index >= kWalkBarWalkMode && index <= kWalkBarTexture;
}

// These six indices match the rows of kButtonMoves, which keeps the table index in MoveByButton
// between 0 and 5.
bool IsMoveButton(std::int32_t index) {
    return index >= kWalkBarForward && index <= kWalkBarDown;
}

bool IsSeparator(std::int32_t index) {
    return index == kWalkBarFirstSeparator || index == kWalkBarSecondSeparator;
}

}  // namespace

// The order must follow the WalkButton enumeration, separators included: Init adds the buttons in
// this order and the handlers tell them apart by index alone.
const WalkButtonEntry kWalkButtonTable[kWalkButtonCount] = {
    {150, "Press the Walk Mode button, click on the Walk window to move through space."},
    {154, "Press the Select Surface button, click on an object's surface to edit it."},
    {152, "Press the Select Object button, click on an object above to select it to be edited."},
    {216,
     "Press the Texture button then select a surface and the currently selected texture will be "
     "applied to that surface."},
    {1, ""},
    {162, "Press this button to move forward."},
    {196, "Press this button to move backward."},
    {160, "Press this button to turn left."},
    {164, "Press this button to turn right."},
    {166, "Press this button to move up."},
    {168, "Press this button to move down."},
    {1, ""},
    {215, "Press the Level Observer button to move level the observer viewpoint."},
    {170, "Press the Home button to move back to the center of the world."},
};

// ---- the bar --------------------------------------------------------------------------------

std::int32_t K_WalkButtonBar::Init() {
    if (const std::int32_t result = Reset(kStripLayout)) return result;
    for (const WalkButtonEntry& entry : kWalkButtonTable) {
        const std::int32_t index = AddButton(entry.iconKind);
        // A failure leaves the bar partly filled; the caller has to dispose of it, as SetOwner
        // does.
        if (index < 0) return index;
        SetButtonData(index, entry.help);
    }
    SetButtonState(kWalkBarWalkMode, kButtonDown);
    return 0;
}

void K_WalkButtonBar::SetTargets(K_Controller* controller, K_Camera* camera) {
    controller_ = controller;
    camera_ = camera;
}

template <typename Action>
void K_WalkButtonBar::WithDrawingReleased(Action action) {
    // The action runs at once, between the end and the new beginning of the pane's drawing.
    // Without a pane it simply runs.
    if (pane_) pane_->EndPaneDrawing();
    action();
    if (pane_) pane_->BeginPaneDrawing();
}

// The tool number is the button's index, so the same value goes to the buttons, the pane and the
// walk view and keeps the three in step.
void K_WalkButtonBar::ChooseTool(std::int32_t index) {
    for (std::int32_t i = kWalkBarWalkMode; i <= kWalkBarTexture; ++i)
        SetButtonState(i, i == index ? kButtonDown : kButtonUp);
    if (pane_) pane_->SetTool(index);
    if (view_) view_->SetTool(index);
}

// The index must be a move button. Index 7, for example, takes row 7 - 5 = 2, a yaw of 4. The
// owner is told even when there is no camera to move.
void K_WalkButtonBar::MoveByButton(std::int32_t index) {
    const WalkMove& move = kButtonMoves[index - kWalkBarForward];
    if (camera_) {
        if (view_ && view_->HasOption(kWalkCollision))
            camera_->MoveByWithCollision(move.forward, move.sideways, move.vertical, move.yaw,
                                         move.pitch, move.roll);
        else
            camera_->MoveBy(move.forward, move.sideways, move.vertical, move.yaw, move.pitch,
                            move.roll);
    }
    if (controller_) controller_->ReceiveCommand(this, kNoticeChange, kWalkObserverMoved, 0);
}

// Presses and tracked presses share this path. Each tracked call over a move button adds one more
// whole step, so the speed of a held button depends on how often the group reports it.
void K_WalkButtonBar::Act(std::int32_t index, bool tracked) {
    if (IsToolButton(index)) {
        ChooseTool(index);
        return;
    }
    if (IsMoveButton(index)) {
        WithDrawingReleased([&] { MoveByButton(index); });
        return;
    }
    if (tracked) {
        // A held press over a separator or Home does nothing more; over Level, or off the
        // buttons, the strip shows the current tool alone.
        if (IsSeparator(index) || index == kWalkBarHome) return;
        for (std::int32_t i = 0; i < ButtonCount(); ++i)
            SetButtonState(i, kButtonUp);
        // Read back from the pane, which ChooseTool keeps up to date; without a pane Walk Mode is
        // shown.
        SetButtonState(pane_ ? pane_->GetTool() : 0, kButtonDown);
        return;
    }
    // Tracked calls have returned by now, so holding Level or Home posts its command once per
    // press.
    if (index == kWalkBarLevel) WithDrawingReleased([] { PostShellCommand(kCommandTilt); });
    if (index == kWalkBarHome) WithDrawingReleased([] { PostShellCommand(kCommandCentreOrigin); });
}

void K_WalkButtonBar::ButtonPressed(std::int32_t index, std::int32_t) {
    // Act moves the camera without touching button states, so a move button has to be shown down
    // here.
    if (IsMoveButton(index)) SetButtonState(index, kButtonDown);
    // Any button ends an orbit or a tour in progress.
    if (view_) {
        // Both are stopped before Act moves the camera or changes the tool. Tracked calls do not
        // repeat this.
        view_->StopOrbit();
        view_->EndOwnersTour();
    }
    Act(index, false);
}

void K_WalkButtonBar::ButtonTracked(std::int32_t index, std::int32_t, std::int32_t) {
    Act(index, true);
}

// The release goes by the index it is given and ignores the button first pressed. A tool button or
// a separator returns early, so the owner gets no kWalkMoveEnded for it; any other index, even one
// off the strip, reaches the notice at the end.
void K_WalkButtonBar::ButtonReleased(std::int32_t index, std::int32_t, std::int32_t) {
    if (IsToolButton(index)) {
        ChooseTool(index);
        return;
    }
    if (IsSeparator(index)) return;
    // The one-shot buttons come up again: the moves, Level and Home.
    for (std::int32_t i = kWalkBarForward; i <= kWalkBarDown; ++i)
        SetButtonState(i, kButtonUp);
    SetButtonState(kWalkBarLevel, kButtonUp);
    SetButtonState(kWalkBarHome, kButtonUp);
    WithDrawingReleased([this] {
        if (controller_) controller_->ReceiveCommand(this, kNoticeRefresh, kWalkMoveEnded, 0);
    });
}

// ---- the pane -------------------------------------------------------------------------------

void K_WalkButtonPane::SetOwner(K_Controller* controller, K_Camera* camera) {
    controller_ = controller;
    auto* bar = new K_WalkButtonBar;
    // The new bar is built before the old group is disposed of, so a failure leaves the earlier
    // bar in place, although controller_ has already changed.
    if (bar->Init() != 0) {
        bar->Dispose();
        return;
    }
    bar->SetTargets(controller, camera);
    bar->SetButtonPane(this);
    if (group_) group_->Dispose();
    SetButtonGroup(bar);
    bar_ = bar;
    // Agrees with the Walk Mode button that the bar's Init has put down.
    tool_ = kWalkToolWalk;
}

void K_WalkButtonPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    K_PalettePane::DrawContents(reason, h, v);
    PenNormal();
    SetForeColor(kBlackColor);
    // This row lies just outside the content rectangle, and it is drawn after the palette so that
    // the palette's own drawing cannot cover it.
    MovePenTo(content_.left, content_.top - 1);
    DrawLineTo(content_.right, content_.top - 1);
}

void K_WalkButtonPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t) {
    // The controller may change the rectangle, so this must come before the width and height are
    // read.
    if (controller_) controller_->AdjustPaneFrame(rect, mode, kWalkButtonPaneKind);
    if (!bar_) return;
    const std::int32_t width = rect->right - rect->left;
    const std::int32_t height = rect->bottom - rect->top;
    const std::int32_t count = bar_->ButtonCount();
    // Whole pixels only: a pane 300 wide gives 14 buttons of 21 each and leaves 6 pixels over.
    // Both sizes are set before Layout places the buttons.
    bar_->SetButtonWidth(count > 0 ? width / count : kWalkButtonDefaultWidth);
    bar_->SetButtonHeight(height);
    // The strip is laid out in the pane's own coordinates, hence from 0, 0 and not from the
    // frame's corner.
    IntRect strip{0, 0, width, height};
    const IntPoint origin{0, 0};
    bar_->Layout(&strip, &origin);
}
