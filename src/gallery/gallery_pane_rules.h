// The gallery panes' rules that need no window: how many rows of the icon grid a pane shows,
// how far it scrolls, how it redraws after a scroll, which cells it draws where, how a drag past
// its edge scrolls, and when a held press on the text list opens the item menu.  The panes
// (gallery_pane.h, gallery_list_pane.h) scroll, draw and press with them.  Portable.
#pragma once

#include <cstdint>
#include <vector>

// A press held this many 16 ms ticks on its row of the text list opens the list's item menu.
inline constexpr std::uint32_t kGalleryListHoldTicks = 60;

// The rows a pane `height` high shows beyond the first, a half row counting as a whole one.
std::int32_t GalleryRowsShown(std::int32_t height);
// The last first row: the rows of `cells` beyond those that fit whole, not below 0.
std::int32_t GalleryScrollMaximum(std::int32_t cells, std::int32_t height);
// A page of scrolling: the rows shown less one, at least 1.
std::int32_t GalleryPageStep(std::int32_t height);

// How the grid showing rows from `shown` on comes to show rows from `wanted` on.
enum class GalleryRedraw {
    kNothing,       // a scroll to where it is
    kScrollPixels,  // the pixels move by `scrollPixels`, then every row is drawn
    kEraseAndDraw,  // the pane is erased and every row drawn
};
struct GalleryRedrawPlan {
    GalleryRedraw redraw = GalleryRedraw::kEraseAndDraw;
    std::int32_t scrollPixels = 0;
};
// A scroll moves the pixels while the wanted row is no further down than the rows shown;
// anything else draws afresh.
GalleryRedrawPlan PlanGalleryRedraw(bool scrolled, std::int32_t shown, std::int32_t wanted,
                                    std::int32_t height);

// A cell drawn: its index and the bottom of its row in the pane.
struct GalleryShownCell {
    std::int32_t index = 0;
    std::int32_t bottom = 0;
};
// The cells of the rows from `firstRow` to the last shown, row by row, up to the last cell.
std::vector<GalleryShownCell> GalleryCellsShown(std::int32_t firstRow, std::int32_t height,
                                                std::int32_t cells);

// A drag at `v` (pane coordinates) past the top scrolls up a row (-1) while there are rows
// above, past the bottom down a row (1) while the first row is below `maximum`; else 0.
std::int32_t GalleryDragScroll(std::int32_t v, std::int32_t height, std::int32_t firstRow,
                               std::int32_t maximum);
// The row a drag selects in: `v` kept inside the pane.
std::int32_t GalleryDragPoint(std::int32_t v, std::int32_t height);

// Whether a press held on the text list opens the item menu: the button still down on the item
// pressed (its selection unchanged), more than kGalleryListHoldTicks after the press.
bool GalleryHoldOpensMenu(bool buttonDown, std::int32_t pressPhase, std::int32_t pressedItem,
                          std::int32_t selected, std::uint32_t heldTicks);
