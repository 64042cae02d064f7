// The walk view pane on Windows: the frame drawn and copied, mouse navigation with its repeats
// and key navigation at its steady pace, presses by tool, the walk commands, the help lines and
// the hover labels.
#include <windows.h>

#include <algorithm>

#include "app/controller.h"
#include "app/document.h"
#include "app/frame_window.h"
#include "app/settings.h"
#include "core/cursor.h"
#include "core/progress.h"
#include "core/ticks.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/hit_test.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "math/angles.h"
#include "math/fixed.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "ui/tool_tip_window.h"
#include "ui/window.h"
#include "ui/window_host.h"
#include "walk/camera.h"
#include "walk/observer.h"
#include "walk/window/walk_view_pane.h"
#include "walk/window/walk_view_rules.h"

namespace {

constexpr std::int32_t kArrowCursor = 0;
constexpr std::int32_t kWalkCursor = 10000;
constexpr std::int32_t kCommandOrbit = 0x4F524254;             // 'ORBT'
constexpr std::int32_t kCommandHop = 0x484F5020;               // 'HOP '
constexpr std::int32_t kCommandTilt = 0x54494C54;              // 'TILT'
constexpr std::int32_t kCommandLights = 0x454C4954;            // 'ELIT'
constexpr std::int32_t kCommandObjectProperties = 0x4F424A50;  // 'OBJP'
constexpr std::int32_t kCommandCentreView = 0x43545256;        // 'CTRV'
constexpr std::int32_t kCommandGoHome = 0x4354524F;            // 'CTRO'
constexpr std::int32_t kCommandPrintView = 0x50524E54;         // 'PRNT'
constexpr std::int32_t kCommandEditSurface = 0x43534645;       // 'CSFE'
constexpr std::int32_t kOrbitDegrees = 5;
constexpr std::int32_t kLabelMargin = 16;
constexpr UINT_PTR kKeyPaceTimer = 0x574B;  // 'WK'

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

bool MouseMessageWaits() {
    MSG waiting;
    return PeekMessageA(&waiting, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD) !=
           0;
}

void DrainKeyMessages() {
    MSG waiting;
    while (PeekMessageA(&waiting, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE | PM_NOYIELD)) {
    }
}

// A key-up waits in the queue: a key has come up, however many repeats of it wait before it or
// however late a slow frame lets it be handled.  The look at the queue's status first has the
// window system hand over the input it holds (Wine reads the X server's events only now and
// then while messages keep coming).
bool KeyUpWaits() {
    GetQueueStatus(QS_KEY);
    MSG up;
    return PeekMessageA(&up, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE | PM_NOYIELD) != 0;
}

// The window that holds the keyboard focus, or one of its children, and is active.
bool HoldsFocus(HWND window) {
    if (!window) return false;
    HWND focus = GetFocus();
    if (focus != window && !IsChild(window, focus)) return false;
    return GetActiveWindow() == GetAncestor(window, GA_ROOT);
}

void CALLBACK KeyPaceTick(HWND hwnd, UINT, UINT_PTR, DWORD) {
    auto* pane = reinterpret_cast<K_Pane*>(GetWindowLongPtrA(hwnd, 0));
    if (auto* walk = dynamic_cast<K_WalkViewPane*>(pane))
        walk->ContinueKeyMoves();
    else
        KillTimer(hwnd, kKeyPaceTimer);
}

// The frame's timer: the period of its look while the user waits for something else, and the
// shortest, for a frame given up for input (its message comes after the input).
constexpr UINT_PTR kFrameTimer = 0x5746;  // 'WF'
constexpr std::uint32_t kFrameWaitMs = 200;
constexpr std::uint32_t kFrameAgainMs = USER_TIMER_MINIMUM;
// A frame asks the queue for input at most this often.
constexpr DWORD kInputAskMs = 20;
DWORD gInputAskedAt = 0;

void CALLBACK FrameTimerTick(HWND hwnd, UINT, UINT_PTR, DWORD) {
    auto* pane = reinterpret_cast<K_Pane*>(GetWindowLongPtrA(hwnd, 0));
    if (auto* walk = dynamic_cast<K_WalkViewPane*>(pane))
        walk->RetryFrame();
    else
        KillTimer(hwnd, kFrameTimer);
}

// A press, or a key that is not the system's repeat of a key held, waits in the queue.  Asked at
// most once every few node counts: a look at the queue goes to the window system's server under
// Wine.
std::int32_t InputWaits() {
    const DWORD now = GetTickCount();
    if (now - gInputAskedAt < kInputAskMs) return 0;
    gInputAskedAt = now;
    if (HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) & QS_MOUSEBUTTON) return 1;
    MSG key;
    if (!PeekMessageA(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD)) return 0;
    constexpr LPARAM kWasDown = LPARAM{1} << 30;
    const bool repeat =
        (key.message == WM_KEYDOWN || key.message == WM_SYSKEYDOWN) && (key.lParam & kWasDown);
    return repeat ? 0 : 1;
}

