#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/cursor.h"
#include "core/file_system.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "ui/event_utilities.h"
#include "ui/menu.h"
#include "ui/pane.h"
#include "ui/tool_tip_window.h"
#include "ui/window.h"
#include "ui/window_host.h"
#include "ui/window_messages.h"
#include "ui/window_rules.h"
#include "ui/window_stacking_win32.h"

K_Window* gWindowUnderConstruction = nullptr;
std::int32_t gWindowPositionsFrozen = 0;

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

constexpr std::int32_t kNoDefault = -1;
constexpr std::int32_t kComboBoxStyleBits = 3;

BOOL CALLBACK EnableWindowCallback(HWND window, LPARAM except) {
    // The tool tip is made disabled, so that it never takes the activation: it stays so.
    char name[33] = {};
    GetClassNameA(window, name, sizeof name);
    if (window != reinterpret_cast<HWND>(except) && std::strcmp(name, kToolTipClassName) != 0)
        EnableWindow(window, TRUE);
    return TRUE;
}

BOOL CALLBACK DisableWindowCallback(HWND window, LPARAM except) {
    if (window != reinterpret_cast<HWND>(except)) EnableWindow(window, FALSE);
    return TRUE;
}

NativeWindow ActiveFrameHwnd() {
    K_WindowHost* frame = ShellActiveFrame();
    return frame ? frame->Hwnd() : nullptr;
}

// The activation goes to the main frame (or the active frame while there is none yet).
void ActivateMainFrame() {
    HWND main = Hwnd(ShellMainFrameHwnd());
    if (!main) main = Hwnd(ActiveFrameHwnd());
    if (main) SetActiveWindow(main);
}

// Whether the window is a palette or a bar, which hands the activation back to the frame.
bool HandsActivationBack(HWND window) {
    const K_Window* owner = window && IsWindoidWindow(window) ? WindowOfHwnd(window) : nullptr;
    return owner && (owner->Flags() & (kWindowPalette | kWindowFrameBar)) != 0;
}

// Whether the keys go to an edit field of the window: typing there keeps the activation.
bool FocusInEditField(HWND window) {
    HWND focus = GetFocus();
    if (!focus || !IsChild(window, focus)) return false;
    char name[16] = {};
    GetClassNameA(focus, name, sizeof name);
    return lstrcmpiA(name, "Edit") == 0;
}

