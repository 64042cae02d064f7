/*
 * Lays the row out afresh before each drawing, and redraws through the owning pane.
 */
#include "ui/tab_control.h"
#include "ui/tab_strip.h"

void K_TabControl::Draw() {
    LayoutRow(MeasureTabName);
    DrawTabRow(bounds_, tabs_, current_, slant_, true);
}

void K_TabControl::RedrawOwner() {
    if (owner_) owner_->Update(kUpdateFull);
}
