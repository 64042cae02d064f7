// The folder tabs' drawing and measuring, which strips and tab controls share, and a strip's
// drawing.  The strips' and the group's tabs and selection are tab_strip.cpp.
#include "ui/tab_strip.h"

#include <windows.h>

#include <cstring>

#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "ui/button_colours.h"

namespace {

constexpr std::int32_t kTabFont = 1;
constexpr std::int32_t kTabFontSize = 9;
// DrawTab and MeasureTabName leave the port in this font and size after using the tabs' font.
constexpr std::int32_t kPaneFont = 0;
constexpr std::int32_t kPaneFontSize = 12;

// One tab in `rect` (its outline runs past the bottom into the base line).
void DrawTab(const IntRect& rect, const char* name, std::int32_t slant, std::int32_t textHeight,
             const RgbColor& line, const RgbColor& fill, bool controlLook) {
    HDC dc = GetCurrentPort();
    // FillRgn below takes whatever brush the port holds at that moment, so the fill colour has to
    // be set first.
    SetForeColor(fill);
    // A region leaves out its bottom edge, so the lower corners lie one pixel further down. A tab
    // from 0 to 60, 16 high with slant 8, gives (0, 17), (8, 0), (52, 0), (60, 17).
    const POINT corners[4] = {{rect.left, rect.bottom + 1},
                              {rect.left + slant, rect.top},
                              {rect.right - slant, rect.top},
                              {rect.right, rect.bottom + 1}};
    HRGN region = CreatePolygonRgn(corners, 4, ALTERNATE);
    if (region) FillRgn(dc, region, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
    SetForeColor(line);
    MovePenTo(rect.left, controlLook ? rect.bottom - 1 : rect.bottom);
    DrawLineTo(rect.left + slant, rect.top);
    DrawLineTo(rect.right - slant, rect.top);
    DrawLineTo(rect.right, rect.bottom);
    // A white line one pixel inside the outline, along the left slope and the top.
    SetForeColor(kWhiteColor);
    if (controlLook) {
        MovePenTo(rect.left + 1, rect.bottom);
        DrawLineTo(rect.left + slant + 1, rect.top + 1);
        DrawLineTo(rect.right - slant + 1, rect.top + 1);
    } else {
        MovePenTo(rect.left + 1, rect.bottom + 1);
        DrawLineTo(rect.left + slant + 1, rect.top + 1);
        DrawLineTo(rect.right - slant, rect.top + 1);
    }
    SetForeColor(line);
    if (region) DeleteObject(region);
    const IntRect text = TabTextRect(rect, slant, textHeight);
    SelectFontStyle(kTabFont, kTabFontSize, 0);
    SetTextMode(kTextModeTransparent);
    DrawTextInRect(name, 0, static_cast<std::int32_t>(std::strlen(name)), text);
    SelectFontStyle(kPaneFont, kPaneFontSize, 0);
}

}  // namespace

TabTextSize MeasureTabName(const char* name) {
    HDC port = GetCurrentPort();
    // Without a current port the screen's DC is borrowed for measuring, and it has to be released
    // below; a current port is not ours to release.
    HDC dc = port ? port : GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetCachedFont(kTabFont, kTabFontSize, 0));
    SIZE size{};
    GetTextExtentPoint32A(dc, name, static_cast<int>(std::strlen(name)), &size);
    SelectObject(dc, previous);
    if (port)
        SelectFontStyle(kPaneFont, kPaneFontSize, 0);
    else
        ReleaseDC(nullptr, dc);
    return TabTextSize{size.cx, size.cy};
}

void DrawTabRow(const IntRect& frame, K_Array* tabs, std::int32_t current, std::int32_t slant,
                bool controlLook) {
    const RgbColor fill = GetScreenDepth() > 3 ? gButtonColours.face : kWhiteColor;
    const RgbColor line = kBlackColor;
    // Comes before any drawing, because the rectangles and text heights read below are taken from
    // the tab records.
    LayoutTabRow(tabs, slant, MeasureTabName);
    SetForeColor(fill);
    PaintRectAlike(frame);
    PenNormal();
    SetForeColor(line);
    // Going from last to first lets each tab cover the edge of the one after it. A null array
    // starts at -1 and skips the loop.
    for (std::int32_t i = tabs ? tabs->Count() - 1 : -1; i >= 0; --i) {
        if (i == current) continue;
        const TabItemRecord* tab = TabRecordAt(tabs, i);
        DrawTab(TabRectIn(frame, *tab), tab->name, slant, tab->textHeight, line, fill, controlLook);
    }
    // Drawn over the other tabs but before the current one, whose fill then breaks the line and
    // joins the tab to the area below.
    MovePenTo(frame.left, frame.bottom - 1);
    DrawLineTo(frame.right, frame.bottom - 1);
    if (controlLook) {
        SetForeColor(kWhiteColor);
        MovePenTo(frame.left, frame.bottom);
        DrawLineTo(frame.right, frame.bottom);
        SetForeColor(line);
    }
    // An index without a record, such as that of a group with no current tab, leaves all tabs
    // behind the line.
    if (const TabItemRecord* tab = TabRecordAt(tabs, current))
        DrawTab(TabRectIn(frame, *tab), tab->name, slant, tab->textHeight, line, fill, controlLook);
}

// ---- K_TabStrip -------------------------------------------------------------------------------

void K_TabStrip::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    BeginDrawing();
    // Worked out afresh from the pane's height at each drawing and kept for MouseDown's hit test.
    slant_ = TabStripSlant(content_.bottom - content_.top);
    DrawTabRow(content_, tabs_, current_, slant_, false);
    EndDrawing();
    CopyOffscreenToScreen(content_);
}
