// The tool tip on the screen: placed above an anchor at the screen's bottom, topmost, never
// taking the activation, painted light yellow; the same text again changes nothing.
#include <windows.h>

#include "gui_harness.h"
#include "ui/tool_tip_window.h"
#include "ui_display_support.h"

TEST_F(UiDisplay, TipAboveAnAnchorAtTheBottom) {
    auto* tip = new K_ToolTipWindow;
    tip->Create();
    auto hwnd = static_cast<HWND>(tip->Hwnd());
    ASSERT_NE(hwnd, nullptr);
    HWND active = GetActiveWindow();
    IntRect screen;
    GetScreenRect(&screen);
    const IntRect anchor{100, screen.bottom - 20, 160, screen.bottom};
    EXPECT_EQ(tip->ShowAt(anchor.left, anchor.top, anchor.right, anchor.bottom, "A tip"), 1);
    gui::PumpPending();
    RECT placed;
    GetWindowRect(hwnd, &placed);
    EXPECT_LE(placed.bottom, anchor.top + 2);
    EXPECT_LT(placed.top, anchor.top);
    EXPECT_EQ(placed.left, anchor.left);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(gui::WindowPixel(hwnd, 0, 0), gui::Rgb(255, 255, 223));

    EXPECT_EQ(tip->ShowAt(anchor.left, anchor.top, anchor.right, anchor.bottom, "A tip"), 1);
    RECT again;
    GetWindowRect(hwnd, &again);
    EXPECT_TRUE(EqualRect(&placed, &again));
    EXPECT_EQ(tip->ShowAt(0, 0, 10, 10, nullptr), 0);
    // A modal window coming and going leaves the tip disabled: it never takes the activation.
    K_Window* dialog = MakeWindow(0x11, kCloseDestroys);
    dialog->Close();
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(frame_->Hwnd())));
    EXPECT_EQ(tip->Hide(), 1);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    tip->Destroy();
}
