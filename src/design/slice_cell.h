// K_SliceCell: one row of the tumble editor's slice list, named "slice 1", "slice 2" ... by its
// place in the edited object's slice list; a click makes its slice the editor's current one.
// The row building and selection rules of the list (RebuildSliceRows, SliceRowIndex,
// SelectedSliceOf) live here too, over the portable rows, so that the list pane
// (slice_list_pane.h) only draws and routes.
// A row lets go of its slice when the slice, its object or the object's whole tree is freed: the
// row stays until the list is rebuilt, but selects nothing.
// Portable; the row draws itself in slice_cell_win32.cpp.
#pragma once

#include <cstdint>

#include "draw/item_rows.h"
#include "model/free_notice.h"

class K_ModelObject;
class K_Slice;

// What a slice row asks of the window that owns the list.
class SliceListOwner {
public:
    virtual ~SliceListOwner() = default;
    // Makes the slice (null: none) the current one.
    virtual void SelectSlice(K_Slice* slice) = 0;
};

// The row name's length, with its terminating zero.
inline constexpr std::int32_t kSliceRowNameSize = 256;

class K_SliceCell : public K_ListCell, private K_FreeListener {
public:
    // Copies the name (cut to the row's size) and clears the owner.
    void SetName(const char* name);
    const char* Name() const { return name_; }
    void SetOwner(SliceListOwner* owner) { owner_ = owner; }
    // The slice and the object it belongs to (null: none), neither owned.
    void SetSlice(K_Slice* slice, const K_ModelObject* object);
    K_Slice* Slice() const { return slice_; }

    void Free() override;
    // A mark box at the left and the name in the small font.
    void Draw() override;
    // The owner makes the row's slice current.
    void Click(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // Left 7, the row's 13 pixels up from its bottom.
    void GetRect(IntRect* rect) override;

private:
    void Freeing(const void* thing) override;

    char name_[kSliceRowNameSize] = {};
    SliceListOwner* owner_ = nullptr;
    K_Slice* slice_ = nullptr;
    const K_ModelObject* object_ = nullptr;
};

// Frees the rows and makes one per slice of the object ("slice <i + 1>"), none selected.  An
// object without slices (or none) leaves the list empty.  A row that cannot be allocated ends
// the list there.
void RebuildSliceRows(K_ItemRows* rows, const K_ModelObject* object, SliceListOwner* owner);
// The row of the slice, or 0 when the slice is null or not listed (-1 for an empty list).
std::int32_t SliceRowIndex(const K_ItemRows& rows, const K_Slice* slice);
// The slice of the selected row; null without a selection.
K_Slice* SelectedSliceOf(const K_ItemRows& rows);
