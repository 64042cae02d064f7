// The still picture window of the splash and the About showing.
#include <windows.h>

#include "app/splash.h"
#include "core/cursor.h"
#include "core/file_system.h"
#include "draw/draw_state.h"
#include "draw/picture_win32.h"
#include "draw/port_win32.h"
#include "ui/event_utilities.h"
#include "ui/window.h"

namespace {

constexpr std::uint32_t kSplashTicks = 360;  // 5.76 seconds

// Whether the showing's window has posted itself a close: one is enough to end the showing.
bool gCloseReposted = false;

// The showing's window: a close sent to it would destroy the window under the showing's loop
// and its drawing.  It comes back posted instead, where the loop ends at it as at any close of
// its window, and where the start-up hook takes it as it takes Alt+F4 on the card.
LRESULT CALLBACK ShowingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (!gCloseReposted) gCloseReposted = PostMessageA(window, WM_CLOSE, 0, 0) != 0;
        return 0;
    }
    const auto classProcedure = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC));
    return CallWindowProcA(classProcedure, window, message, wParam, lParam);
}

ShowingMessage ShowingMessageOf(const MSG& message, HWND window) {
    return ShowingMessage{message.message, message.wParam, message.lParam, message.time,
                          message.hwnd == window};
}

}  // namespace

std::uint32_t BeginShowing(void* window) {
    HWND hwnd = static_cast<HWND>(window);
    SetShowingWindow(hwnd);
    gCloseReposted = false;
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ShowingWindowProc));
    return GetTickCount();
}

bool TakeShowingMessages(void* window, std::uint32_t shownAt) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The program is ending: the showing too, and the loop after it sees the quit.
            PostQuitMessage(static_cast<int>(message.wParam));
            return true;
        }
        switch (
            AnswerShowingMessage(ShowingMessageOf(message, static_cast<HWND>(window)), shownAt)) {
            case ShowingAnswer::kEnds:
                return true;
            case ShowingAnswer::kTakes:
                break;
            case ShowingAnswer::kPasses:
                TranslateMessage(&message);
                DispatchMessageA(&message);
                break;
        }
    }
    return false;
}

std::int32_t ShowPictureWindow(std::int32_t mode) {
    DiscardInputEvents(0);
    K_Picture* picture = NewPicture();
    if (picture == nullptr) return 0;
    if (picture->LoadBitmapResource(GetScreenDepth() < 9 ? 300 : 304) != 0) {
        picture->Dispose();
        return 0;
    }
    IntRect bounds;
    picture->GetBounds(&bounds);
    const std::int32_t width = bounds.right - bounds.left + 2;
    const std::int32_t height = bounds.bottom - bounds.top + 2;
    IntRect screen;
    GetScreenRect(&screen);
    IntRect rect;
    rect.left = (screen.left + screen.right - width) / 2;
    rect.top = (screen.top + screen.bottom - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;

    auto* window = new K_Window;
    if (window->Create(rect, "Torvex Mazewright", width, height, width, height, 0, 0, kWindowDialog,
                       kCloseDestroys) != 0) {
        window->Destroy();
        picture->Dispose();
        return 0;
    }
    // The whole window, its one-pixel border included, takes the rectangle.
    HWND hwnd = static_cast<HWND>(window->GetHwnd());
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    const std::uint32_t shownAt = BeginShowing(hwnd);
    window->Show();
    HDC dc = AcquireWindowDC(hwnd);
    HDC previous = SetCurrentPort(dc);
    picture->DrawInto(IntRect{0, 0, width - 2, height - 2});
    picture->Dispose();
    SetCursorById(0);

    const std::uint32_t start = SplashTicks();
    DiscardInputEvents(0);
    SetFocus(hwnd);
    SetCapture(hwnd);
    for (;;) {
        if (mode == 0 && SplashTicks() - start >= kSplashTicks) break;
        if (TakeShowingMessages(hwnd, shownAt)) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
    }
    ReleaseCapture();
    SetCurrentPort(previous);
    ReleaseWindowDC(hwnd, dc);
    SetShowingWindow(nullptr);
    window->Destroy();
    DiscardInputEvents(0);
    return 1;
}

std::int32_t ShowAbout() {
    return ShowAboutWith(GetKeyState(VK_CAPITAL) & 1, gPlatformId, ShowPictureWindow,
                         ShowAboutCard);
}

std::int32_t ShowStartupShowing(std::int32_t) {
    return ShowStartupWith(gPlatformId, ShowPictureWindow, ShowAboutCard);
}
