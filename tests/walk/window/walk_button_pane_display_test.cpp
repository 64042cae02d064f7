// The walk button strip on a real window under Wine: fourteen buttons across the pane with their
// icon kinds and help texts, tool buttons that choose the tool, move buttons that stop an orbit
// and move the camera while held, and what their releases tell the owner.
#include "walk/window/walk_button_pane.h"

#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/controller.h"
#include "button_pictures.h"
#include "gui_harness.h"
#include "ui/button_colours.h"
#include "ui_display_support.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk/window/walk_view_pane.h"
#include "x_input.h"

namespace {

// The walk window's stand-in: the strip along the bottom of 420 x 300, the view above it.
class StripOwner : public K_Controller {
public:
    // Both panes ask this one owner for their place, and paneKind tells them apart. The strip gets
    // the bottom 20 rows, 280 to 300, and any other kind gets the rows above. The button sizes
    // checked below follow from these numbers.
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t paneKind) override {
        *static_cast<IntRect*>(rect) =
            paneKind == kWalkButtonPaneKind ? IntRect{0, 280, 420, 300} : IntRect{0, 0, 420, 280};
    }
    void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) override {
        commands.push_back({kind, code});
    }
    // Counts exact matches of kind and code. The list is not cleared within a test, so a count
    // covers everything since SetUp.
    std::int32_t Count(std::int32_t kind, std::int32_t code) const {
        std::int32_t n = 0;
        for (const auto& command : commands)
            if (command == std::pair{kind, code}) ++n;
        return n;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> commands;
};

// A walk view whose orbit a test can start.
class OrbitingView : public K_WalkViewPane {
public:
    // Sets the flag directly, so a test needs no model and no press on one to have an orbit that a
    // button can stop.
    void StartOrbit() { orbiting_ = 1; }
};

class WalkButtonPaneDisplay : public UiDisplay {
protected:
    // Builds from the bottom up: the camera is initialised with the holder, and both panes take
    // the camera and the owner before the window gets them.
    void SetUp() override {
        UiDisplay::SetUp();
        holder_ = new K_ModelHolder;
        ASSERT_EQ(holder_->Init(nullptr), 0);
        camera_ = new K_Camera;
        camera_->Init(holder_);
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 480, 380});
        view_ = new OrbitingView;
        view_->Init(0);
        view_->SetOwner(&owner_, camera_);
        strip_ = new K_WalkButtonPane;
        strip_->Init(4);
        strip_->SetOwner(&owner_, camera_);
        ASSERT_NE(strip_->Bar(), nullptr);
        // The bar has to know the view: its presses end the view's orbit and set the view's tool,
        // which the tests read back from view_.
        strip_->Bar()->SetViewPane(view_);
        window_->AddPane(view_);
        window_->AddPane(strip_);
        gui::PumpPending();
    }
    void TearDown() override {
        // The window goes first and its messages are pumped while the camera and holder still
        // exist, because the panes were given that camera. The camera then goes before the holder
        // it was initialised with.
        window_->Close();
        gui::PumpPending();
        camera_->Dispose();
        holder_->Dispose();
        UiDisplay::TearDown();
    }
    HWND Strip() const { return static_cast<HWND>(strip_->GetHwnd()); }
    // Packs the button's centre the way a mouse message carries it. A button from 0 to 30 across
    // gives 15.
    LPARAM Middle(std::int32_t index) const {
        IntRect rect;
        strip_->Bar()->GetButtonRect(index, &rect);
        return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // A person's pointer is on the button they press. Wine moves a captured pane's drag to
    // wherever the real pointer is, so a pointer left elsewhere would end a hold.
    bool PointerOn(std::int32_t index) const {
        return gui::XMoveTo(
            gui::ScreenPoint(Strip(), GET_X_LPARAM(Middle(index)), GET_Y_LPARAM(Middle(index))));
    }
    // Sums the absolute coordinates, so one step along an axis reads as its full length whichever
    // way the camera faces. It measures from the origin, not along the path walked: a step back
    // towards the origin lowers it.
    std::int32_t Distance() const {
        const std::int16_t* p = camera_->Position();
        return std::abs(p[0]) + std::abs(p[1]) + std::abs(p[2]);
    }

    K_ModelHolder* holder_ = nullptr;
    K_Camera* camera_ = nullptr;
    K_Window* window_ = nullptr;
    OrbitingView* view_ = nullptr;
    K_WalkButtonPane* strip_ = nullptr;
    // Held by value, so it outlives the panes that point to it: TearDown closes the window before
    // the fixture's members are destroyed.
    StripOwner owner_;
};

TEST_F(WalkButtonPaneDisplay, FourteenButtonsShareTheStripWithTheirIconsAndHelpTexts) {
    K_WalkButtonBar* bar = strip_->Bar();
    ASSERT_EQ(bar->ButtonCount(), kWalkButtonCount);
    EXPECT_EQ(bar->LayoutValue(), -14);
    // Entry i belongs to button i, so a change in the bar's order needs the same change here. Only
    // the low byte of each kind is compared.
    const std::uint8_t kinds[] = {150, 154, 152, 216, 1, 162, 196, 160, 164, 166, 168, 1, 215, 170};
    for (std::int32_t i = 0; i < kWalkButtonCount; ++i)
        EXPECT_EQ(bar->GetButtonKind(i) & 0xFF, kinds[i]) << i;
    EXPECT_STREQ(bar->GetButtonData(kWalkBarTexture),
                 "Press the Texture button then select a surface and the currently selected "
                 "texture will be applied to that surface.");
    EXPECT_STREQ(bar->GetButtonData(kWalkBarHome),
                 "Press the Home button to move back to the center of the world.");
    EXPECT_STREQ(bar->GetButtonData(kWalkBarFirstSeparator), "");
    // Nothing has been pressed yet, so this is the starting state: walk mode down and the walk
    // tool chosen.
    EXPECT_EQ(bar->GetButtonState(kWalkBarWalkMode), kButtonDown);
    EXPECT_EQ(strip_->GetTool(), kWalkToolWalk);

    const IntRect frame = strip_->Frame();
    EXPECT_EQ(frame, (IntRect{0, 280, 420, 300}));
    IntRect button;
    bar->GetButtonRect(0, &button);
    // 420 divides by 14 without a remainder, giving 30 pixels a button, so the last button must
    // end exactly at the strip's right edge.
    EXPECT_EQ(button.right - button.left, 420 / 14);
    EXPECT_EQ(button.bottom - button.top, 20);
    bar->GetButtonRect(13, &button);
    EXPECT_EQ(button.right, 420);
}

