// The tick count: the clock that double clicks, tool tips, the splash screen, the busy cursor,
// the walk view's timer and progress pacing read.  A platform service: core/ticks_win32.cpp
// reads the system's count; core/ticks_headless.cpp is a clock that stands still until a test
// sets or advances it (core/ticks_headless.h), so timed behaviour is tested without waiting.
#pragma once

#include <cstdint>

// Milliseconds since the system started; wraps at 2^32, so compare differences, never values.
std::uint32_t TickCount();

// The program's usual unit: ticks of 16 ms (the count shifted right by 4).
inline std::uint32_t SixteenthTicks() {
    return TickCount() >> 4;
}
