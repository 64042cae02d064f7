// The windows of a scene host: its "Gallery" walk windows and the switch to full screen.
#include <windows.h>

#include <new>
#include <vector>

#include "app/frame_window.h"
#include "app/scene_host.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/port_win32.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kSmallSide = 430;
constexpr std::int32_t kDocumentWindowFlags = 0x807;
constexpr std::int32_t kFullScreenFlags = 0x220;

HWND AsHwnd(NativeWindow window) {
    return reinterpret_cast<HWND>(window);
}

// The cast is unchecked: a host's owner has to be a K_FrameWindow or null. The callers below test
// for null, so a host without a frame skips the frame calls.
K_FrameWindow* FrameOf(K_SceneHost* host) {
    return static_cast<K_FrameWindow*>(host->OwnerFrame());
}

// A new window, added to the host's frame; null when it cannot be made.
K_Window* NewSceneWindow(K_SceneHost* host, const IntRect& rect, const char* title,
                         IntPoint minimum, std::int32_t smallSide, std::int32_t flags,
                         std::int32_t closeBehaviour) {
    IntRect screen;
    GetScreenRectCapped(&screen);
    auto* window = new (std::nothrow) K_Window;
    if (!window) return nullptr;
    if (window->Create(rect, title, minimum.h, minimum.v, screen.right - screen.left,
                       screen.bottom - screen.top, smallSide, smallSide, flags,
                       closeBehaviour) != 0) {
        // The object exists although Create failed, so it is given up through Destroy, before the
        // frame has been told of it.
        window->Destroy();
        return nullptr;
    }
    if (K_FrameWindow* frame = FrameOf(host)) frame->AddWindow(window);
    return window;
}

}  // namespace

K_Window* MakeSceneHostWindow(K_SceneHost* host, std::int32_t kind) {
    IntRect screen;
    GetScreenRectCapped(&screen);
    // Going a third of the screen out from the centre both ways gives a window of two thirds. A
    // 1920 by 1080 screen at 0,0 has thirds of 640 and 360 and its centre at 960,540, so the
    // rectangle runs from 320,180 to 1600,900.
    const std::int32_t thirdWidth = (screen.right - screen.left) / 3;
    const std::int32_t thirdHeight = (screen.bottom - screen.top) / 3;
    const std::int32_t centreH = (screen.left + screen.right) / 2;
    const std::int32_t centreV = (screen.top + screen.bottom) / 2;
    const IntRect rect{centreH - thirdWidth, centreV - thirdHeight, centreH + thirdWidth,
                       centreV + thirdHeight};
    char title[kControllerTitleSize];
    host->GetTitle(title);
    // These values stand for every kind that the branches below do not name.
    std::int32_t flags = kDocumentWindowFlags;
    IntPoint minimum{50, 50};
    std::int32_t closeBehaviour = kCloseDestroys;
    if (kind == kGalleryWalkKind) {
        flags = 0x400;
    } else if (kind == kGalleryPreviewKind) {
        // A bar of the frame without caption or sizing frame, so that its client area is the
        // column it is placed in (the sizing and caption flags would widen the placed
        // rectangle by a frame the bar never draws).
        flags = 0x400;
        minimum = {100, 250};
        closeBehaviour = kCloseHides;
    }
    return NewSceneWindow(host, rect, title, minimum, kSmallSide, flags, closeBehaviour);
}

void ShowSceneChildWindow(K_SceneHost* host, K_Window* window, const ChildWindowPlacement& place,
                          std::int32_t kind) {
    const IntRect rect{place.words[0], place.words[1], place.words[2], place.words[3]};
    // The four words are left, top, right and bottom. An empty or inverted rectangle, such as four
    // zeros, leaves the window where it was made.
    if (rect.right > rect.left && rect.bottom > rect.top) window->MoveTo(rect);
    if (K_FrameWindow* frame = FrameOf(host)) frame->WindowNotice(window, 1);
    if (kind != kGalleryPreviewKind) window->Show();
}

void BringSceneWindowToFront(K_Window* window) {
    if (window) window->BringToFront();
}

// Moves the panes of the entry's window into a newly made one, for full screen when `on` is set
// and back otherwise. The call with `on` fills savedRect and wasZoomed and the call without it
// reads them, so the caller must keep both in between.
void SwitchSceneWindow(K_SceneHost* host, ChildControllerEntry* entry, K_Controller* controller,
                       std::int32_t on, IntRect* savedRect, std::int32_t* wasZoomed) {
    auto* old = static_cast<K_Window*>(entry->GetView());
    if (!old) return;
    char title[kControllerTitleSize];
    controller->GetTitle(title);
    HWND oldHwnd = AsHwnd(old->GetHwnd());
    if (on) {
        *wasZoomed = IsZoomed(oldHwnd) ? 1 : 0;
        // The restore has to come before GetContentRect below, or the saved rectangle would be the
        // maximized one. SendMessageA returns after the message is handled, so the order holds.
        if (*wasZoomed) SendMessageA(oldHwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    std::vector<K_Pane*> panes;
    // Running from the last index down keeps the remaining indices valid while panes are removed,
    // and inserting at the front restores their order: A, B, C leave as C, B, A and are listed as
    // A, B, C.
    for (std::int32_t i = old->PaneCount() - 1; i >= 0; --i) {
        K_Pane* pane = old->PaneAtIndex(i);
        old->RemovePane(pane);
        panes.insert(panes.begin(), pane);
    }
    K_Window* fresh = nullptr;
    if (on) {
        old->GetContentRect(savedRect);
        IntRect bounds{0, 0, 1, 1};
        if (K_Offscreen* largest = FindLargestScreenDevice(&bounds)) largest->GetBounds(&bounds);
        // The size stays that of the screen, one pixel up and left: bounds of 0,0,1920,1080 give
        // -1,-1,1919,1079.
        const IntRect rect{bounds.left - 1, bounds.top - 1, bounds.right - 1, bounds.bottom - 1};
        fresh =
            NewSceneWindow(host, rect, title, IntPoint{0, 0}, 0, kFullScreenFlags, kCloseDestroys);
        if (fresh) SendMessageA(AsHwnd(fresh->GetHwnd()), WM_ACTIVATE, WA_ACTIVE, 0);
    } else {
        fresh = NewSceneWindow(host, *savedRect, title, IntPoint{50, 50}, kSmallSide,
                               kDocumentWindowFlags, kCloseDestroys);
    }
    if (!fresh) {
        // No new window: the panes go back where they were.
        for (K_Pane* pane : panes)
            old->AddPane(pane);
        return;
    }
    // The entry and the frame let go of the old window before it is destroyed, so neither is left
    // pointing at it. Its panes were taken out above and do not go with it.
    entry->SetView(fresh);
    if (K_FrameWindow* frame = FrameOf(host)) frame->RemoveWindow(old);
    old->Destroy();
    for (K_Pane* pane : panes)
        fresh->AddPane(pane);
    controller->SetTitle(title);
    fresh->Show();
    // The window was created with the unmaximized rectangle, and maximizing it afterwards leaves
    // that as the size a later restore returns to.
    if (!on && *wasZoomed) SendMessageA(AsHwnd(fresh->GetHwnd()), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}
