// Panes on real windows: drawing through the shared off-screen buffer, update reasons from paint
// messages and scroll bars, mouse modifiers from real messages, continuous feedback, the
// modifier state and drag and drop.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "gui_harness.h"
#include "ui/event_utilities.h"
#include "ui_display_support.h"

namespace {

constexpr RgbColor kRed{0xFFFF, 0, 0};

HWND Hwnd(K_Pane* pane) {
    return static_cast<HWND>(pane->GetHwnd());
}

// A pane that paints red into the shared buffer and copies it to its window.
class RedPane : public RecordingPane {
public:
    void DrawContents(std::int32_t reason, std::int32_t, std::int32_t) override {
        reasons.push_back(reason);
        BeginDrawing();
        SetForeColor(kRed);
        PaintRect(ContentRect());
        EndDrawing();
        CopyOffscreenToScreen(ContentRect());
    }
};

RedPane* NewRedPane() {
    auto* pane = new RedPane;
    pane->Init(0);
    return pane;
}

using gui::PumpEachUntil;

void Post(K_Pane* pane, UINT message, WPARAM wParam, int h, int v) {
    PostMessageA(Hwnd(pane), message, wParam, MAKELPARAM(h, v));
}

}  // namespace

TEST_F(UiDisplay, PanesDrawThroughTheOneSharedBuffer) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 220, 170});
    RedPane* pane = NewRedPane();
    window->AddPane(pane);
    pane->Update(kUpdateFull);
    ASSERT_NE(gSharedOffscreen, nullptr);
    EXPECT_EQ(gSharedOffscreen->GetOwnerPane(), pane);
    EXPECT_EQ(gSharedOffscreen->GetPixel(5, 5), (RgbColor{0xFFFF, 0, 0}));
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 5, 5), gui::Rgb(255, 0, 0));
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 150, 100), gui::Rgb(255, 0, 0));

    // A pane of another size resizes the same buffer.
    K_Offscreen* buffer = gSharedOffscreen;
    K_Window* other = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 140, 110});
    RedPane* small = NewRedPane();
    other->AddPane(small);
    small->Update(kUpdateFull);
    EXPECT_EQ(gSharedOffscreen, buffer);
    IntRect bounds;
    gSharedOffscreen->GetBounds(&bounds);
    EXPECT_EQ(bounds.right - bounds.left, small->ContentRect().right);
    EXPECT_EQ(bounds.bottom - bounds.top, small->ContentRect().bottom);
    EXPECT_EQ(gSharedOffscreen->GetOwnerPane(), small);

    // A destroyed pane leaves no global pointing at it.
    other->RemovePane(small);
    small->Destroy();
    EXPECT_EQ(gSharedOffscreen->GetOwnerPane(), nullptr);
    EXPECT_EQ(gCurrentPane, nullptr);
    EXPECT_EQ(gTrackedPane, nullptr);
}

TEST_F(UiDisplay, PaintMessagesGiveTheirReasons) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    gui::PumpPending();
    pane->reasons.clear();
    InvalidateRect(Hwnd(pane), nullptr, FALSE);
    UpdateWindow(Hwnd(pane));
    RedrawWindow(Hwnd(pane), nullptr, nullptr, RDW_INTERNALPAINT);
    gui::PumpUntil([&] { return pane->reasons.size() >= 2; }, 2000);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdatePaint, kUpdateFull}));

    window->Hide();
    pane->reasons.clear();
    pane->Update(kUpdateFull);
    EXPECT_TRUE(pane->reasons.empty());
}

TEST_F(UiDisplay, ScrollBarsMoveAndRedrawOnRelease) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane(kPaneVerticalBar);
    pane->contentExtent = IntRect{0, 0, 50, 1000};
    pane->pageStep = 25;
    window->AddPane(pane);
    gui::PumpPending();
    pane->UpdateScrollBars(false);
    EXPECT_GT(pane->Limits().verticalMaximum, 0);
    pane->reasons.clear();
    SendMessageA(Hwnd(pane), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(pane->VerticalScrollPos(), 25);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdateScrolled}));
    pane->reasons.clear();
    SendMessageA(Hwnd(pane), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 60), 0);
    EXPECT_EQ(pane->VerticalScrollPos(), 60);
    EXPECT_TRUE(pane->reasons.empty());

    EXPECT_EQ(pane->ScrollBy(0, 0), 0);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdateScrolled}));
    EXPECT_EQ(pane->ScrollBy(0, 10), 0);
    EXPECT_EQ(pane->VerticalScrollPos(), 50);
    EXPECT_EQ(pane->ScrollBy(5, 10), 2);  // no horizontal bar: neither axis moves
    EXPECT_EQ(pane->VerticalScrollPos(), 50);
}

