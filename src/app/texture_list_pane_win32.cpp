// The Textures bar's list of textures: its cells, their drawing and the grid's presses.
#include "app/texture_list_pane.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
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

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kGreen{0, 0xFFFF, 0};

// Draws in the pane, beginning its drawing only when it is not the current port already.
class PaneDrawing {
public:
    explicit PaneDrawing(K_Pane* pane) : pane_(pane), began_(gCurrentPane != pane) {
        if (began_) pane_->BeginPaneDrawing();
    }
    ~PaneDrawing() {
        if (began_) pane_->EndPaneDrawing();
    }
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

void K_TextureSwatch::Free() {
    delete this;
}

void K_TextureSwatch::SetName(const char* name) {
    std::memset(name_, 0, sizeof name_);
    if (name) std::strncpy(name_, name, sizeof name_ - 1);
    context_ = nullptr;
    texture_ = nullptr;
}

std::int32_t K_TextureSwatch::Height() {
    return kTextureGridRowHeight;
}

void K_TextureSwatch::GetRect(IntRect* rect) {
    *rect = TextureGridSwatchRect(left_, Bottom(), pane_ ? pane_->ColumnWidth() : 0,
                                  pane_ ? pane_->ContentRect().right : 0);
}

void K_TextureSwatch::Draw() {
    IntRect cell;
    GetRect(&cell);
    const IntRect box = TextureGridIconBox(cell, pane_ ? pane_->ColumnWidth() : 0);
    SetForeColor(kBlack);
    if (!texture_) {
        FrameRect(box);
        return;
    }
    K_Offscreen* icon = texture_->GetIcon();
    if (!icon) return;
    IntRect source;
    icon->GetBounds(&source);
    icon->CopyBitsTo(gCurrentPane, source, box);
    if (GetScreenDepth() >= 4) DrawBevelEdges(box, 0);
}

void K_TextureSwatch::SetHighlighted(std::int32_t on) {
    SetSelectedFlag(on);
    if (pane_) pane_->DrawSwatch(this);
}

// ---- K_TextureListPane: cells -----------------------------------------------------------------

void K_TextureListPane::Init(std::int32_t creationFlags) {
    K_NamedRowListPane::Init(creationFlags);
    controller_ = nullptr;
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
    return static_cast<K_TextureSwatch*>(rows_.CellAt(index));
}

K_TextureSwatch* K_TextureListPane::GetSelectedSwatch() const {
    return static_cast<K_TextureSwatch*>(rows_.GetSelectedCell());
}

TextureRecord* K_TextureListPane::GetSelectedTexture() const {
    K_TextureSwatch* swatch = GetSelectedSwatch();
    return swatch ? swatch->GetTexture() : nullptr;
}

std::int32_t K_TextureListPane::IndexOfTexture(const TextureRecord* texture) const {
    for (std::int32_t i = 0; i < rows_.RowCount(); ++i)
        if (SwatchAt(i)->GetTexture() == texture) return i;
    return -1;
}

K_TextureSwatch* K_TextureListPane::NewSwatch(const char* name, TextureRecord* texture) {
    auto* swatch = new (std::nothrow) K_TextureSwatch;
    if (!swatch) return nullptr;
    swatch->SetName(name);
    swatch->SetOwnerPane(this);
    swatch->SetContext(controller_);
    swatch->SetSelectedFlag(1);
    swatch->SetTexture(texture);
    return swatch;
}

void K_TextureListPane::InsertSwatch(std::int32_t index, K_TextureSwatch* swatch) {
    if (rows_.InsertCell(index, swatch) < 0) {
        swatch->Free();
        return;
    }
    // The selection moves to the new cell, which the info pane is then told of.
    rows_.SelectIndex(-1);
    SelectRow(index);
    Relayout();
}

void K_TextureListPane::AddNoTextureRow() {
    if (K_ListCell* selected = rows_.GetSelectedCell()) selected->SetSelectedFlag(0);
    if (K_TextureSwatch* swatch = NewSwatch("", nullptr)) InsertSwatch(0, swatch);
}

void K_TextureListPane::AddTexture(TextureRecord* texture) {
    if (texture && IndexOfTexture(texture) < 0) AddRow(texture);
}

void K_TextureListPane::AddRow(TextureRecord* texture) {
    if (!texture || !TextureNameGetsCell(texture->Name())) return;
    const std::int32_t selected = rows_.GetSelectedCell() ? rows_.SelectedIndex() : -1;
    AddTextureAt(texture, selected + 1);
}

void K_TextureListPane::AddTextureAt(TextureRecord* texture, std::int32_t index) {
    if (!texture) return;
    if (K_ListCell* selected = rows_.GetSelectedCell()) selected->SetSelectedFlag(0);
    char name[kTextureNameSize];
    texture->CopyName(name);
    K_TextureSwatch* swatch = NewSwatch(name, texture);
    if (!swatch) return;
    if (index < 0) index = 0;
    if (index > rows_.RowCount()) index = rows_.RowCount();
    InsertSwatch(index, swatch);
}

void K_TextureListPane::TellInfoPane() {
    if (!infoPane_) return;
    infoPane_->SetTexture(GetSelectedSwatch());
    infoPane_->Relayout();
}

std::int32_t K_TextureListPane::SelectRow(std::int32_t index) {
    const K_ListCell* before = rows_.GetSelectedCell();
    const std::int32_t selected = rows_.SelectIndex(index);
    if (rows_.GetSelectedCell() != before || !infoPane_ || !infoPane_->Swatch()) TellInfoPane();
    return selected;
}

void K_TextureListPane::SelectTexture(TextureRecord* texture) {
    const std::int32_t index = IndexOfTexture(texture);
    if (index < 0) return;
    SelectRow(index);
    Relayout();
}

std::int32_t K_TextureListPane::DeleteSelectedRow() {
    if (rows_.RowCount() == 0) return 1;
    rows_.DeleteSelectedRow();
    Relayout();
    TellInfoPane();
    Relayout();
    return 1;
}

void K_TextureListPane::SetContext(K_Controller* controller) {
    controller_ = controller;
    for (std::int32_t i = 0; i < rows_.RowCount(); ++i)
        SwatchAt(i)->SetContext(controller);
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
    rect->top += kTextureTabStripHeight;
    rect->bottom -= kTextureInfoPaneHeight;
    if (rect->bottom < rect->top) rect->bottom = rect->top;
    columnWidth_ = TextureGridColumnWidth(rect->right - rect->left);
}

std::int32_t K_TextureListPane::RowCount() {
    return TextureGridRowCount(rows_.RowCount());
}

std::int32_t K_TextureListPane::RowHeight() {
    return kTextureGridRowHeight;
}

void K_TextureListPane::GetContentBounds(IntRect* out) {
    *out = IntRect{0, 0, 0, std::max(RowCount(), 1)};
}

void K_TextureListPane::ComputeScrollLimits() {
    K_Pane::ComputeScrollLimits();
    limits_.verticalMinimum = 0;
    limits_.verticalMaximum = TextureGridScrollMaximum(RowCount(), RectHeight(content_));
}

std::int32_t K_TextureListPane::RowAt(std::int32_t h, std::int32_t v) {
    const std::int32_t index = TextureGridCellAt(h, v, firstRow_, columnWidth_, rows_.RowCount());
    if (index >= 0) rows_.SelectIndex(index);
    return index;
}

void K_TextureListPane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t v) {
    PenNormal();
    if (reason == kUpdateScrolled) {
        const TextureGridScroll scroll = TextureGridScrollTo(content_, firstRow_, v);
        const RECT area{content_.left, content_.top, content_.right, content_.bottom};
        if (window_) ScrollWindow(static_cast<HWND>(window_), 0, scroll.amount, &area, &area);
        EraseRect(scroll.uncovered);
        DrawRows(v, scroll.full ? kUpdateFull : kUpdateScrolled);
        return;
    }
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
    firstRow_ = shown.first;
    K_TextureSwatch* selected = nullptr;
    // Cells out of view keep no stale place.
    for (std::int32_t i = 0; i < cells; ++i) {
        std::int32_t left = 0, bottom = 0;
        TextureGridCellPlace(i, shown, columnWidth_, &left, &bottom);
        K_TextureSwatch* swatch = SwatchAt(i);
        swatch->SetBottom(bottom);
        if (bottom == kRowNotShown) continue;
        swatch->SetLeft(left);
        swatch->Draw();
        if (swatch->IsSelected()) selected = swatch;
    }
    if (selected) selected->SetHighlighted(1);
}

