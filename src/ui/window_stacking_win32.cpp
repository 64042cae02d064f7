// The palettes', bars' and dialogs' order above their frame: a hook on the thread's focus
// changes and activations asks the first shown bar to restack them all once the messages at hand
// are handled, and one on the messages read gives a press that came to the frame meanwhile to the
// bar that stands there.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "ui/window.h"
#include "ui/window_messages.h"
#include "ui/window_rules.h"
#include "ui/window_stacking_win32.h"

namespace {

HHOOK gFocusHook = nullptr;
HWND gRestackTarget = nullptr;  // the bar asked to restack, until it has

// This thread's shown palettes, bars, dialogs and pop-ups, first in the z-order first.
std::vector<HWND> ShownBarsInZOrder() {
    std::vector<HWND> bars;
    const DWORD thread = GetCurrentThreadId();
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(window, nullptr) != thread || !IsWindowVisible(window) ||
            !IsWindoidWindow(window))
            continue;
        const K_Window* bar = WindowOfHwnd(window);
        if (bar && WindowStandsAboveFrame(bar->Flags())) bars.push_back(window);
    }
    return bars;
}

// A menu, a dropped-down list or a system dialog (a file dialog, an alert) shown now: it opens
// above every window and must stay there, also above the side bar.
bool IsMenuOrList(HWND window) {
    char name[40] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32768") == 0 || std::strcmp(name, "ComboLBox") == 0 ||
           std::strcmp(name, "#32770") == 0;
}

// The shown bars as they are to stand, first in front: dialogs over floating palettes over the
// frame's bars, each kind in its present order.
void RankBars(std::vector<HWND>* bars) {
    std::stable_sort(bars->begin(), bars->end(), [](HWND a, HWND b) {
        const K_Window* first = WindowOfHwnd(a);
        const K_Window* second = WindowOfHwnd(b);
        return WindowStackRank(first ? first->Flags() : 0) >
               WindowStackRank(second ? second->Flags() : 0);
    });
}

