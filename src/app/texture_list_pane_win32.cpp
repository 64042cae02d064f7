// The Textures bar's list of textures: its cells, their drawing and the grid's presses.
#include "app/texture_list_pane.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "app/controller.h"
#include "app/document_tab_strips.h"
#include "app/texture_grid.h"
#include "app/texture_info_pane.h"
#include "core/cursor.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "ui/button_colours.h"
#include "ui/event_utilities.h"

namespace {

// Shows textures as cells in a scrolling grid and keeps one of them selected. The cells in rows_
// are the shared state: adding, freeing, pressing and dropping change them, and a new selection
// goes to the info pane as a pointer to its cell. Drawing the rows writes each cell's place into
// the cell and stores the first row shown, and later presses and single-cell redraws rely on both.
// AdjustFrame has to set the column width before that, and SetInfoPane has to follow Init, which
// clears the pointer.
constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kGreen{0, 0xFFFF, 0};

// Draws in the pane, beginning its drawing only when it is not the current port already.
class PaneDrawing {
public:
    // began_ remembers whether this object started the drawing, so a nested use, such as
    // DrawSwatch called from DrawRows, leaves the outer drawing open when it ends.
    explicit PaneDrawing(K_Pane* pane) : pane_(pane), began_(gCurrentPane != pane) {
        if (began_) pane_->BeginPaneDrawing();
    }
    ~PaneDrawing() {
        if (began_) pane_->EndPaneDrawing();
    }
    // A copy would end the same drawing a second time.
    PaneDrawing(const PaneDrawing&) = delete;
    PaneDrawing& operator=(const PaneDrawing&) = delete;

private:
    K_Pane* pane_;
    bool began_;
};

std::int32_t RectHeight(const IntRect& rect) {
    return rect.bottom - rect.top;
}

IntRect Outset(const IntRect& rect, std::int32_t by) {
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

}  // namespace

// ---- K_TextureSwatch ------------------------------------------------------------------------

void K_TextureSwatch::GetRect(IntRect* rect) {
    *rect = TextureGridSwatchRect(Left(), Bottom(), pane_ ? pane_->ColumnWidth() : 0,
                                  pane_ ? pane_->ContentRect().right : 0);
}

// Draws into whichever pane is current, so a caller must have begun the pane's drawing. It adds no
// highlight; DrawSwatch does that.
void K_TextureSwatch::Draw() {
    IntRect cell;
    GetRect(&cell);
    const IntRect box = TextureGridIconBox(cell, pane_ ? pane_->ColumnWidth() : 0);
    SetForeColor(kBlack);
    if (!GetTexture()) {
        FrameRect(box);
        return;
    }
    K_Offscreen* icon = GetTexture()->GetIcon();
    if (!icon) return;
    IntRect source;
    icon->GetBounds(&source);
    icon->CopyBitsTo(gCurrentPane, source, box);
    if (GetScreenDepth() >= 4) DrawBevelEdges(box, 0);
}

void K_TextureSwatch::SetHighlighted(std::int32_t on) {
    // The flag has to be stored first, because DrawSwatch reads it back to decide on the outlines.
    // Turning it off removes them, as the whole cell is erased before it is drawn again.
    SetSelectedFlag(on);
    if (pane_) pane_->DrawSwatch(this);
}

// ---- K_TextureListPane: cells -----------------------------------------------------------------

void K_TextureListPane::Init(std::int32_t creationFlags) {
    K_NamedRowListPane::Init(creationFlags);
    controller_ = nullptr;
    // The base Init has run by now, so the settings from here on hold over its own.
    rows_.SelectIndex(-1);
    SetDraggable(1);
    SetDragKind(kTextureDragKind);
    disabled_ = 0;
    infoPane_ = nullptr;
    firstRow_ = 0;
    dropped_ = 0;
}

void K_TextureListPane::Enable() {
    disabled_ = 0;
    K_Pane::Enable();
}

void K_TextureListPane::Disable() {
    disabled_ = 1;
    K_Pane::Disable();
}

K_TextureSwatch* K_TextureListPane::SwatchAt(std::int32_t index) const {
    // The cast relies on InsertSwatch putting K_TextureSwatch objects into rows_; a cell of
    // another class would break it and GetSelectedSwatch alike.
    return static_cast<K_TextureSwatch*>(TextureCellAt(rows_, index));
}

K_TextureSwatch* K_TextureListPane::GetSelectedSwatch() const {
    return static_cast<K_TextureSwatch*>(SelectedTextureCell(rows_));
}

TextureRecord* K_TextureListPane::GetSelectedTexture() const {
    return SelectedCellTexture(rows_);
}

std::int32_t K_TextureListPane::IndexOfTexture(const TextureRecord* texture) const {
    return TextureCellIndex(rows_, texture);
}

void K_TextureListPane::InsertSwatch(std::int32_t index, const char* name, TextureRecord* texture) {
    auto* swatch = new (std::nothrow) K_TextureSwatch;
    if (swatch) {
        // The cell asks its pane for the column width and for redraws, so it gets the pane before
        // it joins the list.
        swatch->SetOwnerPane(this);
        swatch->Fill(name, controller_, texture);
    }
    // The selection moves to the new cell, which the info pane is then told of.
    index = InsertTextureCell(rows_, index, swatch);
    // A negative index means that no cell went in, so the selection and the layout stay as they
    // are.
    if (index < 0) return;
    SelectRow(index);
    Relayout();
}

void K_TextureListPane::AddNoTextureRow() {
    InsertSwatch(0, "", nullptr);
}

void K_TextureListPane::AddTexture(TextureRecord* texture) {
    if (texture && IndexOfTexture(texture) < 0) AddRow(texture);
}

void K_TextureListPane::AddRow(TextureRecord* texture) {
    // A negative index is the answer for a name that the list does not take, and the texture then
    // gets no cell.
    const std::int32_t index = TextureCellAddIndex(rows_, texture);
    if (index >= 0) AddTextureAt(texture, index);
}

void K_TextureListPane::AddTextureAt(TextureRecord* texture, std::int32_t index) {
    if (!texture) return;
    char name[kTextureNameSize];
    texture->CopyName(name);
    InsertSwatch(index, name, texture);
}

void K_TextureListPane::LetGoOf(const void* thing) {
    // This is called for freed things of other kinds too, so the pointer is only matched against
    // the cells. When no cell shows it, neither pane is touched.
    if (!RemoveTextureCells(rows_, thing)) return;
    TellInfoPane();
    Relayout();
}

void K_TextureListPane::TellInfoPane() {
    if (!infoPane_) return;
    // The info pane only borrows this pointer, so it must be told again whenever the selected cell
    // changes or goes away. Without a selection it gets null.
    infoPane_->SetTexture(GetSelectedSwatch());
    infoPane_->Relayout();
}

std::int32_t K_TextureListPane::SelectRow(std::int32_t index) {
    // An info pane that holds no cell yet is reported along with the index, and the answer says
    // whether it has to be told.
    const bool infoShowsCell = infoPane_ && infoPane_->Swatch();
    const TextureCellSelection selection = SelectTextureCell(rows_, index, infoShowsCell);
    if (selection.tell) TellInfoPane();
    return selection.index;
}

void K_TextureListPane::SelectTexture(TextureRecord* texture) {
    // A null texture finds the "No Texture" cell, which is how HandleCommand selects it.
    const std::int32_t index = IndexOfTexture(texture);
    if (index < 0) return;
    SelectRow(index);
    Relayout();
}

std::int32_t K_TextureListPane::DeleteSelectedRow() {
    if (rows_.RowCount() == 0) return 1;
    rows_.DeleteSelectedRow();
    Relayout();
    // Replaces the info pane's pointer to the deleted cell with the one now selected.
    TellInfoPane();
    Relayout();
    return 1;
}

void K_TextureListPane::SetContext(K_Controller* controller) {
    controller_ = controller;
    // Cells made later get the stored controller in InsertSwatch; this call brings the existing
    // ones into line.
    SetTextureCellsContext(rows_, controller);
}

std::int32_t K_TextureListPane::HandleCommand(std::int32_t code, std::int32_t) {
    if (code != kSelectNoTextureCommand) return 0;
    SelectTexture(nullptr);
    return 1;
}

void K_TextureListPane::LongPress(std::int32_t, std::int32_t, std::int32_t) {}

void K_TextureListPane::DrawCell(K_ListCell* cell) {
    DrawSwatch(static_cast<K_TextureSwatch*>(cell));
}

// ---- K_TextureListPane: the grid --------------------------------------------------------------

void K_TextureListPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    // In a bar from 0 to 600 the list runs from 20 to 445. In one only 100 high the bottom would
    // be -55, so it is raised to the top and the list is empty rather than upside down.
    rect->top += kTextureTabStripHeight;
    rect->bottom -= kTextureInfoPaneHeight;
    if (rect->bottom < rect->top) rect->bottom = rect->top;
    columnWidth_ = TextureGridColumnWidth(rect->right - rect->left);
}

