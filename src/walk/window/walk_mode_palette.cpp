// The walk mode palette and the walk window's mode.
#include "walk/window/walk_mode_palette.h"

namespace {

struct ModeButton {
    std::uint8_t kind;
    std::int32_t mode;
};
constexpr ModeButton kModeButtons[3] = {
    {121, kWalkModeWalk}, {122, kWalkModeLook}, {123, kWalkModeOnce}};

}  // namespace

void K_WalkWindow::SetWalkMode(std::int32_t mode) {
    if (palette_ != nullptr) palette_->ShowMode(mode);
    if (mode == kWalkModeOnce) {
        // The one-off action is the walk view's; the window goes on looking.
        mode = kWalkModeLook;
        if (palette_ != nullptr) palette_->ShowMode(mode);
    }
    mode_ = mode;
}

void K_WalkModePalette::Build(std::int32_t) {
    ResetTool();
    Reset(3);
    for (const ModeButton& button : kModeButtons)
        AddButton(button.kind);
}

void K_WalkModePalette::ButtonPressed(std::int32_t index, std::int32_t) {
    const std::int32_t kind = GetButtonKind(index) & 0xFF;
    for (const ModeButton& button : kModeButtons)
        if (button.kind == kind && receiver_ != nullptr) receiver_->SetWalkMode(button.mode);
}

void K_WalkModePalette::ShowMode(std::int32_t mode) {
    for (std::int32_t i = 0; i < 3; ++i)
        SetButtonState(i, 0);
    for (std::int32_t i = 0; i < 3; ++i)
        if (kModeButtons[i].mode == mode) SetButtonState(i, 1);
    UpdateButtonOwner(Owner());
}
