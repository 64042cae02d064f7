#include <windows.h>

#include "core/cursor.h"
#include "draw/port_win32.h"
#include "ui/button_colours.h"
#include "ui/button_group.h"
#include "ui/palette_pane.h"

namespace {

constexpr std::int32_t kFramedModes = kPaneReleasePostsClose | kPanePopUpMode;
constexpr std::int32_t kPatternGrey = 3;
constexpr std::int32_t kArrowCursor = 0;
constexpr std::int32_t kLeftButton = 1;

}  // namespace

void K_PalettePane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    extraHeight_ = 0;
    reserved_ = 0;
    anchor_ = nullptr;
    placement_ = 0;
    pressedIndex_ = trackedIndex_ = -1;
    tracking_ = 0;
}

void K_PalettePane::Destroy() {
    if (group_) group_->Dispose();
    group_ = nullptr;
    K_Pane::Destroy();
}

void K_PalettePane::SetButtonGroup(K_ButtonGroup* group) {
    group_ = group;
    if (group) group->SetOwner(this);
}

K_ButtonGroup* K_PalettePane::TakeButtonGroup() {
    K_ButtonGroup* group = group_;
    group_ = nullptr;
    return group;
}

void K_PalettePane::SetPlacement(K_Pane* anchor, std::int32_t placement) {
    anchor_ = anchor;
    placement_ = placement;
}

void K_PalettePane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t) {
    SetPenMode(kPenModeCopy);
    const IntRect frame = Frame();
    if (!group_) {
        SetPenPattern(kPatternGrey);
        PaintRectAlike(frame);
        SetPenPattern(1);
        MovePenTo(frame.right - 1, frame.top);
        DrawLineTo(frame.right - 1, frame.bottom);
        return;
    }
    if (ModeFlags() & kFramedModes) DrawBevelFrame(frame, gButtonColours);
    if (reason == kUpdateChangedButtons) {
        group_->DrawChanged(PortDepth());
    } else {
        group_->DrawAll(&frame, PortDepth());
    }
}

void K_PalettePane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t) {
    IntRect bounds = *rect;
    if (group_) {
        group_->SetLargeButtons(1);
        const IntPoint offset = (ModeFlags() & kFramedModes) ? IntPoint{3, 3} : IntPoint{0, 0};
        if (group_->LayoutValue() <= 0) bounds = Frame();
        group_->Layout(&bounds, &offset);
    }
    IntRect anchorFrame;
    PalettePlacement place;
    if (anchor_) {
        anchorFrame = anchor_->Frame();
        place.anchor = &anchorFrame;
    }
    place.placement = placement_;
    place.offset = offset_;
    place.extraHeight = extraHeight_;
    if (group_) {
        place.columns = group_->LayoutValue() > 0 ? group_->LayoutValue() : 0;
        place.rows = group_->Rows();
        place.buttonWidth = group_->ButtonWidth();
        place.buttonHeight = group_->ButtonHeight();
    }
    place.layoutMode = mode;
    PlacePalettePane(place, bounds, rect);
}

void K_PalettePane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!group_) return;
    const std::int32_t index = group_->ButtonAt(h, v);
    pressedIndex_ = trackedIndex_ = index;
    BeginPaneDrawing();
    group_->PressButton(index, index, modifiers, PortDepth());
    EndPaneDrawing();
    tracking_ = 0;
}

void K_PalettePane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                              std::int32_t) {
    SetCursorById(kArrowCursor);
    if (!group_ || !(modifiers & kLeftButton)) return;
    const std::int32_t index = group_->ButtonAt(h, v);
    BeginPaneDrawing();
    group_->TrackButton(index, trackedIndex_, &tracking_, modifiers, PortDepth());
    EndPaneDrawing();
    trackedIndex_ = index;
}

void K_PalettePane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!group_) return;
    const std::int32_t index = group_->ButtonAt(h, v);
    trackedIndex_ = index;
    BeginPaneDrawing();
    group_->ReleaseButton(index, pressedIndex_, modifiers, PortDepth());
    EndPaneDrawing();
    tracking_ = 0;
}

void K_PalettePane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    const std::int32_t index = group_ ? group_->ButtonAt(h, v) : -1;
    if (index < 0) {
        ShowHelpText(h, v, nullptr, "");
        return;
    }
    IntRect rect;
    group_->GetButtonRect(index, &rect);
    ShowHelpText(rect.right - 3, rect.top + 3, &rect, group_->GetButtonData(index));
}
