/*
 * Fills three choice lists and translates between their item numbers, counted from 1 in the order
 * added, and the view axes, fill codes or picture format they stand for.
 */
#include "media/export_popups.h"

#include "math/fixed_vector.h"
#include "media/option_popups.h"

void K_ViewPopup::FillList() {
    for (std::int32_t item = 1; item <= kViewItemCount; ++item)
        AddString(ViewItemText(item));
}

void K_ViewPopup::GetViewAxes(Fixed* x, Fixed* y, Fixed* z) {
    const FixedVector3 axes = ViewAxesOfItem(GetCurrent());
    *x = axes.x;
    *y = axes.y;
    *z = axes.z;
}

void K_ViewPopup::SelectFromAxes(Fixed x, Fixed y, Fixed z) {
    SetCurrent(ViewItemOfAxes(FixedVector3{x, y, z}));
}

void K_FillPopup::FillList() {
    for (std::int32_t item = 1; item <= kFillItemCount; ++item)
        AddString(FillItemText(item));
}

void K_FillPopup::SelectFill(std::int32_t code) {
    const std::int32_t current = GetCurrent();
    // The current item goes in as the fallback: for a code outside 1 to 3 it comes back unchanged
    // and SetCurrent is not called.
    const std::int32_t item = FillItemOfCode(code, current);
    if (item != current) SetCurrent(item);
}

std::int32_t K_FillPopup::Fill() {
    const std::int32_t item = GetCurrent();
    // An item number outside the list also reads as 0.
    return item >= 1 && item <= kFillItemCount ? item : 0;
}

void K_ImageFormatPopup::FillList() {
    for (std::int32_t item = 1; item <= kImageFormatItemCount; ++item)
        AddString(ImageFormatItemText(item));
}

void K_ImageFormatPopup::SelectFormat(std::int32_t item) {
    SetCurrent(item);
}
