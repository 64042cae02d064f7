// K_PalettePane's operations that need no window: its group, its frame's layout and
// placement, the mouse handed to the group's tracking, and the help of the button under the
// mouse.  Portable; its drawing is palette_pane_win32.cpp.
#include "ui/palette_pane.h"
#include "core/cursor.h"
#include "ui/button_group.h"
#include "ui/palette_pane_rules.h"

namespace {

constexpr std::int32_t kArrowCursor = 0;
constexpr std::int32_t kLeftButton = 1;

}  // namespace

void K_PalettePane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    extraHeight_ = 0;
    reserved_ = 0;
    anchor_ = nullptr;
    placement_ = 0;
    // -1 stands for no button, as in the answers of ButtonAt.
    pressedIndex_ = trackedIndex_ = -1;
    tracking_ = 0;
}

void K_PalettePane::Destroy() {
    // The group goes while the pane is still whole, and the pointer is cleared so that a second
    // Destroy does not dispose it again.
    if (group_) group_->Dispose();
    group_ = nullptr;
    K_Pane::Destroy();
}

// Only the pointer is replaced, so a group already hosted has to be taken out or disposed first.
// Null is accepted and leaves the pane empty.
void K_PalettePane::SetButtonGroup(K_ButtonGroup* group) {
    group_ = group;
    if (group) group->SetOwner(this);
}

// Destroy no longer reaches the group after this, so disposing it falls to the caller.
K_ButtonGroup* K_PalettePane::TakeButtonGroup() {
    K_ButtonGroup* group = group_;
    group_ = nullptr;
    return group;
}

void K_PalettePane::SetPlacement(K_Pane* anchor, std::int32_t placement) {
    anchor_ = anchor;
    placement_ = placement;
}

void K_PalettePane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t) {
    const IntRect bounds = group_ ? LayOutPaletteGroup(group_, *rect, Frame(), ModeFlags()) : *rect;
    IntRect anchorFrame;
    if (anchor_) anchorFrame = anchor_->Frame();
    // The group must be laid out before this, because its rows and button size are read here.
    // `rect` still holds the rectangle asked for, and some placements keep edges of it.
    PlacePalettePane(PalettePlacementOf(group_, anchor_ ? &anchorFrame : nullptr, placement_,
                                        offset_, extraHeight_, mode),
                     bounds, rect);
}

void K_PalettePane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!group_) return;
    const std::int32_t index = group_->ButtonAt(h, v);
    // The pressed index stays until the release, while the tracked one follows the mouse.
    pressedIndex_ = trackedIndex_ = index;
    BeginPaneDrawing();
    group_->PressButton(index, index, modifiers, PortDepth());
    EndPaneDrawing();
    tracking_ = 0;
}

void K_PalettePane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                              std::int32_t) {
    SetCursorById(kArrowCursor);
    // Without the button held only the cursor is set, and the tracked index keeps its value.
    if (!group_ || !(modifiers & kLeftButton)) return;
    const std::int32_t index = group_->ButtonAt(h, v);
    BeginPaneDrawing();
    // The group gets both the new and the previous button, so trackedIndex_ may change only
    // afterwards. Moving from button 2 to 3 passes 3 and 2, then stores 3.
    group_->TrackButton(index, trackedIndex_, &tracking_, modifiers, PortDepth());
    EndPaneDrawing();
    trackedIndex_ = index;
}

void K_PalettePane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!group_) return;
    const std::int32_t index = group_->ButtonAt(h, v);
    trackedIndex_ = index;
    BeginPaneDrawing();
    // The group is told where the press began as well: pressed on 2 and released over 4 passes 4
    // and 2.
    group_->ReleaseButton(index, pressedIndex_, modifiers, PortDepth());
    EndPaneDrawing();
    tracking_ = 0;
}

void K_PalettePane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    // A pane without a group takes the same path as a point that hits no button, and shows empty
    // text.
    const std::int32_t index = group_ ? group_->ButtonAt(h, v) : -1;
    if (index < 0) {
        ShowHelpText(h, v, nullptr, "");
        return;
    }
    IntRect rect;
    group_->GetButtonRect(index, &rect);
    // The help point comes from the button's rectangle, so it does not shift as the mouse moves
    // within the button.
    const IntPoint at = PaletteHelpPoint(rect);
    ShowHelpText(at.h, at.v, &rect, group_->GetButtonData(index));
}
