// The gallery grid: its layout, drawing, selection, presses and item menu.
#include "gallery/gallery_pane.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/cursor.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "gallery/gallery_cells.h"
#include "gallery/gallery_item_menu.h"
#include "ui/event_utilities.h"
#include "walk/camera.h"

namespace {

// The right button's bit in the modifier word (MK_RBUTTON).
constexpr std::int32_t kRightButtonBit = 2;
constexpr std::int32_t kScrollUnit = 10;

}  // namespace

void K_GalleryPane::Init(std::int32_t creationFlags) {
    firstRow_ = 0;
    K_GalleryListPane::Init(creationFlags);
    // Must follow the base Init, which sets the list's own page step of 5; the grid's steps
    // replace it.
    SetVerticalSteps();
    SetDragKind(kGalleryDragKind);
}

void K_GalleryPane::SetOwnerWindow(K_GalleryPaneOwner* window) {
    ownerWindow_ = window;
    // Cells made earlier still hold the previous window, while later ones get theirs in NewCell,
    // so the window and the library can be set in either order.
    for (std::int32_t i = 0; i < CellCount(); ++i)
        if (K_LibraryItemCell* cell = CellAt(i)) cell->SetWindow(window);
}

std::int32_t K_GalleryPane::DoEditCommand(std::int32_t code, std::int32_t modifiers) {
    return ownerWindow_ ? ownerWindow_->DoEditCommand(static_cast<std::uint32_t>(code), modifiers)
                        : -1;
}

void K_GalleryPane::NameSelectedItem(const char* name) {
    K_LibraryItemCell* cell = SelectedIndex() >= 0 ? CellAt(SelectedIndex()) : nullptr;
    K_Controller* window = ownerWindow_ ? ownerWindow_->CommandTarget() : nullptr;
    // Both are needed: the cell carries the name, and the window's command target is handed on for
    // the rest of the renaming.
    if (cell && window) NameGalleryItem(cell, window, name, true);
}

K_LibraryItemCell* K_GalleryPane::NewCell() {
    K_LibraryItemCell* cell = K_LibraryItemCell::New();
    if (!cell) return nullptr;
    cell->SetWindow(ownerWindow_);
    cell->SetGridHost(this);
    return cell;
}

void K_GalleryPane::SetLibrary(K_LibraryFile* library) {
    rotation_ = 0;
    // Filling rows_ through NewCell instead of the list's plain K_GalleryItem is what makes the
    // unchecked casts in CellAt and SelectedCell valid. Any other way of adding cells must keep to
    // this type.
    FillGalleryCells(&rows_, library, [this]() -> K_GalleryItem* { return NewCell(); });
}

K_LibraryItemCell* K_GalleryPane::CellAt(std::int32_t index) const {
    return static_cast<K_LibraryItemCell*>(rows_.CellAt(index));
}

K_LibraryItemCell* K_GalleryPane::InsertItemCell() {
    return static_cast<K_LibraryItemCell*>(InsertGalleryCell(&rows_, NewCell()));
}

const K_LibraryItemCell* K_GalleryPane::SelectedCell() const {
    return static_cast<const K_LibraryItemCell*>(GetSelectedCell());
}

IconRecord K_GalleryPane::SelectedRecord(IconRecord LibraryIcons::*record) const {
    // The member pointer lets the five public getters share one lookup and one answer of zeros
    // when nothing is selected.
    return SelectedCell() ? SelectedCell()->Icons().*record : IconRecord{};
}

IconRecord K_GalleryPane::SelectedItemCentre() const {
    return SelectedRecord(&LibraryIcons::centre);
}

IconRecord K_GalleryPane::SelectedCameraPosition() const {
    return SelectedRecord(&LibraryIcons::cameraPosition);
}

IconRecord K_GalleryPane::SelectedCameraAngles() const {
    return SelectedRecord(&LibraryIcons::cameraAngles);
}

IconRecord K_GalleryPane::SelectedSpareRecord1() const {
    return SelectedRecord(&LibraryIcons::spare1);
}

