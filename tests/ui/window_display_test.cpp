// Framework windows on real Win32 windows: class, style and owner by flag word, modal
// disabling, close behaviours, commands by state and the activation after closing.
#include <windows.h>

#include <cstring>

#include "gui_harness.h"
#include "ui/dialog.h"
#include "ui/event_utilities.h"
#include "ui_display_support.h"

namespace {

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

HWND Hwnd(K_Window* window) {
    return static_cast<HWND>(window->GetHwnd());
}

// A frame with changes whose save question is cancelled; it counts the asking.
class RefusingFrame : public K_FrameWindow {
public:
    std::int32_t IsModified() override {
        ++asked;
        QueueSaveChangesAnswer(kSaveChangesCancel);
        return 1;
    }
    int asked = 0;
};

}  // namespace

TEST_F(UiDisplay, FlagWordsChooseClassStyleAndOwner) {
    struct Case {
        std::int32_t flags;
        const char* className;
        DWORD style;    // bits that must be set
        DWORD exStyle;  // extended bits that must be set
        bool ownedByFrame;
        bool modal;
    };
    const DWORD editor = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const Case cases[] = {
        {0x807, "Torvex:WindowProc", editor | WS_CHILD, WS_EX_MDICHILD, false, false},
        {0x100D, "Torvex:WindoidProc", WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, true, false},
        {0x420, "Torvex:WindoidProc", WS_POPUP, 0, true, false},
        {0x4400, "Torvex:WindoidProc", WS_POPUP, 0, true, false},
        {0x11, "Torvex:WindoidProc", WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME, true, true},
        {0x10, "Torvex:WindoidProc", WS_POPUP | WS_BORDER, 0, true, true},
        {0x60, "Torvex:WindoidProc", WS_POPUP, 0, true, true},
        {0x40, "Torvex:WindoidProc", WS_POPUP, 0, true, true},
        {0x220, "Torvex:WindoidProc", WS_POPUP | WS_BORDER | WS_SYSMENU, 0, true, true},
    };
    HWND frameWindow = static_cast<HWND>(frame_->Hwnd());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        K_Window* window = MakeWindow(c.flags, kCloseDestroys);
        HWND hwnd = Hwnd(window);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(ClassOf(hwnd), c.className);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
        EXPECT_EQ(style & c.style, c.style) << std::hex << style;
        EXPECT_EQ(exStyle & c.exStyle, c.exStyle) << std::hex << exStyle;
        if (c.flags == 0x420 || c.flags == 0x4400) {
            EXPECT_EQ(style & (WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_THICKFRAME), 0u);
        }
        HWND expectedOwner = c.ownedByFrame ? frameWindow : nullptr;
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), expectedOwner);
        if (!c.ownedByFrame) {
            EXPECT_EQ(GetParent(hwnd), static_cast<HWND>(frame_->ClientHwnd()));
        }
        // A modal window disables every other top-level window of the thread until it closes.
        EXPECT_EQ(IsWindowEnabled(frameWindow) == FALSE, c.modal);
        window->Close();
        gui::PumpPending();
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_TRUE(IsWindowEnabled(frameWindow));
        EXPECT_EQ(frame_->WindowCount(), 0);
    }
}

TEST_F(UiDisplay, PaletteOrBarBeforeAnyFrameHasNoOwner) {
    SetActiveFrameWindow(nullptr);
    auto* palette = new K_Window;
    ASSERT_EQ(palette->Create(IntRect{10, 10, 100, 100}, "Palette", 0, 0, 500, 500, 0, 0, 0x100D,
                              kCloseDestroys),
              0);
    SetActiveFrameWindow(frame_);
    EXPECT_EQ(GetWindow(static_cast<HWND>(palette->GetHwnd()), GW_OWNER), nullptr);
    palette->Destroy();
}

TEST_F(UiDisplay, CloseBehaviours) {
    K_Window* hides = MakeWindow(0x807, kCloseHides);
    HWND hidden = Hwnd(hides);
    hides->Close();
    EXPECT_TRUE(IsWindow(hidden));
    EXPECT_FALSE(hides->IsVisible());

    K_Window* destroys = MakeWindow(0x807, kCloseDestroys);
    HWND gone = Hwnd(destroys);
    destroys->Close();
    EXPECT_FALSE(IsWindow(gone));

    // Behaviour 0 leaves the decision to the frame: this one refuses.
    frame_->Destroy();
    delete frame_;
    auto* refusing = new RefusingFrame;
    frame_ = refusing;
    ASSERT_EQ(refusing->Init(0, nullptr, 1), 1);
    ASSERT_EQ(refusing->Show(0), 0);
    K_Window* asks = MakeWindow(0x807, kCloseAsksFrame);
    asks->Close();
    EXPECT_EQ(refusing->asked, 1);
    EXPECT_TRUE(asks->IsVisible());
}

