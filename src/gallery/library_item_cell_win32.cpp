// How the gallery's cells draw themselves through the current port: a library item cell in the
// grid, a gallery item as a row of the text list.
#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "gallery/library_item_cell.h"
#include "ui/dialog.h"
#include "ui/pane.h"

namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kShadow{0x451F, 0x451F, 0x451F};
constexpr RgbColor kLightGrey{0xBF00, 0xBF00, 0xBF00};
constexpr std::int32_t kNameLineHeight = 13;
// The text row: the mark glyph of the icon font, then the name.
constexpr std::int32_t kIconFont = 125;
constexpr std::int32_t kIconFontSize = 16;
constexpr char kMarkGlyph = 'O';
constexpr std::int32_t kRowNameLeft = 8;
constexpr std::int32_t kRowNameHeight = 9;
constexpr std::int32_t kTextModeOpaque = 0;

// The pictures go where the pane draws now: into the port it is drawn into, through the shared
// buffer while the pane draws there, else straight onto its window.  The shared buffer outlives
// every drawing, so being there is not enough: a copy into it while the pane draws on its window
// never reaches the screen.
K_Drawable* DrawTargetOf(K_GalleryGridHost* host) {
    K_Drawable* target = host ? host->DrawTarget() : nullptr;
    auto* pane = dynamic_cast<K_Pane*>(target);
    if (!gSharedOffscreen) return target;
    if (!pane || pane->IsRedirected()) return gSharedOffscreen;
    const bool buffered =
        gSharedOffscreen->NestingCount() > 0 && gSharedOffscreen->GetOwnerPane() == pane;
    return buffered ? gSharedOffscreen : target;
}

void DrawFramedBox(const IntRect& box) {
    const IntRect frame{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
    SetForeColor(kBlack);
    FrameRect(frame);
    SetForeColor(kShadow);
    MovePenTo(frame.right, frame.top + 1);
    DrawLineTo(frame.right, frame.bottom);
    DrawLineTo(frame.left + 1, frame.bottom);
    SetForeColor(kBlack);
}

void DrawNameLine(const char* name, const IntRect& line) {
    std::int32_t mode = kPenModeCopy;
    GetPenMode(&mode);
    SelectPortFont(1, 9, 0);
    SetForeColor(kBlack);
    SetBackColor(kLightGrey);
    std::string text = name;
    TruncateTextToWidth(&text, line.right - line.left);
    // Measured in the port's own font, as it was cut: the text fits its line.
    IntRect centred;
    CenterTextInRect(text, line, &centred);
    DrawTextInRect(text.c_str(), 0, static_cast<std::int32_t>(text.size()),
                   IntRect{centred.left, line.top, line.right, line.bottom});
    SetBackColor(kWhite);
    SelectPortFont(0, 12, 0);
    SetPenModeFrom(&mode);
}

// Paints the rectangles in the not-XOR mode, which inverts them, and returns to the copy mode.
void InvertRects(std::initializer_list<IntRect> rects) {
    SetPenMode(kPenModeNotXor);
    for (const IntRect& rect : rects)
        PaintRect(rect);
    SetPenMode(kPenModeCopy);
}

}  // namespace

void K_GalleryItem::Draw() {
    const std::int32_t b = Bottom();
    IntRect row;
    GetRect(&row);
    const std::int32_t right = gridHost_ ? gridHost_->Grid().rightEdge : row.right;
    SetForeColor(kBlack);
    if (mark_) {
        SelectPortFont(kIconFont, kIconFontSize, 0);
        SetTextMode(kTextModeTransparent);
        const char glyph[] = {kMarkGlyph};
        DrawTextInRect(glyph, 0, 1, IntRect{1, b - 13, kRowNameLeft, b + 3});
    }
    SelectPortFont(1, 9, 0);
    SetTextMode(kTextModeOpaque);
    DrawTextInRect(name_, 0, static_cast<std::int32_t>(std::strlen(name_)),
                   IntRect{kRowNameLeft, b - 13, right - 1, b - 13 + kRowNameHeight});
    SelectPortFont(0, 12, 0);
    MovePenTo(right - 1, row.top);
    DrawLineTo(right - 1, row.bottom);
}

void K_GalleryItem::SetHighlighted(std::int32_t on) {
    SetSelectedFlag(on);
    IntRect row;
    GetRect(&row);
    if (gridHost_) row.right = gridHost_->Grid().rightEdge;
    EraseRect(row);
    Draw();
    if (on) InvertRects({row});
}

void K_LibraryItemCell::Draw() {
    IntRect cell;
    IntRect box;
    CellRect(&cell);
    IconRect(&box);
    SetForeColor(kBlack);
    SetBackColor(kWhite);
    const std::int32_t depth = gridHost_ ? gridHost_->DrawingDepth() : GetScreenDepth();
    IntRect source;
    K_Offscreen* picture = PictureFor(depth, &source);
    K_Drawable* target = DrawTargetOf(gridHost_);
    if (picture && target) picture->CopyBitsTo(target, source, box);
    DrawFramedBox(box);
    const std::int32_t width = gridHost_ ? gridHost_->Grid().cellWidth : cell.right - cell.left;
    DrawNameLine(name_, IntRect{cell.left + 2, cell.bottom - kNameLineHeight, cell.left + width - 2,
                                cell.bottom});
}

void K_LibraryItemCell::SetHighlighted(std::int32_t on) {
    SetSelectedFlag(on);
    IntRect cell;
    CellRect(&cell);
    FillRectGray(cell);
    Draw();
    if (on == 0) return;
    IntRect box;
    IconRect(&box);
    InvertRects({cell, box});
}

std::int32_t K_LibraryItemCell::PromptName() {
    return K_Dialog::RunNamePrompt("Save object as", "Object Name:", name_, sizeof name_, 1);
}