IconRecord K_GalleryPane::SelectedSpareRecord2() const {
    return SelectedRecord(&LibraryIcons::spare2);
}

void K_GalleryPane::BuildIcons() {
    std::vector<K_LibraryItemCell*> cells;
    for (std::int32_t i = 0; i < CellCount(); ++i)
        cells.push_back(CellAt(i));
    BuildGalleryIcons(ownerWindow_, cells.data(), static_cast<std::int32_t>(cells.size()));
}

// ---- layout -----------------------------------------------------------------------------------

void K_GalleryPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    if (ownerWindow_) *rect = ownerWindow_->PaneRect(kGalleryGridPart);
    // Taken from the rectangle after the owner has set it, because hit testing and cell layout use
    // this width through Grid(). A pane 256 pixels wide gives (256 - 16) / 3 = 80.
    columnWidth_ = GalleryColumnWidth(rect->right - rect->left);
}

GalleryGrid K_GalleryPane::Grid() const {
    // Uses firstRow_, the row last drawn at the top, rather than the scroll position, so a press
    // is matched to the cells as they were drawn.
    return GalleryGrid{kGalleryColumns, columnWidth_, firstRow_, content_.right};
}

std::int32_t K_GalleryPane::DrawingDepth() const {
    return PortDepth() > 0 ? PortDepth() : GetScreenDepth();
}

std::int32_t K_GalleryPane::RowCount() {
    return GalleryRowCount(CellCount());
}

std::int32_t K_GalleryPane::RowHeight() {
    return kGalleryCellHeight;
}

void K_GalleryPane::ComputeScrollLimits() {
    // The base runs first, as its vertical limits are then replaced by limits counted in rows, not
    // pixels.
    K_Pane::ComputeScrollLimits();
    limits_.verticalMinimum = 0;
    limits_.verticalMaximum = GalleryScrollMaximum(CellCount(), content_.bottom - content_.top);
}

// The bounds are in rows too; an empty gallery still reports one row, so the vertical extent is
// never zero.
void K_GalleryPane::GetContentBounds(IntRect* out) {
    *out = IntRect{0, 0, 0, std::max(RowCount(), 1)};
}

void K_GalleryPane::SetVerticalSteps() {
    SetVerticalPageStep(GalleryPageStep(content_.bottom - content_.top));
    SetVerticalLineStep(1);
    SetVerticalScrollUnit(kScrollUnit);
}

// ---- drawing ----------------------------------------------------------------------------------

void K_GalleryPane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t v) {
    SetPenMode(kPenModeCopy);
    SetPenPattern(1);
    // Here v is the first row wanted and firstRow_ the one on screen. The plan must be made before
    // DrawRows, which overwrites firstRow_.
    const GalleryRedrawPlan plan =
        PlanGalleryRedraw(reason == kUpdateScrolled, firstRow_, v, content_.bottom - content_.top);
    if (plan.redraw == GalleryRedraw::kNothing) return;
    if (plan.redraw == GalleryRedraw::kScrollPixels) {
        const RECT area{content_.left, content_.top, content_.right, content_.bottom};
        // The area serves as both the scrolled and the clipping rectangle, so pixels outside the
        // content stay put.
        if (window_) ScrollWindow(static_cast<HWND>(window_), 0, plan.scrollPixels, &area, &area);
    } else {
        EraseRect(content_);
    }
    // Passed as a full update, since the scroll decision has been made above and every shown row
    // is to be drawn.
    DrawRows(v, kUpdateFull);
}

void K_GalleryPane::DrawRows(std::int32_t first, std::int32_t reason) {
    if (CellCount() == 0) return;
    if (reason == kUpdateScrolled && first == firstRow_) return;
    FillRectGray(content_);
    // Set before the cells draw, so that Grid() already describes the rows being drawn.
    firstRow_ = first;
    for (const GalleryShownCell& shown :
         GalleryCellsShown(first, content_.bottom - content_.top, CellCount())) {
        K_LibraryItemCell* cell = CellAt(shown.index);
        // The bottom depends on the scroll position, so it is set again before each draw: the
        // first row shown gets 68, the next 136.
        cell->SetBottom(shown.bottom);
        cell->Draw();
    }
    Highlight(SelectedIndex(), 1);
}

