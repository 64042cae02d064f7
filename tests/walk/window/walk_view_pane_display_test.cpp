// The walk view pane on a real window under Wine: letterboxes and the cross hair, nothing drawn
// while drawing is suspended, mouse zones with and without "Button Down", held keys that
// step at their own pace until their key-up, a waiting mouse message or the loss of the focus, the
// tools, the hover labels and the walk commands.
#include "walk/window/walk_view_pane.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "../../model/model_test_support.h"
#include "app/controller.h"
#include "app/printer_port.h"
#include "app/settings.h"
#include "core/stream.h"
#include "draw/clip_region.h"
#include "draw/draw_state.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/png_file.h"
#include "gui_harness.h"
#include "model/attachment.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "raster/raster.h"
#include "recording_shell.h"
#include "scripted_printer_device.h"
#include "ui/tool_tip_window.h"
#include "ui_display_support.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk/observer.h"
#include "x_input.h"

namespace {

// A screen point well away from the test's window (40, 40 to 460, 380) and the "other" window.
constexpr POINT kPointerAside{900, 600};

// Handles one message at a time (held keys step on their timer) until `done` answers true or the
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
        if (noticeKind == 5 && code == kWalkObserverMoved) {
            ++moves;
            if (onMove) onMove();
        }
        if (noticeKind == 7 && code == kWalkMoveEnded) ++ends;
        if (noticeKind == 6 && code == kWalkSelectObject) selections.push_back({sender, data});
        if (noticeKind == 5 && code == kWalkTextureApplied) ++textured;
        notices.push_back({noticeKind, code});
    }
    K_Object* SelectedTexture() override { return texture; }
    K_Object* Settings() override { return settings; }
    K_Settings* settings = nullptr;
    std::vector<std::pair<K_Object*, std::int32_t>> selections;
    K_Object* texture = nullptr;
    std::function<void()> onMove;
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
        camera_ = new K_Observer;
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
    K_Observer* camera_ = nullptr;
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
    // The pointer stands still away from the window, as a person's does while walking by keys:
    // a pointer that moves ends the keys' move.
    if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(gui::XMoveTo(kPointerAside));
    SetForegroundWindow(GetAncestor(Window(), GA_ROOT));
    SetFocus(Window());
    ASSERT_EQ(GetFocus(), Window());
    gui::PumpPending();

    // Up steps at once, then 4 units at a time while held, and stops at its key-up.  The
    // system's repeated key-downs of the held key (bit 30 set) add no step of their own.
    SendMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(owner_.moves, 1);
    EXPECT_EQ(Distance(), 4);
    for (int i = 0; i < 20; ++i)
        SendMessageA(Window(), WM_KEYDOWN, VK_UP, 1 << 30);
    EXPECT_LT(owner_.moves, 10);
    ASSERT_TRUE(PumpFor(3000, [&] { return owner_.moves >= 5; }));
    EXPECT_EQ(Distance() % 4, 0);
    PostMessageA(Window(), WM_KEYUP, VK_UP, 0);
    // Each way of stopping is waited for (a loaded machine delivers late), then nothing moves on.
    const auto stopsAndStaysStill = [&] {
        EXPECT_TRUE(PumpFor(3000, [&] { return !pane_->Keys().Moving(); }));
        const std::int32_t still = Distance();
        PumpFor(150);
        EXPECT_EQ(Distance(), still);
    };
    stopsAndStaysStill();

    // A mouse message waiting at a key-down stops it and drops the queued key messages.
    PostMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
    PostMessageA(Window(), WM_KEYDOWN, VK_UP, 1 << 30);
    PostMessageA(PaneWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    std::int32_t still = Distance();
    PumpFor(300);
    EXPECT_EQ(Distance(), still);
    EXPECT_FALSE(pane_->Keys().Moving());

    // So does the pointer moving while the key is held.
    PostMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
    ASSERT_TRUE(PumpFor(3000, [&] { return pane_->Keys().Moving(); }));
    ASSERT_TRUE(gui::XMoveTo(POINT{kPointerAside.x + 7, kPointerAside.y + 5}));
    stopsAndStaysStill();

    // The focus going elsewhere ends it too: its key-up would never come here.
    PostMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
    ASSERT_TRUE(PumpFor(3000, [&] { return pane_->Keys().Moving(); }));
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 600, 20, 80, 40,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    stopsAndStaysStill();
    DestroyWindow(other);
}

