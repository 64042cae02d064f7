#include <windows.h>

#include <cstring>

#include "app/frame_window.h"
#include "ui/menu.h"
#include "ui/pane.h"
#include "ui/tool_tip_window.h"
#include "ui/window.h"

K_Array* gFrameList = nullptr;
NativeWindow gMainFrameHwnd = nullptr;
NativeWindow gMdiClientHwnd = nullptr;

namespace {

K_FrameWindow* gActiveFrame = nullptr;

HWND AsHwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

constexpr std::int32_t kOrbitCommand = 0x4F524254;  // 'ORBT'
constexpr std::int32_t kModalLoop = 1;
constexpr std::int32_t kClassNameLength = 32;

// The window layer's view of the shell.
class FrameShell : public K_WindowShell {
public:
    K_WindowHost* ActiveFrame() override { return ActiveFrameWindow(); }
    K_WindowHost* FrontFrame() override { return FrontFrameWindow(); }
    K_WindowHost* FirstListedFrame() override {
        return gFrameList && gFrameList->Count() > 0
                   ? static_cast<K_FrameWindow*>(gFrameList->PointerAt(0))
                   : nullptr;
    }
    NativeWindow MainFrameHwnd() override { return gMainFrameHwnd; }
    void PostCommand(std::int32_t code) override { ::PostCommand(code); }
    void RunModalLoop() override { RunMessageLoop(kModalLoop); }
};

FrameShell gFrameShell;

LRESULT CALLBACK FrameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frame = reinterpret_cast<K_FrameWindow*>(GetWindowLongPtrA(hwnd, 0));
    HWND client = frame ? AsHwnd(frame->ClientHwnd()) : nullptr;
    switch (message) {
        case WM_CREATE: {
            frame = ActiveFrameWindow();
            SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(frame));
            CLIENTCREATESTRUCT create{};
            create.hWindowMenu = nullptr;
            create.idFirstChild = 0;
            client = CreateWindowExA(
                0, "MDICLIENT", nullptr,
                WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES, 0, 0, 0,
                0, hwnd, nullptr, GetModuleHandleA(nullptr), &create);
            if (frame) {
                frame->SetWindowHandles(hwnd, client);
                SetMainFrame(frame);
            }
            ShowWindow(client, SW_SHOW);
            return 0;
        }
        case WM_CLOSE:
            if (frame) frame->Close();
            return 0;
        case kCommandMessage:
            if (frame) frame->ReceiveCommand(static_cast<std::int32_t>(lParam), 0);
            return 0;
        default:
            break;
    }
    return DefFrameProcA(hwnd, client, message, wParam, lParam);
}

}  // namespace

std::int32_t RegisterWindowClasses(void* instanceHandle) {
    auto instance = static_cast<HINSTANCE>(instanceHandle);
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FrameWindowProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = kFrameClassName;
    if (!RegisterClassA(&windowClass)) return 0;
    if (!RegisterWindowLayerClasses(instance)) return 0;
    RegisterToolTipClass();
    if (!gFrameList) gFrameList = NewArray(0, kPointerSize, 4);
    gWindowShell = &gFrameShell;
    return 1;
}

K_FrameWindow* FrontFrameWindow() {
    if (!gFrameList || gFrameList->Count() == 0) return nullptr;
    return static_cast<K_FrameWindow*>(gFrameList->PointerAt(0));
}

K_FrameWindow* ActiveFrameWindow() {
    return gActiveFrame;
}

void SetActiveFrameWindow(K_FrameWindow* frame) {
    gActiveFrame = frame;
}

void SetMainFrame(K_FrameWindow* frame) {
    gMainFrameHwnd = frame ? frame->Hwnd() : nullptr;
    gMdiClientHwnd = frame ? frame->ClientHwnd() : nullptr;
}

void PostCommand(std::int32_t code) {
    if (gMainFrameHwnd) PostMessageA(AsHwnd(gMainFrameHwnd), kCommandMessage, 0, code);
}

