// The colour bar on a real window under Wine: its grey background, a held press that opens the
// scene's palette beside it only after 15 ticks of 16 ms, a pick in the palette's grid made with
// real messages, and the apply notices of double clicks and 'COLR'.
#include "app/color_bar_pane.h"

#include <windows.h>

#include <vector>

#include "app/controller.h"
#include "gui_harness.h"
#include "ui/color_palette_pane.h"
#include "ui/event_utilities.h"
#include "ui_display_support.h"

namespace {

struct BarNotice {
    K_Object* sender;
    std::int32_t kind, code, value;
    bool operator==(const BarNotice&) const = default;
};

// The bar's owner: places it under kind 8 and writes down the notices it receives.
class BarOwner : public K_Controller {
public:
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t paneKind) override {
        kind = paneKind;
        *static_cast<IntRect*>(rect) = IntRect{10, 10, 130, 34};
    }
    void ReceiveCommand(K_Object* sender, std::int32_t noticeKind, std::int32_t code,
                        std::int32_t value) override {
        notices.push_back(BarNotice{sender, noticeKind, code, value});
    }
    std::int32_t kind = 0;
    std::vector<BarNotice> notices;
};

const BarNotice kApply{nullptr, 6, 1006, 0};

std::uint32_t gScriptedTicks = 0;
std::uint32_t ScriptedTicks() {
    return gScriptedTicks;
}

// Where the palette's pop-up window stood, and whether one opened at all.
RECT gPopUpRect{};
bool gPopUpSeen = false;

HWND FindPopUpPane() {
    HWND popUp = FindWindowA(nullptr, "Pop Up");
    return popUp ? GetWindow(popUp, GW_CHILD) : nullptr;
}

// Inside the palette's modal loop: the pointer moves over grid cell (17, 7) with the button
// held, then the button comes up there.  Until the pop-up shows, the timer looks again at each
// tick: a busy machine may run it before the pop-up's loop has put the palette up.
void CALLBACK PickRedInThePalette(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND pane = FindPopUpPane();
    if (!pane) return;
    KillTimer(nullptr, timer);
    gPopUpSeen = true;
    GetWindowRect(pane, &gPopUpRect);
    SendMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(148, 108));
    PostMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(148, 108));
}

class ColorBarDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 300, 200});
        palette_ = NewColorPalettePane(0);
        palette_->SelectColor(RgbColor{0xFFFF, 0xFFFF, 0xFFFF});
        bar_ = new K_ColorBarPane;
        bar_->Init(0);
        bar_->SetOwner(&owner_);
        bar_->SetPalette(palette_);
        bar_->SetColor(palette_->GetFirstColor());
        window_->AddPane(bar_);
        K_ColorBarPane::SetTickSource(ScriptedTicks);
        gScriptedTicks = 100000;
    }
    void TearDown() override {
        K_ColorBarPane::SetTickSource(nullptr);
        palette_->Destroy();
        UiDisplay::TearDown();
    }
    HWND BarWindow() const { return static_cast<HWND>(bar_->GetHwnd()); }

    K_Window* window_ = nullptr;
    BarOwner owner_;
    K_ColorPalettePane* palette_ = nullptr;
    K_ColorBarPane* bar_ = nullptr;
};

TEST_F(ColorBarDisplay, TheBarIsGreyRoundItsColourAndLaidOutAsKindEight) {
    EXPECT_EQ(owner_.kind, kColorBarPaneKind);
    bar_->SetColor(RgbColor{0, 0, 0xFFFF});
    bar_->Update(kUpdateFull);
    EXPECT_EQ(gui::WindowPixel(BarWindow(), 1, 1), gui::Rgb(0xBA, 0xBA, 0xBA));
    EXPECT_EQ(gui::WindowPixel(BarWindow(), 0, 0), gui::Rgb(0, 0, 0));
    EXPECT_EQ(gui::WindowPixel(BarWindow(), 10, 12), gui::Rgb(0, 0, 0xFF));
    // The triangle at the right end of the colour.
    EXPECT_EQ(gui::WindowPixel(BarWindow(), 120 - 2 - 7, 2 + 4), gui::Rgb(0, 0, 0));
}

TEST_F(ColorBarDisplay, AHeldPressOpensThePaletteBesideTheBarAndAppliesThePick) {
    bar_->MouseDown(20, 12, 1);
    gScriptedTicks += 240;  // 15 ticks of 16 ms: not yet
    const UINT_PTR early = SetTimer(nullptr, 0, 100, PickRedInThePalette);
    bar_->MouseMove(20, 12, 1, 1);
    gui::PumpUntil([] { return false; }, 300);
    KillTimer(nullptr, early);
    EXPECT_FALSE(gPopUpSeen);
    EXPECT_TRUE(owner_.notices.empty());

    gScriptedTicks += 16;  // 16 ticks
    const UINT_PTR picker = SetTimer(nullptr, 0, 100, PickRedInThePalette);
    bar_->MouseMove(20, 12, 1, 1);
    KillTimer(nullptr, picker);
    ASSERT_TRUE(gPopUpSeen);
    const RECT bar = ClientOnScreen(BarWindow());
    // To the right of the bar: the pop-up window's own edge may reach over its last pixels.
    EXPECT_GE(gPopUpRect.left, bar.right - 3);
    EXPECT_LT(gPopUpRect.top, bar.top);
    EXPECT_EQ(bar_->GetColor(), (RgbColor{65520, 0, 0}));
    EXPECT_EQ(owner_.notices, (std::vector<BarNotice>{kApply}));
    EXPECT_EQ(palette_->GetFirstColor(), (RgbColor{65520, 0, 0}));
    EXPECT_EQ(gui::WindowPixel(BarWindow(), 10, 12), gui::Rgb(0xFF, 0, 0));
}

TEST_F(ColorBarDisplay, DoubleClicksAndColrSendTheApplyNotice) {
    bar_->MouseDown(20, 12, 1 | kModifierDoubleClick);
    EXPECT_EQ(owner_.notices.size(), 1u);
    bar_->MouseUp(20, 12, kModifierDoubleClick);
    EXPECT_EQ(owner_.notices.size(), 2u);
    bar_->MouseUp(20, 12, 0);
    EXPECT_EQ(bar_->HandleCommand(kCommandApplyColour, 0), 1);
    EXPECT_EQ(owner_.notices, (std::vector<BarNotice>{kApply, kApply, kApply}));
    EXPECT_EQ(bar_->HandleCommand(0x4F524254, 0), 0);  // 'ORBT'
    EXPECT_EQ(owner_.notices.size(), 3u);
}

}  // namespace
