/*
 * Sets frame messages aside while a gallery loads and posts them again afterwards. The hold, the
 * close-box press and the kept end request all append to one list, which EndGalleryLoad empties
 * once the gate's End answers true. Each BeginGalleryLoad therefore needs its EndGalleryLoad, or
 * held commands stay unposted. Before a load starts, GalleryLoadMayStart also looks for end
 * requests kept by the start-up side.
 */
#include "app/gallery_load_gate_win32.h"

#include <vector>

#include "app/frame_end_requests_win32.h"
#include "app/frame_window.h"
#include "app/frame_window_rules.h"
#include "app/startup_end_requests_win32.h"

namespace {

HWND AsHwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

constexpr int kMaxTakenMessages = 256;

// The gallery loads under way, and the commands that reached a frame meanwhile.
GalleryLoadGate gGalleryLoads;
std::vector<MSG> gCommandsAfterGalleryLoad;

// Whether the screen point lies on the window's close box.
bool OnCloseBox(HWND window, HWND client, POINT point) {
    return DefFrameProcA(window, client, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTCLOSE;
}

}  // namespace

bool HoldDuringGalleryLoad(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!gGalleryLoads.Holding() || !(IsCommandMessage(message) || IsSystemRequest(message)))
        return false;
    MSG waiting{};
    waiting.hwnd = frame;
    waiting.message = message;
    waiting.wParam = wParam;
    waiting.lParam = lParam;
    gCommandsAfterGalleryLoad.push_back(waiting);
    if (IsEndRequest(message, wParam, lParam)) gGalleryLoads.NoteEndRequestHeld();
    return true;
}

void KeepCloseBoxPressDuringGalleryLoad(HWND frame, HWND client, LPARAM setCursorParam) {
    // HTERROR is negative (-2) while LOWORD yields 65534, so without the cast to short the two
    // would not compare equal.
    if (!gGalleryLoads.Holding() || static_cast<short>(LOWORD(setCursorParam)) != HTERROR ||
        HIWORD(setCursorParam) != WM_LBUTTONDOWN)
        return;
    POINT point{};
    // WM_SETCURSOR carries no position, so the press is placed by where the cursor is now.
    GetCursorPos(&point);
    if (OnCloseBox(frame, client, point)) KeepEndRequestForMainFrame();
}

bool KeepEndRequestForMainFrame() {
    HWND frame = AsHwnd(gMainFrameHwnd);
    // The frame is tested first, so the gate notes no kept request when there is no window to post
    // the close to.
    if (!frame || !gGalleryLoads.KeepEndRequest()) return false;
    MSG close{};
    close.hwnd = frame;
    close.message = WM_CLOSE;
    gCommandsAfterGalleryLoad.push_back(close);
    return true;
}

bool GalleryLoadsHolding() {
    return gGalleryLoads.Holding();
}

void BeginGalleryLoad() {
    gGalleryLoads.Begin();
    KeepEndRequestsWhileStarting();
}

void EndGalleryLoad() {
    if (!gGalleryLoads.End()) return;
    std::vector<MSG> waiting;
    waiting.swap(gCommandsAfterGalleryLoad);
    // Posting in list order keeps the order in which the messages arrived; a window destroyed
    // while its message waited is passed over.
    for (const MSG& message : waiting)
        if (IsWindow(message.hwnd))
            PostMessageA(message.hwnd, message.message, message.wParam, message.lParam);
}

void TakeMainFramePostedMessages() {
    HWND frame = AsHwnd(gMainFrameHwnd);
    // A bound, should a message the frame runs post another for it.
    for (int taken = 0; frame && taken < kMaxTakenMessages; ++taken) {
        MSG message;
        // Only posted messages, timers and hot keys are taken; mouse, keyboard and paint messages
        // stay queued. A null window here would match the whole thread's messages, hence the
        // loop's test of frame.
        if (!PeekMessageA(&message, frame, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_NOYIELD)) break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool EndOfProgramAsked() {
    // A request kept from before the first frame is that frame's close as soon as it stands.
    HandEndRequestToMainFrame();
    return gGalleryLoads.EndRequestHeld() || EndAskedBeforeFrame() || EndRequestWaiting();
}

bool GalleryLoadMayStart(NativeWindow frame) {
    HWND window = AsHwnd(frame);
    // EndOfProgramAsked comes last because it also hands a kept request to the main frame, which
    // happens only if the cheaper tests pass.
    return window && IsWindowEnabled(window) && !gGalleryLoads.Holding() && !AnyTransferRunning() &&
           !EndOfProgramAsked();
}