void RunMessageLoop(std::int32_t mode) {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) PostCommand(kOrbitCommand);
        bool frameNoted = false;
        HWND dialogPane = nullptr;
        if (HWND active = GetActiveWindow()) {
            char name[kClassNameLength + 1] = {};
            GetClassNameA(active, name, sizeof name);
            if (std::strcmp(name, kFrameClassName) == 0) {
                frameNoted = true;
            } else if (std::strcmp(name, kWindoidClassName) == 0) {
                K_Window* window = WindowOfHwnd(active);
                if (window && (window->Flags() & kWindowDialog))
                    if (K_Pane* pane = window->PaneAt(0, 0)) dialogPane = AsHwnd(pane->GetHwnd());
            }
        }
        bool handled = false;
        if (frameNoted) {
            if (message.wParam != 0 && gMdiClientHwnd)
                handled = TranslateMDISysAccel(AsHwnd(gMdiClientHwnd), &message) != 0;
        } else if (dialogPane) {
            if ((mode & kModalLoop) && message.message == kCommandMessage &&
                message.lParam == kCommandClose)
                return;
            handled = IsDialogMessageA(dialogPane, &message) != 0;
        }
        if (!handled) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// ---- K_FrameWindow -----------------------------------------------------------------------------

std::int32_t K_FrameWindow::Init() {
    windows_ = NewArray(0, kPointerSize, 4);
    if (!windows_) return 0;
    if (gFrameList) gFrameList->AppendPointer(this);
    return 1;
}

std::int32_t K_FrameWindow::Show() {
    if (window_) return 0;
    SetActiveFrameWindow(this);
    HWND created = CreateWindowExA(0, kFrameClassName, "Torvex Mazewright",
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 480, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!created) return -1;
    ShowWindow(created, SW_SHOW);
    UpdateWindow(created);
    return 0;
}

K_Window* K_FrameWindow::WindowAt(std::int32_t index) const {
    if (!windows_ || index < 0 || index >= windows_->Count()) return nullptr;
    return static_cast<K_Window*>(windows_->PointerAt(index));
}

void K_FrameWindow::AddWindow(K_Window* window) {
    if (windows_) windows_->AppendPointer(window);
    window->SetFrame(this);
}

void K_FrameWindow::RemoveWindow(K_Window* window) {
    if (!windows_) return;
    const std::int32_t index = windows_->FindPointer(window);
    if (index >= 0) windows_->Delete(index);
    window->SetFrame(nullptr);
}

void K_FrameWindow::Activate(K_Window* window) {
    if (!window) {
        K_Window* active = GetActiveMdiWindow(this);
        if (!active) return;
        BringWindowToTop(AsHwnd(window_));
        active->BringToFront();
        return;
    }
    if (window->Frame() && window->Frame() != this) {
        window->Frame()->Activate(window);
        return;
    }
    window->BringToFront();
}

void K_FrameWindow::WindowNotice(K_Window*, std::int32_t) {}

std::int32_t K_FrameWindow::ReceiveCommand(std::int32_t code, std::int32_t argument) {
    if (code == kCommandRebuildMenus) {
        RebuildMenuBar();
        return 1;
    }
    if (code == kCommandClose) {
        PostQuitMessage(kCommandClose);
        return 1;
    }
    K_Window* active = GetActiveMdiWindow(this);
    if (active)
        if (const std::int32_t taken = active->ReceiveCommand(code, argument)) return taken;
    for (std::int32_t i = 0; i < WindowCount(); ++i) {
        K_Window* window = WindowAt(i);
        if (window == active) continue;
        if (const std::int32_t taken = window->ReceiveCommand(code, argument)) return taken;
    }
    return 0;
}

std::int32_t K_FrameWindow::ConfirmClose() {
    return 1;
}

void K_FrameWindow::Close() {
    if (ConfirmClose() != 1) return;
    Destroy();
    delete this;
}

void K_FrameWindow::Destroy() {
    closing_ = 1;
    WindowNotice(nullptr, kNoticeClosing);
    while (K_Window* window = WindowAt(0))
        window->Destroy();
    if (windows_) windows_->Destroy();
    windows_ = nullptr;
    if (gFrameList) {
        const std::int32_t index = gFrameList->FindPointer(this);
        if (index >= 0) gFrameList->Delete(index);
    }
    if (gActiveFrame == this) gActiveFrame = FrontFrameWindow();
    if (window_) {
        HWND window = AsHwnd(window_);
        if (gMainFrameHwnd == window_) SetMainFrame(FrontFrameWindow());
        SetWindowLongPtrA(window, 0, 0);
        client_ = nullptr;
        window_ = nullptr;
        DestroyWindow(window);
    }
}
