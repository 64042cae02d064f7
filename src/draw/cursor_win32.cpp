// The cursor on Windows: the program's tool cursors and the seven frames of the busy cursor
// from its resources, and the system's I-beam, cross, arrow and wait cursors.
#include <windows.h>

#include "core/cursor.h"
#include "core/ticks.h"
#include "draw/busy_cursor.h"

namespace {

constexpr std::int32_t kFirstToolCursor = 10000;
constexpr std::int32_t kToolCursorCount = 16;

HCURSOR gToolCursors[kToolCursorCount] = {};
HCURSOR gBusyFrames[kBusyFrameCount] = {};
HCURSOR gIBeam = nullptr;
HCURSOR gCross = nullptr;
HCURSOR gArrow = nullptr;
HCURSOR gWait = nullptr;  // loaded; no id selects it
BusyCursorAnimation gAnimation;

HCURSOR CursorFor(std::int32_t id) {
    if (id == 1) return gIBeam;
    if (id == 2) return gCross;
    if (id >= kFirstToolCursor && id < kFirstToolCursor + kToolCursorCount)
        return gToolCursors[id - kFirstToolCursor];
    // Any other id gets the arrow, which is fetched from the system on the spot if LoadCursors has
    // not yet run.
    return gArrow ? gArrow : LoadCursor(nullptr, IDC_ARROW);
}

}  // namespace

void LoadCursors(void* instance) {
    auto module = static_cast<HINSTANCE>(instance);
    for (std::int32_t i = 0; i < kToolCursorCount; ++i)
        gToolCursors[i] = LoadCursorA(module, MAKEINTRESOURCEA(kFirstToolCursor + i));
    // The busy frames must have consecutive resource ids, starting at kBusyCursorId itself.
    for (std::int32_t i = 0; i < kBusyFrameCount; ++i)
        gBusyFrames[i] = LoadCursorA(module, MAKEINTRESOURCEA(kBusyCursorId + i));
    gIBeam = LoadCursor(nullptr, IDC_IBEAM);
    gCross = LoadCursor(nullptr, IDC_CROSS);
    gArrow = LoadCursor(nullptr, IDC_ARROW);
    gWait = LoadCursor(nullptr, IDC_WAIT);
}

// Handles are cleared so that a second call does nothing. The system cursors keep theirs, so
// CursorFor still returns them afterwards, while tool ids give null until LoadCursors runs again.
void DestroyCursors() {
    for (HCURSOR& cursor : gToolCursors) {
        if (cursor) DestroyCursor(cursor);
        cursor = nullptr;
    }
    for (HCURSOR& cursor : gBusyFrames) {
        if (cursor) DestroyCursor(cursor);
        cursor = nullptr;
    }
}

void SetCursorById(std::int32_t id) {
    const std::uint32_t now = SixteenthTicks();
    if (id == kBusyCursorId) {
        const std::int32_t frame = gAnimation.Request(id, now);
        // A negative frame leaves the cursor on screen as it is.
        if (frame >= 0) SetCursor(gBusyFrames[frame]);
        return;
    }
    // The returned frame is not needed here, but the animation must still hear of the id, because
    // CurrentCursorId answers from its LastId.
    gAnimation.Request(id, now);
    SetCursor(CursorFor(id));
}

std::int32_t CurrentCursorId() {
    return gAnimation.LastId();
}
