/*
 * Does the row arithmetic of the gallery panes on plain numbers, with no state of its own.
 * GalleryRowsShown is the base: the page step, the choice of redraw and the cells to draw all rest
 * on it. The remaining functions limit scrolling, steer a drag past the edge and time a held
 * press.
 */
#include "gallery/gallery_pane_rules.h"

#include <algorithm>

#include "gallery/library_item_cell.h"

std::int32_t GalleryRowsShown(std::int32_t height) {
    // With 68-pixel cells, 170 pixels give 204 / 68 = 3 rows, 169 give 2.
    return (height + kGalleryCellHeight / 2) / kGalleryCellHeight;
}

std::int32_t GalleryScrollMaximum(std::int32_t cells, std::int32_t height) {
    // Only whole rows count here: 7 rows in 170 pixels leave 7 - 2 = 5.
    return std::max(GalleryRowCount(cells) - height / kGalleryCellHeight, 0);
}

std::int32_t GalleryPageStep(std::int32_t height) {
    return std::max(GalleryRowsShown(height) - 1, 1);
}

GalleryRedrawPlan PlanGalleryRedraw(bool scrolled, std::int32_t shown, std::int32_t wanted,
                                    std::int32_t height) {
    GalleryRedrawPlan plan;
    if (!scrolled) return plan;
    if (wanted == shown) {
        plan.redraw = GalleryRedraw::kNothing;
    } else if (shown + GalleryRowsShown(height) >= wanted) {
        plan.redraw = GalleryRedraw::kScrollPixels;
        // Negative moves the pixels up: from row 2 to row 3 is -68.
        plan.scrollPixels = kGalleryCellHeight * (shown - wanted);
    }
    return plan;
}

std::vector<GalleryShownCell> GalleryCellsShown(std::int32_t firstRow, std::int32_t height,
                                                std::int32_t cells) {
    std::vector<GalleryShownCell> shown;
    const std::int32_t last = firstRow + GalleryRowsShown(height);
    // The last row is included, so one row more than GalleryRowsShown is listed, to cover a partly
    // visible one.
    for (std::int32_t row = firstRow; row <= last; ++row) {
        for (std::int32_t column = 0; column < kGalleryColumns; ++column) {
            const std::int32_t index = row * kGalleryColumns + column;
            if (index >= cells) return shown;
            shown.push_back({index, kGalleryCellHeight * (row - firstRow + 1)});
        }
    }
    return shown;
}

std::int32_t GalleryDragScroll(std::int32_t v, std::int32_t height, std::int32_t firstRow,
                               std::int32_t maximum) {
    if (v < 0 && firstRow > 0) return -1;
    if (v > height && firstRow < maximum) return 1;
    return 0;
}

std::int32_t GalleryDragPoint(std::int32_t v, std::int32_t height) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    return std::clamp(v, 0, std::max(height - 1, 0));
}

bool GalleryHoldOpensMenu(bool buttonDown, std::int32_t pressPhase, std::int32_t pressedItem,
                          std::int32_t selected, std::uint32_t heldTicks) {
    const bool held = buttonDown && pressPhase != 0 && pressedItem != -1 && selected == pressedItem;
    return held && heldTicks > kGalleryListHoldTicks;
}
