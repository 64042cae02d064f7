// K_ColorPalettePane: the program's pop-up colour picker.  It shows a 40 x 40 swatch of the
// current colour, thirty cells of recently picked colours (most recent first) and a grid of
// standard colours; the user holds the mouse button on a colour control, moves over the palette
// (the swatch previews the colour under the pointer) and releases on the colour wanted, or on the
// swatch for the system colour chooser.
//
// This header holds what needs no window: the layout, the grid colours, the recent colours and
// their transfer, the pick zones that the pointer selects and the pick itself, all portable.  The
// pop-up window that draws the palette and follows the pointer is Win32
// (color_palette_pane_win32.cpp); without a display PopUpPicker answers only through a script.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/int_types.h"

class K_Array;
class K_Stream;

// The recent colours: 15 columns by 2 rows of 16 x 16 cells.
inline constexpr std::int32_t kRecentColourCells = 30;
inline constexpr std::int32_t kRecentColumns = 15;
inline constexpr std::int32_t kRecentRows = 2;
inline constexpr std::int32_t kRecentCellSize = 16;
// The colour of an empty recent cell.
inline constexpr RgbColor kEmptyColourCell{1, 2, 3};

// Where the pointer was when the button came up.
enum PaletteZone : std::int32_t {
    kPaletteZoneNone = 0,
    kPaletteZoneSwatch = 1,
    kPaletteZoneRecent = 2,
    kPaletteZoneGrid = 3,
};

class K_ColorPalettePane : public K_Object {
public:
    // Current colour black, no pick, no highlight, 30 empty recent cells, the grid of layout 3.
    // 0, or -3 without memory.
    virtual std::int32_t Init(std::int32_t flags);
    // Frees the recent colours, then the pane.
    virtual void Destroy();

    // ---- layout ----
    // Layout 1 (a 16-step grey ramp in 18 x 49 cells) below 4 bits of depth, else layout 3 (36 x
    // 11 cells of 8 x 8).
    void ChooseGridLayout(std::int32_t depth);
    std::int32_t GridLayout() const { return gridLayout_; }
    std::int32_t GridColumns() const { return gridColumns_; }
    std::int32_t GridRows() const { return gridRows_; }
    std::int32_t GridCellWidth() const { return cellWidth_; }
    std::int32_t GridCellHeight() const { return cellHeight_; }
    // Lays out the swatch, the recent area and the grid and answers the frame (0, 0 to the
    // grid's right and bottom + 8); mode 4 (the pop-up window) takes 5 pixels off its right and
    // bottom.
    void LayOut(IntRect* frame, std::int32_t mode);
    const IntRect& SwatchRect() const { return swatch_; }
    const IntRect& RecentRect() const { return recent_; }
    const IntRect& GridRect() const { return grid_; }
    IntRect RecentCellRect(std::int32_t column, std::int32_t row) const;
    // One pixel larger than the cell on every side: the highlight's outline.
    IntRect GridCellRect(std::int32_t column, std::int32_t row) const;

    // ---- colours ----
    // The grid's colour at a column and row of the current layout (channels wrap at 0x10000).
    RgbColor GetGridColor(std::int32_t column, std::int32_t row) const;
    // The recent colour of a cell (element column + 15 x row).
    RgbColor GetCellColor(std::int32_t column, std::int32_t row) const;
    RgbColor RecentColourAt(std::int32_t index) const;
    // The number of recent colours before the first empty cell.
    std::int32_t ColorCount() const;
    // The most recent colour.
    RgbColor GetFirstColor() const { return RecentColourAt(0); }
    RgbColor CurrentColor() const { return current_; }
    void SetCurrentColor(const RgbColor& colour) { current_ = colour; }
    // Makes the colour current (none: keeps the current one) and puts it first among the recent
    // colours: a colour already there moves to the front, else the last cell drops off.
    void SelectColor(const RgbColor* colour);
    void SelectColor(const RgbColor& colour) { SelectColor(&colour); }

    // ---- picking ----
    // Pops the palette up beside `place` (screen pixels; may be null) at the point, starting at
    // `colour`, and follows the held button until it is released: 1 with the picked colour in
    // `colour` (which also goes first among the recent colours), 0 when nothing was picked.
    std::int32_t PopUpPicker(std::int32_t h, std::int32_t v, RgbColor* colour,
                             const IntRect* place = nullptr);
    // Follows the pointer: with the left button up (modifier bit 1 clear) only the zone under
    // it; held, the zone, column and row of the place under it, the highlight and the preview
    // colour of the swatch.
    void TrackPointer(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    // The pick of the zone under the pointer: the swatch asks the system colour chooser, a
    // recent or grid cell gives its colour; then SelectColor.  1 when a colour was picked.
    std::int32_t ApplyPick();
    std::int32_t PickZone() const { return pickZone_; }
    std::int32_t PickColumn() const { return pickColumn_; }
    std::int32_t PickRow() const { return pickRow_; }
    // The outline round the place under the pointer (empty when none) and the colour the
    // swatch shows.
    const IntRect& Highlight() const { return highlight_; }
    void ClearHighlight() { highlight_ = IntRect{}; }
    RgbColor SwatchColour() const { return preview_; }

    // Empties every recent cell, as a palette starts.
    void EmptyCells();
    // A 16-bit big-endian count n of the colours before the first empty cell, then each as a
    // toolbox record of kind 110.  Reading fills cells 0 .. n - 1 and keeps the others; a
    // negative count reads nothing; records past the 30 cells are read and dropped.  0 or the
    // stream's result; a failure stops the transfer with the cells read so far kept.
    std::int32_t TransferColors(K_Stream* stream);

private:
    void SetZone(std::int32_t zone, std::int32_t column, std::int32_t row);

    K_Array* recentColours_ = nullptr;  // kRecentColourCells RgbColor elements
    RgbColor current_;
    RgbColor preview_;
    std::int32_t flags_ = 0;
    std::int32_t gridLayout_ = 3;
    std::int32_t cellWidth_ = 8;
    std::int32_t cellHeight_ = 8;
    std::int32_t gridColumns_ = 36;
    std::int32_t gridRows_ = 11;
    IntRect swatch_;
    IntRect recent_;
    IntRect grid_;
    std::int32_t pickZone_ = kPaletteZoneNone;
    std::int32_t pickColumn_ = 0;
    std::int32_t pickRow_ = 0;
    IntRect highlight_;
};

// Tests script the picker: while set, PopUpPicker answers through it instead of the pop-up
// window (1 with the colour picked, 0 nothing picked).
using ColourPickerScript = std::int32_t (*)(RgbColor* colour);
void SetColourPickerScript(ColourPickerScript script);
ColourPickerScript GetColourPickerScript();

// The platform's half: the system colour chooser with a prompt, starting at `colour`; 1 with the
// chosen colour, 0 when cancelled (always without a display).
std::int32_t ChooseSystemColour(const char* prompt, RgbColor* colour);
// Runs the pop-up window of `palette` at the point beside `place` until the button is released;
// the pick is left in the palette's zone.  Without a display nothing is shown and no zone set.
void RunColourPalettePopUp(K_ColorPalettePane* palette, std::int32_t h, std::int32_t v,
                           const IntRect* place);

// A new palette, initialised with the flags; null without memory.
K_ColorPalettePane* NewColorPalettePane(std::int32_t flags);
