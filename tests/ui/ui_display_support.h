// Shared pieces of the window layer's display tests: the drawing layer and the window classes
// started once, a shown frame per test, and a pane that writes down what reaches it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/frame_window.h"
#include "app/subsystems.h"
#include "core/stream.h"
#include "draw/port_win32.h"
#include "ui/palette_pane.h"
#include "ui/pane.h"
#include "ui/window.h"

// A pane that records its draws, presses, moves, commands and drops.
class RecordingPane : public K_Pane {
public:
    struct Press {
        std::int32_t h, v, modifiers;
    };
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        reasons.push_back(reason);
        K_Pane::DrawContents(reason, h, v);
    }
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override {
        presses.push_back(Press{h, v, modifiers});
    }
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override {
        ++moves;
        lastMove = Press{h, v, modifiers};
        K_Pane::MouseMove(h, v, modifiers, inside);
    }
    std::int32_t HandleCommand(std::int32_t code, std::int32_t) override {
        commands.push_back(code);
        return answer;
    }
    std::int32_t AcceptsDrop(K_Pane*) override { return acceptsDrops; }
    void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t argument) override {
        drops.push_back(Press{h, v, argument});
        dropSource = source;
    }
    void MouseUp(std::int32_t, std::int32_t, std::int32_t) override { ++ups; }
    void AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t small) override {
        lastLayoutMode = mode;
        lastSmall = small;
        if (fixedFrame.right > fixedFrame.left) *rect = fixedFrame;
    }
    void GetContentBounds(IntRect* out) override { *out = contentExtent; }
    void SetVerticalSteps() override { SetVerticalPageStep(pageStep); }

    std::vector<std::int32_t> reasons;
    std::vector<Press> presses;
    std::vector<std::int32_t> commands;
    std::vector<Press> drops;
    K_Pane* dropSource = nullptr;
    Press lastMove{};
    int moves = 0;
    int ups = 0;
    std::int32_t lastLayoutMode = 0;
    std::int32_t lastSmall = 0;
    std::int32_t answer = 0;
    std::int32_t acceptsDrops = 0;
    std::int32_t pageStep = 1;
    IntRect fixedFrame;
    IntRect contentExtent;
};

// The clipboard's stream for a test that finds none, given back when the test ends.
class ScratchClipboard {
public:
    ScratchClipboard() {
        if (gClipboardStream) return;
        gClipboardStream = NewMemoryStream(kStreamWriting);
        own_ = true;
    }
    ~ScratchClipboard() {
        if (!own_) return;
        gClipboardStream->Destroy();
        gClipboardStream = nullptr;
    }
    ScratchClipboard(const ScratchClipboard&) = delete;
    ScratchClipboard& operator=(const ScratchClipboard&) = delete;

private:
    bool own_ = false;
};

RecordingPane* NewRecordingPane(std::int32_t flags = 0, const IntRect& frame = IntRect{});

// Every test starts with one shown frame; whatever a test leaves is destroyed with it.
class UiDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A window of the frame: created, added to the frame and shown unless asked otherwise.
    K_Window* MakeWindow(std::int32_t flags, std::int32_t closeBehaviour,
                         const IntRect& rect = IntRect{120, 120, 360, 300}, bool show = true);

    K_FrameWindow* frame_ = nullptr;
};

// ---- dialogs: finding their windows and acting while their modal loops run ----

std::string WindowClassOf(HWND window);
std::string WindowTextOf(HWND window);
// The program-built dialog (or progress window) shown now, or null.
HWND ShownDialog();
// The system message box shown now, or null.
HWND ShownMessageBox();
// Sends a mouse message at pane pixel (x, y), then drops the feedback message the pane's
// tracking posted to itself, so that a test's next message meets the pane as a user's would.
void SendPaneMouse(HWND pane, UINT message, WPARAM keys, std::int32_t x, std::int32_t y);
// A press, a move halfway, a move to the end and a release, with the keys held.
void DragPane(HWND pane, IntPoint from, IntPoint to, WPARAM keys = 0);
// A press and a release at one pixel.
void ClickPane(HWND pane, IntPoint at, WPARAM keys = 0);
// The children (at any depth) of that class (any case), in creation order.
std::vector<HWND> ChildrenOfClass(HWND parent, const char* className);
// The child (at any depth) of that class (any case) with that text (null: any), or null.
HWND FindChild(HWND parent, const char* className, const char* text);
// The dialog's button of that title; a test failure when there is none (then null).
HWND DialogButton(HWND dialog, const char* title);
// Clicks the dialog's button of that title (a test failure when there is none).
void PressDialogButton(HWND dialog, const char* title);
// The text of the first label of the dialog's pane that holds one, or that holds `part` when
// given ("" when none).
std::string DialogLabelText(HWND dialog, const char* part = nullptr);
RECT ClientOnScreen(HWND window);
RECT RectInParent(HWND child);
void ExpectRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom);
// Posts the key's down and up messages to the window.
void PressKey(HWND window, WPARAM key);
// A click (or a double click) with mouse messages on button `index` of a palette pane's group,
// then the messages it leaves pumped.
void PressPaletteButton(K_PalettePane* pane, std::int32_t index, bool twice);

// Acts on windows as they come, one step each, from inside whatever modal loop runs then; after
// five seconds without the next one, ends the loop with the command 13 so that a failing test
// ends.
class InTurnResponder {
public:
    struct Step {
        std::function<HWND()> find;
        std::function<void(HWND)> act;
    };
    explicit InTurnResponder(std::vector<Step> steps);
    ~InTurnResponder();
    InTurnResponder(const InTurnResponder&) = delete;
    InTurnResponder& operator=(const InTurnResponder&) = delete;
    std::size_t Done() const { return next_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline InTurnResponder* current_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
};

// The common file dialog titled `title`, shown now, or null.
HWND ShownFileDialogOf(const char* title);
// A step that types the path into a file dialog and presses its OK button; "" cancels.
std::function<void(HWND)> ChooseInFileDialog(const std::string& path);

// Runs `act` once a window that `find` names is shown, from inside whatever modal loop runs then;
// after five seconds without one, ends the loop with the command 13 so that a failing test ends.
class WhenShown {
public:
    WhenShown(std::function<HWND()> find, std::function<void(HWND)> act);
    ~WhenShown();
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;
    bool Acted() const { return acted_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline WhenShown* current_ = nullptr;
    std::function<HWND()> find_;
    std::function<void(HWND)> act_;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
    bool acted_ = false;
};