// Whether the pane under the cursor has a combo box whose list is dropped down.
bool ComboListOpenUnderCursor(K_Window* window) {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(Hwnd(window->GetHwnd()), &point);
    K_Pane* pane = window->PaneAt(point.x, point.y);
    if (!pane) return false;
    K_Control* combo = pane->FindControlByStyle(kComboBoxStyleBits);
    if (!combo) return false;
    HWND focus = GetFocus();
    return focus && SendMessageA(focus, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// The MDI client brings a document window forward for a left press only.  A right or middle
// press comes to the window itself while it is not active (its panes are disabled then): it
// activates the window too and goes on to the pane under it, so that what the press opens (a
// right-click's Quake Object Properties) gives the keys back to this window when it closes.
bool ActivateForPress(K_Window* window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!WindowIsMdiChild(window->Flags()) || GetActiveMdiWindow(window->Frame()) == window)
        return false;
    window->BringToFront();
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    HWND pane = ChildWindowFromPointEx(hwnd, at, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    char name[33] = {};
    if (pane && pane != hwnd && GetClassNameA(pane, name, sizeof name) &&
        std::strcmp(name, kPaneClassName) == 0) {
        MapWindowPoints(hwnd, pane, &at, 1);
        SendMessageA(pane, message, wParam, MAKELPARAM(at.x, at.y));
    }
    return true;
}

LRESULT WindowMessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    K_Window* window = WindowOfHwnd(hwnd);
    if (!window) window = gWindowUnderConstruction;
    if (!window) return kNoDefault;
    const bool handsBack = (window->Flags() & (kWindowPalette | kWindowFrameBar)) != 0;
    switch (message) {
        case WM_CREATE:
            SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(gWindowUnderConstruction));
            window->SetWindowHandle(hwnd);
            if (handsBack) PostMessageA(hwnd, kReturnActivationMessage, 0, 0);
            return 0;
        case WM_SIZE:
            window->HandleSizeChange();
            return kNoDefault;
        case WM_ACTIVATE:
            if (handsBack && LOWORD(wParam) != WA_INACTIVE && lParam)
                PostMessageA(reinterpret_cast<HWND>(lParam), kReturnActivationMessage, 0, 0);
            return kNoDefault;
        case WM_CLOSE:
            for (std::int32_t i = 0; i < window->PaneCount(); ++i)
                if (window->PaneAtIndex(i)->TakeCloseRequest()) return 0;
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            window->Close();
            return 0;
        case WM_ERASEBKGND:
            // A palette or bar shows the button face where no pane lies: palettes that change
            // with the active window leave no old buttons behind.
            if (handsBack) {
                RECT client;
                GetClientRect(hwnd, &client);
                FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
                return 1;
            }
            return 0;
        case WM_ACTIVATEAPP:
            window->ShowForAppActivation(static_cast<std::int32_t>(wParam));
            break;
        case WM_GETMINMAXINFO:
            if (!(window->Flags() & kWindowDialog)) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                std::int32_t w = 0, h = 0;
                window->MinimumSize(&w, &h);
                info->ptMinTrackSize = POINT{w, h};
                window->MaximumSize(&w, &h);
                info->ptMaxTrackSize = POINT{w, h};
            }
            return kNoDefault;
        case WM_NCHITTEST:
            if (gTrackedPane) {
                K_Pane* tracked = gTrackedPane;
                gTrackedPane = nullptr;
                tracked->HandleMouseMove(-1, -1, 0);
            }
            return kNoDefault;
        case WM_KEYDOWN:
            return window->DispatchKeyDown(static_cast<std::int32_t>(wParam), GetModifierState());
        case WM_KEYUP:
            return window->DispatchKeyUp(static_cast<std::int32_t>(wParam), GetModifierState());
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_MINIMIZE) window->SetMinimised(1);
            if ((wParam & 0xFFF0) == SC_MAXIMIZE || (wParam & 0xFFF0) == SC_RESTORE)
                window->SetMinimised(0);
            return kNoDefault;
        case WM_PARENTNOTIFY:
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            return ActivateForPress(window, hwnd, message, wParam, lParam) ? 0 : kNoDefault;
        case WM_MOUSEMOVE:
            SetCursorById(0);
            return 0;
        case WM_MDIACTIVATE:
            if (reinterpret_cast<HWND>(lParam) == hwnd)
                window->Activated();
            else
                window->Deactivated();
            return 0;
        case WM_QUERYNEWPALETTE:
            RealizeAppPaletteIn(hwnd);
            return 1;
        case WM_PALETTECHANGED:
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case kRestackBarsMessage:
            RestackBarsAsked();
            return 0;
        case kReturnActivationMessage:
            // The active window may be another bar the click showed (the side bar's other
            // tab): that one hands the activation back too.
            if (handsBack && !ComboListOpenUnderCursor(window)) {
                HWND active = GetActiveWindow();
                if (HandsActivationBack(active) && !FocusInEditField(active)) ActivateMainFrame();
            }
            return 0;
        default:
            break;
    }
    return kNoDefault;
}

LRESULT CALLBACK MdiChildWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = WindowMessageHandler(hwnd, message, wParam, lParam);
    if (result == kNoDefault) return DefMDIChildProcA(hwnd, message, wParam, lParam);
    return result;
}

LRESULT CALLBACK WindoidWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING && gWindowPositionsFrozen)
        reinterpret_cast<WINDOWPOS*>(lParam)->flags |=
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER;
    const LRESULT result = WindowMessageHandler(hwnd, message, wParam, lParam);
    if (result == kNoDefault) return DefWindowProcA(hwnd, message, wParam, lParam);
    return result;
}

}  // namespace

LRESULT CALLBACK PaneWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

