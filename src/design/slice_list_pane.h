// K_SliceListPane: the tumble editor's palette of the edited object's slices (pane kind 26), one
// row per slice (K_SliceCell).  The window attaches the object, has the rows rebuilt when the
// slices change (an update of reason 3 rebuilds them too) and reads or clears the selection.
// Win32 (slice_list_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "app/named_row_list_pane.h"

class K_ModelObject;
class K_Slice;
class SliceListOwner;

// The update reason under which the list rebuilds its rows before drawing.
inline constexpr std::int32_t kSliceListRebuild = 3;

class K_SliceListPane : public K_NamedRowListPane {
public:
    // The named-row list, its rows not draggable (their order is the object's).
    void Init(std::int32_t creationFlags) override;
    // Reason 3 rebuilds the rows first.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The owner places the list as pane kind 26.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // No help line.
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

    // The rows' owner, told when a row is clicked (not owned).
    void SetSliceOwner(SliceListOwner* owner) { sliceOwner_ = owner; }
    // Stores the object (not owned; null for none) and rebuilds the rows.
    void AttachObject(K_ModelObject* object);
    K_ModelObject* AttachedObject() const { return object_; }
    // One row per slice, none selected.
    void Rebuild();
    // Selects the slice's row (row 0 when the slice is null or not listed) unless it is the
    // selected one already.
    void SelectSlice(K_Slice* slice);
    // The selected row's slice, or null.
    K_Slice* SelectedSlice() const;
    // The selected row is drawn plain and nothing is selected.
    void Deselect();
    std::int32_t RowCount() override { return rows_.RowCount(); }

private:
    K_ModelObject* object_ = nullptr;
    SliceListOwner* sliceOwner_ = nullptr;
};
