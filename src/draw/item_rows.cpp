// The item list's rows: selection, the visible window, keys, dragging and the long press.
#include "draw/item_rows.h"
#include "core/result.h"

#include <algorithm>
#include <cmath>

namespace {

// These are the Win32 virtual-key codes of the up and down arrows.
constexpr std::int32_t kKeyUp = 0x26;
constexpr std::int32_t kKeyDown = 0x28;

}  // namespace

void K_ListCell::Free() {
    delete this;
}

void K_ListCell::SetHighlighted(std::int32_t on) {
    // The flag is set before the host draws, so DrawCell sees the new state. Without an owner or
    // host only the flag changes.
    selected_ = on;
    if (owner_ != nullptr && owner_->Host() != nullptr) owner_->Host()->DrawCell(this);
}

void K_ListCell::Draw() {}

void K_ListCell::Click(std::int32_t, std::int32_t, std::int32_t) {}

std::int32_t K_ListCell::Height() {
    return K_ItemRows::RowHeight();
}

void K_ListCell::GetRect(IntRect* rect) {
    rect->left = 0;
    rect->top = bottom_ - Height();
    rect->bottom = bottom_;
}

std::int32_t K_ItemRows::Init(K_ItemRowsHost* host) {
    host_ = host;
    cells_ = NewArray(0, kPointerSize, 16);
    ownsCells_ = true;
    selected_ = first_ = last_ = 0;
    dragFeedback_ = 1;
    return cells_ == nullptr ? -4 : 0;
}

// Frees the rows whoever owns them; the ownership check is in Dispose.
void K_ItemRows::FreeCells() {
    if (cells_ == nullptr) return;
    for (std::int32_t i = 0; i < cells_->Count(); ++i)
        CellAt(i)->Free();
    cells_->SetCount(0);
}

void K_ItemRows::Dispose() {
    if (ownsCells_) {
        FreeCells();
        if (cells_ != nullptr) cells_->Destroy();
    }
    cells_ = nullptr;
}

std::int32_t K_ItemRows::RowCount() const {
    return cells_ == nullptr ? 0 : cells_->Count();
}

K_ListCell* K_ItemRows::CellAt(std::int32_t index) const {
    if (index < 0 || index >= RowCount()) return nullptr;
    return static_cast<K_ListCell*>(cells_->PointerAt(index));
}

std::int32_t K_ItemRows::AppendCell(K_ListCell* cell) {
    return InsertCell(RowCount(), cell);
}

// The array stores pointers, so it is given the address of the cell pointer. An index past the end
// appends. The row counts as not shown until DrawRows gives it a bottom.
std::int32_t K_ItemRows::InsertCell(std::int32_t index, K_ListCell* cell) {
    if (cells_ == nullptr) return kResultNoMemory;
    cell->SetOwnerRows(this);
    cell->SetBottom(kRowNotShown);
    return cells_->Insert(std::clamp(index, 0, RowCount()), &cell);
}

std::int32_t K_ItemRows::SetRows(K_Array* cells, bool owned) {
    // Handing back the array already in use must not dispose it, since its rows are about to be
    // used again.
    if (cells != cells_) Dispose();
    cells_ = cells;
    ownsCells_ = owned;
    selected_ = 0;
    if (RowCount() == 0) return 0;
    for (std::int32_t i = 0; i < RowCount(); ++i) {
        CellAt(i)->SetOwnerRows(this);
        CellAt(i)->SetSelectedFlag(0);
    }
    SelectIndex(0);
    return 1;
}

// Changes flags and the index only and draws nothing; callers follow with MoveHighlight or a
// redraw. In a list of 5 rows, index 9 selects row 4.
std::int32_t K_ItemRows::SelectIndex(std::int32_t index) {
    if (RowCount() == 0) return -1;
    if (K_ListCell* old = GetSelectedCell()) old->SetSelectedFlag(0);
    if (index < 0) {
        selected_ = -1;
        return -1;
    }
    selected_ = std::min(index, RowCount() - 1);
    CellAt(selected_)->SetSelectedFlag(1);
    return selected_;
}

