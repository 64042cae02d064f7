// The walk view pane on a real window under Wine: letterboxes and the cross hair, nothing drawn
// while drawing is suspended, mouse zones with and without "Button Down", and held keys that
// repeat until their key-up, a waiting mouse message or the loss of the focus.
#include "walk/window/walk_view_pane.h"

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "../../model/model_test_support.h"
#include "app/controller.h"
#include "draw/clip_region.h"
#include "gui_harness.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "recording_shell.h"
#include "ui_display_support.h"
#include "walk/camera.h"
#include "walk/model_holder.h"

namespace {

// Handles one message at a time (held keys re-post themselves) until `done` answers true or the
// time is up; without `done`, for the whole time.
bool PumpFor(DWORD milliseconds, const std::function<bool()>& done = nullptr) {
    if (done) return gui::PumpEachUntil(done, milliseconds);
    gui::PumpEachUntil([] { return false; }, milliseconds);
    return true;
}

// The walk window's stand-in: places the pane over 400 x 300 pixels and counts the moves.
class WalkOwner : public K_Controller {
public:
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t paneKind) override {
        kind = paneKind;
        *static_cast<IntRect*>(rect) = IntRect{0, 0, 400, 300};
    }
    void ReceiveCommand(K_Object* sender, std::int32_t noticeKind, std::int32_t code,
                        std::int32_t data) override {
        if (noticeKind == 5 && code == kWalkObserverMoved) ++moves;
        if (noticeKind == 7 && code == kWalkMoveEnded) ++ends;
        if (noticeKind == 6 && code == kWalkSelectObject) selections.push_back({sender, data});
        if (noticeKind == 5 && code == kWalkTextureApplied) ++textured;
        notices.push_back({noticeKind, code});
    }
    K_Object* SelectedTexture() override { return texture; }
    std::vector<std::pair<K_Object*, std::int32_t>> selections;
    K_Object* texture = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> notices;
    std::int32_t kind = 0;
    std::int32_t moves = 0;
    std::int32_t ends = 0;
    std::int32_t textured = 0;
};

class WalkViewPaneDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        ASSERT_EQ(InitClipScratch(), 0);
        holder_ = new K_ModelHolder;
        ASSERT_EQ(holder_->Init(nullptr), 0);
        camera_ = new K_Camera;
        camera_->Init(holder_);
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{40, 40, 460, 380});
        pane_ = new K_WalkViewPane;
        pane_->Init(0);
        pane_->SetOwner(&owner_, camera_);
        window_->AddPane(pane_);
        gui::PumpPending();
    }
    void TearDown() override {
        gDrawingSuspension = 0;
        pane_->StopKeyMoves();
        PumpFor(100);
        window_->Close();
        gui::PumpPending();
        camera_->Dispose();
        holder_->Dispose();
        UiDisplay::TearDown();
    }
    // A red prism 100 units ahead of the eye, inside a group inside a group, drawn.
    K_ModelObject* PrismAhead() {
        K_ModelObject* prism = holder_->NewModelObject();
        prism->Init(holder_);
        K_Array* square = MakeSquare(30);
        prism->InitPrism(3, 1, square, Units(30), Units(-30));
        square->Destroy();
        prism->SetPosition(0, Units(100), 0);
        prism->SetColour(RgbColor{0xFFFF, 0, 0}, 0xFFFF, 1);
        K_ModelObject* inner = holder_->NewModelObject();
        inner->Init(holder_);
        inner->MakeGroup();
        K_ModelObject* outer = holder_->NewModelObject();
        outer->Init(holder_);
        outer->MakeGroup();
        inner->AddChild(prism);
        outer->AddChild(inner);
        holder_->Model()->AddChild(outer);
        camera_->SetLens(15, 35);
        camera_->SetRenderFlags(kWalkFillFaces | kWalkSeeIn | kWalkSeeOut);
        camera_->AttachModel();
        pane_->UpdateViewport();
        pane_->Update(kUpdateFull);
        return prism;
    }
    // The surface made on the prism's hit polygon, or null.
    static K_Surface* HitSurface(K_ModelObject* prism) {
        WalkNode* node = prism->WalkNodeAt(0);
        for (std::int32_t i = 0; i < node->FaceCount(); ++i)
            if (K_Surface* surface = prism->FindSurface(node->FaceAt(i)->PolygonIndex()))
                return surface;
        return nullptr;
    }
    HWND PaneWindow() const { return static_cast<HWND>(pane_->GetHwnd()); }
    HWND Window() const { return static_cast<HWND>(window_->GetHwnd()); }
    std::int32_t Y() const { return camera_->Position()[1]; }
    std::int32_t Distance() const {
        const std::int16_t* p = camera_->Position();
        return std::abs(p[0]) + std::abs(p[1]) + std::abs(p[2]);
    }
    // The mouse over the pane with the button held or not, by real messages.
    void Move(std::int32_t h, std::int32_t v) {
        SendMessageA(PaneWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(h, v));
    }

    K_ModelHolder* holder_ = nullptr;
    K_Camera* camera_ = nullptr;
    K_Window* window_ = nullptr;
    K_WalkViewPane* pane_ = nullptr;
    WalkOwner owner_;
};

