/*
 * Records cursor requests in two variables instead of showing anything, so the last id and the
 * busy count can be read back.
 */
#include "draw/cursor_headless.h"
#include "core/cursor.h"

namespace {
std::int32_t gCursorId = 0;
std::int64_t gBusyCalls = 0;
}  // namespace

void SetCursorById(std::int32_t id) {
    gCursorId = id;
    if (id == kBusyCursorId) ++gBusyCalls;
}

std::int32_t CurrentCursorId() {
    return gCursorId;
}

std::int64_t HeadlessBusyCursorCalls() {
    return gBusyCalls;
}

void ResetHeadlessCursor() {
    gCursorId = 0;
    gBusyCalls = 0;
}

void LoadCursors(void*) {}

void DestroyCursors() {}