// A held key walks only while it is down, however slow the frames: the system's repeats that
// queue behind a slow frame add no step, the walk keeps its pace by the time the key was held,
// and from the key-up on the camera stands still (the frame asked for before it is still drawn).
// The key goes down and up through X while the test handles no message, as a program busy with
// a frame meets them, so that the key-up waits behind the ticks already due.
TEST_F(WalkViewPaneDisplay, AHeldKeyStopsWithinAFrameOfItsRelease) {
    if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    PrismAhead();
    // Frames of a quarter of a second, longer than the system's repeat interval; each move asks
    // for one, as the walk window does, and is noted with its time and the camera's distance.
    camera_->SetRenderFlags(kWalkSeeIn | kWalkSeeOut);
    gWalkFrameServices.eraseToWhite = [](const IntRect&) { Sleep(250); };
    std::vector<std::pair<DWORD, std::int32_t>> moves;
    owner_.onMove = [&] {
        moves.push_back({GetTickCount(), Distance()});
        pane_->RequestFrame();
    };
    ASSERT_TRUE(gui::XMoveTo(kPointerAside));
    SetForegroundWindow(GetAncestor(Window(), GA_ROOT));
    SetFocus(Window());
    gui::PumpPending();

    const DWORD pressed = GetTickCount();
    ASSERT_TRUE(gui::RunXdotool("keydown Up", false));
    // Past the repeat's delay, so that repeats queue behind the frames.
    PumpFor(2000);
    const std::uint32_t framesHeld = pane_->FramesDrawn();
    // The key is up once xdotool has ended (the test's clock reads that a little late, which
    // counts a move in between as one before the key-up).
    ASSERT_TRUE(gui::RunXdotool("keyup Up", false));
    const DWORD released = GetTickCount();
    PumpFor(3000, [&] { return !pane_->Keys().Moving() && !pane_->FrameWanted(); });
    PumpFor(500);
    gWalkFrameServices.eraseToWhite = nullptr;
    owner_.onMove = nullptr;

    EXPECT_GT(framesHeld, 3u);
    EXPECT_FALSE(pane_->Keys().Moving());
    ASSERT_FALSE(moves.empty());
    std::int32_t movesAfter = 0;
    std::int32_t atRelease = 0;
    for (const auto& [tick, distance] : moves) {
        if (static_cast<std::int32_t>(tick - released) > 0)
            ++movesAfter;
        else
            atRelease = distance;
    }
    // 4 units a step: a step at the press and one every 16 ms after it, whatever the repeats.
    const auto mostSteps = static_cast<std::int32_t>((released - pressed) / kWalkKeyStepMs) + 1;
    EXPECT_LE(atRelease, 4 * mostSteps) << "the walk went faster than its pace";
    EXPECT_EQ(movesAfter, 0) << "moves after the key-up";
    EXPECT_EQ(Distance(), atRelease) << "walked on after the key-up";
}