void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    MovePenTo(x0, y0);
    DrawLineTo(x1, y1);
}

}  // namespace

std::int32_t K_WalkViewPane::WantsMouseTracking() {
    return gWalkTrackingWord & 1;
}

void K_WalkViewPane::Init(std::int32_t mode) {
    K_Pane::Init(mode);
    owner_ = nullptr;
    camera_ = nullptr;
    zones_ = WalkZones{};
    fullScreen_ = 0;
    aspectWidth_ = aspectHeight_ = 0;
    options_ = 0;
    recording_ = 0;
    orbiting_ = 0;
    layout_ = WalkViewportLayout{};
    frameWanted_ = true;
    frameTimer_ = false;
    keptFrame_ = nullptr;
    keptSize_ = IntPoint{};
    keys_.Clear();
    keyPace_.Stop();
    tool_ = kWalkToolWalk;
    orbitDistance_ = 0.0;
    orbitCentre_[0] = orbitCentre_[1] = 0;
    labelledItem_ = nullptr;
    labelShown_ = 0;
    RegisterToolTipClass();
    labelWindow_ = new (std::nothrow) K_ToolTipWindow;
    if (labelWindow_) labelWindow_->Create();
}

void K_WalkViewPane::Destroy() {
    EndKeyPace();
    StopFrameTimer();
    FreeKeptFrame();
    if (GetHwnd()) RemovePropA(Hwnd(GetHwnd()), kWalkFramesDrawnProperty);
    if (labelWindow_) labelWindow_->Destroy();
    labelWindow_ = nullptr;
    K_Pane::Destroy();
}

void K_WalkViewPane::SetOwner(K_Controller* owner, K_Camera* camera) {
    owner_ = owner;
    camera_ = camera;
}

void K_WalkViewPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t) {
    if (owner_) owner_->AdjustPaneFrame(rect, mode, kWalkViewPaneKind);
}

void K_WalkViewPane::FrameChanged() {
    UpdateViewport();
}

void K_WalkViewPane::UpdateViewport() {
    zones_ = ComputeWalkZones(centre_);
    layout_ = LayOutWalkViewport(content_, centre_, aspectWidth_, aspectHeight_);
    if (!camera_) return;
    camera_->SetViewportSize(layout_.halfWidth, layout_.halfHeight);
    camera_->SetDrawingRect(layout_.viewport);
}

std::int32_t K_WalkViewPane::SetViewSize(std::int32_t width, std::int32_t height) {
    if (width == aspectWidth_ && height == aspectHeight_) return 0;
    aspectWidth_ = static_cast<std::int16_t>(width);
    aspectHeight_ = static_cast<std::int16_t>(height);
    UpdateViewport();
    return 1;
}

void K_WalkViewPane::RelayoutOwnerWindow() {
    if (OwnerWindow()) OwnerWindow()->RelayoutPanes(0);
}

void K_WalkViewPane::Send(std::int32_t kind, std::int32_t code, K_Object* sender,
                          std::int32_t data) {
    if (owner_) owner_->ReceiveCommand(sender, kind, code, data);
}

