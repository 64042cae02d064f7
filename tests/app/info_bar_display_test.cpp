// A frame's information bar on real windows under Wine: its window along the client's bottom,
// its own help texts under the mouse, help texts of others, and the memory gauge's colours for
// scripted figures.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/app_main.h"
#include "app/frame_window.h"
#include "app/info_bar.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "core/memory_status.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "ui/button_colours.h"
#include "ui/window.h"
#include "ui/window_host.h"

namespace {

// 64 bits wide, because products such as 8 * kGiB do not fit in 32.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

// Each test gets a new frame window on a shell that is started once. SetUp keeps the frame's bar
// pane at hand, and the tests send it mouse messages, script memory figures and read its pixels.
class InfoBarDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        // The counter of untitled frames is global; TearDown puts it back so that one test's frame
        // does not shift the numbering for the next.
        counter_ = gUntitledCounter;
        frame_ = new K_FrameWindow;
        ASSERT_EQ(frame_->Init(0, nullptr, 2), 1);
        frame_->ApplyPlacement();
        // Lets the messages queued by the placement run, so that the windows have settled before a
        // test measures them.
        gui::PumpPending();
        ASSERT_NE(frame_->FrameInfoBar(), nullptr);
        pane_ = frame_->FrameInfoBar()->pane;
        ASSERT_NE(pane_, nullptr);
    }
    // Runs even when an assertion in SetUp failed, which is why frame_ is set before the first
    // one. Destroy closes the window before the object is deleted.
    void TearDown() override {
        ClearScriptedMemoryFigures();
        frame_->Destroy();
        delete frame_;
        gUntitledCounter = counter_;
        gui::PumpPending();
    }
    HWND PaneWindow() const { return Hwnd(pane_->GetHwnd()); }
    // The pixel of the gauge bar's used part, near its left end.
    std::uint32_t UsedPixel() const {
        RECT client;
        GetClientRect(PaneWindow(), &client);
        // Laid out from the pane's real client size. The used part starts one pixel inside the
        // bar, so left + 2 lies within it unless nearly all memory is free.
        const InfoBarGeometry geometry = LayoutInfoBar(client.right, client.bottom);
        return gui::WindowPixel(PaneWindow(), geometry.gaugeBar.left + 2,
                                geometry.gaugeBar.top + 1);
    }

    K_FrameWindow* frame_ = nullptr;
    K_InfoBarPane* pane_ = nullptr;
    std::int32_t counter_ = 0;
};

}  // namespace

TEST_F(InfoBarDisplay, AWindowAlongTheClientsBottom) {
    HWND bar = Hwnd(frame_->InfoBarWindow()->GetHwnd());
    char name[64] = {};
    GetClassNameA(bar, name, sizeof name);
    EXPECT_STREQ(name, "Torvex:WindoidProc");
    RECT area;
    GetClientRect(bar, &area);
    EXPECT_EQ(area.bottom, 20);
    POINT origin{0, 0};
    // The frame's ClientRect is compared in screen coordinates, so the bar's own origin is
    // converted first.
    ClientToScreen(bar, &origin);
    const IntRect client = frame_->ClientRect();
    EXPECT_EQ(origin.x, client.left);
    EXPECT_EQ(origin.y, client.bottom - 20);
    EXPECT_EQ(area.right, client.right - client.left);
}

TEST_F(InfoBarDisplay, HelpTextsUnderTheMouse) {
    RECT area;
    GetClientRect(PaneWindow(), &area);
    SendMessageA(PaneWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 8));
    EXPECT_STREQ(pane_->Text(), kInfoBarDescription);
    ScriptMemoryFigures(6 * kGiB, 8 * kGiB);
    // The gauge box takes up the last 107 pixels or so of the pane, so 50 from the right edge is
    // over the gauge. The 6 GiB free are 6 * 1048576 = 6291456 Kbytes.
    SendMessageA(PaneWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(area.right - 50, 8));
    EXPECT_EQ(std::string(pane_->Text()), "Free memory space is 6291456 Kbytes.");
    // Others' help texts, cut at 255 characters.
    const std::string longText(300, 'h');
    ShellSetInfoBarText(longText.c_str());
    EXPECT_EQ(std::string(pane_->Text()), longText.substr(0, 255));
    EXPECT_EQ(SetInfoBarText(nullptr), frame_->FrameInfoBar());
}

TEST_F(InfoBarDisplay, TheGaugeShowsTheUsedPartBlueAndRedWhenLow) {
    struct Case {
        std::uint64_t available, total;
        std::int32_t percent;
        std::uint32_t used;
    };
    // The percentage is of free memory, so the used part is drawn red at 10 and below here: 1 of
    // 16 gives 6, and 10 of 99 gives 10.
    const Case cases[] = {
        {6 * kGiB, 8 * kGiB, 74, gui::Rgb(0, 0, 0xFF)},
        {1 * kGiB, 16 * kGiB, 6, gui::Rgb(0xFF, 0, 0)},
        {10 * kGiB, 99 * kGiB, 10, gui::Rgb(0xFF, 0, 0)},
    };
    for (const Case& c : cases) {
        ScriptMemoryFigures(c.available, c.total);
        // The total is held in a global, so it has to follow the scripted figures before the bar
        // is refreshed.
        gTotalMemory = TotalMemory();
        EXPECT_EQ(RefreshInfoBar(), 1);
        EXPECT_EQ(pane_->Percent(), c.percent);
        EXPECT_EQ(UsedPixel(), c.used) << c.percent;
    }
    // A full redraw draws the same.
    pane_->Update(1);
    // Red, because the figures of the last case, 10 percent free, still hold.
    EXPECT_EQ(UsedPixel(), gui::Rgb(0xFF, 0, 0));
}

TEST_F(InfoBarDisplay, WithoutAFrameNothingHappens) {
    K_FrameWindow* active = ActiveFrameWindow();
    SetActiveFrameWindow(nullptr);
    EXPECT_EQ(SetInfoBarText("text"), nullptr);
    EXPECT_EQ(RefreshInfoBar(), 0);
    // Put back before TearDown destroys the frame, so that it ends in the state SetUp left.
    SetActiveFrameWindow(active);
}