void K_GalleryPane::Highlight(std::int32_t index, std::int32_t on) {
    // The range check lets callers pass a previous selection of -1 without testing it first.
    if (index < 0 || index >= CellCount()) return;
    CellAt(index)->SetHighlighted(on);
}

// ---- selection and the mouse -----------------------------------------------------------------

std::int32_t K_GalleryPane::SelectAt(std::int32_t h, std::int32_t v) {
    const std::int32_t index = GalleryCellAt(Grid(), CellCount(), h, v);
    if (index < 0) return -1;
    const std::int32_t previous = SelectedIndex();
    rows_.SelectIndex(index);
    // Pressing the item already selected stops here, so its rotation and the preview camera are
    // kept.
    if (index == previous) return index;
    rotation_ = 0;
    if (!ownerWindow_) return index;
    // This pane's drawing is closed while the owner redraws another pane, then reopened for the
    // caller.
    EndPaneDrawing();
    ownerWindow_->RedrawNamePane();
    BeginPaneDrawing();
    if (K_Camera* camera = ownerWindow_->PreviewCamera()) {
        const IconRecord at = CellAt(index)->Icons().cameraPosition;
        camera->SetPosition(at.x, at.y, at.z);
    }
    return index;
}

void K_GalleryPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // Phase 0 keeps the list's held-press menu out of the grid, where the right button opens the
    // menu instead.
    NotePress(0);
    if (CellCount() == 0) return;
    BeginPaneDrawing();
    // Read before SelectAt changes the selection, so the old cell can lose its highlight.
    const std::int32_t previous = SelectedIndex();
    const std::int32_t index = SelectAt(h, v);
    if (index >= 0 && index != previous) {
        Highlight(previous, 0);
        Highlight(index, 1);
    }
    if ((modifiers & kRightButtonBit) != 0) {
        EndPaneDrawing();
        RunItemMenu(h, v, false);
        return;
    }
    // The drag runs with pane drawing closed; it is reopened only for a double click's drawing.
    EndPaneDrawing();
    TrackDrag(0, 0);
    BeginPaneDrawing();
    if ((modifiers & kModifierDoubleClick) != 0 && GetSelectedCell())
        GetSelectedCell()->Click(h, v, modifiers);
    EndPaneDrawing();
    // Set after the drag has ended, from the selection as it then stands; the inherited MouseUp
    // opens an item only if this is not -1.
    pressedItem_ = SelectedIndex();
}

void K_GalleryPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                              std::int32_t inside) {
    SetCursorById(0);
    // Moving the selection off the pressed item cancels the opening for good: press item 4, drag
    // to 5 and back to 4, and the release still opens nothing.
    if ((modifiers & kModifierButton) != 0 && SelectedIndex() != pressedItem_) pressedItem_ = -1;
    // Calls the item list's version directly, passing over K_GalleryListPane and its held-press
    // menu.
    K_ItemListPane::MouseMove(h, v, modifiers, inside);
}

void K_GalleryPane::TrackPointer(std::int32_t h, std::int32_t v, std::int32_t) {
    if (CellCount() == 0) return;
    BeginPaneDrawing();
    const std::int32_t height = content_.bottom - content_.top;
    // Scrolls by at most one row per call, then selects at a point kept inside the pane. At height
    // 204, v = 300 scrolls down one row if any remain and selects at 203.
    if (const std::int32_t rows = GalleryDragScroll(v, height, firstRow_, limits_.verticalMaximum))
        ScrollBy(0, rows);
    const std::int32_t previous = SelectedIndex();
    const std::int32_t index = SelectAt(h, GalleryDragPoint(v, height));
    if (index >= 0 && index != previous) {
        Highlight(previous, 0);
        Highlight(index, 1);
    }
    EndPaneDrawing();
}

void K_GalleryPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    // The same text is given for the whole content area, whichever cell is under the pointer.
    ShowHelpText(h, v, &content_,
                 "Click on an item to display below; drag it to the Design window to add to "
                 "your world.");
}