void K_WalkViewPane::MoveCamera(const WalkMove& move, std::int32_t steps) {
    if (!camera_) return;
    for (std::int32_t i = 0; i < steps; ++i) {
        if (HasOption(kWalkCollision))
            camera_->MoveByWithCollision(move.forward, move.sideways, move.vertical, move.yaw,
                                         move.pitch, move.roll);
        else
            camera_->MoveBy(move.forward, move.sideways, move.vertical, move.yaw, move.pitch,
                            move.roll);
    }
    Send(kNoticeChange, kWalkObserverMoved);
}

// ---- drawing ---------------------------------------------------------------------------------

void K_WalkViewPane::DrawContents(std::int32_t reason, std::int32_t, std::int32_t) {
    if (gDrawingSuspension != 0) return;
    if (reason != kUpdateOffscreen && reason != kUpdatePrinter && !gHitTestActive) {
        DrawForScreen();
        return;
    }
    BeginDrawing();
    if (gTextureManager) gTextureManager->LockAllImages();
    gDeviceCentre = centre_;
    if (reason == kUpdatePrinter)
        DrawForPrinter();
    else if (camera_)
        camera_->RenderFrame(0, 0);
    if (gTextureManager) gTextureManager->UnlockAllImages();
    EndDrawing();
}

void K_WalkViewPane::DrawForScreen() {
    // Asked for outside a paint, a frame is wanted now.
    if (painting_ == 0) frameWanted_ = true;
    if (!frameWanted_ && KeptFrameFits()) {
        ShowKeptFrame();
        return;
    }
    if (FrameMustWait()) {
        ShowKeptFrame();
        ArmFrameTimer(kFrameWaitMs);
        return;
    }
    if (RenderWholeFrame()) {
        frameWanted_ = false;
        return;
    }
    // Given up for the input waiting: the kept frame stays until the input is handled, and the
    // timer, whose message comes after it, asks for the frame again.
    ShowKeptFrame();
    ArmFrameTimer(kFrameAgainMs);
}

bool K_WalkViewPane::RenderWholeFrame() {
    BeginDrawing();
    if (gTextureManager) gTextureManager->LockAllImages();
    gDeviceCentre = centre_;
    bool whole = true;
    if (camera_) {
        const bool interruptible = !recording_;
        auto keptInputCheck = gWalkFrameServices.hasPendingInput;
        if (interruptible) gWalkFrameServices.hasPendingInput = InputWaits;
        gInputAskedAt = GetTickCount() - kInputAskMs;
        camera_->RenderFrame(interruptible ? 1 : 0, 0);
        gWalkFrameServices.hasPendingInput = keptInputCheck;
        whole = !camera_->FrameIncomplete();
        CountFrame();
    }
    if (whole) {
        PenNormal();
        SetForeColor(kBlackColor);
        PaintRect(layout_.letterbox1);
        PaintRect(layout_.letterbox2);
        DrawOverlays();
        SetForeColor(kBlackColor);
        Line(content_.left, content_.bottom - 1, content_.right, content_.bottom - 1);
        KeepFrame();
        CopyOffscreenToScreen(content_);
    }
    if (gTextureManager) gTextureManager->UnlockAllImages();
    EndDrawing();
    return whole;
}

void K_WalkViewPane::RequestFrame() {
    frameWanted_ = true;
    if (GetHwnd()) InvalidateRect(Hwnd(GetHwnd()), nullptr, FALSE);
}

void K_WalkViewPane::RetryFrame() {
    if (FrameMustWait()) return;
    StopFrameTimer();
    if (frameWanted_ && GetHwnd()) InvalidateRect(Hwnd(GetHwnd()), nullptr, FALSE);
}

bool K_WalkViewPane::FrameMustWait() const {
    if (ProgressIsOpen()) return true;
    HWND root = GetHwnd() ? GetAncestor(Hwnd(GetHwnd()), GA_ROOT) : nullptr;
    return root && !IsWindowEnabled(root);
}

