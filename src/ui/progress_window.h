// K_ProgressWindow: the one progress window (gProgressWindow) through which long work reports:
// a small dialog with a title, up to two text lines and a short third text, a bar, and a
// "Cancel" or "Stop" button or none.  Each step redraws only the bar and then empties the
// thread's message queue itself, which keeps the program responsive and lets the user cancel
// without a second thread: the button stores its result and posts the command 13; the pump sees
// it and, taking every message until the queue is empty, also swallows the quit request the
// frame answers 13 with.  While a document loads, the window can grow to show its credits and
// then waits for "OK" when it closes.  The rest of the program reaches it through the free
// functions of core/progress.h (ui/progress_win32.cpp).  Win32 (progress_window_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/dialog.h"

class K_Offscreen;
class K_TextLabel;

class K_ProgressWindow : public K_Dialog {
public:
    // Makes the hidden window ("Progress") with the mode's button and the third label: 0, or -1
    // when the window cannot be made (the object is then gone).
    std::int32_t InitProgress(std::int32_t mode);
    // The bar alone for a step (reason -1), else the whole window.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;

    void SetProgressTitle(const char* text);
    // Line 1 drawn at once on white, line 2 on the button face; the third text at the next full
    // redraw.
    void SetLine(std::int32_t line, const char* text);
    void GetLine1(char* buffer, std::size_t capacity) const;
    void SetMaximum(std::int32_t maximum);
    // Lays the window out for its lines, shows it and pumps; the result code.
    std::int32_t LayoutAndPump();
    // Draws the bar at the value and pumps; the result code (non-zero once the button was
    // pressed, and then nothing is drawn or pumped).  A step that moves the bar by no pixel
    // draws nothing and pumps only when a tick has passed since the last pump: a read steps
    // twice an object, and under a slow window system a look at the queue costs more than the
    // object.
    std::int32_t Step(std::int32_t value);
    void ShowCredits(K_Offscreen* picture, const char* text, std::int32_t length);
    // The picture is being freed: when it is the credits picture, it is drawn no more.
    void ForgetCreditsPicture(const K_Offscreen* picture);
    // With credits shown and a button, waits for "OK" under "Finished loading."; then closes.
    void Finish();
    // Closing the window is a press of its button; without one, the work it shows runs on and
    // the window stays.
    std::int32_t TakeCloseRequest() override;
    // The window no longer shows the progress: gProgressWindow forgets it.
    void Destroy() override;

private:
    // Takes every pending message; with `watch`, the command 13 sets the result code to 1.  A
    // request to end the program (the last frame closed) is kept for the message loop and ends
    // the work as the button does.
    void Pump(bool watch);
    K_TextLabel* MakeLine(K_TextLabel** line);
    void PlaceLines(const IntRect& first, const IntRect& second);
    void ComputeScale();

    K_DialogButton* button_ = nullptr;
    K_TextLabel* line1_ = nullptr;
    K_TextLabel* line2_ = nullptr;
    K_TextLabel* third_ = nullptr;
    double scale_ = 0;
    std::int32_t value_ = 0;
    std::int32_t maximum_ = 0;
    std::int32_t drawnFill_ = -1;  // the bar's filled width as last drawn; -1 before any
    std::uint32_t lastPump_ = 0;   // the tick count at the last pump
    IntRect bar_;
    char progressTitle_[kDialogTitleSize] = {};
    K_TextLabel* creditsLabel_ = nullptr;
    K_Offscreen* creditsPicture_ = nullptr;
};

// The open progress window, or null.
extern K_ProgressWindow* gProgressWindow;