TEST_F(UiDisplay, PressesCarryTheirModifiers) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    struct Case {
        UINT down, up;
        WPARAM keys;
        std::int32_t added;
    };
    const Case cases[] = {
        {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, kModifierCtrl},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, kModifierShift},
        {WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON, kModifierDoubleClick},
    };
    for (const Case& c : cases) {
        pane->presses.clear();
        Post(pane, c.down, c.keys, 7, 9);
        Post(pane, c.up, 0, 7, 9);
        gui::PumpUntil([&] { return !pane->presses.empty() && !gMouseCaptured; }, 2000);
        ASSERT_EQ(pane->presses.size(), 1u);
        EXPECT_EQ(pane->presses[0].modifiers, static_cast<std::int32_t>(c.keys) + c.added);
        EXPECT_EQ(pane->presses[0].h, 7);
        EXPECT_EQ(pane->PressPoint().v, 9);
    }
    gui::PumpPending();
}

TEST_F(UiDisplay, ShiftKeepsMovementComingUntilAPlainMove) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    gui::PumpPending();
    pane->moves = 0;
    Post(pane, WM_MOUSEMOVE, MK_SHIFT, 10, 10);
    EXPECT_TRUE(PumpEachUntil([&] { return pane->moves >= 20; }, 3000));
    EXPECT_EQ(pane->lastMove.modifiers & kModifierShift, kModifierShift);
    Post(pane, WM_MOUSEMOVE, 0, 11, 10);
    PumpEachUntil([&] { return pane->lastMove.h == 11; }, 2000);
    const int settled = pane->moves;
    PumpEachUntil([] { return false; }, 200);
    EXPECT_LE(pane->moves, settled + 1);
    EXPECT_EQ(pane->lastMove.modifiers & kModifierShift, 0);
}

// A press met late (a long repaint, a busy machine) whose release is queued already: its feedback
// gives no tick with the button held, so that a click is never taken for a long press.
TEST_F(UiDisplay, APressWhoseReleaseIsQueuedGivesNoHeldFeedback) {
    struct HeldMoves : RecordingPane {
        void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                       std::int32_t inside) override {
            if (modifiers & kModifierButton) ++held;
            RecordingPane::MouseMove(h, v, modifiers, inside);
        }
        int held = 0;
    };
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    auto* pane = new HeldMoves;
    pane->Init(0);
    window->AddPane(pane);
    gui::PumpPending();
    // The press handled; its feedback and then its release wait in the queue.
    SendMessageA(Hwnd(pane), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
    Post(pane, WM_LBUTTONUP, 0, 7, 9);
    EXPECT_TRUE(PumpEachUntil([&] { return pane->ups == 1 && !gMouseCaptured; }, 2000));
    PumpEachUntil([] { return false; }, 200);
    EXPECT_EQ(pane->held, 0);

    // A press still held ticks on.
    SendMessageA(Hwnd(pane), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
    EXPECT_TRUE(PumpEachUntil([&] { return pane->held >= 5; }, 2000));
    Post(pane, WM_LBUTTONUP, 0, 7, 9);
    EXPECT_TRUE(PumpEachUntil([&] { return pane->ups == 2 && !gMouseCaptured; }, 2000));
}

TEST_F(UiDisplay, ModifierStateFromTheKeyboard) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    struct Case {
        int key;
        std::int32_t word;
    };
    for (const Case c : {Case{VK_LBUTTON, 1}, Case{VK_SHIFT, 4}, Case{VK_CONTROL, 8},
                         Case{VK_RBUTTON, 8}, Case{VK_MENU, 0x12}}) {
        BYTE state[256] = {};
        state[c.key] = 0x80;
        SetKeyboardState(state);
        EXPECT_EQ(GetModifierState(), c.word) << c.key;
    }
    SetKeyboardState(keys);
}