// A frame that meets a new key waiting in the queue gives way to it: the key stays queued, the
// screen keeps the frame it had (the red prism ahead), and the frame is drawn after the key was
// handled.  A key the
// system repeats for a key held is no reason to stop.
TEST_F(WalkViewPaneDisplay, AFrameGivesWayToANewKeyAndIsDrawnAfterIt) {
    PrismAhead();
    K_ModelObject* world = holder_->Model();
    // More boxes than the frame counts between its looks at the queue.
    for (std::int32_t k = 0; k < 60; ++k) {
        K_ModelObject* box = holder_->NewModelObject();
        box->Init(holder_);
        K_Array* square = MakeSquare(2);
        box->InitPrism(3, 1, square, Units(2), 0);
        square->Destroy();
        box->SetPosition(Units(k % 10 * 6 - 27), Units(60 + k / 10 * 6), Units(-25));
        box->SetColour(RgbColor{0, 0xFFFF, 0}, 0xFFFF, 1);
        world->AddChild(box);
    }
    camera_->AttachModel();
    pane_->Update(kUpdateFull);
    ASSERT_FALSE(pane_->FrameWanted());
    const std::uint32_t drawn = pane_->FramesDrawn();
    MSG waiting;

    const LPARAM repeat = LPARAM{1} << 30;
    PostMessageA(PaneWindow(), WM_KEYDOWN, 'Q', repeat);
    pane_->RequestFrame();
    UpdateWindow(PaneWindow());
    EXPECT_FALSE(pane_->FrameWanted()) << "a repeated key stopped the frame";
    PeekMessageA(&waiting, PaneWindow(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);

    PostMessageA(PaneWindow(), WM_KEYDOWN, 'Q', 0);
    pane_->RequestFrame();
    UpdateWindow(PaneWindow());
    EXPECT_TRUE(pane_->FrameWanted()) << "the frame did not give way to the key";
    EXPECT_EQ(pane_->FramesDrawn(), drawn + 2);
    EXPECT_TRUE(PeekMessageA(&waiting, PaneWindow(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 200, 150), gui::Rgb(255, 0, 0));
    ASSERT_TRUE(PumpFor(3000, [&] { return !pane_->FrameWanted(); }));
    EXPECT_EQ(pane_->FramesDrawn(), drawn + 3);
}

TEST_F(WalkViewPaneDisplay, FullScreenSwallowsEscapeAndRedrawsOnSpace) {
    EXPECT_EQ(pane_->KeyDown(VK_ESCAPE, 0), 0);
    pane_->SetFullScreen(1);
    EXPECT_EQ(pane_->KeyDown(VK_ESCAPE, 0), 1);
    pane_->SetOptions(kWalkCrossHair);
    HDC dc = GetDC(PaneWindow());
    SetPixel(dc, 205, 150, RGB(255, 0, 0));
    ReleaseDC(PaneWindow(), dc);
    ASSERT_EQ(gui::WindowPixel(PaneWindow(), 205, 150), gui::Rgb(255, 0, 0));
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

// The middle of the object's box, in whole units.
std::vector<double> BoxCentre(const K_ModelObject* object) {
    FixedVector3 low, high;
    object->GetBounds(&low, &high);
    std::vector<double> centre;
    for (std::int32_t k = 0; k < 3; ++k)
        centre.push_back((FixedToDouble(low[k]) + FixedToDouble(high[k])) / 2);
    return centre;
}

TEST_F(WalkViewPaneDisplay, HopAndOrbitAimAtTheObjectUnderThePoint) {
    K_ModelObject* prism = PrismAhead();
    const std::vector<double> c = BoxCentre(prism);
    auto expect = [&](std::int32_t k, double factor) {
        return static_cast<std::int32_t>(c[k] + (0 - c[k]) * factor);
    };
    {
        RecordingShell shell;
        pane_->SetTool(kWalkToolOrbit);
        pane_->MouseDown(200, 150, kWalkLeftButton);
        EXPECT_EQ(shell.codes, (std::vector<std::int32_t>{0x4F524254}));  // 'ORBT'
        EXPECT_TRUE(pane_->IsOrbiting());
        EXPECT_NEAR(pane_->OrbitDistance(), std::hypot(c[0], c[1]), 1e-9);
        EXPECT_EQ(pane_->OrbitCentre()[1], static_cast<std::int16_t>(c[1]));
        pane_->SetTool(kWalkToolHop);
        pane_->MouseDown(200, 150, kWalkLeftButton | kWalkCtrl);
        EXPECT_EQ(pane_->HopTarget()[1], expect(1, 5));
        pane_->MouseDown(200, 150, kWalkLeftButton);
        EXPECT_EQ(shell.codes.back(), 0x484F5020);  // 'HOP '
        EXPECT_FALSE(pane_->IsOrbiting());          // any press ends the orbit
    }
    for (std::int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(pane_->HopTarget()[k], expect(k, 0.2)) << k;
    EXPECT_EQ(pane_->HandleCommand(0x484F5020, 0), 1);
    EXPECT_EQ(Y(), expect(1, 0.2));

    // 'ORBT' steps round the centre only while the Orbit tool's press started it.
    owner_.moves = 0;
    EXPECT_EQ(pane_->HandleCommand(0x4F524254, 0), 1);
    EXPECT_EQ(owner_.moves, 0);
    pane_->SetTool(kWalkToolOrbit);
    {
        RecordingShell shell;
        pane_->MouseDown(200, 150, kWalkLeftButton);
    }
    const std::int16_t before[2] = {camera_->Position()[0], camera_->Position()[1]};
    EXPECT_EQ(pane_->HandleCommand(0x4F524254, 0), 1);
    EXPECT_EQ(owner_.moves, 1);
    EXPECT_NE(before[0] == camera_->Position()[0] && before[1] == camera_->Position()[1], true);
    const double radius = std::hypot(camera_->Position()[0] - pane_->OrbitCentre()[0],
                                     camera_->Position()[1] - pane_->OrbitCentre()[1]);
    EXPECT_NEAR(radius, pane_->OrbitDistance(), 1.5);
}

// Once the hit polygon has a surface, Hop and Orbit aim at the middle of its vertices (the
// prism's near face, 70 ahead) rather than at the middle of the box (100 ahead).
TEST_F(WalkViewPaneDisplay, HopAimsAtTheHitFacesVerticesOnceItHasASurface) {
    K_ModelObject* prism = PrismAhead();
    WalkNode* node = prism->WalkNodeAt(0);
    ASSERT_NE(node, nullptr);
    for (std::int32_t i = 0; i < node->FaceCount(); ++i)
        ASSERT_NE(prism->GetSurface(node->FaceAt(i)->PolygonIndex()), nullptr);
    RecordingShell shell;
    pane_->SetTool(kWalkToolHop);
    pane_->MouseDown(200, 150, kWalkLeftButton);
    const std::int16_t* target = pane_->HopTarget();
    EXPECT_EQ(target[0], 0);
    EXPECT_EQ(target[1], 56);  // 70 + (0 - 70) / 5
    EXPECT_EQ(target[2], 0);
    pane_->SetTool(kWalkToolOrbit);
    pane_->MouseDown(200, 150, kWalkLeftButton);
    EXPECT_EQ(pane_->OrbitCentre()[1], 70);
    EXPECT_NEAR(pane_->OrbitDistance(), 70.0, 1e-9);
}

TEST_F(WalkViewPaneDisplay, ATextAttachmentShowsAsAHoverLabel) {
    K_ModelObject* prism = PrismAhead();
    K_AttachmentList* list = NewAttachmentList("");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Add(kTagText, "Red door", 8, "x", 1), 1);
    prism->TakeAttachments(list);
    pane_->SetOptions(kWalkButtonDown);  // the pointer alone does not walk
    ASSERT_NE(pane_->LabelWindow(), nullptr);
    Move(200, 150);
    EXPECT_TRUE(pane_->LabelWindow()->IsShown());
    EXPECT_STREQ(pane_->LabelWindow()->Text(), "Red door");
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(pane_->LabelWindow()->Hwnd())));
    Move(5, 5);  // the background: no label
    EXPECT_FALSE(pane_->LabelWindow()->IsShown());
    // Nothing hovers while a button is held.
    SendMessageA(PaneWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(PaneWindow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 150));
    EXPECT_FALSE(pane_->LabelWindow()->IsShown());
    SendMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
}

TEST_F(WalkViewPaneDisplay, CentreViewKeepsTheHomeThatCentreObserverReturnsTo) {
    owner_.settings = NewSettings();
    camera_->SetPosition(10, 20, 30);
    EXPECT_EQ(pane_->HandleCommand(0x43545256, 0), 1);  // 'CTRV'
    const FixedVector3 home = owner_.settings->Defaults()->home;
    EXPECT_EQ(home.x, Units(10));
    EXPECT_EQ(home.y, Units(20));
    EXPECT_EQ(home.z, Units(30));
    camera_->SetPosition(-50, 7, 0);
    camera_->SetAngles(3, 4, 5);
    owner_.notices.clear();
    EXPECT_EQ(pane_->HandleCommand(0x4354524F, 0), 1);  // 'CTRO'
    EXPECT_EQ(camera_->Position()[0], 10);
    EXPECT_EQ(camera_->Position()[2], 30);
    for (std::int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(camera_->Angles()[k], 0);
    EXPECT_EQ(owner_.notices, (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 1016}}));
    owner_.settings->Free();
    owner_.settings = nullptr;
}

