#include <windows.h>

#include <cstring>

#include "core/alert.h"
#include "core/cursor.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "draw/screen_geometry.h"
#include "ui/button.h"
#include "ui/event_utilities.h"
#include "ui/menu.h"
#include "ui/pane.h"
#include "ui/pane_rules.h"
#include "ui/window.h"
#include "ui/window_host.h"

static_assert(sizeof(PAINTSTRUCT) <= 80);

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

constexpr std::int32_t kTextModeOpaque = 4;
constexpr std::int32_t kFeedbackHalf = 25;

PaneButton ButtonOf(UINT message) {
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) return PaneButton::kRight;
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK) return PaneButton::kMiddle;
    return PaneButton::kLeft;
}

// Whether a button's release waits in the thread's queue.
bool ButtonReleaseQueued() {
    MSG waiting;
    for (const UINT release : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP})
        if (PeekMessageA(&waiting, nullptr, release, release, PM_NOREMOVE)) return true;
    return false;
}

IntPoint SignedPoint(LPARAM lParam) {
    return IntPoint{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

std::int32_t Width(const IntRect& r) {
    return r.right - r.left;
}

std::int32_t Height(const IntRect& r) {
    return r.bottom - r.top;
}

// The pane of the deepest window of this thread under a screen point, with the point in that
// window's client coordinates.
K_Pane* PaneUnderScreenPoint(POINT screen, POINT* local) {
    HWND window = WindowFromPoint(screen);
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return nullptr;
    for (;;) {
        POINT inside = screen;
        ScreenToClient(window, &inside);
        HWND child = ChildWindowFromPoint(window, inside);
        if (!child || child == window) break;
        window = child;
    }
    char name[33] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, kPaneClassName) != 0) return nullptr;
    *local = screen;
    ScreenToClient(window, local);
    return reinterpret_cast<K_Pane*>(GetWindowLongPtrA(window, 0));
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

void K_Pane::Init(std::int32_t creationFlags) {
    refNum_ = -3;
    dragKind_ = 0;
    enabled_ = 0;
    horizontalResolution_ = verticalResolution_ = 72;
    modeFlags_ = 0;
    redirected_ = nullptr;
    controls_ = NewControlList();
    creationFlags_ = creationFlags;
    attached_ = 0;
    if (creationFlags & kPaneVerticalBar) {
        verticalBar_ = new K_PaneScrollBar;
        verticalBar_->InitVertical();
    }
    if (creationFlags & kPaneHorizontalBar) {
        horizontalBar_ = new K_PaneScrollBar;
        horizontalBar_->InitHorizontal();
    }
    window_ = nullptr;
    gdiObject_ = nullptr;
    ReleaseCapture();
    gMouseCaptured = 0;
    savedScroll_ = IntPoint{};
    framed_ = creationFlags & kPaneFramed;
    menus_ = NewMenuList();
    printMargins_ = IntRect{};
}

void K_Pane::Destroy() {
    if (owner_) owner_->RemovePane(this);
    if (gCurrentPane == this) EndPaneDrawing();
    if (controls_) controls_->Dispose();
    controls_ = nullptr;
    if (verticalBar_) verticalBar_->Free();
    if (horizontalBar_) horizontalBar_->Free();
    verticalBar_ = horizontalBar_ = nullptr;
    if (gdiObject_) DeleteObject(static_cast<HGDIOBJ>(gdiObject_));
    if (menus_) menus_->Dispose();
    menus_ = nullptr;
    // No global keeps pointing at a destroyed pane.
    if (gCurrentPane == this) gCurrentPane = nullptr;
    if (gTrackedPane == this) gTrackedPane = nullptr;
    if (gPaneUnderConstruction == this) gPaneUnderConstruction = nullptr;
    if (gSharedOffscreen && gSharedOffscreen->GetOwnerPane() == this)
        gSharedOffscreen->SetOwnerPane(nullptr);
    delete this;
}

void K_Pane::ResetPortState() {
    if (!GetCurrentPort()) return;
    SetPenPattern(1);
    SetPenMode(kPenModeCopy);
    SetTextMode(kTextModeOpaque);
    SelectPortFont(0, 12, 0);
    SetForeColor(kBlackColor);
    SetBackColor(kWhiteColor);
}

void K_Pane::CreateInWindow(K_Window* window) {
    owner_ = window;
    ResetPortState();
    IntRect rect;
    window->GetBounds(&rect);
    IntPoint scroll;
    AdjustFrame(&rect, &scroll, 1, 0);
    frame_ = laidOutFrame_ = rect;
    ResetCentre();
    GetContentBounds(&extent_);
    ComputeScrollLimits();

    gPaneUnderConstruction = this;
    // Child controls clip the pane's drawing, so that drawing the pane leaves them alone.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (creationFlags_ & kPaneVerticalBar) style |= WS_VSCROLL;
    if (creationFlags_ & kPaneHorizontalBar) style |= WS_HSCROLL;
    window_ = CreateWindowExA(0, kPaneClassName, nullptr, style, frame_.left, frame_.top,
                              Width(frame_), Height(frame_), Hwnd(window->GetHwnd()), nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (gPaneUnderConstruction == this) gPaneUnderConstruction = nullptr;

    BeginPaneDrawing();
    RefreshDepth();
    FrameChanged();
    if (verticalBar_) {
        verticalBar_->SetOwner(this);
        verticalBar_->SetRange(limits_.verticalMinimum, limits_.verticalMaximum);
        if (scroll.v != 0) verticalBar_->SetPosition(scroll.v, true);
        verticalBar_->EnableBar(true);
        SetVerticalSteps();
    }
    if (horizontalBar_) {
        horizontalBar_->SetOwner(this);
        horizontalBar_->SetRange(limits_.horizontalMinimum, limits_.horizontalMaximum);
        if (scroll.h != 0) horizontalBar_->SetPosition(scroll.h, true);
        horizontalBar_->EnableBar(true);
        SetHorizontalSteps();
    }
    EndPaneDrawing();
    controls_->AttachAll(this);
    attached_ = 1;
}

void K_Pane::DetachFromWindow() {
    attached_ = 0;
    ResetPortState();
    BeginPaneDrawing();
    if (verticalBar_) verticalBar_->ClearOwner();
    if (horizontalBar_) horizontalBar_->ClearOwner();
    EndPaneDrawing();
    controls_->DetachAll();
    if (window_) {
        ValidateRect(Hwnd(window_), nullptr);
        DestroyWindow(Hwnd(window_));
    }
    window_ = nullptr;
    owner_ = nullptr;
    if (menus_->IsInstalled()) PostShellCommand(kCommandRebuildMenus);
}

void K_Pane::Enable() {
    enabled_ = 1;
    RefreshDepth();
    BeginPaneDrawing();
    EndPaneDrawing();
    if (verticalBar_) verticalBar_->EnableBar(true);
    if (horizontalBar_) horizontalBar_->EnableBar(true);
    if (window_) EnableWindow(Hwnd(window_), TRUE);
}

void K_Pane::Disable() {
    enabled_ = 0;
    RefreshDepth();
    BeginPaneDrawing();
    EndPaneDrawing();
    if (verticalBar_) verticalBar_->EnableBar(false);
    if (horizontalBar_) horizontalBar_->EnableBar(false);
    if (window_) EnableWindow(Hwnd(window_), FALSE);
}

// ---- base virtual operations -------------------------------------------------------------------

void K_Pane::DrawDragFeedback(std::int32_t h, std::int32_t v) {
    FrameRect(IntRect{h - kFeedbackHalf, v - kFeedbackHalf, h + kFeedbackHalf, v + kFeedbackHalf});
    MovePenTo(h - kFeedbackHalf, v - kFeedbackHalf);
    DrawLineTo(h + kFeedbackHalf, v + kFeedbackHalf);
    MovePenTo(h + kFeedbackHalf, v - kFeedbackHalf);
    DrawLineTo(h - kFeedbackHalf, v + kFeedbackHalf);
}

// ---- layout ------------------------------------------------------------------------------------

void K_Pane::Relayout() {
    if (!owner_) return;
    GetContentBounds(&extent_);
    Reframe(0);
    if (window_) InvalidateRect(Hwnd(window_), nullptr, FALSE);
}

void K_Pane::Reframe(std::int32_t small) {
    if (!owner_) return;
    IntRect rect;
    owner_->GetBounds(&rect);
    const IntPoint before{HorizontalScrollPos(), VerticalScrollPos()};
    IntPoint scroll = before;
    AdjustFrame(&rect, &scroll, 2, small);
    if (scroll.h != before.h && horizontalBar_) horizontalBar_->SetPosition(scroll.h, true);
    if (scroll.v != before.v && verticalBar_) verticalBar_->SetPosition(scroll.v, true);
    frame_ = laidOutFrame_ = rect;
    ResetCentre();
    ComputeScrollLimits();
    UpdateScrollBars(false);
    if (window_) {
        MoveWindow(Hwnd(window_), frame_.left, frame_.top, Width(frame_), Height(frame_), TRUE);
        InvalidateRect(Hwnd(window_), nullptr, FALSE);
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void K_Pane::Update(std::int32_t reason) {
    if (!owner_ || owner_->IsMinimised() || !owner_->IsVisible()) return;
    if (IsIconic(Hwnd(owner_->GetHwnd()))) return;
    const std::int32_t h = HorizontalScrollPos();
    const std::int32_t v = VerticalScrollPos();
    // A redraw asked for while the pane draws already (a control it builds as it draws asks
    // its owner) leaves that drawing going: ended here, the rest would go to a dead port.
    const bool nested = gCurrentPane == this;
    BeginPaneDrawing();
    DrawContents(reason, h, v);
    if (PaneGreysContent(framed_ != 0, reason)) {
        SetPenMode(2);
        SetPenPattern(3);
        PaintRect(content_);
        SetPenPattern(1);
        SetPenMode(kPenModeCopy);
    }
    if (!nested) EndPaneDrawing();
}

void K_Pane::Invalidate() {
    // Asked for by what the pane builds as it paints (a dialog's page that relabels a control):
    // the paint at hand draws the pane, and ending it here would leave the rest of it to a dead
    // port.
    if (gCurrentPane == this && painting_ == 2) return;
    EndPaneDrawing();
    if (window_) InvalidateRect(Hwnd(window_), nullptr, FALSE);
}

void K_Pane::BeginPaneDrawing() {
    if (redirected_ || gCurrentPane == this) return;
    if (gCurrentPane) gCurrentPane->EndPaneDrawing();
    gCurrentPane = this;
    gDeviceCentre = centre_;
    if (!window_) return;
    auto* paint = reinterpret_cast<PAINTSTRUCT*>(paint_);
    HDC dc = painting_ == 1 ? BeginPaint(Hwnd(window_), paint) : AcquireWindowDC(Hwnd(window_));
    if (painting_ == 1) painting_ = 2;  // the paint is begun: EndPaint ends it
    dc_ = dc;
    SaveGdiState();
    SetCurrentPort(dc);
    if (Width(content_) > 0 && Height(content_) > 0) DiscardDrawing(&content_);
}

void K_Pane::EndPaneDrawing() {
    if (gCurrentPane != this) return;
    if (window_ && dc_) {
        RestoreGdiState();
        if (painting_ == 2) {
            EndPaint(Hwnd(window_), reinterpret_cast<PAINTSTRUCT*>(paint_));
            painting_ = 1;
        } else {
            ReleaseWindowDC(Hwnd(window_), static_cast<HDC>(dc_));
        }
        dc_ = nullptr;
    }
    gCurrentPane = nullptr;
    gDeviceCentre = IntPoint{};
}

std::int32_t K_Pane::BeginDrawing() {
    if (!redirected_) {
        const IntRect size{0, 0, Width(content_), Height(content_)};
        if (!gSharedOffscreen) {
            K_Offscreen* buffer = NewOffscreen();
            if (buffer && buffer->Init(size, -1, nullptr) == 0)
                gSharedOffscreen = buffer;
            else if (buffer)
                buffer->Dispose();
        } else {
            IntRect bounds;
            gSharedOffscreen->GetBounds(&bounds);
            if (Width(bounds) != Width(size) || Height(bounds) != Height(size))
                gSharedOffscreen->Resize(size, 0);
        }
        if (gSharedOffscreen) {
            gSharedOffscreen->SetOwnerPane(this);
            gSharedOffscreen->BeginDrawing();
            gSharedOffscreen->SetGlobalBounds(content_);
        }
    }
    if (controls_) controls_->DrawingBegins(0);
    DiscardDrawing(&content_);
    return 0;
}

// ---- controls and help -------------------------------------------------------------------------

// ---- mouse -------------------------------------------------------------------------------------

namespace {

// The screen rectangle of the drag outline about a point, its pen's width included.
RECT FeedbackRect(POINT point) {
    constexpr std::int32_t kReach = kFeedbackHalf + 2;
    return RECT{point.x - kReach, point.y - kReach, point.x + kReach, point.y + kReach};
}

// Without the white between the dots one phase would draw nothing, and the outline an erasing
// pass meant to take away would stay on the screen.  One pixel wide: a wider dotted pen draws
// solid, and the erasing pass must cover exactly what the outline covered.
void PrepareOutlinePen() {
    PrepareSelectionPen();
    SetPenSize(1, 1);
}

}  // namespace

void K_Pane::TrackDrag(std::int32_t dragArgument, std::int32_t dropArgument) {
    EndPaneDrawing();
    HDC screen = AcquireWindowDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(screen, pen);
    HGDIOBJ oldBrush = SelectObject(screen, GetStockObject(WHITE_BRUSH));
    HDC previousPort = GetCurrentPort();
    SetCurrentPort(screen);
    PrepareOutlinePen();

    MSG message;
    POINT point{0, 0};
    if (PeekMessageA(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) {
        const IntPoint at = SignedPoint(message.lParam);
        point = POINT{at.h, at.v};
        ClientToScreen(message.hwnd, &point);
    } else {
        // The press that started the drag has been taken: it was the last message read, and
        // the outline starts where it was, not at the screen's corner.
        const DWORD at = GetMessagePos();
        point = POINT{static_cast<std::int16_t>(LOWORD(at)), static_cast<std::int16_t>(HIWORD(at))};
    }
    StepSelectionPattern(1);
    DrawDragFeedback(point.x, point.y);

    // Everything the outline covered, repainted at the end: a window that redrew under the
    // outline (a drop target's marks, the gallery's highlight) makes the inverting erase leave
    // a trace there.
    RECT swept = FeedbackRect(point);
    K_Pane* target = nullptr;
    while (!PeekMessageA(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) {
        POINT next = point;
        if (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            // The mouse is captured: a point left of or above the window is negative.
            const IntPoint at = SignedPoint(message.lParam);
            next = POINT{at.h, at.v};
            ClientToScreen(message.hwnd, &next);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        const bool moved = next.x != point.x || next.y != point.y;
        // The old outline goes before the target draws its feedback, so that the two never
        // overlap on the screen.
        if (moved) {
            StepSelectionPattern(1);
            DrawDragFeedback(point.x, point.y);
        }
        POINT local{0, 0};
        K_Pane* under = PaneUnderScreenPoint(next, &local);
        target = nullptr;
        if (DragRestsOverSource(under == this, dragKind_)) {
            SetCursorById(0);
        } else if (under && under->AcceptsDrop(this)) {
            SetCursorById(0);
            target = under;
            under->DragOver(local.x, local.y, dragArgument);
            // The target drew through the shared pen state: the outline's pen again.
            SetCurrentPort(screen);
            PrepareOutlinePen();
        } else {
            SetCursorById(kNoDropCursor);
        }
        if (moved) {
            StepSelectionPattern(1);
            point = next;
            const RECT now = FeedbackRect(point);
            UnionRect(&swept, &swept, &now);
        } else {
            StepSelectionPattern(0);
        }
        DrawDragFeedback(point.x, point.y);
    }
    StepSelectionPattern(1);
    DrawDragFeedback(point.x, point.y);
    PenNormal();
    SelectObject(screen, oldPen);
    SelectObject(screen, oldBrush);
    DeleteObject(pen);
    ReleaseWindowDC(nullptr, screen);
    SetCurrentPort(previousPort);
    RedrawScreenRect(IntRect{swept.left, swept.top, swept.right, swept.bottom});

    if (target && !DragRestsOverSource(target == this, dragKind_)) {
        target->BeginPaneDrawing();
        POINT local = point;
        ScreenToClient(Hwnd(target->GetHwnd()), &local);
        target->Drop(local.x, local.y, this, dropArgument);
        target->EndPaneDrawing();
        // The press that began the drag activated a palette or a bar as it activates any
        // window; the drop's work lies in the frame now, and so do the keys that follow
        // (Ctrl+Z).
        if (target != this) HandActivationBackSoon(owner_);
    }
    BeginPaneDrawing();
}

void K_Pane::RunAsPopUp(std::int32_t h, std::int32_t v, std::int32_t inset, const IntRect* anchor) {
    const IntRect keptContent = content_, keptFrame = frame_, keptLaidOut = laidOutFrame_;
    const IntPoint keptCentre = centre_;
    POINT screenPoint{h, v};
    if (window_) ClientToScreen(Hwnd(window_), &screenPoint);
    K_Pane* opener = gCurrentPane;
    if (opener && opener->GetHwnd())
        SendMessageA(Hwnd(opener->GetHwnd()), WM_LBUTTONUP, 0, MAKELPARAM(h, v));
    if (opener) opener->EndPaneDrawing();

    if (!gSharedOffscreen) {
        K_Offscreen* buffer = NewOffscreen();
        if (buffer && buffer->Init(IntRect{0, 0, 32, 32}, -1, nullptr) == 0)
            gSharedOffscreen = buffer;
        else if (buffer)
            buffer->Dispose();
        if (!gSharedOffscreen) {
            PlayAlertBeep(1);
            return;
        }
    }
    gPopUpOffscreen = gSharedOffscreen;
    modeFlags_ = kPanePopUpMode;

    IntRect screen;
    GetScreenRect(&screen);
    IntRect adjusted = screen;
    IntPoint scroll{HorizontalScrollPos(), VerticalScrollPos()};
    AdjustFrame(&adjusted, &scroll, 4, 0);
    const IntRect rect =
        PlacePopUpFrame(adjusted, inset, IntPoint{screenPoint.x, screenPoint.y}, screen, anchor);

    auto* popUp = new K_Window;
    if (popUp->Create(rect, "Pop Up", 0, 0, 0x7FFF, 0x7FFF, 0, 0, kWindowPopUp, kCloseDestroys) !=
        0) {
        popUp->Destroy();
        modeFlags_ = 0;
        return;
    }
    popUp->AddPane(this);
    popUp->Show();
    Update(kUpdateFull);
    SetCapture(Hwnd(window_));
    gPopUpTracking = 1;
    gMouseCaptured = 1;
    if (gWindowShell) gWindowShell->RunModalLoop();

    popUp->RemovePane(this);
    popUp->Close();
    if (opener) opener->BeginPaneDrawing();
    modeFlags_ = 0;
    content_ = keptContent;
    frame_ = keptFrame;
    laidOutFrame_ = keptLaidOut;
    centre_ = keptCentre;
}

// ---- the window procedure ----------------------------------------------------------------------

std::intptr_t K_Pane::HandleMessage(NativeWindow window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
    HWND hwnd = Hwnd(window);
    switch (message) {
        case WM_DESTROY:
            ReleaseCapture();
            gMouseCaptured = 0;
            if (gTrackedPane == this) gTrackedPane = nullptr;
            return 0;
        case WM_PAINT: {
            painting_ = 1;
            RECT update;
            Update(GetUpdateRect(hwnd, &update, FALSE) ? kUpdatePaint : kUpdateFull);
            painting_ = 0;
            ValidateRect(hwnd, nullptr);  // a pane that drew nothing still answered the paint
            return 0;
        }
        case WM_ERASEBKGND:
            return attached_ ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
        case WM_WINDOWPOSCHANGING:
            if (!attached_) {
                reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_HIDEWINDOW;
                return 0;
            }
            return DefWindowProcA(hwnd, message, wParam, lParam);
        case WM_NCHITTEST: {
            const LRESULT hit = DefWindowProcA(hwnd, message, wParam, lParam);
            if (hit == HTCLIENT && gTrackedPane && gTrackedPane != this) {
                K_Pane* tracked = gTrackedPane;
                gTrackedPane = nullptr;
                tracked->HandleMouseMove(kMouseLeftPane, kMouseLeftPane, 0);
            }
            return hit;
        }
        case WM_KEYDOWN:
            return KeyDown(static_cast<std::int32_t>(wParam), GetModifierState());
        case WM_COMMAND: {
            const std::int32_t code = HIWORD(wParam);
            if (code == BN_CLICKED || code == CBN_SELENDOK || code == EN_KILLFOCUS) {
                PassCommandToControls(reinterpret_cast<NativeWindow>(lParam), code);
                HandActivationBackSoon(owner_);
            }
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // A scroll-bar control's request is its own, not the pane's.
            if (lParam) {
                PassCommandToControls(reinterpret_cast<NativeWindow>(lParam),
                                      kScrollNoticeBase + LOWORD(wParam));
                return 0;
            }
            K_PaneScrollBar* bar = message == WM_VSCROLL ? verticalBar_ : horizontalBar_;
            if (bar)
                bar->HandleScroll(static_cast<short>(LOWORD(wParam)),
                                  static_cast<short>(HIWORD(wParam)));
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            if (!gPopUpTracking) SetCapture(hwnd);
            gMouseCaptured = 1;
            const IntPoint at = SignedPoint(lParam);
            if (PanePressClosesPopUp(modeFlags_, PointInRect(at.h, at.v, content_))) {
                ReleaseCapture();
                gMouseCaptured = gPopUpTracking = 0;
                PostShellCommand(kCommandClose);
                return 0;
            }
            const bool doubleClick = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                                     message == WM_MBUTTONDBLCLK;
            HandleMouseDown(at.h, at.v,
                            PanePressModifiers(static_cast<std::int32_t>(wParam), ButtonOf(message),
                                               doubleClick));
            PostMessageA(hwnd, kMouseFeedbackMessage, wParam, lParam);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const IntPoint at = SignedPoint(lParam);
            const bool popUpTracking = gPopUpTracking != 0;
            if (!PaneReleaseHandled(gMouseCaptured != 0, popUpTracking)) return 0;
            // A click into a palette or bar is done: the frame takes the activation back, so
            // that the keys and the menu bar's next click go to it.  (Asked before the click's
            // work, which may close the palette's window.)
            HandActivationBackSoon(owner_);
            HandleMouseUp(at.h, at.v, static_cast<std::int32_t>(wParam));
            gMouseCaptured = 0;
            const PaneReleasePlan plan =
                PlanPaneRelease(popUpTracking, modeFlags_, PointInRect(at.h, at.v, content_));
            if (plan.releaseCapture) {
                ReleaseCapture();
                gPopUpTracking = 0;
            }
            if (plan.closeTarget) PostShellCommand(kCommandClose);
            if (plan.postFeedback) PostMessageA(hwnd, kMouseFeedbackMessage, wParam, lParam);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // A press that loses the mouse to another window (a dialog it opened takes the
            // keys and the release) is over for the pane: no release will come to it.
            if (gMouseCaptured && !gPopUpTracking && reinterpret_cast<HWND>(lParam) != hwnd)
                gMouseCaptured = 0;
            return 0;
        case WM_MOUSEMOVE:
        case kMouseFeedbackMessage: {
            std::int32_t keys = static_cast<std::int32_t>(wParam);
            if (message == kMouseFeedbackMessage)
                keys = PaneFeedbackButtons(keys, gMouseCaptured != 0);
            if (gTrackedPane && gTrackedPane != this)
                gTrackedPane->HandleMouseMove(kMouseLeftPane, kMouseLeftPane,
                                              PaneCapturedKeys(keys, gMouseCaptured != 0));
            const IntPoint at = SignedPoint(lParam);
            const std::int32_t modifiers = PaneMoveModifiers(keys, gMouseCaptured != 0);
            MSG waiting;
            if (PeekMessageA(&waiting, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                DispatchMessageA(&waiting);
            // A press whose release is queued already is over, however late the program meets
            // the release (a long repaint, a busy machine): a tick of it held would turn a click
            // into a long press (a row's menu instead of a double click's second press).
            if (message == kMouseFeedbackMessage && gMouseCaptured && ButtonReleaseQueued())
                return 0;
            HandleMouseMove(at.h, at.v, modifiers);
            const bool keepGoing =
                PaneFeedbackContinues(modifiers, gMouseCaptured != 0) || WantsMouseTracking();
            if (keepGoing && window_ &&
                !PeekMessageA(&waiting, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) &&
                !PeekMessageA(&waiting, nullptr, kMouseFeedbackMessage, kMouseFeedbackMessage,
                              PM_NOREMOVE)) {
                std::int32_t next = keys;
                if (PeekMessageA(&waiting, nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE))
                    next = PaneFeedbackKeys(next, waiting.message == WM_KEYDOWN,
                                            static_cast<std::int32_t>(waiting.wParam));
                PostMessageA(Hwnd(window_), kMouseFeedbackMessage, static_cast<WPARAM>(next),
                             lParam);
            }
            gTrackedPane = this;
            return 0;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK PaneWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* pane = reinterpret_cast<K_Pane*>(GetWindowLongPtrA(hwnd, 0));
    if (message == WM_CREATE && gPaneUnderConstruction) {
        pane = gPaneUnderConstruction;
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(pane));
        pane->SetWindowHandle(hwnd);
        ReleaseCapture();
        gMouseCaptured = 0;
        return 0;
    }
    if (!pane) return DefWindowProcA(hwnd, message, wParam, lParam);
    return pane->HandleMessage(hwnd, message, wParam, lParam);
}
