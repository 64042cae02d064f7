/*
 * Keeps the colour picker's layout, cell colours, recent colours and last pick, and does the
 * arithmetic on them. A pick runs in a fixed order: PopUpPicker resets the pick, the pop-up window
 * passes pointer positions to TrackPointer, and ApplyPick turns the zone, column and row left
 * there into current_ and puts it first among the recent colours. Layout has an order too:
 * ChooseGridLayout sets the cell sizes from which LayOut computes the rectangles that hit testing
 * and drawing share.
 */
#include "ui/color_palette_pane.h"

#include <new>

#include "core/array.h"
#include "core/result.h"
#include "core/stream.h"
#include "core/toolbox_records.h"

namespace {

// The six levels of the layout-3 colour cube: not evenly spaced.
constexpr std::uint16_t kCubeLevels[6] = {0, 0x4000, 0x8000, 0xC000, 0xE000, 0xFFFF};

constexpr std::int32_t kSwatchSize = 40;
constexpr std::int32_t kMargin = 8;

// The right and bottom edges lie outside, which keeps the cell divisions in TrackPointer in range:
// in layout 3 the grid's last h is 294, and (294 - 8) / 8 gives column 35, the last one.
bool Inside(const IntRect& r, std::int32_t h, std::int32_t v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// Emptiness is a colour value, not a flag, so a cell holding exactly 1, 2, 3 counts as empty.
bool IsEmptyCell(const RgbColor& colour) {
    return colour == kEmptyColourCell;
}

// Channel values wrap at 0x10000.
constexpr std::uint16_t Channel(std::int32_t value) {
    return static_cast<std::uint16_t>(value);
}

// Rows 7, 8 and 9: ramps of red, green and blue, the second half towards white.
RgbColor RampColour(std::int32_t column, std::int32_t channel) {
    std::uint16_t own = 0xFFFF;
    // Columns 18 to 35 get 3449 to 62082, so the ramp stops short of white. For lower columns the
    // product is zero or wraps from a negative value, and the branch below replaces it with 0.
    std::uint16_t others = Channel(3449 * (column - 17));
    if (column < 18) {
        own = Channel(3640 * (column + 1));
        others = 0;
    }
    RgbColor colour{others, others, others};
    (channel == 0 ? colour.red : channel == 1 ? colour.green : colour.blue) = own;
    return colour;
}

// Row 10: six runs of six, dark cyan, light cyan, dark magenta, light magenta, dark yellow and
// light yellow.
RgbColor TintColour(std::int32_t column) {
    // k goes from 1 to 6 within each run: dark climbs from 10922 to 65532, light from 9362 to
    // 56172. Column 8 is in run 1 with k = 3 and gives {28086, 0xFFFF, 0xFFFF}.
    const std::int32_t k = column % 6 + 1;
    const std::uint16_t dark = Channel(10922 * k);
    const std::uint16_t light = Channel(9362 * k);
    switch (column / 6) {
        case 0:
            return {0, dark, dark};
        case 1:
            return {light, 0xFFFF, 0xFFFF};
        case 2:
            return {dark, 0, dark};
        case 3:
            return {0xFFFF, light, 0xFFFF};
        case 4:
            return {dark, dark, 0};
        default:
            return {0xFFFF, 0xFFFF, light};
    }
}

ColourPickerScript gColourPickerScript = nullptr;

}  // namespace

// Fills every recent cell with the empty marker at once, so that later code can address cells by
// index. After a failure the array may be partly filled; NewColorPalettePane then calls Destroy.
std::int32_t K_ColorPalettePane::Init(std::int32_t flags) {
    flags_ = flags;
    current_ = preview_ = RgbColor{};
    pickZone_ = pickColumn_ = pickRow_ = 0;
    highlight_ = IntRect{};
    ChooseGridLayout(8);
    IntRect frame;
    LayOut(&frame, 0);
    recentColours_ = NewArray(0, sizeof(RgbColor), 5);
    if (!recentColours_) return kResultNoMemory;
    for (std::int32_t i = 0; i < kRecentColourCells; ++i)
        if (recentColours_->Append(&kEmptyColourCell) < 0) return kResultNoMemory;
    return 0;
}

void K_ColorPalettePane::Destroy() {
    if (recentColours_) recentColours_->Destroy();
    recentColours_ = nullptr;
    delete this;
}

// Both grids are 288 pixels wide (16 x 18 and 36 x 8), so only the height differs. The rectangles
// keep the old sizes until LayOut runs again.
void K_ColorPalettePane::ChooseGridLayout(std::int32_t depth) {
    if (depth < 4) {
        gridLayout_ = 1;
        cellWidth_ = 18;
        cellHeight_ = 49;
        gridColumns_ = 16;
        gridRows_ = 1;
    } else {
        gridLayout_ = 3;
        cellWidth_ = cellHeight_ = 8;
        gridColumns_ = 36;
        gridRows_ = 11;
    }
}

void K_ColorPalettePane::LayOut(IntRect* frame, std::int32_t mode) {
    swatch_ = IntRect{kMargin, 4, kMargin + kSwatchSize, 4 + kSwatchSize};
    const std::int32_t recentLeft = swatch_.right + 7;
    recent_ = IntRect{recentLeft, kMargin, recentLeft + kRecentColumns * kRecentCellSize,
                      kMargin + kRecentRows * kRecentCellSize};
    const std::int32_t gridTop = recent_.bottom + kMargin;
    // One pixel short of the full cells, because a cell's last pixel is its separator line and the
    // final one falls to the grid's outline. Layout 3 gives 8, 48 to 295, 135; 295 is also the
    // right edge of the recent area.
    grid_ = IntRect{kMargin, gridTop, kMargin + gridColumns_ * cellWidth_ - 1,
                    gridTop + gridRows_ * cellHeight_ - 1};
    *frame = IntRect{0, 0, grid_.right + kMargin, grid_.bottom + kMargin};
    if (mode == 4) {
        frame->right -= 5;
        frame->bottom -= 5;
    }
}

IntRect K_ColorPalettePane::RecentCellRect(std::int32_t column, std::int32_t row) const {
    const std::int32_t left = recent_.left + kRecentCellSize * column;
    const std::int32_t top = recent_.top + kRecentCellSize * row;
    return {left, top, left + kRecentCellSize, top + kRecentCellSize};
}

// Reaches from the separator line before the cell to the one after it, so the highlight covers
// lines and not colours. Cell 0, 0 of layout 3 gives 7, 47 to 16, 56.
IntRect K_ColorPalettePane::GridCellRect(std::int32_t column, std::int32_t row) const {
    const std::int32_t left = grid_.left + column * cellWidth_ - 1;
    const std::int32_t top = grid_.top + row * cellHeight_ - 1;
    return {left, top, left + cellWidth_ + 1, top + cellHeight_ + 1};
}

RgbColor K_ColorPalettePane::GetGridColor(std::int32_t column, std::int32_t row) const {
    if (gridLayout_ == 1) {
        const std::uint16_t grey = Channel(column * 4369);
        return {grey, grey, grey};
    }
    // The colour cube: red changes with each column, green every six columns, blue with the row.
    // Column 8, row 2 gives {0x8000, 0x4000, 0x8000}. The clamp and the modulo keep the table
    // indexes in range.
    if (row >= 0 && row <= 5) {
        const std::int32_t c = column < 0 ? 0 : column;
        return {kCubeLevels[c % 6], kCubeLevels[(c / 6) % 6], kCubeLevels[row]};
    }
    switch (row) {
        case 6: {
            const std::uint16_t grey = Channel(column * 1872);
            return {grey, grey, grey};
        }
        case 7:
        case 8:
        case 9:
            return RampColour(column, row - 7);
        case 10:
            return TintColour(column < 0 ? 0 : column);
        default:
            return {};
    }
}

RgbColor K_ColorPalettePane::RecentColourAt(std::int32_t index) const {
    RgbColor colour = kEmptyColourCell;
    if (recentColours_) recentColours_->Get(index, &colour);
    return colour;
}

RgbColor K_ColorPalettePane::GetCellColor(std::int32_t column, std::int32_t row) const {
    return RecentColourAt(column + kRecentColumns * row);
}

// Colours behind a gap are not counted, so TransferColors does not write them either.
std::int32_t K_ColorPalettePane::ColorCount() const {
    std::int32_t count = 0;
    while (count < kRecentColourCells && !IsEmptyCell(RecentColourAt(count)))
        ++count;
    return count;
}

void K_ColorPalettePane::EmptyCells() {
    for (std::int32_t i = 0; recentColours_ && i < kRecentColourCells; ++i)
        recentColours_->Set(i, &kEmptyColourCell);
}

// Inserts before deleting, so for a moment there are 31 elements and old cell i stands at i + 1. A
// colour that was in cell 4 is found at 5 and deleted there; without a match index 30, the former
// last cell, goes. When the insertion fails nothing is deleted, as that would shorten the list.
void K_ColorPalettePane::SelectColor(const RgbColor* colour) {
    if (colour) current_ = *colour;
    if (!recentColours_ || recentColours_->Insert(0, &current_) < 0) return;
    std::int32_t drop = kRecentColourCells;
    for (std::int32_t i = 1; i < kRecentColourCells; ++i) {
        if (RecentColourAt(i) == current_) {
            drop = i;
            break;
        }
    }
    recentColours_->Delete(drop);
}

void K_ColorPalettePane::SetZone(std::int32_t zone, std::int32_t column, std::int32_t row) {
    pickZone_ = zone;
    pickColumn_ = column;
    pickRow_ = row;
}

void K_ColorPalettePane::TrackPointer(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // On release only the zone is worked out anew; the column and row stay as the last held move
    // left them, and ApplyPick uses those.
    if ((modifiers & 1) == 0) {
        pickZone_ = Inside(swatch_, h, v)   ? kPaletteZoneSwatch
                    : Inside(recent_, h, v) ? kPaletteZoneRecent
                    : Inside(grid_, h, v)   ? kPaletteZoneGrid
                                            : kPaletteZoneNone;
        return;
    }
    if (Inside(swatch_, h, v)) {
        highlight_ = swatch_;
        SetZone(kPaletteZoneSwatch, 0, 0);
        return;
    }
    if (Inside(recent_, h, v)) {
        const std::int32_t column = (h - recent_.left) / kRecentCellSize;
        const std::int32_t row = (v - recent_.top) / kRecentCellSize;
        const RgbColor colour = GetCellColor(column, row);
        if (!IsEmptyCell(colour)) {
            highlight_ = RecentCellRect(column, row);
            preview_ = colour;
            SetZone(kPaletteZoneRecent, column, row);
            return;
        }
    } else if (Inside(grid_, h, v)) {
        const std::int32_t column = (h - grid_.left) / cellWidth_;
        const std::int32_t row = (v - grid_.top) / cellHeight_;
        highlight_ = GridCellRect(column, row);
        preview_ = GetGridColor(column, row);
        SetZone(kPaletteZoneGrid, column, row);
        return;
    }
    // Reached between the areas and over an empty recent cell. Tracking never changes current_, so
    // the swatch can return to it here.
    highlight_ = IntRect{};
    preview_ = current_;
    SetZone(kPaletteZoneNone, 0, 0);
}

std::int32_t K_ColorPalettePane::ApplyPick() {
    switch (pickZone_) {
        case kPaletteZoneNone:
            return 0;
        case kPaletteZoneSwatch: {
            RgbColor chosen = current_;
            if (ChooseSystemColour("Select new color:", &chosen) == 0) return 0;
            current_ = chosen;
            break;
        }
        case kPaletteZoneRecent:
            current_ = GetCellColor(pickColumn_, pickRow_);
            break;
        case kPaletteZoneGrid:
            current_ = GetGridColor(pickColumn_, pickRow_);
            break;
        default:
            break;
    }
    SelectColor(nullptr);
    return 1;
}

std::int32_t K_ColorPalettePane::PopUpPicker(std::int32_t h, std::int32_t v, RgbColor* colour,
                                             const IntRect* place) {
    current_ = preview_ = *colour;
    highlight_ = IntRect{};
    // Cleared before the window runs: if no zone gets set, ApplyPick answers 0 instead of
    // repeating an earlier pick.
    SetZone(kPaletteZoneNone, 0, 0);
    if (ColourPickerScript script = gColourPickerScript) {
        // The script works on a copy, so an answer of 0 leaves the caller's colour as it was.
        RgbColor picked = *colour;
        if (script(&picked) == 0) return 0;
        *colour = picked;
        SelectColor(&picked);
        return 1;
    }
    RunColourPalettePopUp(this, h, v, place);
    if (ApplyPick() == 0) return 0;
    *colour = current_;
    return 1;
}

std::int32_t K_ColorPalettePane::TransferColors(K_Stream* stream) {
    if (!recentColours_) return kResultNoMemory;
    recentColours_->Lock();
    std::int16_t count = static_cast<std::int16_t>(ColorCount());
    std::int32_t result = stream->ReadWriteValue(&count, kValueBig16);
    // When reading, count now comes from the stream. A failed record ends the loop instead of
    // returning, so Unlock below still runs.
    for (std::int32_t i = 0; result == 0 && i < count; ++i) {
        RgbColor colour = RecentColourAt(i);
        result = ReadWriteToolboxRecord(stream, &colour, kRecordPackedRgb);
        if (result == 0 && !stream->IsWriting() && i < kRecentColourCells)
            recentColours_->Set(i, &colour);
    }
    recentColours_->Unlock();
    return result;
}

K_ColorPalettePane* NewColorPalettePane(std::int32_t flags) {
    auto* pane = new (std::nothrow) K_ColorPalettePane;
    if (pane && pane->Init(flags) != 0) {
        pane->Destroy();
        return nullptr;
    }
    return pane;
}

void SetColourPickerScript(ColourPickerScript script) {
    gColourPickerScript = script;
}

ColourPickerScript GetColourPickerScript() {
    return gColourPickerScript;
}
