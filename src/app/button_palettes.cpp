#include "app/button_palettes.h"

#include <initializer_list>

#include "app/controller.h"
#include "ui/window_host.h"

namespace {

constexpr std::int32_t kDoubleClick = 0x10000;
constexpr std::uint8_t kToolKeepsButtons = 204;
constexpr std::int32_t kDesignEditorKind = 75;

}  // namespace

// ---- K_ToolPalette --------------------------------------------------------------------------

void K_ToolPalette::ResetTool() {
    target_ = nullptr;
    previous_ = 0;
    current_ = 0;
}

void K_ToolPalette::Build(std::int32_t) {
    ResetTool();
    Reset(1);
}

void K_ToolPalette::Click(std::int32_t index, std::int32_t modifiers) {
    const ButtonRecord* button = Button(index);
    if (!button) return;
    const std::uint8_t kind = button->kind;
    previous_ = current_;
    current_ = index;
    if (target_) target_->ToolChosen(kind, modifiers, (modifiers & kDoubleClick) ? 2 : 1);
    if (kind == kToolKeepsButtons) return;
    for (std::int32_t i = 0; i < ButtonCount(); ++i) {
        SetButtonState(i, i == index ? kButtonDown : kButtonUp);
    }
    UpdateButtonOwner(Owner());
}

void K_TumbleToolPalette::Build(std::int32_t) {
    ResetTool();
    Reset(1);
    for (std::uint8_t kind : {56, 101, 180, 65, 75, 61})
        AddButton(kind);
    SetButtonState(4, kButtonDown);
    previous_ = current_ = 4;
}

void K_TumbleToolPalette::ButtonPressed(std::int32_t index, std::int32_t modifiers) {
    Click(index, modifiers);
}

// ---- K_ViewSwitchGroup ----------------------------------------------------------------------

void K_ViewSwitchGroup::Build(std::int32_t mode) {
    Reset(3);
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
    if (index < 0 || index > 2) return;
    for (std::int32_t i = 0; i < 3; ++i)
        SetButtonState(i, i == index ? kButtonDown : kButtonUp);
    static constexpr std::int32_t kDesignCodes[] = {kCommandViewTop, kCommandViewFront,
                                                    kCommandViewRight};
    static constexpr std::int32_t kOtherCodes[] = {kCommandViewOuter, kCommandViewInner,
                                                   kCommandViewBoth};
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
    if (kind == 92 || kind == 93) SetButtonState(index, kButtonUp);
    if (controller_) controller_->ToolChosen(kind, modifiers, 0);
    UpdateButtonOwner(Owner());
}

// ---- the set-ups no code calls --------------------------------------------------------------

void K_ToggleToolPalette::Build(std::int32_t) {
    ResetTool();
    Reset(3);
    for (std::uint8_t kind : {70, 68, 69})
        AddButton(kind);
    for (std::int32_t i = 0; i < 3; ++i)
        SetButtonState(i, kButtonDown);
    downWord_ = ComputeDownWord();
}

std::int32_t K_ToggleToolPalette::ComputeDownWord() const {
    std::int32_t word = 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        if (GetButtonState(i) != kButtonUp) word |= 1 << i;
    }
    return word;
}

void K_ToggleToolPalette::ButtonPressed(std::int32_t index, std::int32_t) {
    const std::int32_t kind = GetButtonKind(index);
    if (kind < 68 || kind > 70) return;
    downWord_ = ComputeDownWord();
    if (downWord_ == 0) {
        SetButtonState(index, kButtonDown);
        downWord_ = ComputeDownWord();
    }
    if (target_) target_->ReceiveCommand(this, 6, 1038, 0);
}

void BuildPairButtons(K_ButtonGroup* group) {
    group->Reset(2);
    group->AddButton(57);
    group->AddButton(56);
    group->SetButtonState(0, kButtonDown);
}
