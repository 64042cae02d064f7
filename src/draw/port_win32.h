// The drawing port on Windows: one current port (a device context) and one set of drawing
// state for the whole process (pen, pattern, fill brush, colours, text mode, fonts), the free
// drawing functions that act on it, the program's font file, and the start and stop of the
// drawing layer.  Win32 only; its pen modes, raster operations, selection phases, device colours
// and font requests are the portable rules of port_rules.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "draw/color_cube.h"
#include "draw/feature_shape.h"
#include "draw/outline_canvas.h"
#include "draw/port_rules.h"
#include "math/angles.h"
#include "math/int_types.h"

inline constexpr RgbColor kBlackColor{0, 0, 0};
inline constexpr RgbColor kWhiteColor{0xFFFF, 0xFFFF, 0xFFFF};

struct PortPen {
    std::int32_t style = kPenSolid;
    std::int32_t width = 1;
    std::int32_t height = 1;
    COLORREF colour = 0;
};

struct PortColor {
    RgbColor colour;
    COLORREF value = 0;  // palette-relative RGB of the channels' high bytes
};

extern HDC gCurrentPort;
extern PortPen gPortPen;
extern std::int32_t gPenModeValue;
extern HBITMAP gPenPatternBitmap;
extern PortColor gPortForeColor;
extern PortColor gPortBackColor;
extern std::int32_t gSelectionPhase;
extern HPALETTE gSavedWindowPalette;
extern HINSTANCE gDrawingInstance;  // the module whose resources the layer loads
// The window that owns the drawing layer's dialogs: what the installed source names (the
// shell's main frame), else the active window.
HWND DialogOwnerWindow();
void SetDialogOwnerSource(HWND (*source)());

// The palette-relative device colour of a colour (PALETTERGB of the high bytes).
COLORREF DeviceColorOf(const RgbColor& colour);

HDC SetCurrentPort(HDC dc);
HDC GetCurrentPort();

// GetDC of the window (null: the screen) with the application palette as a background palette,
// winding polygon fill and the copy pen.  Release with ReleaseWindowDC, before the next one.
HDC AcquireWindowDC(HWND window);
// A memory context compatible with `reference`, set up the same way; the caller deletes it.
HDC CreateMemoryDC(HDC reference);
void ReleaseWindowDC(HWND window, HDC dc);

// Pens.  Each returns at once without a current port where the layer checks it.
std::int32_t SetPenMode(std::int32_t mode);
std::int32_t SetPenModeFrom(const std::int32_t* mode);
std::int32_t GetPenMode(std::int32_t* out);
void SetPenStyle(std::int32_t style);
void SetPenSize(std::int32_t width, std::int32_t height);
void RebuildPen();
void SetPenPattern(std::int32_t number);
std::int32_t GetPenPattern();
void PenNormal();
void RebuildFillBrush();
void SetForeColor(const RgbColor& colour);
void SetBackColor(const RgbColor& colour);
void SetTextMode(std::int32_t mode);

// Fonts by number (draw/font_table.h); font 0 is the system font.  The cache owns the fonts.
HFONT SelectPortFont(std::int32_t number, std::int32_t size, std::int32_t style);
HFONT SelectFontStyle(std::int32_t number, std::int32_t size, std::int32_t style);
HFONT GetCachedFont(std::int32_t number, std::int32_t size, std::int32_t style);
HFONT CreatePortFont(std::int32_t number, std::int32_t size, std::int32_t style);
void DeleteGdiObject(HGDIOBJ object);

// Drawing in the current port.  Rectangles have exclusive right and bottom sides.
void MovePenTo(std::int32_t x, std::int32_t y);
void DrawLineTo(std::int32_t x, std::int32_t y);
// Lines just inside the rectangle: columns left to right - 1, rows top to bottom - 1.
void FrameRect(const IntRect& rect);
void PaintRect(const IntRect& rect);
void PaintRectAlike(const IntRect& rect);
void EraseRect(const IntRect& rect);
void FillRectGray(const IntRect& rect);
void DrawOval(const IntRect& rect);

