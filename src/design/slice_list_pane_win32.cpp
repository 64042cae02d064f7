// The slice list on its window: rows built by RebuildSliceRows, drawn by the named-row list.
#include "design/slice_list_pane.h"

#include <windows.h>

#include "app/controller.h"
#include "design/editor_window.h"
#include "design/slice_cell.h"

void K_SliceListPane::Init(std::int32_t creationFlags) {
    K_NamedRowListPane::Init(creationFlags);
    rows_.SetDraggable(0);
}

void K_SliceListPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // The rows must match the object before the base class draws them.
    if (reason == kSliceListRebuild) Rebuild();
    K_NamedRowListPane::DrawContents(reason, h, v);
}

void K_SliceListPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (controller_) controller_->AdjustPaneFrame(rect, small, kSliceListKind);
}

void K_SliceListPane::ShowHelpAt(std::int32_t, std::int32_t, std::int32_t) {}

void K_SliceListPane::AttachObject(K_ModelObject* object) {
    object_ = object;
    // The old rows point at the previous object's slices, so they are replaced at once.
    Rebuild();
}

void K_SliceListPane::Rebuild() {
    RebuildSliceRows(&rows_, object_, sliceOwner_);
}

void K_SliceListPane::SelectSlice(K_Slice* slice) {
    const std::int32_t row = SliceRowIndex(rows_, slice);
    // A negative row means the list is empty; a row already selected needs no redrawing.
    if (row < 0 || row == rows_.SelectedIndex()) return;
    // Highlighting draws straight away, outside any update, so it needs the pane's drawing set up
    // around it.
    BeginPaneDrawing();
    rows_.SelectAndHighlight(row);
    EndPaneDrawing();
}

K_Slice* K_SliceListPane::SelectedSlice() const {
    return rows_.SelectedIndex() < 0 ? nullptr : SelectedSliceOf(rows_);
}

void K_SliceListPane::Deselect() {
    if (rows_.SelectedIndex() < 0 || rows_.RowCount() == 0) return;
    BeginPaneDrawing();
    // The cell is unmarked before the index is cleared, because afterwards GetSelectedCell could
    // no longer find it and the row would keep its highlight flag.
    if (K_ListCell* cell = rows_.GetSelectedCell()) {
        cell->SetSelectedFlag(0);
        cell->SetHighlighted(0);
    }
    rows_.SelectIndex(-1);
    EndPaneDrawing();
}
