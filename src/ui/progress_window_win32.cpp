/*
 * Runs the progress window on the thread that does the work: SetMaximum gives the bar its range,
 * LayoutAndPump places and shows the parts, and each Step paints the fill and then empties the
 * message queue itself. A press of the button reaches the caller as a non-zero result_, after
 * which Step neither draws nor pumps. scale_ is derived from bar_ and maximum_, so it has to be
 * recomputed before a Step that follows a change of either. drawnFill_ records what is on the
 * screen, which lets a Step skip the painting. Finish can hold the window in a modal loop before
 * closing it.
 */
#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "core/progress.h"
#include "core/ticks.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "ui/progress_layout.h"
#include "ui/progress_window.h"
#include "ui/window.h"
#include "ui/window_host.h"
#include "ui/window_messages.h"

K_ProgressWindow* gProgressWindow = nullptr;

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

constexpr RgbColor kBarBackground{0xCCCD, 0xCCCD, 0xFFFF};
constexpr RgbColor kBarFill{0x451F, 0x451F, 0x451F};
// Handed through Update to DrawContents to ask for the bar's fill alone.
constexpr std::int32_t kStepReason = -1;
// The least time between two looks at the queue while the bar stands still: one tick.
constexpr std::uint32_t kProgressPumpInterval = 16;
// Pixels cleared below a label's own bounds when SetLine replaces its text.
constexpr std::int32_t kLineDrop = 5;
constexpr std::int32_t kCancelResult = 3;
constexpr std::int32_t kStopResult = 1;
constexpr std::int32_t kButtonId = 2;

std::int32_t Width(const IntRect& rect) {
    return rect.right - rect.left;
}

std::int32_t Height(const IntRect& rect) {
    return rect.bottom - rect.top;
}

std::int32_t MeasureText(const std::string& text) {
    return MeasureTextWidth(text.c_str(), 0, static_cast<std::int32_t>(text.size()));
}

IntRect Grown(IntRect rect, std::int32_t below) {
    rect.bottom += below;
    return rect;
}

IntRect Inset(IntRect rect, std::int32_t by) {
    return rect.Set(rect.left + by, rect.top + by, rect.right - by, rect.bottom - by);
}

}  // namespace

std::int32_t K_ProgressWindow::InitProgress(std::int32_t mode) {
    IntRect screen;
    GetScreenRect(&screen);
    button_ = nullptr;
    line1_ = line2_ = third_ = nullptr;
    creditsLabel_ = nullptr;
    creditsPicture_ = nullptr;
    // Only a placeholder, like the screen rectangle given to the button below: LayoutAndPump or
    // ShowCredits sets the real places.
    bar_ = screen;
    value_ = maximum_ = 0;
    SetTitle("Progress");
    // After a failure the object no longer exists, so nothing may touch a member between this call
    // and the return.
    if (InitWindow(screen, kProgressWidth, 66, Width(screen) - 20, Height(screen) - 80,
                   kProgressWidth, 0) != 0)
        return -1;
    // Any other mode leaves button_ null, which the layouts, TakeCloseRequest and Finish take as a
    // window that cannot be cancelled.
    if (mode == kProgressCancel || mode == kProgressStop) {
        button_ = AddDialogButton(this, mode == kProgressCancel ? "Cancel" : "Stop", screen,
                                  mode == kProgressCancel ? kCancelResult : kStopResult, kButtonId,
                                  nullptr, true);
    }
    third_ = new (std::nothrow) K_TextLabel;
    if (third_) {
        third_->Init();
        AddControl(third_);
    }
    return 0;
}

void K_ProgressWindow::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    if (reason == kStepReason) {
        // Step has narrowed bar_ to the filled part by now. The inset keeps the black frame
        // intact: a fill of 100 pixels paints 98 columns, and one of 2 or fewer leaves an empty
        // rectangle that is not painted.
        const IntRect fill = Inset(bar_, 1);
        if (fill.right > fill.left) {
            SetForeColor(kBarFill);
            PaintRect(fill);
        }
        SetForeColor(kBlackColor);
        return;
    }
    FillSystemColourRect(IntRect{0, 0, Width(frame_), Height(frame_)}, COLOR_BTNFACE);
    SetForeColor(kBarBackground);
    PaintRect(bar_);
    SetForeColor(kBlackColor);
    FrameRect(bar_);
    if (creditsPicture_) {
        IntRect bounds;
        creditsPicture_->GetBounds(&bounds);
        IntRect place = bounds;
        place.Set(bounds.left + kProgressMargin, bounds.top + kProgressMargin,
                  bounds.right + kProgressMargin, bounds.bottom + kProgressMargin);
        // A picture narrower than the room between the margins is centred in it: in a window 297
        // wide the room is 271, so a picture 171 wide moves 50 further right and has 63 pixels on
        // both sides. A wider one stays at the left margin.
        const std::int32_t room = Width(frame_) - 2 * kProgressMargin;
        if (Width(bounds) < room) {
            const std::int32_t shift = (room - Width(bounds)) / 2;
            place.left += shift;
            place.right += shift;
        }
        creditsPicture_->CopyBitsTo(this, bounds, place);
    }
    SetTextMode(kTextModeTransparent);
    K_Pane::DrawContents(reason, h, v);
}

