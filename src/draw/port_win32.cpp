/*
 * Keeps one process-wide set of drawing state and pushes it into whichever device context is
 * gCurrentPort. Pen and brush setters record the new value, then RebuildPen or RebuildFillBrush
 * makes a GDI object, selects it and deletes the one it replaced; most drawing functions use
 * whatever is selected. SetCurrentPort changes only the handle, so a newly current context keeps
 * its own pen, brush and colours until a setter runs. InitDrawingLayer prepares fonts, palette and
 * scratch storage and installs the two pen objects that forward to these functions;
 * ShutdownDrawingLayer takes them down again.
 */
#include "draw/port_win32.h"

#include <shellapi.h>

#include <new>

#include "core/cursor.h"
#include "core/file_system.h"
#include "core/path.h"
#include "core/result.h"
#include "draw/clip_region.h"
#include "draw/draw_state.h"
#include "draw/font_table.h"
#include "draw/palette_win32.h"
#include "draw/patterns.h"
#include "draw/screen_geometry.h"

HDC gCurrentPort = nullptr;
PortPen gPortPen;
std::int32_t gPenModeValue = 0;
HBITMAP gPenPatternBitmap = nullptr;
PortColor gPortForeColor;
PortColor gPortBackColor;
std::int32_t gSelectionPhase = 0;
// One slot for the whole process, written by AcquireWindowDC and CreateMemoryDC alike, so an
// acquired window context is to be released before another context is made.
HPALETTE gSavedWindowPalette = nullptr;
HINSTANCE gDrawingInstance = nullptr;