// The focus changes as a menu or a combo box's list opens, and the bars restacked then came over
// it (menus behind the side bar, a dialog's class list behind the dialog): such windows of the
// thread go back to the top, in their order.
void RaiseShownMenusAndLists() {
    std::vector<HWND> shown;
    const DWORD thread = GetCurrentThreadId();
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        if (GetWindowThreadProcessId(window, nullptr) == thread && IsWindowVisible(window) &&
            IsMenuOrList(window))
            shown.push_back(window);
    constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    for (auto window = shown.rbegin(); window != shown.rend(); ++window)
        SetWindowPos(*window, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
}

// Brings every shown bar to the top again, the last first, so that their order stays and each
// one really moves.  The order does not change, but the screen has to hear of it: under Wine
// without a window manager, a window that takes the focus is raised on the screen above the
// bars it owns, and a window is raised there again only when it becomes the first shown one.
void RestackShownBars() {
    std::vector<HWND> bars = ShownBarsInZOrder();
    RankBars(&bars);
    constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (bars.size() == 1 && GetTopWindow(nullptr) == bars.front() &&
        (GetWindowLongPtrA(bars.front(), GWL_EXSTYLE) & WS_EX_TOPMOST)) {
        // Alone and first already: out of the topmost band and back, still above the frame.
        SetWindowPos(bars.front(), HWND_NOTOPMOST, 0, 0, 0, 0, kOrderOnly);
        SetWindowPos(bars.front(), HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
        RaiseShownMenusAndLists();
        return;
    }
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        const bool topmost = (GetWindowLongPtrA(*bar, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        SetWindowPos(*bar, topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, kOrderOnly);
    }
    RaiseShownMenusAndLists();
}

// Asks the first shown bar, once until it is done, to restack the bars when the messages at hand
// have been handled.
void RequestBarRestack() {
    if (gRestackTarget && IsWindow(gRestackTarget)) return;
    gRestackTarget = nullptr;
    const std::vector<HWND> bars = ShownBarsInZOrder();
    if (!bars.empty() && PostMessageA(bars.front(), kRestackBarsMessage, 0, 0))
        gRestackTarget = bars.front();
}

// Every focus change and activation of the thread is followed by a restack.
LRESULT CALLBACK FocusChangeHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_SETFOCUS || code == HCBT_ACTIVATE) RequestBarRestack();
    return CallNextHookEx(gFocusHook, code, wParam, lParam);
}

// ---- presses the screen gave to the frame where a bar stands ----------------------------------
//
// Until the restack, the window that took the focus stands over the bars on the screen (see
// RestackShownBars): a press made meanwhile comes to the frame or a window in it, though a bar
// stands there in the thread's own order; so does a double click's second press, when the frame
// takes the activation back between its two presses.  Such a press, and what follows it, goes to
// the bar's window at that point, and the double click the system could not see is made here.

HHOOK gPressHook = nullptr;

// The last press read, with whether it came through that mending.
struct ReadPress {
    HWND window = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT at{};
    bool mended = false;
};
ReadPress gLastPress;

bool IsButtonMessage(UINT message) {
    return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

bool StandsAboveFrame(HWND window) {
    const K_Window* bar = window && IsWindoidWindow(window) ? WindowOfHwnd(window) : nullptr;
    return bar && WindowStandsAboveFrame(bar->Flags());
}

bool MenuTracked() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) &&
           (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

bool IsNonClient(UINT message) {
    return message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK;
}

// Whether the message's own point is where the mouse was: a press the screen gave, not one a
// program posted.
bool AtMousePoint(const MSG& message) {
    POINT own{static_cast<short>(LOWORD(message.lParam)),
              static_cast<short>(HIWORD(message.lParam))};
    if (!IsNonClient(message.message)) ClientToScreen(message.hwnd, &own);
    return own.x == message.pt.x && own.y == message.pt.y;
}

// The window of a shown, enabled bar of this thread at the press's point, when the screen gave
// the press to a window that lies in no bar; otherwise null.
HWND BarWindowUnderPress(const MSG& message) {
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root || StandsAboveFrame(root) || GetCapture() == message.hwnd || !AtMousePoint(message))
        return nullptr;
    HWND there = WindowFromPoint(message.pt);
    HWND bar = there ? GetAncestor(there, GA_ROOT) : nullptr;
    if (!bar || bar == root || !StandsAboveFrame(bar) || !IsWindowEnabled(bar) ||
        GetWindowThreadProcessId(bar, nullptr) != GetCurrentThreadId() || MenuTracked())
        return nullptr;
    return there;
}

// The mouse buttons and keys held, as a client mouse message carries them.
WPARAM HeldButtonsAndKeys() {
    WPARAM keys = 0;
    const std::pair<int, WPARAM> held[] = {{VK_LBUTTON, MK_LBUTTON},
                                           {VK_RBUTTON, MK_RBUTTON},
                                           {VK_MBUTTON, MK_MBUTTON},
                                           {VK_SHIFT, MK_SHIFT},
                                           {VK_CONTROL, MK_CONTROL}};
    for (const auto& [key, bit] : held)
        if (GetKeyState(key) & 0x8000) keys |= bit;
    return keys;
}

// The press, release or double click moved to `window`, as a client message there.
void MoveToWindow(MSG* message, HWND window) {
    if (IsNonClient(message->message)) {
        message->message += WM_LBUTTONDOWN - WM_NCLBUTTONDOWN;
        message->wParam = HeldButtonsAndKeys();
    }
    POINT local = message->pt;
    ScreenToClient(window, &local);
    message->hwnd = window;
    message->lParam = MAKELPARAM(local.x, local.y);
}

bool IsPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

bool IsPressOrDoubleClick(UINT message) {
    return IsPress(message) || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
           message == WM_MBUTTONDBLCLK;
}

// Whether a press follows the last one as the second press of a double click: the same button
// in the same window that takes double clicks, within the double-click time and the
// double-click rectangle (as the system judges it).
bool SecondPressOfDoubleClick(const MSG& press) {
    if (gLastPress.window != press.hwnd || gLastPress.message != press.message) return false;
    if (!(GetClassLongPtrA(press.hwnd, GCL_STYLE) & CS_DBLCLKS)) return false;
    return press.time - gLastPress.time < GetDoubleClickTime() &&
           std::abs(press.pt.x - gLastPress.at.x) < GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(press.pt.y - gLastPress.at.y) < GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

LRESULT CALLBACK PressUnderBarHook(int code, WPARAM removed, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code != HC_ACTION || removed != PM_REMOVE || !IsButtonMessage(message->message))
        return CallNextHookEx(gPressHook, code, removed, lParam);
    HWND bar = BarWindowUnderPress(*message);
    if (bar) MoveToWindow(message, bar);
    // The system judged the presses it gave where they belong; one moved here, or the press
    // after it, is judged here.
    if (IsPress(message->message) && (bar || gLastPress.mended) &&
        SecondPressOfDoubleClick(*message))
        message->message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    if (IsPressOrDoubleClick(message->message))
        gLastPress =
            ReadPress{message->hwnd, message->message, message->time, message->pt, bar != nullptr};
    return CallNextHookEx(gPressHook, code, removed, lParam);
}

}  // namespace

bool IsWindoidWindow(NativeWindow window) {
    char name[40] = {};
    GetClassNameA(static_cast<HWND>(window), name, sizeof name);
    return std::strcmp(name, kWindoidClassName) == 0;
}

void WatchFocusChanges() {
    if (!gFocusHook)
        gFocusHook = SetWindowsHookExA(WH_CBT, FocusChangeHook, nullptr, GetCurrentThreadId());
    if (!gPressHook)
        gPressHook =
            SetWindowsHookExA(WH_GETMESSAGE, PressUnderBarHook, nullptr, GetCurrentThreadId());
}

void RestackBarsAsked() {
    gRestackTarget = nullptr;
    // The screen's pending events first: under Wine, the frame's own mapping, handled late,
    // raises it on the screen again while the focus is in one of its windows.
    GetQueueStatus(QS_ALLINPUT);
    RestackShownBars();
}

void RestackBarsSoon() {
    RequestBarRestack();
}