std::int32_t RegisterWindowLayerClasses(void* instanceHandle) {
    auto instance = static_cast<HINSTANCE>(instanceHandle);
    struct ClassEntry {
        const char* name;
        UINT style;
        WNDPROC procedure;
        int icon;
    };
    const ClassEntry entries[] = {
        {kMdiChildClassName, CS_BYTEALIGNCLIENT | CS_DBLCLKS, MdiChildWindowProc, 5},
        {kWindoidClassName, CS_SAVEBITS | CS_DBLCLKS, WindoidWindowProc, 5},
        {kPaneClassName, CS_DBLCLKS, PaneWindowProc, 0},
    };
    for (const ClassEntry& entry : entries) {
        WNDCLASSA windowClass{};
        windowClass.style = entry.style;
        windowClass.lpfnWndProc = entry.procedure;
        windowClass.cbWndExtra = sizeof(LONG_PTR);
        windowClass.hInstance = instance;
        windowClass.hIcon =
            entry.icon ? LoadIconA(instance, MAKEINTRESOURCEA(entry.icon)) : nullptr;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        windowClass.lpszClassName = entry.name;
        if (!RegisterClassA(&windowClass)) return 0;
    }
    return 1;
}

K_Window* WindowOfHwnd(NativeWindow window) {
    if (!window) return nullptr;
    return reinterpret_cast<K_Window*>(GetWindowLongPtrA(Hwnd(window), 0));
}

void EnableThreadWindows(NativeWindow except, bool enable) {
    EnumThreadWindows(GetCurrentThreadId(), enable ? EnableWindowCallback : DisableWindowCallback,
                      reinterpret_cast<LPARAM>(except));
}

void HandActivationBackSoon(K_Window* window) {
    if (window && window->GetHwnd() && (window->Flags() & (kWindowPalette | kWindowFrameBar)))
        PostMessageA(Hwnd(window->GetHwnd()), kReturnActivationMessage, 0, 0);
}

namespace {

// The window a dialog gives the activation back to when it closes: the one active when it
// opened, except a palette or bar, which hands the activation on to its frame at once.
HWND ActivationToReturn(HWND active, HWND frame) {
    return HandsActivationBack(active) ? frame : active;
}

// The window active before a dialog is active again once the dialog is gone.
void ReturnActivation(HWND window) {
    if (window && IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window) &&
        GetActiveWindow() != window)
        SetActiveWindow(window);
}

}  // namespace

K_Window* GetActiveMdiWindow(K_WindowHost* frame) {
    if (!frame) frame = ShellActiveFrame();
    if (!frame || !frame->ClientHwnd()) return nullptr;
    HWND client = Hwnd(frame->ClientHwnd());
    auto child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    if (!child || GetParent(child) != client) return nullptr;
    return WindowOfHwnd(child);
}

// ---- drawable ----------------------------------------------------------------------------------

void K_Window::GetBounds(IntRect* out) {
    *out = IntRect{};
    RECT r;
    if (window_ && GetClientRect(Hwnd(window_), &r)) out->Set(r.left, r.top, r.right, r.bottom);
}

NativeDc K_Window::GetDC(IntRect* outBounds) {
    IntRect bounds;
    GetBounds(&bounds);
    if (outBounds) *outBounds = bounds;
    return AcquireWindowDC(Hwnd(window_));
}

void K_Window::ReleaseDC(NativeDc dc) {
    ReleaseWindowDC(Hwnd(window_), static_cast<HDC>(dc));
}

// ---- creation ----------------------------------------------------------------------------------

