// K_PalettePane: the pane that hosts one button group: it draws the group, lays it out when its
// frame is adjusted and places itself beside an anchor pane, forwards the mouse to the group's
// tracking and shows the button's help text.  Win32 (palette_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/pane.h"

class K_ButtonGroup;

class K_PalettePane : public K_Pane {
public:
    // ---- the group it hosts and where it stands ----
    // The pane owns the group from now on and is its owner.
    void SetButtonGroup(K_ButtonGroup* group);
    // Detaches the group without disposing it.
    K_ButtonGroup* TakeButtonGroup();
    K_ButtonGroup* ButtonGroup() const { return group_; }
    // Placement codes: with an anchor 1 right of it, 2 below, 4 above, 8 below with the rights
    // aligned; without one 0 (by the offset), 5, 6, 7, 8, else the pop-up's placement.
    void SetPlacement(K_Pane* anchor, std::int32_t placement);
    void SetExtraHeight(std::int32_t value) { extraHeight_ = value; }
    void SetOffset(std::int32_t h, std::int32_t v) { offset_ = {h, v}; }

    // ---- the pane's operations it replaces ----
    // The pane with no group, no anchor, placement 0, extra height 0.
    void Init(std::int32_t creationFlags) override;
    // Disposes the group, then the pane.
    void Destroy() override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

protected:
    K_ButtonGroup* group_ = nullptr;  // owned
    IntPoint offset_;
    std::int32_t reserved_ = 0;
    K_Pane* anchor_ = nullptr;  // not owned
    std::int32_t placement_ = 0;
    std::int32_t extraHeight_ = 0;
    std::int32_t pressedIndex_ = -1;
    std::int32_t trackedIndex_ = -1;
    std::int32_t tracking_ = 0;
};

// Where a palette pane of bounds `b` goes by its placement (the table of K_PalettePane), given
// the anchor's frame (null without an anchor), the pane's rectangle, offset, extra height, the
// group's columns, rows and button size, and the pane's layout mode.  Portable arithmetic.
struct PalettePlacement {
    const IntRect* anchor = nullptr;
    std::int32_t placement = 0;
    IntPoint offset;
    std::int32_t extraHeight = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t buttonWidth = 0;
    std::int32_t buttonHeight = 0;
    std::int32_t layoutMode = 0;
};
void PlacePalettePane(const PalettePlacement& place, const IntRect& b, IntRect* rect);