std::int32_t K_TextureListPane::RowCount() {
    // Nine cells make three rows, the last with a single cell.
    return TextureGridRowCount(rows_.RowCount());
}

std::int32_t K_TextureListPane::RowHeight() {
    return kTextureGridRowHeight;
}

// The height is in grid rows, not pixels, and is at least one even for an empty list.
void K_TextureListPane::GetContentBounds(IntRect* out) {
    *out = IntRect{0, 0, 0, std::max(RowCount(), 1)};
}

void K_TextureListPane::ComputeScrollLimits() {
    // The base sets all the limits first; only the vertical pair is then replaced.
    K_Pane::ComputeScrollLimits();
    limits_.verticalMinimum = 0;
    limits_.verticalMaximum = TextureGridScrollMaximum(RowCount(), RectHeight(content_));
}

std::int32_t K_TextureListPane::RowAt(std::int32_t h, std::int32_t v) {
    return SelectTextureCellAt(rows_, h, v, firstRow_, columnWidth_);
}

void K_TextureListPane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t v) {
    PenNormal();
    if (reason == kUpdateScrolled) {
        // firstRow_ is still the row shown before the scroll and v is the wanted one. DrawRows
        // overwrites firstRow_, so the distance has to be worked out before it runs.
        const TextureGridScroll scroll = TextureGridScrollTo(content_, firstRow_, v);
        const RECT area{content_.left, content_.top, content_.right, content_.bottom};
        // The same rectangle serves as the scrolled area and as the clip, so pixels outside the
        // content do not move.
        if (window_) ScrollWindow(static_cast<HWND>(window_), 0, scroll.amount, &area, &area);
        EraseRect(scroll.uncovered);
        // A full scroll is passed on as a full update, which keeps DrawRows from returning early.
        DrawRows(v, scroll.full ? kUpdateFull : kUpdateScrolled);
        return;
    }
    // The range test depends on the numeric order of the reasons: a new one placed between these
    // two would be drawn as well. Other reasons draw nothing.
    if (reason == kUpdateFull || (reason >= kUpdateBarsEnabled && reason <= kUpdateDisabled)) {
        EraseRect(content_);
        DrawRows(v, reason);
    }
}

