// How a library item cell draws itself in the gallery grid, through the current port.
#include <windows.h>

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
    const std::int32_t width =
        MeasureTextWidth(text.c_str(), 0, static_cast<std::int32_t>(text.size()));
    const std::int32_t left = line.left + (line.right - line.left - width) / 2;
    DrawTextAt(text.c_str(), 0, static_cast<std::int32_t>(text.size()), IntPoint{left, line.top});
    SetBackColor(kWhite);
    SelectPortFont(0, 12, 0);
    SetPenModeFrom(&mode);
}

}  // namespace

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
    SetPenMode(kPenModeNotXor);
    PaintRect(cell);
    PaintRect(box);
    SetPenMode(kPenModeCopy);
}

std::int32_t K_LibraryItemCell::PromptName() {
    return K_Dialog::RunNamePrompt("Save object as", "Object Name:", name_, sizeof name_, 1);
}
