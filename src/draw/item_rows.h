// The rows of the one-column item lists: K_ListCell (one 13-pixel row that draws itself into
// the current port) and K_ItemRows, the list's rows, selection, visible window, keyboard,
// dragging and long-press logic.  The list panes (ui/item_list_pane.h) own a K_ItemRows and
// are its host: the host draws, scrolls and redraws, the rows decide.  Here in the drawing
// layer so that records of the world model (layers, viewpoints) can be rows.  Portable, so the
// list's arithmetic is tested without a display.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_ItemRows;

// Modifier bits of the list's mouse and key calls (those of ui/event_utilities.h).
inline constexpr std::int32_t kListDoubleClick = 0x10000;
inline constexpr std::int32_t kListControlKey = 8;
inline constexpr std::int32_t kListShiftKey = 4;
// The bottom of a row that is not in view.
inline constexpr std::int32_t kRowNotShown = -32000;
// Ticks of 16 ms that make a press a long press.
inline constexpr std::uint32_t kLongPressTicks = 15;

class K_ListCell : public K_Object {
public:
    // Frees the row.
    virtual void Free();
    // Sets the selected flag and has the owner redraw the row, inverted when on.
    virtual void SetHighlighted(std::int32_t on);
    // Draws the row's contents into the current port; nothing in the base.
    virtual void Draw();
    virtual void Click(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    virtual std::int32_t Height();
    // Left 0, top and bottom from the row's bottom; the right edge left as the caller set it.
    virtual void GetRect(IntRect* rect);

    void SetSelectedFlag(std::int32_t flag) { selected_ = flag; }
    std::int32_t IsSelected() const { return selected_; }
    std::int32_t Bottom() const { return bottom_; }
    void SetBottom(std::int32_t bottom) { bottom_ = bottom; }
    void SetOwnerRows(K_ItemRows* owner) { owner_ = owner; }
    K_ItemRows* OwnerRows() const { return owner_; }

private:
    std::int32_t bottom_ = 0;
    std::int32_t selected_ = 0;
    K_ItemRows* owner_ = nullptr;
};

// What the rows ask of the pane that shows them.
class K_ItemRowsHost {
public:
    virtual ~K_ItemRowsHost() = default;
    virtual IntRect RowsContent() = 0;
    // Erases the row's rectangle and draws it, inverted when highlighted.
    virtual void DrawCell(K_ListCell* cell) = 0;
    // Scrolls by whole rows (positive: the rows move down, showing earlier rows).
    virtual void ScrollRows(std::int32_t rows) = 0;
    // Redraws every visible row (reason 1).
    virtual void RedrawRows() = 0;
    // Draws or erases the dotted drag frame (XOR).
    virtual void ToggleDragFrame(const IntRect& frame) = 0;
    virtual void LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) = 0;
};

class K_ItemRows {
public:
    // An empty list: selection 0, rows 0 visible, drag feedback on.
    std::int32_t Init(K_ItemRowsHost* host);
    // Frees every row and the array.
    void Dispose();
    void FreeCells();

    std::int32_t RowCount() const;
    static constexpr std::int32_t RowHeight() { return 13; }
    K_ListCell* CellAt(std::int32_t index) const;
    std::int32_t AppendCell(K_ListCell* cell);
    std::int32_t InsertCell(std::int32_t index, K_ListCell* cell);
    // Takes the array of row pointers as the list's rows (the old rows are freed when the list
    // owned them); 0 for an empty array, otherwise 1 with the first row selected.  A list that
    // does not own its rows (a document's layers) leaves them and the array alone on Dispose.
    std::int32_t SetRows(K_Array* cells, bool owned = true);
    K_Array* Cells() const { return cells_; }

    // The new selection (lowered to the last row), -1 on an empty list or for a negative index.
    std::int32_t SelectIndex(std::int32_t index);
    std::int32_t SelectAndHighlight(std::int32_t index);
    std::int32_t SelectedIndex() const { return selected_; }
    K_ListCell* GetSelectedCell() const;
    // Deletes and frees the selected row, then selects the one before it; 0 without selection.
    std::int32_t RemoveSelectedCell();
    // Deletes and frees the selected row; the row now at its index (or the last) is selected.
    std::int32_t DeleteSelectedRow();
    void MoveCell(std::int32_t from, std::int32_t to);
    void SetAllHighlighted(std::int32_t on);

    // (0, 0, 0, rows), at least one row.
    IntRect ContentBounds() const;
    // The vertical scroll maximum for content `height` pixels high.
    std::int32_t ScrollMaximum(std::int32_t height) const;
    // Lays out and draws the visible rows from `first` (reason 2: a scroll).
    void DrawRows(std::int32_t first, std::int32_t reason);
    std::int32_t FirstVisible() const { return first_; }
    std::int32_t LastVisible() const { return last_; }
    std::int32_t BottomGap() const { return gap_; }
    // Selects and answers the row under v.
    std::int32_t RowAt(std::int32_t v);

    // The plain list's press, tracking and keys.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    void TrackPointer(std::int32_t h, std::int32_t v);
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers);
    // The draggable list's press, tracking and release.
    void DragMouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    void DragTrackPointer(std::int32_t h, std::int32_t v);
    void DragMouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    void SetDraggable(std::int32_t on) { draggable_ = static_cast<std::int16_t>(on); }
    bool IsDragging() const { return dragging_ != 0; }
    // The named-row list: press and release note the press; movement with the button held
    // reports a long press once, after kLongPressTicks.
    void NamedMouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers, std::uint32_t now);
    void NamedMouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    void NamedMouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers, std::uint32_t now);

    K_ItemRowsHost* Host() const { return host_; }

private:
    void MoveHighlight(std::int32_t oldIndex);
    // Scrolls one row towards the pointer when it is outside the content; true when it moved.
    bool ScrollTowards(std::int32_t v, const IntRect& content);

    K_ItemRowsHost* host_ = nullptr;
    K_Array* cells_ = nullptr;
    bool ownsCells_ = true;
    std::int32_t selected_ = 0;
    std::int32_t first_ = 0;
    std::int32_t last_ = 0;
    std::int32_t gap_ = 0;
    std::int32_t dragFeedback_ = 0;
    IntRect dragFrame_;
    bool frameShown_ = false;
    IntPoint press_;
    std::int32_t grip_ = 0;
    std::int16_t dragging_ = 0;
    std::int16_t draggable_ = 0;
    std::uint32_t clickTime_ = 0;
    std::int16_t pressed_ = 0;
};