// The outline routines of the geometry library draw through this: the current port.
class PortOutlinePen : public virtual OutlinePen {
public:
    void MovePenTo(std::int32_t x, std::int32_t y) override { ::MovePenTo(x, y); }
    void DrawLineTo(std::int32_t x, std::int32_t y) override { ::DrawLineTo(x, y); }
    void FrameRect(const IntRect& rect) override { ::FrameRect(rect); }
    void EraseRect(const IntRect& rect) override { ::EraseRect(rect); }
    void DrawOval(const IntRect& rect) override { ::DrawOval(rect); }
};
// The feature shapes draw through this: the current port.
class PortShapePen : public PortOutlinePen, public ShapePen {
public:
    void SetForeColor(const RgbColor& colour) override { ::SetForeColor(colour); }
    void SetPenPattern(std::int32_t pattern) override { ::SetPenPattern(pattern); }
    void SetPenSize(std::int32_t width, std::int32_t height) override {
        ::SetPenSize(width, height);
    }
    // A GDI polygon in the colour, framed with the current pen.
    void PaintPolygon(const K_Array* points, const RgbColor& colour) override;
};
// The design views' object outlines draw through this: the current port, its pen mode,
// pattern and colours.
class PortOutlineCanvas : public PortOutlinePen, public OutlineCanvas {
public:
    void SetPenMode(std::int32_t mode) override { ::SetPenMode(mode); }
    void SetPenPattern(std::int32_t pattern) override { ::SetPenPattern(pattern); }
    void SetForeColor(const RgbColor& colour) override { ::SetForeColor(colour); }
    void SetBackColor(const RgbColor& colour) override { ::SetBackColor(colour); }
    void PaintRect(const IntRect& rect) override { ::PaintRect(rect); }
    // Lines from the last point through every point: the closed outline, every pixel once.
    void FramePolygon(const K_Array* points) override;
    // The inside by the winding rule with the port's brush and mode, without an outline.
    void FillPolygon(const K_Array* points) override;
};
void DrawTextAt(const char* text, std::int32_t start, std::int32_t length, IntPoint point);
void DrawCharAt(char character, IntPoint point);
void DrawTextInRect(const char* text, std::int32_t start, std::int32_t length, const IntRect& rect);
// Width of the run in a screen context's default font.
std::int32_t MeasureTextWidth(const char* text, std::int32_t start, std::int32_t length);
// Text fitting in the current port's font (draw/screen_geometry.h).
void TruncateTextToWidth(std::string* text, std::int32_t width);
std::int32_t CenterTextInRect(const std::string& text, const IntRect& rect, IntRect* out);
void DiscardDrawing(const void* ignored);

// The screen less the task bar, and the same capped at 800 x 600.
void GetScreenRect(IntRect* out);
void GetScreenRectCapped(IntRect* out);
// The marching-ants outline: flag 0 flips the phase and erases with the not-XOR pen, any other
// flag draws with the dotted pen.
void StepSelectionPattern(std::int32_t flag);
std::int32_t GetSelectionPhase();
// Readies the port for marching ants: the dotted figures draw black on white with the background
// filled between the dots, so that both phases show, a solid inversion swaps dots and gaps, and a
// figure drawn again in the same phase is gone.
void PrepareSelectionPen();

// Adds the program's font file "KRX.FON" from the program's folder; the count of fonts added
// (0 when the file is missing or unreadable).  RemoveFontFile also frees the font cache.
std::int32_t AddFontFile();
void RemoveFontFile();
std::int32_t IsFontFileLoaded();

// Starts the drawing layer (screen facts, cursors, font file and cache, palette, clip scratch,
// pattern, colours): 0, or -3 when its scratch storage cannot be made.  Stops it again.
std::int32_t InitDrawingLayer(HINSTANCE instance);
void ShutdownDrawingLayer();