void K_ProgressWindow::SetProgressTitle(const char* text) {
    std::snprintf(progressTitle_, sizeof progressTitle_, "%s", text ? text : "");
    if (owner_) owner_->SetTitle(progressTitle_);
}

// Creates a label on first use and stores it through the pointer, so a line that was never set
// stays null and takes no room in the layout. Null comes back only when memory runs out.
K_TextLabel* K_ProgressWindow::MakeLine(K_TextLabel** line) {
    if (*line) return *line;
    auto* label = new (std::nothrow) K_TextLabel;
    if (!label) return nullptr;
    label->Init();
    AddControl(label);
    *line = label;
    return label;
}

void K_ProgressWindow::SetLine(std::int32_t line, const char* text) {
    if (line == 3) {
        // No drawing here: the third text waits for the next full redraw.
        if (MakeLine(&third_)) third_->SetText(text);
        return;
    }
    K_TextLabel* label = MakeLine(line == 1 ? &line1_ : &line2_);
    if (!label) return;
    // Drawn at once, because a Step repaints only the bar and would leave the old text standing.
    // The old text is erased before the new one is set.
    BeginPaneDrawing();
    IntRect bounds;
    label->GetBounds(&bounds);
    if (line == 1) {
        EraseRect(Grown(bounds, kLineDrop));
    } else {
        FillSystemColourRect(Grown(bounds, kLineDrop), COLOR_BTNFACE);
        SetTextMode(kTextModeTransparent);
    }
    label->SetText(text);
    label->Draw();
    EndPaneDrawing();
}

void K_ProgressWindow::GetLine1(char* buffer, std::size_t capacity) const {
    if (line1_)
        line1_->GetText(buffer, capacity);
    else if (capacity > 0)
        buffer[0] = '\0';
}

void K_ProgressWindow::ComputeScale() {
    scale_ = ProgressScale(Width(bar_), maximum_);
}

void K_ProgressWindow::SetMaximum(std::int32_t maximum) {
    maximum_ = maximum;
    ComputeScale();
}

void K_ProgressWindow::PlaceLines(const IntRect& first, const IntRect& second) {
    K_TextLabel* lines[2] = {line1_, line2_};
    const bool both = line1_ && line2_;
    for (K_TextLabel* line : lines) {
        if (!line) continue;
        const IntRect place = both && line == line2_ ? second : first;
        line->SetBounds(place);
        // The text is copied before it is cut, and the cut text then replaces the label's own. A
        // later layout therefore starts from the shortened text and cannot bring the lost end
        // back.
        std::string text = line->Text() ? line->Text() : "";
        CutTextToWidth(&text, Width(place), MeasureText);
        line->SetText(text.c_str());
    }
}

std::int32_t K_ProgressWindow::LayoutAndPump() {
    if (!owner_) return result_;
    IntRect screen;
    GetScreenRect(&screen);
    const std::int32_t lines = (line1_ ? 1 : 0) + (line2_ ? 1 : 0);
    const ProgressLayout layout = LayoutProgress(screen, lines, button_ != nullptr);
    PlaceLines(layout.line1, layout.line2);
    if (third_) third_->SetBounds(layout.third);
    owner_->SetTitle(progressTitle_);
    owner_->MoveTo(layout.client);
    bar_ = layout.bar;
    // The full redraw below paints an empty bar, so the remembered fill is void and the next Step
    // has to paint it again.
    drawnFill_ = -1;
    ComputeScale();
    if (button_) button_->SetBounds(layout.button);
    ShowAndFocus();
    Update(kUpdateFull);
    // Unwatched: the close command does not set the result here, though a request to end the
    // program still does.
    Pump(false);
    return result_;
}

std::int32_t K_ProgressWindow::Step(std::int32_t value) {
    if (result_) return 1;
    value_ = value;
    // Many values share one fill: with a bar of 200 pixels and a maximum of 1000, the values 500
    // and 501 both give 100, so the second step has nothing to paint.
    const std::int32_t fill = ProgressFillWidth(value, maximum_, scale_, Width(bar_));
    const std::uint32_t now = TickCount();
    // The unsigned difference stays right when the tick count wraps past zero.
    if (fill == drawnFill_ && now - lastPump_ < kProgressPumpInterval) return result_;
    if (fill != drawnFill_) {
        const std::int32_t right = bar_.right;
        // DrawContents takes its rectangle from bar_, so the right edge is moved to the fill for
        // the one update and put back afterwards; the scale and later fills need the full width.
        bar_.right = bar_.left + fill;
        Update(kStepReason);
        bar_.right = right;
        drawnFill_ = fill;
    }
    lastPump_ = now;
    Pump(true);
    return result_;
}

