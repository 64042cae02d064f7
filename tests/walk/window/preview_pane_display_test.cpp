// The preview pane on a real window under Wine: the default white box drawn about the pane's
// centre, turned by real mouse drags (the Shift constraint from outside the ball), spinning on
// after a release, and turned to a face in four steps and a final redraw; and the walk preview
// on its grey ground, turned to the observer's angles, telling its owner of drags and faces.
#include "walk/window/preview_pane.h"

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "app/controller.h"
#include "gui_harness.h"
#include "model/view_projector.h"
#include "ui_display_support.h"
#include "walk/window/walk_preview_pane.h"

namespace {

constexpr std::uint32_t kBlackPixel = gui::Rgb(0, 0, 0);
constexpr std::uint32_t kWhitePixel = gui::Rgb(255, 255, 255);
constexpr std::uint32_t kRedPixel = gui::Rgb(255, 0, 0);

class PreviewPaneDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 300, 300});
        pane_ = new K_PreviewPane;
        pane_->Init(0);
        ASSERT_EQ(pane_->MakePreviewBox(30), 0);
        window_->AddPane(pane_);
        gui::PumpPending();
    }
    void TearDown() override {
        window_->Close();
        gui::PumpPending();
        UiDisplay::TearDown();
    }
    HWND PaneWindow() const { return static_cast<HWND>(pane_->GetHwnd()); }
    // The pane filled red, then drawn.
    void DrawOverRed() {
        HDC dc = GetDC(PaneWindow());
        RECT all{0, 0, 2000, 2000};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        ReleaseDC(PaneWindow(), dc);
        pane_->Update(kUpdateFull);
    }
    void Drag(std::int32_t h0, std::int32_t v0, std::int32_t h1, std::int32_t v1, WPARAM keys = 0) {
        SendMessageA(PaneWindow(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(h0, v0));
        SendMessageA(PaneWindow(), WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(h1, v1));
        SendMessageA(PaneWindow(), WM_LBUTTONUP, keys, MAKELPARAM(h1, v1));
    }

    K_Window* window_ = nullptr;
    K_PreviewPane* pane_ = nullptr;
};

TEST_F(PreviewPaneDisplay, DrawsTheWhiteBoxFittedAboutTheCentre) {
    const IntRect content = pane_->ContentRect();
    const IntPoint c = pane_->Centre();
    ASSERT_GT(content.right, 100);
    ASSERT_GT(content.bottom, 100);
    // The fit rectangle's top is 10 whatever the pane's top: its shorter side fits the box's
    // diagonal (2 x 30 x sqrt 3).
    const std::int32_t shorter = std::min(content.right - 20, content.bottom - 20);
    EXPECT_NEAR(pane_->FitScale(), shorter / (60.0 * 1.7320508) * 65536, 2);
    EXPECT_EQ(pane_->ViewOrigin().h, -(content.right >> 1));

    DrawOverRed();
    // The front face (the -y side under the identity) is a white square of half side 30 x
    // scale about the centre, framed in black; outside it the red stays.
    const std::int32_t half = static_cast<std::int32_t>(30.0 * pane_->FitScale() / 65536);
    ASSERT_GT(half, 20);
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), c.h - half + 4, c.v + half - 4), kWhitePixel);
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), c.h + half - 4, c.v - half + 4), kWhitePixel);
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), c.h - half - 5, c.v), kRedPixel);
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 2, 2), kRedPixel);
    // The frame and the glyph are black.
    std::int32_t black = 0;
    for (std::int32_t h = c.h - half - 2; h <= c.h + half + 2; ++h)
        if (gui::WindowPixel(PaneWindow(), h, c.v + half / 2) == kBlackPixel) ++black;
    EXPECT_GE(black, 2);
}

TEST_F(PreviewPaneDisplay, DragsTurnTheBoxAndShiftOutsideTheBallTurnsAboutYOnly) {
    const IntPoint c = pane_->Centre();
    const std::int32_t draws = pane_->DrawCount();
    Drag(c.h, c.v, c.h + 20, c.v);
    EXPECT_GT(pane_->DrawCount(), draws);
    EXPECT_NE(pane_->Rotation().m[0][0], 0x4000);

    // From a corner, outside the ball, with Shift: only y turns, whatever the direction.
    pane_->SetRotation(FixedRotation{});
    Drag(2, 2, 12, 30, MK_SHIFT);
    EXPECT_EQ(pane_->Trackball().Constraint(), kPreviewOutsideBall);
    const FixedRotation& r = pane_->Rotation();
    EXPECT_EQ(r.m[1][1], 0x4000);
    EXPECT_EQ(r.m[0][1], 0);
    EXPECT_EQ(r.m[2][1], 0);
    EXPECT_EQ(r.axisLocks, kAllTurnsFree);
}

TEST_F(PreviewPaneDisplay, SpinsOnAfterTheReleaseWithoutAButton) {
    const IntPoint c = pane_->Centre();
    Drag(c.h, c.v, c.h + 8, c.v);
    FixedRotation before;
    pane_->GetRotation(&before);
    SendMessageA(PaneWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(c.h + 40, c.v + 40));
    EXPECT_EQ(pane_->Rotation().m[0][0], before.m[0][0]);  // no spin: nothing turns

    pane_->SetSpin(true);
    pane_->SetDamping(true);
    SendMessageA(PaneWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(c.h + 40, c.v + 40));
    EXPECT_NE(pane_->Rotation().m[0][0], before.m[0][0]);
    EXPECT_EQ(pane_->Trackball().LastDelta().h, 6);
}