void K_WalkViewPane::ArmFrameTimer(std::uint32_t periodMs) {
    if (!GetHwnd()) return;
    SetTimer(Hwnd(GetHwnd()), kFrameTimer, periodMs, FrameTimerTick);
    frameTimer_ = true;
}

void K_WalkViewPane::StopFrameTimer() {
    if (frameTimer_ && GetHwnd()) KillTimer(Hwnd(GetHwnd()), kFrameTimer);
    frameTimer_ = false;
}

bool K_WalkViewPane::KeptFrameFits() const {
    return keptFrame_ && keptSize_.h == content_.right && keptSize_.v == content_.bottom;
}

void K_WalkViewPane::KeepFrame() {
    if (!gSharedOffscreen || content_.right <= 0 || content_.bottom <= 0) return;
    if (!KeptFrameFits()) {
        FreeKeptFrame();
        keptFrame_ = NewOffscreen();
        if (keptFrame_ &&
            keptFrame_->Init(IntRect{0, 0, content_.right, content_.bottom}, -1, nullptr) != 0)
            FreeKeptFrame();
        if (!keptFrame_) return;
        keptSize_ = IntPoint{content_.right, content_.bottom};
    }
    gSharedOffscreen->CopyBitsTo(keptFrame_, content_, content_);
}

void K_WalkViewPane::ShowKeptFrame() {
    if (KeptFrameFits()) {
        keptFrame_->CopyBitsTo(this, content_, content_);
        return;
    }
    BeginDrawing();
    PenNormal();
    SetForeColor(kBlackColor);
    PaintRect(content_);
    CopyOffscreenToScreen(content_);
    EndDrawing();
}

void K_WalkViewPane::FreeKeptFrame() {
    if (keptFrame_) keptFrame_->Dispose();
    keptFrame_ = nullptr;
    keptSize_ = IntPoint{};
}

void K_WalkViewPane::CountFrame() {
    ++framesDrawn_;
    if (GetHwnd())
        SetPropA(Hwnd(GetHwnd()), kWalkFramesDrawnProperty,
                 reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(framesDrawn_)));
}

void K_WalkViewPane::DrawOverlays() {
    PenNormal();
    for (const WalkOverlayLine& line : WalkOverlayLines(centre_, zones_, options_)) {
        SetForeColor(line.white ? kWhiteColor : kBlackColor);
        Line(line.from.h, line.from.v, line.to.h, line.to.v);
    }
    SetForeColor(kBlackColor);
}

// ---- the mouse -------------------------------------------------------------------------------

void K_WalkViewPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                               std::int32_t inside) {
    const WalkPointerStep step = WalkPointerStepOf(tool_, modifiers, inside && h != kMouseLeftPane,
                                                   HasOption(kWalkButtonDown) != 0);
    if (step.label == WalkHover::kShow) ShowLabelAt(h, v);
    if (step.label == WalkHover::kHide) HideLabel();
    if (step.cursor != WalkPointerCursor::kUnchanged)
        SetCursorById(step.cursor == WalkPointerCursor::kWalk ? kWalkCursor : kArrowCursor);
    if (step.move) MoveCamera(MouseWalkMove(WalkZoneOf(h, v, centre_, zones_), modifiers));
}

void K_WalkViewPane::HitAt(std::int32_t h, std::int32_t v, HitRecord* hit) {
    RunHitTestPass(
        [this] {
            Update(kUpdateFull);
            return 0;
        },
        h, v, hit);
}

void K_WalkViewPane::EndOwnersTour() {
    if (auto* tour = dynamic_cast<WalkTourControl*>(owner_)) tour->EndTour();
}