TEST_F(UiDisplay, DragsDropOnPanesLeftOfTheDraggingOne) {
    // Beside the frame's window, so that nothing covers the panes.
    K_Window* window = MakeWindow(0x420, kCloseDestroys, IntRect{700, 100, 1000, 250});
    RecordingPane* left = NewRecordingPane(0, IntRect{0, 0, 150, 150});
    RecordingPane* right = NewRecordingPane(0, IntRect{150, 0, 300, 150});
    left->acceptsDrops = 1;
    right->acceptsDrops = 1;
    right->SetDragKind(1);
    window->AddPane(left);
    window->AddPane(right);
    gui::PumpPending();

    // Moves arrive while the drag loop polls the queue: from another thread, in the dragging
    // pane's client coordinates (negative left of it, since the press captured the mouse).
    auto drag = [&](int h, int v) {
        Post(right, WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
        std::thread mover([&, h, v] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Post(right, WM_MOUSEMOVE, MK_LBUTTON, h, v);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Post(right, WM_LBUTTONUP, 0, h, v);
        });
        right->TrackDrag(3, 9);
        mover.join();
        right->EndPaneDrawing();
        MSG m;
        while (PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    };
    drag(-70, 40);
    ASSERT_EQ(left->drops.size(), 1u);
    EXPECT_EQ(left->dropSource, right);
    EXPECT_EQ(left->drops[0].modifiers, 9);
    EXPECT_EQ(left->drops[0].h, 80);
    EXPECT_EQ(left->drops[0].v, 40);

    drag(40, 40);  // over itself with drag kind 1: nothing drops
    EXPECT_TRUE(right->drops.empty());
    EXPECT_EQ(left->drops.size(), 1u);
}

TEST_F(UiDisplay, DrawingIntoAnotherPort) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RedPane* pane = NewRedPane();
    window->AddPane(pane);
    pane->reasons.clear();

    // For the printer a pane draws through its frame's printer port.
    K_Drawable printer;
    printer.SetRefNum(-5);
    ASSERT_NE(frame_->PrinterPort(), nullptr);
    EXPECT_EQ(pane->DrawToPort(&printer), 0);
    EXPECT_EQ(pane->reasons.front(), kUpdatePrinter);
    pane->reasons.clear();

    K_Offscreen* port = NewOffscreen();
    ASSERT_EQ(port->Init(IntRect{0, 0, 50, 40}, -1, &kWhiteColor), 0);
    port->SetRefNum(-6);
    EXPECT_EQ(pane->DrawToPort(port), 0);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdateOffscreen}));
    EXPECT_EQ(port->GetPixel(45, 35), kRed);
    EXPECT_EQ(gCurrentPane, nullptr);
    EXPECT_FALSE(pane->IsRedirected());
    port->Dispose();
}

namespace {

RecordingPane* gPopUpPane = nullptr;

// A press or release posted to the pop-up from a timer.  A message posted before the pop-up's
// window is up is lost, and a stray release can end the pop-up's tracking without closing it, so
// the message is posted at each tick while the pop-up is up; after the bound the pop-up is
// closed, so that a lost message fails the test instead of hanging it.
struct PopUpMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::int32_t ticks = 0;
    std::int32_t posted = 0;
    bool closedAtBound = false;
};
constexpr std::int32_t kMostPopUpTicks = 40;  // 6 s at a tick of 150 ms
PopUpMessage gPopUpMessage;

void CALLBACK PostToThePopUp(HWND, UINT, UINT_PTR timer, DWORD) {
    if (++gPopUpMessage.ticks > kMostPopUpTicks) {
        KillTimer(nullptr, timer);
        gPopUpMessage.closedAtBound = true;
        PostShellCommand(kCommandClose);
        return;
    }
    // A taken message closes the pop-up before the next tick: the close comes before timers.
    const auto popUp = static_cast<HWND>(gPopUpPane->GetHwnd());
    if (gPopUpPane->ModeFlags() == 0 || !popUp || !IsWindow(popUp)) return;
    ++gPopUpMessage.posted;
    PostMessageA(popUp, gPopUpMessage.message, gPopUpMessage.wParam, gPopUpMessage.lParam);
}