// ---- print and snapshots ---------------------------------------------------------------------

std::uint32_t Rgb32(const RgbColor& colour) {
    return static_cast<std::uint32_t>((colour.red >> 8) << 16 | (colour.green >> 8) << 8 |
                                      (colour.blue >> 8));
}

// The frame as the pane renders it into an off-screen of the rectangle's size (reason 11).
K_Offscreen* Rendered(K_Pane* pane, const IntRect& rect) {
    K_Offscreen* image = NewOffscreen();
    EXPECT_EQ(image->Init(rect, -1, nullptr), 0);
    image->SetRefNum(-6);
    EXPECT_EQ(pane->DrawToPort(image), 0);
    return image;
}

// The largest difference of one channel between the two images' pixels, and how many pixels
// differ at all.
struct Difference {
    std::int32_t largest = 0;
    std::int32_t pixels = 0;
    double mean = 0;  // of every channel's difference
};
Difference Compare(K_Offscreen* image, const std::function<std::uint32_t(int, int)>& other,
                   int width, int height) {
    Difference d;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = Rgb32(image->GetPixel(x, y)), b = other(x, y);
            if (a != b) ++d.pixels;
            for (int shift : {0, 8, 16}) {
                const int channel = std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                             static_cast<int>((b >> shift) & 0xFF));
                d.largest = std::max(d.largest, channel);
                d.mean += channel;
            }
        }
    d.mean /= 3.0 * width * height;
    return d;
}