void K_WalkViewPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    orbiting_ = 0;
    EndOwnersTour();
    // A press ends every key's move: its key-up may go elsewhere.
    StopKeyMoves();
    if (tool_ == kWalkToolWalk) {
        if (!HasOption(kWalkButtonDown)) Send(kNoticeRefresh, kWalkMoveEnded);
        return;
    }
    HitRecord hit;
    HitAt(h, v, &hit);
    // The world root's own faces are no object to act on.
    if (hit.object && hit.object->IsWorld()) hit = HitRecord{};
    auto* document = Document();
    if (hit.polygon >= 0 && document && document->PaneSwapMode() == 1) document->SetPaneSwapMode(2);
    if (tool_ == kWalkToolSelectSurface) EditSurface(hit);
    if ((tool_ == kWalkToolOrbit || tool_ == kWalkToolHop) && hit.object) AimAt(hit, modifiers);
    if (tool_ == kWalkToolSelectObject && hit.object) {
        Send(kNoticeEdit, kWalkSelectObject, OutermostGroupOf(hit.object),
             (modifiers & kWalkShift) ? 0 : 1);
        // A front frame whose views were never laid out lays them out to show the selection.
        if (K_FrameWindow* front = FrontFrameWindow(); front && front->LayoutMode() == 0)
            front->LayoutClient();
        if (modifiers & kWalkRightButton) PostShellCommand(kCommandObjectProperties);
    }
    // The Texture tool: both sides, or the side hit with Shift.
    if (tool_ == kWalkToolTexture)
        ApplyTexture(hit, WalkTextureSide(hit.side, modifiers, false),
                     (modifiers & kWalkCtrl) != 0);
}

K_Document* K_WalkViewPane::Document() const {
    if (!owner_) return nullptr;
    if (auto* document = dynamic_cast<K_Document*>(owner_->Owner())) return document;
    return dynamic_cast<K_Document*>(owner_->NextHandler());
}

void K_WalkViewPane::EditSurface(const HitRecord& hit) {
    if (!hit.object || hit.polygon < 0) return;
    auto* node = dynamic_cast<K_ObjectNode*>(hit.object);
    if (node && (node->GetDisplayFlags() & 1)) return;  // locked
    K_Document* document = Document();
    if (!document) return;
    K_Surface* surface = hit.object->GetSurface(hit.polygon);
    if (!surface) return;
    document->ShowEditor(hit.object, WalkSurfaceEditorScale(*document), surface,
                         WalkSurfaceEditorKind(hit.side));
    PostShellCommand(kCommandEditSurface);
}

void K_WalkViewPane::AimAt(const HitRecord& hit, std::int32_t modifiers) {
    double centre[3] = {};
    if (!WalkHitCentre(hit, centre)) return;
    const std::int16_t* eye = camera_ ? camera_->Position() : hopTarget_;
    const WalkAim aim = WalkAimFrom(eye, centre, (modifiers & kWalkCtrl) != 0);
    std::copy(aim.hopTarget, aim.hopTarget + 3, hopTarget_);
    std::copy(aim.orbitCentre, aim.orbitCentre + 2, orbitCentre_);
    orbitDistance_ = aim.orbitDistance;
    if (tool_ == kWalkToolOrbit) {
        orbiting_ = 1;
        PostShellCommand(kCommandOrbit);
    } else {
        PostShellCommand(kCommandHop);
    }
}

// ---- hover labels ----------------------------------------------------------------------------

void K_WalkViewPane::ShowLabelAt(std::int32_t h, std::int32_t v) {
    if (!labelWindow_ || !camera_ || gHitTestActive) return;
    HitRecord hit;
    HitAt(h, v, &hit);
    char text[kToolTipTextSize] = {};
    const void* item = WalkHoverLabel(hit, text, sizeof text);
    if (!item) {
        HideLabel();
        return;
    }
    if (item == labelledItem_ && labelShown_) return;
    HideLabel();
    POINT corner{h, v};
    if (GetHwnd()) ClientToScreen(Hwnd(GetHwnd()), &corner);
    labelShown_ = labelWindow_->ShowAt(corner.x - kLabelMargin, corner.y - kLabelMargin,
                                       corner.x + kLabelMargin, corner.y + kLabelMargin, text);
    labelledItem_ = item;
}

void K_WalkViewPane::HideLabel() {
    if (labelWindow_ && labelShown_) labelWindow_->Hide();
    labelShown_ = 0;
    labelledItem_ = nullptr;
}

