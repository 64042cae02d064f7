// The progress window on a real window under Wine: its place and parts by lines and button,
// cutting at the first layout only, Cancel pressed during a step, closing the window, and the
// credits that make closing wait for "OK".
#include <windows.h>

#include <string>

#include "core/progress.h"
#include "gui_harness.h"
#include "ui/progress_window.h"
#include "ui_display_support.h"

namespace {

constexpr std::uint32_t kBarBackground = gui::Rgb(0xCC, 0xCC, 0xFF);

std::uint32_t ButtonFace() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return gui::Rgb(GetRValue(face), GetGValue(face), GetBValue(face));
}

class ProgressDisplay : public UiDisplay {
protected:
    void TearDown() override {
        CloseProgress();
        UiDisplay::TearDown();
    }
    // The pane that fills the progress window.
    static HWND Pane(HWND window) { return FindChild(window, "Torvex:PaneProc", nullptr); }
    static bool WholeScreenUsable() {
        RECT screen;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
        return screen.right - screen.left == 1024 && screen.bottom - screen.top == 768;
    }
};

}  // namespace

TEST_F(ProgressDisplay, PlaceAndPartsWithAndWithoutAButton) {
    ASSERT_EQ(OpenProgress(), 0);
    ASSERT_NE(gProgressWindow, nullptr);
    HWND window = static_cast<HWND>(gProgressWindow->OwnerWindow()->GetHwnd());
    EXPECT_EQ(WindowTextOf(window), "Progress");
    EXPECT_EQ(OpenProgressNoButton(), -1);
    SetProgressTitle("Torvex Mazewright");
    SetProgressMaximum(100);
    PumpProgress();
    const RECT client = ClientOnScreen(window);
    EXPECT_EQ(client.right - client.left, 297);
    EXPECT_EQ(client.bottom - client.top, 66);
    if (WholeScreenUsable()) {
        EXPECT_EQ(client.left, 364);
        EXPECT_EQ(client.top, 335);
    }
    EXPECT_EQ(WindowTextOf(window), "Torvex Mazewright");
    HWND cancel = FindChild(window, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(GetDlgCtrlID(cancel), 2);
    ExpectRect(RectInParent(cancel), 223, 25, 284, 53);
    EXPECT_EQ(gui::WindowPixel(Pane(window), 14, 40), kBarBackground);
    EXPECT_EQ(gui::WindowPixel(Pane(window), 12, 40), ButtonFace());
    EXPECT_EQ(gui::WindowPixel(Pane(window), 13, 40), gui::Rgb(0, 0, 0));  // the frame
    EXPECT_EQ(StepProgress(50), 0);
    EXPECT_EQ(gui::WindowPixel(Pane(window), 60, 40), gui::Rgb(69, 69, 69));
    EXPECT_EQ(gui::WindowPixel(Pane(window), 150, 40), kBarBackground);
    CloseProgress();
    EXPECT_EQ(gProgressWindow, nullptr);

    ASSERT_EQ(OpenProgressNoButton(), 0);
    PumpProgress();
    window = static_cast<HWND>(gProgressWindow->OwnerWindow()->GetHwnd());
    EXPECT_EQ(FindChild(window, "Button", nullptr), nullptr);
    EXPECT_EQ(gui::WindowPixel(Pane(window), 282, 40), kBarBackground);
    EXPECT_EQ(gui::WindowPixel(Pane(window), 283, 40), gui::Rgb(0, 0, 0));
}

TEST_F(ProgressDisplay, LinesAndTheirCutting) {
    ASSERT_EQ(OpenProgress(), 0);
    const std::string wide(80, 'W');
    SetProgressText2(wide.c_str());
    PumpProgress();
    HWND window = static_cast<HWND>(gProgressWindow->OwnerWindow()->GetHwnd());
    const RECT client = ClientOnScreen(window);
    EXPECT_EQ(client.bottom - client.top, 82);  // one line
    // The line alone takes the first place: its text is drawn in those rows.
    bool drawn = false;
    for (int y = 13; y < 31 && !drawn; ++y)
        for (int x = 13; x < 200 && !drawn; ++x)
            drawn = gui::WindowPixel(Pane(window), x, y) != ButtonFace();
    EXPECT_TRUE(drawn);
    CloseProgress();

    ASSERT_EQ(OpenProgress(), 0);
    SetProgressText1(wide.c_str());
    PumpProgress();
    char text[128];
    GetProgressText1(text, sizeof text);
    const std::string cut = text;
    ASSERT_GT(cut.size(), 3u);
    EXPECT_LT(cut.size(), wide.size());
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    SetProgressText1(wide.c_str());  // after the layout: whole
    GetProgressText1(text, sizeof text);
    EXPECT_EQ(std::string(text), wide);
}

TEST_F(ProgressDisplay, CancelPressedDuringAStep) {
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressMaximum(10);
    PumpProgress();
    EXPECT_EQ(StepProgress(1), 0);
    HWND window = static_cast<HWND>(gProgressWindow->OwnerWindow()->GetHwnd());
    HWND cancel = FindChild(window, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    PostMessageA(cancel, BM_CLICK, 0, 0);
    EXPECT_NE(StepProgress(1), 0);
    EXPECT_NE(StepProgress(1), 0);
    EXPECT_EQ(GetProgressValue(), 2);  // the answered steps added nothing
    // The quit request the frame answered the command with went with the pump: the program runs.
    MSG quit;
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_TRUE(IsWindow(static_cast<HWND>(frame_->Hwnd())));
}

// A read steps the bar twice an object, mostly by less than a pixel: such a step neither draws
// nor looks at the queue each time, yet a press of Cancel meanwhile still stops the work within
// a tick or two, and the bar drawn at the last step that moved it stays.
TEST_F(ProgressDisplay, CancelIsSeenWhileTheBarStandsStill) {
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressMaximum(1 << 30);
    PumpProgress();
    EXPECT_EQ(StepProgress(1), 0);
    HWND window = static_cast<HWND>(gProgressWindow->OwnerWindow()->GetHwnd());
    HWND cancel = FindChild(window, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    PostMessageA(cancel, BM_CLICK, 0, 0);
    const DWORD start = GetTickCount();
    std::int32_t steps = 0;
    while (StepProgress(1) == 0 && GetTickCount() - start < 5000)
        ++steps;
    EXPECT_NE(StepProgress(1), 0) << "Cancel unseen after " << steps << " steps";
    EXPECT_GT(GetProgressValue(), 1);
}

// Closing the window (Alt+F4, the window menu's Close) is its button's press; without a button the
// window stays and the work runs on.  A request to end the program that arrives meanwhile ends the
// work too, and stays for the message loop.
TEST_F(ProgressDisplay, ClosingTheWindowIsItsButtonAndTheProgramsEndIsKept) {
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "with Cancel" : "without a button");
        ASSERT_EQ(button ? OpenProgress() : OpenProgressNoButton(), 0);
        SetProgressMaximum(10);
        PumpProgress();
        HWND window = static_cast<HWND>(gProgressWindow->OwnerWindow()->GetHwnd());
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(StepProgress(1) != 0, button);
        EXPECT_TRUE(IsWindow(window));
        ASSERT_NE(gProgressWindow, nullptr);
        if (!button) {
            PostQuitMessage(0);
            EXPECT_NE(StepProgress(1), 0);
            MSG quit;
            EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
            EXPECT_EQ(quit.wParam, 0u);
        }
        CloseProgress();
    }
}

TEST_F(ProgressDisplay, CreditsWaitForOkWhenClosing) {
    ASSERT_EQ(OpenProgress(), 0);
    SetProgressText1("Reading: castle.mzw");
    SetProgressMaximum(10);
    PumpProgress();
    StepProgress(4);
    const char credits[] = {'B', 'u', 'i', 'l', 't', ' ', 'b', 'y', ' ', 'm', 'e'};
    ShowProgressCredits(nullptr, credits, sizeof credits);
    EXPECT_EQ(GetProgressValue(), 3);
    HWND window = static_cast<HWND>(gProgressWindow->OwnerWindow()->GetHwnd());
    const RECT client = ClientOnScreen(window);
    EXPECT_EQ(client.right - client.left, 297);
    EXPECT_EQ(client.bottom - client.top, 62 + 14 + 13);
    std::string line;
    WhenShown when(
        [] { return gProgressWindow ? FindChild(ShownDialog(), "Button", "OK") : nullptr; },
        [&](HWND ok) {
            char text[64];
            GetProgressText1(text, sizeof text);
            line = text;
            EXPECT_EQ(GetDlgCtrlID(ok), 1);
            PostMessageA(ok, BM_CLICK, 0, 0);
        });
    CloseProgress();
    EXPECT_TRUE(when.Acted());
    EXPECT_EQ(line, "Finished loading.");
    EXPECT_EQ(gProgressWindow, nullptr);
    EXPECT_EQ(ProgressIsOpen(), 0);
}