namespace {

std::int32_t gFontFileResult = 0;
std::string gFontFilePath;

// The portable header spells these numbers out so that it needs no Windows header; a mismatch
// stops the build here.
static_assert(kRasterXor == R2_XORPEN && kRasterNotXor == R2_NOTXORPEN &&
              kRasterCopy == R2_COPYPEN && kRasterMergeNot == R2_MERGEPENNOT);
static_assert(FW_DONTCARE == 0 && FW_BOLD == 700);

HBITMAP PatternBitmap(std::int32_t number) {
    const std::uint8_t* rows = PatternRows(number);
    if (!rows) return nullptr;
    // CreateBitmap takes scan lines padded to 16 bits, so each row byte gets a WORD; its low byte
    // comes first in memory and supplies the eight pixels.
    WORD words[kPatternRowCount];
    for (int i = 0; i < kPatternRowCount; ++i)
        words[i] = rows[i];
    return CreateBitmap(8, 8, 1, 1, words);
}

RECT ToRect(const IntRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

IntPoint MeasureInPort(const std::string& text) {
    SIZE size{0, 0};
    if (gCurrentPort)
        GetTextExtentPoint32A(gCurrentPort, text.data(), static_cast<int>(text.size()), &size);
    return IntPoint{size.cx, size.cy};
}

NativeObject CreateFontForCache(std::int32_t number, std::int32_t size, std::int32_t style) {
    return CreatePortFont(number, size, style);
}

void DeleteCachedFont(NativeObject font) {
    DeleteObject(static_cast<HGDIOBJ>(font));
}

}  // namespace

COLORREF DeviceColorOf(const RgbColor& colour) {
    return PaletteRelativeColour(colour);
}

HDC SetCurrentPort(HDC dc) {
    gCurrentPort = dc;
    return dc;
}

HDC GetCurrentPort() {
    return gCurrentPort;
}

namespace {

// The application palette (as a background palette, the replaced one kept for the release),
// winding fill and the copy pen.
HDC PrepareForDrawing(HDC dc) {
    if (!dc) return nullptr;
    if (gAppPalette) {
        gSavedWindowPalette = SelectPalette(dc, gAppPalette, TRUE);
        RealizePalette(dc);
    }
    SetPolyFillMode(dc, WINDING);
    SetROP2(dc, R2_COPYPEN);
    return dc;
}

}  // namespace

HDC AcquireWindowDC(HWND window) {
    return PrepareForDrawing(GetDC(window));
}

HDC CreateMemoryDC(HDC reference) {
    return PrepareForDrawing(CreateCompatibleDC(reference));
}

void ReleaseWindowDC(HWND window, HDC dc) {
    if (!dc) return;
    if (gSavedWindowPalette) {
        SelectPalette(dc, gSavedWindowPalette, TRUE);
        gSavedWindowPalette = nullptr;
    }
    ReleaseDC(window, dc);
}

// Without a port the mode is not even recorded. A style change rebuilds the pen before the raster
// operation is set: mode 8 in phase 0 selects a dotted pen and R2_XORPEN, and mode 7 after it a
// solid pen and R2_COPYPEN. The result is the previous raster operation, not a pen mode, so save
// the mode with GetPenMode.
std::int32_t SetPenMode(std::int32_t mode) {
    if (!gCurrentPort) return 0;
    gPenModeValue = mode;
    const std::int32_t style = PenStyleOfMode(mode);
    if (style != gPortPen.style) SetPenStyle(style);
    return SetROP2(gCurrentPort, PenRasterOperation(mode, gSelectionPhase));
}

std::int32_t SetPenModeFrom(const std::int32_t* mode) {
    return SetPenMode(*mode);
}

std::int32_t GetPenMode(std::int32_t* out) {
    if (out) *out = gPenModeValue;
    return gPenModeValue;
}

void SetPenStyle(std::int32_t style) {
    gPortPen.style = style;
    RebuildPen();
}

// Only the width reaches CreatePen; the height is just recorded.
void SetPenSize(std::int32_t width, std::int32_t height) {
    gPortPen.width = width;
    gPortPen.height = height;
    RebuildPen();
}

// The new pen is selected before the old one is deleted, since GDI does not free a selected pen,
// and a failed CreatePen leaves the old one in place. PS_DOT takes effect only at a width of 1 or
// less; wider dotted pens draw solid.
void RebuildPen() {
    if (!gCurrentPort) return;
    HPEN pen = CreatePen(gPortPen.style == kPenDotted ? PS_DOT : PS_SOLID, gPortPen.width,
                         gPortPen.colour);
    if (!pen) return;
    HGDIOBJ replaced = SelectObject(gCurrentPort, pen);
    if (replaced) DeleteObject(replaced);
}

void SetPenPattern(std::int32_t number) {
    // An unchanged number returns without rebuilding the brush, so this call does not carry the
    // same pattern into a newly set port; SetForeColor does, because it rebuilds the brush each
    // time.
    if (number == gPenPatternNumber) return;
    gPenPatternNumber = number;
    if (gPenPatternBitmap) DeleteObject(gPenPatternBitmap);
    gPenPatternBitmap = PatternBitmap(number);
    RebuildFillBrush();
}

std::int32_t GetPenPattern() {
    return gPenPatternNumber;
}

void PenNormal() {
    SetPenPattern(1);
    SetPenMode(kPenModeCopy);
}

void RebuildFillBrush() {
    if (!gCurrentPort) return;
    HPALETTE previous = gAppPalette ? SelectPalette(gCurrentPort, gAppPalette, FALSE) : nullptr;
    // A brush made from the one-bit pattern has no colour of its own: GDI paints its 0 bits in the
    // text colour and its 1 bits in the background colour. Without a bitmap the brush is solid in
    // the foreground colour.
    HBRUSH brush = gPenPatternBitmap ? CreatePatternBrush(gPenPatternBitmap)
                                     : CreateSolidBrush(gPortForeColor.value);
    HGDIOBJ replaced = brush ? SelectObject(gCurrentPort, brush) : nullptr;
    if (previous) SelectPalette(gCurrentPort, previous, TRUE);
    if (replaced) DeleteObject(replaced);
}

void SetForeColor(const RgbColor& colour) {
    if (!gCurrentPort) return;
    gPortForeColor.colour = colour;
    gPortForeColor.value = DeviceColorOf(colour);
    // The text colour also tints a pattern brush and the new pen reads its colour from gPortPen,
    // so both are set before drawing resumes with the rebuilt objects.
    SetTextColor(gCurrentPort, gPortForeColor.value);
    gPortPen.colour = gPortForeColor.value;
    RebuildFillBrush();
    RebuildPen();
}

// Nothing is rebuilt: GDI reads the background colour from the context when it draws opaque text,
// pattern brushes and the gaps of dotted pens.
void SetBackColor(const RgbColor& colour) {
    if (!gCurrentPort) return;
    gPortBackColor.colour = colour;
    gPortBackColor.value = DeviceColorOf(colour);
    SetBkColor(gCurrentPort, gPortBackColor.value);
}

void SetTextMode(std::int32_t mode) {
    if (!gCurrentPort) return;
    SetBkMode(gCurrentPort, mode == kTextModeTransparent ? TRANSPARENT : OPAQUE);
}

HFONT CreatePortFont(std::int32_t number, std::int32_t size, std::int32_t style) {
    const PortFontRequest font = PortFontRequestOf(number, size, style);
    return CreateFontA(font.height, 0, 0, 0, font.weight, font.italic ? TRUE : FALSE,
                       font.underline ? TRUE : FALSE, FALSE, static_cast<BYTE>(font.charset),
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       font.face);
}

HFONT GetCachedFont(std::int32_t number, std::int32_t size, std::int32_t style) {
    // The stock font bypasses the cache, so it is not among the fonts the cache owns and deletes.
    if (number == kSystemFontNumber) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return static_cast<HFONT>(LookUpFont(number, size, style, CreateFontForCache));
}

HFONT SelectPortFont(std::int32_t number, std::int32_t size, std::int32_t style) {
    if (!gCurrentPort) return nullptr;
    HFONT font = GetCachedFont(number, size, style);
    // The result is the font selected before, which a caller can put back; null can also mean no
    // port or no font.
    return font ? static_cast<HFONT>(SelectObject(gCurrentPort, font)) : nullptr;
}

HFONT SelectFontStyle(std::int32_t number, std::int32_t size, std::int32_t style) {
    return SelectPortFont(number, size, style);
}

void DeleteGdiObject(HGDIOBJ object) {
    if (object) DeleteObject(object);
}

void MovePenTo(std::int32_t x, std::int32_t y) {
    MoveToEx(gCurrentPort, x, y, nullptr);
}

void DrawLineTo(std::int32_t x, std::int32_t y) {
    LineTo(gCurrentPort, x, y);
}

void FrameRect(const IntRect& r) {
    if (!gCurrentPort) return;
    // LineTo leaves out its end point, so each side stops short of the corner where the next
    // begins and no pixel is drawn twice, which matters in the xor modes. A rectangle 0, 0, 10, 5
    // touches columns 0 to 9 and rows 0 to 4.
    MoveToEx(gCurrentPort, r.left, r.top, nullptr);
    LineTo(gCurrentPort, r.right - 1, r.top);
    LineTo(gCurrentPort, r.right - 1, r.bottom - 1);
    LineTo(gCurrentPort, r.left, r.bottom - 1);
    LineTo(gCurrentPort, r.left, r.top);
}

void PaintRect(const IntRect& r) {
    const POINT corners[4] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    // Polygon, unlike FillRect, draws with the port's raster operation, so the pen mode applies to
    // the painted area. The stock null pen suppresses the outline and needs no deletion.
    HGDIOBJ pen = SelectObject(gCurrentPort, GetStockObject(NULL_PEN));
    const int mode = SetPolyFillMode(gCurrentPort, WINDING);
    Polygon(gCurrentPort, corners, 4);
    SetPolyFillMode(gCurrentPort, mode);
    SelectObject(gCurrentPort, pen);
}

void PaintRectAlike(const IntRect& rect) {
    PaintRect(rect);
}

void EraseRect(const IntRect& rect) {
    const RECT r = ToRect(rect);
    // FillRect with a stock brush ignores the port's brush, background colour and pen mode.
    FillRect(gCurrentPort, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void FillRectGray(const IntRect& rect) {
    const RECT r = ToRect(rect);
    FillRect(gCurrentPort, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

void DrawOval(const IntRect& r) {
    Ellipse(gCurrentPort, r.left, r.top, r.right, r.bottom);
}

void DrawTextAt(const char* text, std::int32_t start, std::int32_t length, IntPoint point) {
    if (!text || length <= 0) return;
    TextOutA(gCurrentPort, point.h, point.v, text + start, length);
}

void DrawCharAt(char character, IntPoint point) {
    TextOutA(gCurrentPort, point.h, point.v, &character, 1);
}

void DrawTextInRect(const char* text, std::int32_t start, std::int32_t length,
                    const IntRect& rect) {
    if (!text || length <= 0) return;
    const RECT r = ToRect(rect);
    ExtTextOutA(gCurrentPort, rect.left, rect.top, ETO_CLIPPED, &r, text + start,
                static_cast<UINT>(length), nullptr);
}

std::int32_t MeasureTextWidth(const char* text, std::int32_t start, std::int32_t length) {
    if (!text || length <= 0) return 0;
    // A separate context means that no current port is needed and that a font from SelectPortFont
    // has no effect. It also uses the saved palette slot, so call this outside an AcquireWindowDC
    // and ReleaseWindowDC pair.
    HDC screen = AcquireWindowDC(nullptr);
    SIZE size{0, 0};
    GetTextExtentPoint32A(screen, text + start, length, &size);
    ReleaseWindowDC(nullptr, screen);
    return size.cx;
}

void TruncateTextToWidth(std::string* text, std::int32_t width) {
    TruncateTextToWidth(text, width, MeasureInPort);
}

std::int32_t CenterTextInRect(const std::string& text, const IntRect& rect, IntRect* out) {
    return CenterTextInRect(text, rect, out, MeasureInPort);
}

void DiscardDrawing(const void*) {}

void GetScreenRect(IntRect* out) {
    HDC screen = GetDC(nullptr);
    const IntRect whole{0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
    ReleaseDC(nullptr, screen);
    APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    const bool autoHide = (SHAppBarMessage(ABM_GETSTATE, &bar) & ABS_AUTOHIDE) != 0;
    IntRect barRect;
    // A bar that hides itself is not asked for its position, and barRect is passed on only when it
    // was filled.
    const bool hasBar = !autoHide && SHAppBarMessage(ABM_GETTASKBARPOS, &bar) != 0;
    if (hasBar) barRect = IntRect{bar.rc.left, bar.rc.top, bar.rc.right, bar.rc.bottom};
    *out = ScreenRectBesideTaskBar(whole, autoHide, hasBar ? &barRect : nullptr);
}

void GetScreenRectCapped(IntRect* out) {
    GetScreenRect(out);
    *out = CapScreenRect(*out);
}

void StepSelectionPattern(std::int32_t flag) {
    SetForeColor(kBlackColor);
    const SelectionStep step = StepSelection(flag, gSelectionPhase);
    // The phase is stored before SetPenMode, which reads it to choose between xor and not-xor.
    gSelectionPhase = step.phase;
    SetPenMode(step.penMode);
}

std::int32_t GetSelectionPhase() {
    return gSelectionPhase;
}

// Take a screen bit D under the outline. The dotted pen in phase 0 leaves D under its black dots
// and inverts it in the white gaps. The solid black erase step then inverts both, so the dots show
// D inverted and the gaps show D, just what phase 1 would draw; a dotted stroke in phase 1 now
// brings D back everywhere.
void PrepareSelectionPen() {
    SetPenPattern(1);
    SetBackColor(kWhiteColor);
    // Mode 0 is not the transparent mode, so the background becomes opaque and the gaps between
    // dots are painted.
    SetTextMode(0);
}

std::int32_t AddFontFile() {
    char folder[kMaxPathLength] = {};
    ProgramFolderPath(folder);
    // Kept in a global because RemoveFontResourceA must be given the same path.
    gFontFilePath = std::string(folder) + kFontFileName;
    gFontFileResult = AddFontResourceA(gFontFilePath.c_str());
    return gFontFileResult;
}

void RemoveFontFile() {
    // Cached fonts go first, because outstanding uses of a font can keep its file loaded.
    DisposeFontCache(DeleteCachedFont);
    if (gFontFileResult > 0) RemoveFontResourceA(gFontFilePath.c_str());
    gFontFileResult = 0;
}

std::int32_t IsFontFileLoaded() {
    return gFontFileResult > 0 ? 1 : 0;
}

namespace {

HWND (*gDialogOwnerSource)() = nullptr;

}  // namespace

HWND DialogOwnerWindow() {
    // The active window is the fallback both when no source is installed and when the source
    // returns null.
    HWND owner = gDialogOwnerSource ? gDialogOwnerSource() : nullptr;
    return owner ? owner : GetActiveWindow();
}

void SetDialogOwnerSource(HWND (*source)()) {
    gDialogOwnerSource = source;
}

std::int32_t InitDrawingLayer(HINSTANCE instance) {
    gDrawingInstance = instance ? instance : GetModuleHandleA(nullptr);
    HDC screen = AcquireWindowDC(nullptr);
    SetPolyFillMode(screen, WINDING);
    SetROP2(screen, R2_COPYPEN);
    const int caps = GetDeviceCaps(screen, RASTERCAPS);
    gBlitSupported = (caps & RC_BITBLT) ? 1 : 0;
    gPaletteDevice = (caps & RC_PALETTE) ? 1 : 0;
    gScreenDepth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    gScreenNumColors = GetDeviceCaps(screen, NUMCOLORS);
    gScreenPaletteSize = gPaletteDevice ? GetDeviceCaps(screen, SIZEPALETTE) : 0;
    ReleaseWindowDC(nullptr, screen);

    LoadCursors(gDrawingInstance);
    AddFontFile();
    const std::int32_t cache = CreateFontCache();
    CreatePaletteWindow(gDrawingInstance);
    const std::int32_t scratch = InitClipScratch();
    gPenPatternBitmap = PatternBitmap(1);
    // The two colour calls reach a device only if a port is already current; with none they return
    // without recording a colour.
    SetForeColor(kBlackColor);
    SetBackColor(kWhiteColor);
    // Static storage keeps the two pen objects alive while the global pointers refer to them.
    static PortShapePen portShapePen;
    gShapePen = &portShapePen;
    static PortOutlineCanvas portOutlineCanvas;
    gOutlineCanvas = &portOutlineCanvas;
    // A failed cache does not stop the later steps, so the rest of the layer is set up even when
    // an error is returned.
    return cache == 0 && scratch == 0 ? 0 : kResultNoMemory;
}

void ShutdownDrawingLayer() {
    gShapePen = nullptr;
    gOutlineCanvas = nullptr;
    DestroyCursors();
    RemoveFontFile();
    DestroyAppPalette();
    ShutdownClipScratch();
    if (gPenPatternBitmap) DeleteObject(gPenPatternBitmap);
    gPenPatternBitmap = nullptr;
    // With 0 here, SetPenPattern sees a nonzero number as a change and makes a new bitmap in place
    // of the one deleted above.
    gPenPatternNumber = 0;
}

void PortOutlineCanvas::FramePolygon(const K_Array* points) {
    const std::int32_t count = points ? points->Count() : 0;
    if (!gCurrentPort || count == 0) return;
    // Starting at the last point closes the figure, and as LineTo leaves out its end point, each
    // corner is drawn by one side only: points A, B, C give C to A, A to B and B to C.
    const auto* last = static_cast<const IntPoint*>(points->ElementAt(count - 1));
    ::MovePenTo(last->h, last->v);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto* p = static_cast<const IntPoint*>(points->ElementAt(i));
        ::DrawLineTo(p->h, p->v);
    }
}

namespace {

// The array's points (IntPoint) as GDI corners, to be deleted with delete[]; null when memory is
// short.
POINT* NewCorners(const K_Array* points) {
    const std::int32_t count = points->Count();
    POINT* corners = new (std::nothrow) POINT[static_cast<std::size_t>(count)];
    if (!corners) return nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto* p = static_cast<const IntPoint*>(points->ElementAt(i));
        corners[i] = POINT{p->h, p->v};
    }
    return corners;
}

}  // namespace

void PortOutlineCanvas::FillPolygon(const K_Array* points) {
    if (!gCurrentPort || !points || points->Count() < 3) return;
    const std::int32_t count = points->Count();
    POINT* corners = NewCorners(points);
    if (!corners) return;
    HGDIOBJ pen = SelectObject(gCurrentPort, GetStockObject(NULL_PEN));
    // Winding also fills inner areas that a self-crossing outline encloses twice in the same
    // direction, which the alternate rule would leave empty.
    const int mode = SetPolyFillMode(gCurrentPort, WINDING);
    Polygon(gCurrentPort, corners, count);
    SetPolyFillMode(gCurrentPort, mode);
    SelectObject(gCurrentPort, pen);
    delete[] corners;
}

void PortShapePen::PaintPolygon(const K_Array* points, const RgbColor& colour) {
    if (!gCurrentPort || !points || points->Count() < 3) return;
    const std::int32_t count = points->Count();
    POINT* corners = NewCorners(points);
    if (!corners) return;
    // A brush of its own leaves the port's pattern and foreground colour untouched, while the
    // current pen still draws the outline. It has to be deselected before DeleteObject can free
    // it.
    HBRUSH brush = CreateSolidBrush(DeviceColorOf(colour));
    HGDIOBJ previous = SelectObject(gCurrentPort, brush);
    Polygon(gCurrentPort, corners, count);
    SelectObject(gCurrentPort, previous);
    DeleteObject(brush);
    delete[] corners;
}
