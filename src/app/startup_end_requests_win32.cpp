#include "app/startup_end_requests_win32.h"

#include <windows.h>

#include "app/frame_end_requests_win32.h"
#include "app/frame_window.h"
#include "app/gallery_load_gate_win32.h"
#include "app/splash.h"
#include "ui/progress_window.h"
#include "ui/window.h"

namespace {

HWND AsHwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

HHOOK gEndRequestHook = nullptr;
// A request to end that came while no frame window existed.
bool gEndAskedBeforeFrame = false;

// Alt+F4 pressed, or the window menu's Close chosen.
bool AsksToClose(const MSG& message) {
    return IsAltF4(message.message, message.wParam, message.lParam) ||
           (message.message == WM_SYSCOMMAND && (message.wParam & 0xFFF0) == SC_CLOSE);
}

// Whether the top-level window is one of the program's palettes or bars.
bool IsPaletteOrBar(HWND root) {
    if (!HasWindowClass(root, kWindoidClassName)) return false;
    const K_Window* windoid = WindowOfHwnd(root);
    return windoid && (windoid->Flags() & (kWindowPalette | kWindowFrameBar)) != 0;
}

bool IsProgressWindow(HWND root) {
    const K_Window* progress = gProgressWindow ? gProgressWindow->OwnerWindow() : nullptr;
    return progress && progress->GetHwnd() == root;
}

// Whether the window is the start-up card or lies in it (a window destroyed since, whose
// posted close is still taken, has no root and is not).
bool OnStartupCard(HWND window) {
    void* card = StartupShowingWindow();
    return card && window && GetAncestor(window, GA_ROOT) == card;
}

// Whether a request to close the window asks the program to end while it starts: one given to
// no window, to the start-up card, to a frame or a window inside it, to a palette or bar (each
// disabled, or standing in for its disabled frame), or to a load's progress window.  A dialog
// or alert of its own closes by it.
bool EndsProgramWhileStarting(HWND window) {
    if (!window) return true;
    HWND root = GetAncestor(window, GA_ROOT);
    return OnStartupCard(root) || HasWindowClass(root, kFrameClassName) || IsPaletteOrBar(root) ||
           IsProgressWindow(root);
}

// Whether the message asks the program to end while it starts: besides Alt+F4 and Close, the
// card's own close (its showing ends at it).
bool AsksToEndWhileStarting(const MSG& message) {
    if (message.message == WM_CLOSE) return OnStartupCard(message.hwnd);
    return AsksToClose(message) && EndsProgramWhileStarting(message.hwnd);
}

// The program's start, from the start-up card's first showing until the loads its first frame
// put off are done: the card stands, then the frame shows while its galleries load, and Alt+F4
// reaches whichever window has the keys (the card, a palette, a view of the disabled frame, the
// progress window, none), most of which would drop it.
enum class StartUpLoads { kNotBegun, kUnderWay, kDone };
StartUpLoads gStartUpLoads = StartUpLoads::kNotBegun;

void CloseMainFrameSoon() {
    if (HWND frame = AsHwnd(gMainFrameHwnd)) PostMessageA(frame, WM_CLOSE, 0, 0);
}

// Sees each message the thread takes out of its queue while the program starts, in every loop
// (the card's and the progress window's too).  A request to end waits with the held commands
// while a load holds them, goes to the main frame between two loads, and is kept for the first
// frame before there is one; the card's own request still ends the card's showing.
LRESULT CALLBACK TakeEndRequestsWhileStarting(int code, WPARAM removal, LPARAM messageRecord) {
    auto* message = reinterpret_cast<MSG*>(messageRecord);
    if (code == HC_ACTION && removal == PM_REMOVE && AsksToEndWhileStarting(*message)) {
        const bool toFrame = message->hwnd && message->hwnd == AsHwnd(gMainFrameHwnd);
        if (KeepEndRequestForMainFrame()) {
            message->message = WM_NULL;
        } else if (!gMainFrameHwnd) {
            gEndAskedBeforeFrame = true;
            if (!OnStartupCard(message->hwnd)) message->message = WM_NULL;
        } else if (!toFrame) {
            CloseMainFrameSoon();
            message->message = WM_NULL;
        }
    }
    return CallNextHookEx(gEndRequestHook, code, removal, messageRecord);
}

// The keys given to no window are lost: once the start-up loads are done, the main frame takes them
// when no window of the thread, or only a palette or bar, is active (the progress window gone, the
// system may have activated none, or a palette that cannot hand the activation back).
void GiveKeysToMainFrame() {
    HWND frame = AsHwnd(gMainFrameHwnd);
    HWND active = GetActiveWindow();
    if (!frame || (active && !IsPaletteOrBar(active))) return;
    if (auto* window = reinterpret_cast<K_FrameWindow*>(GetWindowLongPtrA(frame, 0)))
        window->TakeActivation();
}

}  // namespace

void KeepEndRequestsWhileStarting() {
    if (gStartUpLoads != StartUpLoads::kNotBegun) return;
    gStartUpLoads = StartUpLoads::kUnderWay;
    gEndRequestHook = SetWindowsHookExA(WH_GETMESSAGE, TakeEndRequestsWhileStarting, nullptr,
                                        GetCurrentThreadId());
}

bool EndAskedBeforeFrame() {
    return gEndAskedBeforeFrame;
}

void HandEndRequestToMainFrame() {
    if (!gEndAskedBeforeFrame || !gMainFrameHwnd) return;
    gEndAskedBeforeFrame = false;
    if (!KeepEndRequestForMainFrame()) CloseMainFrameSoon();
}

void StopKeepingEndRequests() {
    if (gStartUpLoads != StartUpLoads::kUnderWay) return;
    gStartUpLoads = StartUpLoads::kDone;
    if (gEndRequestHook) UnhookWindowsHookEx(gEndRequestHook);
    gEndRequestHook = nullptr;
}

void StartUpGalleriesLoaded() {
    if (gStartUpLoads != StartUpLoads::kUnderWay || GalleryLoadsHolding()) return;
    StopKeepingEndRequests();
    GiveKeysToMainFrame();
}