void K_WalkViewPane::Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t modifiers) {
    if (!AcceptsDrop(source)) return;
    HitRecord hit;
    HitAt(h, v, &hit);
    if (hit.object && hit.object->IsWorld()) return;
    // A drop takes the opposite rule: the side hit, or both sides with Shift.
    ApplyTexture(hit, WalkTextureSide(hit.side, modifiers, true), (modifiers & kWalkCtrl) != 0);
}

void K_WalkViewPane::ApplyTexture(const HitRecord& hit, std::int32_t side, bool wholeObject) {
    if (!hit.object || hit.polygon < 0) return;
    auto* node = dynamic_cast<K_ObjectNode*>(hit.object);
    if (node && (node->GetDisplayFlags() & 1)) return;  // locked
    auto* texture = owner_ ? dynamic_cast<TextureRecord*>(owner_->SelectedTexture()) : nullptr;
    if (wholeObject) {
        hit.object->SetTexture(texture, side);
    } else if (K_Surface* surface = hit.object->GetSurface(hit.polygon)) {
        surface->SetTexture(texture, side);
    }
    if (texture) texture->RefreshUsers();
    Send(kNoticeChange, kWalkTextureApplied);
}

void K_WalkViewPane::MouseUp(std::int32_t, std::int32_t, std::int32_t) {
    if (tool_ == kWalkToolWalk && HasOption(kWalkButtonDown)) Send(kNoticeRefresh, kWalkMoveEnded);
}

void K_WalkViewPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    IntRect rect{h - 8, v - 8, h + 8, v + 8};
    ClampRectNearPoint(&rect, h, v);
    ShowHelpText(h, v, &rect, WalkHelpText(WalkZoneOf(h, v, centre_, zones_), modifiers, tool_));
}

std::int32_t K_WalkViewPane::AcceptsDrop(K_Pane* source) {
    return source && source->DragKind() == 2 ? 1 : 0;
}

// ---- keys ------------------------------------------------------------------------------------

bool K_WalkViewPane::DropKeysForWaitingMouse() {
    if (!MouseMessageWaits()) return false;
    StopKeyMoves();
    DrainKeyMessages();
    return true;
}

void K_WalkViewPane::StopKeyMoves() {
    keys_.Clear();
    EndKeyPace();
}

void K_WalkViewPane::StartKeyPace() {
    keyPace_.Start(TickCount());
    POINT pointer{};
    GetCursorPos(&pointer);
    keyPointer_ = IntPoint{pointer.x, pointer.y};
    if (GetHwnd()) SetTimer(Hwnd(GetHwnd()), kKeyPaceTimer, kWalkKeyStepMs, KeyPaceTick);
}

void K_WalkViewPane::EndKeyPace() {
    if (keyPace_.Running() && GetHwnd()) KillTimer(Hwnd(GetHwnd()), kKeyPaceTimer);
    keyPace_.Stop();
}

void K_WalkViewPane::TakeKeySteps() {
    if (!keys_.Moving()) {
        EndKeyPace();
        return;
    }
    // The walk moves only while its keys are down: with a key-up waiting, the steps wait for
    // it (they are taken later if another key still walks).
    if (KeyUpWaits()) return;
    const std::int32_t steps = keyPace_.TakeDue(TickCount());
    if (steps > 0) MoveCamera(keys_.Move(), steps);
}

void K_WalkViewPane::ContinueKeyMoves() {
    HWND window = OwnerWindow() ? Hwnd(OwnerWindow()->GetHwnd()) : nullptr;
    if (!window && GetHwnd()) window = GetParent(Hwnd(GetHwnd()));
    // With the focus gone the key-up goes elsewhere: the move must end here.  The mouse moved
    // takes over from the keys, as a mouse message waiting at a key-down does.
    POINT pointer{};
    GetCursorPos(&pointer);
    if (!HoldsFocus(window) || pointer.x != keyPointer_.h || pointer.y != keyPointer_.v) {
        StopKeyMoves();
        return;
    }
    TakeKeySteps();
}

