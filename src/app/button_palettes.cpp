/*
 * Turns presses on button groups into tool codes, view commands and axis-lock masks for a
 * controller. A tool palette keeps one button down and sends its kind to the target, while two
 * stored indices let the keyboard swap back to an earlier tool. The axis toggles work differently:
 * several may be down at once, their state is summed into a mask, and the controller is told to
 * read it. Some Build methods clear the controller or target, so those are attached after Build.
 */
#include "app/button_palettes.h"

#include <initializer_list>

#include "app/controller.h"
#include "ui/window_host.h"

namespace {

// The three toggles 70, 68, 69 (the axis locks) and their weights in a group's mask.
using ToggleWeights = std::int32_t[3];
// Weights follow button order, so kind 70 counts 4, 68 counts 2 and 69 counts 1. The table below
// gives the same buttons 1, 2 and 4: with only 70 down the masks are 4 and 1, so a reader must
// know which group a mask came from.
constexpr ToggleWeights kAxisLockWeights = {4, 2, 1};
constexpr ToggleWeights kTripleWeights = {1, 2, 4};
// The zoom buttons take the indices 0 to 2 in front of the toggles.
constexpr std::int32_t kTripleFirstToggle = 3;

void AddAxisToggles(K_ButtonGroup* group) {
    for (std::uint8_t kind : {70, 68, 69})
        group->SetButtonState(group->AddButton(kind), kButtonDown);
}

bool IsAxisToggle(const K_ButtonGroup& group, std::int32_t index) {
    const std::int32_t kind = group.GetButtonKind(index);
    return kind >= kToolAxisLockFirst && kind <= kToolAxisLockLast;
}

// The weights of the toggles from `first` on that are down.
std::int32_t AxisToggleMask(const K_ButtonGroup& group, std::int32_t first,
                            const ToggleWeights& weights) {
    // With first 3 and the weights 1, 2, 4, buttons 3 and 5 down give 1 + 4 = 5.
    std::int32_t mask = 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        if (group.GetButtonState(first + i) == kButtonDown) mask |= weights[i];
    }
    return mask;
}

// The mask after toggle `pressed` changed; when that left none down it goes down again, so
// that one axis always stays free.
std::int32_t KeepOneAxisToggleDown(K_ButtonGroup* group, std::int32_t first, std::int32_t pressed,
                                   const ToggleWeights& weights) {
    // If button 3 was the only one down and is pressed, the mask falls to 0, the button is set
    // down again and the second reading returns 1. The result is therefore never 0.
    if (AxisToggleMask(*group, first, weights) == 0) group->SetButtonState(pressed, kButtonDown);
    return AxisToggleMask(*group, first, weights);
}

}  // namespace

namespace {

constexpr std::int32_t kDoubleClick = 0x10000;
constexpr std::int32_t kDesignEditorKind = 75;

}  // namespace

// ---- K_ToolPalette --------------------------------------------------------------------------

void K_ToolPalette::ResetTool() {
    target_ = nullptr;
    previous_ = 0;
    home_ = 0;
}

void K_ToolPalette::Build(std::int32_t) {
    ResetTool();
    Reset(1);
}

void K_ToolPalette::ButtonPressed(std::int32_t index, std::int32_t modifiers) {
    Click(index, modifiers);
}

void K_ToolPalette::Click(std::int32_t index, std::int32_t modifiers) {
    const ButtonRecord* button = Button(index);
    if (!button) return;
    // Copied out because the kind is still needed after ToolChosen, which runs the controller's
    // own code.
    const std::uint8_t kind = button->kind;
    // The home button is remembered, not the one that was down. In the tumble palette (home 4) a
    // click on button 2 makes the next swap go to button 4.
    previous_ = home_;
    if (target_) target_->ToolChosen(kind, modifiers, (modifiers & kDoubleClick) ? 2 : 1);
    // The return button stays as the press left it until the window's choice releases it.
    if (kind == kToolReturn) return;
    for (std::int32_t i = 0; i < ButtonCount(); ++i)
        SetButtonState(i, i == index ? kButtonDown : kButtonUp);
    UpdateButtonOwner(Owner());
}

