/*
 * Turns a palette pane's mode flags and button group into what PlacePalettePane needs. The layout
 * step must run before the placement record is built, since the record copies the grid and button
 * sizes the group has at that moment.
 */
#include "ui/palette_pane_rules.h"

#include "ui/button_group.h"
#include "ui/pane.h"

bool PalettePaneFramed(std::int32_t modeFlags) {
    return (modeFlags & (kPaneReleasePostsClose | kPanePopUpMode)) != 0;
}

IntRect LayOutPaletteGroup(K_ButtonGroup* group, const IntRect& given, const IntRect& frame,
                           std::int32_t modeFlags) {
    IntRect bounds = given;
    group->SetLargeButtons(1);
    // The inset leaves room for the frame that DrawContents draws under the same test.
    const IntPoint offset = PalettePaneFramed(modeFlags) ? IntPoint{3, 3} : IntPoint{0, 0};
    if (group->LayoutValue() <= 0) bounds = frame;
    group->Layout(&bounds, &offset);
    return bounds;
}

PalettePlacement PalettePlacementOf(const K_ButtonGroup* group, const IntRect* anchorFrame,
                                    std::int32_t placement, IntPoint offset,
                                    std::int32_t extraHeight, std::int32_t layoutMode) {
    PalettePlacement place;
    place.anchor = anchorFrame;
    place.placement = placement;
    place.offset = offset;
    place.extraHeight = extraHeight;
    // Without a group the columns, rows and button size stay 0.
    if (group) {
        // A strip is passed on as 0 columns, which makes placement 8 beside an anchor leave the
        // rectangle alone.
        place.columns = group->LayoutValue() > 0 ? group->LayoutValue() : 0;
        place.rows = group->Rows();
        place.buttonWidth = group->ButtonWidth();
        place.buttonHeight = group->ButtonHeight();
    }
    place.layoutMode = layoutMode;
    return place;
}

IntPoint PaletteHelpPoint(const IntRect& button) {
    // A button with right 40 and top 10 gives the point (37, 13).
    return IntPoint{button.right - 3, button.top + 3};
}