TEST_F(PreviewPaneDisplay, TurnsToAFaceInFourRedrawsAndOneMore) {
    std::int32_t draws = pane_->DrawCount();
    pane_->TurnToFace(-1);
    EXPECT_EQ(pane_->DrawCount(), draws);
    EXPECT_EQ(pane_->GetFaceSurface(-1), nullptr);

    ASSERT_NE(pane_->GetFaceSurface(0), nullptr);
    draws = pane_->DrawCount();
    pane_->TurnToFace(0);
    EXPECT_EQ(pane_->DrawCount(), draws + 5);
    // A face now faces the viewer squarely: some projected face has the most negative depth.
    K_GlyphProjector* projector = pane_->Projector();
    std::int32_t facing = 0;
    for (std::int32_t i = 0; i < projector->FaceCount(); ++i)
        if (projector->FaceDepth(i) < 0) ++facing;
    EXPECT_GE(facing, 1);
}

}  // namespace

namespace {

// The walk window's stand-in: places the preview over 120 x 120 pixels and records its commands.
class PreviewOwner : public K_Controller {
public:
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t paneKind) override {
        kind = paneKind;
        *static_cast<IntRect*>(rect) = IntRect{0, 0, 120, 120};
    }
    void ReceiveCommand(K_Object*, std::int32_t noticeKind, std::int32_t code,
                        std::int32_t) override {
        commands.push_back({noticeKind, code});
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> commands;
    std::int32_t kind = 0;
};

class WalkPreviewPaneDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 300, 300});
        pane_ = new K_WalkPreviewPane;
        pane_->Init(0);
        pane_->SetOwner(&owner_);
        window_->AddPane(pane_);
        gui::PumpPending();
    }
    void TearDown() override {
        window_->Close();
        gui::PumpPending();
        UiDisplay::TearDown();
    }
    HWND PaneWindow() const { return static_cast<HWND>(pane_->GetHwnd()); }

    K_Window* window_ = nullptr;
    K_WalkPreviewPane* pane_ = nullptr;
    PreviewOwner owner_;
};

TEST_F(WalkPreviewPaneDisplay, DrawsTheBoxOnGreyAndTurnsToTheObserversAngles) {
    EXPECT_EQ(owner_.kind, kWalkPreviewPaneKind);
    pane_->Update(kUpdateFull);
    // The grey ground inside the black outline.
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 3, 3), gui::Rgb(0xBA, 0xBA, 0xBA));
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 0, 60), gui::Rgb(0, 0, 0));

    // A quarter turn of yaw (64 steps) turns the box a quarter about x, reversed.
    pane_->SetViewAngles(0, 64);
    FixedRotation expected;
    expected.RotateX(-64 * 64);
    expected.Orthonormalize();
    for (std::int32_t row = 0; row < 3; ++row)
        for (std::int32_t column = 0; column < 3; ++column)
            EXPECT_NEAR(pane_->Rotation().m[row][column], expected.m[row][column], 2);
    // Roll in the low half, pitch in the high half of the first word.
    pane_->SetViewAngles((16 << 16) | 0, 0);
    FixedRotation pitched;
    pitched.RotateZ(-64 * 16);
    pitched.Orthonormalize();
    // (within the byte sine table's precision)
    EXPECT_NEAR(pane_->Rotation().m[0][0], pitched.m[0][0], 64);
    EXPECT_NEAR(pane_->Rotation().m[1][1], pitched.m[1][1], 64);
    EXPECT_NEAR(pane_->Rotation().m[1][2], pitched.m[1][2], 64);
}

TEST_F(WalkPreviewPaneDisplay, DoubleClicksOnAFaceTurnItAndTellTheOwnerOutsideNothing) {
    const FixedRotation before = pane_->Rotation();
    // Outside every face: nothing turns and nothing is told.
    SendMessageA(PaneWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(owner_.commands.empty());
    EXPECT_EQ(pane_->Rotation().m[0][0], before.m[0][0]);

    // On the front face: the face turns to the viewer (four steps and one more) and the owner
    // hears (6, 1021).
    pane_->SetViewAngles(0, 20);
    const std::int32_t draws = pane_->DrawCount();
    const IntPoint c = pane_->Centre();
    SendMessageA(PaneWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.h, c.v));
    EXPECT_EQ(pane_->DrawCount(), draws + 5);
    ASSERT_FALSE(owner_.commands.empty());
    EXPECT_EQ(owner_.commands.front(), (std::pair<std::int32_t, std::int32_t>{6, 1021}));
    SendMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(c.h, c.v));

    // A drag tells the owner as it goes; a press released where it began tells nothing.
    owner_.commands.clear();
    SendMessageA(PaneWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.h, c.v));
    SendMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(c.h, c.v));
    EXPECT_TRUE(owner_.commands.empty());
    SendMessageA(PaneWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.h, c.v));
    SendMessageA(PaneWindow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.h + 10, c.v));
    SendMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(c.h + 10, c.v));
    EXPECT_GE(owner_.commands.size(), 2u);
}

}  // namespace
