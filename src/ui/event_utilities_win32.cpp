/*
 * Answers questions about input, coordinates and system metrics through the Windows API, and keeps
 * two sound resources in gSounds, which loading fills and freeing resets. The point conversions
 * work through the window of gCurrentPane, so their result depends on which pane is current at the
 * call.
 */
#include <windows.h>

#include "ui/event_utilities.h"
#include "ui/pane.h"

namespace {

constexpr std::uint32_t kInputKeys = 1;
constexpr std::uint32_t kInputButtons = 4;
constexpr std::uint32_t kInputPaint = 8;

struct SoundResource {
    HGLOBAL handle = nullptr;
    void* data = nullptr;
};
SoundResource gSounds[2];

bool KeyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

bool Waiting(UINT message) {
    MSG m;
    return PeekMessageA(&m, nullptr, message, message, PM_NOREMOVE) != 0;
}

constexpr UINT kRepaintAll =
    RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW;

// One window of this program repainted within the screen rectangle that `area` points to.
BOOL CALLBACK RedrawOwnWindowIn(HWND window, LPARAM area) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
    // Each window converts its own copy, because the enumeration passes the same screen rectangle
    // on to the next window.
    RECT local = *reinterpret_cast<const RECT*>(area);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&local), 2);
    RedrawWindow(window, &local, nullptr, kRepaintAll);
    return TRUE;
}

HWND CurrentPaneWindow() {
    return gCurrentPane ? static_cast<HWND>(gCurrentPane->GetHwnd()) : nullptr;
}

}  // namespace

std::int32_t GetModifierState() {
    return ModifierWordOf(KeyDown(VK_LBUTTON), KeyDown(VK_RBUTTON), KeyDown(VK_CONTROL),
                          KeyDown(VK_SHIFT), KeyDown(VK_MENU));
}

std::uint32_t PendingInputKinds(std::uint32_t kinds) {
    // Starts from the queue's flags, then clears the kinds that have no complete event waiting.
    // With kinds 5 and both flagged, a button press without its release clears 4 and leaves 1.
    std::uint32_t found = LOWORD(GetQueueStatus(kinds));
    if ((kinds & kInputButtons) && !(Waiting(WM_LBUTTONDOWN) && Waiting(WM_LBUTTONUP)))
        found &= ~kInputButtons;
    if ((kinds & kInputKeys) && !(Waiting(WM_KEYDOWN) && Waiting(WM_KEYUP))) found &= ~kInputKeys;
    if ((kinds & kInputPaint) && !Waiting(WM_PAINT)) found &= ~kInputPaint;
    return found & kinds;
}

void DiscardInputEvents(std::uint32_t) {
    // PeekMessage hands over a pending quit whatever the filter: that one goes back.
    const auto keptQuit = [](const MSG& m) {
        if (m.message != WM_QUIT) return false;
        PostQuitMessage(static_cast<int>(m.wParam));
        return true;
    };
    MSG m;
    // Each turn removes one key and one mouse message, and the loop ends when either is missing,
    // so the last key may go without a partner. A quit that was put back must also end it, or the
    // same quit would be fetched again and again.
    while (PeekMessageA(&m, nullptr, WM_KEYFIRST, 0x108, PM_REMOVE) && !keptQuit(m)) {
        if (!PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE) || keptQuit(m))
            break;
    }
}

void LocalToGlobal(IntPoint* point) {
    POINT p{point->h, point->v};
    if (HWND window = CurrentPaneWindow(); window && ClientToScreen(window, &p))
        point->Set(p.x, p.y);
}

void GlobalToLocal(IntPoint* point) {
    POINT p{point->h, point->v};
    if (HWND window = CurrentPaneWindow(); window && ScreenToClient(window, &p))
        point->Set(p.x, p.y);
}

void LocalToGlobalRect(IntRect* rect, NativeWindow window) {
    HWND through = window ? static_cast<HWND>(window) : CurrentPaneWindow();
    if (!through) return;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ClientToScreen(through, &corners[0]);
    ClientToScreen(through, &corners[1]);
    // With the client area's origin at (100, 50) on the screen, the corners (10, 10) and (30, 20)
    // become (110, 60) and (130, 70).
    rect->Set(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

std::int32_t GetScrollBarThickness() {
    return GetSystemMetrics(SM_CYVTHUMB) + 1;
}

std::int32_t GetCaptionHeight() {
    return GetSystemMetrics(SM_CYCAPTION);
}

std::int32_t LoadSoundResources() {
    HMODULE module = GetModuleHandleA(nullptr);
    for (int i = 0; i < 2; ++i) {
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(128 + i), "WAVE");
        // A missing resource leaves its slot empty and does not keep the other from loading.
        if (!found) continue;
        gSounds[i].handle = LoadResource(module, found);
        gSounds[i].data = gSounds[i].handle ? LockResource(gSounds[i].handle) : nullptr;
    }
    return 0;
}

void FreeSoundResources() {
    for (SoundResource& sound : gSounds) {
        if (sound.handle) FreeResource(sound.handle);
        // Clearing the slot makes SoundResourceLoaded answer false and leaves a second call
        // nothing to free.
        sound = SoundResource{};
    }
}

bool SoundResourceLoaded(std::int32_t index) {
    return index >= 0 && index < 2 && gSounds[index].data != nullptr;
}

void RedrawScreenRect(const IntRect& screen) {
    // A local is enough although its address goes to the callback, because EnumWindows returns
    // after the last callback has run.
    RECT area{screen.left, screen.top, screen.right, screen.bottom};
    RedrawWindow(GetDesktopWindow(), &area, nullptr, kRepaintAll);
    // A desktop that belongs to another process (Wine's) passes the redraw on to no window of
    // this one: each is asked itself.
    EnumWindows(RedrawOwnWindowIn, reinterpret_cast<LPARAM>(&area));
}