// Runs gPopUpPane as a pop-up while a timer posts it the message; fails when the pop-up never
// took it.
void RunPopUpWhilePosting(UINT message, WPARAM wParam, LPARAM lParam, std::int32_t inset) {
    gPopUpMessage = PopUpMessage{message, wParam, lParam};
    const UINT_PTR timer = SetTimer(nullptr, 0, 150, PostToThePopUp);
    gPopUpPane->RunAsPopUp(200, 200, inset, nullptr);
    KillTimer(nullptr, timer);
    EXPECT_FALSE(gPopUpMessage.closedAtBound)
        << "the pop-up was still up after " << gPopUpMessage.posted << " posted messages";
}

}  // namespace

TEST_F(UiDisplay, PopUpEndsOnAPressOutside) {
    gPopUpPane = NewRecordingPane(0, IntRect{0, 0, 80, 60});
    RunPopUpWhilePosting(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5), 3);
    EXPECT_TRUE(gPopUpPane->presses.empty());
    EXPECT_EQ(gPopUpPane->OwnerWindow(), nullptr);
    EXPECT_EQ(gPopUpPane->ModeFlags(), 0);
    EXPECT_EQ(gPopUpTracking, 0);
    EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(frame_->Hwnd())));
    EXPECT_EQ(gPopUpPane->reasons.front(), kUpdateFull);
    gPopUpPane->Destroy();
}

TEST_F(UiDisplay, SoundResourcesMayBeAbsent) {
    EXPECT_EQ(LoadSoundResources(), 0);
    EXPECT_FALSE(SoundResourceLoaded(0));
    EXPECT_FALSE(SoundResourceLoaded(1));
    FreeSoundResources();
}

namespace {

// A control that takes every press.
class TakingControl : public K_Control {
public:
    std::int32_t MouseDown(std::int32_t, std::int32_t, std::int32_t) override {
        ++taken;
        return 1;
    }
    int taken = 0;
};

}  // namespace

TEST_F(UiDisplay, PopUpEndsOnAReleaseInsideAfterMouseUp) {
    gPopUpPane = NewRecordingPane(0, IntRect{0, 0, 80, 60});
    RunPopUpWhilePosting(WM_LBUTTONUP, 0, MAKELPARAM(10, 10), 0);
    EXPECT_EQ(gPopUpPane->ups, 1);
    EXPECT_EQ(gPopUpPane->OwnerWindow(), nullptr);
    EXPECT_EQ(gPopUpTracking, 0);
    EXPECT_EQ(gMouseCaptured, 0);
    gPopUpPane->Destroy();
}

TEST_F(UiDisplay, AControlThatTakesThePressKeepsItFromThePane) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    auto* control = new TakingControl;
    control->Init();
    pane->AddControl(control);
    EXPECT_EQ(control->Owner(), pane);
    EXPECT_EQ(pane->HandleMouseDown(5, 5, 1), 2);
    EXPECT_EQ(control->taken, 1);
    EXPECT_TRUE(pane->presses.empty());
    EXPECT_EQ(pane->RemoveControl(control), 0);
    EXPECT_EQ(pane->HandleMouseDown(5, 5, 1), 1);
    EXPECT_EQ(pane->presses.size(), 1u);
    control->Free();
}

TEST_F(UiDisplay, PanesFollowTheirWindowsSizeAndSmallForm) {
    auto* window = new K_Window;
    ASSERT_EQ(window->Create(IntRect{100, 100, 400, 300}, "Sized", 50, 40, 2000, 2000, 200, 150,
                             0x807, kCloseDestroys),
              0);
    frame_->AddWindow(window);
    window->Show();
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    EXPECT_EQ(pane->lastLayoutMode, 1);
    window->MoveTo(IntRect{100, 100, 220, 190});
    gui::PumpPending();
    IntRect client;
    window->GetBounds(&client);
    EXPECT_EQ(pane->lastLayoutMode, 2);
    EXPECT_EQ(pane->lastSmall, 1);
    EXPECT_EQ(pane->Frame().right, client.right);
    EXPECT_EQ(pane->Frame().bottom, client.bottom);
    window->MoveTo(IntRect{100, 100, 500, 400});
    gui::PumpPending();
    EXPECT_EQ(pane->lastSmall, 0);
    window->GetBounds(&client);
    EXPECT_EQ(pane->ContentRect().right, client.right);
}
