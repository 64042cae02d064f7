// What the headless cursor recorded, for tests.
#pragma once

#include <cstdint>

// Number of SetCursorById(kBusyCursorId) calls since the last reset.
std::int64_t HeadlessBusyCursorCalls();
void ResetHeadlessCursor();