std::int32_t K_ItemRows::SelectAndHighlight(std::int32_t index) {
    std::int32_t old = selected_;
    std::int32_t now = SelectIndex(index);
    if (now != old) MoveHighlight(old);
    return now;
}

K_ListCell* K_ItemRows::GetSelectedCell() const {
    return CellAt(selected_);
}

std::int32_t K_ItemRows::RemoveSelectedCell() {
    K_ListCell* cell = GetSelectedCell();
    if (cell == nullptr) return 0;
    std::int32_t index = selected_;
    cells_->Delete(index);
    cell->Free();
    // The old index now names a different row or none, so it is dropped before SelectIndex looks
    // for a previous selection. Removing row 2 selects row 1; removing row 0 selects the new row
    // 0. Nothing is redrawn here.
    selected_ = -1;
    SelectIndex(std::max(index - 1, 0));
    return 1;
}

std::int32_t K_ItemRows::DeleteSelectedRow() {
    K_ListCell* cell = GetSelectedCell();
    if (cell == nullptr) return 0;
    std::int32_t index = selected_;
    cells_->Delete(index);
    cell->Free();
    selected_ = -1;
    // Keeping the index selects the row that moved up; deleting row 4 of 5 selects row 3. An
    // emptied list goes back to selection 0, as after Init.
    if (SelectIndex(index) < 0) selected_ = 0;
    if (host_ != nullptr) host_->RedrawRows();
    return 1;
}

// The target index counts after the removal: moving 0 to 2 in A B C D gives B C A D. The selection
// index is left to the caller.
void K_ItemRows::MoveCell(std::int32_t from, std::int32_t to) {
    K_ListCell* cell = CellAt(from);
    if (cell == nullptr) return;
    cells_->Delete(from);
    to = std::clamp(to, 0, RowCount());
    cells_->Insert(to, &cell);
}

void K_ItemRows::SetAllHighlighted(std::int32_t on) {
    // Flags are compared as true or false, so only rows whose state changes are redrawn. The
    // selection index stays put.
    for (std::int32_t i = 0; i < RowCount(); ++i)
        if ((CellAt(i)->IsSelected() != 0) != (on != 0)) CellAt(i)->SetHighlighted(on);
}

IntRect K_ItemRows::ContentBounds() const {
    IntRect bounds;
    if (cells_ != nullptr) bounds.bottom = std::max(RowCount(), 1);
    return bounds;
}

// Only whole rows count as visible: 20 rows in 100 pixels show 7, so the maximum is 13.
std::int32_t K_ItemRows::ScrollMaximum(std::int32_t height) const {
    return std::max(RowCount() - height / RowHeight(), 0);
}

void K_ItemRows::DrawRows(std::int32_t first, std::int32_t reason) {
    std::int32_t count = RowCount();
    if (count == 0) return;
    IntRect content = host_->RowsContent();
    std::int32_t height = content.bottom - content.top;
    std::int32_t last;
    if (reason == 2) {
        // A scroll rounds the visible height to the nearest row: 100 pixels from row 3 gives
        // floor(7.69 + 3 + 0.5), which is 11.
        last = static_cast<std::int32_t>(
            std::floor(static_cast<double>(height) / RowHeight() + first + 0.5));
        first = std::max(first, 0);
    } else {
        last = first + height / RowHeight();
        // With 10 rows, 100 pixels and first 5, last would be 12, which is 3 too many, so the
        // window becomes rows 2 to 9.
        if (count - last < 1) {
            // Past the end: the window moves up, never above row 0.
            std::int32_t over = last - (count - 1);
            first = std::max(first - over, 0);
            last -= over;
        }
    }
    last = std::min(last, count - 1);
    // Every row is marked first, so rows that leave the window do not keep an old position.
    for (std::int32_t i = 0; i < count; ++i)
        CellAt(i)->SetBottom(kRowNotShown);
    std::int32_t bottom = content.top;
    for (std::int32_t i = first; i <= last; ++i) {
        K_ListCell* cell = CellAt(i);
        bottom += cell->Height();
        // The bottom must be set before Draw, because GetRect works the row's rectangle out from
        // it.
        cell->SetBottom(bottom);
        cell->Draw();
    }
    if (selected_ >= first && selected_ <= last) CellAt(selected_)->SetHighlighted(1);
    first_ = first;
    last_ = last;
    // Pixels left under the last row: five rows in 100 pixels leave 34. It is negative when the
    // last row is cut off. A scroll keeps the earlier value.
    if (reason != 2) gap_ = content.bottom - 1 - bottom;
}