std::int32_t K_Window::Create(const IntRect& rect, const char* title, std::int32_t minWidth,
                              std::int32_t minHeight, std::int32_t maxWidth, std::int32_t maxHeight,
                              std::int32_t smallWidth, std::int32_t smallHeight, std::int32_t flags,
                              std::int32_t closeBehaviour) {
    flags_ = flags;
    refNum_ = -2;
    horizontalResolution_ = verticalResolution_ = 72;
    sizing_ = flags & kWindowSizing;
    minimised_ = 0;
    closeBehaviour_ = closeBehaviour;

    // The size limits are of the whole window: they grow by the frame.
    std::int32_t growW = 0, growH = 0;
    if (flags & kWindowSizing) {
        growW = 2 * GetSystemMetrics(SM_CXFRAME);
        growH = 2 * GetSystemMetrics(SM_CYFRAME);
    } else if (!(flags & (kWindowNoBorder | kWindowFrameBar))) {
        const bool newer = gExplorerDialogs != 0;
        growW = 2 * GetSystemMetrics(newer ? SM_CXDLGFRAME : SM_CXBORDER);
        growH = 2 * GetSystemMetrics(newer ? SM_CYDLGFRAME : SM_CYBORDER);
    }
    if (flags & kWindowCaption) growH += GetSystemMetrics(SM_CYCAPTION);
    minWidth_ = minWidth + growW;
    minHeight_ = minHeight + growH;
    maxWidth_ = maxWidth + growW;
    maxHeight_ = maxHeight + growH;
    madeMinHeight_ = minHeight_;
    smallWidth_ = smallWidth + growW;
    smallHeight_ = smallHeight + growH;

    IntRect outer = rect;
    AddFrameToRect(&outer);

    DWORD style = WS_CLIPCHILDREN;
    // Palettes and bars stand above their frame, dialogs and pop-ups above those: topmost while
    // the program is active (ShowForAppActivation).  Owned windows alone do not hold their place
    // under Wine, where the frame raised or activated covers them.
    DWORD exStyle = WindowStandsAboveFrame(flags) ? WS_EX_TOPMOST : 0;
    if (WindowStandsAboveFrame(flags)) WatchFocusChanges();
    if (flags & (kWindowDialog | kWindowPopUp | kWindowFrameBar)) {
        if ((flags & kWindowDialog) && (flags & kWindowCaption)) exStyle |= WS_EX_DLGMODALFRAME;
        if ((flags & kWindowDialog) && !(flags & kWindowCaption)) style |= WS_POPUP | WS_BORDER;
        if (flags & kWindowPopUp) style |= WS_POPUP;
    } else {
        if (flags & kWindowCaption) style |= WS_CAPTION;
        if (flags & kWindowSystemMenu) style |= WS_SYSMENU;
        if (flags & kWindowToolWindow) exStyle |= WS_EX_TOOLWINDOW;
        if (flags & kWindowSizing)
            style |= (flags & kWindowPalette) ? WS_THICKFRAME
                                              : WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    }

    gWindowUnderConstruction = this;
    if (K_WindowHost* active = ShellActiveFrame()) active->ApplyPlacement();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const int x = outer.left, y = outer.top;
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    HWND parent = Hwnd(ActiveFrameHwnd());
    HWND created = nullptr;
    if (flags & kWindowOwnedPopUp) {
        created =
            CreateWindowExA(exStyle, kWindoidClassName, title, WS_POPUP | WS_BORDER | WS_SYSMENU, x,
                            y, width, height, parent, nullptr, instance, nullptr);
        if (created) EnableThreadWindows(created, false);
    } else if (flags & (kWindowDialog | kWindowPopUp)) {
        activeBeforeModal_ = ActivationToReturn(GetActiveWindow(), parent);
        created = CreateWindowExA(exStyle, kWindoidClassName, title, style, x, y, width, height,
                                  parent, nullptr, instance, nullptr);
        if (created) EnableThreadWindows(created, false);
    } else if (flags & kWindowPalette) {
        created = CreateWindowExA(exStyle, kWindoidClassName, title, style, x, y, width, height,
                                  parent, nullptr, instance, nullptr);
    } else if (flags & kWindowFrameBar) {
        created = CreateWindowExA(exStyle, kWindoidClassName, title, WS_POPUP, x, y, width, height,
                                  parent, nullptr, instance, nullptr);
    } else if (K_WindowHost* active = ShellActiveFrame(); active && active->ClientHwnd()) {
        MDICREATESTRUCTA create{};
        create.szClass = kMdiChildClassName;
        create.szTitle = title;
        create.hOwner = instance;
        create.x = x;
        create.y = y;
        create.cx = width;
        create.cy = height;
        create.style = style;
        created = reinterpret_cast<HWND>(SendMessageA(Hwnd(active->ClientHwnd()), WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&create)));
    }
    if (gWindowUnderConstruction == this) gWindowUnderConstruction = nullptr;
    window_ = created;
    menus_ = NewMenuList();
    return created ? 0 : -1;
}

