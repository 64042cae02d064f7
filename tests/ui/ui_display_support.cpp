/*
 * Drives real windows from inside the test's own thread. The fixture builds a frame for each test,
 * the search helpers walk window lists with callbacks that fill a struct passed through LPARAM,
 * and the input helpers send or post the messages a user would cause. While a modal loop holds the
 * test's code, the two responder classes go on working from a thread timer that the loop itself
 * dispatches. A timer callback gets no object pointer, so each class finds its object through a
 * static one, and only one object of a class can be at work at a time.
 */
#include "ui_display_support.h"

#include <cstring>

#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "gui_harness.h"
#include "program_process.h"
#include "ui/button_group.h"
#include "ui/pane.h"
#include "ui/window_host.h"

// A frame whose right is not past its left leaves the pane's normal layout in force, since
// AdjustFrame then ignores it.
RecordingPane* NewRecordingPane(std::int32_t flags, const IntRect& frame) {
    auto* pane = new RecordingPane;
    pane->Init(flags);
    pane->fixedFrame = frame;
    return pane;
}

void UiDisplay::SetUpTestSuite() {
    // The function runs again for every suite derived from the fixture, but the drawing layer and
    // window classes belong to the process and are set up once.
    static bool started = false;
    if (started) return;
    started = true;
    ASSERT_EQ(InitDrawingLayer(GetModuleHandleA(nullptr)), 0);
    ASSERT_EQ(RegisterWindowClasses(GetModuleHandleA(nullptr)), 1);
}