void K_TextureListPane::DrawSwatch(K_TextureSwatch* swatch) {
    if (!window_ || swatch->Bottom() == kRowNotShown) return;
    PaneDrawing drawing(this);
    IntRect cell;
    swatch->GetRect(&cell);
    EraseRect(cell);
    const bool deep = PortDepth() >= 4;
    if (deep) {
        SetForeColor(gButtonColours.face);
        PaintRect(cell);
    }
    swatch->Draw();
    if (!swatch->IsSelected()) return;
    const IntRect box = TextureGridIconBox(cell, columnWidth_);
    if (swatch->GetTexture()) DrawBevelEdges(box, 1);
    SetForeColor(kGreen);
    FrameRect(Outset(box, 2));
    FrameRect(Outset(box, 3));
    SetForeColor(kBlack);
}

// ---- K_TextureListPane: presses ---------------------------------------------------------------

void K_TextureListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!IsPaneEnabled()) return;
    const TextureListPress press =
        TextureListPressOf(modifiers, disabled_ != 0, controller_ != nullptr, rows_.RowCount());
    if (press == TextureListPress::kNothing) return;
    if (press == TextureListPress::kDoubleClickNotice) {
        controller_->ReceiveCommand(nullptr, kTextureDoubleClickKind, kTextureDoubleClickCode, 0);
        return;
    }
    PaneDrawing drawing(this);
    const std::int32_t before = rows_.SelectedIndex();
    K_ListCell* old = rows_.GetSelectedCell();
    const std::int32_t now = RowAt(h, v);
    if (now != before && old) old->SetHighlighted(0);
    if (K_TextureSwatch* swatch = GetSelectedSwatch()) swatch->SetHighlighted(1);
    if (press == TextureListPress::kSelectAndDrag) {
        dropped_ = 0;
        EndPaneDrawing();
        TrackDrag(1, modifiers);
        BeginPaneDrawing();
    }
    if (rows_.SelectedIndex() != before) TellInfoPane();
}

void K_TextureListPane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t) {
    if (!dropped_) return;
    dropped_ = 0;
    const std::int32_t from = rows_.SelectedIndex();
    const std::int32_t to =
        TextureGridMoveTarget(from, h, v, firstRow_, columnWidth_, rows_.RowCount());
    if (to < 0) return;
    rows_.MoveCell(from, to);
    rows_.SelectIndex(to);
    Update(kUpdateFull);
}

void K_TextureListPane::MouseMove(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    SetCursorById(0);
}

std::int32_t K_TextureListPane::AcceptsDrop(K_Pane* source) {
    return source == this ? 1 : 0;
}

void K_TextureListPane::Drop(std::int32_t, std::int32_t, K_Pane*, std::int32_t) {
    dropped_ = 1;
}
