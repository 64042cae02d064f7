// The palettes', bars' and dialogs' order above their frame: a hook on the thread's focus
// changes and activations asks the first shown bar to restack them all once the messages at hand
// are handled.
#include <windows.h>

#include <algorithm>
#include <cstring>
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

}  // namespace

bool IsWindoidWindow(NativeWindow window) {
    char name[40] = {};
    GetClassNameA(static_cast<HWND>(window), name, sizeof name);
    return std::strcmp(name, kWindoidClassName) == 0;
}

void WatchFocusChanges() {
    if (!gFocusHook)
        gFocusHook = SetWindowsHookExA(WH_CBT, FocusChangeHook, nullptr, GetCurrentThreadId());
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