void K_ToolPalette::SendCode(std::int32_t index) {
    const ButtonRecord* button = Button(index);
    if (button && target_) target_->ToolChosen(button->kind, 0, 1);
}

// Exchanges the button that is down with the remembered one. With button 1 down and 4 remembered,
// 4 goes down, its kind is sent and 1 is remembered, so a second call goes back. Both indices are
// read before SelectExclusive changes the states. With nothing down, ButtonCount() is stored, an
// index outside the group, and the next swap does nothing.
void K_ToolPalette::SwapToPrevious() {
    if (!Button(previous_)) return;
    const std::int32_t down = FirstDown();
    const std::int32_t chosen = previous_;
    SelectExclusive(chosen);
    SendCode(chosen);
    previous_ = down < 0 ? ButtonCount() : down;
}

void K_ToolPalette::PressButton(std::int32_t index, std::int32_t mode) {
    switch (mode) {
        case kPressChoose: {
            if (!Button(index)) return;
            // The code goes out before the button states change, so the target still sees the old
            // button down during ToolChosen.
            SendCode(index);
            for (std::int32_t i = 0; i < ButtonCount(); ++i) {
                // Each state is read before it is overwritten, so the old button is found even
                // when it lies after the new one. Choosing the button already down makes it its
                // own previous one.
                if (GetButtonState(i) == kButtonDown) previous_ = i;
                SetButtonState(i, i == index ? kButtonDown : kButtonUp);
            }
            UpdateButtonOwner(Owner());
            return;
        }
        case kPressSwap:
            SwapToPrevious();
            return;
        case kPressCycle: {
            // Without a button down, or without a pop-out group on it, cycling falls back to the
            // swap.
            ButtonRecord* pressed = Button(FirstDown());
            if (!pressed || !pressed->subgroup) {
                SwapToPrevious();
                return;
            }
            pressed->CycleSubgroup();
            UpdateButtonOwner(Owner());
            // The kind is read only after CycleSubgroup, so that the target gets the member now
            // chosen. The remembered button stays as it was.
            if (target_) target_->ToolChosen(pressed->kind, 0, 1);
            return;
        }
        default:
            return;
    }
}

std::int32_t K_ToolPalette::FirstChosenCode(std::int32_t start) const {
    // A negative start counts as 0.
    for (std::int32_t i = start < 0 ? 0 : start; i < ButtonCount(); ++i) {
        if (GetButtonState(i) == kButtonDown) return GetButtonKind(i);
    }
    return 0;
}

void K_ToolPalette::ReleaseFirst() {
    SetButtonState(0, kButtonUp);
    UpdateButtonOwner(Owner());
}

void K_ToolPalette::SetTarget(K_Controller* target) {
    target_ = target;
    for (std::int32_t i = 0; i < ButtonCount(); ++i) {
        const ButtonRecord* button = Button(i);
        // The cast passes over buttons without a pop-out and pop-outs that are not tool palettes.
        // A pop-out attached later gets no target from this call.
        if (auto* group = dynamic_cast<K_ToolPalette*>(button->subgroup)) group->SetTarget(target);
    }
}

void K_TumbleToolPalette::Build(std::int32_t) {
    // This also forgets the target, so SetTarget has to follow Build.
    ResetTool();
    Reset(1);
    for (std::uint8_t kind : {56, 101, 180, 65, 75, 61})
        AddButton(kind);
    SetButtonState(4, kButtonDown);
    // Index 4 is kind 75. It becomes home and previous button together, so the first swap leads
    // there too.
    SetHomeIndex(4);
}

// ---- K_ViewSwitchGroup ----------------------------------------------------------------------