void UiDisplay::SetUp() {
    // Stored before the checks, so that TearDown still destroys the frame when one of them ends
    // SetUp early.
    frame_ = new K_FrameWindow;
    ASSERT_EQ(frame_->Init(0, nullptr, 1), 1);
    ASSERT_EQ(frame_->Show(0), 0);
    // Out of its parking place, at a size that leaves the right of the screen free.
    frame_->ApplyPlacement();
    // Comes after ApplyPlacement so that this place and size are the ones that stand.
    SetWindowPos(static_cast<HWND>(frame_->Hwnd()), nullptr, 40, 40, 640, 480,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    gui::PumpPending();
}

void UiDisplay::TearDown() {
    if (frame_) {
        frame_->Destroy();
        delete frame_;
    }
    frame_ = nullptr;
    // Handles what the destruction left in the queue, so that it does not reach the next test.
    gui::PumpPending();
}

K_Window* UiDisplay::MakeWindow(std::int32_t flags, std::int32_t closeBehaviour,
                                const IntRect& rect, bool show) {
    auto* window = new K_Window;
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; the window
    // is returned even if creation failed.
    EXPECT_EQ(window->Create(rect, "Test", 50, 40, 2000, 2000, 0, 0, flags, closeBehaviour), 0);
    frame_->AddWindow(window);
    if (show) window->Show();
    gui::PumpPending();
    return window;
}

std::string WindowClassOf(HWND window) {
    // Zeroed, so a failed call gives an empty string.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowTextOf(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

namespace {

// A search among windows: the class (any case) and text (null: any) wanted, and an extra test.
struct WindowSearch {
    const char* className;
    const char* text;
    bool dialogFrame;
    HWND found;
};

bool Matches(HWND window, const WindowSearch& search) {
    // The cheap class test comes first; the text, when asked for, must match exactly and in case.
    return _stricmp(WindowClassOf(window).c_str(), search.className) == 0 &&
           (!search.text || WindowTextOf(window) == search.text) &&
           (!search.dialogFrame ||
            (IsWindowVisible(window) &&
             (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME)));
}

BOOL CALLBACK SearchWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    if (!Matches(window, *search)) return TRUE;
    search->found = window;
    // FALSE ends the enumeration, so the first match is the one kept; without a match, found stays
    // null.
    return FALSE;
}

BOOL CALLBACK SearchShownWindow(HWND window, LPARAM data) {
    return IsWindowVisible(window) ? SearchWindow(window, data) : TRUE;
}

struct ChildSearch {
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChildOfClass(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ChildSearch*>(data);
    if (_stricmp(WindowClassOf(child).c_str(), search->className) == 0)
        search->found.push_back(child);
    return TRUE;
}

}  // namespace

void SendPaneMouse(HWND pane, UINT message, WPARAM keys, std::int32_t x, std::int32_t y) {
    SendMessageA(pane, message, keys, MAKELPARAM(x, y));
    MSG pending;
    // SendMessageA has already run the pane's handler, so its feedback message is waiting here.
    // The filter takes that one message from this pane and leaves the rest of the queue alone.
    while (PeekMessageA(&pending, pane, kMouseFeedbackMessage, kMouseFeedbackMessage, PM_REMOVE)) {
    }
}

void DragPane(HWND pane, IntPoint from, IntPoint to, WPARAM keys) {
    SendPaneMouse(pane, WM_LBUTTONDOWN, MK_LBUTTON | keys, from.h, from.v);
    SendPaneMouse(pane, WM_MOUSEMOVE, MK_LBUTTON | keys, (from.h + to.h) / 2, (from.v + to.v) / 2);
    SendPaneMouse(pane, WM_MOUSEMOVE, MK_LBUTTON | keys, to.h, to.v);
    // The button's flag is absent on release, as Windows reports the state after the event.
    SendPaneMouse(pane, WM_LBUTTONUP, keys, to.h, to.v);
}

void ClickPane(HWND pane, IntPoint at, WPARAM keys) {
    SendPaneMouse(pane, WM_LBUTTONDOWN, MK_LBUTTON | keys, at.h, at.v);
    SendPaneMouse(pane, WM_LBUTTONUP, keys, at.h, at.v);
}

std::vector<HWND> ChildrenOfClass(HWND parent, const char* className) {
    ChildSearch search{className, {}};
    EnumChildWindows(parent, CollectChildOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ShownDialog() {
    WindowSearch search{"Torvex:WindoidProc", nullptr, true, nullptr};
    // Looks only at windows of the calling thread, so it must run on the thread that shows the
    // dialog, as the timer callbacks do.
    EnumThreadWindows(GetCurrentThreadId(), SearchShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ShownMessageBox() {
    // #32770 is the system's class for standard dialogs in general, so a file dialog of this
    // thread matches too.
    WindowSearch search{"#32770", nullptr, false, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), SearchShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindChild(HWND parent, const char* className, const char* text) {
    WindowSearch search{className, text, false, nullptr};
    EnumChildWindows(parent, SearchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND DialogButton(HWND dialog, const char* title) {
    HWND button = FindChild(dialog, "Button", title);
    EXPECT_NE(button, nullptr) << title;
    return button;
}

void PressDialogButton(HWND dialog, const char* title) {
    // The click is sent, so this returns only after the dialog has handled it, including any modal
    // loop the button starts.
    if (HWND button = DialogButton(dialog, title)) SendMessageA(button, BM_CLICK, 0, 0);
}

RECT ClientOnScreen(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

RECT RectInParent(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // The rectangle is converted from screen to parent coordinates as two points, its corners.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

void PressKey(HWND window, WPARAM key) {
    // Posted, so nothing happens until a message loop runs. The key-up value sets the two top
    // bits, which mark a key that was down and is now released.
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

void PressPaletteButton(K_PalettePane* pane, std::int32_t index, bool twice) {
    IntRect button;
    pane->ButtonGroup()->GetButtonRect(index, &button);
    auto* hwnd = static_cast<HWND>(pane->GetHwnd());
    const LPARAM at =
        MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at);
    // Windows replaces the second press of a double click with WM_LBUTTONDBLCLK, so the full order
    // is down, up, double click, up.
    if (twice) {
        SendMessageA(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, at);
    }
    gui::PumpPending();
}

std::string DialogLabelText(HWND dialog, const char* part) {
    HWND paneWindow = FindChild(dialog, "Torvex:PaneProc", nullptr);
    // The pane's window keeps the pointer to its object in its extra bytes at offset 0.
    auto* pane = paneWindow ? reinterpret_cast<K_Pane*>(GetWindowLongPtrA(paneWindow, 0)) : nullptr;
    K_ControlList* controls = pane ? pane->Controls() : nullptr;
    for (std::int32_t i = 0; controls && i < controls->Count(); ++i)
        if (auto* label = dynamic_cast<K_TextLabel*>(controls->ControlAt(i));
            label && label->Text() && (!part || std::strstr(label->Text(), part)))
            return label->Text();
    return "";
}

InTurnResponder::InTurnResponder(std::vector<Step> steps) : steps_(std::move(steps)) {
    current_ = this;
    // Without a window, the timer's messages belong to the thread and any loop that dispatches
    // them calls Tick, a modal one included.
    timer_ = SetTimer(nullptr, 0, 40, Tick);
    started_ = GetTickCount();
}

InTurnResponder::~InTurnResponder() {
    KillTimer(nullptr, timer_);
    // A tick already queued can arrive after KillTimer; the null pointer makes it return at once.
    current_ = nullptr;
}

void CALLBACK InTurnResponder::Tick(HWND, UINT, UINT_PTR, DWORD) {
    InTurnResponder* self = current_;
    if (!self || self->next_ >= self->steps_.size()) return;
    if (HWND window = self->steps_[self->next_].find()) {
        // next_ moves on before the step runs, because the step may start a loop that calls Tick
        // again, and that call must look for the following window.
        self->steps_[self->next_++].act(window);
        self->started_ = GetTickCount();
    } else if (GetTickCount() - self->started_ > 5000) {
        // Ends the sequence, so the failure is reported once and the close command posted once.
        self->next_ = self->steps_.size();
        ADD_FAILURE() << "a window was not shown";
        PostShellCommand(kCommandClose);
    }
}

HWND ShownFileDialogOf(const char* title) {
    HWND dialog = FindWindowA("#32770", title);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

std::function<void(HWND)> ChooseInFileDialog(const std::string& path) {
    // The path is copied into the function, which may run long after the caller's string is gone.
    return [path](HWND dialog) {
        if (path.empty()) {
            // Posted, so the dialog closes after this step has returned.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        HWND name = gui::FileNameField(dialog);
        ASSERT_NE(name, nullptr);
        SetWindowTextA(name, path.c_str());
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
}

WhenShown::WhenShown(std::function<HWND()> find, std::function<void(HWND)> act)
    : find_(std::move(find)), act_(std::move(act)) {
    current_ = this;
    started_ = GetTickCount();
    timer_ = SetTimer(nullptr, 0, 40, Tick);
}

WhenShown::~WhenShown() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
}

void CALLBACK WhenShown::Tick(HWND, UINT, UINT_PTR, DWORD) {
    WhenShown* self = current_;
    if (!self || self->acted_) return;
    if (HWND window = self->find_()) {
        // Set before the action, which may run a loop of its own; a nested tick then returns
        // instead of acting twice.
        self->acted_ = true;
        self->act_(window);
    } else if (GetTickCount() - self->started_ > 5000) {
        self->acted_ = true;
        ADD_FAILURE() << "no window was shown";
        PostShellCommand(kCommandClose);
    }
}
