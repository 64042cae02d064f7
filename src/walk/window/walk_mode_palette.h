// The walk window's mode palette (three buttons, exactly one down: the window's mode) and the
// least of the walk window it serves: the mode it keeps.  Pressing a button asks the window to
// change mode; the window shows every change on the palette.  Portable.
#pragma once

#include <cstdint>

#include "app/button_palettes.h"
#include "app/controller.h"

class K_WalkModePalette;

// Walk modes.
inline constexpr std::int32_t kWalkModeWalk = 1;
inline constexpr std::int32_t kWalkModeOnce = 2;  // acts once, then the window keeps mode 4
inline constexpr std::int32_t kWalkModeLook = 4;

class K_WalkWindow : public K_Controller {
public:
    // Records the mode (mode 2 acts once and keeps 4) and shows each mode on the palette.
    virtual void SetWalkMode(std::int32_t mode);
    std::int32_t WalkMode() const { return mode_; }
    void SetModePalette(K_WalkModePalette* palette) { palette_ = palette; }

private:
    std::int32_t mode_ = kWalkModeWalk;
    K_WalkModePalette* palette_ = nullptr;
};

class K_WalkModePalette : public K_ToolPalette {
public:
    // One row of three: 121 (mode 1), 122 (mode 4), 123 (mode 2).
    void Build(std::int32_t mode) override;
    // Asks the window for the button's mode.
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // All buttons up, then the mode's button down (none for another mode); the owner redraws.
    void ShowMode(std::int32_t mode);
    void SetReceiver(K_WalkWindow* window) { receiver_ = window; }

private:
    K_WalkWindow* receiver_ = nullptr;  // the window that made the palette; not owned
};