std::int32_t K_WalkViewPane::KeyDown(std::int32_t key, std::int32_t modifiers) {
    if (modifiers & kWalkLeftButton) return 0;
    EndOwnersTour();
    if (DropKeysForWaitingMouse()) return 1;
    // A key-down of a key already held is the system's repeat: the pace moves, not the repeat.
    const bool repeated = keys_.Holds(key);
    if (keys_.Press(key) == 0) {
        EndKeyPace();
        if (fullScreen_ && key == kWalkKeySpace) {
            Update(kUpdateFull);
            return 1;
        }
        if (fullScreen_ && key == kWalkKeyEscape) return 1;
        return K_Pane::KeyDown(key, modifiers);
    }
    if (!keys_.Moving() || repeated) return 1;
    if (!keyPace_.Running()) StartKeyPace();
    TakeKeySteps();
    return 1;
}

std::int32_t K_WalkViewPane::KeyUp(std::int32_t key, std::int32_t modifiers) {
    if (modifiers & kWalkLeftButton) return 0;
    if (DropKeysForWaitingMouse()) return 1;
    if (keys_.Release(key) == 0) {
        EndKeyPace();
        return 0;
    }
    // The last direction key up: the move stops at once; Ctrl, Shift and Tab stay held.
    if (!keys_.Moving()) EndKeyPace();
    return 1;
}

// ---- commands --------------------------------------------------------------------------------

std::int32_t K_WalkViewPane::HandleCommand(std::int32_t code, std::int32_t) {
    switch (code) {
        case kCommandOrbit:
            // The timer's tick paces a tour as it paces an orbit.
            if (auto* tour = dynamic_cast<WalkTourControl*>(owner_)) tour->TourTick();
            // Orbiting needs the Orbit tool and a press that started it; no button selects the
            // tool, so the timer's command changes nothing otherwise.
            if (tool_ == kWalkToolOrbit && orbiting_) {
                if (auto* observer = dynamic_cast<K_Observer*>(camera_)) {
                    const FixedVector3 centre{orbitCentre_[0] * kFixedOne,
                                              orbitCentre_[1] * kFixedOne, 0};
                    observer->OrbitStep(kOrbitDegrees, orbitDistance_, centre);
                    Send(kNoticeChange, kWalkObserverMoved);
                }
            }
            return 1;
        case kCommandCentreView:
            CentreView();
            return 1;
        case kCommandGoHome:
            ReturnHome();
            return 1;
        case kCommandPrintView:
            Print();
            return 1;
        case kCommandHop:
            if (camera_) camera_->SetPosition(hopTarget_[0], hopTarget_[1], hopTarget_[2]);
            Send(kNoticeChange, kWalkObserverMoved);
            return 1;
        case kCommandTilt:
            if (camera_) camera_->LevelView();
            Send(kNoticeRefresh, kWalkObserverMoved);
            return 1;
        case kCommandLights:
            Send(kNoticeEdit, kWalkLightCommand);
            return 1;
        default:
            return 0;
    }
}

namespace {

K_DefaultSettings* DefaultsOf(K_Controller* owner) {
    auto* settings = owner ? dynamic_cast<K_Settings*>(owner->Settings()) : nullptr;
    return settings ? settings->Defaults() : nullptr;
}

}  // namespace

void K_WalkViewPane::CentreView() {
    auto* observer = dynamic_cast<K_Observer*>(camera_);
    K_DefaultSettings* defaults = DefaultsOf(owner_);
    if (!observer || !defaults) return;
    FixedVector3 angles;
    observer->GetPlacement(&defaults->home, &angles);
}

void K_WalkViewPane::ReturnHome() {
    auto* observer = dynamic_cast<K_Observer*>(camera_);
    K_DefaultSettings* defaults = DefaultsOf(owner_);
    if (!observer || !defaults) return;
    observer->MoveTo(defaults->home, FixedVector3{});
    Send(kNoticeChange, kWalkObserverMoved);
}
