// The item list panes: drawing, scrolling and the pane's events handed to the rows.
#include "ui/item_list_pane.h"

#include <windows.h>

#include "core/cursor.h"
#include "draw/port_win32.h"
#include "ui/event_utilities.h"

void K_ItemListPane::Init(std::int32_t creationFlags) {
    // The rows come first, with this pane as their host, so that an override such as
    // ComputeScrollLimits has them to ask if the base Init calls it.
    rows_.Init(this);
    K_Pane::Init(creationFlags | kPaneVerticalBar);
    SetVerticalPageStep(5);
    SetVerticalLineStep(1);
}

void K_ItemListPane::Destroy() {
    rows_.Dispose();
    K_Pane::Destroy();
}

void K_ItemListPane::ComputeScrollLimits() {
    K_Pane::ComputeScrollLimits();
    // Replaces the base's vertical limits with ones counted in rows; the horizontal limits stay as
    // the base left them.
    limits_.verticalMinimum = 0;
    limits_.verticalMaximum = rows_.ScrollMaximum(content_.bottom - content_.top);
}

void K_ItemListPane::GetContentBounds(IntRect* out) {
    *out = rows_.ContentBounds();
}

void K_ItemListPane::SetVerticalSteps() {
    SetVerticalPageStep(5);
    SetVerticalLineStep(1);
}

void K_ItemListPane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t v) {
    SetPenMode(kPenModeCopy);
    SetPenPattern(1);
    if (reason == kUpdateScrolled && rows_.LastVisible() >= v) {
        // FirstVisible still holds the top row from before the scroll, and v is the new one. Going
        // from row 3 to row 5 gives RowHeight * -2, so the pixels move up by two rows. A jump
        // beyond the last visible row does not come here and redraws everything.
        const std::int32_t amount = RowHeight() * (rows_.FirstVisible() - v);
        IntRect scrolled = content_;
        scrolled.bottom -= rows_.BottomGap() + 1;
        const RECT area{scrolled.left, scrolled.top, scrolled.right, scrolled.bottom};
        if (window_ != nullptr) ScrollWindow(static_cast<HWND>(window_), 0, amount, &area, &area);
        // The strip laid bare by the move: at the top when the rows went down, otherwise from the
        // end of the moved rows to the bottom of the content, including the gap left out of the
        // move.
        IntRect uncovered = content_;
        if (amount > 0)
            uncovered.bottom = uncovered.top + amount;
        else
            uncovered.top = scrolled.bottom + amount;
        EraseRect(uncovered);
        rows_.DrawRows(v, kUpdateScrolled);
        return;
    }
    if (reason == kUpdateScrolled || reason == kUpdateFull ||
        (reason >= kUpdateBarsEnabled && reason <= kUpdateDisabled)) {
        EraseRect(content_);
        // A scroll that gets this far has moved no pixels, so it is passed on as a full draw.
        DrawRows(v, reason == kUpdateScrolled ? kUpdateFull : reason);
    }
}

void K_ItemListPane::DrawRows(std::int32_t first, std::int32_t reason) {
    rows_.DrawRows(first, reason);
}

void K_ItemListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    BeginPaneDrawing();
    // Handling a press may draw, since the rows can call back DrawCell and ToggleDragFrame, so it
    // lies between the paired pane drawing calls.
    rows_.MouseDown(h, v, modifiers);
    EndPaneDrawing();
}

void K_ItemListPane::MouseUp(std::int32_t, std::int32_t, std::int32_t) {}

std::int32_t K_ItemListPane::KeyDown(std::int32_t key, std::int32_t modifiers) {
    return rows_.KeyDown(key, modifiers);
}

void K_ItemListPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                               std::int32_t) {
    // TrackPointer is virtual, so a K_DragListPane runs its own drag tracking from here while the
    // button is held.
    if ((modifiers & kModifierButton) != 0) TrackPointer(h, v, modifiers);
    SetCursorById(0);
}

void K_ItemListPane::TrackPointer(std::int32_t h, std::int32_t v, std::int32_t) {
    BeginPaneDrawing();
    rows_.TrackPointer(h, v);
    EndPaneDrawing();
}

std::int32_t K_ItemListPane::RowAt(std::int32_t, std::int32_t v) {
    return rows_.RowAt(v);
}

std::int32_t K_ItemListPane::RowCount() {
    return rows_.RowCount();
}

std::int32_t K_ItemListPane::RowHeight() {
    return K_ItemRows::RowHeight();
}

void K_ItemListPane::DrawCell(K_ListCell* cell) {
    IntRect rect;
    rect.right = 500;
    cell->GetRect(&rect);
    EraseRect(rect);
    cell->Draw();
    if (cell->IsSelected() != 0) {
        // Not-XOR with the current fill inverts the row.
        SetPenMode(kPenModeNotXor);
        PaintRect(rect);
        // Copy mode is put back so that later drawing does not combine with the pixels underneath.
        SetPenMode(kPenModeCopy);
    }
}

void K_ItemListPane::ScrollRows(std::int32_t rows) {
    ScrollBy(0, rows);
}

void K_ItemListPane::RedrawRows() {
    Update(kUpdateFull);
}

void K_ItemListPane::ToggleDragFrame(const IntRect& frame) {
    PrepareSelectionPen();
    SetPenMode(kPenModeSelection);
    FrameRect(frame);
    SetPenMode(kPenModeCopy);
}

void K_ItemListPane::LongPress(std::int32_t, std::int32_t, std::int32_t) {}

void K_DragListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    BeginPaneDrawing();
    rows_.DragMouseDown(h, v, modifiers);
    EndPaneDrawing();
}

void K_DragListPane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    BeginPaneDrawing();
    // The release is handed on here because a drag ends with it; the plain list ignores it.
    rows_.DragMouseUp(h, v, modifiers);
    EndPaneDrawing();
}

void K_DragListPane::TrackPointer(std::int32_t h, std::int32_t v, std::int32_t) {
    BeginPaneDrawing();
    rows_.DragTrackPointer(h, v);
    EndPaneDrawing();
}