std::int32_t K_ItemRows::RowAt(std::int32_t v) {
    IntRect content = host_->RowsContent();
    // With first_ 3 and v 30 below the content top, 30 / 13 is 2, so row 5 is selected. The list
    // must not be empty, since the clamp needs an upper bound of at least 0; callers check this
    // first.
    std::int32_t row = std::clamp((v - content.top) / RowHeight() + first_, 0, RowCount() - 1);
    SelectIndex(row);
    return row;
}

// Call this after selected_ has changed, passing the earlier index. An index of -1 is harmless, as
// CellAt answers null for it.
void K_ItemRows::MoveHighlight(std::int32_t oldIndex) {
    if (K_ListCell* old = CellAt(oldIndex)) old->SetHighlighted(0);
    if (K_ListCell* now = GetSelectedCell()) now->SetHighlighted(1);
}

void K_ItemRows::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (RowCount() == 0) return;
    std::int32_t old = selected_;
    RowAt(v);
    if (selected_ != old) MoveHighlight(old);
    if ((modifiers & kListDoubleClick) != 0) GetSelectedCell()->Click(h, v, modifiers);
}

bool K_ItemRows::ScrollTowards(std::int32_t v, const IntRect& content) {
    std::int32_t lastRow = RowCount() - 1;
    // Scrolling down stops once the last row is in the window or selected.
    if (v >= content.bottom && selected_ < lastRow && last_ < lastRow) {
        host_->ScrollRows(-1);
        return true;
    }
    if (v < content.top && first_ != 0) {
        host_->ScrollRows(1);
        return true;
    }
    return false;
}

void K_ItemRows::TrackPointer(std::int32_t, std::int32_t v) {
    if (RowCount() == 0) return;
    IntRect content = host_->RowsContent();
    std::int32_t old = selected_;
    // Inside the content the row under the pointer is selected. Outside, the selection moves only
    // when the list scrolled, to the edge row of the window as first_ and last_ stand after
    // ScrollRows.
    if (v >= content.top && v < content.bottom)
        RowAt(v);
    else if (ScrollTowards(v, content))
        SelectIndex(v < content.top ? first_ : last_);
    if (selected_ != old) MoveHighlight(old);
}

std::int32_t K_ItemRows::KeyDown(std::int32_t key, std::int32_t modifiers) {
    // Keys count only with the control modifier; 0 tells the caller that the key changed nothing,
    // which is also the answer at either end of the list. Shift jumps to the first or last row.
    if ((modifiers & kListControlKey) == 0 || RowCount() == 0) return 0;
    bool shift = (modifiers & kListShiftKey) != 0;
    std::int32_t target;
    if (key == kKeyUp && selected_ > 0)
        target = shift ? 0 : selected_ - 1;
    else if (key == kKeyDown && selected_ < RowCount() - 1)
        target = shift ? RowCount() - 1 : selected_ + 1;
    else
        return 0;
    SelectIndex(target);
    host_->RedrawRows();
    GetSelectedCell()->Click(0, 0, modifiers);
    return 1;
}