class WalkViewOutput : public WalkViewPaneDisplay {
protected:
    void SetUp() override {
        WalkViewPaneDisplay::SetUp();
        owner_.settings = NewSettings();
        keptFlash_ = gFlashGraphics;
        // The rasteriser fills buffers of the screen's format.
        ASSERT_EQ(BuildScreenDeviceList(), 0);
        ASSERT_EQ(StartRaster(), 0);
    }
    void TearDown() override {
        gFlashGraphics = keptFlash_;
        static_cast<K_PrinterPort*>(frame_->PrinterPort())->AttachDevice(nullptr, IntRect{});
        SetWalkPictWriter(nullptr);
        WalkViewPaneDisplay::TearDown();
        DisposeScreenDeviceList();
        owner_.settings->Free();
    }
    std::int32_t keptFlash_ = 0;
};

TEST_F(WalkViewOutput, ABandedPrintEqualsTheRenderAndTheFlagsComeBack) {
    PrismAhead();
    const IntRect page{0, 0, 400, 300};
    gFlashGraphics = 1;
    K_Offscreen* reference = Rendered(pane_, page);
    ASSERT_EQ(Rgb32(reference->GetPixel(200, 150)), 0xFF0000u);
    gui::DibCanvas paper(400, 300);
    auto* port = static_cast<K_PrinterPort*>(frame_->PrinterPort());
    port->AttachDevice(paper.Dc(), page);
    const std::uint32_t flags = camera_->GetRenderFlags(0xFFFFFFFFu);
    // 400 pixels of 32 bits: bands of 38 rows, the last of 34.
    EXPECT_EQ(pane_->HandleCommand(0x50524E54, 0), 1);  // 'PRNT'
    EXPECT_EQ(camera_->GetRenderFlags(0xFFFFFFFFu), flags);
    EXPECT_FALSE(pane_->IsPrinting());
    const Difference banded = Compare(
        reference, [&](int x, int y) { return paper.PixelAt(x, y); }, 400, 300);
    EXPECT_EQ(banded.pixels, 0) << "largest difference " << banded.largest;
    EXPECT_EQ(port->PagesStarted(), 0);

    // Without "Flash Graphics" the frame goes straight to the printer, on one page.
    gFlashGraphics = 0;
    gui::DibCanvas plain(400, 300);
    port->AttachDevice(plain.Dc(), page);
    EXPECT_EQ(pane_->HandleCommand(0x50524E54, 0), 1);
    EXPECT_EQ(port->PagesStarted(), 1);
    EXPECT_EQ(port->PagesEnded(), 1);
    EXPECT_EQ(plain.PixelAt(200, 150), 0xFF0000u);
    EXPECT_EQ(plain.PixelAt(10, 10), Rgb32(reference->GetPixel(10, 10)));
    reference->Dispose();
    // Printed in white, the faces are white; the camera's flags come back.
    owner_.settings->Render()->blackAndWhitePrint = 1;
    gFlashGraphics = 1;
    gui::DibCanvas white(400, 300);
    port->AttachDevice(white.Dc(), page);
    EXPECT_EQ(pane_->HandleCommand(0x50524E54, 0), 1);
    EXPECT_EQ(white.PixelAt(200, 150), 0xFFFFFFu);
    EXPECT_EQ(camera_->GetRenderFlags(0xFFFFFFFFu), flags);
    // Without a device the job's print dialog runs; cancelled, nothing is printed.
    port->AttachDevice(nullptr, IntRect{});
    ScriptedPrinterDevice cancelling;
    SetPrinterDevice(&cancelling);
    EXPECT_EQ(pane_->HandleCommand(0x50524E54, 0), 1);
    SetPrinterDevice(nullptr);
    EXPECT_EQ(cancelling.dialogsShown, 1);
    EXPECT_EQ(port->PagesStarted(), 1);
}

