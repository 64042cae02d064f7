// K_WalkPreviewPane: the walk window's small 3-D preview (pane kind 27), a preview pane on a grey
// ground that the walk window turns to the observer's orientation; its drags and the faces
// double-clicked on it go to its owner as (6, 1021).  Win32 (walk_preview_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "walk/window/preview_pane.h"

class K_Controller;

inline constexpr std::int32_t kWalkPreviewPaneKind = 27;
// The ground of the preview on screens of 4 bits or more (16-bit components).
inline constexpr std::uint16_t kWalkPreviewGrey = 47841;
// The half size of the default box.
inline constexpr std::int32_t kWalkPreviewBoxHalfSize = 100;
// The pointer over the preview.
inline constexpr std::int32_t kWalkPreviewCursor = 10002;

class K_WalkPreviewPane : public K_PreviewPane {
public:
    // No owner; the preview with its box of half size 100, drawn in frames with letter glyphs.
    void Init(std::int32_t mode) override;
    // The grey ground framed, the box, all copied to the window at once.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The owner places the pane (kind 27).
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // A press starts a drag; a double click on a facing face turns that face to the viewer and
    // tells the owner (nothing outside every face).
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // The drag turns the box; a move with the left button (without Ctrl) tells the owner.
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    // A release away from the press tells the owner.
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // The preview has no help line.
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

    // The walk window's controller; not owned.
    void SetOwner(K_Controller* owner) { owner_ = owner; }
    K_Controller* Owner() const { return owner_; }
    // The observer's angles in 1/256 turns: roll in the low and pitch in the high 16 bits of
    // `rollPitch`, and yaw.  The box turns to them and the pane redraws.
    void SetViewAngles(std::int32_t rollPitch, std::int32_t yaw);

private:
    void TellOwner();

    K_Controller* owner_ = nullptr;
    IntPoint pressPoint_;
    IntPoint lastPoint_;
};