void K_ItemRows::DragMouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (RowCount() == 0) return;
    press_ = {h, v};
    std::int32_t old = selected_;
    RowAt(v);
    K_ListCell* oldCell = CellAt(old);
    if (selected_ != old && oldCell != nullptr) oldCell->SetHighlighted(0);
    K_ListCell* cell = GetSelectedCell();
    cell->SetHighlighted(1);
    // A double click ends here, before any drag state is set up.
    if ((modifiers & kListDoubleClick) != 0) {
        cell->Click(h, v, modifiers);
        return;
    }
    IntRect content = host_->RowsContent();
    IntRect row;
    // GetRect leaves the right edge alone, so it is filled in beforehand.
    row.right = content.right;
    cell->GetRect(&row);
    dragFrame_.Set(content.left, row.top, content.right, row.bottom);
    // The pointer's offset within the row keeps the frame from jumping: pressing at 30 on a row
    // with top 26 gives 4, and moving to 50 puts the frame's top at 46.
    grip_ = v - dragFrame_.top;
    dragging_ = 0;
    frameShown_ = false;
}

void K_ItemRows::DragTrackPointer(std::int32_t h, std::int32_t v) {
    if (RowCount() == 0) return;
    if (dragging_ == 0) {
        // One pixel of movement is enough to start a drag.
        bool moved = h != press_.h || v != press_.v || v < dragFrame_.top || v >= dragFrame_.bottom;
        if (draggable_ == 0 || !moved) return;
        if (dragFeedback_ != 0) host_->ToggleDragFrame(dragFrame_);
        frameShown_ = dragFeedback_ != 0;
        dragging_ = 1;
    }
    IntRect content = host_->RowsContent();
    // The frame is drawn by XOR, so a second toggle at the same place erases it. frameShown_ must
    // match the screen at each step, and the old frame must go before dragFrame_ changes. Outside
    // the content the frame stays hidden while the list scrolls.
    if (frameShown_) host_->ToggleDragFrame(dragFrame_);
    frameShown_ = false;
    if (v >= content.top && v < content.bottom) {
        dragFrame_.top = v - grip_;
        dragFrame_.bottom = dragFrame_.top + RowHeight();
        if (dragFeedback_ != 0) host_->ToggleDragFrame(dragFrame_);
        frameShown_ = dragFeedback_ != 0;
    } else {
        ScrollTowards(v, content);
    }
}

void K_ItemRows::DragMouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (dragging_ != 0 && frameShown_) host_->ToggleDragFrame(dragFrame_);
    frameShown_ = false;
    // The frame is already erased when the row gets its Click, which comes after a plain press as
    // well as a drag. The row count is checked again afterwards, before the drop.
    if (K_ListCell* cell = GetSelectedCell()) cell->Click(h, v, modifiers);
    if (dragging_ != 0 && RowCount() > 0) {
        // The index is saved first because RowAt changes selected_ to the drop row. MoveCell then
        // puts the dragged row at that index, so selected_ is right again without another call.
        std::int32_t from = selected_;
        std::int32_t to = RowAt(v);
        if (to != from) {
            // RowAt marked the row that is there now; the dragged row keeps the selection.
            CellAt(to)->SetSelectedFlag(0);
            MoveCell(from, to);
            CellAt(to)->SetSelectedFlag(1);
            host_->RedrawRows();
        }
    }
    dragging_ = 0;
}

void K_ItemRows::NamedMouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                std::uint32_t now) {
    clickTime_ = now;
    pressed_ = 1;
    DragMouseDown(h, v, modifiers);
}

void K_ItemRows::NamedMouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    pressed_ = 0;
    DragMouseUp(h, v, modifiers);
}

void K_ItemRows::NamedMouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                std::uint32_t now) {
    // The time is checked only when the pointer moves. The unsigned difference stays correct when
    // the tick counter wraps, and 16 ticks is the first that counts. Clearing pressed_ limits it
    // to one report per press, and a drag under way rules it out.
    if (dragging_ == 0 && pressed_ != 0 && now - clickTime_ > kLongPressTicks) {
        pressed_ = 0;
        host_->LongPress(h + 5, v, modifiers);
        return;
    }
    DragTrackPointer(h, v);
}
