// The tick count without a system clock: it moves only when a test moves it.
#include "core/ticks_headless.h"
#include "core/ticks.h"

namespace {
std::uint32_t gTicks = 0;
}  // namespace

std::uint32_t TickCount() {
    return gTicks;
}

void SetHeadlessTicks(std::uint32_t milliseconds) {
    gTicks = milliseconds;
}

void AdvanceHeadlessTicks(std::uint32_t milliseconds) {
    gTicks += milliseconds;
}