struct PictCall {
    IntRect bounds;
    std::int32_t calls = 0;
};
PictCall gPictCall;

TEST_F(WalkViewOutput, SnapshotsReadBackAsTheRender) {
    PrismAhead();
    K_ExportSettings* settings = owner_.settings->Export();
    settings->pictureSizePreset = 0;
    settings->pictureRect = IntRect{0, 0, 160, 120};
    settings->colourDepth = 24;
    settings->colourFlag = 1;
    settings->compression = 0;
    K_Offscreen* reference = Rendered(pane_, settings->pictureRect);
    ASSERT_EQ(Rgb32(reference->GetPixel(80, 60)), 0xFF0000u);

    struct Case {
        std::int32_t format;
        double meanTolerance;  // of one channel
    };
    for (const Case& c : {Case{kSnapshotPng, 0}, Case{kSnapshotJpeg, 6}}) {
        SCOPED_TRACE(c.format);
        K_Stream* file = NewMemoryStream(kStreamWriting);
        ASSERT_EQ(pane_->SaveSnapshot(file, c.format), 0);
        file->SetDirection(kStreamReading);
        file->SetPosition(0);
        K_RasterReader* reader = c.format == kSnapshotPng
                                     ? static_cast<K_RasterReader*>(new K_PngReader)
                                     : new K_JpegReader;
        reader->Init(file);
        ASSERT_EQ(reader->Read(24), 0);
        K_Offscreen* back = reader->Image();
        IntRect bounds;
        back->GetBounds(&bounds);
        EXPECT_EQ(bounds, settings->pictureRect);
        const Difference d = Compare(
            reference, [&](int x, int y) { return Rgb32(back->GetPixel(x, y)); }, 160, 120);
        EXPECT_LE(d.mean, c.meanTolerance) << "largest " << d.largest;
        if (c.meanTolerance == 0) {
            EXPECT_EQ(d.pixels, 0);
        }
        back->Dispose();
        reader->Free();
        file->Destroy();
    }

    // BMP and PICT reach their writers with the picture's size.
    K_Stream* file = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(pane_->SaveSnapshot(file, kSnapshotBmp), 0);
    const std::uint8_t* bytes = file->Bytes();
    ASSERT_GE(file->Length(), 54);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[18] | bytes[19] << 8, 160);
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 120);
    EXPECT_EQ(bytes[28], 24);
    file->Destroy();
    SetWalkPictWriter([](K_Drawable* picture, K_Stream*) {
        picture->GetBounds(&gPictCall.bounds);
        ++gPictCall.calls;
        return 0;
    });
    file = NewMemoryStream(kStreamWriting);
    EXPECT_EQ(pane_->SaveSnapshot(file, kSnapshotPict), 0);
    EXPECT_EQ(gPictCall.calls, 1);
    EXPECT_EQ(gPictCall.bounds, settings->pictureRect);
    // Other formats write nothing.
    EXPECT_EQ(pane_->SaveSnapshot(file, 7), 0);
    EXPECT_EQ(file->Length(), 0);
    file->Destroy();
    reference->Dispose();
}

}  // namespace
