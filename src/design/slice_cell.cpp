/*
 * Builds and keeps the rows of the slice list, and translates between a row and its slice.
 * RebuildSliceRows empties the list and refills it from the object's slice planes; a click then
 * runs from the row through its owner to SelectSlice. Rows hold plain pointers they do not own, so
 * Freeing clears them when what they point to goes away. SliceRowIndex and SelectedSliceOf read
 * those pointers back.
 */
#include "design/slice_cell.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "model/model_object.h"
#include "model/slice.h"

void K_SliceCell::SetName(const char* name) {
    std::snprintf(name_, sizeof name_, "%s", name ? name : "");
    // Clearing the owner here means SetName must come before SetOwner, or clicks on the row reach
    // nobody.
    owner_ = nullptr;
}

void K_SliceCell::SetSlice(K_Slice* slice, const K_ModelObject* object) {
    slice_ = slice;
    object_ = slice ? object : nullptr;
}

void K_SliceCell::Freeing(const void* thing) {
    if (!slice_) return;
    // The owner is asked through object_, so this relies on the object still being alive when the
    // notice for its owner arrives.
    const bool gone = thing == slice_ || thing == object_ ||
                      (object_ && thing == static_cast<const void*>(object_->Owner()));
    if (!gone) return;
    slice_ = nullptr;
    object_ = nullptr;
}

void K_SliceCell::Free() {
    delete this;
}

void K_SliceCell::Click(std::int32_t, std::int32_t, std::int32_t) {
    if (owner_) owner_->SelectSlice(slice_);
}

void K_SliceCell::GetRect(IntRect* rect) {
    rect->left = 7;
    rect->top = Bottom() - K_ItemRows::RowHeight();
    rect->bottom = Bottom();
}

void RebuildSliceRows(K_ItemRows* rows, const K_ModelObject* object, SliceListOwner* owner) {
    rows->FreeCells();
    const K_Array* slices = object ? object->SlicePlanes() : nullptr;
    const std::int32_t count = slices ? slices->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* cell = new (std::nothrow) K_SliceCell;
        if (!cell) break;
        char name[kSliceRowNameSize];
        std::snprintf(name, sizeof name, "%s %i", "slice", static_cast<int>(i + 1));
        cell->SetName(name);
        cell->SetOwner(owner);
        if (rows->AppendCell(cell) < 0) {
            // The list did not take the cell, so it is still ours to free.
            cell->Free();
            break;
        }
        cell->SetSlice(static_cast<K_Slice*>(slices->PointerAt(i)), object);
    }
    rows->SelectIndex(-1);
}

std::int32_t SliceRowIndex(const K_ItemRows& rows, const K_Slice* slice) {
    if (rows.RowCount() == 0) return -1;
    // A null slice skips the loop and falls through to row 0.
    for (std::int32_t i = 0; slice && i < rows.RowCount(); ++i) {
        auto* cell = dynamic_cast<K_SliceCell*>(rows.CellAt(i));
        if (cell && cell->Slice() == slice) return i;
    }
    return 0;
}

K_Slice* SelectedSliceOf(const K_ItemRows& rows) {
    auto* cell = dynamic_cast<K_SliceCell*>(rows.GetSelectedCell());
    return cell ? cell->Slice() : nullptr;
}