void K_Window::AddFrameToRect(IntRect* rect) const {
    std::int32_t dx = 0, dy = 0;
    if (flags_ & kWindowSizing) {
        dx = GetSystemMetrics(SM_CXFRAME);
        dy = GetSystemMetrics(SM_CYFRAME);
    } else if (!(flags_ & (kWindowNoBorder | kWindowFrameBar))) {
        // A frame bar is a bare pop-up: it has no border to add.
        dx = GetSystemMetrics(SM_CXDLGFRAME);
        dy = GetSystemMetrics(SM_CYDLGFRAME);
    }
    rect->Set(rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy);
    if (flags_ & kWindowCaption) rect->top -= GetSystemMetrics(SM_CYCAPTION);
}

void K_Window::RemoveFrameFromRect(IntRect* rect) const {
    const bool sizing = (flags_ & kWindowSizing) != 0;
    std::int32_t dx = GetSystemMetrics(sizing ? SM_CXFRAME : SM_CXBORDER);
    std::int32_t dy = GetSystemMetrics(sizing ? SM_CYFRAME : SM_CYBORDER);
    if (flags_ & kWindowDialog) {
        dx += 3;
        dy += 3;
    }
    rect->Set(rect->left + dx, rect->top + dy, rect->right - dx, rect->bottom - dy);
    if (flags_ & kWindowCaption) rect->top += GetSystemMetrics(SM_CYCAPTION);
}

void K_Window::GetWindowRect(IntRect* out) const {
    *out = IntRect{};
    RECT r;
    if (window_ && ::GetWindowRect(Hwnd(window_), &r)) out->Set(r.left, r.top, r.right, r.bottom);
}

void K_Window::GetContentRect(IntRect* out) const {
    GetWindowRect(out);
    if (window_) RemoveFrameFromRect(out);
}

// ---- panes -------------------------------------------------------------------------------------

void K_Window::AddPane(K_Pane* pane) {
    if (!panes_) {
        panes_ = NewArray(0, kPointerSize, 8);
        if (!panes_) return;
    }
    pane->CreateInWindow(this);
    panes_->AppendPointer(pane);
    if (IsEnabled())
        pane->Enable();
    else
        pane->Disable();
    if (window_) InvalidateAroundPanes();
    pane->RestoreScrollPositions();
}

void K_Window::InvalidateAroundPanes() {
    // A palette or bar fills what its panes leave free as it draws (WM_ERASEBKGND).
    InvalidateRect(Hwnd(window_), nullptr, (flags_ & (kWindowPalette | kWindowFrameBar)) != 0);
}

void K_Window::RemovePane(K_Pane* pane) {
    if (!panes_) return;
    const std::int32_t index = panes_->FindPointer(pane);
    if (index < 0) return;
    pane->SaveScrollPositions();
    pane->DetachFromWindow();
    panes_->Delete(index);
    if (window_) InvalidateAroundPanes();
}

void K_Window::RelayoutPanes(std::int32_t small) {
    for (std::int32_t i = 0; i < PaneCount(); ++i)
        PaneAtIndex(i)->Reframe(small);
    // A floating palette window shows all of its palettes, whichever window kind placed them.
    if (flags_ & kWindowPalette) GrowToHoldPanes();
    if (window_) UpdateWindow(Hwnd(window_));
}