void K_ProgressWindow::Pump(bool watch) {
    // Set for the whole time messages are dispatched and cleared once the queue is empty.
    gWindowPositionsFrozen = 1;
    MSG message;
    bool quit = false;
    WPARAM quitCode = 0;
    // Until the queue is empty: the quit request the frame answers the command 13 with is taken
    // out with the rest; any other one is the program's end, posted again after the pump.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        if (watch && message.message == kCommandMessage && message.lParam == kCommandClose)
            result_ = 1;
        // A quit request must not be posted again inside the loop, since the loop would only take
        // it out once more. Its code is kept until the queue is empty.
        if (message.message == WM_QUIT && message.wParam != kCommandClose) {
            quit = true;
            quitCode = message.wParam;
            continue;
        }
        // Looked up afresh for every message, because dispatching the one before may have
        // destroyed the window.
        HWND pane = Hwnd(window_);
        // A message the dialog handling has taken, such as a Tab key, is already processed and
        // must not be dispatched a second time.
        if (pane && IsWindow(pane) && IsDialogMessageA(pane, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    gWindowPositionsFrozen = 0;
    if (quit) {
        result_ = 1;
        PostQuitMessage(static_cast<int>(quitCode));
    }
}

std::int32_t K_ProgressWindow::TakeCloseRequest() {
    // With nothing to stop, the close was meant for the program: the shell keeps it for when
    // the work allows (a gallery's load at start-up), or it goes.
    if (button_)
        button_->Click();
    else
        ShellKeepEndRequest();
    return 1;
}

void K_ProgressWindow::Destroy() {
    // Cleared before the base class tears the window down, so that the free functions find no
    // window and do nothing.
    if (gProgressWindow == this) gProgressWindow = nullptr;
    K_Dialog::Destroy();
}

void K_ProgressWindow::ShowCredits(K_Offscreen* picture, const char* text, std::int32_t length) {
    K_Window* window = owner_;
    if (!window) return;
    // The picture is borrowed: it is drawn at every full redraw and never freed here, so its owner
    // has to call ForgetCreditsPicture before freeing it.
    creditsPicture_ = picture;
    // The pane is taken out of the hidden window while its parts move, and goes back in once the
    // new layout is complete.
    window->Hide();
    window->RemovePane(this);
    IntRect pictureBounds;
    if (picture) picture->GetBounds(&pictureBounds);
    // The length rules, not a terminating zero; a null text or a length of zero or less means no
    // credits text.
    const std::string credits = text && length > 0 ? std::string(text, length) : std::string();
    const std::int32_t textWidth = credits.empty() ? 0 : MeasureText(credits);
    IntRect screen;
    GetScreenRect(&screen);
    const ProgressCreditsLayout layout =
        LayoutProgressCredits(screen, picture ? Width(pictureBounds) : 0,
                              picture ? Height(pictureBounds) : 0, textWidth, button_ != nullptr);
    if (!credits.empty() && !creditsLabel_) {
        creditsLabel_ = new (std::nothrow) K_TextLabel;
        if (creditsLabel_) {
            creditsLabel_->Init();
            creditsLabel_->SetTextStyle(ControlTextStyle{0, 1, 0, 10, 3});
            AddControl(creditsLabel_);
        }
    }
    // A label from an earlier call is used again, and is emptied when this call brings no text.
    if (creditsLabel_) {
        creditsLabel_->SetBounds(layout.label);
        creditsLabel_->SetText(credits.c_str());
    }
    window->MoveTo(layout.client);
    bar_ = layout.bar;
    drawnFill_ = -1;
    ComputeScale();
    if (button_) button_->SetBounds(layout.button);
    // All the lines share one place in this layout.
    for (K_TextLabel* line : {line1_, line2_, third_})
        if (line) line->SetBounds(layout.lines);
    window->Show();
    window->AddPane(this);
    Update(kUpdateFull);
}

void K_ProgressWindow::ForgetCreditsPicture(const K_Offscreen* picture) {
    if (picture == creditsPicture_) creditsPicture_ = nullptr;
}

void K_ProgressWindow::Finish() {
    // Without a button, or with no credits left to read, the window closes at once.
    if ((creditsLabel_ || creditsPicture_) && button_) {
        BeginPaneDrawing();
        for (K_TextLabel** line : {&third_, &line2_}) {
            if (!*line) continue;
            IntRect bounds;
            (*line)->GetBounds(&bounds);
            RemoveControl(*line);
            EraseRect(bounds);
            (*line)->Free();
            *line = nullptr;
        }
        EndPaneDrawing();
        // Tested first, because SetLine would otherwise create the line.
        if (line1_) SetLine(1, "Finished loading.");
        IntRect place;
        button_->GetBounds(&place);
        RemoveControl(button_);
        // It may still point at the button that is freed next.
        defaultButton_ = nullptr;
        button_->Free();
        button_ = AddDialogButton(this, "OK", place, 1, 1, nullptr, true);
        // No maximum any more, which counts as a full bar.
        maximum_ = -1;
        RunModal();
    }
    Close();
}