TEST_F(WalkButtonPaneDisplay, EveryRaisedButtonShowsItsPictureFromTheButtonFace) {
    // The program's button colours, as its start-up sets them, for this test only.
    const ButtonColourSet up = gButtonColours;
    const ButtonColourSet down = gPressedButtonColours;
    InitButtonColours();
    // The strip was already drawn in SetUp with the earlier colours, so it needs a full redraw
    // before its pixels are compared.
    strip_->Update(kUpdateFull);
    gui::PumpPending();
    // An EXPECT rather than an ASSERT, so a failure still reaches the two lines that put the
    // global colours back. Requiring more than 8 keeps a run that compared hardly any buttons from
    // passing.
    EXPECT_GT(gui::ExpectRaisedButtonsShowTheirPictures(Strip(), *strip_->Bar()), 8);
    gButtonColours = up;
    gPressedButtonColours = down;
}

TEST_F(WalkButtonPaneDisplay, AMoveButtonStopsTheOrbitMovesWhileHeldAndItsReleaseTellsTheOwner) {
    if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    view_->StartOrbit();
    ASSERT_TRUE(PointerOn(kWalkBarForward));
    // SendMessage returns only after the pane has handled the press, so the first step and its
    // notice can be checked at once, before any repeat.
    SendMessageA(Strip(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(kWalkBarForward));
    EXPECT_EQ(view_->IsOrbiting(), 0);
    EXPECT_EQ(Distance(), 20);
    EXPECT_EQ(owner_.Count(5, kWalkObserverMoved), 1);
    EXPECT_EQ(strip_->Bar()->GetButtonState(kWalkBarForward), kButtonDown);
    // Held, the press repeats its step.
    ASSERT_TRUE(gui::PumpEachUntil([&] { return Distance() >= 60; }, 3000));
    // The wait may end after more than three steps on a slow machine, so only whole steps of 20
    // are required, not an exact distance.
    EXPECT_EQ(Distance() % 20, 0);
    EXPECT_EQ(owner_.Count(7, kWalkMoveEnded), 0);
    SendMessageA(Strip(), WM_LBUTTONUP, 0, Middle(kWalkBarForward));
    EXPECT_EQ(owner_.Count(7, kWalkMoveEnded), 1);
    EXPECT_EQ(strip_->Bar()->GetButtonState(kWalkBarForward), kButtonUp);
    gui::PumpPending();

    // Up goes 10 units, a turn 4 steps of 256.
    const std::int16_t height = camera_->Position()[2];
    // Nothing is pumped between press and release, so no repeat can slip in and exactly one step
    // is made. That is also why the pointer need not be moved to this button.
    SendMessageA(Strip(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(kWalkBarUp));
    SendMessageA(Strip(), WM_LBUTTONUP, 0, Middle(kWalkBarUp));
    EXPECT_EQ(camera_->Position()[2], height + 10);
    SendMessageA(Strip(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(kWalkBarTurnRight));
    SendMessageA(Strip(), WM_LBUTTONUP, 0, Middle(kWalkBarTurnRight));
    // A right turn subtracts, and the angle wraps below zero: 0 - 4 becomes 252.
    EXPECT_EQ(camera_->Angles()[2], 256 - 4);
}

TEST_F(WalkButtonPaneDisplay, ToolButtonsChooseTheToolAndTheirReleaseTellsNothing) {
    view_->StartOrbit();
    SendMessageA(Strip(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(kWalkBarSelectSurface));
    SendMessageA(Strip(), WM_LBUTTONUP, 0, Middle(kWalkBarSelectSurface));
    EXPECT_EQ(view_->IsOrbiting(), 0);
    EXPECT_EQ(strip_->GetTool(), kWalkToolSelectSurface);
    // The choice has to reach the view as well as the strip, since the view acts on its own copy
    // of the tool.
    EXPECT_EQ(view_->Tool(), kWalkToolSelectSurface);
    SendMessageA(Strip(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(kWalkBarTexture));
    SendMessageA(Strip(), WM_LBUTTONUP, 0, Middle(kWalkBarTexture));
    EXPECT_EQ(strip_->GetTool(), kWalkToolTexture);
    // The buttons up to Texture act as one group: the last one pressed is down and the rest are
    // up, including the surface button pressed just before.
    for (std::int32_t i = 0; i <= kWalkBarTexture; ++i)
        EXPECT_EQ(strip_->Bar()->GetButtonState(i), i == kWalkBarTexture ? kButtonDown : kButtonUp)
            << i;
    EXPECT_EQ(owner_.Count(7, kWalkMoveEnded), 0);
    EXPECT_EQ(Distance(), 0);
}

}  // namespace
