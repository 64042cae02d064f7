/*
 * Moves the preview camera round the selected gallery item, one step for a press and one more for
 * each tracking call on a button. The turn reached so far is kept in the grid, the heading in the
 * camera, and the buttons hold only pointers to the window and camera. The palette creates the
 * button bar, passes on a new target and divides the strip's width among the buttons. Until a
 * target with a camera and a grid is set, a step does nothing.
 */
#include "gallery/gallery_rotate_buttons.h"

#include <new>

#include "gallery/gallery_walk_window.h"
#include "walk/camera.h"

namespace {

constexpr std::int32_t kLeft = 0;
constexpr std::int32_t kRight = 1;
constexpr std::int32_t kWidthWithoutButtons = 18;
constexpr std::int32_t kHeadingStep = 4;
constexpr std::int32_t kRedrawKind = 5;
constexpr std::int32_t kCameraCode = kCodeObserver;

}  // namespace

// ---- K_GalleryRotateButtons -----------------------------------------------------------------

std::int32_t K_GalleryRotateButtons::Setup() {
    if (const std::int32_t result = Reset(kRotateLayout); result != 0) return result;
    // The order counts: the left button is added first and so gets index 0, which kLeft, the help
    // texts and RotateView rely on.
    for (const std::uint8_t kind : {kRotateLeftButton, kRotateRightButton})
        if (const std::int32_t added = AddButton(kind); added < 0) return added;
    SetButtonData(kLeft, kRotateLeftHelp);
    SetButtonData(kRight, kRotateRightHelp);
    return 0;
}

void K_GalleryRotateButtons::SetTarget(K_GalleryWalkWindow* window, K_Camera* camera) {
    window_ = window;
    camera_ = camera;
}

void K_GalleryRotateButtons::RotateView(std::int32_t direction) {
    K_GalleryPane* grid = window_ ? window_->GalleryPane() : nullptr;
    if (!grid || !camera_) return;
    const IconRecord centre = grid->SelectedItemCentre();
    const IconRecord stored = grid->SelectedCameraPosition();
    const std::int32_t rotation = StepGalleryRotation(grid->Rotation(), direction);
    grid->SetRotation(rotation);
    // The place is worked out from the stored position and the whole rotation, not from where the
    // camera stands now, so rounding does not build up over many steps. Only the third coordinate
    // is taken from the camera.
    const IconRecord place =
        RotatedCameraPosition(stored, centre, camera_->Position()[2], rotation);
    camera_->SetPosition(place.x, place.y, place.z);
    const std::int16_t* angles = camera_->Angles();
    const std::int32_t step = direction == kLeft ? kHeadingStep : -kHeadingStep;
    // A full turn is 256, and the mask wraps both ways: 254 + 4 gives 2, and 2 - 4 gives 254.
    camera_->SetAngles(angles[0], angles[1], (angles[2] + step) & 0xFF);
    window_->ReceiveCommand(nullptr, kRedrawKind, kCameraCode, 0);
}

void K_GalleryRotateButtons::ButtonPressed(std::int32_t index, std::int32_t) {
    if (index == kLeft || index == kRight) RotateView(index);
}

void K_GalleryRotateButtons::ButtonTracked(std::int32_t index, std::int32_t, std::int32_t) {
    if (index == kLeft || index == kRight) RotateView(index);
}

void K_GalleryRotateButtons::ButtonReleased(std::int32_t index, std::int32_t, std::int32_t) {
    if (index != kLeft && index != kRight) return;
    // Both are raised whichever one was let go, since the pointer may have moved from one to the
    // other while held.
    SetButtonState(kLeft, 0);
    SetButtonState(kRight, 0);
}

// ---- K_GalleryRotatePalette -----------------------------------------------------------------

void K_GalleryRotatePalette::CreateButtonBar(K_GalleryWalkWindow* window, K_Camera* camera) {
    window_ = window;
    auto* buttons = new (std::nothrow) K_GalleryRotateButtons;
    if (!buttons) return;
    // A bar that could not be set up is disposed of and never becomes the group, so the palette
    // stays without buttons and AdjustFrame stops after setting the rectangle.
    if (buttons->Setup() != 0) {
        buttons->Dispose();
        return;
    }
    buttons->SetTarget(window, camera);
    SetButtonGroup(buttons);
}

void K_GalleryRotatePalette::SetTarget(K_GalleryWalkWindow* window, K_Camera* camera) {
    window_ = window;
    if (auto* buttons = dynamic_cast<K_GalleryRotateButtons*>(group_))
        buttons->SetTarget(window, camera);
}

void K_GalleryRotatePalette::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    if (window_) *rect = window_->PaneRect(kGalleryRotatePart);
    if (!group_) return;
    const std::int32_t width = rect->right - rect->left;
    const std::int32_t height = rect->bottom - rect->top;
    const std::int32_t count = group_->ButtonCount();
    // Whole-number division: a strip 151 wide gives two buttons of 75 and leaves one pixel over.
    // The fixed width also avoids dividing by zero.
    group_->SetButtonWidth(count > 0 ? width / count : kWidthWithoutButtons);
    group_->SetButtonHeight(height);
    IntRect inside{0, 0, width, height};
    group_->Layout(&inside, nullptr);
}