TEST_F(UiDisplay, CommandsReachPanesByWindowState) {
    K_Window* window = MakeWindow(0x807, kCloseHides);
    RecordingPane* pane = NewRecordingPane();
    window->AddPane(pane);
    pane->answer = 0;
    EXPECT_EQ(window->ReceiveCommand(-129, 0), 0);
    EXPECT_EQ(window->ReceiveCommand(55, 0), 0);
    EXPECT_EQ(pane->commands, (std::vector<std::int32_t>{10, 55}));

    SendMessageA(Hwnd(window), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    gui::PumpPending();
    ASSERT_TRUE(window->IsMinimised());
    pane->commands.clear();
    EXPECT_EQ(window->ReceiveCommand(55, 0), 0);
    EXPECT_TRUE(pane->commands.empty());
    // 13 closes a minimised window all the same.
    EXPECT_EQ(window->ReceiveCommand(13, 0), 1);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(UiDisplay, CommandsTravelFromTheFrame) {
    K_Window* first = MakeWindow(0x807, kCloseDestroys);
    K_Window* second = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* a = NewRecordingPane();
    RecordingPane* b = NewRecordingPane();
    first->AddPane(a);
    second->AddPane(b);
    ASSERT_EQ(GetActiveMdiWindow(frame_), second);
    a->answer = 1;
    PostCommand(77);
    gui::PumpUntil([&] { return !a->commands.empty(); });
    EXPECT_EQ(b->commands, (std::vector<std::int32_t>{77}));  // the active window first
    EXPECT_EQ(a->commands, (std::vector<std::int32_t>{77}));
}

TEST_F(UiDisplay, ClosingTheActiveEditorActivatesTheNext) {
    K_Window* first = MakeWindow(0x807, kCloseDestroys);
    K_Window* second = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    first->AddPane(pane);
    ASSERT_EQ(GetActiveMdiWindow(frame_), second);
    second->Close();
    gui::PumpPending();
    EXPECT_EQ(GetActiveMdiWindow(frame_), first);
    EXPECT_EQ(pane->IsPaneEnabled(), 1);
}

// The MDI client activates a document window for a left press only.  A right press on one that
// is not active (its panes are disabled, so the press comes to the window) activates it too and
// goes on to the pane under it.
TEST_F(UiDisplay, ARightPressActivatesItsWindowAndReachesThePane) {
    K_Window* first = MakeWindow(0x807, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    first->AddPane(pane);
    MakeWindow(0x807, kCloseDestroys);
    ASSERT_NE(GetActiveMdiWindow(frame_), first);
    ASSERT_EQ(pane->IsPaneEnabled(), 0);
    const RECT at = RectInParent(static_cast<HWND>(pane->GetHwnd()));
    SendMessageA(Hwnd(first), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.left + 7, at.top + 5));
    EXPECT_EQ(GetActiveMdiWindow(frame_), first);
    ASSERT_EQ(pane->presses.size(), 1u);
    EXPECT_EQ(pane->presses[0].h, 7);
    EXPECT_EQ(pane->presses[0].v, 5);
    EXPECT_NE(pane->presses[0].modifiers & MK_RBUTTON, 0);
    SendPaneMouse(static_cast<HWND>(pane->GetHwnd()), WM_RBUTTONUP, 0, 7, 5);
}

TEST_F(UiDisplay, DestroyingAnOwnedPopUpLeavesItsPanes) {
    K_Window* popUp = MakeWindow(0x220, kCloseDestroys);
    RecordingPane* pane = NewRecordingPane();
    popUp->AddPane(pane);
    popUp->RemovePane(pane);
    popUp->AddPane(pane);
    popUp->Destroy();
    gui::PumpPending();
    EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(frame_->Hwnd())));
    // The pane is whole and points at no destroyed window: it can live in another one.
    EXPECT_EQ(pane->OwnerWindow(), nullptr);
    K_Window* other = MakeWindow(0x807, kCloseDestroys);
    other->AddPane(pane);
    EXPECT_EQ(pane->OwnerWindow(), other);
    EXPECT_TRUE(IsWindow(static_cast<HWND>(pane->GetHwnd())));
}

TEST_F(UiDisplay, MoveToKeepsTheMinimumSize) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys);
    window->MoveTo(IntRect{10, 10, 12, 12});
    IntRect outer;
    window->GetWindowRect(&outer);
    std::int32_t minW = 0, minH = 0;
    window->MinimumSize(&minW, &minH);
    EXPECT_EQ(outer.right - outer.left, minW);
    EXPECT_EQ(outer.bottom - outer.top, minH);
}

