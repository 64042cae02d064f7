// The mouse cursor as the rest of the program sees it.  A platform service declared at the
// bottom of the house so that every floor may show the busy cursor; the drawing layer, which
// owns the cursors, implements it (draw/cursor_win32.cpp, draw/cursor_headless.cpp).
#pragma once

#include <cstdint>

// The animated busy cursor.  Each SetCursorById(kBusyCursorId) advances it by one frame when
// enough time has passed since the last frame, so long work can call it at every step cheaply.
inline constexpr std::int32_t kBusyCursorId = 128;

// Shows the cursor with that id and remembers it; an unknown id (0 included) gives the arrow.
void SetCursorById(std::int32_t id);

// The id last set.
std::int32_t CurrentCursorId();

// Loads the program's cursors (ids 10000-10015 and the busy frames 128-134) from the module
// `instance` and the system's; DestroyCursors frees the program's own.  Without a display both
// do nothing.
void LoadCursors(void* instance);
void DestroyCursors();
