/*
 * Shows a strip along the bottom of a frame with a line of help text and a gauge of free memory.
 * CreateInfoBar makes a child window with a pane in it; the functions that set the text, refresh
 * the gauge, show or hide find the bar through the active frame and do nothing without one. The
 * pane keeps the last text and percentage, each with a changed mark: a setter raises the mark and
 * asks for a partial update, and the method that paints that part lowers it. InitBar has to run
 * before the setters, because they compare new values with the stored ones.
 */
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "app/app_main.h"
#include "app/frame_window.h"
#include "app/info_bar.h"
#include "app/memory_guard.h"
#include "core/memory_status.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "ui/button_colours.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kInfoBarHeight = 20;
constexpr std::int32_t kInfoBarFlags = 0x420;
constexpr std::int32_t kNoSizeLimit = 32767;
constexpr std::int32_t kTextFont = 1;
constexpr std::int32_t kTextSize = 9;
constexpr std::int32_t kLowPercent = 10;
constexpr RgbColor kUsedColour{0, 0, 0xFFFF};
constexpr RgbColor kLowUsedColour{0xFFFF, 0, 0};
// The information bar is always on: a program-wide switch never cleared.
constexpr std::int32_t kInfoBarEnabled = 1;

// A depth of 4 or more gets colours and bevels; 1 to 3 get pen patterns and plain frames.
bool Deep() {
    return GetScreenDepth() > 3;
}

void PaintPart(const IntRect& rect) {
    if (rect.right > rect.left && rect.bottom > rect.top) PaintRect(rect);
}

// Grows the rectangle by one unit at the left and top only: {10, 5, 110, 18} is framed as {9, 4,
// 110, 18}.
void FramePlain(const IntRect& rect) {
    SetForeColor(kBlackColor);
    IntRect r = rect;
    FrameRect(r.Set(rect.left - 1, rect.top - 1, rect.right, rect.bottom));
}

InfoBar* ActiveBar() {
    K_FrameWindow* frame = ActiveFrameWindow();
    return frame ? frame->FrameInfoBar() : nullptr;
}

}  // namespace

// ---- K_InfoBarPane -----------------------------------------------------------------------------

void K_InfoBarPane::InitBar() {
    K_Pane::Init(0);
    text_[0] = '\0';
    textChanged_ = memoryChanged_ = 0;
    // Starts as all free, so a first reading of 100 raises no mark and leaves the gauge to a full
    // paint.
    percent_ = 100;
}

void K_InfoBarPane::DrawHelpText() {
    const InfoBarGeometry geometry =
        LayoutInfoBar(frame_.right - frame_.left, frame_.bottom - frame_.top);
    const IntRect& box = geometry.textBox;
    HDC port = GetCurrentPort();
    SelectPortFont(kTextFont, kTextSize, 0);
    SetTextMode(kTextModeTransparent);
    SetForeColor(kBlackColor);
    if (port) {
        RECT clip{box.left, box.top, box.right, box.bottom};
        ::SetTextColor(port, RGB(0, 0, 0));
        // The clip cuts a long line at the edge of the box, since the text itself is not measured
        // or shortened.
        ExtTextOutA(port, box.left + 8, box.top + 4, ETO_CLIPPED, &clip, text_,
                    static_cast<UINT>(std::strlen(text_)), nullptr);
    }
    SelectPortFont(0, 12, 0);
    textChanged_ = 0;
}

void K_InfoBarPane::DrawGaugeBar(const IntRect& gaugeBar) {
    IntRect used, free;
    SplitGaugeBar(gaugeBar, percent_, &used, &free);
    // percent_ is the free share, so 10 is low and 11 is not. Being low changes only how the used
    // part is painted.
    const bool low = percent_ <= kLowPercent;
    if (Deep()) {
        SetForeColor(gButtonColours.face);
        PaintPart(free);
        SetForeColor(low ? kLowUsedColour : kUsedColour);
        PaintPart(used);
        SetForeColor(kBlackColor);
    } else {
        SetPenPattern(5);
        PaintPart(free);
        SetPenPattern(low ? 1 : 3);
        PaintPart(used);
        SetPenPattern(1);
    }
    memoryChanged_ = 0;
}