TEST_F(UiDisplay, PalettesGiveTheActivationBackAndFollowTheApplication) {
    K_Window* palette = MakeWindow(0x100D, kCloseDestroys, IntRect{700, 300, 800, 400});
    HWND hwnd = Hwnd(palette);
    SetActiveWindow(hwnd);
    ASSERT_EQ(GetActiveWindow(), hwnd);
    PostMessageA(hwnd, kReturnActivationMessage, 0, 0);
    gui::PumpPending();
    EXPECT_EQ(GetActiveWindow(), static_cast<HWND>(frame_->Hwnd()));

    SendMessageA(hwnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(palette->IsVisible());
    SendMessageA(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(palette->IsVisible());
    // One that was hidden when the application lost the activation stays hidden.
    palette->Hide();
    SendMessageA(hwnd, WM_ACTIVATEAPP, FALSE, 0);
    SendMessageA(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_FALSE(palette->IsVisible());
}

// Under Wine the frame that takes the focus stands over its palettes on the screen until they are
// restacked, and a press made meanwhile comes to the frame: it goes to the palette's window that
// stands there, and makes a double click with the press before it as the system would have.
TEST_F(UiDisplay, APressGivenToTheFrameWhereAPaletteStandsGoesToThePalette) {
    K_Window* palette = MakeWindow(0x100D, kCloseDestroys, IntRect{300, 200, 400, 300});
    RecordingPane* pane = NewRecordingPane();
    palette->AddPane(pane);
    gui::PumpPending();
    HWND paneWindow = static_cast<HWND>(pane->GetHwnd());
    HWND frameWindow = static_cast<HWND>(frame_->Hwnd());
    POINT at{12, 9};
    ClientToScreen(paneWindow, &at);
    POINT kept{};
    GetCursorPos(&kept);
    // A posted message carries the mouse's point as the server has it, and the X server may still
    // report the pointer where it was: place it until it stays.
    POINT now{};
    for (int tries = 0, steady = 0; tries < 100 && steady < 3; ++tries) {
        ASSERT_TRUE(SetCursorPos(at.x, at.y));
        Sleep(20);
        gui::PumpPending();
        const bool there = GetCursorPos(&now) && now.x == at.x && now.y == at.y;
        steady = there ? steady + 1 : 0;
    }
    ASSERT_EQ(now.x, at.x);
    ASSERT_EQ(now.y, at.y);
    gui::PumpPending();
    ASSERT_EQ(WindowFromPoint(at), paneWindow);

    // The first press comes to the palette, the second and a third to the frame, each at the
    // mouse's point.
    const auto post = [&](HWND window, UINT message, WPARAM keys) {
        POINT local = at;
        ScreenToClient(window, &local);
        PostMessageA(window, message, keys, MAKELPARAM(local.x, local.y));
    };
    post(paneWindow, WM_LBUTTONDOWN, MK_LBUTTON);
    post(paneWindow, WM_LBUTTONUP, 0);
    post(frameWindow, WM_LBUTTONDOWN, MK_LBUTTON);
    post(frameWindow, WM_LBUTTONUP, 0);
    post(frameWindow, WM_LBUTTONDOWN, MK_LBUTTON);
    post(frameWindow, WM_LBUTTONUP, 0);
    gui::PumpPending();
    ASSERT_EQ(pane->presses.size(), 3u);
    EXPECT_EQ(pane->ups, 3);
    EXPECT_EQ(pane->presses[0].modifiers & kModifierDoubleClick, 0);
    EXPECT_NE(pane->presses[1].modifiers & kModifierDoubleClick, 0);
    EXPECT_EQ(pane->presses[2].modifiers & kModifierDoubleClick, 0);
    EXPECT_EQ(pane->presses[1].h, 12);
    EXPECT_EQ(pane->presses[1].v, 9);

    // A press a program posts to the frame stays there, wherever the mouse is.
    PostMessageA(frameWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    PostMessageA(frameWindow, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    gui::PumpPending();
    EXPECT_EQ(pane->presses.size(), 3u);
    SetCursorPos(kept.x, kept.y);
}

namespace {

std::int32_t ClientHeight(K_Window* window) {
    RECT client{};
    GetClientRect(static_cast<HWND>(window->GetHwnd()), &client);
    return client.bottom;
}

}  // namespace

// A palette window holds the palettes it shows now: a tall one grows it, a short one gives the
// height back to where the window was placed, whichever palettes it showed before.
TEST_F(UiDisplay, APaletteWindowFitsThePalettesItShowsNow) {
    K_Window* palette = MakeWindow(0x100D, kCloseHides, IntRect{700, 100, 760, 250});
    palette->MoveTo(IntRect{700, 100, 760, 250});
    gui::PumpPending();
    const std::int32_t placed = ClientHeight(palette);
    ASSERT_GT(placed, 100);
    RecordingPane* tall = NewRecordingPane(0, IntRect{0, 0, 50, 300});
    RecordingPane* small = NewRecordingPane(0, IntRect{0, 0, 50, 40});
    palette->ShowOnlyPanes({tall});
    gui::PumpPending();
    EXPECT_EQ(ClientHeight(palette), 300);
    palette->ShowOnlyPanes({small});
    gui::PumpPending();
    EXPECT_EQ(ClientHeight(palette), placed);
    // Placed again, shorter: the short palette keeps that height, a tall one grows it again.
    palette->MoveTo(IntRect{700, 100, 760, 200});
    gui::PumpPending();
    EXPECT_EQ(ClientHeight(palette), placed - 50);
    palette->ShowOnlyPanes({tall});
    gui::PumpPending();
    EXPECT_EQ(ClientHeight(palette), 300);
    palette->ShowOnlyPanes({});
    tall->Destroy();
    small->Destroy();
}
