// Palette panes on real windows under Wine: a group drawn in the 3-D look, a press that sinks a
// button and reaches the group's hooks.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "gui_harness.h"
#include "ui/button_colours.h"
#include "ui/button_group.h"
#include "ui/palette_pane.h"
#include "ui_display_support.h"

namespace {

HWND Hwnd(K_Pane* pane) {
    return static_cast<HWND>(pane->GetHwnd());
}

// Keeps the high byte of each 16-bit channel, so 0xFFFF becomes 255 and the result can be compared
// with a pixel read back.
std::uint32_t Packed(const RgbColor& colour) {
    return gui::Rgb(static_cast<std::uint8_t>(colour.red >> 8),
                    static_cast<std::uint8_t>(colour.green >> 8),
                    static_cast<std::uint8_t>(colour.blue >> 8));
}

// Records the button index of each hook call, so the test can see which button the pane reported
// and how often.
class HookGroup : public K_ButtonGroup {
public:
    void ButtonPressed(std::int32_t index, std::int32_t) override { pressed.push_back(index); }
    void ButtonReleased(std::int32_t index, std::int32_t, std::int32_t) override {
        released.push_back(index);
    }
    std::vector<std::int32_t> pressed;
    std::vector<std::int32_t> released;
};

TEST_F(UiDisplay, APalettePaneDrawsRaisedButtonsAndSinksThePressedOne) {
    InitButtonColours();
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 240, 140});
    auto* group = new HookGroup;
    group->Reset(3);
    for (std::uint8_t kind : {65, 66, 67})
        group->AddButton(kind);
    auto* pane = new K_PalettePane;
    pane->Init(0);
    pane->SetButtonGroup(group);
    window->AddPane(pane);
    pane->Update(kUpdateFull);
    gui::PumpPending();
    // Three columns of 27 pixels and one row of 25.
    EXPECT_EQ(pane->Frame(), (IntRect{0, 0, 81, 25}));

    const std::uint32_t face = Packed(gButtonColours.face);
    const std::uint32_t highlight = Packed(gButtonColours.topEdge);
    const std::uint32_t shadow = Packed(gPressedButtonColours.topEdge);
    // Were the two colours equal, the pixel checks below could not tell a raised button from a
    // sunken one.
    ASSERT_NE(highlight, shadow);
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 2, 21), face);
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 26, 12), gui::Rgb(0, 0, 0));  // the black frame
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 10, 0), highlight);
    // x = 37 is 27 + 10, the same spot on button 1's top edge as x = 10 on button 0's.
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 37, 0), highlight);

    // x = 40 lies in button 1, which spans 27 to 53. The messages are posted, so nothing happens
    // until the queue is pumped.
    PostMessageA(Hwnd(pane), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 10));
    PostMessageA(Hwnd(pane), WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
    ASSERT_TRUE(gui::PumpUntil([&] { return !group->released.empty(); }, 3000));
    gui::PumpPending();
    EXPECT_EQ(group->pressed, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(group->released, (std::vector<std::int32_t>{1}));
    // The button stays down after the release, which is why the repaint below still shows it
    // sunken.
    EXPECT_EQ(group->GetButtonState(1), kButtonDown);
    pane->Update(kUpdateFull);
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 37, 0), shadow);  // sunken
    EXPECT_EQ(gui::WindowPixel(Hwnd(pane), 10, 0), highlight);
}

}  // namespace
