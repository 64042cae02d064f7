// The rotate strip of the gallery walk window (part code 52): K_GalleryRotatePalette, a palette
// pane whose two buttons (K_GalleryRotateButtons) share the 15-pixel strip side by side and
// orbit the preview camera about the selected item, 4/256 of a turn per step, from the place
// stored for the item, while the camera's heading turns by the same step.  Win32
// (gallery_rotate_buttons_win32.cpp); the arithmetic is gallery_walk_window_rules.h's.
#pragma once

#include <cstdint>

#include "ui/palette_pane.h"
#include "walk/window/walk_button_pane.h"

class K_Camera;
class K_GalleryWalkWindow;

inline constexpr std::uint8_t kRotateLeftButton = 192;
inline constexpr std::uint8_t kRotateRightButton = 194;
inline constexpr std::int32_t kRotateLayout = -2;
inline constexpr const char* kRotateLeftHelp =
    "Press this button to rotate the selected gallery item to the left.";
inline constexpr const char* kRotateRightHelp =
    "Press this button to rotate the selected gallery item to the right.";

class K_GalleryRotateButtons : public K_WalkButtonBar {
public:
    // A strip (-2) of the two buttons with their help texts.  0, or the group's error.
    std::int32_t Setup();
    void SetTarget(K_GalleryWalkWindow* window, K_Camera* camera);
    // Button 0 turns left, 1 right.
    void ButtonPressed(std::int32_t index, std::int32_t modifiers) override;
    // Both buttons up.
    void ButtonReleased(std::int32_t index, std::int32_t pressedIndex,
                        std::int32_t modifiers) override;
    // A held button keeps turning.
    void ButtonTracked(std::int32_t index, std::int32_t previousIndex,
                       std::int32_t modifiers) override;
    // One step (0 left, 1 right) about the selected item; nothing without the window's grid.
    void RotateView(std::int32_t direction);

private:
    K_GalleryWalkWindow* window_ = nullptr;
    K_Camera* camera_ = nullptr;
};

class K_GalleryRotatePalette : public K_PalettePane {
public:
    // The window as target; a new K_GalleryRotateButtons given the window and camera.
    void CreateButtonBar(K_GalleryWalkWindow* window, K_Camera* camera);
    void SetTarget(K_GalleryWalkWindow* window, K_Camera* camera);
    // The rectangle of code 52; the buttons each the strip's width / their number (18 without
    // any) wide and its height high, laid out in (0, 0, width, height).
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;

private:
    K_GalleryWalkWindow* window_ = nullptr;
};