void K_InfoBarPane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t) {
    const InfoBarGeometry geometry =
        LayoutInfoBar(frame_.right - frame_.left, frame_.bottom - frame_.top);
    if (reason == kInfoBarPartialUpdate) {
        // With both marks up only the text is painted; memoryChanged_ stays set until a partial
        // update finds the text unchanged, or a full paint comes.
        if (textChanged_) {
            if (Deep()) {
                SetForeColor(gButtonColours.face);
                // The text is drawn transparent, so the old line must be covered first or its
                // letters would show through the new one.
                PaintRect(geometry.partialText);
                SetForeColor(kBlackColor);
            } else {
                EraseRect(geometry.partialText);
            }
            DrawHelpText();
        } else if (memoryChanged_) {
            DrawGaugeBar(geometry.gaugeBar);
        }
        return;
    }
    if (Deep()) {
        DrawBevelFrame(geometry.bar, gButtonColours);
        DrawBevelFrame(geometry.textBox, gPressedButtonColours);
        DrawBevelFrame(geometry.gaugeBox, gPressedButtonColours);
    } else {
        EraseRect(geometry.bar);
        FramePlain(geometry.bar);
        FramePlain(geometry.textBox);
        FramePlain(geometry.gaugeBox);
    }
    // A full paint ignores the marks and draws both parts, which also clears both marks.
    DrawHelpText();
    SetForeColor(kBlackColor);
    FrameRect(geometry.gauge);
    const IntRect& gauge = geometry.gauge;
    // Nine scale marks hang from the top edge; the one at 50 reaches 4 units down, the others 2.
    for (std::int32_t x = 10; x <= 90; x += 10) {
        MovePenTo(gauge.left + x, gauge.top);
        DrawLineTo(gauge.left + x, gauge.top + (x == 50 ? 4 : 2));
    }
    DrawGaugeBar(geometry.gaugeBar);
}

void K_InfoBarPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    char text[kInfoBarTextSize];
    // Only the horizontal position, measured against the pane's width, goes into the choice of
    // help text; v just places it.
    InfoBarHelpText(h, frame_.right - frame_.left, AvailableMemory(), text, sizeof text);
    ShowHelpText(h, v, nullptr, text);
}

void K_InfoBarPane::SetText(const char* text) {
    const char* shown = text ? text : "";
    // text_ holds at most sizeof text_ - 1 characters, so the comparison stops there: a longer
    // line that would be cut to the same text counts as unchanged.
    if (std::strncmp(text_, shown, sizeof text_ - 1) == 0) return;
    std::snprintf(text_, sizeof text_, "%s", shown);
    textChanged_ = 1;
    // The pane's window carries the line as its text too, for what reads windows rather than
    // pixels (screen readers, tests).
    if (GetHwnd()) SetWindowTextA(static_cast<HWND>(GetHwnd()), text_);
    Update(kInfoBarPartialUpdate);
}

void K_InfoBarPane::RefreshMemory() {
    const std::int32_t percent = FreeMemoryPercent(AvailableMemory(), gTotalMemory);
    if (percent != percent_) {
        percent_ = percent;
        memoryChanged_ = 1;
    }
    // Runs on each refresh, even when the percentage has not moved.
    CheckLowMemory();
    Update(kInfoBarPartialUpdate);
}

// ---- the bars of the frames --------------------------------------------------------------------

InfoBar* CreateInfoBar(K_FrameWindow* frame, const IntRect& clientRect) {
    if (!kInfoBarEnabled) return nullptr;
    auto* bar = new (std::nothrow) InfoBar;
    if (!bar) return nullptr;
    bar->inUse = 1;
    IntRect rect = clientRect;
    // The bar takes the bottom 20 units of the client area: with a bottom of 600 it spans 580 to
    // 600.
    rect.top = rect.bottom - kInfoBarHeight;
    auto* window = new (std::nothrow) K_Window;
    if (!window || window->Create(rect, "", 0, 0, kNoSizeLimit, kNoSizeLimit, 0, 0, kInfoBarFlags,
                                  kCloseDestroys) != 0) {
        if (window) window->Destroy();
        delete bar;
        return nullptr;
    }
    bar->window = window;
    if (frame) frame->AddWindow(window);
    window->Show();
    window->Deactivated();
    auto* pane = new (std::nothrow) K_InfoBarPane;
    // A pane that cannot be allocated does not fail the bar, so users of the bar have to test
    // bar->pane.
    if (pane) {
        pane->InitBar();
        window->AddPane(pane);
        bar->pane = pane;
        pane->Update(0);
        pane->SetText("");
        pane->RefreshMemory();
    }
    return bar;
}

void DestroyInfoBar(InfoBar* bar) {
    if (!kInfoBarEnabled || !bar) return;
    if (bar->window) bar->window->Destroy();
    delete bar;
}

InfoBar* SetInfoBarText(const char* text) {
    InfoBar* bar = ActiveBar();
    if (!bar) return nullptr;
    // Null leaves the present line alone here, while the pane's own SetText takes null as an empty
    // line.
    if (text && bar->pane) bar->pane->SetText(text);
    return bar;
}

std::int32_t RefreshInfoBar() {
    InfoBar* bar = ActiveBar();
    if (!bar || !bar->pane) return 0;
    bar->pane->RefreshMemory();
    return 1;
}

std::int32_t InfoBarEnabled() {
    return kInfoBarEnabled;
}

void ShowInfoBar() {
    if (InfoBar* bar = ActiveBar(); bar && bar->window) bar->window->Show();
}

void HideInfoBar() {
    if (InfoBar* bar = ActiveBar(); bar && bar->window) bar->window->Hide();
}