void K_Window::GrowToHoldPanes() {
    if (!window_) return;
    std::int32_t lowest = 0;
    for (std::int32_t i = 0; i < PaneCount(); ++i)
        lowest = std::max(lowest, PaneAtIndex(i)->Frame().bottom);
    RECT client, outer;
    if (!GetClientRect(Hwnd(window_), &client) || !::GetWindowRect(Hwnd(window_), &outer)) return;
    const std::int32_t height = HeightToHold(outer.bottom - outer.top, client.bottom, lowest);
    if (flags_ & kWindowPalette) {
        FitPalettes(height);
        return;
    }
    if (lowest <= client.bottom) return;
    // Kept as the least height too: the frame's later placements of the window keep the panes.
    minHeight_ = std::max(minHeight_, height);
    maxHeight_ = std::max(maxHeight_, height);
    SetWindowPos(Hwnd(window_), nullptr, 0, 0, outer.right - outer.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void K_Window::FitPalettes(std::int32_t needed) {
    // The palettes shown now, never less than the height it was placed at (or made with): grown
    // for a tall palette and given back for a short one, so the height does not hang on which
    // windows were active before, and a document saved again as it was opened keeps its bytes.
    const PaletteWindowHeights heights =
        FitPaletteHeights(needed, placedHeight_, madeMinHeight_, maxHeight_);
    const std::int32_t height = heights.height;
    minHeight_ = heights.minimum;
    maxHeight_ = heights.maximum;
    RECT outer;
    if (!::GetWindowRect(Hwnd(window_), &outer) || outer.bottom - outer.top == height) return;
    SetWindowPos(Hwnd(window_), nullptr, 0, 0, outer.right - outer.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- showing, activation, closing --------------------------------------------------------------

// A palette or bar shown or brought forward while its frame is active takes the activation
// (the screen raises it so) and hands it back at once: the keys and the menu bar stay with the
// frame (Window > Tools, then Alt+W).
bool K_Window::HandsActivationBackToItsFrame() const {
    return HandsActivationBack(Hwnd(window_)) && frame_ && frame_->Hwnd() &&
           GetActiveWindow() == Hwnd(frame_->Hwnd());
}

std::int32_t K_Window::IsVisible() const {
    return window_ && IsWindowVisible(Hwnd(window_)) ? 1 : 0;
}

std::int32_t K_Window::IsEnabled() const {
    return window_ && IsWindowEnabled(Hwnd(window_)) ? 1 : 0;
}

void K_Window::Show() {
    if (IsVisible()) return;
    TellFrame(kNoticeShown);
    if (window_) {
        const bool follows =
            (flags_ & (kWindowPalette | kWindowDialog | kWindowPopUp | kWindowFrameBar)) != 0;
        if (follows && frame_ && frame_->Hwnd()) {
            HWND frameWindow = Hwnd(frame_->Hwnd());
            if (!IsWindowVisible(frameWindow) || IsIconic(frameWindow)) {
                ShowWindow(Hwnd(window_), SW_HIDE);
                return;
            }
        }
        const bool handBack = HandsActivationBackToItsFrame();
        ShowWindow(Hwnd(window_), SW_SHOW);
        if (handBack) PostMessageA(Hwnd(window_), kReturnActivationMessage, 0, 0);
        if (WindowStandsAboveFrame(flags_)) RestackBarsSoon();
        InvalidateRect(Hwnd(window_), nullptr, FALSE);
        if (IsMdiChild() && frame_ && frame_->ClientHwnd())
            SendMessageA(Hwnd(frame_->ClientHwnd()), WM_MDIACTIVATE,
                         reinterpret_cast<WPARAM>(window_), 0);
    }
    Activated();
    if (frame_) frame_->Activate(this);
}

void K_Window::Hide() {
    TellFrame(kNoticeHidden);
    if (window_) ShowWindow(Hwnd(window_), SW_HIDE);
}

void K_Window::Activated() {
    if (!IsVisible()) return;
    if (!minimised_)
        for (std::int32_t i = 0; i < PaneCount(); ++i)
            PaneAtIndex(i)->Enable();
    if (frame_ && !frame_->IsClosing()) frame_->WindowNotice(this, kNoticeActivated);
    PostShellCommand(kCommandRebuildMenus);
}

void K_Window::Deactivated() {
    if (!IsVisible()) return;
    if (!minimised_)
        for (std::int32_t i = 0; i < PaneCount(); ++i)
            PaneAtIndex(i)->Disable();
    TellFrame(kNoticeDeactivated);
    PostShellCommand(kCommandRebuildMenus);
}

void K_Window::BringToFront() {
    if (!IsVisible()) {
        Show();
        return;
    }
    if (IsMdiChild() && frame_ && frame_->ClientHwnd())
        SendMessageA(Hwnd(frame_->ClientHwnd()), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_),
                     0);
    const bool handBack = HandsActivationBackToItsFrame();
    BringWindowToTop(Hwnd(window_));
    if (handBack) PostMessageA(Hwnd(window_), kReturnActivationMessage, 0, 0);
    PostShellCommand(kCommandRebuildMenus);
}

void K_Window::MoveTo(const IntRect& clientRect) {
    if (!window_) return;
    IntRect r = clientRect;
    AddFrameToRect(&r);
    std::int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width < minWidth_) width = minWidth_;
    if (width > maxWidth_) width = maxWidth_;
    if (height < minHeight_) height = minHeight_;
    if (height > maxHeight_) height = maxHeight_;
    // As asked, not as the palettes grew it: they may shrink later.
    placedHeight_ = std::max(r.bottom - r.top, madeMinHeight_);
    POINT origin{r.left, r.top};
    // Only a child (an MDI window) is placed in its parent's coordinates; GetParent would name a
    // pop-up's owner.
    HWND window = Hwnd(window_);
    if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD)
        if (HWND parent = GetParent(window)) ScreenToClient(parent, &origin);
    MoveWindow(window, origin.x, origin.y, width, height, TRUE);
}

void K_Window::SetTitle(const char* text) {
    if (!window_) return;
    SetWindowTextA(Hwnd(window_), text);
    if (!(flags_ & (kWindowDialog | kWindowPopUp)) && IsVisible())
        PostShellCommand(kCommandRebuildMenus);
}

void K_Window::GetText(char* buffer) const {
    buffer[0] = '\0';
    if (window_) GetWindowTextA(Hwnd(window_), buffer, 256);
}

void K_Window::Close() {
    K_WindowHost* frame = frame_;
    NativeWindow own = window_;
    const bool wasActive = frame && GetActiveMdiWindow(frame) == this;
    PostShellCommand(kCommandRebuildMenus);
    switch (closeBehaviour_) {
        case kCloseAsksFrame:
            if (frame) frame->Close();
            return;
        case kCloseHides:
            Hide();
            break;
        default: {
            const HWND returnTo = Hwnd(activeBeforeModal_);
            if (flags_ & (kWindowDialog | kWindowPopUp)) EnableThreadWindows(own, true);
            Hide();
            Destroy();  // `this` is gone from here on
            ReturnActivation(returnTo);
            break;
        }
    }
    if (!wasActive) return;
    K_Window* active = GetActiveMdiWindow(frame);
    if (active && active->GetHwnd() == own) {
        SendMessageA(Hwnd(frame->ClientHwnd()), WM_MDINEXT, 0, 0);
    } else if (active) {
        active->BringToFront();
    }
}

void K_Window::Destroy() {
    HWND hwnd = Hwnd(window_);
    if (flags_ & (kWindowDialog | kWindowPopUp)) EnableThreadWindows(hwnd, true);
    if (flags_ & kWindowOwnedPopUp) {
        EnableThreadWindows(hwnd, true);
        // The panes stay alive for their owner; taken out first, none keeps pointing here.
        while (K_Pane* pane = PaneAtIndex(0))
            RemovePane(pane);
        if (panes_) panes_->Destroy();
        if (menus_) menus_->Dispose();
        panes_ = nullptr;
        menus_ = nullptr;
        if (hwnd) {
            SetWindowLongPtrA(hwnd, 0, 0);
            DestroyWindow(hwnd);
        }
        if (frame_) frame_->RemoveWindow(this);
        delete this;
        return;
    }
    TellFrame(kNoticeClosing);
    while (K_Pane* pane = PaneAtIndex(0)) {
        RemovePane(pane);
        pane->Destroy();
    }
    if (panes_) panes_->Destroy();
    panes_ = nullptr;
    if (menus_) menus_->Dispose();
    menus_ = nullptr;
    if (hwnd) {
        const bool plain =
            (flags_ & (kWindowPalette | kWindowDialog | kWindowPopUp | kWindowFrameBar)) != 0;
        NativeWindow client = frame_ ? frame_->ClientHwnd() : nullptr;
        if (plain || !client)
            DestroyWindow(hwnd);
        else
            SendMessageA(Hwnd(client), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    window_ = nullptr;
    if (frame_) frame_->RemoveWindow(this);
    if (gWindowUnderConstruction == this) gWindowUnderConstruction = nullptr;
    delete this;
}

void K_Window::ShowForAppActivation(std::int32_t active) {
    if (!window_ || !WindowStandsAboveFrame(flags_)) return;
    // Above the frame while the program is active, not above other programs' windows.
    SetWindowPos(Hwnd(window_), active ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!(flags_ & kWindowPalette)) return;
    if (!active) {
        rememberedVisibility_ = IsVisible();
        if (rememberedVisibility_) ShowWindow(Hwnd(window_), SW_HIDE);
    } else if (rememberedVisibility_) {
        ShowWindow(Hwnd(window_), SW_RESTORE);
    }
}