TEST_F(WalkViewPaneDisplay, LetterboxesAndTheCrossHair) {
    EXPECT_EQ(owner_.kind, kWalkViewPaneKind);
    EXPECT_EQ(pane_->Zones().width, 33);
    EXPECT_EQ(pane_->Zones().height, -21);
    EXPECT_EQ(pane_->SetViewSize(1, 1), 1);
    EXPECT_EQ(pane_->SetViewSize(1, 1), 0);
    EXPECT_EQ(pane_->Layout().viewport, (IntRect{50, 0, 350, 300}));
    pane_->SetOptions(kWalkCrossHair);
    pane_->Update(kUpdateFull);
    const std::int32_t cx = 200, cy = 150;
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 10, 150), gui::Rgb(0, 0, 0));
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 390, 10), gui::Rgb(0, 0, 0));
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), cx + 5, cy), gui::Rgb(0, 0, 0));
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), cx + 12, cy), gui::Rgb(255, 255, 255));
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), cx, cy - 12), gui::Rgb(255, 255, 255));

    // Suspended, the pane draws nothing over what was there.
    gDrawingSuspension = 1;
    HDC dc = GetDC(PaneWindow());
    RECT all{0, 0, 400, 300};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(PaneWindow(), dc);
    pane_->Update(kUpdateFull);
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), cx + 5, cy), gui::Rgb(255, 0, 0));
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 10, 150), gui::Rgb(255, 0, 0));
}

TEST_F(WalkViewPaneDisplay, ButtonDownDecidesWhichMousePointerMoves) {
    const std::int32_t fiveUp = 150 - 5 * 21 - 1;
    // "Button Down" off: the pointer alone walks, five zones up 64 units a frame.
    Move(200, fiveUp);
    EXPECT_EQ(Distance(), 64);
    EXPECT_EQ(owner_.moves, 1);
    Move(200, 150);  // the centre zone moves nothing
    EXPECT_EQ(Distance(), 64);

    pane_->SetOptions(kWalkButtonDown);
    Move(200, fiveUp);
    EXPECT_EQ(Distance(), 64);
    SendMessageA(PaneWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, fiveUp));
    Move(200, fiveUp);
    EXPECT_GE(Distance(), 128);
    SendMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(200, fiveUp));
    EXPECT_EQ(owner_.ends, 1);
    gui::PumpPending();
    const std::int32_t after = Distance();
    Move(200, fiveUp);
    EXPECT_EQ(Distance(), after);
}

TEST_F(WalkViewPaneDisplay, HeldKeysRepeatUntilKeyUpMouseOrFocusLoss) {
    SetForegroundWindow(GetAncestor(Window(), GA_ROOT));
    SetFocus(Window());
    ASSERT_EQ(GetFocus(), Window());

    // Up repeats 4 units at a time while held, and stops at its key-up.
    PostMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
    ASSERT_TRUE(PumpFor(3000, [&] { return owner_.moves >= 5; }));
    EXPECT_EQ(Distance() % 4, 0);
    PostMessageA(Window(), WM_KEYUP, VK_UP, 0);
    PumpFor(150);
    std::int32_t still = Distance();
    PumpFor(150);
    EXPECT_EQ(Distance(), still);
    EXPECT_FALSE(pane_->Keys().Moving());

    // A waiting mouse message stops it and drops the queued key messages.
    PostMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
    ASSERT_TRUE(PumpFor(3000, [&] { return pane_->Keys().Moving(); }));
    PostMessageA(PaneWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    PumpFor(150);
    still = Distance();
    PumpFor(150);
    EXPECT_EQ(Distance(), still);
    EXPECT_FALSE(pane_->Keys().Moving());

    // The focus going elsewhere ends it too: its key-up would never come here.
    PostMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
    ASSERT_TRUE(PumpFor(3000, [&] { return pane_->Keys().Moving(); }));
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 600, 20, 80, 40,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    PumpFor(150);
    still = Distance();
    PumpFor(150);
    EXPECT_EQ(Distance(), still);
    EXPECT_FALSE(pane_->Keys().Moving());
    DestroyWindow(other);
}

TEST_F(WalkViewPaneDisplay, FullScreenSwallowsEscapeAndRedrawsOnSpace) {
    EXPECT_EQ(pane_->KeyDown(VK_ESCAPE, 0), 0);
    pane_->SetFullScreen(1);
    EXPECT_EQ(pane_->KeyDown(VK_ESCAPE, 0), 1);
    pane_->SetOptions(kWalkCrossHair);
    HDC dc = GetDC(PaneWindow());
    SetPixel(dc, 205, 150, RGB(255, 0, 0));
    ReleaseDC(PaneWindow(), dc);
    EXPECT_EQ(pane_->KeyDown(VK_SPACE, 0), 1);
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 205, 150), gui::Rgb(0, 0, 0));
}

