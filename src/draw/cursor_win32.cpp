// The cursor on Windows.  Until the drawing layer loads the program's own cursors, the busy
// cursor alternates the system's two waiting cursors.
#include <windows.h>

#include "draw/cursor.h"

namespace {
std::int32_t gCursorId = 0;
DWORD gLastFrameTick = 0;
int gBusyFrame = 0;
constexpr DWORD kBusyFrameTicks = 160;  // milliseconds between busy-cursor frames

void ShowBusyFrame() {
    const DWORD now = GetTickCount();
    if (gCursorId == kBusyCursorId && now - gLastFrameTick < kBusyFrameTicks) return;
    gLastFrameTick = now;
    gBusyFrame ^= 1;
    SetCursor(LoadCursor(nullptr, gBusyFrame ? IDC_WAIT : IDC_APPSTARTING));
}
}  // namespace

void SetCursorById(std::int32_t id) {
    if (id == kBusyCursorId) {
        ShowBusyFrame();
    } else {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    gCursorId = id;
}

std::int32_t CurrentCursorId() {
    return gCursorId;
}
