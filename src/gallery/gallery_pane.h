// K_GalleryPane: the icon grid of a gallery walk window, three library item cells to a 68-pixel
// row.  A press selects the cell under the pointer and starts a drag of drag kind 1 (a design
// view or the surface editor takes a copy of the item); a release that reaches the grid while
// the pressed item is still selected loads it into the preview; the right button opens the
// item's menu.  Win32 (gallery_pane_win32.cpp); the grid's arithmetic is the cells' own
// (library_item_cell.h).
#pragma once

#include <cstdint>

#include "design/design_view.h"
#include "gallery/gallery_item_commands.h"
#include "gallery/gallery_list_pane.h"
#include "gallery/gallery_walk_window_rules.h"
#include "gallery/library_item_cell.h"

// The drag kind that marks gallery items for the views they are dropped on.
inline constexpr std::int32_t kGalleryDragKind = 1;

class K_GalleryPane : public K_GalleryListPane, public GalleryCellGrid, public GalleryDropSource {
public:
    // No owner, nothing pressed, the list pane's Init, the scroll steps, drag kind 1.
    void Init(std::int32_t creationFlags) override;
    // Stores the window and gives it to every cell.
    void SetOwnerWindow(K_GalleryPaneOwner* window) override;
    // One library item cell per entry of the index, in order (a null entry gives none); the old
    // cells freed.
    void SetLibrary(K_LibraryFile* library) override;
    // ---- GalleryCellGrid: the list's own ----
    std::int32_t CellCount() const override { return K_GalleryListPane::CellCount(); }
    std::int32_t SelectedIndex() const override { return K_GalleryListPane::SelectedIndex(); }
    std::int32_t SelectIndex(std::int32_t index) override {
        return K_GalleryListPane::SelectIndex(index);
    }
    std::int32_t RemoveSelectedItem() override { return K_GalleryListPane::RemoveSelectedItem(); }

    // The rectangle from the owner's layout; the column width (width - 16) / 3.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void ComputeScrollLimits() override;
    void GetContentBounds(IntRect* out) override;
    void SetVerticalSteps() override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void DrawRows(std::int32_t first, std::int32_t reason) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    void TrackPointer(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t RowCount() override;
    std::int32_t RowHeight() override;

    // Selects the cell under (h, v) (the grid's clamps, nothing without a column width); on a
    // change the rotation returns to 0, the name pane is redrawn and the camera goes to the
    // cell's stored position.  The index selected, or -1.
    std::int32_t SelectAt(std::int32_t h, std::int32_t v);
    // A new cell without an item, inserted before the selected one (at 0 without a selection)
    // and selected; null without memory.
    K_LibraryItemCell* InsertItemCell() override;
    // The selected cell's records; zeros without a selected cell.
    IconRecord SelectedItemCentre() const;
    IconRecord SelectedCameraPosition() const;
    IconRecord SelectedCameraAngles() const;
    // The two spare records of 'KRIF' (nothing in this program reads them).
    IconRecord SelectedSpareRecord1() const;
    IconRecord SelectedSpareRecord2() const;
    // ---- GalleryDropSource: what a view the grid's drag ends on asks ('COPY') ----
    // The owner window's item command; -1 without a window.
    std::int32_t DoEditCommand(std::int32_t code, std::int32_t modifiers) override;
    // The selected cell named, the item renamed in the library file, the grid and the name line
    // redrawn; nothing without a selected cell or a window.
    void NameSelectedItem(const char* name) override;
    // Builds the pictures the items lack (BuildGalleryIcons over the grid's cells).
    void BuildIcons();

    K_LibraryItemCell* CellAt(std::int32_t index) const override;
    std::int32_t Rotation() const { return rotation_; }
    // The rotate buttons' turn of the selected item (0 to 255).
    void SetRotation(std::int32_t rotation) { rotation_ = rotation; }
    std::int32_t FirstRow() const { return firstRow_; }

    // ---- what the cells ask of their grid ----
    GalleryGrid Grid() const override;
    std::int32_t DrawingDepth() const override;

private:
    K_LibraryItemCell* NewCell();
    const K_LibraryItemCell* SelectedCell() const;
    IconRecord SelectedRecord(IconRecord LibraryIcons::*record) const;
    void Highlight(std::int32_t index, std::int32_t on);

    std::int32_t columnWidth_ = 0;
    std::int32_t rotation_ = 0;
    std::int32_t firstRow_ = 0;
};
