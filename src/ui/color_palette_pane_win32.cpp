// The colour palette's pop-up window: a pane that draws the swatch, the recent cells and the
// grid, and hands the pointer to the palette while the button is held.
#include <windows.h>

#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "ui/button_colours.h"
#include "ui/color_palette_pane.h"
#include "ui/pane.h"

namespace {

// The recent area's background: the pressed set's right edge (its highlight), white on shallow
// screens.
RgbColor RecentAreaColour(std::int32_t depth) {
    return depth < 4 ? kWhiteColor : gPressedButtonColours.rightEdge;
}

// Takes colours and layout from the palette, so drawing and hit testing use the same rectangles.
// Its own state is the outline last drawn, which lets a pointer move repaint only what changed.
class K_ColorPalettePopUpPane : public K_Pane {
public:
    explicit K_ColorPalettePopUpPane(K_ColorPalettePane* palette) : palette_(palette) {}

    void AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t) override {
        // Comes first because LayOut computes from the cell sizes set here. A depth of zero or
        // less is taken as 32, which gives the 36 x 11 grid.
        palette_->ChooseGridLayout(PortDepth() > 0 ? PortDepth() : 32);
        palette_->LayOut(rect, mode);
    }

    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        const std::int32_t depth = PortDepth();
        IntRect frame;
        // Laid out again with mode 0, as the border below is drawn to the full frame, 303 x 143
        // with the large grid, and not to the one 5 pixels smaller.
        palette_->LayOut(&frame, 0);
        PenNormal();
        if (depth > 2) {
            DrawBevelFrame(IntRect{frame.left + 1, frame.top + 1, frame.right, frame.bottom},
                           gPressedButtonColours);
        } else {
            SetForeColor(kWhiteColor);
            PaintRect(frame);
            SetForeColor(kBlackColor);
            FrameRect(IntRect{frame.left, frame.top, frame.right - 1, frame.bottom - 1});
        }
        PenNormal();
        const IntRect& swatch = palette_->SwatchRect();
        SetForeColor(kBlackColor);
        FrameRect(IntRect{swatch.left - 1, swatch.top - 1, swatch.right + 1, swatch.bottom + 1});
        DrawRecentCells(depth);
        DrawGrid();
        DrawSwatch(palette_->CurrentColor());
        // The background has just covered any outline. Without this reset SetHighlight would take
        // an unchanged rectangle as still on the screen and skip it.
        drawnHighlight_ = IntRect{};
        K_Pane::DrawContents(reason, h, v);
    }

    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override {
        if (h == kMouseLeftPane) {
            K_Pane::MouseMove(h, v, modifiers, inside);
            return;
        }
        // Read before TrackPointer changes it, so that the swatch is repainted only when the
        // preview colour differs.
        const RgbColor shown = palette_->SwatchColour();
        palette_->TrackPointer(h, v, modifiers);
        // With the button up TrackPointer has updated just the zone, for ApplyPick, so there is
        // nothing to redraw.
        if (!(modifiers & 1)) return;
        BeginPaneDrawing();
        SetHighlight(palette_->Highlight());
        if (!(palette_->SwatchColour() == shown)) DrawSwatch(palette_->SwatchColour());
    }

