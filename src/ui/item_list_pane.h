// K_ItemListPane: the scrolling one-column list of the program, a pane over K_ItemRows (the
// rows, selection and their logic) that draws, scrolls and redraws for them.  Its vertical
// scroll position counts rows: it is the first visible row.  K_DragListPane lets the user drag
// a row to another place.  Win32 (item_list_pane_win32.cpp).
#pragma once

#include <cstdint>

#include "draw/item_rows.h"
#include "ui/pane.h"

class K_ItemListPane : public K_Pane, public K_ItemRowsHost {
public:
    // The rows, a vertical bar (page step 5 rows, line step 1), drag feedback on.
    void Init(std::int32_t creationFlags) override;
    // Frees every row, the array, then the pane.
    void Destroy() override;
    void ComputeScrollLimits() override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    void GetContentBounds(IntRect* out) override;
    void SetVerticalSteps() override;

    virtual void DrawRows(std::int32_t first, std::int32_t reason);
    virtual void TrackPointer(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    virtual std::int32_t RowAt(std::int32_t h, std::int32_t v);
    virtual std::int32_t RowCount();
    virtual std::int32_t RowHeight();

    K_ItemRows& Rows() { return rows_; }
    std::int32_t SelectIndex(std::int32_t index) { return rows_.SelectIndex(index); }
    K_ListCell* GetSelectedCell() const { return rows_.GetSelectedCell(); }
    void SetDraggable(std::int32_t on) { rows_.SetDraggable(on); }

    // ---- what the rows ask of their pane ----
    IntRect RowsContent() override { return content_; }
    void DrawCell(K_ListCell* cell) override;
    void ScrollRows(std::int32_t rows) override;
    void RedrawRows() override;
    void ToggleDragFrame(const IntRect& frame) override;
    void LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

protected:
    K_ItemRows rows_;
};

class K_DragListPane : public K_ItemListPane {
public:
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void TrackPointer(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
};
