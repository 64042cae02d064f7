// The walk window's record palette.
#include "walk/window/walk_mode_palette.h"

namespace {

struct ModeButton {
    std::uint8_t kind;
    std::int32_t mode;
};
constexpr ModeButton kModeButtons[3] = {{121, 1}, {122, 4}, {123, 2}};

}  // namespace

void K_WalkModePalette::Build(std::int32_t) {
    ResetTool();
    // Two columns, as the design palettes: the palette box is two large buttons wide.
    Reset(2);
    for (const ModeButton& button : kModeButtons)
        AddButton(button.kind);
}

void K_WalkModePalette::ButtonPressed(std::int32_t index, std::int32_t) {
    const std::int32_t kind = GetButtonKind(index) & 0xFF;
    for (const ModeButton& button : kModeButtons)
        if (button.kind == kind && receiver_ != nullptr) receiver_->SetRecordPlayState(button.mode);
}

void K_WalkModePalette::ShowMode(std::int32_t mode) {
    for (std::int32_t i = 0; i < 3; ++i)
        SetButtonState(i, 0);
    for (std::int32_t i = 0; i < 3; ++i)
        if (kModeButtons[i].mode == mode) SetButtonState(i, 1);
    UpdateButtonOwner(Owner());
}