private:
    void DrawRecentCells(std::int32_t depth) {
        const IntRect& area = palette_->RecentRect();
        SetForeColor(RecentAreaColour(depth));
        PaintRect(area);
        SetForeColor(kBlackColor);
        FrameRect(IntRect{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1});
        for (std::int32_t row = 0; row < kRecentRows; ++row) {
            for (std::int32_t column = 0; column < kRecentColumns; ++column) {
                const RgbColor colour = palette_->GetCellColor(column, row);
                if (colour == kEmptyColourCell) continue;
                const IntRect cell = palette_->RecentCellRect(column, row);
                // The inset leaves a ring of background round each 14 x 14 box. The highlight is
                // drawn on that ring and can be wiped without touching the colour.
                const IntRect inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
                SetForeColor(colour);
                PaintRect(inner);
                SetForeColor(kBlackColor);
                FrameRect(inner);
            }
        }
    }

    // Each cell filled with its colour, then black lines between the cells.
    void DrawGrid() {
        const IntRect& grid = palette_->GridRect();
        const std::int32_t width = palette_->GridCellWidth();
        const std::int32_t height = palette_->GridCellHeight();
        for (std::int32_t row = 0; row < palette_->GridRows(); ++row) {
            for (std::int32_t column = 0; column < palette_->GridColumns(); ++column) {
                SetForeColor(palette_->GetGridColor(column, row));
                const std::int32_t left = grid.left + column * width;
                const std::int32_t top = grid.top + row * height;
                // Cells are painted at full size and the lines drawn later cover the last pixel
                // column and row of each, leaving 7 x 7 of colour in layout 3. The last column
                // reaches 296, one past grid.right, and the outline covers that pixel, so it must
                // come after the cells.
                PaintRect(IntRect{left, top, left + width, top + height});
            }
        }
        SetForeColor(kBlackColor);
        FrameRect(IntRect{grid.left - 1, grid.top - 1, grid.right + 1, grid.bottom + 1});
        for (std::int32_t i = 1; i < palette_->GridColumns(); ++i) {
            MovePenTo(grid.left + i * width - 1, grid.top);
            DrawLineTo(grid.left + i * width - 1, grid.bottom);
        }
        for (std::int32_t j = 1; j < palette_->GridRows(); ++j) {
            MovePenTo(grid.left, grid.top + j * height - 1);
            DrawLineTo(grid.right, grid.top + j * height - 1);
        }
    }

    void DrawSwatch(const RgbColor& colour) {
        SetForeColor(colour);
        PaintRect(palette_->SwatchRect());
        SetForeColor(kBlackColor);
    }

    // Draws the old outline over in the colour of where it lay, then the new one in white (black
    // on shallow screens outside the grid).
    void SetHighlight(const IntRect& rect) {
        // Moves within one cell end here, without any drawing.
        if (rect == drawnHighlight_) return;
        const std::int32_t depth = PortDepth();
        if (!(drawnHighlight_ == IntRect{})) {
            // PickZone already tells the new place, so the old outline is wiped by the zone stored
            // with it. In the grid it lay on the separator lines, which this turns black again.
            SetForeColor(highlightZone_ == kPaletteZoneGrid     ? kBlackColor
                         : highlightZone_ == kPaletteZoneRecent ? RecentAreaColour(depth)
                         : depth < 4                            ? kWhiteColor
                                                                : gPressedButtonColours.face);
            FrameRect(drawnHighlight_);
        }
        drawnHighlight_ = rect;
        highlightZone_ = palette_->PickZone();
        if (rect == IntRect{}) return;
        // Below depth 4 the recent area is white and a white outline would not show there; in the
        // grid it lies over black lines.
        SetForeColor(depth < 4 && highlightZone_ != kPaletteZoneGrid ? kBlackColor : kWhiteColor);
        FrameRect(rect);
        SetForeColor(kBlackColor);
    }

    K_ColorPalettePane* palette_;
    IntRect drawnHighlight_;
    std::int32_t highlightZone_ = kPaletteZoneNone;
};

}  // namespace

std::int32_t ChooseSystemColour(const char* prompt, RgbColor* colour) {
    return PickColorDialog(prompt, colour) != 0 ? 1 : 0;
}

// The palette belongs to the caller and outlives the window. It is also the only way back for the
// result: MouseMove leaves the pick in it through TrackPointer, and PopUpPicker then calls
// ApplyPick.
void RunColourPalettePopUp(K_ColorPalettePane* palette, std::int32_t h, std::int32_t v,
                           const IntRect* place) {
    auto* pane = new K_ColorPalettePopUpPane(palette);
    pane->Init(0);
    pane->RunAsPopUp(h, v, 1, place);
    pane->Destroy();
}