TEST_F(WalkViewPaneDisplay, SelectObjectPicksTheOutermostGroup) {
    K_ModelObject* prism = PrismAhead();
    K_ModelObject* outer = prism->Parent()->Parent();
    ASSERT_EQ(gui::WindowPixel(PaneWindow(), 200, 150), gui::Rgb(255, 0, 0));

    pane_->SetTool(kWalkToolSelectObject);
    SendMessageA(PaneWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 150));
    SendMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
    pane_->MouseDown(200, 150, kWalkLeftButton | kWalkShift);
    pane_->MouseDown(5, 5, kWalkLeftButton);  // nothing there
    {
        RecordingShell shell;
        SendMessageA(PaneWindow(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150));
        SendMessageA(PaneWindow(), WM_RBUTTONUP, 0, MAKELPARAM(200, 150));
        EXPECT_EQ(shell.codes, (std::vector<std::int32_t>{0x4F424A50}));  // 'OBJP'
    }
    using Selection = std::pair<K_Object*, std::int32_t>;
    EXPECT_EQ(owner_.selections, (std::vector<Selection>{{outer, 1}, {outer, 0}, {outer, 1}}));
}

TEST_F(WalkViewPaneDisplay, TheTextureToolAndDropsTextureTheFaceUnderThePoint) {
    K_ModelObject* prism = PrismAhead();
    TestTexture stone("stone"), wood("wood"), brick("brick");
    pane_->SetTool(kWalkToolTexture);
    owner_.texture = stone.record;
    pane_->MouseDown(200, 150, kWalkLeftButton);
    K_Surface* surface = HitSurface(prism);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetTexture(0), stone.record);
    EXPECT_EQ(surface->GetTexture(2), stone.record);
    // Shift: only the side that was hit, the outer one from here.
    owner_.texture = wood.record;
    pane_->MouseDown(200, 150, kWalkLeftButton | kWalkShift);
    EXPECT_EQ(surface->GetTexture(0), stone.record);
    EXPECT_EQ(surface->GetTexture(2), wood.record);
    // A drop from a texture list: the side hit, both sides with Shift.
    RecordingPane* list = NewRecordingPane();
    list->SetDragKind(2);
    owner_.texture = brick.record;
    pane_->Drop(200, 150, list, 0);
    EXPECT_EQ(surface->GetTexture(0), stone.record);
    EXPECT_EQ(surface->GetTexture(2), brick.record);
    pane_->Drop(200, 150, list, kWalkShift);
    EXPECT_EQ(surface->GetTexture(0), brick.record);
    // Ctrl: the whole object.
    owner_.texture = wood.record;
    pane_->MouseDown(200, 150, kWalkLeftButton | kWalkCtrl);
    EXPECT_EQ(prism->GetTexture(0), wood.record);
    EXPECT_EQ(owner_.textured, 5);
    list->SetDragKind(0);
    EXPECT_EQ(pane_->AcceptsDrop(list), 0);
    list->Destroy();
    // The textures go before the scene: nothing may keep them.
    prism->SetTexture(nullptr, 1);
    surface->SetTexture(nullptr, 1);
}

TEST_F(WalkViewPaneDisplay, WalkCommandsTellTheOwner) {
    camera_->SetAngles(10, 20, 30);
    EXPECT_EQ(pane_->HandleCommand(0x54494C54, 0), 1);  // 'TILT' levels the view
    EXPECT_EQ(camera_->Angles()[0], 0);
    EXPECT_EQ(camera_->Angles()[1], 0);
    EXPECT_EQ(camera_->Angles()[2], 30);
    EXPECT_EQ(pane_->HandleCommand(0x454C4954, 0), 1);  // 'ELIT'
    EXPECT_EQ(pane_->HandleCommand(0x4F524254, 0), 1);  // 'ORBT' without the Orbit tool
    EXPECT_EQ(pane_->HandleCommand(0x58585858, 0), 0);
    using Notice = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(owner_.notices, (std::vector<Notice>{{7, 1016}, {6, 1022}}));
}

}  // namespace