void K_TextureListPane::DrawRows(std::int32_t first, std::int32_t reason) {
    const std::int32_t cells = rows_.RowCount();
    if (cells == 0 || (reason == kUpdateScrolled && first == firstRow_)) return;
    EraseRect(content_);
    if (PortDepth() >= 4) {
        SetForeColor(gButtonColours.face);
        PaintRect(content_);
    }
    SetForeColor(kBlack);
    MovePenTo(content_.right - 1, content_.top);
    DrawLineTo(content_.right - 1, content_.bottom);
    const TextureGridShown shown = TextureGridShownRows(first, RectHeight(content_), RowCount());
    // The row that TextureGridShownRows settled on is stored, not the one asked for, so that
    // presses are matched with the grid as drawn.
    firstRow_ = shown.first;
    K_TextureSwatch* selected = nullptr;
    // Cells out of view keep no stale place.
    for (std::int32_t i = 0; i < cells; ++i) {
        std::int32_t left = 0, bottom = 0;
        TextureGridCellPlace(i, shown, columnWidth_, &left, &bottom);
        K_TextureSwatch* swatch = SwatchAt(i);
        // The bottom is written even for a cell out of view, where kRowNotShown makes DrawSwatch
        // skip it; the left is needed only for a cell that is drawn.
        swatch->SetBottom(bottom);
        if (bottom == kRowNotShown) continue;
        swatch->SetLeft(left);
        swatch->Draw();
        if (swatch->IsSelected()) selected = swatch;
    }
    // The selected cell is drawn a second time, after its neighbours, because the first pass draws
    // no outlines.
    if (selected) selected->SetHighlighted(1);
}