void K_ViewSwitchGroup::Build(std::int32_t mode) {
    Reset(3);
    // A controller set before Build is lost; set it afterwards.
    controller_ = nullptr;
    if (mode == 2) {
        for (std::uint8_t kind : {200, 198, 202})
            AddButton(kind);
        SetButtonState(2, kButtonDown);
    } else {
        for (std::uint8_t kind : {172, 174, 176})
            AddButton(kind);
        SetButtonState(0, kButtonDown);
    }
}

void K_ViewSwitchGroup::ButtonReleased(std::int32_t index, std::int32_t, std::int32_t) {
    // Keeps the index inside the two code tables below, which have three entries each.
    if (index < 0 || index > 2) return;
    for (std::int32_t i = 0; i < 3; ++i)
        SetButtonState(i, i == index ? kButtonDown : kButtonUp);
    static constexpr std::int32_t kDesignCodes[] = {kCommandViewTop, kCommandViewFront,
                                                    kCommandViewRight};
    static constexpr std::int32_t kOtherCodes[] = {kCommandViewOuter, kCommandViewInner,
                                                   kCommandViewBoth};
    // The controller's kind at the time of the press decides, not the mode given to Build. Button
    // 1 posts 'VFRN' for kind 75 and 'VINS' otherwise, also when no controller is set.
    const bool design = controller_ && controller_->Kind() == kDesignEditorKind;
    PostShellCommand(design ? kDesignCodes[index] : kOtherCodes[index]);
}

// ---- K_ZoomButtons --------------------------------------------------------------------------

void K_ZoomButtons::Build() {
    Reset(3);
    for (std::uint8_t kind : {93, 92, 91})
        AddButton(kind);
}

void K_ZoomButtons::ButtonPressed(std::int32_t index, std::int32_t modifiers) {
    const std::int32_t kind = GetButtonKind(index);
    // These two go up before the controller is told; 91 stays as the press left it.
    if (kind == 92 || kind == 93) SetButtonState(index, kButtonUp);
    if (controller_) controller_->ToolChosen(kind, modifiers, 0);
    UpdateButtonOwner(Owner());
}

// ---- K_AxisLockPalette ----------------------------------------------------------------------

void K_AxisLockPalette::Build(std::int32_t) {
    ResetTool();
    Reset(2);
    AddAxisToggles(this);
    mask_ = AxisToggleMask(*this, 0, kAxisLockWeights);
}

// Replaces the base's Click, so no tool is chosen and the other buttons keep their state. The mask
// is stored before the notice because the target reads it while handling that notice.
void K_AxisLockPalette::ButtonPressed(std::int32_t index, std::int32_t) {
    if (!IsAxisToggle(*this, index)) return;
    mask_ = KeepOneAxisToggleDown(this, 0, index, kAxisLockWeights);
    if (target_) target_->ReceiveCommand(this, kNoticeEdit, kCodeAxisLocks, 0);
}

// ---- K_TripleToggleGroup --------------------------------------------------------------------

void K_TripleToggleGroup::Build() {
    // Must come first: it resets the group, and the toggles then land on indices 3 to 5. Build is
    // not virtual here, so a call through a K_ZoomButtons pointer would make the zoom buttons
    // alone.
    K_ZoomButtons::Build();
    AddAxisToggles(this);
    mask_ = AxisToggleMask(*this, kTripleFirstToggle, kTripleWeights);
}

void K_TripleToggleGroup::ButtonPressed(std::int32_t index, std::int32_t modifiers) {
    if (index < kTripleFirstToggle || !IsAxisToggle(*this, index)) {
        K_ZoomButtons::ButtonPressed(index, modifiers);
        return;
    }
    mask_ = KeepOneAxisToggleDown(this, kTripleFirstToggle, index, kTripleWeights);
    if (controller_) controller_->ReceiveCommand(nullptr, kNoticeEdit, kCodeAxisLocks, 0);
}

// ---- the set-up no code calls ---------------------------------------------------------------

void BuildPairButtons(K_ButtonGroup* group) {
    group->Reset(2);
    group->AddButton(57);
    group->AddButton(56);
    group->SetButtonState(0, kButtonDown);
}