void K_TextureListPane::DrawSwatch(K_TextureSwatch* swatch) {
    if (!window_ || swatch->Bottom() == kRowNotShown) return;
    PaneDrawing drawing(this);
    IntRect cell;
    swatch->GetRect(&cell);
    // The whole cell is cleared, not just the icon box, since the outlines of an earlier highlight
    // lie outside the box.
    EraseRect(cell);
    const bool deep = PortDepth() >= 4;
    if (deep) {
        SetForeColor(gButtonColours.face);
        PaintRect(cell);
    }
    swatch->Draw();
    if (!swatch->IsSelected()) return;
    const IntRect box = TextureGridIconBox(cell, columnWidth_);
    // These lines fall exactly on those of the sunken bevel that Draw may have left, and so turn
    // it into a raised one.
    if (swatch->GetTexture()) DrawBevelEdges(box, 1);
    SetForeColor(kGreen);
    // For a box from 10 to 42 the frames run from 8 to 44 and from 7 to 45, two neighbouring
    // outlines that clear the bevel.
    FrameRect(Outset(box, 2));
    FrameRect(Outset(box, 3));
    SetForeColor(kBlack);
}

// ---- K_TextureListPane: presses ---------------------------------------------------------------

void K_TextureListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!IsPaneEnabled()) return;
    // The rule is told whether there is a controller, because the double-click branch uses the
    // pointer without a test of its own.
    const TextureListPress press =
        TextureListPressOf(modifiers, disabled_ != 0, controller_ != nullptr, rows_.RowCount());
    if (press == TextureListPress::kNothing) return;
    if (press == TextureListPress::kDoubleClickNotice) {
        controller_->ReceiveCommand(nullptr, kTextureDoubleClickKind, kTextureDoubleClickCode, 0);
        return;
    }
    PaneDrawing drawing(this);
    // The press selects the cell at once and answers the index selected before it, which is
    // compared at the end to see whether the info pane needs telling.
    const std::int32_t before = PressTextureCell(rows_, h, v, firstRow_, columnWidth_);
    if (press == TextureListPress::kSelectAndDrag) {
        // Clearing the flag makes sure that only a drop from this drag can move a cell.
        dropped_ = 0;
        // TrackDrag runs with the pane's drawing ended. It is begun again afterwards, so that
        // whoever opened it, the object above or an outer caller, still has one to end.
        EndPaneDrawing();
        TrackDrag(1, modifiers);
        BeginPaneDrawing();
    }
    if (rows_.SelectedIndex() != before) TellInfoPane();
}

void K_TextureListPane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t) {
    // A release counts only after Drop has set the flag, so a plain click moves nothing. The flag
    // is cleared before the move, and the grid is redrawn only if a cell changed places.
    if (!dropped_) return;
    dropped_ = 0;
    if (MoveDroppedTextureCell(rows_, h, v, firstRow_, columnWidth_)) Update(kUpdateFull);
}

void K_TextureListPane::MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    SetCursorById(0);
}

std::int32_t K_TextureListPane::AcceptsDrop(K_Pane* source) {
    return source == this ? 1 : 0;
}

void K_TextureListPane::Drop(std::int32_t, std::int32_t, K_Pane*, std::int32_t) {
    // Only records the drop; MouseUp does the move, with the point of the release.
    dropped_ = 1;
}
